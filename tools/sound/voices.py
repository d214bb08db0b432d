"""Spoken voices: Festival's HTS voice "slt" reads each line of voices.txt.

The voice keeps its natural pitch: raising it (sox pitch, or a faster
resample) made the words measurably harder to tell apart. It speaks more
slowly than it would, and single words (numbers, letters, "Go!") slowest of
all, so a small child hears every sound of them. The silence before and after
the words is cut so a voice starts the moment a balloon pops, but weak
consonants at the edges ("f", "s") are kept whole; short fades keep the edges
click-free, and every voice is brought to one loudness.
"""

import math
import os

import audio

VOICE = "(voice_cmu_us_slt_arctic_hts)"
# hts_engine's speaking rate ("-r"): below 1 every phone lasts longer.
RATE_ONE_WORD = 0.82
RATE_PHRASE = 0.88

TARGET_LUFS = -16.0
SHAPING = []  # extra sox effects on the raw speech, before resampling

FRAME = 0.005  # s, envelope window for trimming
EDGE_DB = -45.0  # below the loudest window: counts as silence ...
ABOVE_HISS_DB = 15.0  # ... and so does anything this close to the synthesizer's own hiss
LEAD_IN = 0.004  # s kept before the first sound
TAIL = 0.035  # s kept after the last sound, faded out


# At the end of a number or alphabet game each symbol's voice is cut off after
# 1.0 s, so a single word that the slow rate would stretch past this is said
# at the phrase rate instead.
ONE_WORD_LONGEST = 0.95  # s of speech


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


def speak(words, workdir):
    """Synthesizes the words and returns the trimmed mono buffer at audio.RATE."""
    if len(words.split()) == 1:
        buf = synthesize(words, RATE_ONE_WORD, workdir)
        if len(buf) <= ONE_WORD_LONGEST * audio.RATE:
            return pad(buf)
    return pad(synthesize(words, RATE_PHRASE, workdir))


def pad(buf):
    # A breath of silence on both sides, so no player starts or ends mid-waveform.
    return audio.array_f([0.0] * int(0.01 * audio.RATE)) + buf + audio.array_f([0.0] * int(0.02 * audio.RATE))


def synthesize(words, rate, workdir):
    text_path = os.path.join(workdir, "words.txt")
    raw_path = os.path.join(workdir, "speech.wav")
    f32_path = os.path.join(workdir, "speech.f32")
    with open(text_path, "w", encoding="utf-8") as f:
        f.write(words + "\n")
    tweak = '(set! hts_engine_params (append hts_engine_params (list (list "-r" %s))))' % rate
    audio.run(["text2wave", "-eval", VOICE, "-eval", tweak, text_path, "-o", raw_path])
    audio.to_f32(raw_path, f32_path, 1, ["highpass", "70", *SHAPING, "rate", "-v", str(audio.RATE)])
    buf = trim(audio.read_f32(f32_path))
    for p in (text_path, raw_path, f32_path):
        os.remove(p)
    return buf


def build(source_dir, out_dir, workdir, log):
    entries = read_list(os.path.join(source_dir, "voices.txt"))
    made = []
    for name, words in entries:
        buf = speak(words, workdir)
        out = os.path.join(out_dir, name)
        if name.endswith(".m4a"):
            wav = os.path.join(workdir, "m4a_source.wav")
            buf = audio.normalise(buf, 1, TARGET_LUFS, -1.5, os.path.join(workdir, "m.f32"))
            audio.write_wav16(wav, buf, 1)
            audio.encode_m4a(wav, out, 96)
            os.remove(wav)
        else:
            audio.finish(buf, 1, out, workdir, TARGET_LUFS)
        log("voice  %-42s %s" % (name, words))
        made.append(name)
    return made
