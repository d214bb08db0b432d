"""The language popup: its pictures, 55 simplified flags and "LanguageName.plist".

Row i of the list is entry i of the device-language table of the start-up
code (same order, same codes, blanks included), so a row index and a device
language id name the same language. Names are each language's own name.
"""
import math
import os

from . import svg
from .common import INK

W, H = 100, 66

# (code exactly as the device table writes it, own name, flag design)
LANGUAGES = [
    ('ad', 'Català (Andorra)', 'andorra'), ('af', 'Afrikaans', 'south_africa'), ('ar', 'العربية', 'saudi'),
    ('be', 'Беларуская', 'belarus'), ('bg', 'Български', 'bulgaria'), ('bn', 'বাংলা', 'bangladesh'),
    ('bs', 'Bosanski', 'bosnia'), ('ca', 'Català', 'catalonia'), ('cs', 'Čeština', 'czech'),
    ('da', 'Dansk', 'denmark'), ('de', 'Deutsch', 'germany'), ('el', 'Ελληνικά', 'greece'),
    ('em', 'English (UK)', 'uk'), ('en', 'English', 'usa'), ('eo', 'Esperanto', 'esperanto'),
    ('es', 'Español', 'spain'), ('et', 'Eesti', 'estonia'), ('fa', 'فارسی', 'iran'), ('fi', 'Suomi', 'finland'),
    ('fr', 'Français', 'france'), ('he', 'עברית', 'israel'), ('hi', 'हिन्दी', 'india'), (' hr', 'Hrvatski', 'croatia'),
    ('hu', 'Magyar', 'hungary'), ('id', 'Bahasa Indonesia', 'indonesia'), ('it', 'Italiano', 'italy'),
    ('ja', '日本語', 'japan'), ('ka', 'ქართული', 'georgia'), ('kn', 'ಕನ್ನಡ', 'india'), ('ko', '한국어', 'korea'),
    ('lt', 'Lietuvių', 'lithuania'), (' lv', 'Latviešu', 'latvia'), ('mk', 'Македонски', 'macedonia'),
    ('mr', 'मराठी', 'india'), ('nl', 'Nederlands', 'netherlands'), ('no', 'Norsk', 'norway'),
    ('pa', 'ਪੰਜਾਬੀ', 'india'), ('pl', 'Polski', 'poland'), ('pt', 'Português', 'portugal'),
    ('px', 'Português (Brasil)', 'brazil'), ('ro', 'Română', 'romania'), ('ru', 'Русский', 'russia'),
    ('sk', 'Slovenčina', 'slovakia'), ('sl', 'Slovenščina', 'slovenia'), ('sq', 'Shqip', 'albania'),
    ('sr', 'Српски', 'serbia'), ('sv', 'Svenska', 'sweden'), ('ta', 'தமிழ்', 'india'), ('te', 'తెలుగు', 'india'),
    (' th', 'ไทย', 'thailand'), ('tr', 'Türkçe', 'turkey'), ('uk', 'Українська', 'ukraine'), ('ur', 'اردو', 'pakistan'),
    ('vi', 'Tiếng Việt', 'vietnam'), ('zh', '中文', 'china'),
]


def hs(*cols, weights=None):
    weights = weights or [1] * len(cols)
    tot = float(sum(weights))
    y = 0.0
    out = []
    for c, wgt in zip(cols, weights):
        hh = H * wgt / tot
        out.append(svg.rect(0, y, W, hh + 0.5, fill=c))
        y += hh
    return ''.join(out)


def vs(*cols):
    w = W / float(len(cols))
    return ''.join(svg.rect(i * w, 0, w + 0.5, H, fill=c) for i, c in enumerate(cols))


def nordic(bg, cross, inner=None):
    out = svg.rect(0, 0, W, H, fill=bg) + svg.rect(28, 0, 14, H, fill=cross) + svg.rect(0, 26, W, 14, fill=cross)
    if inner:
        out += svg.rect(31.5, 0, 7, H, fill=inner) + svg.rect(0, 29.5, W, 7, fill=inner)
    return out


def star(cx, cy, r, col, n=5):
    return svg.star(cx, cy, r, r * 0.42, n, fill=col)


def disc(cx, cy, r, col):
    return svg.circle(cx, cy, r, fill=col)


