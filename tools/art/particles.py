"""Our particle definitions (XML property lists read by engine/particles) and
their textures.

Every list names a shipped texture ("textureFileName") and also carries it
inline ("textureImageData": base64 of the gzip-compressed PNG, mtime 0), so a
reader may use either. The pop bursts name a balloon picture; the scene gives
them the popped balloon's or object's picture anyway.
"""
import base64
import gzip
import os

from . import svg

GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA = 1, 770, 771


def textures():
    snow = svg.doc(32, 32, ['<defs>%s</defs>' % svg.radial('sn', [(0, '#ffffff', 1.0), (0.55, '#ffffff', 0.8),
                                                                    (1, '#ffffff', 0.0)]),
                            svg.circle(16, 16, 16, fill='url(#sn)')])
    # A white star (the burst tints each one its own colour) with a dark rim
    # that stays dark under any tint, and a white glint.
    sparkle = svg.doc(48, 48, [svg.path(svg.rounded_star_path(24, 25, 21, 10, 5, -90.0), fill='#ffffff',
                                        stroke='#5b3d74', stroke_width=3.5, stroke_linejoin='round'),
                               svg.circle(19, 19, 3.2, fill='#ffffff')])
    confetti = svg.doc(28, 20, [svg.rect(1, 1, 26, 18, 5, fill='#ffffff')])
    return [('particle_snow.png', snow), ('particle_sparkle.png', sparkle), ('particle_confetti.png', confetti)]


def _base(**kw):
    d = {
        'configName': '', 'maxParticles': 100, 'duration': 0.2, 'emitterType': 0,
        'particleLifespan': 1.0, 'particleLifespanVariance': 0.2,
        'angle': 90.0, 'angleVariance': 180.0, 'speed': 200.0, 'speedVariance': 60.0,
        'sourcePositionx': 0.0, 'sourcePositiony': 0.0,
        'sourcePositionVariancex': 0.0, 'sourcePositionVariancey': 0.0,
        'gravityx': 0.0, 'gravityy': 0.0, 'radialAcceleration': 0.0, 'radialAccelVariance': 0.0,
        'tangentialAcceleration': 0.0, 'tangentialAccelVariance': 0.0,
        'maxRadius': 0.0, 'maxRadiusVariance': 0.0, 'minRadius': 0.0, 'minRadiusVariance': 0.0,
        'rotatePerSecond': 0.0, 'rotatePerSecondVariance': 0.0,
        'startParticleSize': 30.0, 'startParticleSizeVariance': 10.0,
        'finishParticleSize': 10.0, 'FinishParticleSizeVariance': 4.0,
        'rotationStart': 0.0, 'rotationStartVariance': 0.0, 'rotationEnd': 0.0, 'rotationEndVariance': 0.0,
        'startColorRed': 1.0, 'startColorGreen': 1.0, 'startColorBlue': 1.0, 'startColorAlpha': 1.0,
        'startColorVarianceRed': 0.0, 'startColorVarianceGreen': 0.0, 'startColorVarianceBlue': 0.0,
        'startColorVarianceAlpha': 0.0,
        'finishColorRed': 1.0, 'finishColorGreen': 1.0, 'finishColorBlue': 1.0, 'finishColorAlpha': 0.0,
        'finishColorVarianceRed': 0.0, 'finishColorVarianceGreen': 0.0, 'finishColorVarianceBlue': 0.0,
        'finishColorVarianceAlpha': 0.0,
        'blendFuncSource': GL_SRC_ALPHA, 'blendFuncDestination': GL_ONE_MINUS_SRC_ALPHA,
    }
    d.update(kw)
    return d


