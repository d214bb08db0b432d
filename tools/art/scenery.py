"""Skies, backgrounds, clouds, veils, the round-fade mask and the splash."""
import math
import random

from . import svg
from .common import (BALLOON_COLORS, LETTER_COLORS, GRASS, GRASS_DARK, balloon_body, face, letter,
                     letter_extent, hills)

SKIES = {
    1: ('#48b8ff', '#bdeeff', '#8edc5e', '#5dbf45'),   # day
    2: ('#ff8a65', '#ffd59a', '#e9a85c', '#c98245'),   # dusk: warm peach sky, golden hills
    3: ('#2c2f7a', '#7b6fd1', '#5b7fb8', '#3f5f96'),   # starry evening
}


def _flowers(w, base, rng, n=14):
    p = []
    for i in range(n):
        x = rng.uniform(20, w - 20)
        y = base + rng.uniform(10, 60)
        col = rng.choice(['#ff6cb8', '#ffd234', '#ffffff', '#ff9a26', '#a35ff0'])
        for k in range(5):
            a = math.radians(k * 72)
            p.append(svg.circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 5, fill=col,
                                stroke=svg.dark(col, 0.35), stroke_width=1.5))
        p.append(svg.circle(x, y, 4, fill='#ffb020'))
    return ''.join(p)


def sky_picture(stage, w=1024, h=768):
    top, bottom, back, front = SKIES[stage]
    rng = random.Random(100 + stage)
    defs = svg.linear('sky', [(0, top), (1, bottom)])
    p = [svg.rect(0, 0, w, h, fill='url(#sky)')]
    if stage == 3:
        for i in range(90):
            x, y = rng.uniform(0, w), rng.uniform(0, h * 0.72)
            r = rng.choice([1.5, 2.0, 2.5, 3.0])
            p.append(svg.circle(x, y, r, fill='#ffffff', fill_opacity=rng.uniform(0.5, 1.0)))
        for i in range(9):
            x, y = rng.uniform(40, w - 40), rng.uniform(30, h * 0.6)
            p.append(svg.path(svg.rounded_star_path(x, y, 12, 5), fill='#fff6b0', stroke='#ffd234',
                              stroke_width=2.0))
    if stage == 2:
        # A few soft pink streaks of evening cloud.
        for i in range(5):
            x, y = rng.uniform(0, w - 200), rng.uniform(80, 380)
            p.append(svg.ellipse(x + 120, y, rng.uniform(90, 170), 14, fill='#ffc1c9', fill_opacity=0.55))
    base = h - 95
    p.append(hills(w, h, base, back, front, seed=stage))
    if stage == 1:
        p.append(_flowers(w, base, rng))
    return svg.doc(w, h, p, defs=defs)


def cloud_picture(w, h, puff=1.0, ident='c'):
    defs = svg.linear(ident, [(0, '#ffffff'), (0.65, '#ffffff'), (1, '#dfe8ff')])
    d = svg.cloud_path(10, 12, w - 20, h - 28)
    p = [svg.path(d, fill='url(#%s)' % ident, stroke='#b9c6ef', stroke_width=6.0, stroke_linejoin='round'),
         svg.ellipse(w * 0.36, h * 0.42, w * 0.09, h * 0.1, fill='#ffffff', fill_opacity=0.9)]
    return svg.doc(w, h, p, defs=defs)


def veil(w, h, alpha):
    return svg.doc(w, h, svg.rect(0, 0, w, h, fill='#000000', fill_opacity=alpha))


def round_fade_mask(size=1152, hole=56):
    """Black everywhere but a round opening in the middle (transparent)."""
    c = size / 2.0
    d = 'M 0 0 H %d V %d H 0 Z M %s %s A %s %s 0 1 0 %s %s A %s %s 0 1 0 %s %s Z' % (
        size, size, svg.f(c - hole), svg.f(c), hole, hole, svg.f(c + hole), svg.f(c), hole, hole,
        svg.f(c - hole), svg.f(c))
    return svg.doc(size, size, svg.path(d, fill='#000000', fill_rule='evenodd'))


def title_word(word, cx, baseline, size, colors, tilt=6.0, spacing=0.9):
    """A word of fat letters centred on cx, each letter its own colour and tilt."""
    F = None
    from .common import font
    F = font()
    widths = [F.advance(ch) * size / F.units * spacing for ch in word]
    x = cx - sum(widths) / 2.0
    out = []
    for i, ch in enumerate(word):
        rot = tilt if i % 2 == 0 else -tilt
        out.append(letter(ch, x, baseline + (6 if i % 2 else 0), size, colors[i % len(colors)], rotate=rot))
        x += widths[i]
    return ''.join(out)


def mini_balloon(cx, cy, s, n, ident, with_face=True, string=True):
    col = BALLOON_COLORS[n - 1]
    p = []
    if string:
        p.append(svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
            cx, cy + 105 * s, cx + 18 * s, cy + 170 * s, cx - 4 * s, cy + 250 * s)),
            fill='none', stroke='#6b5a7a', stroke_width=7 * s, stroke_linecap='round'))
        p.append(svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
            cx, cy + 105 * s, cx + 18 * s, cy + 170 * s, cx - 4 * s, cy + 250 * s)),
            fill='none', stroke='#ffffff', stroke_width=3.5 * s, stroke_linecap='round'))
    p.append(svg.group(balloon_body(0, 0, 80, 100, col, ident),
                       transform='translate(%s %s) scale(%s)' % (svg.f(cx), svg.f(cy), svg.f(s))))
    if with_face:
        p.append(face(cx, cy + 4 * s, s * 0.75))
    return ''.join(p)


def splash():
    w, h = 1024, 768
    defs = svg.linear('sky', [(0, '#3fb2ff'), (1, '#c9f3ff')]) + svg.radial(
        'sunglow', [(0, '#fff6b0', 0.95), (0.5, '#ffe066', 0.5), (1, '#ffe066', 0.0)])
    p = [svg.rect(0, 0, w, h, fill='url(#sky)')]
    p.append(svg.circle(880, 120, 190, fill='url(#sunglow)'))
    p.append(svg.circle(880, 120, 80, fill='#ffd23a', stroke='#e08a1c', stroke_width=8.0))
    p.append(face(880, 120, 0.9))
    for (x, y, cw, ch) in ((60, 90, 260, 110), (420, 40, 200, 80), (650, 250, 230, 90)):
        p.append(svg.path(svg.cloud_path(x, y, cw, ch), fill='#ffffff', stroke='#b9c6ef', stroke_width=6.0,
                          stroke_linejoin='round'))
    p.append(hills(w, h, h - 110, '#8edc5e', '#5dbf45', seed=4))
    spots = [(120, 470, 0.95, 1), (240, 560, 0.75, 3), (810, 480, 0.95, 5), (930, 575, 0.75, 8),
             (380, 640, 0.6, 4), (660, 640, 0.6, 7)]
    for i, (x, y, s, n) in enumerate(spots):
        p.append(mini_balloon(x, y, s, n, 'sp%d' % i))
    p.append(title_word('ZEFFOLO', 512, 420, 190, LETTER_COLORS, tilt=5.0, spacing=0.86))
    return svg.doc(w, h, p, defs=defs)
