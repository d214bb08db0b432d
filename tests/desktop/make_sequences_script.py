#!/usr/bin/env python3
"""Writes assets/sequences.script: the whole path through the game played
headless with --seed 7, both sequence games won by a finger that sweeps the
sky, and the screenshots a parent looks at.

The finger taps a grid across the sky every 0.05 s, so every balloon that
rises is popped on its way. How long a game takes follows from the seed, so
this runs the game (up to three times) to learn when each game is complete
and puts the shots, the replay tap and what follows at those times. Run it
again whenever the seeded run changes (the desktop_sequences_path test then
fails):

  python3 tests/desktop/make_sequences_script.py build/ci/desktop/zeffolo
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sequences.script")

TAP_EVERY = 0.05
# The sky between the strip and the grass, clear of the settings button, the
# sun, and the completion buttons (home at x 577-592, replay at x 405-432,
# both at y 247).
COLUMNS = [130, 215, 300, 500, 690, 770, 850]
ROWS = [150, 250, 350, 450, 530]


def sweep(start, end):
    """Tap lines from start to end (seconds of game time)."""
    points = [(x, y) for y in ROWS for x in COLUMNS]
    lines = []
    t = start
    i = 0
    while t < end:
        x, y = points[i % len(points)]
        lines.append("at %.2f tap %d %d" % (t, x, y))
        i += 1
        t = round(t + TAP_EVERY, 2)
    return lines


class Game:
    def __init__(self, name, balloon, delay, step, symbols, replay):
        self.name = name
        self.balloon = balloon  # its balloon on the level screen
        self.delay = delay      # completion to the count
        self.step = step
        self.symbols = symbols
        self.replay = replay


NUMBERS = Game("numbers", (516, 380), 2.0, 0.55, 20, (432, 247))
ALPHABET = Game("alphabet", (854, 360), 2.5, 0.4, 26, (405, 247))


STARTS = {}  # when each game's sweep starts


def play_game(lines, g, enter_at, done_at):
    """The level screen is up and touchable at enter_at. Appends the game to
    lines; done_at is the completion time (None: sweep for long, to learn
    it). Returns the time at which the level screen is up and touchable again."""
    t = enter_at
    lines.append("# %s: its balloon, a 1 s fade, the hint balloon, the countdown" % g.name)
    lines.append("at %.2f tap %d %d" % (t, g.balloon[0], g.balloon[1]))
    lines.append("at %.2f shot %s_hint.png" % (t + 2.0, g.name))
    lines.append("at %.2f tap 650 343" % (t + 2.5))
    start = t + 2.5 + 3.9  # the balloons fly 3.7 s after the hint tap
    STARTS[g.name] = start
    lines.append("at %.2f shot %s_start.png" % (start + 1.0, g.name))
    if done_at is None:
        lines.append("# sweeping until the game is complete")
        lines.extend(sweep(start, start + 900))
        return None
    lines.append("# sweeping the sky until every symbol has been popped (at %.2f)" % done_at)
    lines.extend(sweep(start, done_at + 0.1))
    half = start + (done_at - start) * 0.55
    lines.append("at %.2f shot %s_strip.png" % (half, g.name))
    lines.append("at %.2f shot %s_complete.png" % (done_at + 1.2, g.name))
    lines.append("at %.2f shot %s_burst.png" % (done_at + g.delay + 0.7, g.name))
    lines.append("at %.2f shot %s_count.png" % (done_at + g.delay + g.step * 9 + 0.15, g.name))
    lines.append("at %.2f shot %s_buttons.png" % (done_at + g.delay + g.step * g.symbols + 1.2, g.name))
    replay_at = done_at + g.delay + g.step * g.symbols + 1.5
    lines.append("# replay: 0.4 s, then a 1.5 s fade into a fresh round")
    lines.append("at %.2f tap %d %d" % (replay_at, g.replay[0], g.replay[1]))
    lines.append("at %.2f shot %s_again.png" % (replay_at + 4.0, g.name))
    back_at = replay_at + 5.0
    lines.append("# Back to the mode choice (1.5 s fade; its touches 3.5 s later)")
    lines.append("at %.2f back" % back_at)
    return back_at + 1.5 + 3.6


def script(number_done, alphabet_done):
    lines = [
        "# The whole path, headless, for the desktop_sequences_path test:",
        "#   zeffolo --headless --seed 7 --script assets/sequences.script --shots DIR",
        "# splash -> title -> mode choice -> numbers (won, replayed) -> mode choice",
        "# -> alphabet (won, replayed) -> mode choice -> free play -> mode choice -> title.",
        "# Written by tests/desktop/make_sequences_script.py; times in seconds of game",
        "# time, points in the 1024 x 768 design space (x right, y up).",
        "at 1.0 shot splash.png",
        "at 7.0 tap 515 132",
        "at 12.0 shot level.png",
    ]
    t = play_game(lines, NUMBERS, 12.5, number_done)
    if t is None:
        return lines
    t = play_game(lines, ALPHABET, t, alphabet_done)
    if t is None:
        return lines
    lines.append("# free play, then back and home")
    lines.append("at %.2f tap 178 420" % t)
    lines.append("at %.2f shot freeplay.png" % (t + 2.0))
    lines.append("at %.2f back" % (t + 4.0))
    lines.append("at %.2f tap 60 716" % (t + 4.0 + 1.5 + 3.6))
    lines.append("at %.2f shot main_again.png" % (t + 4.0 + 1.5 + 3.6 + 2.5))
    return lines


def completion(zeffolo, lines, game):
    """Runs the script; the time the game is complete, learnt from its final
    burst, which comes with the count, the game's delay after completion
    (the hint's burst is long over when the sweep starts)."""
    after = STARTS[game.name]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "s.script")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        events = os.path.join(tmp, "events.jsonl")
        subprocess.run([zeffolo, "--headless", "--seed", "7", "--script", path,
                        "--shots", os.path.join(tmp, "shots"), "--events", events,
                        "--assets", os.path.join(ROOT, "assets"),
                        "--data", os.path.join(tmp, "data")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(events) as f:
            for line in f:
                e = json.loads(line)
                if e.get("kind") == "effect" and e.get("file") == "particle.mp3" and e["t"] > after:
                    return round(e["t"] - game.delay, 2)
    sys.exit("%s: the sweep never completed the game" % game.name)


def main():
    zeffolo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/ci/desktop/zeffolo")
    n = completion(zeffolo, script(None, None), NUMBERS)
    a = completion(zeffolo, script(n, None), ALPHABET)
    with open(OUT, "w") as f:
        f.write("\n".join(script(n, a)) + "\n")
    print("numbers complete at %.2f s, alphabet at %.2f s: wrote %s" % (n, a, OUT))


if __name__ == "__main__":
    main()
