"""TrueType fonts copied from Debian's packages, and the bitmap font "font.fnt".

"font.fnt" (our text bitmap-font description) is drawn from Comfortaa Bold's own outlines: white
glyphs with a soft dark outline, so a label tinted any colour stays readable.
"""
import gzip
import os
import shutil

from . import render
from . import svg
from .common import font

COPIES = [
    ('/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf', 'Comfortaa-Bold.ttf'),
    ('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 'DejaVuSans.ttf'),
    ('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 'DejaVuSans-Bold.ttf'),
]
LICENCES = [
    ('/usr/share/doc/fonts-comfortaa/OFL.txt.gz', 'Comfortaa-OFL.txt'),
    ('/usr/share/doc/fonts-comfortaa/copyright', 'Comfortaa-copyright.txt'),
    ('/usr/share/doc/fonts-dejavu-core/copyright', 'DejaVu-copyright.txt'),
]

SIZE = 64          # pixels per em
PAD = 6            # room for the outline around every glyph
CHARS = [chr(c) for c in range(32, 127)]


def copy_fonts(out_dir):
    for src, name in COPIES:
        shutil.copyfile(src, os.path.join(out_dir, name))
    for src, name in LICENCES:
        if src.endswith('.gz'):
            with gzip.open(src, 'rb') as fh:
                data = fh.read()
        else:
            with open(src, 'rb') as fh:
                data = fh.read()
        with open(os.path.join(out_dir, name), 'wb') as fh:
            fh.write(data)


def bitmap_font(out_dir, image_dir):
    F = font()
    s = SIZE / float(F.units)
    ascent = int(round(F.ascender * s))
    descent = int(round(-F.descender * s))
    line = ascent + descent + 2 * PAD
    base = PAD + ascent
    page_w = 512
    cells = []
    x = y = 1
    for ch in CHARS:
        adv = int(round(F.advance(ch) * s))
        w = adv + 2 * PAD
        if x + w + 1 > page_w:
            x = 1
            y += line + 1
        cells.append((ch, x, y, w, adv))
        x += w + 1
    page_h = y + line + 1
    page_h = (page_h + 3) // 4 * 4
    parts = []
    for ch, cx, cy, w, adv in cells:
        if ch == ' ':
            continue
        d = F.path(ch, cx + PAD, cy + base, SIZE)
        parts.append(svg.path(d, fill='#3d2347', stroke='#3d2347', stroke_width=9.0, stroke_linejoin='round',
                              stroke_opacity=0.55, fill_opacity=0.55))
        parts.append(svg.path(d, fill='#3d2347', stroke='#3d2347', stroke_width=5.0, stroke_linejoin='round'))
        parts.append(svg.path(d, fill='#ffffff', stroke='#ffffff', stroke_width=1.2, stroke_linejoin='round'))
    render.picture(os.path.join(image_dir, 'font_0.png'), svg.doc(page_w, page_h, parts))
    lines = ['info face="Comfortaa" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=1,1 outline=0' % SIZE,
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 '
             'greenChnl=0 blueChnl=0' % (line - PAD, base, page_w, page_h),
             'page id=0 file="font_0.png"',
             'chars count=%d' % len(cells)]
    for ch, cx, cy, w, adv in cells:
        lines.append('char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d '
                     'xadvance=%-5d page=0  chnl=15' % (ord(ch), cx, cy, w, line, -PAD, 0, adv))
    lines.append('kernings count=0')
    with open(os.path.join(out_dir, 'font.fnt'), 'w', encoding='utf-8', newline='\n') as fh:
        fh.write('\n'.join(lines) + '\n')
