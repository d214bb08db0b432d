"""Turning SVG text into shipped PNG files, byte for byte the same on every run.

rsvg-convert draws; ImageMagick's convert strips every dated chunk and packs
the pixels losslessly (palette when the picture allows it) at level 9.
Jobs are queued and run in parallel by flush().
"""
import os
import struct
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

_jobs = []
_tmp = tempfile.mkdtemp(prefix='zeffolo_art_')
KEEP_SVG = os.environ.get('ZEFFOLO_KEEP_SVG')  # a folder: keep each SVG there for inspection


def picture(out_path, svg_text, opaque=False):
    """Queue one picture: out_path gets the PNG rendered from svg_text."""
    _jobs.append((out_path, svg_text, opaque))


def _run(job):
    out_path, svg_text, opaque = job
    base = os.path.basename(out_path)
    svg_path = os.path.join(_tmp, base + '.svg')
    raw_path = os.path.join(_tmp, base + '.raw.png')
    with open(svg_path, 'w', encoding='utf-8') as fh:
        fh.write(svg_text)
    if KEEP_SVG:
        os.makedirs(KEEP_SVG, exist_ok=True)
        with open(os.path.join(KEEP_SVG, base + '.svg'), 'w', encoding='utf-8') as fh:
            fh.write(svg_text)
    subprocess.run(['rsvg-convert', '-f', 'png', '-o', raw_path, svg_path], check=True)
    cmd = ['convert', raw_path, '-strip']
    if opaque:
        cmd += ['-background', 'black', '-alpha', 'remove', '-alpha', 'off']
    cmd += ['-define', 'png:compression-level=9', '-define', 'png:compression-filter=5',
            '-define', 'png:exclude-chunks=date,time', out_path]
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    subprocess.run(cmd, check=True)
    os.remove(svg_path)
    os.remove(raw_path)
    return out_path


def flush(workers=None):
    jobs = list(_jobs)
    _jobs.clear()
    with ThreadPoolExecutor(max_workers=workers or os.cpu_count() or 4) as pool:
        for _ in pool.map(_run, jobs):
            pass
    return len(jobs)


def png_size(path):
    with open(path, 'rb') as fh:
        head = fh.read(24)
    w, h = struct.unpack('>II', head[16:24])
    return w, h
