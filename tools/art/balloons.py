"""Balloon, string and face skeletons; pop pictures; the six object pictures.

Geometry (balloon node space, y up, design units):
  - the knot sits at (25, 138); the string skeleton, placed at (-3, -5) by the
    scene, starts there and hangs about 300 units down;
  - balloons 1-7: body centred at (25, 322), 270 x 340; bone "Balloon_1" at
    (23, 250), rotation 90, world scale 1: the face's place (its features are
    drawn 40 units above its origin, so the face sits just below the middle);
    a number label at the bone + (8, 180) lands in the upper body, an object
    picture at (30, 340) in the middle;
  - balloon 8 is a heart; bone "Layer 0" at (23, 300): the scene puts the face
    40 lower at 0.8 scale.
"idle1" (3 s loop) rocks the bone by +-3 degrees and bobs it 7 units; the
string's "idle1" has the same length and moves its top with the knot.
"""
import math

from . import patterns, svg
from .common import BALLOON_COLORS, INK, balloon_body, heart_body, face
from .skeleton import Skeleton, wave, xy_wave, scale_wave, hold

BONE = {n: ('Balloon_1' if n < 8 else 'Layer 0') for n in range(1, 9)}
BONE_POS = {n: ((23.0, 250.0) if n < 8 else (23.0, 300.0)) for n in range(1, 9)}
IDLE_T = 3.0
STEPS = 12
KNOT = (25.0, 138.0)
STRING_AT = (-3.0, -5.0)


def _rock(i):
    """Balloon bone motion at key i: (rotation offset, dx, dy, sx, sy)."""
    a = 2 * math.pi * i / STEPS
    return 3.0 * math.sin(a), 0.0, 7.0 * math.sin(a + math.pi / 2) - 7.0, 1 + 0.012 * math.sin(2 * a), 1 - 0.01 * math.sin(2 * a)


def _knot_offset(n, i):
    """Where the knot has moved at key i, following the rocking bone."""
    bx, by = BONE_POS[n]
    rot, dx, dy, sx, sy = _rock(i)
    kx, ky = KNOT[0] - bx, KNOT[1] - by
    # Bone at 90 + rot degrees: local x runs up (scaled sx), local y runs left (scaled sy).
    lx, ly = ky, -kx  # knot in the setup bone's local axes
    lx0, ly0 = lx, ly
    lx, ly = lx * sx, ly * sy
    r = math.radians(90 + rot)
    wx = lx * math.cos(r) - ly * math.sin(r) + bx + dx
    wy = lx * math.sin(r) + ly * math.cos(r) + by + dy
    r0 = math.radians(90)
    wx0 = lx0 * math.cos(r0) - ly0 * math.sin(r0) + bx
    wy0 = lx0 * math.sin(r0) + ly0 * math.cos(r0) + by
    return wx - wx0, wy - wy0


def _idle_timelines(n):
    keys_r, keys_t, keys_s = [], [], []
    for i in range(STEPS + 1):
        t = IDLE_T * i / STEPS
        rot, dx, dy, sx, sy = _rock(i)
        keys_r.append((t, rot))
        keys_t.append((t, dx, dy))
        keys_s.append((t, sx, sy))
    return {BONE[n]: {'rotate': keys_r, 'translate': keys_t, 'scale': keys_s}}


def balloon_skeleton(n, name, clear=False, patterned=False):
    """Balloon n; `patterned`: the same balloon wearing its colour's pattern
    (same bones, regions and outline, so the same hit box)."""
    color = BALLOON_COLORS[n - 1]
    sk = Skeleton(name)
    sk.bone('root')
    bx, by = BONE_POS[n]
    sk.bone(BONE[n], 'root', bx, by, 90.0, 200.0)
    ident = '%s_%d' % ('clear' if clear else 'b', n)
    pattern = None
    if patterned:
        def pattern(clip_d, clip_id):
            return patterns.over(n, clip_d, clip_id, w, h)
    if n < 8:
        w, h = 290, 392
        # Body centre in the box at (145, 187); the box centre is 9 units lower in world y.
        sk.region('balloon', w, h, balloon_body(145, 187, 135, 170, color, ident, clear=clear,
                                                        pattern=pattern))
        sk.slot('balloon', BONE[n], 'balloon')
        sk.attach('balloon', 'balloon', 'balloon', 25.0, 322.0 - (196 - 187))
    else:
        w, h = 320, 360
        # Heart centred at world (25, 309): point and knot at the bottom, knot end at y 138.
        sk.region('balloon', w, h, heart_body(160, 170, 300, 310, color, ident, clear=clear,
                                                      pattern=pattern))
        sk.slot('balloon', BONE[n], 'balloon')
        sk.attach('balloon', 'balloon', 'balloon', 25.0, 309.0 - (180 - 170))
    sk.anim('idle1', bones=_idle_timelines(n))
    return sk


