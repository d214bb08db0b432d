"""The game's sound effects, each a short recipe over synth.py.

Every recipe returns a mono list of floats; the build normalises it to its
loudness (quieter for the buttons heard most often) and encodes it. Soft
attacks of a few milliseconds and smooth tails keep every effect gentle.
"""

import math
import os
import random

import audio
import synth as s

# Pentatonic C major, two octaves from C6: sparkles that never clash.
SPARKLE_NOTES = [84, 86, 88, 91, 93, 96, 98, 100, 103, 105]

# Partials (ratio, level, decay scale) of the struck sounds.
GLASS = ((1.0, 1.0, 1.0), (2.76, 0.35, 0.45), (5.40, 0.12, 0.25))
MARIMBA = ((1.0, 1.0, 1.0), (3.93, 0.25, 0.3), (9.2, 0.05, 0.12))
WARM_BELL = ((1.0, 1.0, 1.0), (2.0, 0.45, 0.6), (3.01, 0.18, 0.4), (4.2, 0.07, 0.25))
MUSIC_BOX = ((1.0, 1.0, 1.0), (3.0, 0.3, 0.35), (6.1, 0.08, 0.2))


def tap_button():
    # A soft wooden "tock": a short, slightly falling tone with a faint knock above it.
    body = s.tone(0.12, s.glide(1050, 820, 0.05), s.env_perc(0.002, 0.022),
                  ((1.0, 1.0), (2.3, 0.18)))
    knock = s.bell(0.12, 2500, ((1.0, 0.25, 1.0),), 0.01)
    return s.fade_tail(s.mix_into(body, knock), 0.02)


def other_button():
    # "Bip-bop": two rounded blips a fifth apart, rising.
    out = s.silence(0.0)
    for at, f in ((0.0, 660.0), (0.075, 990.0)):
        blip = s.tone(0.11, s.glide(f * 0.92, f, 0.02), s.env_perc(0.004, 0.03),
                      ((1.0, 1.0), (2.0, 0.12)))
        s.mix_into(out, blip, at)
    return s.fade_tail(out, 0.02)


def balloon_pop(rng):
    # Rubber snapping: a bright burst that darkens as it dies, on a soft low thump.
    burst = s.noise(0.25, rng)
    darken = lambda t: 4500.0 * math.exp(-t / 0.03) + 400.0
    burst = s.lowpass(s.lowpass(burst, darken), darken)
    burst = s.apply_env(burst, s.env_perc(0.0015, 0.028))
    thump = s.tone(0.2, s.glide(190, 70, 0.08), s.env_perc(0.002, 0.045))
    out = s.mix_into(burst, thump, 0.0, 0.6)
    s.mix_into(out, s.bell(0.2, 1800, GLASS, 0.04), 0.012, 0.05)
    return s.fade_tail(out, 0.05)


def sparkle(rng):
    # A shower of tiny glass bells, thinning out as it falls silent.
    out = s.silence(1.2)
    t = 0.0
    while t < 0.8:
        note = rng.choice(SPARKLE_NOTES)
        level = 0.5 * (1.0 - t / 0.9) * rng.uniform(0.6, 1.0)
        s.mix_into(out, s.bell(0.4, s.note_hz(note), GLASS, rng.uniform(0.06, 0.12)), t, level)
        t += rng.uniform(0.025, 0.06)
    air = s.apply_env(s.bandpass(s.noise(1.0, rng), 6000, 1.2), s.env_ad(0.05, 0.2, 0.6))
    s.mix_into(out, air, 0.0, 0.04)
    return s.fade_tail(out, 0.15)


def sparkle_rise(rng):
    # Magic going up: a quick climbing run of bells over a rising breath of air.
    out = s.silence(1.1)
    for i, note in enumerate(SPARKLE_NOTES[:-1] + [108]):
        at = 0.045 * i
        s.mix_into(out, s.bell(0.5, s.note_hz(note - 12), GLASS, 0.12), at, 0.45)
        s.mix_into(out, s.bell(0.3, s.note_hz(note), GLASS, 0.06), at + 0.01, 0.2)
    whoosh = s.bandpass(s.noise(0.7, rng), s.glide(800, 7000, 0.55), 2.0)
    s.mix_into(out, s.apply_env(whoosh, s.env_ad(0.3, 0.1, 0.3)), 0.0, 0.25)
    # A last little twinkle on top.
    s.mix_into(out, s.bell(0.5, s.note_hz(96), GLASS, 0.18), 0.5, 0.35)
    return s.fade_tail(out, 0.15)


def chirp(f0, f1, seconds, warble=0.0, rate=0.0):
    def f(t):
        u = t / seconds
        return (f0 + (f1 - f0) * math.sin(0.5 * math.pi * u)) * (1.0 + warble * math.sin(s.TAU * rate * t))
    return s.tone(seconds, f, s.env_ad(0.008, seconds * 0.45, seconds * 0.45),
                  ((1.0, 1.0), (2.0, 0.08)))


