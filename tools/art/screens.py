"""Pictures of the main, level, settings and panel screens, hint and completion.

Every button is a round, shiny, outlined disc carrying a white icon with a
soft dark outline; sizes are the ones the screens' positions leave room for.
"""
import math

from . import svg
from .common import (BALLOON_COLORS, LETTER_COLORS, INK, balloon_body, face, letter, letter_extent, hills,
                     font)
from .scenery import title_word, mini_balloon

GREEN, BLUE, ORANGE, PINK, PURPLE, RED = '#58c94f', '#29a8f0', '#ff9a26', '#ff6cb8', '#a35ff0', '#ff4b4b'


# ---- icons: drawn in a 100 x 100 box, white with a dark outline --------------
def _icon(paths, sw=14.0):
    back = ''.join(p.replace('fill="#ffffff"', 'fill="%s"' % INK).replace('stroke="#ffffff"', 'stroke="%s"' % INK)
                   for p in paths)
    return (svg.group(back, stroke_width=None, opacity='0.55', transform='translate(0 3)') +
            svg.group(back, opacity='0.9') + ''.join(paths))


def _ipath(d, fill=True, w=6.0):
    if fill:
        return svg.path(d, fill='#ffffff', stroke='#ffffff', stroke_width=w, stroke_linejoin='round',
                        stroke_linecap='round')
    return svg.path(d, fill='none', stroke='#ffffff', stroke_width=w, stroke_linejoin='round',
                    stroke_linecap='round')


def _outlined(d, fill=True, w=6.0, ow=16.0):
    """A white mark with a dark outline underneath (paths drawn twice)."""
    under = svg.path(d, fill=INK if fill else 'none', stroke=INK, stroke_width=w + ow * 0.6, stroke_linejoin='round',
                     stroke_linecap='round', stroke_opacity=0.85, fill_opacity=0.85)
    return under + _ipath(d, fill, w)


ICONS = {
    'play': lambda: _outlined('M 38 26 L 76 50 L 38 74 Z', w=10.0),
    'note': lambda: (_outlined('M 44 70 L 44 24 L 74 18 L 74 62', fill=False, w=9.0) +
                     _outlined('M 44 70 m -11 0 a 11 9 0 1 0 22 0 a 11 9 0 1 0 -22 0', w=4.0) +
                     _outlined('M 74 62 m -11 0 a 11 9 0 1 0 22 0 a 11 9 0 1 0 -22 0', w=4.0)),
    'speaker': lambda: (_outlined('M 22 40 L 38 40 L 56 24 L 56 76 L 38 60 L 22 60 Z', w=6.0) +
                        _outlined('M 66 38 Q 74 50 66 62', fill=False, w=7.0) +
                        _outlined('M 74 30 Q 88 50 74 70', fill=False, w=7.0)),
    'globe': lambda: (_outlined('M 50 18 A 32 32 0 1 0 50.1 18 Z', fill=False, w=7.0) +
                      _outlined('M 50 18 Q 30 50 50 82 Q 70 50 50 18', fill=False, w=6.0) +
                      _outlined('M 20 50 L 80 50 M 26 34 L 74 34 M 26 66 L 74 66', fill=False, w=5.0)),
    'home': lambda: (_outlined('M 20 50 L 50 22 L 80 50', fill=False, w=10.0) +
                     _outlined('M 30 50 L 30 78 L 44 78 L 44 62 L 56 62 L 56 78 L 70 78 L 70 50 L 50 32 Z', w=5.0)),
    'gear': lambda: _gear(),
    'menu': lambda: _outlined('M 26 32 L 74 32 M 26 50 L 74 50 M 26 68 L 74 68', fill=False, w=11.0),
    'share': lambda: (_outlined('M 34 44 L 26 44 L 26 78 L 74 78 L 74 44 L 66 44', fill=False, w=8.0) +
                      _outlined('M 50 62 L 50 18 M 36 32 L 50 18 L 64 32', fill=False, w=8.0)),
    'left': lambda: _outlined('M 60 24 L 34 50 L 60 76', fill=False, w=13.0),
    'right': lambda: _outlined('M 40 24 L 66 50 L 40 76', fill=False, w=13.0),
    'none': lambda: '',
    'replay': lambda: (_outlined('M 72 58 A 24 24 0 1 1 66 32', fill=False, w=10.0) +
                       _outlined('M 56 22 L 74 26 L 70 44 Z', w=5.0)),
}


