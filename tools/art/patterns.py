"""Patterns for the colour-blind-safe balloons: each balloon colour also
carries a pattern of its own, so a child who cannot tell red from green can
still tell the red balloon (stripes) from the green one (hearts).

A pattern is drawn over the body's fill and under its outline, clipped a
little inside the outline, so a patterned picture has exactly the outline,
size and transparent pixels of the plain one: only the inside differs, and
hit areas stay the same.
"""
import math

from . import svg
from .common import BALLOON_COLORS

# Balloon n wears PATTERNS[n - 1]; every colour a different one.
PATTERNS = ['stripes', 'dots', 'stars', 'hearts', 'zigzags', 'checks', 'diamonds', 'flowers']


def _luma(color):
    r, g, b = svg.hex_rgb(color)
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0


def ink(n):
    """(colour, opacity) of balloon n's pattern: white on the deeper colours,
    a dark shade of the balloon's own colour on the light ones, so the
    pattern stands out by lightness, which every eye sees."""
    color = BALLOON_COLORS[n - 1]
    if _luma(color) > 0.65:
        return svg.dark(color, 0.55), 0.55
    return '#ffffff', 0.6


def _grid(w, h, step, stagger=True):
    """Centres of a staggered grid covering 0..w x 0..h (and a step beyond)."""
    rows = int(h / step) + 2
    cols = int(w / step) + 2
    for j in range(-1, rows):
        shift = (step / 2.0) if (stagger and j % 2) else 0.0
        for i in range(-1, cols):
            yield i * step + shift, j * step


def _heart(cx, cy, s, **kw):
    return svg.path(svg.heart_path(cx, cy, 2.0 * s, 1.8 * s), **kw)


def _flower(cx, cy, s, fill, opacity):
    p = []
    for k in range(5):
        a = math.radians(-90 + 72 * k)
        p.append(svg.circle(cx + 0.55 * s * math.cos(a), cy + 0.55 * s * math.sin(a), 0.42 * s,
                            fill=fill, fill_opacity=opacity))
    p.append(svg.circle(cx, cy, 0.3 * s, fill=fill, fill_opacity=min(1.0, opacity + 0.3)))
    return ''.join(p)


def motifs(kind, w, h, scale, fill, opacity):
    """The pattern's shapes over a w x h box, motifs `scale` times their
    balloon size."""
    s = scale
    out = []
    if kind == 'stripes':
        step, band = 56 * s, 22 * s
        k = -h
        while k < w + h:
            out.append(svg.polygon([(k, 0), (k + band, 0), (k + band + h, h), (k + h, h)],
                                   fill=fill, fill_opacity=opacity))
            k += step
    elif kind == 'dots':
        for x, y in _grid(w, h, 58 * s):
            out.append(svg.circle(x, y, 14 * s, fill=fill, fill_opacity=opacity))
    elif kind == 'stars':
        for x, y in _grid(w, h, 70 * s):
            out.append(svg.path(svg.rounded_star_path(x, y, 22 * s, 10 * s), fill=fill, fill_opacity=opacity))
    elif kind == 'hearts':
        for x, y in _grid(w, h, 68 * s):
            out.append(_heart(x, y, 15 * s, fill=fill, fill_opacity=opacity))
    elif kind == 'zigzags':
        step, tooth = 56 * s, 18 * s
        y = 0.0
        while y < h + step:
            pts = []
            x, up = -tooth * 2, True
            while x < w + tooth * 2:
                pts.append('%s %s' % (svg.f(x), svg.f(y - tooth / 2 if up else y + tooth / 2)))
                x += tooth * 1.4
                up = not up
            out.append(svg.path('M ' + ' L '.join(pts), fill='none', stroke=fill, stroke_opacity=opacity,
                                stroke_width=10 * s, stroke_linejoin='round', stroke_linecap='round'))
            y += step
    elif kind == 'checks':
        cell = 40 * s
        for j in range(int(h / cell) + 2):
            for i in range(int(w / cell) + 2):
                if (i + j) % 2 == 0:
                    out.append(svg.rect(i * cell, j * cell, cell, cell, fill=fill, fill_opacity=opacity))
    elif kind == 'diamonds':
        for x, y in _grid(w, h, 60 * s):
            r = 17 * s
            out.append(svg.polygon([(x, y - r * 1.3), (x + r, y), (x, y + r * 1.3), (x - r, y)],
                                   fill=fill, fill_opacity=opacity))
    elif kind == 'flowers':
        for x, y in _grid(w, h, 72 * s):
            out.append(_flower(x, y, 24 * s, fill, opacity))
    else:
        raise ValueError('no pattern ' + kind)
    return ''.join(out)


def over(n, clip_d, clip_id, w, h, scale=1.0, clip_transform=None):
    """Balloon n's pattern over a w x h box, inside the path `clip_d`."""
    fill, opacity = ink(n)
    clip = svg.path(clip_d, transform=clip_transform)
    return ('<defs><clipPath id="%s">%s</clipPath></defs>' % (clip_id, clip) +
            svg.group(motifs(PATTERNS[n - 1], w, h, scale, fill, opacity),
                      clip_path='url(#%s)' % clip_id))
