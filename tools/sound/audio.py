"""Float sample buffers, loudness, and the encoders every sound goes through.

A buffer is an array('f') of interleaved samples in [-1, 1] at RATE Hz.
Nothing here reads the clock or a random source, so the same input always
gives the same bytes out.
"""

import array
import json
import math
import os
import subprocess
import sys
import wave

RATE = 44100


def run(args, **kwargs):
    """Runs one tool with an argument list; its chatter goes to our stderr only on failure."""
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    if proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode("utf-8", "replace"))
        raise RuntimeError("%s failed with exit code %d" % (args[0], proc.returncode))
    return proc


def array_f(samples):
    return array.array("f", samples)


def read_f32(path):
    buf = array.array("f")
    with open(path, "rb") as f:
        buf.frombytes(f.read())
    if sys.byteorder != "little":
        buf.byteswap()
    return buf


def write_f32(path, buf):
    out = array.array("f", buf)
    if sys.byteorder != "little":
        out.byteswap()
    with open(path, "wb") as f:
        f.write(out.tobytes())


def to_f32(src, dst, channels, effects=()):
    """Decodes any file sox reads into raw little-endian float at RATE, then applies sox effects.

    -R seeds sox's generators and -D turns dither off, so the result is repeatable.
    """
    run(["sox", "-R", "-D", src, "-t", "f32", "-e", "floating-point", "-b", "32",
         "-L", "-r", str(RATE), "-c", str(channels), dst] + list(effects))


def peak(buf):
    return max((abs(x) for x in buf), default=0.0)


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -200.0


def loudness(raw_path, channels):
    """Integrated loudness (LUFS) and true peak (dBTP) as ffmpeg's EBU R128 meter sees them.

    Short clips are looped four times first: the meter gates on 400 ms blocks
    and would find nothing to measure in a 300 ms word.
    """
    proc = run(["ffmpeg", "-hide_banner", "-nostats", "-stream_loop", "3",
                "-f", "f32le", "-ar", str(RATE), "-ac", str(channels), "-i", raw_path,
                "-af", "loudnorm=print_format=json", "-f", "null", "-"])
    text = proc.stderr.decode("utf-8", "replace")
    start = text.rfind("{")
    data = json.loads(text[start:text.rfind("}") + 1])
    return float(data["input_i"]), float(data["input_tp"])


def normalise(buf, channels, target_lufs, ceiling_db, scratch):
    """Scales the buffer to the target loudness, never letting a sample pass the ceiling."""
    write_f32(scratch, buf)
    lufs, _ = loudness(scratch, channels)
    os.remove(scratch)
    gain_db = target_lufs - lufs
    top = peak(buf)
    gain_db = min(gain_db, ceiling_db - db(top))
    g = 10.0 ** (gain_db / 20.0)
    return array.array("f", (x * g for x in buf))


def wav16_peak(path):
    """The largest sample of a 16-bit wav file, as a share of full scale."""
    with wave.open(path, "rb") as w:
        pcm = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        pcm.byteswap()
    return max((abs(x) for x in pcm), default=0) / 32767.0


def write_wav16(path, buf, channels):
    """Rounds to 16-bit PCM without dither (dither would differ between runs)."""
    pcm = array.array("h", (max(-32767, min(32767, int(round(x * 32767.0)))) for x in buf))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode_mp3(wav_path, mp3_path, channels, kbps):
    # CBR without a ReplayGain scan or ID3 tag: lame's own info frame is the
    # only header, and it keeps the encoder delay so decoders can trim it.
    if kbps < 64:
        # At a low rate lame drops to 22.05 kHz (MPEG-2), where its command
        # line writes no info frame: every decoder then plays the encoder's
        # 50 ms of delay ahead of the word. FFmpeg's own mp3 writer (lame
        # inside) does write it, so the word starts where it was put.
        run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i", wav_path,
             "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact",
             "-c:a", "libmp3lame", "-b:a", "%dk" % kbps, "-ar", "22050", "-ac", str(channels),
             "-compression_level", "2", "-write_id3v2", "0", mp3_path])
        return
    run(["lame", "--silent", "--noreplaygain", "-q", "2", "-b", str(kbps),
         "-m", "m" if channels == 1 else "j", wav_path, mp3_path])


def encode_m4a(wav_path, m4a_path, kbps):
    # ffmpeg's own AAC encoder in an MP4 file; bitexact flags and no metadata
    # keep version strings and times out, so a rebuild gives the same bytes.
    run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i", wav_path,
         "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact",
         "-c:a", "aac", "-b:a", "%dk" % kbps, "-movflags", "+faststart", m4a_path])


def finish(buf, channels, out_path, workdir, target_lufs, ceiling_db=-1.5, kbps=96, m4a_path=None):
    """Normalises a buffer and writes it as mp3 (and optionally m4a)."""
    base = os.path.join(workdir, "finish")
    buf = normalise(buf, channels, target_lufs, ceiling_db, base + ".f32")
    write_wav16(base + ".wav", buf, channels)
    encode_mp3(base + ".wav", out_path, channels, kbps)
    if m4a_path:
        encode_m4a(base + ".wav", m4a_path, kbps)
    os.remove(base + ".wav")
