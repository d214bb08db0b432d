#!/usr/bin/env python3
"""Regenerates every shipped asset: pictures, skeletons, particles, fonts and
data (tools/art/generate.py), then sounds, voices and music
(tools/sound/generate.py) when that generator is present.

    python3 tools/generate_assets.py [art|sound]
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PARTS = [('art', os.path.join(HERE, 'art', 'generate.py')),
         ('sound', os.path.join(HERE, 'sound', 'generate.py'))]


def main():
    wanted = set(sys.argv[1:]) or {name for name, _ in PARTS}
    for name, script in PARTS:
        if name in wanted and os.path.exists(script):
            subprocess.run([sys.executable, script], check=True)


if __name__ == '__main__':
    main()
