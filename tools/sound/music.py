"""Background music: note lists in text, written as a Standard MIDI File,
played by FluidSynth with the General MIDI sound font, cut into a seamless loop.

Note-list format (one statement per line, # starts a comment):

    tempo 116                      beats per minute
    meter 4                        beats per bar (every bar is checked)
    track NAME channel C [program P] [volume V] [pan P] [reverb R]
               [velocity V] [gate G]   (channel 9 is percussion; gate is the
                                        part of each note's length it sounds)
    section NAME [from OTHER]      starts a section, optionally copying another;
    NAME | tokens | tokens |       a track's notes in that section (a repeated
    end                            track line continues it)
    form A B A                     the order of sections for one loop

Tokens: PITCH:BEATS[@VELOCITY], where PITCH is a note (C5, F#4, Bb3), a chord
(C4+E4+G4), r for a rest, a MIDI number, or a drum name (see DRUMS); BEATS is
a decimal or a fraction (1/3). "( tokens )*N" repeats a group, "|" is a bar line.
"""

import math
import os
import struct
from fractions import Fraction

import audio

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TICKS = 480  # per beat

DRUMS = {
    "kick": 36, "rim": 37, "snare": 38, "clap": 39, "hat": 42, "ohat": 46,
    "tamb": 54, "cowbell": 56, "bongohi": 60, "bongolo": 61, "cabasa": 69,
    "shaker": 70, "claves": 75, "woodhi": 76, "woodlo": 77, "tri": 80, "otri": 81,
}
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class NoteListError(ValueError):
    pass


