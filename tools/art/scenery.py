"""Skies, backgrounds, clouds, veils, the round-fade mask and the splash."""
import math
import random

from . import svg
from .common import (BALLOON_COLORS, LETTER_COLORS, GRASS, GRASS_DARK, balloon_body, face, letter,
                     letter_extent, hills)

SKIES = {
    1: ('#48b8ff', '#bdeeff', '#8edc5e', '#5dbf45'),   # day
    2: ('#121846', '#3c3f90', '#2e4a72', '#22385c'),   # night: stars, moon, blue hills
    3: ('#5f8ad8', '#ffc27e', '#9ccc6a', '#73b356'),   # morning: lavender to gold, fresh green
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


def _moon(cx, cy, r):
    """A friendly crescent moon with a soft glow (SVG coordinates)."""
    glow = svg.radial('moonglow', [(0, '#fff6c8', 0.45), (0.5, '#fff6c8', 0.16), (1, '#fff6c8', 0.0)])
    # The crescent: the disc minus a disc shifted up and right.
    d = ('M %s %s A %s %s 0 1 0 %s %s A %s %s 0 1 1 %s %s Z' % tuple(svg.f(v) for v in (
        cx + r * 0.42, cy - r * 0.91, r, r, cx + r * 0.98, cy + r * 0.2,
        r * 0.78, r * 0.78, cx + r * 0.42, cy - r * 0.91)))
    return ('<defs>%s</defs>' % glow +
            svg.circle(cx, cy, r * 2.3, fill='url(#moonglow)') +
            svg.path(d, fill='#fff1a8', stroke='#e0b94a', stroke_width=5.0, stroke_linejoin='round') +
            svg.circle(cx - r * 0.55, cy + r * 0.1, r * 0.11, fill='#f2d77a') +
            svg.circle(cx - r * 0.3, cy + r * 0.52, r * 0.08, fill='#f2d77a') +
            # A sleepy closed eye and a small smile: the moon is asleep, not scary.
            svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
                cx - r * 0.62, cy - r * 0.22, cx - r * 0.48, cy - r * 0.1, cx - r * 0.34, cy - r * 0.24)),
                fill='none', stroke='#8a6a2a', stroke_width=4.0, stroke_linecap='round') +
            svg.path('M %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
                cx - r * 0.7, cy + r * 0.3, cx - r * 0.52, cy + r * 0.45, cx - r * 0.38, cy + r * 0.3)),
                fill='none', stroke='#8a6a2a', stroke_width=4.0, stroke_linecap='round'))


def sky_picture(stage, w=1024, h=768):
    """The three skies of a play scene's day: 1 day, 2 night, 3 morning.

    The sun stands at the upper right by day and morning and fades out for
    the night, so the night's moon takes its place there. The pictures get
    darker in that order (day, morning, night) and every one keeps the same
    hill line, so a cross-fade between two of them only changes the light."""
    top, bottom, back, front = SKIES[stage]
    rng = random.Random(100 + stage)
    if stage == 3:
        # Morning: blue overhead warming to peach at the horizon.
        defs = svg.linear('sky', [(0, top), (0.4, '#b79ad8'), (0.75, '#ffa08e'), (1, bottom)])
    else:
        defs = svg.linear('sky', [(0, top), (1, bottom)])
    p = [svg.rect(0, 0, w, h, fill='url(#sky)')]
    if stage == 2:
        for i in range(int(120 * w / 1024)):
            x, y = rng.uniform(0, w), rng.uniform(0, h * 0.75)
            r = rng.choice([1.2, 1.6, 2.0, 2.6])
            p.append(svg.circle(x, y, r, fill='#ffffff', fill_opacity=rng.uniform(0.45, 1.0)))
        for i in range(int(11 * w / 1024)):
            x, y = rng.uniform(40, w - 40), rng.uniform(30, h * 0.6)
            if x > w - 300 and y < 300:
                continue  # keep the moon's patch of sky clear
            p.append(svg.path(svg.rounded_star_path(x, y, rng.uniform(9, 14), 5), fill='#fff6b0',
                              stroke='#ffd234', stroke_width=2.0))
        p.append(_moon(w - 150, 165, 62))
    if stage == 3:
        # A warm glow where the sun came up and a few pink streaks of cloud.
        glow = svg.radial('dawn', [(0, '#fff4c2', 0.8), (1, '#fff4c2', 0.0)])
        p.append('<defs>%s</defs>' % glow)
        p.append(svg.ellipse(w * 0.2, h - 150, 360, 170, fill='url(#dawn)'))
        for i in range(5):
            x, y = rng.uniform(0, w - 200), rng.uniform(250, 470)
            p.append(svg.ellipse(x + 120, y, rng.uniform(90, 170), 12, fill='#ffb3c1', fill_opacity=0.5))
    base = h - 95
    p.append(hills(w, h, base, back, front, seed=1))
    if stage in (1, 3):
        p.append(_flowers(w, base, random.Random(101)))
    if stage == 2:
        # Fireflies over the dark hills.
        for i in range(int(14 * w / 1024)):
            x, y = rng.uniform(20, w - 20), base + rng.uniform(-60, 60)
            p.append(svg.circle(x, y, 6, fill='#fff59a', fill_opacity=0.25))
            p.append(svg.circle(x, y, 2.5, fill='#fffbd0'))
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