def _gear():
    d = ''
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5 - 90)
        r = 34 if i % 2 == 0 else 26
        pts.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    d = 'M ' + ' L '.join('%s %s' % (svg.f(x), svg.f(y)) for x, y in pts) + ' Z'
    return _outlined(d, w=6.0) + svg.circle(50, 50, 11, fill='#29a8f0', stroke=INK, stroke_width=5.0)


def slash():
    return (svg.path('M 22 22 L 78 78', stroke=INK, stroke_width=20.0, stroke_linecap='round', stroke_opacity=0.85) +
            svg.path('M 22 22 L 78 78', stroke='#ff4b4b', stroke_width=11.0, stroke_linecap='round'))


def round_button(size, color, icon, off=False, ident='b'):
    r = size / 2.0 - 6
    c = size / 2.0
    g = svg.radial(ident, [(0, svg.light(color, 0.45)), (0.7, color), (1, svg.dark(color, 0.15))],
                   cx=0.4, cy=0.32, r=0.72)
    body = [svg.circle(c, c + 3, r, fill=svg.dark(color, 0.6), fill_opacity=0.35),
            svg.circle(c, c, r, fill='url(#%s)' % ident, stroke=svg.dark(color, 0.45), stroke_width=6.0),
            svg.ellipse(c - r * 0.3, c - r * 0.52, r * 0.38, r * 0.18, fill='#ffffff', fill_opacity=0.45,
                        transform='rotate(-20 %s %s)' % (svg.f(c - r * 0.3), svg.f(c - r * 0.52)))]
    k = size * 0.78 / 100.0
    inner = ICONS[icon]() + (slash() if off else '')
    body.append(svg.group(inner, transform='translate(%s %s) scale(%s)' % (svg.f(c - 50 * k), svg.f(c - 50 * k),
                                                                            svg.f(k))))
    return svg.doc(size, size, body, defs=g)


def pill(w, h, color, ident, content=''):
    g = svg.linear(ident, [(0, svg.light(color, 0.35)), (1, svg.dark(color, 0.08))])
    r = h / 2.0 - 4
    body = [svg.rect(4, 7, w - 8, h - 10, r, fill=svg.dark(color, 0.6), fill_opacity=0.35),
            svg.rect(4, 4, w - 8, h - 10, r, fill='url(#%s)' % ident, stroke=svg.dark(color, 0.45), stroke_width=6.0),
            svg.rect(16, 10, w - 32, (h - 10) * 0.3, (h - 10) * 0.15, fill='#ffffff', fill_opacity=0.35), content]
    return svg.doc(w, h, body, defs=g)


# ---- main screen -------------------------------------------------------------
def meadow(w, h, ident, rainbow=False):
    defs = svg.linear(ident, [(0, '#45b4ff'), (1, '#cdf3ff')])
    p = [svg.rect(0, 0, w, h, fill='url(#%s)' % ident)]
    if rainbow:
        for i, col in enumerate(['#ff6b6b', '#ffa94d', '#ffe066', '#8ce99a', '#74c0fc', '#b197fc']):
            r = 520 - i * 26
            p.append(svg.path('M %s %s A %s %s 0 0 1 %s %s' % (svg.f(w / 2 - r), 700, r, r, svg.f(w / 2 + r), 700),
                              fill='none', stroke=col, stroke_width=26.0, stroke_opacity=0.55))
    p.append(hills(w, h, h - 130, '#9be36c', '#62c74a', seed=7))
    for i in range(10):
        x = 40 + i * (w - 80) / 9.0
        y = h - 40 - (i % 3) * 22
        col = ['#ff6cb8', '#ffd234', '#ffffff', '#a35ff0', '#ff9a26'][i % 5]
        for k in range(5):
            a = math.radians(k * 72)
            p.append(svg.circle(x + 8 * math.cos(a), y + 8 * math.sin(a), 7, fill=col,
                                stroke=svg.dark(col, 0.35), stroke_width=2.0))
        p.append(svg.circle(x, y, 5.5, fill='#ffb020'))
    return svg.doc(w, h, p, defs=defs)


