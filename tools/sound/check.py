"""Listen-check of the shipped sounds: every file is there, decodes, has a sane
length and loudness, never clips, and the music loops run on without a jump.

Prints one line per file and exits non-zero when a file fails.
"""

import array
import json
import math
import os
import subprocess
import sys
import tempfile

import audio
import effects
import music
import voices


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_format",
                          "-show_streams", path], stdout=subprocess.PIPE, check=True).stdout
    return json.loads(out)


def decode(path, channels, raw):
    # ffmpeg trims the encoder delay recorded in the mp3 info frame, as a gapless player does.
    audio.run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i", path, "-f", "f32le",
               "-ac", str(channels), "-ar", str(audio.RATE), raw])
    return audio.read_f32(raw)


LATEST_START = 0.060  # s: a word heard later than this after its balloon pops lags
START_DB = -40.0  # a 5 ms window this close to the loudest has begun the word


def word_start(buf):
    """Seconds from the file's start to the first 5 ms window within 40 dB
    of its loudest: where a listener hears the word begin."""
    step = int(0.005 * audio.RATE)
    energy = [sum(x * x for x in buf[i:i + step]) / step for i in range(0, len(buf) - step + 1, step)]
    if not energy or max(energy) <= 0.0:
        return 0.0
    floor = max(energy) * 10.0 ** (START_DB / 10.0)
    return next(k for k, e in enumerate(energy) if e >= floor) * 0.005


def voice_failures(name, seconds, lufs, start=0.0):
    """What is wrong with one voice file of this length, loudness and word start."""
    out = []
    if start > LATEST_START:
        out.append("%s: the word starts %.0f ms in, later than %.0f ms" % (
            name, start * 1000, LATEST_START * 1000))
    if abs(lufs - voices.TARGET_LUFS) > voices.LOUDNESS_TOLERANCE_DB:
        out.append("%s: %.1f LUFS, more than %.1f dB off the voices' %.1f" % (
            name, lufs, voices.LOUDNESS_TOLERANCE_DB, voices.TARGET_LUFS))
    if not 0.2 <= seconds <= 3.5:
        out.append("%s: %.2f s is no length for a spoken word" % (name, seconds))
    if name.startswith(("numberSnd", "alphaSnd")) and seconds > 1.0:
        out.append("%s: %.2f s; the end-of-game count cuts every symbol at 1.0 s" % (name, seconds))
    return out


def loop_jump(buf, channels):
    """Size of the step from the last frame to the first, against the loop's own
    largest steps (the 99.9th percentile of frame-to-frame differences)."""
    steps = sorted(abs(buf[i] - buf[i - channels]) for i in range(channels, len(buf)))
    typical = steps[int(len(steps) * 0.999)]
    wrap = max(abs(buf[c] - buf[len(buf) - channels + c]) for c in range(channels))
    return wrap, typical