def parse_pitch(text, where):
    if text in DRUMS:
        return DRUMS[text]
    if text.isdigit():
        return int(text)
    if len(text) < 2 or text[0] not in STEPS:
        raise NoteListError("%s: not a pitch: %r" % (where, text))
    step = STEPS[text[0]]
    rest = text[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    try:
        octave = int(rest)
    except ValueError:
        raise NoteListError("%s: not a pitch: %r" % (where, text)) from None
    midi = 12 * (octave + 1) + step
    if not 0 <= midi <= 127:
        raise NoteListError("%s: pitch out of range: %r" % (where, text))
    return midi


def expand_groups(tokens, where):
    """Expands "( ... )*N" groups, nested as deep as they like."""
    out = []
    stack = [out]
    for tok in tokens:
        if tok == "(":
            stack.append([])
        elif tok.startswith(")"):
            if len(stack) == 1 or not tok.startswith(")*") or not tok[2:].isdigit():
                raise NoteListError("%s: bad group end %r (write )*N)" % (where, tok))
            group = stack.pop()
            stack[-1].extend(group * int(tok[2:]))
        else:
            stack[-1].append(tok)
    if len(stack) != 1:
        raise NoteListError("%s: unclosed group" % where)
    return out


def parse_notes(tokens, meter, velocity, where):
    """Returns ([(start beat, beats, [pitches], velocity)], length in beats); bars are checked."""
    notes = []
    t = Fraction(0)
    bar_start = Fraction(0)
    bar = 1
    for tok in expand_groups(tokens, where):
        if tok == "|":
            if t != bar_start:
                if t - bar_start != meter:
                    raise NoteListError("%s: bar %d has %s beats, not %s" % (where, bar, t - bar_start, meter))
                bar += 1
                bar_start = t
            continue
        body, _, vel = tok.partition("@")
        pitch_text, sep, beats_text = body.partition(":")
        if not sep:
            raise NoteListError("%s: %r has no :BEATS" % (where, tok))
        try:
            beats = Fraction(beats_text)
        except (ValueError, ZeroDivisionError):
            raise NoteListError("%s: bad length in %r" % (where, tok)) from None
        if beats <= 0:
            raise NoteListError("%s: bad length in %r" % (where, tok))
        v = int(vel) if vel else velocity
        if pitch_text != "r":
            pitches = [parse_pitch(p, where) for p in pitch_text.split("+")]
            notes.append((t, beats, pitches, max(1, min(127, v))))
        t += beats
    if t != bar_start:
        raise NoteListError("%s: the last bar has no closing | or is %s beats long" % (where, t - bar_start))
    return notes, t


def read_song(path):
    song = {"tempo": 120.0, "meter": Fraction(4), "tracks": [], "sections": {}, "form": []}
    tracks = {}
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (os.path.basename(path), number)
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        head = words[0]
        if current is None and head == "tempo":
            song["tempo"] = float(words[1])
        elif current is None and head == "meter":
            song["meter"] = Fraction(words[1])
        elif current is None and head == "track":
            name = words[1]
            opts = dict(zip(words[2::2], words[3::2]))
            known = {"channel", "program", "volume", "pan", "reverb", "velocity", "gate"}
            if len(words) % 2 or not set(opts) <= known or "channel" not in opts:
                raise NoteListError("%s: track needs 'channel C' and known options %s" % (where, sorted(known)))
            track = {"name": name, "channel": int(opts["channel"]),
                     "program": int(opts["program"]) if "program" in opts else None,
                     "volume": int(opts["volume"]) if "volume" in opts else None,
                     "pan": int(opts["pan"]) if "pan" in opts else None,
                     "reverb": int(opts["reverb"]) if "reverb" in opts else None,
                     "velocity": int(opts.get("velocity", 90)),
                     "gate": float(opts.get("gate", 0.9))}
            tracks[name] = track
            song["tracks"].append(track)
        elif current is None and head == "section":
            current = {"name": words[1], "parts": {}, "fresh": set()}
            if len(words) == 4 and words[2] == "from":
                if words[3] not in song["sections"]:
                    raise NoteListError("%s: unknown section %r" % (where, words[3]))
                current["parts"] = {k: list(v) for k, v in song["sections"][words[3]]["parts"].items()}
            elif len(words) != 2:
                raise NoteListError("%s: write 'section NAME' or 'section NAME from OTHER'" % where)
        elif current is not None and head == "end":
            song["sections"][current["name"]] = current
            current = None
        elif current is None and head == "form":
            for name in words[1:]:
                if name not in song["sections"]:
                    raise NoteListError("%s: unknown section %r" % (where, name))
            song["form"] = words[1:]
        elif current is not None and head in tracks:
            if head not in current["fresh"]:
                current["parts"][head] = []
                current["fresh"].add(head)
            current["parts"][head].extend((where, tok) for tok in words[1:])
        else:
            raise NoteListError("%s: cannot read %r here" % (where, head))
    if current is not None:
        raise NoteListError("%s: section %r has no end" % (path, current["name"]))
    if not song["form"]:
        raise NoteListError("%s: no form" % path)
    return song


def arrange(song, cycles):
    """Lays the form out `cycles` times; returns ({track: notes}, beats per cycle)."""
    laid = {t["name"]: [] for t in song["tracks"]}
    at = Fraction(0)
    for name in song["form"] * cycles:
        section = song["sections"][name]
        length = None
        for track in song["tracks"]:
            part = section["parts"].get(track["name"])
            if not part:
                continue
            where = "%s in section %s (from %s)" % (track["name"], name, part[0][0])
            notes, beats = parse_notes([tok for _, tok in part], song["meter"], track["velocity"], where)
            if length is not None and beats != length:
                raise NoteListError("%s: %s beats, other tracks have %s" % (where, beats, length))
            length = beats
            laid[track["name"]].extend((at + s, d, p, v) for s, d, p, v in notes)
        at += length or 0
    return laid, at / cycles


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data


def track_chunk(events):
    """events: [(tick, order, bytes)]; note-offs sort before note-ons at the same tick."""
    data = b""
    last = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        data += vlq(tick - last) + msg
        last = tick
    return chunk(b"MTrk", data + b"\x00\xff\x2f\x00")


def write_midi(song, laid, total_beats, path):
    usec = int(round(60_000_000 / song["tempo"]))
    meter = int(song["meter"])
    conductor = [(0, 0, b"\xff\x51\x03" + usec.to_bytes(3, "big")),
                 (0, 0, bytes([0xFF, 0x58, 0x04, meter, 2, 24, 8])),
                 (int(total_beats * TICKS), 9, b"\xff\x01\x03end")]
    chunks = [track_chunk(conductor)]
    for track in song["tracks"]:
        ch = track["channel"]
        ev = [(0, 0, bytes([0xB0 | ch, 93, 0]))]  # chorus off: its sweep would not repeat with the loop
        if track["program"] is not None:
            ev.append((0, 1, bytes([0xC0 | ch, track["program"]])))
        for cc, key in ((7, "volume"), (10, "pan"), (91, "reverb")):
            if track[key] is not None:
                ev.append((0, 1, bytes([0xB0 | ch, cc, track[key]])))
        for start, beats, pitches, vel in laid[track["name"]]:
            on = int(start * TICKS) + TICKS // 8  # a little room for the set-up messages
            off = on + max(1, int(float(beats) * TICKS * track["gate"]))
            for p in pitches:
                ev.append((on, 3, bytes([0x90 | ch, p, vel])))
                ev.append((off, 2, bytes([0x80 | ch, p, 0])))
        chunks.append(track_chunk(ev))
    header = chunk(b"MThd", struct.pack(">HHH", 1, len(chunks), TICKS))
    with open(path, "wb") as f:
        f.write(header + b"".join(chunks))


def render_loop(song_path, workdir):
    """Returns (stereo buffer of exactly one cycle, seconds per cycle).

    Three cycles are rendered and the middle one kept: it begins with the
    reverb and release tails of the cycle before, just as a repeat does. Its
    first 100 ms are crossfaded with the start of the third cycle, so the
    last sample of the loop runs straight on into its first.
    """
    song = read_song(song_path)
    laid, beats = arrange(song, 3)
    offset = Fraction(1, 8)  # the note offset of write_midi, in beats
    mid = os.path.join(workdir, "song.mid")
    wav = os.path.join(workdir, "song.wav")
    raw = os.path.join(workdir, "song.f32")
    write_midi(song, laid, beats * 3 + 2 * song["meter"], mid)
    audio.run(["fluidsynth", "-n", "-i", "-q", "-R", "1", "-C", "0", "-g", "0.5",
               "-r", str(audio.RATE), "-T", "wav", "-O", "float", "-F", wav, SOUND_FONT, mid])
    audio.to_f32(wav, raw, 2)
    full = audio.read_f32(raw)
    for p in (mid, wav, raw):
        os.remove(p)
    seconds = float(beats) * 60.0 / song["tempo"]
    frames = int(round(seconds * audio.RATE))
    shift = int(round(float(offset) * 60.0 / song["tempo"] * audio.RATE))
    a = frames + shift
    b = 2 * frames + shift
    need = (b + 4410) * 2
    if len(full) < need:
        raise RuntimeError("%s rendered too short: %d samples" % (song_path, len(full)))
    loop = full[a * 2:b * 2]
    fade = 4410
    for i in range(fade):
        w = 0.5 - 0.5 * math.cos(math.pi * i / fade)
        for c in range(2):
            j = i * 2 + c
            loop[j] = loop[j] * w + full[b * 2 + j] * (1.0 - w)
    return loop, seconds


MUSIC = [
    ("MAIN SCREEN MUSIC .mp3", "main_screen_music.txt"),
    ("LEVEL  SCREEN MUSIC .mp3", "level_screen_music.txt"),
]
TARGET_LUFS = -20.0


def build(source_dir, out_dir, workdir, log):
    made = []
    for name, source in MUSIC:
        loop, seconds = render_loop(os.path.join(source_dir, source), workdir)
        audio.finish(loop, 2, os.path.join(out_dir, name), workdir, TARGET_LUFS, kbps=112)
        log("music  %-42s %.2f s loop" % (name, seconds))
        made.append(name)
    return made
