"""The sun character ("sun": face and body) and its halo ("sun_2": rays and glow).

Both skeletons are centred on their node (the scene puts them 6 units apart at
the top right) and carry the same eight animations, each 2 s long except the
looping idles. Direction animations move the pupils and the face towards
"Down", "Left", "Right" or "UP"; "Tap" giggles with happy closed eyes and a
shake; "Tap2" winks and bounces. The halo's rays turn in steps of 15 degrees
per key (the ray pattern repeats every 30 degrees, so every loop is seamless).
"""
from . import svg
from .common import INK
from .skeleton import Skeleton, wave, xy_wave, scale_wave, EASE

YELLOW, ORANGE = '#ffd23a', '#ff9f1c'
# The whole sun is drawn at this size of its first design: the scenes stand it
# 71 units from the right edge, so its disc (86 units across the outline
# before) now shows whole, even while it bounces with a tap.
K = 0.74


def _region(sk, name, w, h, content):
    """A region drawn in the first design's units and shrunk by K."""
    sk.region(name, int(round(w * K)), int(round(h * K)),
              svg.group(content, transform='scale(%s)' % svg.f(K)))
ANIMS = ['idle_EB', 'idle', 'Down', 'Left', 'Right', 'UP', 'Tap', 'Tap2']


def sun_skeleton():
    sk = Skeleton('sun')
    sk.bone('root')
    sk.bone('body', 'root')
    sk.bone('face', 'body', 0.0, -4.0 * K)
    sk.bone('eye_L', 'face', -27.0 * K, 14.0 * K)
    sk.bone('eye_R', 'face', 27.0 * K, 14.0 * K)
    sk.bone('pupil_L', 'eye_L', 0.0, -2.0 * K)
    sk.bone('pupil_R', 'eye_R', 0.0, -2.0 * K)
    sk.bone('mouth', 'face', 0.0, -26.0 * K)
    sk.bone('cheek_L', 'face', -48.0 * K, -12.0 * K)
    sk.bone('cheek_R', 'face', 48.0 * K, -12.0 * K)
    body = ('<defs>%s</defs>' % svg.radial('sunbody', [(0, '#fff6b0'), (0.6, YELLOW), (1, '#ffbf2a')],
                                            cx=0.4, cy=0.35, r=0.7) +
            svg.circle(92, 92, 82, fill='url(#sunbody)', stroke=svg.dark(ORANGE, 0.3), stroke_width=8.0) +
            svg.shine(62, 56, 14, 24, -35.0, 0.5))
    _region(sk, 'sun_body', 184, 184, body)
    _region(sk, 'eye', 34, 40, svg.ellipse(17, 20, 14, 17, fill='#ffffff', stroke=INK, stroke_width=4.0))
    _region(sk, 'lid', 36, 22, svg.path('M 4 8 Q 18 20 32 8', fill='none', stroke=INK, stroke_width=5.5,
                                       stroke_linecap='round'))
    _region(sk, 'happy_eye', 36, 24, svg.path('M 4 18 Q 18 2 32 18', fill='none', stroke=INK, stroke_width=6.0,
                                             stroke_linecap='round'))
    _region(sk, 'pupil', 18, 22, svg.ellipse(9, 11, 8, 10, fill=INK) + svg.circle(6, 7, 3, fill='#ffffff'))
    _region(sk, 'blank', 2, 2, '')
    _region(sk, 'mouth_smile', 60, 32, svg.path('M 6 6 Q 30 34 54 6', fill='none', stroke=INK, stroke_width=6.5,
                                               stroke_linecap='round'))
    _region(sk, 'mouth_laugh', 64, 46, svg.path('M 6 6 Q 32 8 58 6 Q 56 42 32 42 Q 8 42 6 6 Z', fill=INK,
                                               stroke=INK, stroke_width=4.0, stroke_linejoin='round') +
              svg.ellipse(32, 33, 13, 7, fill='#ff6f7f'))
    _region(sk, 'cheek', 32, 20, svg.ellipse(16, 10, 14, 8, fill='#ff6f6f', fill_opacity=0.55))

    sk.slot('body', 'body', 'sun_body')
    sk.attach('body', 'sun_body', 'sun_body', 0.0, 0.0)
    for side in ('L', 'R'):
        sk.slot('cheek_' + side, 'cheek_' + side, 'cheek')
        sk.attach('cheek_' + side, 'cheek', 'cheek', *sk.world_pos('cheek_' + side))
    for side in ('L', 'R'):
        s = 'eye_' + side
        sk.slot(s, s, 'eye')
        x, y = sk.world_pos(s)
        sk.attach(s, 'eye', 'eye', x, y)
        sk.attach(s, 'lid', 'lid', x, y - 2)
        sk.attach(s, 'happy_eye', 'happy_eye', x, y)
    for side in ('L', 'R'):
        s = 'pupil_' + side
        sk.slot(s, s, 'pupil')
        x, y = sk.world_pos(s)
        sk.attach(s, 'pupil', 'pupil', x, y)
        sk.attach(s, 'blank', 'blank', x, y)
    sk.slot('mouth', 'mouth', 'mouth_smile')
    x, y = sk.world_pos('mouth')
    sk.attach('mouth', 'mouth_smile', 'mouth_smile', x, y)
    sk.attach('mouth', 'mouth_laugh', 'mouth_laugh', x, y - 6 * K)

    breathe = {'body': {'scale': scale_wave(2.0, 0.025, 0.035, 0.0, 8)},
               'face': {'translate': xy_wave(2.0, 0.0, 2.0, 0.0, 0.0, 8)}}
    sk.anim('idle', bones=breathe)

    def both(keys):
        return {'eye_L': {'attachment': keys[0]}, 'eye_R': {'attachment': keys[0]},
                'pupil_L': {'attachment': keys[1]}, 'pupil_R': {'attachment': keys[1]}}

    sk.anim('idle_EB', bones=breathe, slots=both((
        [(0, 'eye'), (1.2, 'lid'), (1.36, 'eye')], [(0, 'pupil'), (1.2, 'blank'), (1.36, 'pupil')])))

    for name, (px, py, fx, fy) in {'Down': (0, -7, 0, -7), 'Left': (-8, 0, -9, 0),
                                   'Right': (8, 0, 9, 0), 'UP': (0, 8, 0, 7)}.items():
        look = [(0.0, 0.0, 0.0, EASE), (0.35, px, py), (1.6, px, py, EASE), (2.0, 0.0, 0.0)]
        face = [(0.0, 0.0, 0.0, EASE), (0.4, fx, fy), (1.6, fx, fy, EASE), (2.0, 0.0, 0.0)]
        tilt = {'Left': 6.0, 'Right': -6.0}.get(name, 0.0)
        bones = {'pupil_L': {'translate': look}, 'pupil_R': {'translate': look}, 'face': {'translate': face},
                 'body': {'rotate': [(0.0, 0.0, EASE), (0.4, tilt), (1.6, tilt, EASE), (2.0, 0.0)]}}
        sk.anim(name, bones=bones, slots=both((
            [(0, 'eye'), (1.0, 'lid'), (1.12, 'eye')], [(0, 'pupil'), (1.0, 'blank'), (1.12, 'pupil')])))

    giggle_slots = {'eye_L': {'attachment': [(0, 'happy_eye'), (1.85, 'eye')]},
                    'eye_R': {'attachment': [(0, 'happy_eye'), (1.85, 'eye')]},
                    'pupil_L': {'attachment': [(0, 'blank'), (1.85, 'pupil')]},
                    'pupil_R': {'attachment': [(0, 'blank'), (1.85, 'pupil')]},
                    'mouth': {'attachment': [(0, 'mouth_laugh'), (1.85, 'mouth_smile')]}}
    sk.anim('Tap', bones={'body': {'rotate': wave(2.0, 6.0, 0.0, 16, 0.0, 4),
                                   'scale': scale_wave(2.0, 0.07, -0.06, 0.0, 16, 3)},
                          'mouth': {'scale': scale_wave(2.0, 0.05, 0.15, 0.0, 16, 6)}},
            slots=giggle_slots)
    sk.anim('Tap2', bones={'body': {'translate': [(t, 0.0, abs(v)) for t, v in wave(2.0, 12.0, 0.0, 16, 0.0, 3)],
                                    'rotate': [(0.0, 0.0, EASE), (0.3, 9.0), (1.7, 9.0, EASE), (2.0, 0.0)]},
                           'mouth': {'scale': scale_wave(2.0, 0.05, 0.12, 0.0, 16, 6)}},
            slots={'eye_L': {'attachment': [(0, 'happy_eye'), (1.85, 'eye')]},
                   'pupil_L': {'attachment': [(0, 'blank'), (1.85, 'pupil')]},
                   'mouth': {'attachment': [(0, 'mouth_laugh'), (1.85, 'mouth_smile')]}})
    return sk