def cloud_banner(w, h, ident):
    defs = svg.linear(ident, [(0, '#ffffff'), (0.7, '#ffffff'), (1, '#e3ebff')])
    p = [svg.path(svg.cloud_path(18, 30, w - 36, h - 62), fill='url(#%s)' % ident, stroke='#b9c6ef',
                  stroke_width=8.0, stroke_linejoin='round')]
    return svg.doc(w, h, p, defs=defs)


def cloud_fringe(w=926, h=150, top=8, margin=8):
    """The front of the title cloud: one white body with soft puffs along its
    top and outlined puffs along its foot, in front of the letters.

    The screen stands two copies of it 69 units apart over the cloud banner,
    so the copies must read as one cloud: the top puffs have no outline (they
    lie on the white banner, and the lower copy's lie on the upper copy's
    body), and the outline fades in from half-way down, so only the scalloped
    foot and the lower sides are drawn. The top puffs, `top` px below the
    picture's top edge, overlap so closely that their dips are under 5 px:
    that line is where the waiting letters hide, and no gap lets one peek."""
    sw = 6.0
    line = svg.linear('fringeline', [(0, '#c4d0f2', 0.0), (0.5, '#c4d0f2', 0.0), (0.8, '#c4d0f2', 1.0),
                                     (1, '#c4d0f2', 1.0)])
    rt = 58.0
    left, right = margin + sw / 2, w - margin - sw / 2
    n_top = int(math.ceil((right - left - 2 * rt) / 44.0)) + 1
    step = (right - left - 2 * rt) / float(n_top - 1)
    tops = [svg.circle(left + rt + i * step, top + rt, rt) for i in range(n_top)]
    n = 11
    x0, x1 = margin + 46, w - margin - 46
    rs = [40 + 6 * ((i * 5) % 3) for i in range(n)]
    feet = [svg.circle(x0 + i * (x1 - x0) / float(n - 1), h - margin - sw / 2 - r, r) for i, r in enumerate(rs)]
    body = svg.rect(left, top + rt, right - left, h - top - rt - 50, 30)
    p = []
    # Outlines first, twice as wide, then every fill over them: only the outer
    # half of the silhouette's line stays, and none inside the cloud.
    for sh in [body] + feet:
        p.append(sh.replace('/>', ' fill="none" stroke="url(#fringeline)" stroke-width="%s"/>' % svg.f(2 * sw)))
    for sh in tops + [body] + feet:
        p.append(sh.replace('/>', ' fill="#ffffff"/>'))
    return svg.doc(w, h, p, defs=line)


# The top of "main_sky2.png" in front of the letters lies about 30 px
# below the letters' centres, so each letter stands above its picture's centre:
# the foot of its fill TITLE_FOOT px below, just tucked behind the cloud.
TITLE_SIZE = 140
TITLE_STROKE = 0.135
TITLE_FOOT = 28
TITLE_LETTERS = (('Z', 138, -6), ('E', 100, 4), ('F', 86, -3), ('F', 86, 4), ('O', 116, -4), ('L', 106, 5),
                 ('O', 126, -6))


def title_letter(ch, outer_w, color, rot, size=TITLE_SIZE):
    """One title letter, its foot TITLE_FOOT px below the picture's centre, with room
    for its rotation and shadow on every side."""
    sw = size * TITLE_STROKE
    x0, y0, x1, y1 = letter_extent(ch, size, sw)
    xscale = (outer_w - 2 * sw) / float(x1 - x0 - 2 * sw)
    x0, y0, x1, y1 = letter_extent(ch, size, sw, xscale)
    a = math.radians(abs(rot))
    hw, hh = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    # The shadow reaches 2 px past the outline and is offset by (4, 7); 3 px more stay clear.
    rw = hw * math.cos(a) + hh * math.sin(a) + 2 + 4 + 3
    rh = hw * math.sin(a) + hh * math.cos(a) + 2 + 7 + 3
    dy = TITLE_FOOT - (hh - sw)          # from the picture's centre down to the glyph's centre
    w, h = int(math.ceil(2 * rw)), int(math.ceil(2 * (rh + abs(dy))))
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    return svg.doc(w, h, letter(ch, w / 2.0 - cx, h / 2.0 + dy - cy, size, color, stroke_w=sw, rotate=rot,
                                xscale=xscale))


