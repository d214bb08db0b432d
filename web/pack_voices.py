#!/usr/bin/env python3
"""Packs each language's voices for the web page: voices/<code>.bin holds the
files one after another, voices/<code>.json says where each one is. The page
fetches a pack only when the game's language wants it.

usage: pack_voices.py VOICES_FOLDER OUT_FOLDER
"""
import json
import os
import sys


def main() -> int:
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for code in sorted(os.listdir(source)):
        folder = os.path.join(source, code)
        if not os.path.isdir(folder):
            continue
        files = []
        blob = bytearray()
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            files.append([name, len(blob), len(data)])
            blob += data
        with open(os.path.join(out, code + ".bin"), "wb") as f:
            f.write(blob)
        with open(os.path.join(out, code + ".json"), "w", encoding="utf-8") as f:
            json.dump({"files": files}, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
