"""What every pack file must say, and a check that the synthesizer says it.

Each language with a pack has a table, assets/source/sound/packs/<code>.txt
(and English's numbers and letters one, assets/source/sound/english.txt):

    n7<TAB>text fed to the synthesizer<TAB>the sounds it must come out as

one line per number (n1-n20; n8 is said by both numberSnd8 files) and, for
a language written in the Latin alphabet, per letter (A-Z). The sounds are
broad IPA written from the language itself (its dictionaries and school
books), not copied from a synthesizer. The check asks the synthesizer that
speaks the pack for its own reading of each text, espeak-ng's phonemes
(espeak-ng -q --ipa) or the segments Festival builds, turns both into the
same broad classes (below) and fails on any difference: a numeral read digit
by digit, a vowel added at a word's end, a letter read as two words.

    python3 tools/sound/reference.py            # every shipped pack
    python3 tools/sound/reference.py fr de      # those languages

Broad classes: stress, length, tone, syllable marks and diacritics are
dropped, and sounds that a listener of the language hears as one (the kinds
of "r", open and close "e" or "o", a retroflex and a plain "t", aspiration,
a glottal stop) share one class. What is left is the sequence of vowels and
consonants a child repeats: "one-zero" against "ten", or "eka" against "ek",
still differ there.
"""

import os
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLES = os.path.join(ROOT, "assets", "source", "sound", "packs")

NUMBER_KEYS = ["n%d" % n for n in range(1, 21)]
LETTER_KEYS = [chr(ord("A") + k) for k in range(26)]

# One broad class per sound a listener takes as the same; every other
# character stands for itself. Multi-character sounds are folded first.
FOLD_SEQUENCES = [
    ("t͡s", "ts"), ("d͡z", "dz"), ("t͡ʃ", "tʃ"), ("d͡ʒ", "dʒ"), ("t͡ɕ", "tʃ"), ("d͡ʑ", "dʒ"),
    ("tɕ", "tʃ"), ("dʑ", "dʒ"), ("ʈʂ", "tʃ"), ("ɖʐ", "dʒ"), ("c", "tʃ"), ("ɟ", "dʒ"),
    ("ɚ", "ər"), ("ɝ", "ər"), ("ŋk", "nk"), ("ŋg", "ng"), ("ŋɡ", "ng"), ("tsts", "ts"),
    ("tʃtʃ", "tʃ"),
]
FOLD = {
    # vowels
    "ɪ": "i", "ɨ": "i", "ʏ": "y", "ʉ": "u", "ɛ": "e", "æ": "e", "ɜ": "ə", "ɐ": "a", "ʌ": "a",
    "ɑ": "a", "ɒ": "o", "ɔ": "o", "ɤ": "o", "ʊ": "u", "ɯ": "u", "œ": "ø", "ɵ": "ø", "ɘ": "ə",
    "ᵻ": "i", "ɶ": "ø",
    # consonants
    "ɾ": "r", "ɹ": "r", "ʁ": "r", "ʀ": "r", "ɻ": "r", "ɽ": "r", "ɺ": "r", "ř": "r",
    "ʈ": "t", "ɖ": "d", "ɳ": "n", "ɭ": "l", "ɫ": "l", "ɬ": "l",
    "ʂ": "ʃ", "ɕ": "ʃ", "ʐ": "ʒ", "ʑ": "ʒ", "ç": "ʃ",
    "ɡ": "g", "β": "b", "ð": "d", "ɣ": "g", "ʋ": "v", "ɦ": "h", "χ": "x", "ħ": "h",
    "ʕ": "", "ʔ": "", "ʰ": "", "ʷ": "", "ˠ": "", "ˤ": "", "ʼ": "", "ʱ": "",
    "ɰ": "g", "ʝ": "j", "ɥ": "j", "ɴ": "n", "ε": "e", "ᵝ": "", ":": "", "?": "", "*": "",
    # marks
    "ˈ": "", "ˌ": "", "ː": "", "ˑ": "", ".": "", "‿": "", "|": "", "-": "", " ": "",
    "'": "", ",": "", "ʴ": "", "ˀ": "",
}
TONE = set("˥˦˧˨˩0123456789")


