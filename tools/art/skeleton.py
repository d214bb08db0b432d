"""Our skeleton JSON, its text atlas and the atlas page.

A skeleton is described in world terms (y up, origin at the skeleton node's
position, design units of the 1024 x 768 screen): bones with their setup pose,
and region pictures placed by their centre in world coordinates. The builder
turns world placements into bone-local attachment offsets, packs the region
pictures on one page (shelf packer, 2 px padding, no rotation), and writes
"<name>.json", "<name>.atlas" and "<page>.png".

The layout is ours, as engine/skeleton reads it: a "skeleton" header with our
format "version" (FORMAT_VERSION), a content hash and the size; then bones,
slots, skins and animations. Timelines are relative: rotate angles and
translate offsets are added to the setup pose, scale values multiply it. The
atlas text lists the page picture, then each region's place on it.
"""
import hashlib
import base64
import json
import math
import os

from . import render
from . import svg

PAD = 2
# Our skeleton format's version, written into every file's header.
FORMAT_VERSION = '1'


def r2(v):
    v = round(float(v), 2)
    return 0.0 if v == 0 else v


class Region:
    def __init__(self, name, w, h, content):
        self.name, self.w, self.h, self.content = name, int(w), int(h), content
        self.x = self.y = 0


class Skeleton:
    def __init__(self, name, page=None):
        self.name = name
        self.page = page or (name + '_atlas')
        self.bones = []
        self.bone_index = {}
        self.world = {}
        self.regions = {}
        self.slots = []
        self.skins = {}
        self.animations = {}

    # ---- setup pose ---------------------------------------------------------
    def bone(self, name, parent=None, x=0.0, y=0.0, rotation=0.0, length=0.0, sx=1.0, sy=1.0):
        b = {'name': name, 'length': r2(length), 'x': r2(x), 'y': r2(y), 'rotation': r2(rotation),
             'scaleX': r2(sx), 'scaleY': r2(sy)}
        if parent is not None:
            b['parent'] = parent
        self.bone_index[name] = len(self.bones)
        self.bones.append(b)
        rad = math.radians(rotation)
        la, lb = math.cos(rad) * sx, -math.sin(rad) * sy
        lc, ld = math.sin(rad) * sx, math.cos(rad) * sy
        if parent is None:
            self.world[name] = (la, lb, lc, ld, x, y, rotation)
        else:
            pa, pb, pc, pd, px, py, pr = self.world[parent]
            self.world[name] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                pa * x + pb * y + px, pc * x + pd * y + py, pr + rotation)
        return name

    def world_pos(self, bone):
        w = self.world[bone]
        return w[4], w[5]

    def region(self, name, w, h, content):
        """A picture drawn in its own box (0..w, 0..h, SVG y down)."""
        self.regions[name] = Region(name, w, h, content)
        return name

    def slot(self, name, bone, attachment, color='FFFFFFFF', blend='normal'):
        self.slots.append({'name': name, 'bone': bone, 'color': color, 'attachment': attachment,
                           'blend': blend})
        return name

    def attach(self, slot, att, region, wx, wy, wrot=0.0, skins=('default',)):
        """Attachment `att` of `slot`: region centred at world (wx, wy), turned wrot degrees."""
        bone = next(s['bone'] for s in self.slots if s['name'] == slot)
        a, b, c, d, bx, by, brot = self.world[bone]
        det = a * d - b * c
        dx, dy = wx - bx, wy - by
        lx = (d * dx - b * dy) / det
        ly = (-c * dx + a * dy) / det
        reg = self.regions[region]
        entry = {'x': r2(lx), 'y': r2(ly), 'rotation': r2(wrot - brot), 'width': reg.w, 'height': reg.h}
        if region != att:
            entry['name'] = region
        for skin in skins:
            self.skins.setdefault(skin, {}).setdefault(slot, {})[att] = entry

    # ---- animations ---------------------------------------------------------
    def anim(self, name, bones=None, slots=None):
        """bones: {bone: {'rotate': [(t, angle[, curve])], 'translate': [(t, x, y)],
        'scale': [(t, x, y)]}}; slots: {slot: {'attachment': [(t, name)], 'color': [(t, 'RRGGBBAA')]}}."""
        out = {}
        if bones:
            ob = {}
            for bname in sorted(bones):
                assert bname in self.bone_index, (self.name, bname)
                tl = {}
                for kind, keys in bones[bname].items():
                    rows = []
                    for k in keys:
                        row = {'time': r2(k[0])}
                        if kind == 'rotate':
                            row['angle'] = r2(k[1])
                            rest = k[2:]
                        else:
                            row['x'], row['y'] = r2(k[1]), r2(k[2])
                            rest = k[3:]
                        if rest and rest[0] is not None:
                            row['curve'] = rest[0]
                        rows.append(row)
                    tl[kind] = rows
                ob[bname] = tl
            out['bones'] = ob
        if slots:
            os_ = {}
            for sname in sorted(slots):
                assert any(s['name'] == sname for s in self.slots), (self.name, sname)
                tl = {}
                for kind, keys in slots[sname].items():
                    if kind == 'attachment':
                        tl[kind] = [{'time': r2(t), 'name': n} for t, n in keys]
                    else:
                        tl[kind] = [{'time': r2(t), 'color': c} for t, c in keys]
                os_[sname] = tl
            out['slots'] = os_
        self.animations[name] = out

    # ---- output -------------------------------------------------------------
    def _pack(self):
        regs = sorted(self.regions.values(), key=lambda r: (-r.h, -r.w, r.name))
        best = None
        widest = max(r.w for r in regs) + 2 * PAD
        for width in (128, 192, 256, 320, 384, 448, 512, 640, 768, 896, 1024, 1280, 1536, 2048):
            if width < widest:
                continue
            x = y = PAD
            shelf = 0
            places = []
            for r in regs:
                if x + r.w + PAD > width:
                    x = PAD
                    y += shelf + PAD
                    shelf = 0
                places.append((r, x, y))
                x += r.w + PAD
                shelf = max(shelf, r.h)
            height = y + shelf + PAD
            height = (height + 3) // 4 * 4
            # Prefer square-ish pages of least area.
            score = width * height + abs(width - height) * 8
            if best is None or score < best[0]:
                best = (score, width, height, places)
        _, width, height, places = best
        for r, x, y in places:
            r.x, r.y = x, y
        return width, height

    def write(self, skel_dir, image_dir, filters=''):
        width, height = self._pack()
        body = []
        for r in sorted(self.regions.values(), key=lambda r: r.name):
            body.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">%s</svg>'
                        % (r.x, r.y, r.w, r.h, r.w, r.h, r.content))
        page_png = self.page + '.png'
        render.picture(os.path.join(image_dir, page_png), svg.doc(width, height, body, defs=filters))

        lines = [page_png, 'size: %d,%d' % (width, height), 'format: RGBA8888',
                 'filter: Linear,Linear', 'repeat: none']
        for r in sorted(self.regions.values(), key=lambda r: r.name):
            lines += [r.name, '  rotate: false', '  xy: %d, %d' % (r.x, r.y), '  size: %d, %d' % (r.w, r.h),
                      '  orig: %d, %d' % (r.w, r.h), '  offset: 0, 0', '  index: -1']
        with open(os.path.join(skel_dir, self.name + '.atlas'), 'w', encoding='utf-8', newline='\n') as fh:
            fh.write('\n'.join(lines) + '\n')

        # Bounds of the setup pose: every attachment's box in world space.
        xs, ys = [], []
        for skin in self.skins.values():
            for slot_name, atts in skin.items():
                bone = next(s['bone'] for s in self.slots if s['name'] == slot_name)
                a, b, c, d, bx, by, _ = self.world[bone]
                for e in atts.values():
                    rr = math.radians(e['rotation'])
                    for cx, cy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                        px = e['x'] + (cx * e['width'] / 2) * math.cos(rr) - (cy * e['height'] / 2) * math.sin(rr)
                        py = e['y'] + (cx * e['width'] / 2) * math.sin(rr) + (cy * e['height'] / 2) * math.cos(rr)
                        xs.append(a * px + b * py + bx)
                        ys.append(c * px + d * py + by)
        data = {
            'bones': self.bones,
            'slots': self.slots,
            'skins': self.skins,
            'animations': self.animations,
        }
        digest = hashlib.sha1(json.dumps(data, sort_keys=True).encode()).digest()
        data['skeleton'] = {'hash': base64.b64encode(digest)[:22].decode(), 'version': FORMAT_VERSION,
                            'width': r2(max(xs) - min(xs)), 'height': r2(max(ys) - min(ys))}
        text = json.dumps(data, sort_keys=True, indent=1)
        with open(os.path.join(skel_dir, self.name + '.json'), 'w', encoding='utf-8', newline='\n') as fh:
            fh.write(text + '\n')
        return page_png