def bird_1():
    # Two bright up-chirps: "tweet tweet".
    out = s.silence(0.0)
    s.mix_into(out, chirp(2600, 3900, 0.07), 0.0, 0.8)
    s.mix_into(out, chirp(2700, 4200, 0.09), 0.12, 1.0)
    return s.fade_tail(out, 0.01)


def bird_2():
    # Three falling "tew" notes, each a little lower.
    out = s.silence(0.0)
    for i, (a, b) in enumerate(((4200, 3000), (4000, 2800), (3800, 2500))):
        s.mix_into(out, chirp(a, b, 0.085, 0.02, 45), 0.12 * i, 1.0 - 0.15 * i)
    return s.fade_tail(out, 0.01)


def bird_3():
    # A trill that ends with a question-like upward flick.
    out = s.silence(0.0)
    trill = s.tone(0.32, lambda t: 3300 + 450 * math.sin(s.TAU * 28 * t),
                   lambda t: s.env_ad(0.02, 0.22, 0.08)(t) * (0.6 + 0.4 * math.sin(s.TAU * 28 * t + 1.0)),
                   ((1.0, 1.0), (2.0, 0.06)))
    s.mix_into(out, trill, 0.0, 0.8)
    s.mix_into(out, chirp(2500, 4400, 0.1), 0.36, 1.0)
    return s.fade_tail(out, 0.01)


def giggle(rng):
    # The sun's "hee-hee-hee-hee": a voiced tone shaped by "ee"-like formants,
    # each syllable lower and softer, with a breath of "h" on its front.
    formants = ((450.0, 110.0, 1.0), (2500.0, 300.0, 0.35), (3500.0, 400.0, 0.18))

    def shape(f):
        return sum(a / (1.0 + ((f - fc) / (0.5 * bw)) ** 2) for fc, bw, a in formants) + 0.02

    out = s.silence(0.0)
    for k in range(5):
        start = 0.115 * k
        dur = 0.09
        top = 640.0 * 0.955 ** k
        n = int(dur * s.RATE)
        syl = [0.0] * n
        ph = 0.0
        env = s.env_ad(0.012, 0.035, 0.043)
        for i in range(n):
            t = i / s.RATE
            f0 = top * (1.0 - 0.12 * t / dur) * (1.0 + 0.01 * math.sin(s.TAU * 7 * t))
            ph += s.TAU * f0 / s.RATE
            v = 0.0
            h = 1
            while h * f0 < 5000.0:
                v += shape(h * f0) / h ** 0.6 * math.sin(ph * h)
                h += 1
            syl[i] = v * env(t)
        breath = s.apply_env(s.bandpass(s.noise(0.03, rng), 2600, 1.5), s.env_ad(0.005, 0.005, 0.02))
        s.mix_into(out, breath, start, 0.25 * (1.0 - 0.1 * k))
        s.mix_into(out, syl, start + 0.012, 1.0 - 0.12 * k)
    # A soft chime under the laugh, so it reads as the sun's own magic.
    s.mix_into(out, s.bell(0.9, s.note_hz(88), WARM_BELL, 0.25), 0.0, 0.18)
    return s.fade_tail(out, 0.08)


def sun_chimes():
    # Warm rising C major arpeggio that rings out together.
    out = s.silence(1.4)
    for i, note in enumerate((72, 76, 79, 84)):
        s.mix_into(out, s.bell(1.2, s.note_hz(note), WARM_BELL, 0.35), 0.085 * i, 0.5)
    s.mix_into(out, s.bell(0.8, s.note_hz(91), GLASS, 0.15), 0.36, 0.15)
    return s.fade_tail(out, 0.2)


def boing():
    # A spring: a rising glide with a wobble that settles.
    def f(t):
        return 150.0 * (1.0 + 1.0 * (1.0 - math.exp(-t / 0.06))) * (1.0 + 0.18 * math.exp(-t / 0.18) * math.sin(s.TAU * 11 * t))
    out = s.tone(0.65, f, s.env_perc(0.004, 0.2), ((1.0, 1.0), (2.0, 0.3), (3.0, 0.1)))
    return s.fade_tail(out, 0.08)


def squeak():
    # A rubber duck: two squeezes, each a bright up-and-down pitch arc.
    def arc(t, d):
        return 950.0 + 420.0 * math.sin(math.pi * min(1.0, t / d))
    out = s.silence(0.0)
    for at, d in ((0.0, 0.14), (0.2, 0.17)):
        sq = s.tone(d, lambda t, d=d: arc(t, d), s.env_ad(0.012, d * 0.6, d * 0.3),
                    ((1.0, 1.0), (2.0, 0.5), (3.0, 0.25), (4.0, 0.12), (5.0, 0.06)))
        s.mix_into(out, sq, at, 0.9)
    return s.fade_tail(out, 0.01)


