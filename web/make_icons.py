#!/usr/bin/env python3
"""The web page's icons, drawn with the game's own balloon and face
(tools/art/common.py): a red balloon with a smile on the sky's blue, square,
with room round it so that a home screen's round or rounded mask leaves the
balloon whole. rsvg-convert draws them; favicon.ico carries the 32 px
picture as PNG inside, which every browser reads.

usage: make_icons.py OUT_FOLDER   (writes icons/icon-192.png, icons/icon-512.png, favicon.ico)
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools'))

from art import common, svg  # noqa: E402

SKY = '#5cb8f0'  # the page's own background


def icon_svg():
    # A 512-unit square; the balloon sits inside the middle 80 %, the safe
    # zone of a maskable icon.
    body = [svg.rect(0, 0, 512, 512, fill=SKY),
            svg.circle(256, 250, 190, fill='#ffffff', fill_opacity=0.25),
            common.balloon_body(256, 228, 132, 150, common.BALLOON_COLORS[0], 'icon'),
            common.face(256, 238, s=1.25)]
    return svg.doc(512, 512, body)


def main() -> int:
    out = sys.argv[1]
    icons = os.path.join(out, 'icons')
    os.makedirs(icons, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, 'icon.svg')
        with open(source, 'w', encoding='utf-8') as f:
            f.write(icon_svg())
        for size, path in ((192, os.path.join(icons, 'icon-192.png')),
                           (512, os.path.join(icons, 'icon-512.png')),
                           (32, os.path.join(tmp, 'favicon.png'))):
            subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), '-f', 'png',
                            '-o', path, source], check=True)
        with open(os.path.join(tmp, 'favicon.png'), 'rb') as f:
            png = f.read()
    # An icon file: its header, one entry (32 x 32, 32 bits), the PNG.
    ico = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 0, 0, 1, 32, len(png),
                                                      6 + 16) + png
    with open(os.path.join(out, 'favicon.ico'), 'wb') as f:
        f.write(ico)
    return 0


if __name__ == '__main__':
    sys.exit(main())
