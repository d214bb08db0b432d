"""Tests of the listen-check itself: it must fail a voice that is too quiet,
too long or misheard, and pass one that is right.

    /usr/bin/python3 -m unittest discover -s tools/sound

Needs the sound checks' tools (scripts/install-deps.sh --sound-checks).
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


def tone(seconds, amplitude, hz=220.0):
    return [amplitude * math.sin(2 * math.pi * hz * i / audio.RATE) for i in range(int(seconds * audio.RATE))]


class Edges(unittest.TestCase):
    def test_a_blip_ahead_and_hiss_after_go_and_a_final_burst_stays(self):
        silence = lambda s: [0.0] * int(s * audio.RATE)  # noqa: E731
        # A 30 ms murmur, 110 ms apart, the word, an 80 ms closure, a final "t"
        # burst at -12 dB, then 150 ms of hiss 40 dB down.
        buf = audio.array_f(silence(0.1) + tone(0.03, 0.3) + silence(0.11) + tone(0.3, 0.5) +
                            silence(0.08) + tone(0.02, 0.12, 3000.0) + silence(0.1) +
                            tone(0.15, 0.005, 5000.0) + silence(0.1))
        out = voices.trim(buf)
        self.assertLess(check.word_start(out), 0.01)  # the word, not the murmur, starts it
        kept = len(out) / audio.RATE
        self.assertGreater(kept, 0.3 + 0.08 + 0.02)  # the burst is there ...
        self.assertLess(kept, 0.3 + 0.08 + 0.02 + 0.1)  # ... the hiss is not

    def test_the_word_start_is_where_it_is_heard(self):
        buf = audio.array_f([0.0] * int(0.07 * audio.RATE) + tone(0.2, 0.5))
        self.assertAlmostEqual(check.word_start(buf), 0.07, delta=0.006)
        self.assertTrue(check.voice_failures("numberSnd7.mp3", 0.5, voices.TARGET_LUFS, 0.07))
        self.assertFalse(check.voice_failures("numberSnd7.mp3", 0.5, voices.TARGET_LUFS, 0.02))


class Rooms(unittest.TestCase):
    def test_noise_is_mixed_at_the_asked_level_below_the_word(self):
        import wave
        import array
        with tempfile.TemporaryDirectory() as work:
            wav = os.path.join(work, "w.wav")
            word = [0.0] * 4800 + [0.3 * math.sin(2 * math.pi * 300 * i / 16000) for i in range(8000)]
            with wave.open(wav, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(16000)
                w.writeframes(array.array("h", (int(x * 32767) for x in word)).tobytes())
            check.make_condition(wav, "noisy 2", work)
            with wave.open(wav, "rb") as w:
                mixed = [x / 32768.0 for x in array.array("h", w.readframes(w.getnframes()))]
        noise = mixed[:4800]
        noise_rms = math.sqrt(sum(x * x for x in noise) / len(noise))
        snr = 20 * math.log10(check.speech_rms(word, 16000) / noise_rms)
        self.assertAlmostEqual(snr, check.NOISE_SNR_DB, delta=1.0)

    def test_a_room_counts_its_worst_condition(self):
        def scores(letters):
            return ({"numbers": (21, 21), "letters": (letters, 26), "phrases": (34, 34)}, {})
        results = {c: scores(26) for c in check.CONDITIONS}
        self.assertEqual(check.room_failures(results), [])
        results["noisy 3"] = scores(14)  # two seeds pass, one does not
        failures = check.room_failures(results)
        self.assertEqual(len(failures), 1)
        self.assertIn("letters noisy 14/26", failures[0])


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

    def test_each_listener_hears_a_right_word_and_not_a_wrong_one(self):
        entries = [("numberSnd7.mp3", "Seven."), ("numberSnd3.mp3", "Three."), ("GO.mp3", "Go!")]
        voice = voices.CANDIDATES[voices.ENGLISH][0]
        with tempfile.TemporaryDirectory() as work:
            voices.write(voices.speak("Seven.", voice, work), os.path.join(work, "numberSnd7.mp3"), work, 96)
            # "Three" holds the word "go": the check must see the mismatch.
            voices.write(voices.speak("Go!", voice, work), os.path.join(work, "numberSnd3.mp3"), work, 96)
            voices.write(voices.speak("Go!", voice, work), os.path.join(work, "GO.mp3"), work, 96)
            for label, setup, whole in [("select", check.SELECT, False)] + check.LISTENERS:
                with self.subTest(listener=label):
                    scores, heard = check.recognise(entries, work, jobs=2, setup=setup, whole=whole)
                    self.assertEqual(heard["numberSnd7.mp3"], ("seven", "seven"))
                    self.assertEqual(heard["numberSnd3.mp3"], ("three", "go"))
                    self.assertEqual(scores["numbers"], (1, 2))
                    self.assertTrue(check.goal_failures(scores))

if __name__ == "__main__":
    tools = ("flite", "ffmpeg", "lame", "sox", "pocketsphinx_continuous", "pocketsphinx_batch")
    missing = [t for t in tools if shutil.which(t) is None]
    if missing or not os.path.isdir(check.MODEL):
        print("skipped: %s not installed (scripts/install-deps.sh --sound-checks)" % ", ".join(
            missing or ["pocketsphinx-en-us"]))
        sys.exit(77)
    unittest.main()
