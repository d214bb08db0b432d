#!/usr/bin/env python3
"""Packs the game's files for the web page in two packages: "title" holds
what the splash and the title screen read (web/title_files.txt), so the
first frame waits for those alone; "rest" holds the others and comes behind
the title screen. Each package is one file, assets-<name>.bin, the files one
after another; assets-packs.json says where each one is (paths under the
assets folder). The voices stay out: each language has its own pack
(pack_voices.py).

The game's text faces (DejaVu Sans, its bold, Comfortaa Bold) are cut down
with fontTools' subsetter to the letters the game can draw: every letter of
the game's own texts (game/, the data files with the language names) and the
Latin, Greek and Cyrillic blocks whole, so that a name typed by a parent
still shows. Hinting stays, so the letters are drawn as the desktop's are.
The script faces are cut already (tools/art/script_fonts.py).

usage: pack_assets.py ASSETS_GAME_FOLDER GAME_SOURCES TITLE_LIST OUT_FOLDER
"""
import json
import os
import sys

CUT_FACES = ('DejaVuSans.ttf', 'DejaVuSans-Bold.ttf', 'Comfortaa-Bold.ttf')
# Whole blocks kept: Basic Latin, Latin-1, Latin Extended-A and -B, Greek,
# Cyrillic and its supplement, punctuation, currency signs.
BLOCKS = [(0x20, 0x7F), (0xA0, 0x250), (0x370, 0x400), (0x400, 0x530), (0x2000, 0x2070),
          (0x20A0, 0x20C0)]
SKIPPED = ('sounds/voices/',)


def drawn_text(sources, assets):
    text = set()
    for folder in (sources, os.path.join(assets, 'data')):
        for dirpath, _, names in os.walk(folder):
            for name in names:
                try:
                    with open(os.path.join(dirpath, name), encoding='utf-8') as f:
                        text |= set(f.read())
                except (UnicodeDecodeError, OSError):
                    pass
    for first, end in BLOCKS:
        text |= {chr(c) for c in range(first, end)}
    return ''.join(sorted(c for c in text if c.isprintable()))


def cut_face(path, text):
    from fontTools import subset
    from fontTools.ttLib import TTFont
    import io
    import logging

    logging.getLogger('fontTools').setLevel(logging.ERROR)
    font = TTFont(path, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']  # the copyright and licence lines stay in the file
    options.name_languages = ['*']
    options.notdef_outline = True
    options.recalc_timestamp = False
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def main() -> int:
    assets, sources, title_list, out = sys.argv[1:5]
    with open(title_list, encoding='utf-8') as f:
        title = [line.strip() for line in f if line.strip() and not line.startswith('#')]
    missing = [t for t in title if not os.path.isfile(os.path.join(assets, t))]
    if missing:
        print('pack_assets: the title list names files that are gone: %s' % missing,
              file=sys.stderr)
        return 1
    everything = []
    for dirpath, _, names in os.walk(assets):
        for name in names:
            rel = os.path.relpath(os.path.join(dirpath, name), assets).replace(os.sep, '/')
            if not rel.startswith(SKIPPED):
                everything.append(rel)
    everything.sort()
    text = drawn_text(sources, assets)
    packages = []
    os.makedirs(out, exist_ok=True)
    chosen = set(title)
    for name, files in (('title', [f for f in everything if f in chosen]),
                        ('rest', [f for f in everything if f not in chosen])):
        index, blob = [], bytearray()
        for rel in files:
            path = os.path.join(assets, rel)
            if os.path.basename(rel) in CUT_FACES:
                data = cut_face(path, text)
            else:
                with open(path, 'rb') as f:
                    data = f.read()
            index.append([rel, len(blob), len(data)])
            blob += data
        file_name = 'assets-%s.bin' % name
        with open(os.path.join(out, file_name), 'wb') as f:
            f.write(blob)
        packages.append({'name': name, 'file': file_name, 'size': len(blob), 'files': index})
    with open(os.path.join(out, 'assets-packs.json'), 'w', encoding='utf-8') as f:
        json.dump({'packages': packages}, f, separators=(',', ':'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
