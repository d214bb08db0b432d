"""Spoken voices: every line of voices.txt in English, and the voice packs, the
numbers and letters said in each of the game's other languages.

The English voice and rate were chosen by measurement: check.py --choose makes
every voice file with each candidate below, and a speech recogniser
(pocketsphinx with its US English model) picks, for each file, one phrase out
of all the game's own phrases. What each candidate scored is kept next to it
in CANDIDATES: numbers of 21 (eight twice, as mp3 and m4a), letters of 26,
phrases of 34 (with the colour words) heard right, with the spellings of
SAID_AS, and the loudest and quietest voice within 0.3 dB of the target. Flite's "rms", a
US male voice, is heard right most often, at a rate of 0.95; Festival's slt
(the voice before it) mixes up most of the letters "bee", "dee", "ee",
"pee", "vee", "zee", whatever the spelling or rate. The recogniser is touchy:
one rate step or a few more phrases in the set moves a letter or two (the
choice held when the eight colour words joined the set).

The numbers and letters do not all use that voice: each has the voice, rate
and spelling heard right in the most rooms (SPOKEN below; check.py
--choose-robust measures them clean, under noise, through a small speaker
and at a changed speed).

The silence before and after the words is cut so a voice starts the moment a
balloon pops, but weak consonants at the edges ("f", "s") are kept whole;
short fades keep the edges click-free. Every voice is then brought to one
loudness: a gentle compressor evens out the loud syllables and a look-ahead
limiter takes the odd peak down, so a word with one sharp consonant still
reaches the target instead of staying quiet.
"""

import math
import os

import audio

# A voice: (synthesizer, voice name, rate).
#   "hts":     a Festival HTS voice; rate is hts_engine's "-r" (below 1: slower)
#   "diphone": a Festival diphone or unit voice; rate divides its durations
#   "espeak":  espeak-ng; rate is words per minute
#   "flite":   Flite, Festival's small sibling; rate divides its durations
CANDIDATES = {
    # name: (voice, (numbers, letters, phrases) heard right)
    "rms-0.95": (("flite", "rms", 0.95), (21, 24, 34)),
    "rms-1.0": (("flite", "rms", 1.0), (19, 19, 34)),
    "rms-0.9": (("flite", "rms", 0.9), (20, 23, 34)),
    "flite-slt-1.0": (("flite", "slt", 1.0), (20, 19, 30)),
    "awb-1.0": (("flite", "awb", 1.0), (20, 16, 32)),
    "kal16-1.0": (("flite", "kal16", 1.0), (19, 14, 31)),
    "slt-1.0": (("hts", "cmu_us_slt_arctic_hts", 1.0), (20, 15, 31)),
    "slt-0.85": (("hts", "cmu_us_slt_arctic_hts", 0.85), (19, 15, 31)),
    "kal-1.0": (("diphone", "kal_diphone", 1.0), (18, 14, 29)),
    "espeak-us-150": (("espeak", "en-us", 150), (8, 7, 16)),
}
ENGLISH = "rms-0.95"

# How a line is spoken where its words in voices.txt come out less clear
# (file: (text, rate against the voice's)). Measured with the voice above;
# every other spelling tried ("Aych.", "Vee.", "V!", "Ee.", "E!") was heard as
# another letter. "Eff" and "Zee" stay unheard with every spelling tried
# ("F.", "Ef!", "Z.", "Zzee.", "Zed."), at every rate from 0.9 to 1.3.
SAID_AS = {
    "alphaSnd5.mp3": ("Eee.", 1.0),
    "alphaSnd8.mp3": ("H.", 1.0),
    "alphaSnd9.mp3": ("Eye.", 1.05),
    "alphaSnd22.mp3": ("Vvee.", 1.0),
    "COOL .mp3": ("Cool!", 1.05),
    "A AW NOT THAT 1 .mp3": ("Aw, not that one!", 1.0),
}

TARGET_LUFS = -16.0
CEILING_DB = -1.5
TRUE_PEAK_DB = -1.1  # what a decoded file may reach between its samples: lossy coding overshoots
LOUDNESS_TOLERANCE_DB = 1.5  # every voice ends this close to the target
SHAPING = []  # extra sox effects on the raw speech, before resampling

FRAME = 0.005  # s, envelope window for trimming
EDGE_DB = -45.0  # below the loudest window: counts as silence ...
LEAD_EDGE_DB = -40.0  # ... and ahead of the word, this
ABOVE_HISS_DB = 15.0  # ... and so does anything this close to the synthesizer's own hiss
LEAD_IN = 0.004  # s kept before the first sound
TAIL = 0.035  # s kept after the last sound, faded out
# A short sound standing apart ahead of the word (a synthesizer's murmur
# before "O" or "R") or a weak one after it (hiss, a breath) is no part of it.
APART = 0.08  # s of silence that sets a sound apart
BLIP = 0.06  # s: as short as this, a sound apart ahead of the word is dropped
FAINT_DB = -30.0  # below the loudest window: a sound apart after the word is dropped