def main(out_dir, source_dir):
    expected = [(n, 1, "voice") for n, _ in voices.read_list(os.path.join(source_dir, "voices.txt"))]
    expected += [(n, 1, "effect") for n, *_ in effects.EFFECTS]
    expected += [(n, 2, "music") for n, _ in music.MUSIC]
    failures = []
    total = 0
    entries = voices.read_list(os.path.join(source_dir, "voices.txt"))
    heard, listened = {}, None
    if all(os.path.isfile(os.path.join(out_dir, n)) for n, _ in entries):
        listened = [(label, robustness(entries, out_dir, setup=setup, whole=whole))
                    for label, setup, whole in LISTENERS]
        heard = listened[0][1]["clean"][1]
    with tempfile.TemporaryDirectory(prefix="zeffolo-check-") as work:
        raw = os.path.join(work, "d.f32")
        for name, channels, kind in expected:
            path = os.path.join(out_dir, name)
            if not os.path.isfile(path):
                failures.append("%s: missing" % name)
                continue
            total += os.path.getsize(path)
            info = probe(path)
            stream = info["streams"][0]
            codec = stream["codec_name"]
            want = "aac" if name.endswith(".m4a") else "mp3"
            if codec != want:
                failures.append("%s: codec %s, not %s" % (name, codec, want))
            if want == "aac" and "mp4" not in info["format"]["format_name"]:
                failures.append("%s: container %s, not MP4" % (name, info["format"]["format_name"]))
            # The MP4 brand fields are part of the container, not tags anyone wrote.
            tags = set(info["format"].get("tags", {})) - {"major_brand", "minor_version", "compatible_brands"}
            # "encoder" is read from lame's info frame, which gapless decoders need.
            tags |= set(stream.get("tags", {})) - {"language", "handler_name", "vendor_id", "encoder"}
            with open(path, "rb") as f:
                data = f.read()
            if data[:3] == b"ID3" or data[-128:-125] == b"TAG":
                tags.add("ID3")
            if tags:
                failures.append("%s: carries tags %s" % (name, sorted(tags)))
            buf = decode(path, channels, raw)
            seconds = len(buf) / channels / audio.RATE
            top = audio.peak(buf)
            audio.write_f32(raw, buf)
            lufs, true_peak = audio.loudness(raw, channels)
            note = ""
            if top >= 0.999:
                failures.append("%s: clips (peak %.4f)" % (name, top))
            if name in heard:
                said, got = heard[name]
                note = "heard %r" % got + ("" if got == said else ", not %r" % said)
            if kind == "voice":
                failures += voice_failures(name, seconds, lufs, word_start(buf))
            if kind == "effect" and not 0.05 <= seconds <= 2.0:
                failures.append("%s: %.2f s is no length for an effect" % (name, seconds))
            if kind == "music":
                if seconds < 30.0:
                    failures.append("%s: loop is only %.1f s" % (name, seconds))
                wrap, typical = loop_jump(buf, channels)
                note = "loop step %.4f (99.9%% of steps < %.4f)" % (wrap, typical)
                if wrap > typical:
                    failures.append("%s: jump at the loop point %.4f" % (name, wrap))
            print("%-6s %-42s %6.2f s %6.1f LUFS peak %6.1f dBFS %s" % (
                kind, name, seconds, lufs, audio.db(top), note))
    print("total %.2f MB in %d files" % (total / 1e6, len(expected)))
    if listened is not None:
        print("recognition (numbers and letters in their SPOKEN voices, the rest %s), by recogniser "
              "setups no voice was chosen with:" % voices.ENGLISH)
        for label, results in listened:
            print("  %s:" % label)
            for line in room_lines(results):
                print("  " + line)
            failures += ["%s (%s)" % (f, label) for f in room_failures(results)]
    failures += check_packs(out_dir)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


# --- closed-set recognition -------------------------------------------------

MODEL = "/usr/share/pocketsphinx/model/en-us"
# Words of ours the recogniser's dictionary lacks.
EXTRA_WORDS = {"aww": "AO", "zeffolo": "Z EH F OW L OW", "byebye": "B AY B AY"}  # "Bye-bye!"
# Heard right at least this many of each group, or the check fails.
GOALS = {"numbers": 20, "letters": 23, "phrases": None}  # None: every one


def heard_as(name, words):
    """What the recogniser should hear: a letter file its letter, else the words."""
    if name.startswith("alphaSnd"):
        return chr(ord("a") + int(name[len("alphaSnd"):].split(".")[0]) - 1)
    return " ".join("".join(c for c in w.lower() if c.isalpha() or c == "'").strip("'")
                    for w in words.split()).strip()


def group_of(name):
    if name.startswith("numberSnd"):
        return "numbers"
    if name.startswith("alphaSnd"):
        return "letters"
    return "phrases"


def _grammar(phrases, work):
    gram = os.path.join(work, "phrases.gram")
    with open(gram, "w") as f:
        f.write("#JSGF V1.0;\ngrammar phrases;\npublic <p> = %s;\n" % " | ".join(sorted(phrases)))
    wanted = {w for p in phrases for w in p.split()}
    lines = []
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as f:
        for line in f:
            word = line.split(" ", 1)[0]
            if word.split("(")[0] in wanted:
                lines.append(line)
    for w, phones in EXTRA_WORDS.items():
        if w in wanted:
            lines.append("%s %s\n" % (w, phones))
    dic = os.path.join(work, "phrases.dict")
    with open(dic, "w", encoding="utf-8") as f:
        f.writelines(lines)
    return gram, dic


