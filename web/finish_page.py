#!/usr/bin/env python3
"""The web page's last build step, once the game, its packages and the
icons are in the page's folder:

- assets.json: the packages' index (assets-packs.json) with the wasm's
  size, which the page's loading bar needs before the first byte;
- sw.js: the service worker (web/sw.js) with this build's name, a digest of
  every file it keeps, and their list;
- precompressed copies (NAME.gz, NAME.br) of every file that gets smaller
  by a tenth or more, for a server that sends them as they are
  (scripts/web_serve.py): the wasm, the script, the packages' sounds and
  fonts; PNG pictures are packed already and stay as they are.

usage: finish_page.py PAGE_FOLDER SW_TEMPLATE
"""
import gzip
import hashlib
import json
import os
import sys

# The page and what it needs to start and play, offline too; the voice
# packs are kept one language at a time, by the worker itself.
KEPT = ['./', 'index.html', 'zeffolo.js', 'zeffolo.wasm', 'assets.json', 'assets-title.bin',
        'assets-rest.bin', 'manifest.webmanifest', 'favicon.ico', 'icons/icon-192.png',
        'icons/icon-512.png']
COMPRESSED = ['index.html', 'zeffolo.js', 'zeffolo.wasm', 'assets.json', 'assets-title.bin',
              'assets-rest.bin', 'manifest.webmanifest', 'sw.js']


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, 'wb') as f:
        f.write(data)


def compress(page, name):
    path = os.path.join(page, name)
    with open(path, 'rb') as f:
        data = f.read()
    # Beside the page, not in it: a server shows what the folder holds.
    # The copies of an unchanged file are not made again (brotli's best is
    # slow); the stamp names the page's own folder and the file's digest.
    stamps = os.path.join(os.path.dirname(os.path.abspath(page)), 'page-compressed')
    os.makedirs(stamps, exist_ok=True)
    stamp = os.path.join(stamps, name.replace('/', '_'))
    key = os.path.abspath(path) + ' ' + hashlib.sha256(data).hexdigest()
    try:
        with open(stamp, encoding='utf-8') as f:
            if f.read() == key and any(os.path.exists(path + s) for s in ('.gz', '.br')):
                return
    except OSError:
        pass
    packed = {'.gz': gzip.compress(data, compresslevel=9, mtime=0)}
    try:
        import brotli
        packed['.br'] = brotli.compress(data, quality=11)
    except ImportError:
        pass
    for suffix, body in packed.items():
        target = path + suffix
        if len(body) <= 0.9 * len(data):
            write_if_changed(target, body)
        elif os.path.exists(target):
            os.remove(target)
    with open(stamp, 'w', encoding='utf-8') as f:
        f.write(key)


def main() -> int:
    page, template = sys.argv[1], sys.argv[2]
    with open(os.path.join(page, 'assets-packs.json'), encoding='utf-8') as f:
        index = json.load(f)
    index['wasm'] = os.path.getsize(os.path.join(page, 'zeffolo.wasm'))
    write_if_changed(os.path.join(page, 'assets.json'),
                     json.dumps(index, separators=(',', ':')).encode('utf-8'))

    digest = hashlib.sha256()
    for name in KEPT[1:]:
        with open(os.path.join(page, name), 'rb') as f:
            digest.update(name.encode('utf-8') + b'\0' + hashlib.sha256(f.read()).digest())
    with open(template, encoding='utf-8') as f:
        worker = f.read()
    worker = worker.replace('@BUILD@', digest.hexdigest()[:16]).replace(
        '@FILES@', json.dumps(KEPT))
    write_if_changed(os.path.join(page, 'sw.js'), worker.encode('utf-8'))

    for name in COMPRESSED:
        compress(page, name)
    return 0


if __name__ == '__main__':
    sys.exit(main())
