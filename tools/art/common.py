"""Palette and the drawings that several pictures share (balloons, faces, letters)."""
import math
import os

from . import svg
from . import ttf

# Balloon n = 1..8: eight clearly different, warm, saturated colours.
BALLOON_COLORS = ['#ff4b4b', '#ff9a26', '#ffd234', '#58c94f', '#29c3e8', '#4a74ff', '#a35ff0', '#ff6cb8']
LETTER_COLORS = ['#ff4b4b', '#ff9a26', '#ffc928', '#58c94f', '#29b8e8', '#6a6cff', '#c460e8']

SKY_TOP, SKY_BOTTOM = '#5cc4ff', '#c9f0ff'
GRASS, GRASS_DARK = '#7fd95a', '#4fae3c'
INK = '#3d2347'  # eyes, mouths: the same warm dark as the outlines

COMFORTAA = '/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf'
_font = None


def font():
    global _font
    if _font is None:
        _font = ttf.Font(COMFORTAA)
    return _font


def balloon_body(cx, cy, rx, ry, color, ident, knot=True, clear=False, pattern=None):
    """A shiny balloon centred at (cx, cy) in SVG coordinates, knot below.

    `pattern(clip_d, clip_id)`, when given, draws a pattern inside the body,
    over its fill and under its shine."""
    lid = 'g' + ident
    defs = svg.radial(lid, [(0, svg.light(color, 0.55)), (0.55, color), (1, svg.dark(color, 0.18))],
                      cx=0.36, cy=0.3, r=0.75)
    parts = ['<defs>%s</defs>' % defs]
    op = 0.78 if clear else 1.0
    if knot:
        k = cy + ry
        parts.append(svg.path('M %s %s L %s %s Q %s %s %s %s Z' % tuple(svg.f(v) for v in (
            cx - 11, k + 18, cx + 11, k + 18, cx, k - 6, cx - 11, k + 18)),
            **svg.outline(svg.dark(color, 0.1), 5.0, 0.45)))
    parts.append(svg.path(svg.balloon_path(cx, cy, rx, ry), fill='url(#%s)' % lid, fill_opacity=op,
                          stroke=svg.dark(color, 0.45), stroke_width=7.0, stroke_linejoin='round'))
    if pattern:
        # Inside the outline's inner edge: the picture's outline and its
        # transparent pixels stay those of the plain balloon.
        parts.append(pattern(svg.balloon_path(cx, cy, rx - 5, ry - 5), 'pat' + ident))
    parts.append(svg.shine(cx - rx * 0.42, cy - ry * 0.45, rx * 0.2, ry * 0.3, -28.0, 0.6 if not clear else 0.8))
    parts.append(svg.circle(cx - rx * 0.12, cy - ry * 0.78, rx * 0.07, fill='#ffffff', fill_opacity=0.7))
    if clear:
        parts.append(svg.path(svg.balloon_path(cx, cy, rx * 0.86, ry * 0.88), fill='none', stroke='#ffffff',
                              stroke_opacity=0.55, stroke_width=5.0, stroke_dasharray='60 400',
                              stroke_linecap='round'))
    return ''.join(parts)


def heart_body(cx, cy, w, h, color, ident, clear=False, pattern=None):
    lid = 'g' + ident
    defs = svg.radial(lid, [(0, svg.light(color, 0.55)), (0.55, color), (1, svg.dark(color, 0.18))],
                      cx=0.36, cy=0.3, r=0.75)
    k = cy + h * 0.5
    parts = ['<defs>%s</defs>' % defs]
    parts.append(svg.path('M %s %s L %s %s Q %s %s %s %s Z' % tuple(svg.f(v) for v in (
        cx - 11, k + 16, cx + 11, k + 16, cx, k - 8, cx - 11, k + 16)),
        **svg.outline(svg.dark(color, 0.1), 5.0, 0.45)))
    parts.append(svg.path(svg.heart_path(cx, cy, w, h), fill='url(#%s)' % lid,
                          fill_opacity=0.78 if clear else 1.0,
                          stroke=svg.dark(color, 0.45), stroke_width=7.0, stroke_linejoin='round'))
    if pattern:
        parts.append(pattern(svg.heart_path(cx, cy, w - 12, h - 12), 'pat' + ident))
    parts.append(svg.shine(cx - w * 0.27, cy - h * 0.22, w * 0.08, h * 0.13, -35.0, 0.65))
    return ''.join(parts)


