"""Birds (released from popped balloons) and the boy and girl of the main screen.

Birds are centred on their node, about 170 units wide ("Bird_3" is drawn twice
as big because the game shows it at half scale). Their attachments live in the
skin the game asks for ("Flying", "Movements", "Tap_2") and, identically, in
"default".

The children stand with their feet at the node's origin, about 690 units tall
(the main screen shows them at 0.55-0.585). The shadow skeletons have the same
bones, slots and animations with every picture turned into a soft dark
silhouette: placed 2-3 units off the child, they give it a soft outline.
"""
import math

from . import svg
from .common import INK
from .skeleton import Skeleton, wave, xy_wave, scale_wave, EASE

SKIN = '#ffd2b0'
SKIN_DARK = '#e8a77e'


# ---- birds --------------------------------------------------------------------
def _bird(name, skin, color, belly, beak, k, crest=False, period=0.4):
    sk = Skeleton(name)
    skins = (skin, 'default')
    sk.bone('root')
    sk.bone('body', 'root')
    sk.bone('wing_back', 'body', 10 * k, 18 * k)
    sk.bone('wing_front', 'body', -6 * k, 14 * k)
    sk.bone('head', 'body', -52 * k, 26 * k)
    sk.bone('tail', 'body', 62 * k, 6 * k)
    W = lambda v: v * k  # noqa: E731
    body = (svg.ellipse(W(60), W(45), W(56), W(40), **svg.outline(color, 6 * k)) +
            svg.ellipse(W(52), W(58), W(34), W(22), fill=belly) +
            svg.shine(W(42), W(24), W(12), W(7), -20.0, 0.5))
    sk.region(name + '_body', int(W(120)), int(W(92)), body)
    head = svg.circle(W(40), W(40), W(33), **svg.outline(color, 6 * k))
    head += svg.path('M %s %s L %s %s L %s %s Z' % tuple(svg.f(W(v)) for v in (12, 36, -2, 46, 12, 54)),
                     **svg.outline(beak, 4 * k))
    head += svg.ellipse(W(30), W(34), W(6), W(8), fill=INK) + svg.circle(W(28), W(31), W(2.5), fill='#fff')
    head += svg.ellipse(W(36), W(54), W(8), W(5), fill='#ff7f9f', fill_opacity=0.6)
    if crest:
        head = svg.path('M %s %s Q %s %s %s %s Q %s %s %s %s' % tuple(svg.f(W(v)) for v in (
            40, 10, 46, -6, 60, 2, 52, 6, 50, 14)), **svg.outline(beak, 4 * k)) + head
    sk.region(name + '_head', int(W(80)), int(W(80)), svg.group(head, transform='translate(%s %s)' % (
        svg.f(W(6)), svg.f(W(2)))))
    wing = svg.path('M %s %s Q %s %s %s %s Q %s %s %s %s Z' % tuple(svg.f(W(v)) for v in (
        8, 48, 10, 6, 60, 8, 56, 40, 8, 48)), **svg.outline(svg.light(color, 0.25), 5 * k))
    sk.region(name + '_wing', int(W(70)), int(W(56)), wing)
    wing_b = svg.path('M %s %s Q %s %s %s %s Q %s %s %s %s Z' % tuple(svg.f(W(v)) for v in (
        8, 48, 10, 6, 60, 8, 56, 40, 8, 48)), **svg.outline(svg.dark(color, 0.15), 5 * k))
    sk.region(name + '_wing2', int(W(70)), int(W(56)), wing_b)
    tail = svg.path('M %s %s L %s %s Q %s %s %s %s Z' % tuple(svg.f(W(v)) for v in (
        6, 24, 44, 6, 52, 30, 44, 42)), **svg.outline(svg.dark(color, 0.1), 5 * k))
    sk.region(name + '_tail', int(W(58)), int(W(48)), tail)
    for slot, bone, reg, dx, dy in (('wing_back', 'wing_back', name + '_wing2', 22, 18),
                                    ('tail', 'tail', name + '_tail', 18, 4),
                                    ('body', 'body', name + '_body', 0, 0),
                                    ('head', 'head', name + '_head', 0, 0),
                                    ('wing_front', 'wing_front', name + '_wing', 22, 18)):
        sk.slot(slot, bone, reg)
        x, y = sk.world_pos(bone)
        sk.attach(slot, reg, reg, x + W(dx), y + W(dy), skins=skins)
    return sk


