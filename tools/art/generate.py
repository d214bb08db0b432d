#!/usr/bin/env python3
"""Regenerates every picture, skeleton, particle, font and data file of the game.

    python3 tools/art/generate.py            (or tools/generate_assets.py)

Writes into assets/game/{images,skeletons,particles,fonts,data}/. The output
depends only on these sources, the Debian font files and the versions of
rsvg-convert and ImageMagick: fixed seeds, sorted keys, no timestamps.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from art import render, balloons, sun, scenery, fonts  # noqa: E402
from art import screens, creatures, particles, language  # noqa: E402
from art import script_fonts  # noqa: E402
from art.common import ensure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
GAME = os.path.join(ROOT, 'assets', 'game')
IMAGES = ensure(os.path.join(GAME, 'images'))
SKELETONS = ensure(os.path.join(GAME, 'skeletons'))
PARTICLES = ensure(os.path.join(GAME, 'particles'))
FONTS = ensure(os.path.join(GAME, 'fonts'))
DATA = ensure(os.path.join(GAME, 'data'))


def img(name, svg_text, opaque=False):
    render.picture(os.path.join(IMAGES, name), svg_text, opaque)


def main():
    pages = []

    # Fonts.
    fonts.copy_fonts(FONTS)
    script_fonts.copy_script_fonts(FONTS, language.LANGUAGES)
    fonts.bitmap_font(FONTS, FONTS)

    # Balloons, strings, faces, pop pictures, objects.
    for n in range(1, 9):
        pages.append(balloons.balloon_skeleton(n, 'Normal_%d' % n).write(SKELETONS, IMAGES))
        pages.append(balloons.balloon_skeleton(n, '%d' % n, clear=True).write(SKELETONS, IMAGES))
        pages.append(balloons.string_skeleton(n).write(SKELETONS, IMAGES))
        img('Normal_%d.png' % n, balloons.pop_picture(n))
        # The same balloon wearing its colour's pattern, for colour-blind play.
        pages.append(balloons.balloon_skeleton(n, 'Patterned_%d' % n, patterned=True).write(SKELETONS, IMAGES))
        img('Patterned_%d.png' % n, balloons.pop_picture(n, patterned=True))
    pages.append(balloons.face_skeleton().write(SKELETONS, IMAGES))
    for i in range(1, 7):
        img('QZRD_obj%d.png' % i, balloons.object_picture(i))

    # Sun and its halo.
    pages.append(sun.sun_skeleton().write(SKELETONS, IMAGES))
    pages.append(sun.halo_skeleton().write(SKELETONS, IMAGES))

    # Skies, clouds, veils, mask, splash.
    for stage in (1, 2, 3):
        img('QZRD_BG%d.png' % stage, scenery.sky_picture(stage), opaque=True)
        img('IPHONE_QZRD_BG%d.png' % stage, scenery.sky_picture(stage, 1112), opaque=True)
    img('cloud.png', scenery.cloud_picture(250, 130, ident='c0'))
    img('cloud1.png', scenery.cloud_picture(300, 150, ident='c1'))
    img('cloud2.png', scenery.cloud_picture(220, 118, ident='c2'))
    img('blackBG_ipad.png', scenery.veil(1024, 768, 1.0), opaque=True)
    img('blackBG_iphone.png', scenery.veil(1112, 768, 1.0), opaque=True)
    img('P6_Transparent.png', scenery.veil(1024, 768, 0.5))
    img('P6_Transparent_iphone.png', scenery.veil(1112, 768, 0.5))
    img('RoundFade_Mask.png', scenery.round_fade_mask())
    img('Splash_ipad_landscape@Normal.png', scenery.splash(), opaque=True)

    # Creatures: birds and the children of the main screen.
    for sk in creatures.all_skeletons():
        pages.append(sk.write(SKELETONS, IMAGES, filters=getattr(sk, 'filters', '')))

    # Screens: main, level, settings, panel, hint, completion, language.
    for name, text, opaque in screens.all_pictures():
        img(name, text, opaque)
    for name, text, opaque in language.pictures():
        img(name, text, opaque)
    language.write_plist(DATA)

    # Particles and their textures.
    for name, text in particles.textures():
        img(name, text)
    render.flush()
    particles.write_all(PARTICLES, IMAGES)

    assert len(set(pages)) == len(pages), 'atlas page names must be unique'
    names = set()
    for folder in (IMAGES, SKELETONS, PARTICLES, FONTS, DATA):
        for n in os.listdir(folder):
            assert n not in names, 'asset name used twice: ' + n
            names.add(n)
    print('art: %d files' % len(names))


if __name__ == '__main__':
    main()