def face(cx, cy, s=1.0, mouth='smile', eyes='open'):
    """A plain smiling face (eyes, cheeks, mouth) centred at (cx, cy)."""
    p = []
    for side in (-1, 1):
        ex, ey = cx + side * 30 * s, cy - 12 * s
        if eyes == 'open':
            p.append(svg.ellipse(ex, ey, 11 * s, 15 * s, fill=INK))
            p.append(svg.circle(ex - 3.5 * s, ey - 5 * s, 4 * s, fill='#ffffff'))
        else:
            p.append(svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
                ex - 12 * s, ey + 2 * s, ex, ey - 12 * s, ex + 12 * s, ey + 2 * s)),
                fill='none', stroke=INK, stroke_width=6 * s, stroke_linecap='round'))
        p.append(svg.ellipse(cx + side * 52 * s, cy + 12 * s, 14 * s, 8 * s, fill='#ff7f9f', fill_opacity=0.55))
    if mouth == 'smile':
        p.append(svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
            cx - 24 * s, cy + 14 * s, cx, cy + 40 * s, cx + 24 * s, cy + 14 * s)),
            fill='none', stroke=INK, stroke_width=6.5 * s, stroke_linecap='round'))
    else:
        p.append(svg.path('M %s %s Q %s %s %s %s Z' % tuple(svg.f(v) for v in (
            cx - 26 * s, cy + 12 * s, cx, cy + 52 * s, cx + 26 * s, cy + 12 * s)),
            fill=INK, stroke=INK, stroke_width=4 * s, stroke_linejoin='round'))
        p.append(svg.ellipse(cx, cy + 34 * s, 12 * s, 7 * s, fill='#ff6f7f'))
    return ''.join(p)


def letter(ch, x, y, size, color, stroke_w=None, rotate=0.0, shadow=True, xscale=1.0):
    """A fat cartoon letter from Comfortaa Bold: coloured fill, white inner
    outline and a dark soft outer outline. (x, y) is the left end of its baseline;
    `xscale` narrows (or widens) the glyph alone, so the outlines keep their weight."""
    F = font()
    d = F.path(ch, x, y, size, xscale)
    sw = stroke_w if stroke_w is not None else size * 0.16
    x0, y0, x1, y1 = F.bbox(ch)
    cxl = x + (x0 + x1) / 2.0 * size * xscale / F.units
    cyl = y - (y0 + y1) / 2.0 * size / F.units
    t = 'rotate(%s %s %s)' % (svg.f(rotate), svg.f(cxl), svg.f(cyl))
    p = []
    if shadow:
        p.append(svg.path(d, fill=svg.dark(color, 0.65), stroke=svg.dark(color, 0.65),
                          stroke_width=sw * 2.0 + 4, stroke_linejoin='round', fill_opacity=0.35,
                          stroke_opacity=0.35, transform='translate(4 7)'))
    p.append(svg.path(d, fill=svg.dark(color, 0.5), stroke=svg.dark(color, 0.5), stroke_width=sw * 2.0,
                      stroke_linejoin='round'))
    p.append(svg.path(d, fill='#ffffff', stroke='#ffffff', stroke_width=sw * 1.05, stroke_linejoin='round'))
    p.append(svg.path(d, fill=color, stroke=color, stroke_width=sw * 0.35, stroke_linejoin='round'))
    # A soft shine across the top half of the letter.
    clip = 'clip_' + ''.join('%02x' % ord(c) for c in ch) + '_%d_%d' % (int(x), int(y))
    p.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (clip, d))
    p.append(svg.rect(cxl - size, cyl - size, size * 2, size * 0.92, fill='#ffffff', fill_opacity=0.28,
                      clip_path='url(#%s)' % clip))
    return svg.group(p, transform=t)


def letter_extent(ch, size, stroke_w=None, xscale=1.0):
    F = font()
    x0, y0, x1, y1 = F.bbox(ch)
    s = size / float(F.units)
    sw = stroke_w if stroke_w is not None else size * 0.16
    return (x0 * s * xscale - sw, -y1 * s - sw, x1 * s * xscale + sw, -y0 * s + sw)


def ensure(path):
    os.makedirs(path, exist_ok=True)
    return path


def sky(w, h, top, bottom, ident):
    return (svg.linear(ident, [(0, top), (1, bottom)]), svg.rect(0, 0, w, h, fill='url(#%s)' % ident))


def hills(w, h, base, color_back, color_front, seed=0):
    """Two rows of soft round hills along the bottom edge (SVG coordinates)."""
    p = []
    for row, (col, amp, y0) in enumerate(((color_back, 70, base - 40), (color_front, 55, base))):
        d = 'M 0 %s ' % svg.f(h)
        d += 'L 0 %s ' % svg.f(y0)
        n = 4 + row
        step = w / float(n)
        for i in range(n):
            xa = i * step
            xb = xa + step
            peak = amp * (0.75 + 0.25 * math.sin(i * 2.3 + seed + row))
            d += 'C %s %s %s %s %s %s ' % (svg.f(xa + step * 0.25), svg.f(y0 - peak), svg.f(xb - step * 0.25),
                                           svg.f(y0 - peak), svg.f(xb), svg.f(y0))
        d += 'L %s %s Z' % (svg.f(w), svg.f(h))
        p.append(svg.path(d, fill=col, stroke=svg.dark(col, 0.3), stroke_width=5.0, stroke_linejoin='round'))
    return ''.join(p)