def _flap(duration, flaps, amp=38.0):
    return {'wing_front': {'rotate': wave(duration, amp, 0.0, 8 * flaps, 0.0, flaps)},
            'wing_back': {'rotate': wave(duration, amp * 0.8, 0.5, 8 * flaps, 0.0, flaps)},
            'body': {'translate': xy_wave(duration, 0.0, 6.0, 0.0, math.pi, 8 * flaps, 1, flaps)},
            'tail': {'rotate': wave(duration, 8.0, 1.0, 8 * flaps, 0.0, flaps)}}


def birds():
    b1 = _bird('Birds_1', 'Flying', '#36b6f5', '#dff6ff', '#ffb020', 1.0)
    b1.anim('Flying', bones=_flap(0.8, 2))
    b2 = _bird('Birds_2', 'Movements', '#ffd234', '#fff6c8', '#ff8a1c', 1.0, crest=True)
    bones = _flap(1.2, 3, 32.0)
    bones['head'] = {'rotate': wave(1.2, 10.0, 0.0, 12, 0.0, 1)}
    b2.anim('Movements', bones=bones)
    b3 = _bird('Bird_3', 'Tap_2', '#ff5c8a', '#ffe0ea', '#ffb020', 2.0, crest=True)
    bones = _flap(0.9, 2, 42.0)
    bones['head'] = {'rotate': wave(0.9, 8.0, 0.5, 16, 0.0, 2)}
    bones['body']['rotate'] = wave(0.9, 4.0, 0.0, 16, 0.0, 1)
    b3.anim('Tap_2', bones=bones)
    return [b1, b2, b3]


