"""Spoken voices: every line of voices.txt in English, and the voice packs, the
numbers and letters said in each of the game's other languages.

The English voice and rate were chosen by measurement: check.py --choose makes
every voice file with each candidate below, and a speech recogniser
(pocketsphinx with its US English model) picks, for each file, one phrase out
of all the game's own phrases. What each candidate scored is kept next to it
in CANDIDATES: numbers of 21 (eight twice, as mp3 and m4a), letters of 26,
phrases of 25 heard right. Trying espeak-ng at 130 and 160 words a minute,
en-gb-x-rp, en-us+f2 and slt at rate 0.7 gave no better letters (6 to 15).
slt at its own rate is heard right most often, so it speaks; the old slower
rate (0.82 for single words) lost a number, two letters and a phrase.
The letters stay short of the goal of 23: the recogniser takes most of
"bee", "see", "dee", "ee", "pee", "vee", "zee" for one another, with every
voice and every spelling tried ("B.", "Be.", "Sea.", "Pea.", "Zed.").

The silence before and after the words is cut so a voice starts the moment a
balloon pops, but weak consonants at the edges ("f", "s") are kept whole;
short fades keep the edges click-free. Every voice is then brought to one
loudness; a gentle look-ahead limiter takes the odd loud peak down, so a word
with one sharp consonant still reaches the target instead of staying quiet.
"""

import math
import os

import audio

# A voice: (synthesizer, voice name, rate).
#   "hts":     a Festival HTS voice; rate is hts_engine's "-r" (below 1: slower)
#   "diphone": a Festival diphone or unit voice; rate divides its durations
#   "espeak":  espeak-ng; rate is words per minute
CANDIDATES = {
    # name: (voice, (numbers, letters, phrases) heard right)
    "slt-0.82": (("hts", "cmu_us_slt_arctic_hts", 0.82), (19, 14, 21)),
    "slt-1.0": (("hts", "cmu_us_slt_arctic_hts", 1.0), (20, 16, 22)),
    "kal-1.0": (("diphone", "kal_diphone", 1.0), (18, 15, 22)),
    "ked-1.0": (("diphone", "ked_diphone", 1.0), (16, 9, 21)),
    "espeak-us-150": (("espeak", "en-us", 150), (9, 7, 13)),
    "espeak-us-175": (("espeak", "en-us", 175), (8, 9, 11)),
    "espeak-gb-150": (("espeak", "en-gb", 150), (8, 9, 10)),
}
ENGLISH = "slt-1.0"

TARGET_LUFS = -16.0
CEILING_DB = -1.5
LOUDNESS_TOLERANCE_DB = 1.5  # every voice ends this close to the target
SHAPING = []  # extra sox effects on the raw speech, before resampling

FRAME = 0.005  # s, envelope window for trimming
EDGE_DB = -45.0  # below the loudest window: counts as silence ...
ABOVE_HISS_DB = 15.0  # ... and so does anything this close to the synthesizer's own hiss
LEAD_IN = 0.004  # s kept before the first sound
TAIL = 0.035  # s kept after the last sound, faded out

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


def speak(words, voice, workdir, short=None):
    """Synthesizes the words and returns the trimmed, padded mono buffer at audio.RATE.

    A `short` line (by default: a single word) that runs past ONE_WORD_LONGEST
    is said faster, up to three times.
    """
    if short is None:
        short = len(words.split()) == 1
    kind, name, rate = voice
    buf = synthesize(words, voice, workdir)
    for _ in range(3):
        if not short or len(buf) <= ONE_WORD_LONGEST * audio.RATE:
            break
        rate *= FASTER
        buf = synthesize(words, (kind, name, rate), workdir)
    return pad(buf)


def pad(buf):
    # A breath of silence on both sides, so no player starts or ends mid-waveform.
    return audio.array_f([0.0] * int(0.01 * audio.RATE)) + buf + audio.array_f([0.0] * int(0.02 * audio.RATE))


def synthesize(words, voice, workdir):
    kind, name, rate = voice
    text_path = os.path.join(workdir, "words.txt")
    raw_path = os.path.join(workdir, "speech.wav")
    f32_path = os.path.join(workdir, "speech.f32")
    with open(text_path, "w", encoding="utf-8") as f:
        f.write(words + "\n")
    if kind == "espeak":
        audio.run(["espeak-ng", "-v", name, "-s", str(int(round(rate))), "-f", text_path, "-w", raw_path])
    else:
        if kind == "hts":
            tweak = '(set! hts_engine_params (append hts_engine_params (list (list "-r" %s))))' % rate
        else:
            tweak = "(Parameter.set 'Duration_Stretch %.4f)" % (1.0 / rate)
        audio.run(["text2wave", "-eval", "(voice_%s)" % name, "-eval", tweak, text_path, "-o", raw_path])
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


