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
            if kind == "voice" and not 0.2 <= seconds <= 3.5:
                failures.append("%s: %.2f s is no length for a spoken word" % (name, seconds))
            if name.startswith(("numberSnd", "alphaSnd")) and seconds > 1.0:
                failures.append("%s: %.2f s; the end-of-game count cuts every symbol at 1.0 s" % (name, seconds))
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
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0