def string_skeleton(n):
    sk = Skeleton('%d_1' % n)
    sk.bone('root')
    top = (KNOT[0] - STRING_AT[0], KNOT[1] - STRING_AT[1] + 2)
    seg = 100.0
    sk.bone('string_1', 'root', top[0], top[1], -90.0, seg)
    sk.bone('string_2', 'string_1', seg, 0.0, 0.0, seg)
    sk.bone('string_3', 'string_2', seg, 0.0, 0.0, seg)
    # One line in three pieces, one per bone: every dark outline is drawn
    # before any white core, so the cores run on over the joints without a
    # notch, and each piece is the same gentle S, leaving and arriving at the
    # same slant, so the pieces meet without a kink in the setup pose.
    w, h = 30, int(seg + 14)
    t = 6.0
    d = 'M 15 7 C %s %s %s %s 15 %s' % (svg.f(15 + t), svg.f(7 + seg / 3.0), svg.f(15 - t),
                                        svg.f(h - 7 - seg / 3.0), svg.f(h - 7))
    for layer, stroke, width in (('line', '#6b5a7a', 10.0), ('core', '#ffffff', 5.0)):
        name = 'string_' + layer
        sk.region(name, w, h, svg.path(d, fill='none', stroke=stroke, stroke_width=width,
                                       stroke_linecap='round'))
        for i in range(3):
            slot = 'string_%s_%d' % (layer, i + 1)
            sk.slot(slot, 'string_%d' % (i + 1), name)
            sk.attach(slot, name, name, top[0], top[1] - seg * i - seg / 2.0)
    # The top follows the knot of the rocking balloon; the lower pieces trail.
    top_keys = []
    for i in range(STEPS + 1):
        dx, dy = _knot_offset(n, i)
        top_keys.append((IDLE_T * i / STEPS, dx, dy))
    bones = {
        'string_1': {'translate': top_keys, 'rotate': wave(IDLE_T, 4.0, -0.7, STEPS)},
        'string_2': {'rotate': wave(IDLE_T, 7.0, -1.5, STEPS)},
        'string_3': {'rotate': wave(IDLE_T, 9.0, -2.3, STEPS)},
    }
    sk.anim('idle1', bones=bones)
    return sk


