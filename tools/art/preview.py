#!/usr/bin/env python3
"""Contact sheets for looking at the generated assets (not shipped).

    python3 tools/art/preview.py OUT.png skel:Normal_1@0.5 img:QZRD_BG1.png ...

A "skel:NAME@T[:ANIM][+CHILD@dx,dy]" cell poses the skeleton from its JSON and
atlas at time T of ANIM (default: the first animation) the way the engine
should, so the geometry of the shipped files is what is seen. Children
(strings, faces) are drawn at their offset in the parent's space.
"""
import base64
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME = os.path.join(ROOT, 'assets', 'game')


def read_atlas(path):
    lines = [l.rstrip('\n') for l in open(path, encoding='utf-8')]
    page = lines[0].strip()
    regs = {}
    i = 5
    while i < len(lines):
        name = lines[i].strip()
        xy = [int(v) for v in lines[i + 2].split(':')[1].split(',')]
        size = [int(v) for v in lines[i + 3].split(':')[1].split(',')]
        regs[name] = (xy[0], xy[1], size[0], size[1])
        i += 7
    return page, regs


def sample(keys, t, fields):
    if not keys:
        return None
    if t <= keys[0]['time']:
        return [keys[0][f] for f in fields]
    for a, b in zip(keys, keys[1:]):
        if a['time'] <= t <= b['time']:
            if a.get('curve') == 'stepped':
                return [a[f] for f in fields]
            u = (t - a['time']) / (b['time'] - a['time']) if b['time'] > a['time'] else 0
            return [a[f] + (b[f] - a[f]) * u for f in fields]
    return [keys[-1][f] for f in fields]


def pose(sk, anim, t):
    bones = {}
    tl = sk['animations'].get(anim, {}) if anim else {}
    for b in sk['bones']:
        x, y, r = b['x'], b['y'], b['rotation']
        sx, sy = b['scaleX'], b['scaleY']
        bt = tl.get('bones', {}).get(b['name'], {})
        v = sample(bt.get('rotate'), t, ['angle'])
        if v:
            r += v[0]
        v = sample(bt.get('translate'), t, ['x', 'y'])
        if v:
            x += v[0]
            y += v[1]
        v = sample(bt.get('scale'), t, ['x', 'y'])
        if v:
            sx *= v[0]
            sy *= v[1]
        rad = math.radians(r)
        la, lb, lc, ld = math.cos(rad) * sx, -math.sin(rad) * sy, math.sin(rad) * sx, math.cos(rad) * sy
        if 'parent' in b:
            pa, pb, pc, pd, px, py = bones[b['parent']]
            bones[b['name']] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                pa * x + pb * y + px, pc * x + pd * y + py)
        else:
            bones[b['name']] = (la, lb, lc, ld, x, y)
    return bones, tl


def draw_skeleton(name, anim, t, ox, oy, scale):
    sk = json.load(open(os.path.join(GAME, 'skeletons', name + '.json')))
    page, regs = read_atlas(os.path.join(GAME, 'skeletons', name + '.atlas'))
    page_path = os.path.join(GAME, 'images', page)
    with open(page_path, 'rb') as fh:
        href = 'data:image/png;base64,' + base64.b64encode(fh.read()).decode()
    if anim is None and sk['animations']:
        anim = sorted(sk['animations'])[0]
    bones, tl = pose(sk, anim, t)
    skin_name = 'default' if sk['skins'].get('default') else sorted(sk['skins'])[0]
    skin = sk['skins'][skin_name]
    out = []
    for s in sk['slots']:
        att = s.get('attachment')
        st = tl.get('slots', {}).get(s['name'], {}).get('attachment')
        if st:
            for k in st:
                if k['time'] <= t:
                    att = k['name']
        if not att or att not in skin.get(s['name'], {}):
            continue
        e = skin[s['name']][att]
        reg = regs[e.get('name', att)]
        a, b, c, d, bx, by = bones[s['bone']]
        rr = math.radians(e['rotation'])
        # attachment -> bone local -> world (y up) -> sheet (y down)
        m = (a * math.cos(rr) + b * math.sin(rr), c * math.cos(rr) + d * math.sin(rr),
             -a * math.sin(rr) + b * math.cos(rr), -c * math.sin(rr) + d * math.cos(rr),
             a * e['x'] + b * e['y'] + bx, c * e['x'] + d * e['y'] + by)
        # SVG matrix: world = M * (u, -v); sheet = (ox + s*wx, oy - s*wy)
        A, B, C, D = m[0] * scale, -m[1] * scale, -m[2] * scale, m[3] * scale
        E, F = ox + m[4] * scale, oy - m[5] * scale
        w, h = e['width'], e['height']
        rx, ry, rw, rh = reg
        col = s.get('color', 'FFFFFFFF')
        opacity = int(col[6:8], 16) / 255.0
        out.append('<g transform="matrix(%f %f %f %f %f %f)" opacity="%f"><svg x="%f" y="%f" width="%d" height="%d" '
                   'viewBox="%d %d %d %d"><image href="%s" width="%d" height="%d"/></svg></g>'
                   % (A, B, C, D, E, F, opacity, -w / 2.0, -h / 2.0, w, h, rx, ry, rw, rh, href,
                      *image_size(page_path)))
    return ''.join(out), bones