# Three setups of the recogniser. Voices are chosen with the first; the
# figures the check reports and holds to its goals come from the other two,
# which no choice was tuned on. The second listens as a stream, as the first
# does, but with its own noise removal, a heavier language weight, no second
# pass, and room for a breath between the words. The third hears each file
# whole, as one utterance (pocketsphinx_batch): no voice detector decides
# where the word is, and the cepstral mean is the file's own. Its front end
# adds half a bit of dither (seeded, so a run repeats), as any real playback
# has a noise floor: on digital silence its log energies run to minus
# infinity.
SELECT = ["-remove_noise", "no"]  # its noise removal ate the weak starts of single words
REPORT = ["-remove_noise", "yes", "-lw", "10", "-wip", "0.2", "-fwdflat", "no", "-bestpath", "no",
          "-beam", "1e-60", "-pbeam", "1e-60", "-wbeam", "1e-40"]
WHOLE_FILE = ["-dither", "yes", "-seed", "7"]
# The setups the check reports: (name, arguments, whole file).
LISTENERS = [("stream", REPORT, False), ("whole file", WHOLE_FILE, True)]

# The rooms a voice is heard in: as shipped; under pink noise 15 dB below the
# speech, with three seeds; through a small speaker (300-3400 Hz); played 5 %
# fast and 5 % slow.
NOISE_SNR_DB = 15.0
NOISE_SEEDS = (1, 2, 3)
CONDITIONS = ["clean"] + ["noisy %d" % k for k in NOISE_SEEDS] + ["small speaker", "5% faster", "5% slower"]
ROOMS = {"clean": ["clean"], "noisy": ["noisy %d" % k for k in NOISE_SEEDS],
         "small speaker": ["small speaker"], "speed": ["5% faster", "5% slower"]}


def pink(n, seed):
    """n samples of pink noise (Paul Kellet's filter on seeded white noise), RMS 1."""
    import random
    rng = random.Random(seed)
    b0 = b1 = b2 = b3 = b4 = b5 = b6 = 0.0
    out = []
    for _ in range(n):
        w = rng.uniform(-1.0, 1.0)
        b0 = 0.99886 * b0 + w * 0.0555179
        b1 = 0.99332 * b1 + w * 0.0750759
        b2 = 0.96900 * b2 + w * 0.1538520
        b3 = 0.86650 * b3 + w * 0.3104856
        b4 = 0.55000 * b4 + w * 0.5329522
        b5 = -0.7616 * b5 - w * 0.0168980
        out.append(b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362)
        b6 = w * 0.115926
    rms = math.sqrt(sum(x * x for x in out) / max(1, n))
    return [x / rms for x in out]


def speech_rms(buf, rate):
    """RMS of the 20 ms frames within 40 dB of the loudest: the word, not its pauses."""
    step = int(0.02 * rate)
    frames = [sum(x * x for x in buf[i:i + step]) / step for i in range(0, len(buf) - step + 1, step)]
    if not frames or max(frames) <= 0.0:
        return 0.0
    floor = max(frames) * 1e-4
    loud = [e for e in frames if e >= floor]
    return math.sqrt(sum(loud) / len(loud))


def make_condition(wav, condition, work):
    """Rewrites the 16 kHz wav as heard in the condition."""
    if condition == "clean":
        return
    tmp = wav + ".c.wav"
    if condition.startswith("noisy"):
        import wave
        with wave.open(wav, "rb") as w:
            pcm = array.array("h", w.readframes(w.getnframes()))
        buf = [x / 32768.0 for x in pcm]
        level = speech_rms(buf, 16000) * 10.0 ** (-NOISE_SNR_DB / 20.0)
        noise = pink(len(buf), int(condition.split()[1]))
        mixed = [x + level * v for x, v in zip(buf, noise)]
        top = max(1.0, max(abs(x) for x in mixed))
        out = array.array("h", (int(round(32767.0 * x / top)) for x in mixed))
        with wave.open(tmp, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(16000)
            w.writeframes(out.tobytes())
    elif condition == "small speaker":
        audio.run(["sox", "-R", "-D", wav, tmp, "sinc", "300-3400"])
    else:
        factor = "1.05" if "faster" in condition else "0.95"
        audio.run(["sox", "-R", "-D", wav, tmp, "speed", factor, "rate", "16000"])
    os.replace(tmp, wav)


def _prepare(path, wav, condition):
    """Writes the file as the recogniser hears it in the condition: 16 kHz
    mono with a third of a second of silence around the word."""
    audio.run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i", path, "-ac", "1", "-ar", "16000",
               "-af", "adelay=300,apad=pad_dur=0.3", wav])
    make_condition(wav, condition, os.path.dirname(wav))