def face_skeleton():
    k = 1.3  # the face is drawn at this size; its features sit 40 units above the origin
    sk = Skeleton('face')
    sk.bone('root')
    sk.bone('face', 'root', 0.0, 40.0)
    sk.bone('eye_L', 'face', -30.0 * k, 12.0 * k)
    sk.bone('eye_R', 'face', 30.0 * k, 12.0 * k)
    sk.bone('mouth', 'face', 0.0, -20.0 * k)
    sk.bone('cheek_L', 'face', -54.0 * k, -8.0 * k)
    sk.bone('cheek_R', 'face', 54.0 * k, -8.0 * k)
    sk.region('eye', 40, 50, svg.group(svg.ellipse(15, 19, 12, 16, fill=INK) + svg.circle(11, 13, 4.5, fill='#ffffff'),
                                       transform='translate(0.5 0.3) scale(1.3)'))
    sk.region('eye_closed', 44, 26, svg.group(svg.path('M 4 14 Q 17 2 30 14', fill='none', stroke=INK,
                                                       stroke_width=6.0, stroke_linecap='round'),
                                              transform='translate(0 0) scale(1.3)'))
    sk.region('cheek', 44, 28, svg.ellipse(22, 14, 19.5, 11.5, fill='#ff7f9f', fill_opacity=0.6))
    sk.region('mouth', 84, 52, svg.group(svg.path('M 6 8 Q 32 30 58 8 Q 32 44 6 8 Z', fill=INK, stroke=INK,
                                                  stroke_width=4.0, stroke_linejoin='round') +
                                         svg.ellipse(32, 27, 11, 6, fill='#ff6f7f'),
                                         transform='translate(0.4 0) scale(1.3)'))
    for s in ('cheek_L', 'cheek_R'):
        sk.slot(s, s, 'cheek')
    for s in ('eye_L', 'eye_R', 'mouth'):
        sk.slot(s, s, 'eye' if s != 'mouth' else 'mouth')
    for s in ('cheek_L', 'cheek_R'):
        x, y = sk.world_pos(s)
        sk.attach(s, 'cheek', 'cheek', x, y)
    for s in ('eye_L', 'eye_R'):
        x, y = sk.world_pos(s)
        sk.attach(s, 'eye', 'eye', x, y)
        sk.attach(s, 'eye_closed', 'eye_closed', x, y - 3)
    x, y = sk.world_pos('mouth')
    sk.attach('mouth', 'mouth', 'mouth', x, y)
    blink = [(0.0, 'eye'), (2.2, 'eye_closed'), (2.34, 'eye'), (2.52, 'eye_closed'), (2.64, 'eye')]
    sk.anim('idle_EB', bones={
        'mouth': {'scale': scale_wave(3.0, 0.08, 0.1, 0.0, 6)},
        'face': {'translate': xy_wave(3.0, 0.0, 2.0, 0.0, 0.0, 6)},
    }, slots={'eye_L': {'attachment': blink}, 'eye_R': {'attachment': blink}})
    return sk


def pop_picture(n, patterned=False):
    """One torn piece of the popped balloon's skin: the pop throws a couple of
    dozen of these, spinning, so the piece is square (the particle is) and
    reads as rubber in the balloon's colour at any turn and at 12-50 pt."""
    color = BALLOON_COLORS[n - 1]
    gid = 'popg%d' % n
    defs = svg.radial(gid, [(0, svg.light(color, 0.5)), (0.6, color), (1, svg.dark(color, 0.2))],
                      cx=0.38, cy=0.32, r=0.8)
    # A chunky torn piece with two ragged bites, filling most of the square
    # so that it still shows when turned.
    shard = ('M 8 30 Q 6 12 24 8 Q 40 5 47 16 Q 38 16 34 24 Q 44 30 40 42 Q 28 36 20 46 '
             'Q 10 42 8 30 Z')
    body = [
        '<defs>%s</defs>' % defs,
        svg.path(shard, fill='url(#%s)' % gid, stroke=svg.dark(color, 0.5), stroke_width=3.5,
                 stroke_linejoin='round'),
    ]
    if patterned:
        # A piece of the patterned skin, inside the piece's outline.
        body.append(patterns.over(n, shard, 'popclip%d' % n, 54, 54, scale=0.28,
                                  clip_transform='translate(27 27) scale(0.86) translate(-27 -27)'))
    return svg.doc(54, 54, body + [
        svg.path('M 12 30 Q 13 18 22 13', fill='none', stroke='#ffffff', stroke_opacity=0.75,
                 stroke_width=4.0, stroke_linecap='round'),
    ])


# ---- objects: things a toddler names ----------------------------------------
def _obj_ball():
    cols = ['#ff4b4b', '#ffffff', '#29a8f0', '#ffffff', '#ffd234', '#ffffff']
    p = ['<clipPath id="ballclip"><circle cx="70" cy="70" r="56"/></clipPath>']
    segs = []
    for i, c in enumerate(cols):
        a0 = math.radians(i * 60 - 90)
        a1 = math.radians(i * 60 - 30)
        segs.append(svg.path('M 70 70 L %s %s A 60 60 0 0 1 %s %s Z' % (
            svg.f(70 + 60 * math.cos(a0)), svg.f(70 + 60 * math.sin(a0)),
            svg.f(70 + 60 * math.cos(a1)), svg.f(70 + 60 * math.sin(a1))), fill=c))
    p.append(svg.group(segs, clip_path='url(#ballclip)'))
    p.append(svg.circle(70, 70, 14, fill='#ffffff', stroke='#c9c0d0', stroke_width=3.0))
    p.append(svg.circle(70, 70, 56, fill='none', stroke=svg.dark('#ff4b4b', 0.55), stroke_width=7.0))
    p.append(svg.shine(48, 45, 12, 20, -35.0, 0.6))
    return p


