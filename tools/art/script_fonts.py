"""Noto faces for the language names that DejaVu Sans cannot draw.

The language popup shows every language by its own name. DejaVu Sans (the
list's font) has no Indic, Thai or CJK letters and no Arabic or Hebrew
shaping, so each of those scripts gets its Noto face from Debian's packages
(fonts-noto-core, fonts-noto-cjk; SIL Open Font License 1.1). A face is cut
down with fontTools' subsetter to the letters of the names it draws, keeping
its layout tables, so that the engine's text shaping still joins and reorders
them; a whole face would be megabytes for one word.

The shipped file names are the ones the game's row font table asks for
(game/language/language_selection.cpp).
"""
import gzip
import os

NOTO = '/usr/share/fonts/truetype/noto/'
NOTO_CJK = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
CJK_JAPANESE_FACE = 0  # "Noto Sans CJK JP": Japanese forms, also Han and Hangul

# (shipped file, source file, face in a collection or None, language codes)
FACES = [
    ('NotoSansHebrew-Regular.ttf', NOTO + 'NotoSansHebrew-Regular.ttf', None, ['he']),
    ('NotoSansArabic-Regular.ttf', NOTO + 'NotoSansArabic-Regular.ttf', None, ['ar', 'fa', 'ur']),
    ('NotoSansDevanagari-Regular.ttf', NOTO + 'NotoSansDevanagari-Regular.ttf', None, ['hi', 'mr']),
    ('NotoSansBengali-Regular.ttf', NOTO + 'NotoSansBengali-Regular.ttf', None, ['bn']),
    ('NotoSansGurmukhi-Regular.ttf', NOTO + 'NotoSansGurmukhi-Regular.ttf', None, ['pa']),
    ('NotoSansTamil-Regular.ttf', NOTO + 'NotoSansTamil-Regular.ttf', None, ['ta']),
    ('NotoSansTelugu-Regular.ttf', NOTO + 'NotoSansTelugu-Regular.ttf', None, ['te']),
    ('NotoSansKannada-Regular.ttf', NOTO + 'NotoSansKannada-Regular.ttf', None, ['kn']),
    ('NotoSansThai-Regular.ttf', NOTO + 'NotoSansThai-Regular.ttf', None, [' th']),
    ('NotoSansCJK-Regular.otf', NOTO_CJK, CJK_JAPANESE_FACE, ['ja', 'ko', 'zh']),
]

LICENCES = [
    ('/usr/share/doc/fonts-noto-core/copyright', 'Noto-copyright.txt'),
    ('/usr/share/doc/fonts-noto-cjk/copyright', 'NotoCJK-copyright.txt'),
]


def codes_with_own_font():
    """Language codes whose own name a shipped Noto face draws."""
    return {code for _, _, _, codes in FACES for code in codes}


def _subset(src, face, text, dst):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    font = TTFont(src, fontNumber=face if face is not None else -1, lazy=False,
                   recalcTimestamp=False)  # keep the source face's date
    options = subset.Options()
    options.layout_features = ['*']   # shaping needs every lookup the letters use
    options.name_IDs = ['*']          # the copyright and licence lines stay in the file
    options.name_languages = ['*']
    options.hinting = False
    options.notdef_outline = True
    options.recalc_timestamp = False  # the same sources give the same bytes
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    font.save(dst)


def copy_script_fonts(out_dir, languages):
    """Writes the cut-down faces for `languages` ((code, own name, ...) rows)
    and the Noto licence files into `out_dir`."""
    names = {}
    for row in languages:
        names[row[0]] = row[1]
    for shipped, src, face, codes in FACES:
        text = ''.join(names[c] for c in codes if c in names) + ' '
        _subset(src, face, text, os.path.join(out_dir, shipped))
    for src, name in LICENCES:
        opener = gzip.open if src.endswith('.gz') else open
        with opener(src, 'rb') as fh:
            data = fh.read()
        with open(os.path.join(out_dir, name), 'wb') as fh:
            fh.write(data)