def _words(out):
    return " ".join(out.split()).lower()


def _hear(task):
    """What the stream decoder hears in one file."""
    path, gram, dic, wav, condition, setup = task
    _prepare(path, wav, condition)
    out = audio.run(["pocketsphinx_continuous", "-infile", wav, "-hmm", os.path.join(MODEL, "en-us"),
                     "-jsgf", gram, "-dict", dic, "-logfn", os.devnull] + list(setup)).stdout
    os.remove(wav)
    return _words(out.decode("utf-8", "replace"))


def _hear_whole(task):
    """What the whole-file decoder hears in one file. One run a file: the
    dither's random numbers run on from file to file within a run, so a file
    is heard the same whoever shares its run."""
    path, gram, dic, wav, condition, setup = task
    _prepare(path, wav, condition)
    folder, name = os.path.split(wav[:-len(".wav")])
    ctl, hyp = wav + ".ctl", wav + ".hyp"
    with open(ctl, "w") as f:
        f.write(name + "\n")
    audio.run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "44", "-cepdir", folder, "-cepext", ".wav",
               "-ctl", ctl, "-hyp", hyp, "-hmm", os.path.join(MODEL, "en-us"), "-jsgf", gram, "-dict", dic,
               "-logfn", os.devnull] + list(setup))
    with open(hyp, encoding="utf-8", errors="replace") as f:
        # "words (name score)"; a file heard as nothing has no words.
        words = f.read().rstrip("\n").rpartition(" (")[0]
    for p in (wav, ctl, hyp):
        os.remove(p)
    return _words(words)


def recognise(entries, sound_dir, jobs=4, condition="clean", setup=SELECT, whole=False):
    """Returns {group: (right, total)} and {file: (said, heard)}."""
    import multiprocessing
    with tempfile.TemporaryDirectory(prefix="zeffolo-hear-") as work:
        said = [(n, heard_as(n, w)) for n, w in entries]
        gram, dic = _grammar({s for _, s in said}, work)
        tasks = [(os.path.join(sound_dir, n), gram, dic, os.path.join(work, "h%d.wav" % i), condition, setup)
                 for i, (n, _) in enumerate(said)]
        with multiprocessing.Pool(jobs) as pool:
            heard = pool.map(_hear_whole if whole else _hear, tasks)
    scores = {}
    for (name, s), h in zip(said, heard):
        right, total = scores.get(group_of(name), (0, 0))
        scores[group_of(name)] = (right + (h == s), total + 1)
    return scores, {name: (s, h) for (name, s), h in zip(said, heard)}


def robustness(entries, sound_dir, jobs=4, setup=REPORT, whole=False):
    """{condition: ({group: (right, total)}, {file: (said, heard)})} over every condition."""
    return {c: recognise(entries, sound_dir, jobs, c, setup, whole) for c in CONDITIONS}


# What each group must reach in each room (the worst of its conditions
# counts); None: every one.
ROOM_GOALS = {
    ("numbers", "clean"): None, ("numbers", "noisy"): 19,
    ("letters", "clean"): 23, ("letters", "noisy"): 15, ("letters", "small speaker"): 18,
    ("phrases", "clean"): None,
}


def room_scores(results):
    """{(group, room): worst right count over the room's conditions, total}."""
    out = {}
    for room, conditions in ROOMS.items():
        for group in ("numbers", "letters", "phrases"):
            counts = [results[c][0].get(group, (0, 0)) for c in conditions if c in results]
            if counts:
                out[(group, room)] = (min(r for r, _ in counts), counts[0][1])
    return out


def room_failures(results):
    out = []
    for (group, room), want in ROOM_GOALS.items():
        right, total = room_scores(results).get((group, room), (0, 0))
        goal = total if want is None else want
        if right < goal:
            out.append("recognition: %s %s %d/%d, goal %d" % (group, room, right, total, goal))
    return out


def room_lines(results):
    lines = []
    for group in ("numbers", "letters", "phrases"):
        parts = []
        for c in CONDITIONS:
            if c in results:
                r, t = results[c][0].get(group, (0, 0))
                parts.append("%s %d/%d" % (c, r, t))
        lines.append("  %-8s %s" % (group, "  ".join(parts)))
    return lines


