"""Every shipped pack, and English's numbers and letters, say the words
their table says, read back from the synthesizer that speaks each; a wrong
text or a wrong reading fails."""

import os
import shutil
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "sound"))

import reference  # noqa: E402
import voices  # noqa: E402

SOUNDS = os.path.join(ROOT, "assets", "game", "sounds", "voices")


class ShippedPacks(unittest.TestCase):
    def test_every_shipped_pack_says_its_table(self):
        for code in voices.shipped_packs():
            with self.subTest(code=code):
                wrong = reference.mismatches(code, voices.pack_voice(code), voices.pack_rows(code))
                self.assertEqual(wrong, [], "%s reads these otherwise" % code)

    def test_the_shipped_folders_are_the_packs_that_pass(self):
        folders = sorted(d for d in os.listdir(SOUNDS) if os.path.isdir(os.path.join(SOUNDS, d)))
        self.assertEqual(folders, voices.shipped_packs())
        for code in voices.shipped_packs():
            with self.subTest(code=code):
                files = sorted(os.listdir(os.path.join(SOUNDS, code)))
                self.assertEqual(files, sorted(name for name, _ in voices.pack_lines(code)))


class English(unittest.TestCase):
    def test_every_english_number_and_letter_says_its_table(self):
        self.assertEqual(reference.english_mismatches(voices.SPOKEN), [])

    def test_a_changed_spelling_or_another_word_fails(self):
        spoken = dict(voices.SPOKEN)
        spoken["alphaSnd2.mp3"] = ("Dee.", spoken["alphaSnd2.mp3"][1])  # B said as D
        spoken["numberSnd10.mp3"] = ("One zero.", spoken["numberSnd10.mp3"][1])
        wrong = [k for k, *_ in reference.english_mismatches(spoken)]
        self.assertEqual(wrong, ["n10", "B"])


class PlantedFaults(unittest.TestCase):
    """The check itself: a numeral read digit by digit, a vowel added at a
    word's end and a letter read as another are each caught."""

    def planted(self, code, key, text=None, sounds=None):
        rows = dict(voices.pack_rows(code))
        old_text, old_sounds = rows[key]
        rows[key] = (text or old_text, sounds or old_sounds)
        wrong = reference.mismatches(code, voices.pack_voice(code), {key: rows[key]})
        return [k for k, *_ in wrong]

    def test_a_wrong_text_fails(self):
        cases = [
            # language, file, planted text: what a child would hear
            ("fr", "n7", "17"),          # another number
            ("ja", "n10", "いちぜろ"),     # ten read as "one zero"
            ("es", "Y", "I"),            # Y said as I
            ("fi", "n3", "kolmea"),      # a vowel added at the end
        ]
        for code, key, text in cases:
            with self.subTest(code=code, key=key):
                self.assertEqual(self.planted(code, key, text=text), [key])

    def test_a_wrong_expectation_fails_and_the_right_one_passes(self):
        self.assertEqual(self.planted("de", "n10", sounds="ainsnul"), ["n10"])
        self.assertEqual(self.planted("de", "n10"), [])

    def test_broad_classes_keep_words_apart_and_notation_together(self):
        same = [("ˈaɪns", "ains", ()), ("t͡sˈeːn", "tseːn", ()), ("pʲˈɑtʲ", "pjat", ()),
                ("ˈũŋ", "ũ", (), True)]
        for want, got, extra, *nasal in same:
            with self.subTest(want=want, got=got):
                self.assertEqual(reference.broad(want, extra, bool(nasal)),
                                 reference.broad(got, extra, bool(nasal)))
        differ = [("tiːn", "tiːnə"), ("sip", "nɯŋsuːn"), ("ek", "eka"), ("ʃaloʃ", "ʃloʃ")]
        for want, got in differ:
            with self.subTest(want=want, got=got):
                self.assertNotEqual(reference.broad(want), reference.broad(got))


if __name__ == "__main__":
    missing = [t for t in ("espeak-ng", "festival", "flite") if shutil.which(t) is None]
    # A Festival voice is a package of its own: without it Festival reads nothing.
    wanted = {voices.pack_voice(c)[1] for c in voices.shipped_packs() if voices.pack_voice(c)[0] != "espeak"}
    wanted |= {v[1] for _, v in voices.SPOKEN.values() if v[0] in ("hts", "diphone")}
    present = {d for _, dirs, _ in os.walk("/usr/share/festival/voices") for d in dirs}
    missing += ["Festival voice " + v for v in sorted(wanted - present)]
    if missing:
        print("skipped: %s not installed (scripts/install-deps.sh --sound-checks)" % ", ".join(missing))
        sys.exit(77)
    unittest.main()