def broad(ipa, extra=(), nasal=False):
    """The broad classes of an IPA string: a plain sequence of letters."""
    s = unicodedata.normalize("NFD", ipa.strip().strip("/")).replace(" ", "")
    # A nasal vowel keeps its nasality as a mark of its own.
    s = s.replace("\u0303", "~" if nasal else "")
    # Other combining marks (tie bars' kin, syllabic and dental marks) go.
    s = "".join(ch for ch in s if ch == "\u0361" or not unicodedata.combining(ch))
    s = unicodedata.normalize("NFC", s)
    for a, b in list(extra) + FOLD_SEQUENCES:
        s = s.replace(a, b)
    s = s.replace("\u0361", "")
    out = []
    for ch in s:
        if ch in TONE:
            continue
        out.append(FOLD.get(ch, ch))
    s = "".join(out)
    for a, b in extra:
        s = s.replace(a, b)
    # Softness: a soft consonant before a back vowel is the consonant and a
    # "j" ("pja", "kju"); before a front vowel or at a word's end it is heard
    # as the plain consonant, whether written with a mark or a "j".
    s = s.replace("ʲj", "ʲ")
    s = re.sub("ʲ(?=[aouəɯ])", "j", s)
    s = s.replace("ʲ", "")
    s = re.sub("(?<=[bcdfgklmnprstvxzʃʒ])j(?=[ieyø])", "", s)
    # The second half of a diphthong: "oj" and "oi", "aw" and "au" are one sound.
    s = re.sub("(?<=[aeiouyøə])j", "i", s)
    s = re.sub("(?<=[aeiouyøə])w", "u", s)
    if nasal:
        # A nasal vowel and a vowel with its nasal after it: "ũ", "um", "uŋ".
        for _ in range(2):
            s = re.sub("(?<=[aeiouyøə~])[nmŋ~](?![aeiouyøə])", "~", s)
    # A doubled sound is one sound held longer: length is dropped too.
    folded = []
    for ch in s:
        if not folded or folded[-1] != ch:
            folded.append(ch)
    return "".join(folded)


def read_table(code, tables=TABLES):
    """{key: (text, ipa)} of a language's table, in file order; a malformed line stops the build."""
    path = os.path.join(tables, code + ".txt")
    rows = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 3 or not all(p.strip() for p in parts):
                raise ValueError("%s:%d: expected 'key<TAB>text<TAB>sounds'" % (path, number))
            key, text, ipa = (p.strip() for p in parts)
            if key not in NUMBER_KEYS + LETTER_KEYS:
                raise ValueError("%s:%d: unknown key %r" % (path, number, key))
            if key in rows:
                raise ValueError("%s:%d: %s listed twice" % (path, number, key))
            rows[key] = (text, ipa)
    missing = [k for k in NUMBER_KEYS if k not in rows]
    if missing:
        raise ValueError("%s: no line for %s" % (path, ", ".join(missing)))
    letters = [k for k in LETTER_KEYS if k in rows]
    if letters and len(letters) != 26:
        raise ValueError("%s: letters incomplete (%d of 26)" % (path, len(letters)))
    return rows


def has_table(code, tables=TABLES):
    return os.path.isfile(os.path.join(tables, code + ".txt"))


# --- what the synthesizers read ---------------------------------------------