DEFS = {
    'New_Snow_Falling.plist': ('particle_snow.png', _base(
        configName='New_Snow_Falling', maxParticles=70, duration=-1.0,
        particleLifespan=9.0, particleLifespanVariance=2.0,
        angle=270.0, angleVariance=12.0, speed=55.0, speedVariance=20.0,
        # The emitter stands at x 257 along the top edge; the flakes cover the whole width.
        sourcePositionx=257.0, sourcePositiony=768.0,
        sourcePositionVariancex=800.0, sourcePositionVariancey=10.0,
        gravityx=6.0, gravityy=-6.0, tangentialAccelVariance=8.0,
        startParticleSize=16.0, startParticleSizeVariance=8.0,
        finishParticleSize=12.0, FinishParticleSizeVariance=6.0,
        rotationEnd=90.0, rotationEndVariance=90.0,
        startColorAlpha=0.9, startColorVarianceAlpha=0.1, finishColorAlpha=0.25)),
    # The pops are bursts: emission lasts three frames (0.05 s), and since the
    # emitter gives maxParticles / particleLifespan pieces a second,
    # maxParticles is rate x life, far above what is ever in the air:
    # 500 a second x 0.05 s = 25 pieces of skin, 300 x 0.05 = 15 objects.
    # Thrown out at widely different speeds and braked by a pull back towards
    # the pop, so the pieces fill a disc 100-240 points wide, not a ring.
    'Bubble_pop_particle.plist': ('Normal_1.png', _base(
        configName='Bubble_pop_particle', maxParticles=200, duration=0.04,
        particleLifespan=0.4, particleLifespanVariance=0.04,
        angle=90.0, angleVariance=180.0, speed=500.0, speedVariance=230.0,
        gravityy=-250.0, radialAcceleration=-650.0,
        startParticleSize=60.0, startParticleSizeVariance=14.0,
        finishParticleSize=20.0, FinishParticleSizeVariance=6.0,
        rotationStartVariance=180.0, rotationEnd=0.0, rotationEndVariance=600.0,
        startColorAlpha=1.0, finishColorAlpha=0.45)),
    'Bubble_pop_particle_object.plist': ('QZRD_obj1.png', _base(
        configName='Bubble_pop_particle_object', maxParticles=138, duration=0.04,
        particleLifespan=0.46, particleLifespanVariance=0.04,
        angle=90.0, angleVariance=180.0, speed=450.0, speedVariance=190.0,
        gravityy=-250.0, radialAcceleration=-600.0,
        startParticleSize=66.0, startParticleSizeVariance=12.0,
        finishParticleSize=26.0, FinishParticleSizeVariance=6.0,
        rotationStartVariance=40.0, rotationEnd=0.0, rotationEndVariance=360.0,
        startColorAlpha=1.0, finishColorAlpha=0.25)),
    # Coloured stars with a dark rim, blended normally, so they read on the
    # pale day sky, the morning and the night alike: 360 x 0.05 = 18 stars.
    'ToolCompleteParticle.plist': ('particle_sparkle.png', _base(
        configName='ToolCompleteParticle', maxParticles=216, duration=0.04,
        particleLifespan=0.6, particleLifespanVariance=0.1,
        angle=90.0, angleVariance=180.0, speed=460.0, speedVariance=120.0,
        gravityy=-200.0, radialAcceleration=-700.0,
        startParticleSize=44.0, startParticleSizeVariance=10.0,
        finishParticleSize=18.0, FinishParticleSizeVariance=4.0,
        rotationStartVariance=180.0, rotationEnd=0.0, rotationEndVariance=360.0,
        startColorRed=0.75, startColorGreen=0.7, startColorBlue=0.7,
        startColorVarianceRed=0.25, startColorVarianceGreen=0.3, startColorVarianceBlue=0.3,
        finishColorRed=0.75, finishColorGreen=0.7, finishColorBlue=0.7, finishColorAlpha=0.2,
        finishColorVarianceRed=0.25, finishColorVarianceGreen=0.3, finishColorVarianceBlue=0.3,
        blendFuncSource=GL_SRC_ALPHA, blendFuncDestination=GL_ONE_MINUS_SRC_ALPHA)),
    'PhaseCompleteParticle.plist': ('particle_confetti.png', _base(
        configName='PhaseCompleteParticle', maxParticles=260, duration=0.6,
        particleLifespan=3.0, particleLifespanVariance=0.8,
        angle=90.0, angleVariance=70.0, speed=720.0, speedVariance=220.0,
        sourcePositionVariancex=260.0, sourcePositionVariancey=40.0,
        gravityy=-520.0, tangentialAccelVariance=60.0,
        startParticleSize=26.0, startParticleSizeVariance=10.0,
        finishParticleSize=22.0, FinishParticleSizeVariance=8.0,
        rotationStartVariance=180.0, rotationEnd=540.0, rotationEndVariance=360.0,
        startColorRed=0.6, startColorGreen=0.55, startColorBlue=0.55,
        startColorVarianceRed=0.4, startColorVarianceGreen=0.45, startColorVarianceBlue=0.45,
        finishColorRed=0.6, finishColorGreen=0.55, finishColorBlue=0.55, finishColorAlpha=0.0,
        finishColorVarianceRed=0.4, finishColorVarianceGreen=0.45, finishColorVarianceBlue=0.45)),
}


def _value(v):
    if isinstance(v, str):
        return '<string>%s</string>' % v
    if isinstance(v, int) and not isinstance(v, bool):
        return '<integer>%d</integer>' % v
    s = ('%.4f' % v).rstrip('0')
    if s.endswith('.'):
        s += '0'
    return '<real>%s</real>' % s


def write_all(out_dir, image_dir):
    for name, (texture, d) in DEFS.items():
        with open(os.path.join(image_dir, texture), 'rb') as fh:
            png = fh.read()
        d = dict(d)
        d['textureFileName'] = texture
        d['textureImageData'] = base64.b64encode(gzip.compress(png, 9, mtime=0)).decode()
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<plist version="1.0">', '<dict>']
        for k in sorted(d):
            lines.append('\t<key>%s</key>' % k)
            lines.append('\t' + _value(d[k]))
        lines += ['</dict>', '</plist>']
        with open(os.path.join(out_dir, name), 'w', encoding='utf-8', newline='\n') as fh:
            fh.write('\n'.join(lines) + '\n')
