#!/usr/bin/env python3
"""Regenerates every sound of the game into assets/game/sounds/.

    tools/sound/generate.py                 voices, effects and music
    tools/sound/generate.py voices music    only those groups
    tools/sound/generate.py packs --only fr,de   the voice packs of those languages
    tools/sound/generate.py --check         listen-check the shipped files (writes nothing)
    tools/sound/generate.py --choose        score the candidate English voices (writes nothing)
    tools/sound/generate.py --choose-packs  measure the candidate voices of each pack (writes nothing)
    tools/sound/generate.py --choose-robust the most robust voice of each English number and letter

Sources: assets/source/sound/voices.txt (the words), the two music note lists,
and the effect recipes in tools/sound/effects.py. The tools come from Debian's
packages (scripts/install-deps.sh --generator). The same sources always give
the same bytes.
"""

import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCE_DIR = os.path.join(ROOT, "assets", "source", "sound")
OUT_DIR = os.path.join(ROOT, "assets", "game", "sounds")

TOOLS = ["flite", "text2wave", "espeak-ng", "sox", "lame", "ffmpeg", "fluidsynth"]
GROUPS = ["voices", "packs", "effects", "music"]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("groups", nargs="*", metavar="GROUP", help="voices, packs, effects or music (default: all)")
    parser.add_argument("--only", default="", help="packs: a comma-separated list of language folders")
    parser.add_argument("--check", action="store_true", help="measure the shipped files instead of making them")
    parser.add_argument("--choose", action="store_true",
                        help="score every candidate English voice by recognition (writes nothing)")
    parser.add_argument("--choose-robust", action="store_true",
                        help="try every voice, rate and spelling of the English numbers and letters "
                             "in every room (writes nothing)")
    parser.add_argument("--choose-packs", action="store_true",
                        help="measure every candidate voice of the packs (--only to narrow; writes nothing)")
    parser.add_argument("--jobs", type=int, default=4, help="synthesizer processes at once")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv)
    unknown = [g for g in args.groups if g not in GROUPS]
    if unknown:
        parser.error("unknown group %s (choose from %s)" % (", ".join(unknown), ", ".join(GROUPS)))

    sys.path.insert(0, HERE)
    if args.check:
        import check
        return check.main(OUT_DIR, SOURCE_DIR)
    if args.choose:
        import check
        return check.choose(SOURCE_DIR, args.jobs)
    if args.choose_robust:
        import check
        return check.choose_robust(SOURCE_DIR, args.jobs)
    if args.choose_packs:
        import check
        return check.choose_packs([c for c in args.only.split(",") if c] or None, args.jobs)

    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        sys.stderr.write("missing tools: %s (run scripts/install-deps.sh --generator)\n" % ", ".join(missing))
        return 2

    import effects
    import music
    import voices

    log = (lambda _msg: None) if args.quiet else print
    groups = args.groups or GROUPS
    os.makedirs(OUT_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zeffolo-sound-") as work:
        if "voices" in groups:
            voices.build(SOURCE_DIR, OUT_DIR, work, log, jobs=args.jobs)
        if "packs" in groups:
            codes = [c for c in args.only.split(",") if c] or None
            unknown = [c for c in codes or [] if c not in voices.PACKS]
            if unknown:
                parser.error("no pack for %s" % ", ".join(unknown))
            voices.build_packs(OUT_DIR, work, log, codes, args.jobs)
        if "effects" in groups:
            effects.build(OUT_DIR, work, log)
        if "music" in groups:
            music.build(SOURCE_DIR, OUT_DIR, work, log)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