# ---- children -----------------------------------------------------------------
def _child(name, girl, shadow=False):
    sk = Skeleton(name)
    if shadow:
        sk.filters = svg.silhouette_filter('sil', '#3d2347', 0.55)
    shirt = '#ff6cb8' if girl else '#29a8f0'
    legs_col = '#ffd234' if girl else '#ff6a3d'
    hair = '#b0572b' if girl else '#5a3a28'
    shoe = '#a35ff0' if girl else '#4a4458'

    def reg(rname, w, h, content):
        if shadow:
            content = '<g filter="url(#sil)">%s</g>' % content
        sk.region(rname, w, h, content)

    sk.bone('root')
    sk.bone('hip', 'root', 0.0, 200.0)
    sk.bone('torso', 'hip', 0.0, 0.0, 90.0, 200.0)
    sk.bone('head', 'torso', 215.0, 0.0, 0.0, 120.0)
    sk.bone('arm_L', 'torso', 185.0, -68.0, 180.0, 150.0)   # the child's left: screen right
    sk.bone('arm_R', 'torso', 185.0, 68.0, 180.0, 150.0)
    sk.bone('leg_L', 'hip', 34.0, 0.0, -90.0, 190.0)
    sk.bone('leg_R', 'hip', -34.0, 0.0, -90.0, 190.0)
    sk.bone('eye_L', 'head', 0.0, 0.0, -90.0)
    sk.bone('eye_R', 'head', 0.0, 0.0, -90.0)
    sk.bone('mouth', 'head', 0.0, 0.0, -90.0)
    if girl:
        sk.bone('tail_L', 'head', 60.0, -120.0, -60.0, 80.0)
        sk.bone('tail_R', 'head', 60.0, 120.0, 60.0, 80.0)

    # Pictures (SVG boxes, y down).
    leg = (svg.rect(18, 0, 44, 170, 20, **svg.outline(legs_col if not girl else SKIN, 6.0, 0.45)) +
           svg.path('M 8 168 Q 8 150 40 150 Q 82 150 84 172 Q 84 186 60 186 L 16 186 Q 8 186 8 168 Z',
                    **svg.outline(shoe, 6.0, 0.45)))
    reg('leg', 92, 192, leg)
    if girl:
        torso = (svg.path('M 60 10 Q 100 0 140 10 L 156 40 L 150 60 L 190 236 Q 100 262 10 236 L 50 60 '
                          'L 44 40 Z', **svg.outline(shirt, 7.0, 0.45)) +
                 svg.path('M 30 200 Q 100 222 170 200', fill='none', stroke='#ffffff', stroke_width=8.0,
                          stroke_linecap='round', stroke_opacity=0.8) +
                 svg.circle(100, 96, 14, fill='#ffd234', stroke=svg.dark('#ffd234', 0.4), stroke_width=4.0))
        reg('torso', 200, 256, torso)
    else:
        torso = (svg.path('M 40 20 Q 100 0 160 20 L 170 200 Q 100 214 30 200 Z', **svg.outline(shirt, 7.0, 0.45)) +
                 svg.rect(30, 186, 140, 50, 16, **svg.outline(legs_col, 6.0, 0.45)) +
                 svg.path(svg.rounded_star_path(100, 96, 34, 16), **svg.outline('#ffd234', 5.0, 0.4)))
        reg('torso', 200, 246, torso)
    arm = (svg.rect(20, 4, 46, 120, 22, **svg.outline(shirt, 6.0, 0.45)) +
           svg.rect(26, 96, 34, 44, 16, **svg.outline(SKIN, 5.0, 0.4)) +
           svg.circle(43, 146, 22, **svg.outline(SKIN, 5.0, 0.4)))
    reg('arm', 86, 176, arm)
    head = (svg.ellipse(30, 140, 24, 30, **svg.outline(SKIN, 6.0, 0.45)) +
            svg.ellipse(250, 140, 24, 30, **svg.outline(SKIN, 6.0, 0.45)) +
            svg.circle(140, 140, 120, **svg.outline(SKIN, 7.0, 0.45)) +
            svg.ellipse(70, 178, 22, 13, fill='#ff8fa6', fill_opacity=0.55) +
            svg.ellipse(210, 178, 22, 13, fill='#ff8fa6', fill_opacity=0.55))
    reg('head', 280, 280, head)
    if girl:
        hair_p = (svg.path('M 22 150 Q 10 20 140 16 Q 270 20 258 150 Q 240 86 170 76 Q 150 110 90 100 '
                           'Q 40 110 22 150 Z', **svg.outline(hair, 7.0, 0.45)) +
                  svg.circle(214, 58, 18, **svg.outline('#ff6cb8', 5.0, 0.4)))
    else:
        hair_p = svg.path('M 24 140 Q 14 24 140 18 Q 262 22 258 140 Q 246 92 200 80 Q 190 104 150 92 '
                          'Q 130 112 96 96 Q 60 98 24 140 Z', **svg.outline(hair, 7.0, 0.45))
    reg('hair', 280, 170, hair_p)
    if girl:
        reg('pigtail', 80, 110, svg.path('M 40 6 Q 80 30 70 70 Q 60 104 40 104 Q 20 104 10 70 Q 0 30 40 6 Z',
                                          **svg.outline(hair, 6.0, 0.45)))
    reg('eye', 40, 50, svg.ellipse(20, 25, 15, 19, fill=INK) + svg.circle(15, 17, 6, fill='#ffffff'))
    reg('eye_closed', 44, 26, svg.path('M 4 8 Q 22 24 40 8', fill='none', stroke=INK, stroke_width=6.5,
                                        stroke_linecap='round'))
    reg('eye_happy', 44, 28, svg.path('M 4 22 Q 22 2 40 22', fill='none', stroke=INK, stroke_width=6.5,
                                       stroke_linecap='round'))
    reg('mouth_smile', 70, 36, svg.path('M 8 8 Q 35 36 62 8', fill='none', stroke=INK, stroke_width=7.0,
                                         stroke_linecap='round'))
    reg('mouth_big', 76, 50, svg.path('M 6 8 Q 38 10 70 8 Q 66 46 38 46 Q 10 46 6 8 Z', fill=INK, stroke=INK,
                                       stroke_width=4.0, stroke_linejoin='round') +
        svg.ellipse(38, 36, 15, 8, fill='#ff6f7f'))
    reg('mouth_open', 50, 44, svg.ellipse(25, 22, 16, 18, fill=INK) + svg.ellipse(25, 30, 10, 7, fill='#ff6f7f'))

    def att(slot, bone, region, wx, wy, wrot=0.0, names=None):
        sk.slot(slot, bone, region)
        sk.attach(slot, region, region, wx, wy, wrot)
        for extra, (ex, ey) in (names or {}).items():
            sk.attach(slot, extra, extra, wx + ex, wy + ey, wrot)

    hx, hy = sk.world_pos('head')  # (0, 415): centre of the head is 130 above it
    if girl:
        att('pigtail_L', 'tail_L', 'pigtail', 112, hy + 110)
        att('pigtail_R', 'tail_R', 'pigtail', -112, hy + 110)
    att('arm_R', 'arm_R', 'arm', -78, 325)
    att('leg_L', 'leg_L', 'leg', 36, 105)
    att('leg_R', 'leg_R', 'leg', -36, 105)
    att('torso', 'torso', 'torso', 0, 300)
    att('head', 'head', 'head', 0, hy + 130)
    att('hair', 'head', 'hair', 0, hy + 178)
    att('eye_L', 'eye_L', 'eye', 44, hy + 140, names={'eye_closed': (0, -6), 'eye_happy': (0, 0)})
    att('eye_R', 'eye_R', 'eye', -44, hy + 140, names={'eye_closed': (0, -6), 'eye_happy': (0, 0)})
    att('mouth', 'mouth', 'mouth_smile', 0, hy + 82, names={'mouth_big': (0, -4), 'mouth_open': (0, -2)})
    att('arm_L', 'arm_L', 'arm', 78, 325)

    # ---- animations ----
    blink_keys = [(0.0, 'eye'), (1.6, 'eye_closed'), (1.75, 'eye')]
    blink = {'eye_L': {'attachment': blink_keys}, 'eye_R': {'attachment': blink_keys}}
    breathe = {'torso': {'scale': scale_wave(2.0, 0.02, 0.0, 0.0, 8)},
               'head': {'rotate': wave(2.0, 2.5, 0.0, 8)},
               'arm_L': {'rotate': wave(2.0, 3.0, 0.5, 8)},
               'arm_R': {'rotate': wave(2.0, -3.0, 0.5, 8)}}
    if girl:
        breathe['tail_L'] = {'rotate': wave(2.0, 6.0, 0.8, 8)}
        breathe['tail_R'] = {'rotate': wave(2.0, -6.0, 0.8, 8)}

    def hold_keys(value, t_in=0.35, t_out=1.65, end=2.0):
        if isinstance(value, tuple):
            return [(0.0, 0.0, 0.0, EASE), (t_in,) + value, (t_out,) + value + (EASE,), (end, 0.0, 0.0)]
        return [(0.0, 0.0, EASE), (t_in, value), (t_out, value, EASE), (end, 0.0)]

    def look(dx, dy, head_tilt, extra=None, slots=None):
        # Eye bones sit on the head bone (turned 90 degrees): world (dx, dy) is local (dy, -dx).
        b = {'eye_L': {'translate': hold_keys((dy, -dx))}, 'eye_R': {'translate': hold_keys((dy, -dx))},
             'head': {'rotate': hold_keys(head_tilt)}}
        b.update(extra or {})
        return b, slots

    idle_name, idle_eb = ('idle', 'idle_EB') if girl else ('Idle', 'Idle_Eb')
    sk.anim(idle_name, bones=breathe)
    sk.anim(idle_eb, bones=breathe, slots=blink)
    # Arms: rotation +150 lifts the left arm (screen right) up; -150 the right arm.
    wave_arm = lambda amp, sign: [(t, sign * (130 + v)) for t, v in wave(2.0, amp, 0.0, 16, 0.0, 3)]  # noqa
    up_left = {'arm_L': {'rotate': [(0.0, 0.0, EASE), (0.3, 140.0)] +
                         [(0.3 + t * 0.65, 140 + v) for t, v in wave(2.0, 15.0, 0.0, 8, 0.0, 2)][1:-1] +
                         [(1.6, 140.0, EASE), (2.0, 0.0)]}}
    up_right = {'arm_R': {'rotate': [(0.0, 0.0, EASE), (0.3, -140.0)] +
                          [(0.3 + t * 0.65, -140 + v) for t, v in wave(2.0, 15.0, 0.0, 8, 0.0, 2)][1:-1] +
                          [(1.6, -140.0, EASE), (2.0, 0.0)]}}
    happy = {'eye_L': {'attachment': [(0, 'eye_happy'), (1.8, 'eye')]},
             'eye_R': {'attachment': [(0, 'eye_happy'), (1.8, 'eye')]},
             'mouth': {'attachment': [(0, 'mouth_big'), (1.8, 'mouth_smile')]}}
    lean = lambda a: {'torso': {'rotate': hold_keys(a)}, 'head': {'rotate': hold_keys(a * 0.6)}}  # noqa
    if not girl:
        b, _ = look(-10, 0, 8.0)
        sk.anim('Idle_Left', bones=b, slots=blink)
        sk.anim('Left_side', bones=dict(lean(10.0), eye_L={'translate': hold_keys((0, 9))},
                                        eye_R={'translate': hold_keys((0, 9))}))
        sk.anim('Right_side', bones=dict(lean(-10.0), eye_L={'translate': hold_keys((0, -9))},
                                         eye_R={'translate': hold_keys((0, -9))}))
        b, _ = look(8, 9, -6.0, up_left)
        sk.anim('up_cross_left', bones=b, slots=happy)
        b, _ = look(-8, 9, 6.0, up_right)
        sk.anim('up_cross_right', bones=b, slots=happy)
        sk.anim('cute_smile', bones={'head': {'rotate': hold_keys(10.0)},
                                     'torso': {'scale': scale_wave(2.0, 0.03, 0.03, 0.0, 16, 3)}},
                slots=happy)
    else:
        down_left = {'arm_L': {'rotate': hold_keys(30.0)}}
        b, _ = look(-9, -8, 9.0, down_left)
        sk.anim('Down_cross_left', bones=b, slots=blink)
        talk = {'mouth': {'attachment': [(0.0, 'mouth_open'), (0.2, 'mouth_smile'), (0.4, 'mouth_open'),
                                         (0.6, 'mouth_smile'), (0.8, 'mouth_open'), (1.0, 'mouth_smile'),
                                         (1.2, 'mouth_open'), (1.45, 'mouth_smile')]}}
        sk.anim('Down_cross_left_talk', bones=b, slots=talk)
        sk.anim('Left_side', bones=dict(lean(10.0), eye_L={'translate': hold_keys((0, 9))},
                                        eye_R={'translate': hold_keys((0, 9))}))
        sk.anim('Right_side', bones=dict(lean(-10.0), eye_L={'translate': hold_keys((0, -9))},
                                         eye_R={'translate': hold_keys((0, -9))}))
        b, _ = look(-8, 9, 6.0, up_right)
        sk.anim('up_cross_right', bones=b, slots=happy)
        jump = {'root': {'translate': [(0.0, 0.0, 0.0), (0.2, 0.0, -12.0, EASE), (0.55, 0.0, 90.0, EASE),
                                       (0.9, 0.0, 0.0), (1.0, 0.0, -8.0, EASE), (1.3, 0.0, 60.0, EASE),
                                       (1.6, 0.0, 0.0), (2.0, 0.0, 0.0)]},
                'arm_L': {'rotate': [(0.0, 0.0, EASE), (0.5, 150.0, EASE), (0.9, 20.0, EASE), (1.3, 150.0, EASE),
                                     (1.7, 0.0), (2.0, 0.0)]},
                'arm_R': {'rotate': [(0.0, 0.0, EASE), (0.5, -150.0, EASE), (0.9, -20.0, EASE),
                                     (1.3, -150.0, EASE), (1.7, 0.0), (2.0, 0.0)]},
                'tail_L': {'rotate': wave(2.0, 15.0, 0.0, 16, 0.0, 3)},
                'tail_R': {'rotate': wave(2.0, -15.0, 0.0, 16, 0.0, 3)}}
        sk.anim('jump', bones=jump, slots=happy)
    return sk


def children():
    return [_child('boy', False), _child('girl', True),
            _child('Shadow_boy', False, shadow=True), _child('Shadow_girl', True, shadow=True)]


def all_skeletons():
    return birds() + children()