def ding_ding():
    # Two clear bell strokes, the second a third higher.
    out = s.silence(1.3)
    s.mix_into(out, s.bell(1.2, s.note_hz(88), WARM_BELL, 0.3), 0.0, 0.6)
    s.mix_into(out, s.bell(1.0, s.note_hz(91), WARM_BELL, 0.3), 0.16, 0.6)
    return s.fade_tail(out, 0.15)


def slide_whistle(rng):
    # "Wheee": a breathy whistle sliding up with a little vibrato.
    f = lambda t: (520.0 * (1500.0 / 520.0) ** min(1.0, t / 0.45)) * (1.0 + 0.015 * math.sin(s.TAU * 6 * t))
    out = s.tone(0.6, f, s.env_ad(0.03, 0.42, 0.15), ((1.0, 1.0), (2.0, 0.05)))
    air = s.lowpass(s.bandpass(s.noise(0.6, rng), f, 6.0), 3000)
    s.mix_into(out, s.apply_env(air, s.env_ad(0.03, 0.42, 0.15)), 0.0, 0.15)
    return s.fade_tail(out, 0.03)


def xylophone_run():
    # Up the C major chord on a soft marimba, landing on the top note.
    out = s.silence(1.0)
    for i, note in enumerate((72, 76, 79, 84)):
        s.mix_into(out, s.bell(0.8, s.note_hz(note), MARIMBA, 0.12 if i < 3 else 0.25), 0.07 * i, 0.6)
    return s.fade_tail(out, 0.1)


def bubbles():
    # Four water-drop "bloops", each pitch jumping upward as a bubble does.
    out = s.silence(0.0)
    for at, f0 in ((0.0, 520.0), (0.1, 700.0), (0.18, 600.0), (0.3, 820.0)):
        b = s.tone(0.09, lambda t, f0=f0: f0 * (1.0 + 9.0 * t), s.env_perc(0.006, 0.025))
        s.mix_into(out, b, at, 0.9)
    return s.fade_tail(out, 0.02)


def cuckoo(rng):
    # Two soft ocarina notes falling a third, like a cuckoo clock.
    out = s.silence(0.0)
    for at, note in ((0.0, 79), (0.26, 76)):
        f = s.note_hz(note)
        env = s.env_ad(0.02, 0.14, 0.08)
        s.mix_into(out, s.tone(0.24, lambda t, f=f: f * (1.0 + 0.006 * math.sin(s.TAU * 5.5 * t)), env,
                               ((1.0, 1.0), (2.0, 0.06), (3.0, 0.1))), at)
        breath = s.lowpass(s.bandpass(s.noise(0.24, rng), f * 2, 4.0), 3500)
        s.mix_into(out, s.apply_env(breath, env), at, 0.05)
    return s.fade_tail(out, 0.02)


# file name -> (recipe, loudness in LUFS, seed for its noise)
EFFECTS = [
    ("Tap Button.mp3", tap_button, -21.0, None),
    ("Other button.mp3", other_button, -21.0, None),
    ("balloon tap.mp3", balloon_pop, -18.0, 11),
    ("particle.mp3", sparkle, -20.0, 12),
    ("particle 1.mp3", sparkle_rise, -19.0, 13),
    ("Bird tap 1.mp3", bird_1, -20.0, None),
    ("Bird 2 tap 1.mp3", bird_2, -20.0, None),
    ("Bird 3 tap 1.mp3", bird_3, -20.0, None),
    ("Sun tap 1.mp3", giggle, -18.0, 14),
    ("Sun tap 2.mp3", sun_chimes, -19.0, None),
    ("objSnd1.mp3", boing, -18.0, None),
    ("objSnd2.mp3", squeak, -19.0, None),
    ("objSnd3.mp3", ding_ding, -19.0, None),
    ("objSnd4.mp3", slide_whistle, -19.0, 15),
    ("objSnd5.mp3", xylophone_run, -18.0, None),
    ("objSnd6.mp3", bubbles, -18.0, None),
    ("objSnd7.mp3", cuckoo, -19.0, 16),
]


def build(out_dir, workdir, log):
    made = []
    for name, recipe, lufs, seed in EFFECTS:
        buf = recipe(random.Random(seed)) if seed is not None else recipe()
        audio.finish(audio.array_f(buf), 1, os.path.join(out_dir, name), workdir, lufs, ceiling_db=-3.0)
        log("effect %-42s %.2f s" % (name, len(buf) / audio.RATE))
        made.append(name)
    return made