def letter_picture(ch, size, color, rot):
    x0, y0, x1, y1 = letter_extent(ch, size)
    pad = 14
    w, h = int(x1 - x0 + 2 * pad), int(y1 - y0 + 2 * pad + 8)
    return svg.doc(w, h, letter(ch, pad - x0, pad - y0, size, color, rotate=rot))


def pop_badge():
    w, h = 300, 150
    pts = svg.star_points(w / 2, h / 2, 140, 108, 14, -90)
    pts = [(w / 2 + (x - w / 2), h / 2 + (y - h / 2) * 0.5) for x, y in pts]
    p = [svg.polygon(pts, **svg.outline('#ffd234', 7.0, 0.45))]
    p.append(title_word('POP', w / 2, h / 2 + 32, 92, ['#ff4b4b', '#29a8f0', '#ff4b4b'], tilt=4.0, spacing=0.92))
    return svg.doc(w, h, p)


def rays(size=420):
    c = size / 2.0
    p = []
    for i in range(16):
        a0, a1 = math.radians(i * 22.5 - 6), math.radians(i * 22.5 + 6)
        col = '#fff1a8' if i % 2 == 0 else '#ffd56b'
        p.append(svg.path('M %s %s L %s %s L %s %s Z' % tuple(svg.f(v) for v in (
            c, c, c + c * math.cos(a0), c + c * math.sin(a0), c + c * math.cos(a1), c + c * math.sin(a1))),
            fill=col, fill_opacity=0.75))
    g = svg.radial('rayfade', [(0, '#ffffff', 0.0), (0.6, '#ffffff', 0.0), (1, '#ffffff', 1.0)])
    mask = '<mask id="m"><circle cx="%s" cy="%s" r="%s" fill="white"/></mask>' % (c, c, c)
    return svg.doc(size, size, svg.group(p, mask='url(#m)'), defs=g + mask)


# ---- level screen ------------------------------------------------------------
LEVEL = {1: (312, 820, (156, 585), 1), 2: (334, 820, (167, 564), 4), 3: (340, 820, (170, 511), 7)}


def level_balloon(k):
    w, h, (hx, hy), color_n = LEVEL[k]
    color = BALLOON_COLORS[color_n - 1]
    cx, cy = hx, h - hy          # body centre in SVG coordinates
    rx, ry = min(w / 2.0 - 14, 150), 175
    p = [svg.path('M %s %s Q %s %s %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
        cx, cy + ry + 20, cx + 40, cy + ry + 160, cx - 5, cy + ry + 300, cx - 40, cy + ry + 420, cx + 8, h - 6)),
        fill='none', stroke='#6b5a7a', stroke_width=11.0, stroke_linecap='round'),
        svg.path('M %s %s Q %s %s %s %s Q %s %s %s %s' % tuple(svg.f(v) for v in (
            cx, cy + ry + 20, cx + 40, cy + ry + 160, cx - 5, cy + ry + 300, cx - 40, cy + ry + 420, cx + 8, h - 6)),
            fill='none', stroke='#ffffff', stroke_width=5.5, stroke_linecap='round'),
        balloon_body(cx, cy, rx, ry, color, 'lvl%d' % k)]
    if k == 1:
        p.append(mini_balloon(cx - 52, cy - 30, 0.42, 3, 'lv1a', with_face=False, string=False))
        p.append(mini_balloon(cx + 54, cy - 30, 0.42, 5, 'lv1b', with_face=False, string=False))
        p.append(mini_balloon(cx, cy - 60, 0.5, 8, 'lv1c', with_face=False, string=False))
        p.append(face(cx, cy + 64, 1.0))
    else:
        word = '123' if k == 2 else 'ABC'
        cols = ['#ffd234', '#58c94f', '#ff6cb8'] if k == 2 else ['#ff4b4b', '#ffd234', '#58c94f']
        p.append(title_word(word, cx, cy - 6, 118, cols, tilt=6.0, spacing=0.95))
        p.append(face(cx, cy + 84, 0.8))
    return svg.doc(w, h, p)


def hit_area(w, h):
    return svg.doc(w, h, svg.rect(0, 0, w, h, fill='#ffffff', fill_opacity=0.0))