def image_size(p):
    import struct
    with open(p, 'rb') as fh:
        h = fh.read(24)
    return struct.unpack('>II', h[16:24])


def main():
    out = sys.argv[1]
    cells = sys.argv[2:]
    cw, ch = 260, 260
    cols = 6
    rows = (len(cells) + cols - 1) // cols
    W, H = cw * cols, ch * rows
    body = ['<rect width="%d" height="%d" fill="#8fb8d8"/>' % (W, H)]
    for i, cell in enumerate(cells):
        x0, y0 = (i % cols) * cw, (i // cols) * ch
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#456"/>' % (x0, y0, cw, ch))
        body.append('<text x="%d" y="%d" font-size="12" font-family="DejaVu Sans">%s</text>' % (x0 + 4, y0 + 14, cell))
        kind, spec = cell.split(':', 1)
        if kind == 'img':
            p = os.path.join(GAME, 'images', spec)
            if not os.path.exists(p):
                p = os.path.join(GAME, 'fonts', spec)
            w, h = image_size(p)
            s = min((cw - 10) / w, (ch - 24) / h, 2.0)
            with open(p, 'rb') as fh:
                href = 'data:image/png;base64,' + base64.b64encode(fh.read()).decode()
            body.append('<image href="%s" x="%f" y="%f" width="%f" height="%f"/>' % (
                href, x0 + (cw - w * s) / 2, y0 + 20 + (ch - 24 - h * s) / 2, w * s, h * s))
        else:
            parts = spec.split('+')
            head = parts[0]
            scale = 0.4
            if '*' in head:
                head, sc = head.split('*')
                scale = float(sc)
            name, rest = (head.split('@') + ['0'])[:2]
            anim = None
            if ':' in rest:
                rest, anim = rest.split(':', 1)
            t = float(rest)
            ox, oy = x0 + cw / 2, y0 + ch - 70
            children = []
            for c in parts[1:]:
                cname, off = c.split('@')
                dx, dy = [float(v) for v in off.split(',')]
                cx = ox + dx * scale
                cy = oy - dy * scale
                follow = None
                if cname.endswith('!'):
                    cname = cname[:-1]
                    follow = True
                children.append((cname, cx, cy, follow))
            svg_main, bones = draw_skeleton(name, anim, t, ox, oy, scale)
            behind = [draw_skeleton(cn, None, t, cx, cy, scale)[0] for cn, cx, cy, fw in children if not fw]
            front = []
            for cn, cx, cy, fw in children:
                if fw:
                    bone = 'Balloon_1' if 'Balloon_1' in bones else 'Layer 0'
                    b = bones[bone]
                    fx, fy = b[4], b[5]
                    if bone == 'Layer 0':
                        fy -= 40
                    front.append(draw_skeleton(cn, None, t, ox + fx * scale, oy - fy * scale, scale)[0])
            body.extend(behind)
            body.append(svg_main)
            body.extend(front)
    doc = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (W, H, ''.join(body))
    tmp = tempfile.NamedTemporaryFile(suffix='.svg', delete=False, mode='w')
    tmp.write(doc)
    tmp.close()
    subprocess.run(['rsvg-convert', '-o', out, tmp.name], check=True)


if __name__ == '__main__':
    main()
