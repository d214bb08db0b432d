"""Makes a handful of shipped voices again and compares them byte for byte."""

import filecmp
import os
import shutil
import sys
import tempfile

ROOT = sys.argv[1]
sys.path.insert(0, os.path.join(ROOT, "tools", "sound"))

TOOLS = ["flite", "text2wave", "espeak-ng", "sox", "lame", "ffmpeg"]
missing = [t for t in TOOLS if shutil.which(t) is None]
if missing:
    print("skipped: %s not installed (scripts/install-deps.sh --sound-checks)" % ", ".join(missing))
    sys.exit(77)

import voices  # noqa: E402

SOUNDS = os.path.join(ROOT, "assets", "game", "sounds")
english = dict(voices.read_list(os.path.join(ROOT, "assets", "source", "sound", "voices.txt")))
tasks = [voices.english_task(n, english[n]) + (n, 96)
         for n in ("numberSnd2.mp3", "numberSnd3.mp3", "alphaSnd12.mp3", "alphaSnd23.mp3", "alphaSnd8.mp3",
                   "numberSnd8.m4a", "GOOD 1 .mp3")]
for code, name in (("fr", "numberSnd7.mp3"), ("de", "alphaSnd2.mp3"), ("pl", "numberSnd17.mp3"),
                   ("hi", "numberSnd17.mp3"), ("zh", "numberSnd8.m4a"), ("cs", "numberSnd4.mp3"),
                   ("it", "alphaSnd9.mp3"), ("ko", "numberSnd16.mp3")):
    text = dict(voices.pack_lines(code))[name]
    tasks.append((text, voices.pack_voice(code), os.path.join("voices", code, name), voices.PACK_KBPS))

# A Festival voice is a package of its own: without it text2wave says nothing.
voices_dir = "/usr/share/festival/voices"
wanted = {v[1] for _, v, _, _ in tasks if v[0] in ("hts", "diphone")}
present = {name for root, dirs, _ in os.walk(voices_dir) for name in dirs}
absent = sorted(wanted - present)
if absent:
    print("skipped: Festival voices %s not installed (scripts/install-deps.sh --sound-checks)" % ", ".join(absent))
    sys.exit(77)

failed = []
with tempfile.TemporaryDirectory(prefix="zeffolo-again-") as work:
    made = []
    for text, voice, rel, kbps in tasks:
        out = os.path.join(work, "out", rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        made.append((text, voice, out, kbps))
    voices.run_all(made, os.path.join(work, "scratch"), 4)
    for _, _, rel, _ in tasks:
        same = filecmp.cmp(os.path.join(work, "out", rel), os.path.join(SOUNDS, rel), shallow=False)
        print("%-28s %s" % (rel, "same" if same else "DIFFERENT"))
        if not same:
            failed.append(rel)
sys.exit(1 if failed else 0)
