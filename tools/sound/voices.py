"""Spoken voices: Festival's HTS voice "slt" reads each line of voices.txt.

The synthesized speech is slowed a little for small listeners, raised by a
semitone and a half (a brighter, friendlier tone), trimmed of silence at both
ends so it starts the moment a balloon pops, faded at the edges so it never
clicks, and brought to one loudness.
"""

import math
import os

import audio

VOICE = "(voice_cmu_us_slt_arctic_hts)"
# "-r" is hts_engine's speaking rate: 0.9 stretches every phone by about 11 %.
RATE_TWEAK = '(set! hts_engine_params (append hts_engine_params (list (list "-r" 0.9))))'

TARGET_LUFS = -16.0
PITCH_CENTS = 150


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
    """Synthesizes the words and returns the shaped, trimmed mono buffer."""
    text_path = os.path.join(workdir, "words.txt")
    raw_path = os.path.join(workdir, "speech.wav")
    f32_path = os.path.join(workdir, "speech.f32")
    with open(text_path, "w", encoding="utf-8") as f:
        f.write(words + "\n")
    audio.run(["text2wave", "-eval", VOICE, "-eval", RATE_TWEAK, text_path, "-o", raw_path])
    audio.to_f32(raw_path, f32_path, 1, [
        "highpass", "70",
        # Trim: drop everything quieter than -48 dB before the first and after the last sound.
        "silence", "1", "0.01", "-48d", "reverse", "silence", "1", "0.01", "-48d", "reverse",
        "pitch", str(PITCH_CENTS),
        "rate", "-v", str(audio.RATE),
    ])
    buf = audio.read_f32(f32_path)
    # sox cannot fade out a stream of unknown length, so the edges are shaped here:
    # 8 ms in, 60 ms out, then a breath of silence on both sides.
    n = len(buf)
    fade_in = min(n // 4, int(0.008 * audio.RATE))
    fade_out = min(n // 2, int(0.06 * audio.RATE))
    for i in range(fade_in):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(fade_out):
        buf[n - fade_out + i] *= 0.5 + 0.5 * math.cos(math.pi * i / fade_out)
    pad = audio.array_f([0.0] * int(0.01 * audio.RATE))
    buf = pad + buf + audio.array_f([0.0] * int(0.03 * audio.RATE))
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