# ---- settings ----------------------------------------------------------------
def settings_popup(h=430):
    """The settings popup's frame. A taller one (more rows) keeps the same
    border, shadow and badge: pass its height."""
    w = 720
    g = svg.linear('pp', [(0, '#fff8e8'), (1, '#ffe7c2')])
    p = [svg.rect(10, 18, w - 20, h - 26, 46, fill=INK, fill_opacity=0.3),
         svg.rect(10, 10, w - 20, h - 26, 46, fill='url(#pp)', stroke='#ff9a26', stroke_width=10.0),
         svg.rect(30, 30, w - 60, h - 66, 32, fill='none', stroke='#ffd08a', stroke_width=4.0,
                  stroke_dasharray='14 12', stroke_linecap='round')]
    # A small gear badge on the top edge.
    p.append(svg.group(ICONS['gear'](), transform='translate(%s %s) scale(0.7)' % (svg.f(w / 2 - 35), -12)))
    return svg.doc(w, h, p, defs=g)


def track(w, h):
    g = svg.linear('tr', [(0, '#d8cde6'), (1, '#f4effa')])
    return svg.doc(w, h, [svg.rect(4, 4, w - 8, h - 8, (h - 8) / 2.0, fill='url(#tr)', stroke='#8e7aa8',
                                   stroke_width=5.0),
                          svg.rect(14, h / 2.0 - 3, w - 28, 6, 3, fill='#8e7aa8', fill_opacity=0.35)], defs=g)


def knob(size, color, ident):
    c = size / 2.0
    g = svg.radial(ident, [(0, svg.light(color, 0.5)), (0.7, color), (1, svg.dark(color, 0.15))],
                   cx=0.4, cy=0.32, r=0.72)
    return svg.doc(size, size, [svg.circle(c, c, c - 5, fill='url(#%s)' % ident, stroke=svg.dark(color, 0.45),
                                           stroke_width=5.0),
                                svg.ellipse(c - 5, c - 8, c * 0.4, c * 0.22, fill='#ffffff', fill_opacity=0.5)],
                   defs=g)


def contrast_panel(w, h, on):
    """The high-contrast switch, one picture per state so it reads at a
    glance. Off: a day track (a sun at the right), the knob resting left.
    On: a night track (a moon at the left), the knob moved right."""
    r = (h - 8) / 2.0
    if on:
        body = [svg.rect(4, 4, w - 8, h - 8, r, fill='#3d2a5a'),
                svg.path('M %s %s a 9 9 0 1 0 9 11 a 7 7 0 1 1 -9 -11 Z' % (svg.f(w * 0.3 - 2), svg.f(h / 2.0 - 9)),
                         fill='#fff6b0'),
                svg.circle(w * 0.14, h * 0.32, 1.8, fill='#fff6b0'),
                svg.circle(w * 0.46, h * 0.7, 1.5, fill='#fff6b0')]
    else:
        body = [svg.rect(4, 4, w - 8, h - 8, r, fill='#fff3c4'),
                svg.circle(w * 0.72, h / 2.0, 9, fill='#ffb020')]
    return svg.doc(w, h, body + [svg.rect(4, 4, w - 8, h - 8, r, fill='none', stroke='#8e7aa8', stroke_width=5.0)])


def colour_panel(w, h, on):
    """The colour-blind switch, one picture per state, each with a small
    balloon dot showing what the balloons will wear. Off: a plain track and
    a plain dot at the right, the knob resting left. On: a striped track and
    a patterned dot at the left, the knob moved right."""
    r = (h - 8) / 2.0
    if on:
        stripes = ''.join(svg.polygon([(x, 0), (x + 7, 0), (x + 7 + h, h), (x + h, h)], fill='#ffffff',
                                      fill_opacity=0.55) for x in range(-h, w + 16, 16))
        body = ['<clipPath id="ccp"><rect x="4" y="4" width="%d" height="%d" rx="%s"/></clipPath>'
                % (w - 8, h - 8, svg.f(r)),
                svg.group([svg.rect(0, 0, w, h, fill='#ff7a59'), stripes], clip_path='url(#ccp)'),
                svg.circle(w * 0.28, h / 2.0, 10, fill='#ffffff', stroke='#c4462c', stroke_width=2.0),
                svg.circle(w * 0.28 - 3, h / 2.0 - 2, 2.5, fill='#c4462c'),
                svg.circle(w * 0.28 + 3, h / 2.0 + 3, 2.5, fill='#c4462c')]
    else:
        body = [svg.rect(4, 4, w - 8, h - 8, r, fill='#fff3c4'),
                svg.circle(w * 0.72, h / 2.0, 9, fill='#ff7a59')]
    return svg.doc(w, h, body + [svg.rect(4, 4, w - 8, h - 8, r, fill='none', stroke='#8e7aa8', stroke_width=5.0)])