def halo_skeleton():
    sk = Skeleton('sun_2')
    sk.bone('root')
    sk.bone('glow', 'root')
    sk.bone('rays', 'root')
    glow = ('<defs>%s</defs>' % svg.radial('glow', [(0, '#fff3a0', 0.95), (0.45, '#ffe066', 0.55),
                                                   (1, '#ffd23a', 0.0)]) +
            svg.circle(170, 170, 170, fill='url(#glow)'))
    _region(sk, 'glow', 340, 340, glow)
    import math
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        b1, b2 = math.radians(i * 30 - 9), math.radians(i * 30 + 9)
        r_in, r_out = 92, 158 if i % 2 == 0 else 140
        pts = [(165 + r_in * math.cos(b1), 165 + r_in * math.sin(b1)),
               (165 + r_out * math.cos(a), 165 + r_out * math.sin(a)),
               (165 + r_in * math.cos(b2), 165 + r_in * math.sin(b2))]
        d = 'M %s %s Q %s %s %s %s Q %s %s %s %s Z' % tuple(svg.f(v) for v in (
            pts[0][0], pts[0][1], pts[1][0], pts[1][1], pts[1][0], pts[1][1], pts[1][0], pts[1][1],
            pts[2][0], pts[2][1]))
        col = ORANGE if i % 2 == 0 else '#ffc02a'
        rays.append(svg.path(d, **svg.outline(col, 6.0, 0.3)))
    _region(sk, 'rays', 330, 330, ''.join(rays))
    sk.slot('glow', 'glow', 'glow')
    sk.attach('glow', 'glow', 'glow', 0.0, 0.0)
    sk.slot('rays', 'rays', 'rays')
    sk.attach('rays', 'rays', 'rays', 0.0, 0.0)
    turn = [(0.0, 0.0), (1.0, -15.0), (2.0, -30.0)]
    glow_pulse = scale_wave(2.0, 0.06, 0.06, 0.0, 8)
    for name in ANIMS:
        if name in ('Tap', 'Tap2'):
            bones = {'rays': {'rotate': [(0.0, 0.0), (0.5, -15.0), (1.0, -30.0), (1.5, -45.0), (2.0, -60.0)],
                              'scale': scale_wave(2.0, 0.1, 0.1, 0.0, 16, 4)},
                     'glow': {'scale': scale_wave(2.0, 0.15, 0.15, 0.0, 8, 2)}}
        else:
            bones = {'rays': {'rotate': turn, 'scale': scale_wave(2.0, 0.03, 0.03, 0.0, 8)},
                     'glow': {'scale': glow_pulse}}
        sk.anim(name, bones=bones)
    return sk