def _obj_duck():
    y, o = '#ffd234', '#ff9a26'
    return [
        svg.path('M 22 80 Q 20 122 70 124 Q 122 124 124 86 Q 126 70 110 72 Q 94 78 80 76 Z',
                 **svg.outline(y, 7.0)),
        svg.path('M 30 84 Q 50 112 84 92', fill='none', stroke=svg.dark(y, 0.25), stroke_width=5.0,
                 stroke_linecap='round'),
        svg.circle(58, 50, 32, **svg.outline(y, 7.0)),
        svg.path('M 82 50 Q 112 48 114 58 Q 110 68 82 64 Z', **svg.outline(o, 6.0)),
        svg.ellipse(62, 42, 6, 8, fill=INK), svg.circle(60, 39, 2.5, fill='#ffffff'),
        svg.ellipse(50, 58, 8, 5, fill='#ff7f9f', fill_opacity=0.6),
        svg.shine(42, 34, 8, 12, -35.0, 0.6),
    ]


def _obj_apple():
    r = '#ff4b4b'
    return [
        svg.path('M 70 34 Q 40 18 24 44 Q 10 76 30 106 Q 48 130 70 118 Q 92 130 110 106 Q 130 76 116 44 '
                 'Q 100 18 70 34 Z', **svg.outline(r, 7.0)),
        svg.path('M 70 36 Q 68 20 76 10', fill='none', stroke='#8a5a3a', stroke_width=7.0, stroke_linecap='round'),
        svg.path('M 76 22 Q 96 6 112 16 Q 98 34 76 22 Z', **svg.outline('#58c94f', 5.0)),
        svg.shine(44, 56, 10, 18, -20.0, 0.6),
    ]


def _obj_car():
    b = '#4a74ff'
    return [
        svg.path('M 14 92 L 14 72 Q 16 62 30 60 L 42 60 L 54 36 Q 58 30 68 30 L 96 30 Q 106 30 110 38 '
                 'L 120 60 Q 130 62 128 74 L 128 92 Z', **svg.outline(b, 7.0)),
        svg.path('M 58 58 L 66 40 L 82 40 L 82 58 Z', **svg.outline('#bfeaff', 4.0)),
        svg.path('M 90 58 L 90 40 L 100 40 L 108 58 Z', **svg.outline('#bfeaff', 4.0)),
        svg.circle(42, 96, 16, **svg.outline('#4a4458', 6.0)), svg.circle(42, 96, 6, fill='#d8d2e0'),
        svg.circle(102, 96, 16, **svg.outline('#4a4458', 6.0)), svg.circle(102, 96, 6, fill='#d8d2e0'),
        svg.circle(124, 74, 5, fill='#ffd234'),
        svg.shine(34, 68, 6, 10, -60.0, 0.6),
    ]


def _obj_star():
    y = '#ffd234'
    return [
        svg.path(svg.rounded_star_path(70, 74, 64, 30), **svg.outline(y, 7.0)),
        face(70, 72, 0.55),
        svg.shine(48, 52, 6, 12, -35.0, 0.6),
    ]


def _obj_fish():
    o = '#ff9a26'
    return [
        svg.path('M 92 70 L 130 44 Q 134 70 130 96 Z', **svg.outline(svg.light(o, 0.1), 6.0)),
        svg.ellipse(64, 70, 52, 36, **svg.outline(o, 7.0)),
        svg.path('M 50 36 Q 70 20 86 40', **svg.outline(svg.light(o, 0.1), 5.0)),
        svg.path('M 74 52 Q 86 70 74 88', fill='none', stroke=svg.dark(o, 0.3), stroke_width=5.0,
                 stroke_linecap='round'),
        svg.circle(38, 62, 8, fill=INK), svg.circle(36, 59, 3, fill='#ffffff'),
        svg.path('M 20 78 Q 28 84 34 78', fill='none', stroke=INK, stroke_width=4.0, stroke_linecap='round'),
        svg.shine(52, 50, 8, 14, -60.0, 0.55),
    ]


OBJECTS = [_obj_ball, _obj_duck, _obj_apple, _obj_car, _obj_star, _obj_fish]


def object_picture(i):
    return svg.doc(140, 140, OBJECTS[i - 1]())