def crescent(cx, cy, r, col, bg):
    return svg.circle(cx, cy, r, fill=col) + svg.circle(cx + r * 0.28, cy, r * 0.8, fill=bg)


def shield(cx, cy, s, col, inner=''):
    d = 'M %s %s L %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z' % tuple(svg.f(v) for v in (
        cx - s, cy - s, cx + s, cy - s, cx + s, cy + s * 0.2, cx + s, cy + s, cx, cy + s * 1.3,
        cx - s, cy + s, cx - s, cy + s * 0.2))
    return svg.path(d, fill=col, stroke='#ffffff', stroke_width=2.0) + inner


FLAGS = {
    'andorra': lambda: vs('#1040a0', '#fedf00', '#d0103a') + shield(50, 30, 9, '#c7a52a'),
    'south_africa': lambda: (hs('#de3831', '#ffffff', '#002395', weights=[5, 1, 5]) +
                             svg.path('M 0 0 L 40 33 L 0 66 Z', fill='#ffffff') +
                             svg.path('M 0 6 L 33 33 L 0 60 Z', fill='#ffb612') +
                             svg.path('M 0 12 L 26 33 L 0 54 Z', fill='#000000') +
                             svg.rect(36, 27, 64, 12, fill='#007a4d')),
    'saudi': lambda: (svg.rect(0, 0, W, H, fill='#006c35') +
                      svg.path('M 24 28 Q 50 20 76 28', fill='none', stroke='#ffffff', stroke_width=5.0,
                               stroke_linecap='round') +
                      svg.path('M 26 44 L 74 44 L 78 40', fill='none', stroke='#ffffff', stroke_width=3.5,
                               stroke_linecap='round')),
    'belarus': lambda: (hs('#c8313e', '#4aa657', weights=[2, 1]) + svg.rect(0, 0, 14, H, fill='#ffffff') +
                        ''.join(svg.polygon([(7, 4 + i * 12), (12, 10 + i * 12), (7, 16 + i * 12), (2, 10 + i * 12)],
                                            fill='#c8313e') for i in range(5))),
    'bulgaria': lambda: hs('#ffffff', '#00966e', '#d62612'),
    'bangladesh': lambda: svg.rect(0, 0, W, H, fill='#006a4e') + disc(45, 33, 19, '#f42a41'),
    'bosnia': lambda: (svg.rect(0, 0, W, H, fill='#002395') + svg.polygon([(26, 0), (78, 0), (78, 66)], fill='#fecb00') +
                       ''.join(star(20 + i * 8, 6 + i * 9, 4, '#ffffff') for i in range(7))),
    'catalonia': lambda: hs(*(['#fcdd09', '#da121a'] * 4 + ['#fcdd09'])),
    'czech': lambda: hs('#ffffff', '#d7141a') + svg.polygon([(0, 0), (50, 33), (0, 66)], fill='#11457e'),
    'denmark': lambda: nordic('#c8102e', '#ffffff'),
    'germany': lambda: hs('#000000', '#dd0000', '#ffce00'),
    'greece': lambda: (hs(*(['#0d5eaf', '#ffffff'] * 4 + ['#0d5eaf'])) + svg.rect(0, 0, 36, 36.7, fill='#0d5eaf') +
                       svg.rect(14.5, 0, 7, 36.7, fill='#ffffff') + svg.rect(0, 14.8, 36, 7.3, fill='#ffffff')),
    'uk': lambda: (svg.rect(0, 0, W, H, fill='#012169') +
                   svg.path('M 0 0 L 100 66 M 100 0 L 0 66', stroke='#ffffff', stroke_width=13.0) +
                   svg.path('M 0 0 L 100 66 M 100 0 L 0 66', stroke='#c8102e', stroke_width=5.0) +
                   svg.rect(40, 0, 20, H, fill='#ffffff') + svg.rect(0, 23, W, 20, fill='#ffffff') +
                   svg.rect(44, 0, 12, H, fill='#c8102e') + svg.rect(0, 27, W, 12, fill='#c8102e')),
    'usa': lambda: (hs(*(['#b22234', '#ffffff'] * 3 + ['#b22234'])) + svg.rect(0, 0, 44, 38, fill='#3c3b6e') +
                    ''.join(star(8 + (i % 4) * 10, 8 + (i // 4) * 11, 3.5, '#ffffff') for i in range(12))),
    'esperanto': lambda: (svg.rect(0, 0, W, H, fill='#009900') + svg.rect(0, 0, 33, 33, fill='#ffffff') +
                          star(16.5, 17, 12, '#009900')),
    'spain': lambda: hs('#aa151b', '#f1bf00', '#aa151b', weights=[1, 2, 1]) + shield(30, 30, 7, '#aa151b'),
    'estonia': lambda: hs('#0072ce', '#000000', '#ffffff'),
    'iran': lambda: (hs('#239f40', '#ffffff', '#da0000') + svg.circle(50, 33, 7, fill='none', stroke='#da0000',
                                                                       stroke_width=3.0)),
    'finland': lambda: nordic('#ffffff', '#002f6c'),
    'france': lambda: vs('#0055a4', '#ffffff', '#ef4135'),
    'israel': lambda: (svg.rect(0, 0, W, H, fill='#ffffff') + svg.rect(0, 7, W, 10, fill='#0038b8') +
                       svg.rect(0, 49, W, 10, fill='#0038b8') +
                       svg.polygon([(50, 20), (60, 38), (40, 38)], fill='none', stroke='#0038b8', stroke_width=3.0) +
                       svg.polygon([(50, 45), (60, 27), (40, 27)], fill='none', stroke='#0038b8', stroke_width=3.0)),
    'india': lambda: (hs('#ff9933', '#ffffff', '#138808') +
                      svg.circle(50, 33, 9, fill='none', stroke='#000080', stroke_width=2.5) + disc(50, 33, 2.5, '#000080')),
    'croatia': lambda: (hs('#ff0000', '#ffffff', '#171796') +
                        ''.join(svg.rect(42 + (i % 4) * 4, 22 + (i // 4) * 4, 4, 4,
                                         fill='#ff0000' if (i + i // 4) % 2 == 0 else '#ffffff') for i in range(20))),
    'hungary': lambda: hs('#ce2939', '#ffffff', '#477050'),
    'indonesia': lambda: hs('#ff0000', '#ffffff'),
    'italy': lambda: vs('#009246', '#ffffff', '#ce2b37'),
    'japan': lambda: svg.rect(0, 0, W, H, fill='#ffffff') + disc(50, 33, 19, '#bc002d'),
    'georgia': lambda: (svg.rect(0, 0, W, H, fill='#ffffff') + svg.rect(43, 0, 14, H, fill='#ff0000') +
                        svg.rect(0, 26, W, 14, fill='#ff0000') +
                        ''.join(svg.rect(x - 2, y - 6, 4, 12, fill='#ff0000') + svg.rect(x - 6, y - 2, 12, 4,
                                                                                       fill='#ff0000')
                                for x, y in ((20, 13), (80, 13), (20, 53), (80, 53)))),
    'korea': lambda: (svg.rect(0, 0, W, H, fill='#ffffff') + disc(50, 33, 16, '#0047a0') +
                      svg.path('M 34 33 A 16 16 0 0 1 66 33 A 8 8 0 0 1 50 33 A 8 8 0 0 0 34 33 Z', fill='#cd2e3a') +
                      ''.join(svg.group(svg.rect(-8, -7, 16, 3, fill='#000000') + svg.rect(-8, -1.5, 16, 3, fill='#000000') +
                                        svg.rect(-8, 4, 16, 3, fill='#000000'),
                                        transform='translate(%s %s) rotate(%s)' % (x, y, r))
                              for x, y, r in ((18, 14, -56), (82, 14, 56), (18, 52, 56), (82, 52, -56)))),
    'lithuania': lambda: hs('#fdb913', '#006a44', '#c1272d'),
    'latvia': lambda: hs('#9e3039', '#ffffff', '#9e3039', weights=[2, 1, 2]),
    'macedonia': lambda: (svg.rect(0, 0, W, H, fill='#d20000') +
                          ''.join(svg.path('M 50 33 L %s %s L %s %s Z' % (
                              svg.f(50 + 70 * math.cos(math.radians(a - 7))), svg.f(33 + 70 * math.sin(math.radians(a - 7))),
                              svg.f(50 + 70 * math.cos(math.radians(a + 7))), svg.f(33 + 70 * math.sin(math.radians(a + 7)))),
                              fill='#ffe600') for a in range(0, 360, 45)) + disc(50, 33, 11, '#ffe600')),
    'netherlands': lambda: hs('#ae1c28', '#ffffff', '#21468b'),
    'norway': lambda: nordic('#ba0c2f', '#ffffff', '#00205b'),
    'poland': lambda: hs('#ffffff', '#dc143c'),
    'portugal': lambda: (svg.rect(0, 0, 40, H, fill='#006600') + svg.rect(40, 0, 60, H, fill='#ff0000') +
                         svg.circle(40, 33, 12, fill='#ffcc00') + shield(40, 31, 6, '#ff0000')),
    'brazil': lambda: (svg.rect(0, 0, W, H, fill='#009c3b') + svg.polygon([(50, 7), (92, 33), (50, 59), (8, 33)],
                                                                         fill='#ffdf00') + disc(50, 33, 15, '#002776') +
                       svg.path('M 36 30 Q 50 26 64 36', fill='none', stroke='#ffffff', stroke_width=3.0)),
    'romania': lambda: vs('#002b7f', '#fcd116', '#ce1126'),
    'russia': lambda: hs('#ffffff', '#0039a6', '#d52b1e'),
    'slovakia': lambda: (hs('#ffffff', '#0b4ea2', '#ee1c25') +
                         shield(32, 30, 11, '#ee1c25', svg.rect(30, 22, 4, 18, fill='#ffffff') +
                                svg.rect(25, 26, 14, 3.5, fill='#ffffff'))),
    'slovenia': lambda: (hs('#ffffff', '#0000ff', '#ff0000') +
                         shield(28, 24, 9, '#0000ff', svg.polygon([(21, 32), (28, 22), (35, 32)], fill='#ffffff'))),
    'albania': lambda: (svg.rect(0, 0, W, H, fill='#e41e20') +
                        svg.path('M 50 16 L 58 26 L 72 20 L 64 34 L 74 44 L 58 42 L 50 54 L 42 42 L 26 44 L 36 34 '
                                 'L 28 20 L 42 26 Z', fill='#000000')),
    'serbia': lambda: hs('#c6363c', '#0c4076', '#ffffff') + shield(32, 28, 9, '#c6363c'),
    'sweden': lambda: nordic('#006aa7', '#fecc00'),
    'thailand': lambda: hs('#a51931', '#f4f5f8', '#2d2a4a', '#f4f5f8', '#a51931', weights=[1, 1, 2, 1, 1]),
    'turkey': lambda: (svg.rect(0, 0, W, H, fill='#e30a17') + crescent(38, 33, 15, '#ffffff', '#e30a17') +
                       star(58, 33, 7, '#ffffff')),
    'ukraine': lambda: hs('#0057b7', '#ffd700'),
    'pakistan': lambda: (svg.rect(0, 0, 25, H, fill='#ffffff') + svg.rect(25, 0, 75, H, fill='#01411c') +
                         crescent(60, 33, 16, '#ffffff', '#01411c') + star(70, 26, 6, '#ffffff')),
    'vietnam': lambda: svg.rect(0, 0, W, H, fill='#da251d') + star(50, 34, 19, '#ffff00'),
    'china': lambda: (svg.rect(0, 0, W, H, fill='#de2910') + star(18, 18, 11, '#ffde00') +
                      ''.join(star(x, y, 4, '#ffde00') for x, y in ((34, 8), (40, 15), (40, 24), (34, 31)))),
}


def flag(design, ident):
    clip = '<clipPath id="%s"><rect x="0" y="0" width="%d" height="%d" rx="9"/></clipPath>' % (ident, W, H)
    pad = 6
    body = svg.group(FLAGS[design](), clip_path='url(#%s)' % ident)
    shine = svg.rect(0, 0, W, H * 0.45, 9, fill='#ffffff', fill_opacity=0.16)
    frame = svg.rect(0, 0, W, H, 9, fill='none', stroke=INK, stroke_opacity=0.7, stroke_width=4.0)
    return svg.doc(W + 2 * pad, H + 2 * pad, svg.group(clip + body + shine + frame,
                                                       transform='translate(%d %d)' % (pad, pad)))


def popup_bg():
    w, h = 800, 720
    g = svg.linear('pbg', [(0, '#7fd3ff'), (1, '#3aa6f0')])
    return svg.doc(w, h, [svg.rect(8, 16, w - 16, h - 24, 56, fill=INK, fill_opacity=0.3),
                          svg.rect(8, 8, w - 16, h - 24, 56, fill='url(#pbg)', stroke='#1f6fb8', stroke_width=10.0),
                          svg.rect(26, 24, w - 52, 60, 30, fill='#ffffff', fill_opacity=0.25)], defs=g)


def popup_box():
    # Drawn lying on its side: the popup shows it turned by 90 degrees.
    w, h = 620, 660
    return svg.doc(w, h, [svg.rect(6, 6, w - 12, h - 12, 40, fill='#fffaf0', stroke='#1f6fb8', stroke_width=6.0)])


def close_button():
    s = 84
    c = s / 2.0
    return svg.doc(s, s, [svg.circle(c, c + 3, c - 6, fill=INK, fill_opacity=0.3),
                          svg.circle(c, c, c - 6, **svg.outline('#ff4b4b', 6.0, 0.45)),
                          svg.path('M 28 28 L 56 56 M 56 28 L 28 56', stroke=INK, stroke_width=17.0,
                                   stroke_linecap='round', stroke_opacity=0.8),
                          svg.path('M 28 28 L 56 56 M 56 28 L 28 56', stroke='#ffffff', stroke_width=10.0,
                                   stroke_linecap='round')])


def round_box():
    # Light grey so the game's tint (27, 181, 247) gives a friendly blue row.
    w, h = 580, 92
    return svg.doc(w, h, [svg.rect(4, 6, w - 8, h - 10, 26, fill='#000000', fill_opacity=0.18),
                          svg.rect(4, 4, w - 8, h - 10, 26, fill='#ffffff', stroke='#b8c4cc', stroke_width=4.0),
                          svg.rect(18, 10, w - 36, 22, 11, fill='#ffffff')])


def scrollbar():
    return svg.doc(11, 11, [svg.rect(0.5, 0.5, 10, 10, 5, fill='#3d2347', fill_opacity=0.6)])


def pictures():
    out = []
    for i, (_, _, design) in enumerate(LANGUAGES):
        out.append(('FlagNo_%d.png' % (i + 1), flag(design, 'f%d' % i), False))
    out.append(('Complete_PopupBg.png', popup_bg(), False))
    out.append(('PopUp_Box.png', popup_box(), False))
    out.append(('PopUp_Close.png', close_button(), False))
    out.append(('RoundBox.png', round_box(), False))
    out.append(('scrollbar_horizontal.png', scrollbar(), False))
    out.append(('scrollbar_vertical.png', scrollbar(), False))
    return out


# Latin names, the last resort for a language whose script no shipped font draws.
LATIN = {'bn': 'Bangla', 'hi': 'Hindi', 'ja': 'Nihongo', 'kn': 'Kannada', 'ko': 'Hangugeo', 'mr': 'Marathi',
         'pa': 'Punjabi', 'ta': 'Tamil', 'te': 'Telugu', ' th': 'Phasa Thai', 'zh': 'Zhongwen', 'ka': 'Kartuli',
         'ar': 'Al-Arabiyya', 'fa': 'Farsi', 'ur': 'Urdu', 'he': 'Ivrit'}


def display_names():
    from . import ttf
    from .script_fonts import codes_with_own_font
    cmap = ttf.Font('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf').cmap
    own_font = codes_with_own_font()
    out = []
    for code, name, _ in LANGUAGES:
        # Right-to-left scripts need shaping that DejaVu Sans does not give;
        # they, and the scripts it lacks, are drawn with a shipped Noto face.
        if code in own_font or (code not in ('ar', 'fa', 'ur', 'he') and all(ord(ch) in cmap for ch in name)):
            out.append(name)
        else:
            out.append(LATIN[code])
    return out


def _esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def write_plist(data_dir):
    assert len(LANGUAGES) == 55
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0">', '<dict>', '\t<key>LanguageCode</key>', '\t<array>']
    lines += ['\t\t<string>%s</string>' % _esc(c) for c, _, _ in LANGUAGES]
    lines += ['\t</array>', '\t<key>Name</key>', '\t<array>']
    lines += ['\t\t<string>%s</string>' % _esc(n) for n in display_names()]
    lines += ['\t</array>', '</dict>', '</plist>']
    with open(os.path.join(data_dir, 'LanguageName.plist'), 'w', encoding='utf-8', newline='\n') as fh:
        fh.write('\n'.join(lines) + '\n')