def score_line(scores):
    return "  ".join("%s %d/%d" % (g, *scores.get(g, (0, 0))) for g in ("numbers", "letters", "phrases"))


def goal_failures(scores):
    out = []
    for g, want in GOALS.items():
        right, total = scores.get(g, (0, 0))
        if right < (total if want is None else want):
            out.append("recognition: %s %d/%d heard right, goal %s" % (g, right, total, want or total))
    return out


def choose(source_dir, jobs=4):
    """Makes the English voices with every candidate voice and scores each."""
    entries = voices.read_list(os.path.join(source_dir, "voices.txt"))
    for name, (voice, _) in voices.CANDIDATES.items():
        with tempfile.TemporaryDirectory(prefix="zeffolo-choose-") as work:
            out = os.path.join(work, "out")
            os.makedirs(out)
            voices.build(source_dir, out, os.path.join(work, "scratch"), lambda _m: None, name, jobs)
            scores, heard = recognise(entries, out, jobs)
            worst = loudness_spread(entries, out)
        print("%-16s %s  loudness off by at most %.1f dB" % (name, score_line(scores), worst))
        for file, (said, got) in heard.items():
            if got != said:
                print("    %-30s said %-24r heard %r" % (file, said, got))
    return 0


def loudness_spread(entries, sound_dir):
    worst = 0.0
    with tempfile.TemporaryDirectory(prefix="zeffolo-loud-") as work:
        raw = os.path.join(work, "d.f32")
        for name, _ in entries:
            decode(os.path.join(sound_dir, name), 1, raw)
            lufs, _ = audio.loudness(raw, 1)
            worst = max(worst, abs(lufs - voices.TARGET_LUFS))
    return worst


PACK_BUDGET = 300_000  # bytes a pack may take
PACK_TRUE_PEAK_DB = -1.0  # between the samples, as a phone's converter makes them
PACKS_BUDGET = 20_000_000  # and all of them together


def check_packs(out_dir):
    """Every pack holds its files, each decodes, fits the count's second and is
    as loud as the English voices; each pack stays in its budget."""
    failures = []
    total = 0
    root = os.path.join(out_dir, "voices")
    with tempfile.TemporaryDirectory(prefix="zeffolo-packs-") as work:
        raw = os.path.join(work, "d.f32")
        for code in voices.shipped_packs():
            size = 0
            longest, worst, hottest, latest = 0.0, 0.0, -200.0, 0.0
            for name, _ in voices.pack_lines(code):
                path = os.path.join(root, code, name)
                if not os.path.isfile(path):
                    failures.append("voices/%s/%s: missing" % (code, name))
                    continue
                size += os.path.getsize(path)
                buf = decode(path, 1, raw)
                seconds = len(buf) / audio.RATE
                lufs, true_peak = audio.loudness(raw, 1)
                longest = max(longest, seconds)
                worst = max(worst, abs(lufs - voices.TARGET_LUFS))
                hottest = max(hottest, true_peak)
                latest = max(latest, word_start(buf))
                if seconds > 1.0 or seconds < 0.1:
                    failures.append("voices/%s/%s: %.2f s" % (code, name, seconds))
                if name.startswith("alphaSnd") and seconds < voices.SHORTEST_LETTER:
                    failures.append("voices/%s/%s: %.2f s, too short a letter to hear" % (code, name, seconds))
                if abs(lufs - voices.TARGET_LUFS) > voices.LOUDNESS_TOLERANCE_DB:
                    failures.append("voices/%s/%s: %.1f LUFS" % (code, name, lufs))
                if true_peak > PACK_TRUE_PEAK_DB:
                    failures.append("voices/%s/%s: true peak %.1f dBTP, over %.1f" % (
                        code, name, true_peak, PACK_TRUE_PEAK_DB))
                if word_start(buf) > LATEST_START:
                    failures.append("voices/%s/%s: the word starts %.0f ms in" % (
                        code, name, word_start(buf) * 1000))
                if audio.peak(buf) >= 0.999:
                    failures.append("voices/%s/%s: clips" % (code, name))
            if size > PACK_BUDGET:
                failures.append("voices/%s: %d bytes, over the pack budget" % (code, size))
            total += size
            print("pack   %-3s %-24s %6d bytes  longest %.2f s  loudness off by at most %.1f dB  "
                  "true peak %.1f dBTP  word starts by %.0f ms" % (
                      code, voices.pack_voice(code)[1], size, longest, worst, hottest, latest * 1000))
    print("packs total %.2f MB" % (total / 1e6))
    if total > PACKS_BUDGET:
        failures.append("voice packs: %d bytes in all, over %d" % (total, PACKS_BUDGET))
    return failures


