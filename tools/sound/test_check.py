"""Tests of the listen-check itself: it must fail a voice that is too quiet,
too long or misheard, and pass one that is right.

    /usr/bin/python3 -m unittest discover -s tools/sound

Needs the generator's tools (scripts/install-deps.sh --generator).
"""

import math
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import audio  # noqa: E402
import check  # noqa: E402
import voices  # noqa: E402


def measured(buf, work):
    """Writes the buffer as a voice file is written and measures it as the check does."""
    out = os.path.join(work, "numberSnd7.mp3")
    voices.write(buf, out, work, 96)
    raw = os.path.join(work, "d.f32")
    decoded = check.decode(out, 1, raw)
    lufs, _ = audio.loudness(raw, 1)
    return len(decoded) / audio.RATE, lufs, audio.peak(decoded)


class VoiceRange(unittest.TestCase):
    def test_a_voice_out_of_range_fails_and_one_in_range_passes(self):
        target, tol = voices.TARGET_LUFS, voices.LOUDNESS_TOLERANCE_DB
        cases = [
            # name, seconds, LUFS, fails
            ("numberSnd7.mp3", 0.5, target, False),
            ("numberSnd7.mp3", 0.5, target - tol - 0.2, True),
            ("numberSnd7.mp3", 0.5, target + tol + 0.2, True),
            ("numberSnd7.mp3", 1.1, target, True),  # past the count's second
            ("GO.mp3", 1.1, target, False),
            ("GO.mp3", 0.1, target, True),
        ]
        for name, seconds, lufs, fails in cases:
            with self.subTest(name=name, seconds=seconds, lufs=lufs):
                self.assertEqual(bool(check.voice_failures(name, seconds, lufs)), fails)

    def test_a_peaky_word_is_brought_to_the_target_without_clipping(self):
        # A quiet tone with one sharp click: a plain peak normaliser would stop
        # at the click and leave the tone several dB under the target.
        n = int(0.5 * audio.RATE)
        buf = audio.array_f(0.05 * math.sin(2 * math.pi * 220 * i / audio.RATE) for i in range(n))
        for i in range(100, 140):
            buf[i] = 0.9
        with tempfile.TemporaryDirectory() as work:
            seconds, lufs, top = measured(buf, work)
        self.assertLess(abs(lufs - voices.TARGET_LUFS), 0.5)
        self.assertLess(top, 0.999)


class Recognition(unittest.TestCase):
    def test_goals_count_each_group(self):
        right = {"numbers": (21, 21), "letters": (23, 26), "phrases": (26, 26)}
        self.assertEqual(check.goal_failures(right), [])
        for group, short in (("numbers", (19, 21)), ("letters", (22, 26)), ("phrases", (25, 26))):
            with self.subTest(group=group):
                scores = dict(right, **{group: short})
                failures = check.goal_failures(scores)
                self.assertEqual(len(failures), 1)
                self.assertIn(group, failures[0])

    def test_the_recogniser_hears_a_right_word_and_not_a_wrong_one(self):
        entries = [("numberSnd7.mp3", "Seven."), ("numberSnd3.mp3", "Three."), ("GO.mp3", "Go!")]
        voice = voices.CANDIDATES[voices.ENGLISH][0]
        with tempfile.TemporaryDirectory() as work:
            voices.write(voices.speak("Seven.", voice, work), os.path.join(work, "numberSnd7.mp3"), work, 96)
            # "Three" holds the word "go": the check must see the mismatch.
            voices.write(voices.speak("Go!", voice, work), os.path.join(work, "numberSnd3.mp3"), work, 96)
            voices.write(voices.speak("Go!", voice, work), os.path.join(work, "GO.mp3"), work, 96)
            scores, heard = check.recognise(entries, work, jobs=1)
        self.assertEqual(heard["numberSnd7.mp3"], ("seven", "seven"))
        self.assertEqual(heard["numberSnd3.mp3"], ("three", "go"))
        self.assertEqual(scores["numbers"], (1, 2))
        self.assertTrue(check.goal_failures(scores))


if __name__ == "__main__":
    if any(shutil.which(t) is None for t in ("flite", "ffmpeg", "lame", "sox", "pocketsphinx_continuous")):
        print("skipped: the generator's tools are not installed")
        sys.exit(77)
    unittest.main()