# ---- grown-up gate -----------------------------------------------------------
def gate_ring(size, radius, width):
    """The track the gate's ring fills along: a soft band with a dark rim."""
    c = size / 2.0
    return svg.doc(size, size, [
        svg.circle(c, c, radius, fill='none', stroke=INK, stroke_width=width + 6.0, stroke_opacity=0.55),
        svg.circle(c, c, radius, fill='none', stroke='#ffffff', stroke_width=width, stroke_opacity=0.28)])


def gate_bead(size):
    """One bead of the filling ring: many of them overlap into a smooth band."""
    c = size / 2.0
    g = svg.radial('gb', [(0, '#fff3a0'), (0.55, '#ffd234'), (1, '#f0a000')], cx=0.4, cy=0.35, r=0.7)
    return svg.doc(size, size, [svg.circle(c, c, c - 1, fill='url(#gb)')], defs=g)


def gate_glow(size):
    """The warm light behind the gate's button while a finger is on it."""
    c = size / 2.0
    g = svg.radial('gg', [(0, '#fff0a0', 1.0), (0.72, '#ffd040', 0.85), (1, '#ffb020', 0.0)])
    return svg.doc(size, size, [svg.circle(c, c, c, fill='url(#gg)')], defs=g)


def bubble(w, h):
    return svg.doc(w, h, [
        svg.path('M %s %s L %s %s L %s %s Z' % tuple(svg.f(v) for v in (w / 2 - 12, h - 18, w / 2, h - 3, w / 2 + 12,
                                                                       h - 18)),
                 fill='#ffffff', stroke='#8e7aa8', stroke_width=4.0, stroke_linejoin='round'),
        svg.rect(4, 4, w - 8, h - 20, (h - 20) / 2.0, fill='#ffffff', stroke='#8e7aa8', stroke_width=4.0),
        svg.path('M %s %s L %s %s' % (svg.f(w / 2 - 9), svg.f(h - 18), svg.f(w / 2 + 9), svg.f(h - 18)),
                 stroke='#ffffff', stroke_width=5.0)])


# ---- hint --------------------------------------------------------------------
def hand():
    w, h = 150, 150
    sk = '#ffd2b0'
    d = ('M 40 20 Q 40 8 52 8 Q 64 8 64 20 L 64 64 Q 70 56 80 60 Q 88 52 98 58 Q 108 52 116 62 '
         'Q 126 66 124 84 L 120 112 Q 116 136 94 140 L 70 140 Q 52 138 44 124 L 22 90 Q 16 78 26 72 '
         'Q 34 68 40 78 Z')
    p = [svg.path(d, fill=INK, fill_opacity=0.3, transform='translate(3 5)'),
         svg.path(d, **svg.outline(sk, 6.0, 0.5)),
         svg.path('M 64 64 L 64 84 M 82 62 L 82 84 M 100 62 L 100 86', stroke=svg.dark(sk, 0.4), stroke_width=4.0,
                  stroke_linecap='round', fill='none'),
         svg.rect(60, 120, 50, 22, 8, **svg.outline('#29a8f0', 5.0, 0.45)),
         svg.ellipse(52, 22, 5, 8, fill='#ffffff', fill_opacity=0.6)]
    # The fingertip points up at about (52, 8); the picture's centre is lower right of it.
    return svg.doc(w, h, svg.group(p, transform='rotate(-25 75 75)'))


def ring(size=170):
    c = size / 2.0
    return svg.doc(size, size, [svg.circle(c, c, c - 12, fill='none', stroke='#ffffff', stroke_width=14.0,
                                           stroke_opacity=0.9),
                                svg.circle(c, c, c - 12, fill='none', stroke='#ffd234', stroke_width=8.0),
                                svg.circle(c, c, c - 30, fill='#ffd234', fill_opacity=0.25)])