def espeak_ipa(voice, texts):
    """espeak-ng's own phonemes of each text, in the voice's language."""
    lang = voice.split("+")[0]
    out = []
    for text in texts:
        proc = subprocess.run(["espeak-ng", "-q", "--ipa", "-v", lang, text],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        out.append(" ".join(proc.stdout.decode("utf-8").split()))
    return out


# Festival's phone names in each voice's phone set, as IPA.
FESTIVAL_PHONES = {
    # Czech (festival-czech): SAMPA-like, long vowels with ":".
    "czech": {"ch": "x", "c": "ts", "ts": "ts", "dz": "dz", "cz": "tʃ", "dzh": "dʒ", "tj": "c",
              "dj": "ɟ", "nj": "ɲ", "rzh": "ř", "rsh": "ř", "sh": "ʃ", "zh": "ʒ", "h": "ɦ",
              "x": "x", "ng": "ŋ", "mg": "ɱ", "ou": "ou", "au": "au", "eu": "eu", "?": "ʔ",
              "r": "r", "@": "ə", "c~": "tʃ", "d~": "ɟ", "t~": "c", "n~": "ɲ", "r~": "ř", "r~*": "ř",
              "s~": "ʃ", "z~": "ʒ", "dz~": "dʒ", "ch": "x", "tsh": "tʃ"},
    # Italian (festvox-ital*): stressed vowels carry a 1.
    "italian": {"E1": "ɛ", "O1": "ɔ", "a1": "a", "e1": "e", "i1": "i", "o1": "o", "u1": "u",
                "E": "ɛ", "O": "ɔ", "tS": "tʃ", "dZ": "dʒ", "S": "ʃ", "J": "ɲ", "L": "ʎ",
                "ts": "ts", "dz": "dz", "nf": "ɱ", "ng": "ŋ", "SS": "ʃ", "LL": "ʎ", "JJ": "ɲ"},
    # Catalan (festival-ca, upc).
    "catalan": {"E1": "ɛ", "O1": "ɔ", "a1": "a", "e1": "e", "i1": "i", "o1": "o", "u1": "u",
                "E": "ɛ", "O": "ɔ", "@": "ə", "S": "ʃ", "Z": "ʒ", "tS": "tʃ", "dZ": "dʒ",
                "J": "ɲ", "L": "ʎ", "r": "ɾ", "rr": "r", "B": "β", "D": "ð", "G": "ɣ",
                "w": "w", "uw": "w", "j": "j", "N": "ŋ", "ts": "ts", "dz": "dz", "Z": "ʒ",
                "jj": "j", "y": "j"},
    # Finnish (suopuhe): long sounds are written doubled.
    "finnish": {"@": "æ", "ae": "æ", "oe": "ø", "ng": "ŋ", "N": "ŋ", "y": "y", "ä": "æ", "ö": "ø"},
    # Russian (msu_ru_nsh): a doubled or "j" consonant is soft.
    "russian": {"ay": "a", "aa": "a", "ae": "e", "ee": "e", "ii": "i", "oo": "o", "uu": "u",
                "yy": "ɨ", "ur": "u", "ch": "tʃ", "c": "ts", "sh": "ʃ", "zh": "ʒ", "sch": "ʃ",
                "j": "j", "tt": "t", "dd": "d", "ss": "s", "zz": "z", "nn": "n", "mm": "m",
                "ll": "l", "rr": "r", "pp": "p", "bb": "b", "ff": "f", "vv": "v", "kk": "k",
                "gg": "g", "hh": "x", "h": "x", "i": "i", "a": "a", "o": "o", "u": "u",
                "e": "e", "y": "ɨ"},
    # Hindi, Marathi, Telugu (NSK): "h" after a stop is its aspiration.
    "indic": {"aa": "a", "iy": "i", "uw": "u", "ey": "e", "ow": "o", "oh": "o", "eh": "e",
              "ax": "a", "ae": "æ", "ay": "ai", "aw": "au", "ih": "i", "uh": "u",
              "ch": "tʃ", "chh": "tʃ", "jh": "dʒ", "j": "dʒ", "sh": "ʃ", "shh": "ʃ",
              "th": "t", "dh": "d", "T": "t", "D": "d", "Th": "t", "Dh": "d", "N": "n",
              "kh": "k", "gh": "g", "ph": "p", "bh": "b", "nx": "ŋ", "ng": "ŋ", "ny": "ɲ",
              "L": "l", "R": "r", "Rh": "r", "w": "v", "v": "v", "y": "j", "a": "a"},
}
# Flite's and Festival's English voices: CMU's phone names.
ENGLISH_PHONES = {"aa": "ɑ", "ae": "æ", "ah": "ʌ", "ao": "ɔ", "aw": "aʊ", "ax": "ə", "ay": "aɪ",
                  "eh": "ɛ", "er": "ɝ", "ey": "eɪ", "ih": "ɪ", "iy": "i", "ow": "oʊ", "oy": "ɔɪ",
                  "uh": "ʊ", "uw": "u", "ch": "tʃ", "dh": "ð", "hh": "h", "jh": "dʒ", "ng": "ŋ",
                  "sh": "ʃ", "th": "θ", "y": "j", "zh": "ʒ", "@": "ə", "ei": "eɪ", "ai": "aɪ",
                  "oi": "ɔɪ", "ou": "oʊ", "au": "aʊ"}
FESTIVAL_PHONES["english"] = ENGLISH_PHONES
FESTIVAL_SET = {
    "kal_": "english", "cmu_us": "english", "ked_": "english",
    "czech": "czech", "lp_": "italian", "pc_": "italian", "upc_ca": "catalan",
    "suo_fi": "finnish", "hy_fi": "finnish", "msu_ru": "russian", "hindi": "indic",
    "marathi": "indic", "telugu": "indic",
}
SILENCES = {"#", "pau", "sil", "_"}

# Festival's Czech and Finnish voices read their text in the old 8-bit codes.
FESTIVAL_ENCODING = {"czech": "iso-8859-2", "finnish": "iso-8859-1"}


def phone_set(voice):
    for prefix, name in FESTIVAL_SET.items():
        if voice.startswith(prefix):
            return name
    raise KeyError("no phone set known for Festival voice %s" % voice)


def festival_segments(voice, texts):
    """Festival's segments of each text in the voice (one Festival run for all)."""
    encoding = FESTIVAL_ENCODING.get(phone_set(voice), "utf-8")
    lines = ["(voice_%s)" % voice]
    for text in texts:
        quoted = text.replace("\\", "\\\\").replace('"', '\\"')
        lines.append('(set! u (utt.synth (eval (list (quote Utterance) (quote Text) "%s"))))' % quoted)
        lines.append('(mapcar (lambda (s) (format t "%s " (item.name s))) (utt.relation.items u (quote Segment)))')
        lines.append('(format t "\\n")')
    import tempfile
    with tempfile.NamedTemporaryFile("wb", suffix=".scm", delete=False) as f:
        f.write(("\n".join(lines) + "\n").encode(encoding))
        script = f.name
    try:
        proc = subprocess.run(["festival", "-b", script], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, check=True)
    finally:
        os.remove(script)
    rows = proc.stdout.decode(encoding, "replace").splitlines()
    if len(rows) != len(texts):
        raise RuntimeError("festival %s: %d readings for %d texts" % (voice, len(rows), len(texts)))
    return [[p for p in row.split() if p not in SILENCES] for row in rows]


def festival_ipa(voice, texts):
    table = FESTIVAL_PHONES[phone_set(voice)]
    return [" ".join(table.get(p, p) for p in segs) for segs in festival_segments(voice, texts)]


def flite_ipa(voice, texts):
    """Flite's own phones of each text (flite -ps), as IPA."""
    out = []
    for text in texts:
        proc = subprocess.run(["flite", "-voice", voice, "-t", text, "-ps", "-o", os.devnull],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        phones = proc.stdout.decode("utf-8").split("\n")[0].split()
        out.append(" ".join(ENGLISH_PHONES.get(p, p) for p in phones if p not in SILENCES))
    return out


def readings(voice, texts):
    """The synthesizer's own reading of each text, as IPA. `voice` is voices.py's
    (kind, name, rate)."""
    kind, name, _ = voice
    if kind == "espeak":
        return espeak_ipa(name, texts)
    if kind == "flite":
        return flite_ipa(name, texts)
    return festival_ipa(name, texts)


# Where espeak-ng's or Festival's notation, or a variant the language itself
# allows, differs from the broad class above: pairs folded for that language
# alone, each with its reason.
LANGUAGE_FOLDS = {
    # The synthesizers write the same sound another way.
    "af": [("w", "v"), ("ɛɪ", "əi")],      # "twee" [tv], "vyf" [fəif]
    "ca": [("ax", "ə")],                    # Festival's schwa
    "ad": [("ax", "ə")],
    "cs": [("c", "tʲ"), ("ɟ", "dʲ")],       # ť, ď
    "sk": [("c", "tʲ"), ("ɟ", "dʲ")],
    "da": [("gs", "ks"), ("ə", "e"), ("æ", "a")],  # Danish a is [æ]       # Danish k is unaspirated [g̊]
    "de": [("ɔø", "ɔy")],                   # "eu"
    "el": [("nd", "d")],                    # ντ is [nd] or [d]
    "fa": [("æ", "a"), ("ɒ", "ɑ")],         # short a written "a"
    "bs": [("æ", "a"), ("aɪ", "ae")],       # "jedanaest" said [jedanajst]
    "hr": [("æ", "a"), ("aɪ", "ae")],
    "sr": [("æ", "a"), ("aɪ", "ae")],
    "mk": [("æ", "a")],
    "hi": [("ʌ", "ə"), ("əh", "ə")],        # the inherent vowel; a final h is breath
    "mr": [("ʌ", "ə"), ("ts", "tʃ"), ("aʊ", "əu")],       # च said [tʃ] throughout: an accent, kept
    "ur": [("ʌ", "ə"), ("əh", "ə")],
    "pa": [("ʌ", "ə")],
    "bn": [("ɔe", "ɔj")],
    "ja": [("ɴ", "n")],
    "ko": [("tʃh", "tʃ"), ("q", "k"), ("ʃ", "s"), ("g", "k"), ("ɡ", "k"), ("b", "p"), ("d", "t"),
           ("tʃh", "tʃ"), ("ph", "p"), ("kh", "k"), ("th", "t")],  # lenis and aspirated stops
    "lt": [("ʂ", "s"), ("ʑ", "z"), ("ea", "e"), ("ɣ", "h")],  # soft s and z; H is [ɣa] or [ha]
    "lv": [("ds", "ts")],                   # "-padsmit" [patsmit]
    "nl": [("v", "f"), ("ɪːr", "eːr")],     # v said [f] in the Netherlands
    "no": [("ʈ", "rt"), ("ɳ", "rn")],
    "sv": [("sx", "ɧ"), ("ʈ", "rt"), ("ɵ", "ʉ"), ("ɡɔ", "ɡʊ")],
    "pl": [],
    "pt": [("ɐj", "ej")],                # "seis": [sɐjʃ] in Lisbon, [sejʃ] elsewhere
    "px": [("y", "i")],                     # espeak-ng's reduced final i
    "ru": [("ə", "a"), ("y", "ɨ")],
    "sq": [("ɪ", "ə"), ("ʌ", "ə")],         # espeak-ng writes ë three ways
    "ta": [],
    "tr": [("c", "k"), ("ɟ", "g"), ("ɯ", "Ɯ")],  # k, g before front vowels; ı is not u
    "uk": [("dts", "ts"), ("tʃʲ", "tʃ")],
    "vi": [("ɜ", ""), ("y", "ɯ")],          # espeak-ng's tone mark; ư
    "fi": [],
    "en": [("ɑr", "ɔr"), ("ɔ", "ɑ")],      # cot and caught are one vowel in US English
    "hu": [("ɑː", "aː"), ("ɑ", "ɒ"), ("nɲ", "ɲ")],        # Hungarian a; "tizennyolc"
    "fr": [("yi", "ji")],                   # "huit"
    "zh": [("s.", "ʂ"), ("i.", "ɨ"), ("ɜ", ""), ("iou", "jou"), ("tɕh", "tɕ"), ("ər", "aɻ"),
           ("ji", "i"), ("wu", "u")],  # espeak-ng's retroflex marks and tone
}
# Languages whose nasal vowels and "vowel + nasal" are one sound.
NASAL = {"fr", "pt", "px", "hi", "ur", "pa", "bn", "mr"}


def mismatches(code, voice, rows):
    """[(key, text, expected, heard)] where the synthesizer's reading differs."""
    keys = list(rows)
    heard = readings(voice, [rows[k][0] for k in keys])
    out = []
    for key, got in zip(keys, heard):
        text, want = rows[key]
        if same(code, want, got) is False:
            out.append((key, text, want, got))
    return out


def same(code, want, got):
    extra, nasal = LANGUAGE_FOLDS.get(code, ()), code in NASAL
    return broad(want, extra, nasal) == broad(got, extra, nasal)


ENGLISH_TABLE = os.path.join(ROOT, "assets", "source", "sound", "english.txt")


def english_mismatches(spoken, table=ENGLISH_TABLE):
    """[(key, text, expected, heard)] for the English numbers and letters, each
    read back from the voice that says it (voices.SPOKEN); a text that is not
    the one the table names counts as a mismatch too."""
    rows = read_table(os.path.basename(table)[:-len(".txt")], os.path.dirname(table))
    out = []
    for key, (text, want) in rows.items():
        name = ("numberSnd%s.mp3" % key[1:]) if key.startswith("n") else (
            "alphaSnd%d.mp3" % (ord(key) - ord("A") + 1))
        said, voice = spoken[name]
        if said != text:
            out.append((key, text, want, "the text %r" % said))
            continue
        got = readings(voice, [text])[0]
        if not same("en", want, got):
            out.append((key, text, want, got))
    return out


def main(argv):
    sys.path.insert(0, HERE)
    import voices
    codes = argv or voices.shipped_packs()
    bad = 0
    if not argv or "en" in argv:
        wrong = english_mismatches(voices.SPOKEN)
        print("en  %-24s %2d of %2d right" % ("(SPOKEN)", 46 - len(wrong), 46))
        for key, text, want, got in wrong:
            print("    %-4s %-18s want /%s/  says /%s/" % (key, text, want, got))
        bad += bool(wrong)
        codes = [c for c in codes if c != "en"]
    for code in codes:
        rows = voices.pack_rows(code)
        wrong = mismatches(code, voices.pack_voice(code), rows)
        print("%-3s %-24s %2d of %2d right" % (code, voices.pack_voice(code)[1], len(rows) - len(wrong), len(rows)))
        for key, text, want, got in wrong:
            print("    %-4s %-18s want /%s/ (%s)  says /%s/ (%s)" % (
                key, text, want, broad(want, LANGUAGE_FOLDS.get(code, ()), code in NASAL), got,
                broad(got, LANGUAGE_FOLDS.get(code, ()), code in NASAL)))
        bad += bool(wrong)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