def level(buf, scratch):
    """Brings the buffer to TARGET_LUFS, limiting the peaks to CEILING_DB."""
    ceiling = 10.0 ** (CEILING_DB / 20.0)
    for _ in range(4):
        audio.write_f32(scratch, buf)
        lufs, _ = audio.loudness(scratch, 1)
        off = TARGET_LUFS - lufs
        if abs(off) < 0.2 and audio.peak(buf) <= ceiling:
            break
        g = 10.0 ** (off / 20.0)
        buf = limit(audio.array_f(x * g for x in buf), ceiling)
    os.remove(scratch)
    return buf


def write(buf, out, workdir, kbps):
    buf = level(buf, os.path.join(workdir, "level.f32"))
    wav = os.path.join(workdir, "voice.wav")

    def encode(b):
        audio.write_wav16(wav, b, 1)
        if out.endswith(".m4a"):
            audio.encode_m4a(wav, out, kbps)
        else:
            audio.encode_mp3(wav, out, 1, kbps)
        os.remove(wav)

    encode(buf)
    gain_db = 0.0
    passes = 0 if kbps >= 96 else 3 if out.endswith(".m4a") else 1
    for _ in range(passes):
        # A low bit rate drops the top of the spectrum, and with it up to 2 dB
        # of loudness, and AAC overshoots the peaks it was given: measure what
        # the encoder made and level again.
        raw = os.path.join(workdir, "encoded.f32")
        audio.run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i", out, "-f", "f32le",
                   "-ac", "1", "-ar", str(audio.RATE), raw])
        lufs, _ = audio.loudness(raw, 1)
        top = audio.peak(audio.read_f32(raw))
        os.remove(raw)
        off = TARGET_LUFS - lufs
        room = audio.db(0.97) - audio.db(top) if top > 0.97 else 0.0
        if abs(off) <= 0.3 and room >= 0.0:
            break
        gain_db += min(off, room) if room < 0.0 else off
        g = 10.0 ** (gain_db / 20.0)
        encode(limit(audio.array_f(x * g for x in buf), 10.0 ** (CEILING_DB / 20.0)))


def build(source_dir, out_dir, workdir, log, voice_name=None, jobs=1):
    voice = CANDIDATES[voice_name or ENGLISH][0]
    entries = read_list(os.path.join(source_dir, "voices.txt"))
    tasks = [(words, voice, os.path.join(out_dir, name), 96) for name, words in entries]
    run_all(tasks, workdir, jobs)
    for name, words in entries:
        log("voice  %-42s %s" % (name, words))
    return [n for n, _ in entries]


def _one(task):
    words, voice, out, kbps, workdir = task
    os.makedirs(workdir, exist_ok=True)
    # Numbers and letters must fit the count's second, however many words.
    short = True if os.path.basename(out).startswith(("numberSnd", "alphaSnd")) else None
    write(speak(words, voice, workdir, short), out, workdir, kbps)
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

# espeak-ng's Hebrew reads no digits, so its numbers are written out.
WORDS = {
    "he": ["אחת", "שתיים", "שלוש", "ארבע", "חמש", "שש", "שבע", "שמונה", "תשע", "עשר",
           "אחת עשרה", "שתים עשרה", "שלוש עשרה", "ארבע עשרה", "חמש עשרה", "שש עשרה",
           "שבע עשרה", "שמונה עשרה", "תשע עשרה", "עשרים"],
}


def pack_lines(code):
    """[(file name, text)] of a pack: the numbers 1-20 (eight also as the pop's
    m4a) and, in a Latin-alphabet language, the letters A-Z."""
    espeak, latin = PACKS[code]
    numbers = WORDS.get(code) or [str(n) for n in range(1, 21)]
    lines = [("numberSnd%d.mp3" % n, numbers[n - 1]) for n in range(1, 21)]
    lines.append(("numberSnd8.m4a", numbers[7]))
    if latin:
        # A letter alone, in capitals, is spelt out as its name.
        lines += [("alphaSnd%d.mp3" % k, chr(ord("A") + k - 1)) for k in range(1, 27)]
    return lines


def pack_voice(code):
    return ("espeak", PACKS[code][0], PACK_RATE)


def build_packs(out_dir, workdir, log, codes=None, jobs=4):
    """Writes voices/<code>/ for each pack (all of them by default)."""
    tasks = []
    for code in codes or sorted(PACKS):
        folder = os.path.join(out_dir, "voices", code)
        os.makedirs(folder, exist_ok=True)
        for name, text in pack_lines(code):
            tasks.append((text, pack_voice(code), os.path.join(folder, name), PACK_KBPS))
        log("pack   %-3s %-6s %d files" % (code, PACKS[code][0], len(pack_lines(code))))
    run_all(tasks, workdir, jobs)