# At the end of a number or alphabet game each symbol's voice is cut off after
# 1.0 s, so a single word that would run past this is said faster.
ONE_WORD_LONGEST = 0.9  # s of speech
FASTER = 1.25

PACK_KBPS = 32  # mono; a pack of 47 short words stays near 100 KB


def trim(buf):
    """Cuts to the span whose 5 ms windows stand out from the silence around the words.

    A window counts as sound when it is within 45 dB of the loudest window and
    15 dB above the hiss the synthesizer leaves in its pauses (the quietest
    fifth of the windows); that keeps a final "f" and drops the hiss.
    """
    step = int(FRAME * audio.RATE)
    energy = []
    for i in range(0, len(buf), step):
        seg = buf[i:i + step]
        energy.append(sum(x * x for x in seg) / max(1, len(seg)))
    if not energy or max(energy) <= 0.0:
        return buf
    hiss = sorted(energy)[len(energy) // 5]
    floor = max(max(energy) * 10.0 ** (EDGE_DB / 10.0), hiss * 10.0 ** (ABOVE_HISS_DB / 10.0))
    loud = [k for k, e in enumerate(energy) if e >= floor]
    loud = drop_apart(loud, energy)
    # Ahead of the word a fainter floor: a voicing murmur 42 dB down is
    # not heard, and would start the word late.
    lead = max(floor, max(energy) * 10.0 ** (LEAD_EDGE_DB / 10.0))
    loud = [k for k in loud if k >= next(j for j in loud if energy[j] >= lead)]
    first = max(0, loud[0] * step - int(LEAD_IN * audio.RATE))
    last = min(len(buf), (loud[-1] + 1) * step + int(TAIL * audio.RATE))
    out = buf[first:last]
    n = len(out)
    fade_in = min(n // 4, int(LEAD_IN * audio.RATE))
    fade_out = min(n // 2, int(TAIL * audio.RATE))
    for i in range(fade_in):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(fade_out):
        out[n - fade_out + i] *= 0.5 + 0.5 * math.cos(math.pi * i / fade_out)
    return out


def drop_apart(loud, energy):
    """The loud windows without a blip apart ahead of the word or a faint
    sound apart after it (a final "t" after its closure is loud: it stays)."""
    gap = int(APART / FRAME)
    runs = [[loud[0], loud[0]]]
    for k in loud[1:]:
        if k - runs[-1][1] > gap:
            runs.append([k, k])
        else:
            runs[-1][1] = k
    top = max(energy)
    faint = top * 10.0 ** (FAINT_DB / 10.0)
    while len(runs) > 1 and (runs[0][1] - runs[0][0] + 1) * FRAME <= BLIP:
        runs.pop(0)
    while len(runs) > 1 and max(energy[runs[-1][0]:runs[-1][1] + 1]) < faint:
        runs.pop()
    return [k for k in loud if runs[0][0] <= k <= runs[-1][1]]


def read_list(path):
    """Returns [(file name, words)] in file order; a malformed line stops the build."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            name, sep, words = line.partition("\t")
            if not sep or not name or not words.strip():
                raise ValueError("%s:%d: expected 'file name<TAB>words'" % (path, number))
            entries.append((name, words.strip()))
    names = [n for n, _ in entries]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        raise ValueError("%s: listed twice: %s" % (path, ", ".join(dupes)))
    return entries


def speak(words, voice, workdir, short=None):
    """Synthesizes the words and returns the trimmed, padded mono buffer at audio.RATE."""
    return speak_counted(words, voice, workdir, short)[0]


def speak_counted(words, voice, workdir, short=None, peaks=None):
    """speak(), and how many times the words had to be said faster.

    A `short` line (by default: a single word) that runs past ONE_WORD_LONGEST
    is said faster, up to three times.
    """
    if short is None:
        short = len(words.split()) == 1
    kind, name, rate = voice
    buf = synthesize(words, voice, workdir, peaks)
    faster = 0
    for _ in range(3):
        if not short or len(buf) <= ONE_WORD_LONGEST * audio.RATE:
            break
        rate *= FASTER
        faster += 1
        buf = synthesize(words, (kind, name, rate), workdir, peaks)
    if short and len(buf) > ONE_WORD_LONGEST * audio.RATE:
        # A unit-selection voice keeps its recorded durations whatever the
        # rate: the word itself is made shorter, at the same pitch.
        buf = tempo(buf, len(buf) / (ONE_WORD_LONGEST * audio.RATE), workdir)
    return pad(buf), faster


def tempo(buf, factor, workdir):
    """The buffer played `factor` times as fast, at its own pitch (sox's tempo)."""
    wav = os.path.join(workdir, "slow.wav")
    f32 = os.path.join(workdir, "fast.f32")
    audio.write_wav16(wav, buf, 1)
    audio.to_f32(wav, f32, 1, ["tempo", "-s", "%.4f" % factor])
    out = audio.read_f32(f32)
    os.remove(wav)
    os.remove(f32)
    return out


def pad(buf):
    # A breath of silence on both sides, so no player starts or ends mid-waveform.
    return audio.array_f([0.0] * int(0.01 * audio.RATE)) + buf + audio.array_f([0.0] * int(0.02 * audio.RATE))


# Festival's Czech and Finnish voices read their text in the old 8-bit codes
# (in UTF-8 they spell out each byte); the rest read UTF-8.
TEXT_ENCODING = {name: "iso-8859-2" for name in ("czech_dita", "czech_krb", "czech_machac", "czech_ph")}
TEXT_ENCODING.update({"suo_fi_lj_diphone": "iso-8859-1", "hy_fi_mv_diphone": "iso-8859-1"})


def synthesize(words, voice, workdir, peaks=None):
    """The trimmed speech; `peaks`, if given, gets the synthesizer's own peak
    (1.0: it clipped)."""
    kind, name, rate = voice
    text_path = os.path.join(workdir, "words.txt")
    raw_path = os.path.join(workdir, "speech.wav")
    f32_path = os.path.join(workdir, "speech.f32")
    with open(text_path, "w", encoding=TEXT_ENCODING.get(name, "utf-8")) as f:
        f.write(words + "\n")
    if kind == "espeak":
        audio.run(["espeak-ng", "-v", name, "-s", str(int(round(rate))), "-f", text_path, "-w", raw_path])
    elif kind == "flite":
        audio.run(["flite", "-voice", name, "--setf", "duration_stretch=%.4f" % (1.0 / rate),
                   "-f", text_path, "-o", raw_path])
    else:
        if kind == "hts":
            tweak = '(set! hts_engine_params (append hts_engine_params (list (list "-r" %s))))' % rate
        else:
            tweak = "(Parameter.set 'Duration_Stretch %.4f)" % (1.0 / rate)
        audio.run(["text2wave", "-eval", "(voice_%s)" % name, "-eval", tweak, text_path, "-o", raw_path])
    if peaks is not None:
        peaks.append(audio.wav16_peak(raw_path))
    audio.to_f32(raw_path, f32_path, 1, ["highpass", "70", *SHAPING, "rate", "-v", str(audio.RATE)])
    buf = trim(audio.read_f32(f32_path))
    for p in (text_path, raw_path, f32_path):
        os.remove(p)
    return buf


def limit(buf, ceiling):
    """A look-ahead peak limiter: the gain dips smoothly around each peak that
    would pass the ceiling (over about 8 ms) and stays 1 everywhere else."""
    n = len(buf)
    radius = int(0.004 * audio.RATE)
    need = [1.0] * n
    over = False
    for i, x in enumerate(buf):
        a = abs(x)
        if a > ceiling:
            need[i] = ceiling / a
            over = True
    if not over:
        return buf
    # The lowest need within `radius` of each sample ...
    low = list(need)
    for i in range(n):
        if need[i] < 1.0:
            g = need[i]
            for j in range(max(0, i - radius), min(n, i + radius + 1)):
                if low[j] > g:
                    low[j] = g
    # ... averaged over a window of `radius`: every window holding sample i
    # reaches it, so the average never lets a sample past the ceiling.
    half = radius // 2
    prefix = [0.0]
    for g in low:
        prefix.append(prefix[-1] + g)
    out = audio.array_f(buf)
    for i in range(n):
        a, b = max(0, i - half), min(n, i + half + 1)
        out[i] = buf[i] * ((prefix[b] - prefix[a]) / (b - a))
    return out


# The gentle compressor ahead of the limiter: it lowers the loud syllables of a
# word by at most a few dB (soft knee, 2.5:1 above a threshold this far under
# the ceiling), so the limiter has little left to do when the word is raised
# to the target.
COMPRESS_BELOW_CEILING_DB = 9.0
COMPRESS_RATIO = 2.5
COMPRESS_KNEE_DB = 6.0
COMPRESS_ATTACK = 0.002  # s
COMPRESS_RELEASE = 0.060  # s


def compress(buf, threshold_db):
    """Follows the peak envelope (fast attack, slow release) and turns the gain
    down smoothly where it rises above the threshold."""
    attack = math.exp(-1.0 / (COMPRESS_ATTACK * audio.RATE))
    release = math.exp(-1.0 / (COMPRESS_RELEASE * audio.RATE))
    slope = 1.0 / COMPRESS_RATIO - 1.0
    half = COMPRESS_KNEE_DB / 2.0
    env = 0.0
    out = audio.array_f(buf)
    for i, x in enumerate(buf):
        a = abs(x)
        env = (attack if a > env else release) * (env - a) + a
        over = audio.db(env) - threshold_db
        if over <= -half:
            continue
        if over < half:
            cut = slope * (over + half) ** 2 / (2.0 * COMPRESS_KNEE_DB)
        else:
            cut = slope * over
        out[i] = x * 10.0 ** (cut / 20.0)
    return out


def shape(buf, gain_db, ceiling_db):
    """The buffer raised by gain_db, its loud syllables compressed and its
    peaks limited to the ceiling."""
    g = 10.0 ** (gain_db / 20.0)
    raised = compress(audio.array_f(x * g for x in buf), ceiling_db - COMPRESS_BELOW_CEILING_DB)
    return limit(raised, 10.0 ** (ceiling_db / 20.0))


def level(buf, scratch):
    """The gain that brings the shaped buffer to TARGET_LUFS (within 0.15 dB)."""
    audio.write_f32(scratch, buf)
    lufs, _ = audio.loudness(scratch, 1)
    gain_db = TARGET_LUFS - lufs
    step = Steps()
    for _ in range(10):
        audio.write_f32(scratch, shape(buf, gain_db, CEILING_DB))
        lufs, _ = audio.loudness(scratch, 1)
        off = TARGET_LUFS - lufs
        if abs(off) < 0.15:
            break
        gain_db = step.next(gain_db, lufs, off)
    os.remove(scratch)
    return gain_db


class Steps:
    """Where the gain goes next: the compressor and limiter give back only part
    of each dB of gain, so the step is the miss divided by the share of the
    last step that came through (between a tenth and all of it)."""

    def __init__(self):
        self.last = None

    def next(self, gain_db, lufs, off):
        share = 1.0
        if self.last is not None:
            g0, l0 = self.last
            if gain_db != g0:
                share = min(1.0, max(0.1, (lufs - l0) / (gain_db - g0)))
        self.last = (gain_db, lufs)
        return gain_db + off / share


def write(buf, out, workdir, kbps):
    wav = os.path.join(workdir, "voice.wav")
    raw = os.path.join(workdir, "encoded.f32")

    def attempt(gain_db, ceiling_db):
        """Encodes the shaped buffer and returns the loudness and peak of what
        the encoder made: a low bit rate drops the top of the spectrum, and
        with it up to 2 dB of loudness, and AAC overshoots the peaks it was
        given."""
        audio.write_wav16(wav, shape(buf, gain_db, ceiling_db), 1)
        if out.endswith(".m4a"):
            audio.encode_m4a(wav, out, kbps)
        else:
            audio.encode_mp3(wav, out, 1, kbps)
        os.remove(wav)
        audio.run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i", out, "-f", "f32le",
                   "-ac", "1", "-ar", str(audio.RATE), raw])
        lufs, true_peak = audio.loudness(raw, 1)
        os.remove(raw)
        return lufs, true_peak - TRUE_PEAK_DB

    gain_db = level(buf, os.path.join(workdir, "level.f32"))
    ceiling_db = CEILING_DB
    step = Steps()
    for round in range(6):
        lufs, over = attempt(gain_db, ceiling_db)
        off = TARGET_LUFS - lufs
        if abs(off) <= 0.3 and over <= 0.0:
            return
        if round == 5:
            break
        # Raise the gain or lower the ceiling to match.
        if over > 0.0:
            ceiling_db -= over + 0.1
            step = Steps()  # a lower ceiling changes how much of the gain comes through
        gain_db = step.next(gain_db, lufs, off)
    # Low-rate AAC overshoots by a different amount at every gain: hold the
    # gain and lower only the ceiling until the peaks fit.
    for _ in range(6):
        if over <= 0.0:
            break
        ceiling_db -= over + 0.1
        _, over = attempt(gain_db, ceiling_db)


# Each English number and letter in the voice, rate and spelling heard right
# in the most rooms (check.py --choose-robust: every voice of ROBUST_VOICES at
# three rates and with each spelling, heard clean, under pink noise 15 dB
# below the word with three seeds, through a small speaker and 5 % fast and
# slow, by the recogniser's selecting setup; the figures the check reports
# come from its other setup). The count of rooms each was heard right in is
# kept next to it; a second round (rates 0.75-0.95, the spellings with "!")
# for those heard in four rooms or fewer moved only "N". Several voices in one count is the price of being heard.
SPOKEN = {
"numberSnd1.mp3": ('One.', ('flite', 'awb', 0.95)),  # heard right in 7 of 7 conditions
    "numberSnd2.mp3": ('Two.', ('flite', 'kal16', 0.95)),  # heard right in 5 of 7 conditions
    "numberSnd3.mp3": ('Three.', ('diphone', 'kal_diphone', 0.95)),  # heard right in 7 of 7 conditions
    "numberSnd4.mp3": ('Four.', ('flite', 'rms', 0.95)),  # heard right in 6 of 7 conditions
    "numberSnd5.mp3": ('Five.', ('flite', 'rms', 0.85)),  # heard right in 6 of 7 conditions
    "numberSnd6.mp3": ('Six.', ('flite', 'rms', 1.05)),  # heard right in 6 of 7 conditions
    "numberSnd7.mp3": ('Seven.', ('flite', 'kal16', 1.05)),  # heard right in 6 of 7 conditions
    "numberSnd8.mp3": ('Eight.', ('flite', 'slt', 0.85)),  # heard right in 3 of 7 conditions
    "numberSnd9.mp3": ('Nine.', ('flite', 'awb', 1.05)),  # heard right in 5 of 7 conditions
    "numberSnd10.mp3": ('Ten.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "numberSnd11.mp3": ('Eleven.', ('flite', 'awb', 1.05)),  # heard right in 6 of 7 conditions
    "numberSnd12.mp3": ('Twelve.', ('hts', 'cmu_us_slt_arctic_hts', 0.95)),  # heard right in 6 of 7 conditions
    "numberSnd13.mp3": ('Thirteen.', ('diphone', 'kal_diphone', 0.85)),  # heard right in 6 of 7 conditions
    "numberSnd14.mp3": ('Fourteen.', ('diphone', 'kal_diphone', 0.95)),  # heard right in 6 of 7 conditions
    "numberSnd15.mp3": ('Fifteen.', ('flite', 'awb', 1.05)),  # heard right in 6 of 7 conditions
    "numberSnd16.mp3": ('Sixteen.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "numberSnd17.mp3": ('Seventeen.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "numberSnd18.mp3": ('Eighteen.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "numberSnd19.mp3": ('Nineteen.', ('diphone', 'kal_diphone', 0.95)),  # heard right in 5 of 7 conditions
    "numberSnd20.mp3": ('Twenty.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd1.mp3": ('A.', ('flite', 'awb', 0.85)),  # heard right in 6 of 7 conditions
    "alphaSnd2.mp3": ('Bee.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd3.mp3": ('See.', ('flite', 'kal16', 0.85)),  # heard right in 5 of 7 conditions
    "alphaSnd4.mp3": ('Dee.', ('flite', 'rms', 0.85)),  # heard right in 3 of 7 conditions
    "alphaSnd5.mp3": ('E.', ('flite', 'kal16', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd6.mp3": ('Eff.', ('flite', 'kal16', 1.05)),  # heard right in 6 of 7 conditions
    "alphaSnd7.mp3": ('Jee.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd8.mp3": ('H.', ('flite', 'rms', 1.05)),  # heard right in 4 of 7 conditions
    "alphaSnd9.mp3": ('I.', ('hts', 'cmu_us_slt_arctic_hts', 0.85)),  # heard right in 6 of 7 conditions
    "alphaSnd10.mp3": ('Jay.', ('flite', 'slt', 0.85)),  # heard right in 6 of 7 conditions
    "alphaSnd11.mp3": ('Kay.', ('hts', 'cmu_us_slt_arctic_hts', 0.85)),  # heard right in 4 of 7 conditions
    "alphaSnd12.mp3": ('Ell.', ('hts', 'cmu_us_slt_arctic_hts', 0.95)),  # heard right in 7 of 7 conditions
    "alphaSnd13.mp3": ('Em.', ('diphone', 'kal_diphone', 0.85)),  # heard right in 5 of 7 conditions
    "alphaSnd14.mp3": ('En!', ('flite', 'awb', 0.75)),  # heard right in 5 of 7 conditions
    "alphaSnd15.mp3": ('Oh.', ('flite', 'rms', 0.95)),  # heard right in 6 of 7 conditions
    "alphaSnd16.mp3": ('Pee.', ('flite', 'rms', 0.85)),  # heard right in 3 of 7 conditions
    "alphaSnd17.mp3": ('Cue.', ('flite', 'kal16', 0.85)),  # heard right in 6 of 7 conditions
    "alphaSnd18.mp3": ('Ar.', ('diphone', 'kal_diphone', 0.95)),  # heard right in 6 of 7 conditions
    "alphaSnd19.mp3": ('Ess.', ('flite', 'rms', 0.95)),  # heard right in 6 of 7 conditions
    "alphaSnd20.mp3": ('Tee.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd21.mp3": ('You.', ('flite', 'kal16', 0.85)),  # heard right in 7 of 7 conditions
    "alphaSnd22.mp3": ('Vee.', ('flite', 'awb', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd23.mp3": ('Double you.', ('flite', 'kal16', 0.85)),  # heard right in 7 of 7 conditions
    "alphaSnd24.mp3": ('Ex.', ('flite', 'rms', 0.95)),  # heard right in 3 of 7 conditions
    "alphaSnd25.mp3": ('Why.', ('flite', 'rms', 1.05)),  # heard right in 7 of 7 conditions
    "alphaSnd26.mp3": ('Zee.', ('diphone', 'kal_diphone', 1.05)),  # heard right in 5 of 7 conditions
}


def english_task(name, words, voice_name=None):
    """(text, voice) that say a line of voices.txt."""
    if voice_name is None and name in SPOKEN:
        return SPOKEN[name]
    if voice_name is None and name == "numberSnd8.m4a":
        return SPOKEN["numberSnd8.mp3"]
    kind, voice, rate = CANDIDATES[voice_name or ENGLISH][0]
    said, faster = SAID_AS.get(name, (words, 1.0))
    return said, (kind, voice, rate * faster)


def build(source_dir, out_dir, workdir, log, voice_name=None, jobs=1):
    entries = read_list(os.path.join(source_dir, "voices.txt"))
    if voice_name is None:
        # The numbers and letters must say what assets/source/sound/english.txt says.
        import reference
        wrong = reference.english_mismatches(SPOKEN)
        if wrong:
            raise RuntimeError("English says %s" % "; ".join(
                "%s %r as /%s/, not /%s/" % (k, t, got, want) for k, t, want, got in wrong))
    tasks = [english_task(name, words, voice_name) + (os.path.join(out_dir, name), 96) for name, words in entries]
    run_all(tasks, workdir, jobs)
    for name, words in entries:
        log("voice  %-42s %s" % (name, words))
    return [n for n, _ in entries]


# A letter said quicker than this is barely heard: it is said slower.
SHORTEST_LETTER = 0.30  # s of speech
SLOWER = 1.25


def _one(task):
    words, voice, out, kbps, workdir = task
    os.makedirs(workdir, exist_ok=True)
    # Numbers and letters must fit the count's second, however many words.
    short = True if os.path.basename(out).startswith(("numberSnd", "alphaSnd")) else None
    buf = speak(words, voice, workdir, short)
    if os.path.basename(out).startswith("alphaSnd"):
        kind, name, rate = voice
        padding = len(pad(audio.array_f([])))
        for _ in range(3):
            if len(buf) - padding >= SHORTEST_LETTER * audio.RATE:
                break
            rate /= SLOWER
            buf = speak(words, (kind, name, rate), workdir, short)
        if len(buf) - padding < SHORTEST_LETTER * audio.RATE:
            # A diphone voice stretches the pauses around a lone vowel, hardly
            # the vowel itself: the word is drawn out at its own pitch instead.
            head, tail = int(0.01 * audio.RATE), int(0.02 * audio.RATE)
            speech = buf[head:len(buf) - tail]
            buf = pad(tempo(speech, len(speech) / (SHORTEST_LETTER * audio.RATE), workdir))
    write(buf, out, workdir, kbps)
    return out


def run_all(tasks, workdir, jobs):
    """Makes every (words, voice, output file, kbps), each in its own scratch folder."""
    work = [(w, v, o, k, os.path.join(workdir, "t%d" % i)) for i, (w, v, o, k) in enumerate(tasks)]
    if jobs <= 1:
        for t in work:
            _one(t)
        return
    import multiprocessing
    with multiprocessing.Pool(jobs) as pool:
        for _ in pool.imap_unordered(_one, work):
            pass


# --- voice packs -------------------------------------------------------------

# Every language of the game but English, by the folder name of its pack
# (its code without the table's stray blanks): the espeak-ng voice that says
# it, and whether it is written in the Latin alphabet (then it gets the
# names of the letters A-Z as well). espeak-ng reads a numeral as the word
# of its language ("7" comes out as "sept", "sieben", "siedem"), and a lone
# letter as that letter's name there. Five codes of ours are not espeak's:
# ad -> ca, no -> nb, px -> pt-br, zh -> cmn (and em is English: it keeps
# the game's own English voices).
PACKS = {
    "ad": ("ca", True), "af": ("af", True), "ar": ("ar", False), "be": ("be", False),
    "bg": ("bg", False), "bn": ("bn", False), "bs": ("bs", True), "ca": ("ca", True),
    "cs": ("cs", True), "da": ("da", True), "de": ("de", True), "el": ("el", False),
    "eo": ("eo", True), "es": ("es", True), "et": ("et", True), "fa": ("fa", False),
    "fi": ("fi", True), "fr": ("fr", True), "he": ("he", False), "hi": ("hi", False),
    "hr": ("hr", True), "hu": ("hu", True), "id": ("id", True), "it": ("it", True),
    "ja": ("ja", False), "ka": ("ka", False), "kn": ("kn", False), "ko": ("ko", False),
    "lt": ("lt", True), "lv": ("lv", True), "mk": ("mk", False), "mr": ("mr", False),
    "nl": ("nl", True), "no": ("nb", True), "pa": ("pa", False), "pl": ("pl", True),
    "pt": ("pt", True), "px": ("pt-br", True), "ro": ("ro", True), "ru": ("ru", False),
    "sk": ("sk", True), "sl": ("sl", True), "sq": ("sq", True), "sr": ("sr", False),
    "sv": ("sv", True), "ta": ("ta", False), "te": ("te", False), "th": ("th", False),
    "tr": ("tr", True), "uk": ("uk", False), "ur": ("ur", False), "vi": ("vi", True),
    "zh": ("cmn", False),
}
PACK_RATE = 150  # words a minute; slower words ran past the count's second

# What every pack file says, the text fed to the synthesizer and the sounds
# it must come out as, is in assets/source/sound/packs/<code>.txt (see
# reference.py): the build stops when a synthesizer reads one otherwise.

# Languages whose synthesizer does not say every number right: they speak
# English numbers and letters, and the language popup says so.
FALLBACK = {
    "ad": "Festival's Catalan says \"sin\" for cinc [siŋ] and [ə] for the letters A, D, T; "
          "espeak-ng's reads vuit, vint with [v] and quinze as [kwinzə]",
    "ca": "as ad",
    "ar": "espeak-ng reads the unvowelled numbers as consonant clusters (4 \"rbʕt\"), "
          "and with vowel marks keeps the case ending (\"arbaʕat\")",
    "be": "espeak-ng reduces the unstressed я to [ɪ] in six numbers (9 \"dzevits\"), as Russian does",
    "da": "espeak-ng says 3 as [tʁe], not [tʁæ]",
    "he": "espeak-ng reads the vowel points as the English names of the marks; "
          "without them, clusters (1 \"aχt\")",
    "no": "espeak-ng reads 12 as \"tolv\" with its v, 16 as \"sekstən\", and -e as [a]",
    "px": "espeak-ng puts a vowel into 14 (\"katorəzi\") and names M, N, R, Z as \"eme\", \"zet\"",
    "ru": "Festival's voice says 5 without its soft consonants (\"pat\"); espeak-ng reads дц as [dts]",
    "th": "espeak-ng's Thai reads 4 as \"ss\" and 1 as \"hanueng\"",
    "uk": "espeak-ng says 12 as \"dvjanadtsjat\" and 16 with its t",
    "ur": "espeak-ng adds a vowel to 15 and 17 (\"pandəra\") and says 20 as \"bes\"",
}
# Languages whose numbers are right but whose letters are not: numbers in
# the language, letters in English (as the non-Latin alphabets have).
LETTERS_FALLBACK = {
    "sl": "espeak-ng says the letter L as \"eu\"",
    "vi": "espeak-ng names G, J, Q, R, S, X otherwise (G \"de\", Q \"kwi\")",
}


def shipped_packs():
    """Every pack that ships, by folder name."""
    return [code for code in sorted(PACKS) if code not in FALLBACK]


def pack_rows(code):
    """{key: (text, sounds)} of a pack: its table, without letters that fall back."""
    import reference
    rows = reference.read_table(code)
    if code in LETTERS_FALLBACK or not PACKS[code][1]:
        rows = {k: v for k, v in rows.items() if k.startswith("n")}
    return rows


# Every Debian voice that speaks a pack's language, as the measurement
# (check.py --choose-packs) tries them: Festival's first, then espeak-ng's own
# voice and its female variant, each at two rates.
FESTIVAL_VOICES = {
    "ad": ["upc_ca_ona_hts"], "ca": ["upc_ca_ona_hts"],
    "cs": ["czech_dita", "czech_machac", "czech_krb", "czech_ph"],
    "fi": ["suo_fi_lj_diphone", "hy_fi_mv_diphone"],
    "it": ["lp_diphone", "pc_diphone"], "ru": ["msu_ru_nsh_clunits"],
    "hi": ["hindi_NSK_diphone"], "mr": ["marathi_NSK_diphone"], "te": ["telugu_NSK_diphone"],
}
FESTIVAL_HTS = {"upc_ca_ona_hts"}


# What each pack speaks with, chosen by check.py --choose-packs (see
# pack_score there), and what the chosen voice measured: words that clip in
# the synthesizer itself, words said faster to fit the count's second, the
# mean peak-to-loudness ratio in dB (the less, the less the limiter works),
# the median pitch in Hz. A candidate that misreads a word of its table
# loses to every one that does not: so Hindi, Marathi and Telugu speak with
# espeak-ng, since Festival's voices added a vowel after "ek", "tīn" and said
# "m" for "n" before a consonant. No recogniser model for these languages is in
# Debian, so none of them was heard by a recogniser: they are chosen by these
# measurements only.
PACK_CHOICES = {
    "ad": ("upc_ca_ona_hts-1.15", 6, 0, 14.7, 172),
    "af": ("espeak-af+f2-170", 0, 0, 15.4, 162),
    "ar": ("espeak-ar+f2-170", 0, 15, 15.9, 167),
    "be": ("espeak-be+f2-150", 0, 0, 17.1, 155),
    "bg": ("espeak-bg-170", 0, 1, 18.0, 98),
    "bn": ("espeak-bn+f2-150", 0, 0, 15.1, 165),
    "bs": ("espeak-bs+f2-170", 0, 0, 17.1, 175),
    "ca": ("upc_ca_ona_hts-1.15", 6, 0, 14.7, 172),
    "cs": ("czech_krb-1.00", 0, 0, 14.6, 262),
    "da": ("espeak-da+f2-170", 0, 0, 16.1, 170),
    "de": ("espeak-de+f2-150", 0, 0, 15.8, 172),
    "el": ("espeak-el-150", 0, 0, 17.4, 94),
    "eo": ("espeak-eo+f2-150", 0, 0, 15.3, 172),
    "es": ("espeak-es+f2-170", 0, 0, 16.0, 167),
    "et": ("espeak-et-170", 0, 3, 17.6, 91),
    "fa": ("espeak-fa+f2-170", 0, 0, 15.3, 172),
    "fi": ("suo_fi_lj_diphone-1.15", 0, 3, 14.5, 158),
    "fr": ("espeak-fr+f2-135", 0, 0, 15.2, 170),
    "he": ("espeak-he-170", 0, 8, 16.2, 100),
    "hi": ("espeak-hi+f2-135", 0, 0, 15.4, 162),
    "hr": ("espeak-hr+f2-170", 0, 0, 17.1, 175),
    "hu": ("espeak-hu-170", 0, 0, 17.2, 82),
    "id": ("espeak-id+f2-170", 0, 1, 15.5, 153),
    "it": ("lp_diphone-1.00", 1, 0, 13.3, 208),
    "ja": ("espeak-ja+f2-170", 0, 0, 15.7, 187),
    "ka": ("espeak-ka-150", 0, 0, 17.6, 82),
    "kn": ("espeak-kn-150", 0, 1, 17.3, 85),
    "ko": ("espeak-ko-170", 0, 0, 16.1, 90),
    "lt": ("espeak-lt-170", 0, 4, 16.3, 98),
    "lv": ("espeak-lv-170", 0, 1, 18.5, 96),
    "mk": ("espeak-mk-170", 0, 0, 17.5, 97),
    "mr": ("espeak-mr+f2-150", 0, 0, 15.7, 167),
    "nl": ("espeak-nl+f2-170", 0, 0, 15.8, 165),
    "no": ("espeak-nb+f2-150", 0, 0, 15.5, 184),
    "pa": ("espeak-pa+f2-150", 0, 0, 15.7, 167),
    "pl": ("espeak-pl-170", 0, 0, 16.7, 89),
    "pt": ("espeak-pt+f2-150", 0, 0, 15.3, 170),
    "px": ("espeak-pt-br+f2-150", 0, 0, 15.3, 160),
    "ro": ("espeak-ro+f2-170", 0, 6, 15.7, 162),
    "ru": ("msu_ru_nsh_clunits-1.00", 0, 3, 14.3, 141),
    "sk": ("espeak-sk+f2-170", 0, 0, 16.1, 153),
    "sl": ("espeak-sl+f2-170", 0, 0, 16.2, 162),
    "sq": ("espeak-sq-170", 0, 0, 17.2, 97),
    "sr": ("espeak-sr+f2-135", 0, 0, 16.1, 160),
    "sv": ("espeak-sv+f2-150", 0, 0, 15.3, 162),
    "ta": ("espeak-ta+f2-170", 0, 0, 17.2, 158),
    "te": ("espeak-te+f2-170", 0, 0, 16.8, 155),
    "th": ("espeak-th+f2-170", 0, 0, 15.3, 197),
    "tr": ("espeak-tr+f2-170", 0, 0, 15.5, 165),
    "uk": ("espeak-uk-170", 0, 0, 19.6, 98),
    "ur": ("espeak-ur+f2-135", 0, 0, 15.1, 170),
    "vi": ("espeak-vi-170", 0, 0, 16.7, 116),
    "zh": ("espeak-cmn+f2-170", 1, 0, 15.0, 187),
}


def pack_candidates(code):
    """Every voice the measurement tries for a pack, by its short name."""
    out = {}
    for name in FESTIVAL_VOICES.get(code, []):
        kind = "hts" if name in FESTIVAL_HTS else "diphone"
        for rate in (1.0, 1.15):
            out["%s-%.2f" % (name, rate)] = (kind, name, rate)
    espeak = PACKS[code][0]
    for variant in ("", "+f2"):
        for rate in (135, 150, 170):
            out["espeak-%s%s-%d" % (espeak, variant, rate)] = ("espeak", espeak + variant, rate)
    return out


def pack_lines(code, voice=None):
    """[(file name, text)] of a pack: the numbers 1-20 (eight also as the pop's
    m4a) and, where its letters ship, the letters A-Z."""
    rows = pack_rows(code)
    lines = [("numberSnd%d.mp3" % n, rows["n%d" % n][0]) for n in range(1, 21)]
    lines.append(("numberSnd8.m4a", rows["n8"][0]))
    lines += [("alphaSnd%d.mp3" % (k + 1), rows[chr(ord("A") + k)][0])
              for k in range(26) if chr(ord("A") + k) in rows]
    return lines


def pack_voice(code):
    choice = PACK_CHOICES.get(code)
    if choice:
        return pack_candidates(code)[choice[0]]
    return ("espeak", PACKS[code][0], PACK_RATE)


def build_packs(out_dir, workdir, log, codes=None, jobs=4):
    """Writes voices/<code>/ for each pack (all of them by default); a
    language that falls back loses its folder, and the build stops on a
    pack whose synthesizer reads a word otherwise than its table says."""
    import reference
    import shutil
    tasks = []
    for code in codes or sorted(PACKS):
        folder = os.path.join(out_dir, "voices", code)
        if code in FALLBACK:
            shutil.rmtree(folder, ignore_errors=True)
            log("pack   %-3s English: %s" % (code, FALLBACK[code]))
            continue
        wrong = reference.mismatches(code, pack_voice(code), pack_rows(code))
        if wrong:
            raise RuntimeError("pack %s says %s" % (code, "; ".join(
                "%s %r as /%s/, not /%s/" % (k, t, got, want) for k, t, want, got in wrong)))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder, exist_ok=True)
        for name, text in pack_lines(code):
            tasks.append((text, pack_voice(code), os.path.join(folder, name), PACK_KBPS))
        log("pack   %-3s %-28s %d files" % (code, pack_voice(code)[1], len(pack_lines(code))))
    run_all(tasks, workdir, jobs)