# ---- timeline helpers -------------------------------------------------------
EASE = [0.25, 0.0, 0.75, 1.0]


def wave(duration, amp, phase=0.0, steps=12, offset=0.0, cycles=1):
    """A sine sampled at `steps` keys over one loop; first and last keys equal."""
    keys = []
    for i in range(steps + 1):
        t = duration * i / steps
        keys.append((t, offset + amp * math.sin(2 * math.pi * (cycles * i / steps) + phase)))
    return keys


def rot_wave(duration, amp, phase=0.0, steps=12, cycles=1):
    return [(t, v) for t, v in wave(duration, amp, phase, steps, 0.0, cycles)]


def xy_wave(duration, ax, ay, phase_x=0.0, phase_y=0.0, steps=12, cycles_x=1, cycles_y=1):
    out = []
    for i in range(steps + 1):
        t = duration * i / steps
        out.append((t, ax * math.sin(2 * math.pi * cycles_x * i / steps + phase_x),
                    ay * math.sin(2 * math.pi * cycles_y * i / steps + phase_y)))
    return out


def scale_wave(duration, ax, ay, phase=0.0, steps=12, cycles=1):
    out = []
    for i in range(steps + 1):
        t = duration * i / steps
        s = math.sin(2 * math.pi * cycles * i / steps + phase)
        out.append((t, 1 + ax * s, 1 + ay * s))
    return out


def hold(keys_with_times):
    """Eased keys: [(t, value...)] each with the soft curve except the last."""
    out = []
    for i, k in enumerate(keys_with_times):
        out.append(tuple(k) + ((EASE,) if i < len(keys_with_times) - 1 else (None,)))
    return out