def all_pictures():
    out = []
    add = lambda n, t, o=False: out.append((n, t, o))  # noqa: E731
    add('main_bg.png', meadow(1024, 768, 'mb'), True)
    add('main_bg_i-phone.png', meadow(1112, 768, 'mbi'), True)
    add('bg.png', meadow(1024, 768, 'lb', rainbow=True), True)
    add('bg-i-phone.png', meadow(1112, 768, 'lbi', rainbow=True), True)
    add('main_sky1.png', cloud_banner(940, 420, 'ms1'))
    add('main_sky2.png', cloud_fringe())
    for i, (ch, outer_w, rot) in enumerate(TITLE_LETTERS):
        add('main_title_%d.png' % (i + 1), title_letter(ch, outer_w, LETTER_COLORS[i], rot))
    for i, (ch, col) in enumerate(zip('FUN', ('#ff6cb8', '#58c94f', '#ff9a26'))):
        add('main_title_fun_%d.png' % (i + 1), letter_picture(ch, 110, col, (-6, 5, -4)[i]))
    add('main_pop.png', pop_badge())
    add('main_rays.png', rays())
    add('main_play.png', round_button(200, GREEN, 'play', ident='play'))
    add('main_soundon.png', round_button(116, PURPLE, 'note', ident='son'))
    add('main_soundof.png', round_button(116, PURPLE, 'note', off=True, ident='sof'))
    # The sound button stands 48 units below the top edge: 92 across keeps
    # its ring on the screen.
    add('main_micon.png', round_button(92, ORANGE, 'speaker', ident='mon'))
    add('main_micof.png', round_button(92, ORANGE, 'speaker', off=True, ident='mof'))
    add('main_multi.png', round_button(116, BLUE, 'globe', ident='mul'))
    for k in (1, 2, 3):
        add('level_%d.png' % k, level_balloon(k))
    for k, (w, h) in ((1, (250, 290)), (2, (262, 300)), (3, (270, 300))):
        add('dummy_level_%d.png' % k, hit_area(w, h))
    add('pre.png', round_button(104, ORANGE, 'home', ident='pre'))
    add('Setting_ScreenBTN.png', round_button(88, BLUE, 'gear', ident='ssb'))
    # Tall enough for the parents' row and OK under the sliders.
    add('SettingScreen_popup.png', settings_popup(560))
    add('Setting_panel_1.png', track(170, 36))
    add('Setting_button_1.png', knob(52, PINK, 'kn'))
    add('Setting_contrast_panel.png', contrast_panel(124, 50, on=False))
    add('Setting_contrast_panel_on.png', contrast_panel(124, 50, on=True))
    add('Setting_Contrast_button.png', knob(48, BLUE, 'kc'))
    add('Setting_colour_panel.png', colour_panel(124, 50, on=False))
    add('Setting_colour_panel_on.png', colour_panel(124, 50, on=True))
    add('Setting_OkBtn.png', pill(176, 80, GREEN, 'ok'))
    # Wide enough for "Very Large" and "Very Slow" on one line.
    add('Setting_text_button.png', bubble(176, 52))
    add('Setting_1_1.png', round_button(88, PINK, 'menu', ident='s1'))
    # The grown-up gate: a glossy round button like every other, the ring's
    # track, the beads that fill it and the glow of a press.
    add('gate_hold.png', round_button(176, ORANGE, 'none', ident='gh'))
    add('gate_ring.png', gate_ring(280, 120, 22))
    add('gate_bead.png', gate_bead(24))
    add('gate_glow.png', gate_glow(260))
    add('Setting_2_1.png', round_button(88, ORANGE, 'home', ident='s2'))
    add('Setting_3_1.png', round_button(88, PURPLE, 'note', ident='s3'))
    add('Setting_3_2.png', round_button(88, PURPLE, 'note', off=True, ident='s3o'))
    add('Setting_4_1.png', round_button(88, GREEN, 'speaker', ident='s4'))
    add('Setting_4_2.png', round_button(88, GREEN, 'speaker', off=True, ident='s4o'))
    add('Setting_5_1.png', round_button(88, BLUE, 'share', ident='s5'))
    add('Setting_previous-button.png', round_button(88, '#ffc928', 'left', ident='sp'))
    add('Setting_next-button.png', round_button(88, '#ffc928', 'right', ident='sn'))
    add('replay.png', round_button(112, GREEN, 'replay', ident='rp'))
    add('Indication_Hand.png', hand())
    add('Round_Indication.png', ring())
    return out
