#!/usr/bin/env python3
"""The desktop program's icon: three of the game's balloons, the front one
smiling, on a round patch of its sky, at the sizes desktops look for.

    python3 tools/art/icon.py

Writes desktop/icons/<N>x<N>.png (N = 16 ... 512) and desktop/icons/scalable.svg,
which the install puts under share/icons/hicolor/. Drawn from the same
balloon and face as the game's own pictures.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from art import render, svg  # noqa: E402
from art.common import BALLOON_COLORS, balloon_body, face  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, 'desktop', 'icons')
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def string(x0, y0, x1, y1):
    return svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
        x0, y0, (x0 + x1) / 2 + 14, (y0 + y1) / 2, x1, y1)),
        fill='none', stroke='#5b4a3a', stroke_width=5, stroke_linecap='round')


def icon_svg(size, detailed=True):
    """The icon drawn on a 256 x 256 canvas, shown at size x size."""
    sky = svg.radial('sky', [(0, '#bfe9ff'), (1, '#5cb8f0')], cx=0.5, cy=0.35, r=0.7)
    parts = ['<defs>%s</defs>' % sky,
             svg.circle(128, 128, 122, fill='url(#sky)', stroke='#2f86c4', stroke_width=6)]
    # Strings first, under the balloons; they meet at the bottom.
    parts += [string(70, 128, 122, 236), string(186, 124, 132, 236), string(128, 168, 128, 236)]
    parts.append(balloon_body(70, 84, 44, 54, BALLOON_COLORS[5], 'ib'))
    parts.append(balloon_body(186, 80, 44, 54, BALLOON_COLORS[3], 'ig'))
    parts.append(balloon_body(128, 104, 60, 72, BALLOON_COLORS[0], 'ir'))
    if detailed:
        # A face reads only from 48 pixels up.
        parts.append(face(128, 110, s=0.62))
    return svg.doc(size, size, parts, view=(0, 0, 256, 256))


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in SIZES:
        render.picture(os.path.join(OUT, '%dx%d.png' % (n, n)), icon_svg(n, detailed=n >= 48))
    with open(os.path.join(OUT, 'scalable.svg'), 'w', encoding='utf-8') as fh:
        fh.write(icon_svg(256) + '\n')
    render.flush()


if __name__ == '__main__':
    main()