# --- choosing the packs' voices ---------------------------------------------

def pitch_hz(buf):
    """Median pitch of the voiced 40 ms frames (autocorrelation at 11 kHz), or 0."""
    x = [sum(buf[i:i + 4]) / 4.0 for i in range(0, len(buf) - 3, 4)]
    rate = audio.RATE / 4.0
    frame, lo, hi = int(0.04 * rate), int(rate / 400), int(rate / 70)
    found = []
    for start in range(0, len(x) - frame - hi, frame):
        seg = x[start:start + frame + hi]
        energy = sum(v * v for v in seg[:frame])
        if energy < 1e-4 * frame:
            continue
        best, lag = 0.0, 0
        for k in range(lo, hi):
            c = sum(seg[i] * seg[i + k] for i in range(frame))
            if c > best:
                best, lag = c, k
        if best > 0.5 * energy:
            found.append(rate / lag)
    found.sort()
    return found[len(found) // 2] if found else 0.0


def _measure(task):
    code, cand, voice, name, text, workdir = task
    os.makedirs(workdir, exist_ok=True)
    peaks = []
    try:
        buf, faster = voices.speak_counted(text, voice, workdir, True, peaks)
    except RuntimeError:
        # Festival's Italian voices crash on "ti" when sped up: such a
        # candidate counts as one whose word clipped.
        return code, cand, 0, 0.0, True, None
    raw = os.path.join(workdir, "m.f32")
    audio.write_f32(raw, buf)
    lufs, _ = audio.loudness(raw, 1)
    os.remove(raw)
    pitch = pitch_hz(buf) if name in PITCH_FILES else None
    return code, cand, faster, audio.db(audio.peak(buf)) - lufs, max(peaks) >= 0.999, pitch


PITCH_FILES = {"numberSnd1.mp3", "numberSnd2.mp3", "numberSnd3.mp3"}
PITCH_RANGE = (75.0, 350.0)  # Hz: outside it, no voice a child hears as speech


def pack_score(voice, m, misread=0):
    """Which candidate wins: first one that reads every word as the pack's
    table says (reference.py), then Festival's voices, where the language has
    one, over espeak-ng's; then one whose pitch is a speaking voice's; then the fewest
    words that clip in the synthesizer, the fewest said faster to fit the
    count's second, and the lowest mean peak-to-loudness ratio (in half dB
    steps), the least work left for the limiter. A tie goes to the earlier
    candidate, the slower rate."""
    clipped, faster, plr, pitch = m
    in_range = PITCH_RANGE[0] <= pitch <= PITCH_RANGE[1]
    return (misread, voice[0] == "espeak", not in_range, clipped, faster, round(plr * 2.0) / 2.0)


def choose_packs(codes=None, jobs=4):
    """Measures every candidate voice of each pack and prints the winner as a
    line for voices.PACK_CHOICES."""
    import multiprocessing
    codes = codes or sorted(voices.PACKS)
    with tempfile.TemporaryDirectory(prefix="zeffolo-packs-") as work:
        tasks = []
        for code in codes:
            for cand, voice in voices.pack_candidates(code).items():
                for name, text in voices.pack_lines(code, voice):
                    if name.endswith(".m4a"):
                        continue
                    tasks.append((code, cand, voice, name, text, os.path.join(work, "m%d" % len(tasks))))
        stats = {}
        with multiprocessing.Pool(jobs) as pool:
            for code, cand, faster, plr, clipped, pitch in pool.imap_unordered(_measure, tasks, 8):
                s = stats.setdefault((code, cand), [0, 0, [], []])
                s[0] += clipped
                s[1] += faster
                s[2].append(plr)
                if pitch:
                    s[3].append(pitch)
    for code in codes:
        rows = []
        for index, (cand, voice) in enumerate(voices.pack_candidates(code).items()):
            clipped, faster, plrs, pitches = stats[(code, cand)]
            pitches.sort()
            m = (clipped, faster, sum(plrs) / len(plrs), pitches[len(pitches) // 2] if pitches else 0.0)
            import reference
            misread = len(reference.mismatches(code, voice, voices.pack_rows(code)))
            rows.append((pack_score(voice, m, misread), index, cand, m))
            print("# %-3s %-28s misread %2d  clipped %d  faster %2d  PLR %4.1f dB  pitch %3.0f Hz" % (
                (code, cand, misread) + m))
        _, _, cand, m = min(rows)
        print('    "%s": ("%s", %d, %.1f, %.0f),' % (code, cand, m[1], m[2], m[3]))
    return 0


# --- choosing each English number's and letter's voice for the rooms --------

# Every voice tried for a number or letter, at three rates, with each spelling.
ROBUST_VOICES = [("flite", "rms"), ("flite", "slt"), ("flite", "awb"), ("flite", "kal16"),
                 ("hts", "cmu_us_slt_arctic_hts"), ("diphone", "kal_diphone")]
ROBUST_RATES = (0.85, 0.95, 1.05)
LETTER_SPELLINGS = [
    ["Ay.", "A."], ["Bee.", "B."], ["See.", "C."], ["Dee.", "D."], ["Eee.", "E."],
    ["Eff.", "F."], ["Jee.", "G."], ["Aych.", "H."], ["Eye.", "I."], ["Jay.", "J."],
    ["Kay.", "K."], ["Ell.", "L."], ["Em.", "M."], ["En.", "N."], ["Oh.", "O."],
    ["Pee.", "P."], ["Cue.", "Q."], ["Ar.", "R."], ["Ess.", "S."], ["Tee.", "T."],
    ["You.", "U."], ["Vee.", "V."], ["Double you.", "W."], ["Ex.", "X."], ["Why.", "Y."],
    ["Zee.", "Z."],
]


def _try_candidate(task):
    """Makes one candidate file and counts the conditions it is heard right in."""
    name, text, voice, gram, dic, said, work = task
    os.makedirs(work, exist_ok=True)
    out = os.path.join(work, name)
    try:
        voices._one((text, voice, out, 96, os.path.join(work, "s")))
    except RuntimeError:
        return name, text, voice, {}
    heard = {}
    for c in CONDITIONS:
        heard[c] = _hear((out, gram, dic, os.path.join(work, "h.wav"), c, SELECT)) == said
    return name, text, voice, heard


def candidate_score(heard):
    """How robust a candidate is: every condition it is heard right in, then
    clean, then the small speaker."""
    return (sum(heard.values()), heard.get("clean", False), heard.get("small speaker", False))


def choose_robust(source_dir, jobs=4, groups=("numbers", "letters"), only=None, rates=ROBUST_RATES,
                  exclaimed=False):
    """Tries every voice, rate and spelling for each English number and letter
    under every condition, with the selecting setup of the recogniser, and
    prints the most robust of each as a line for voices.SPOKEN."""
    import multiprocessing
    entries = voices.read_list(os.path.join(source_dir, "voices.txt"))
    with tempfile.TemporaryDirectory(prefix="zeffolo-robust-") as work:
        gram, dic = _grammar({heard_as(n, w) for n, w in entries}, work)
        tasks = []
        for name, words in entries:
            if group_of(name) not in groups or name.endswith(".m4a") or (only and name not in only):
                continue
            if name.startswith("alphaSnd"):
                spellings = LETTER_SPELLINGS[int(name[len("alphaSnd"):].split(".")[0]) - 1]
            else:
                spellings = [words]
            if exclaimed:
                spellings = [t.rstrip(".") + "!" for t in spellings]
            for kind, voice in ROBUST_VOICES:
                for rate in rates:
                    for text in spellings:
                        tasks.append((name, text, (kind, voice, rate), gram, dic, heard_as(name, words),
                                      os.path.join(work, "c%d" % len(tasks))))
        best = {}
        with multiprocessing.Pool(jobs) as pool:
            for name, text, voice, heard in pool.imap_unordered(_try_candidate, tasks):
                if not heard:
                    continue
                key = (candidate_score(heard), voice == ("flite", "rms", 0.95), voice[0] == "flite")
                if name not in best or key > best[name][0]:
                    best[name] = (key, text, voice, heard)
    for name, _ in entries:
        if name in best:
            (score, _, _), text, voice, heard = best[name]
            print('    "%s": (%r, %r),  # heard right in %d of %d conditions' % (
                name, text, voice, score[0], len(CONDITIONS)))
    return 0
