"""Just enough of a TrueType reader to draw glyphs as SVG paths.

Drawing letters from the font's own outlines (instead of asking the SVG
renderer for a font by name) keeps every picture independent of fontconfig
and identical on every machine that has the same font file.
"""
import struct


class Font:
    def __init__(self, path):
        with open(path, 'rb') as fh:
            self.data = fh.read()
        num = struct.unpack('>H', self.data[4:6])[0]
        self.tables = {}
        for i in range(num):
            tag, _, off, length = struct.unpack('>4sIII', self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode('latin-1')] = (off, length)
        head = self._t('head')
        self.units = struct.unpack('>H', self.data[head + 18:head + 20])[0]
        self.loca_long = struct.unpack('>h', self.data[head + 50:head + 52])[0] == 1
        hhea = self._t('hhea')
        self.ascender, self.descender = struct.unpack('>hh', self.data[hhea + 4:hhea + 8])
        self.num_hmetrics = struct.unpack('>H', self.data[hhea + 34:hhea + 36])[0]
        self.cmap = self._read_cmap()

    def _t(self, tag):
        return self.tables[tag][0]

    def _read_cmap(self):
        base = self._t('cmap')
        n = struct.unpack('>H', self.data[base + 2:base + 4])[0]
        for i in range(n):
            pid, eid, off = struct.unpack('>HHI', self.data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + off
            fmt = struct.unpack('>H', self.data[sub:sub + 2])[0]
            if fmt == 4 and pid in (0, 3):
                return self._cmap4(sub)
        raise ValueError('no format-4 cmap')

    def _cmap4(self, sub):
        d = self.data
        segx2 = struct.unpack('>H', d[sub + 6:sub + 8])[0]
        seg = segx2 // 2
        ends = struct.unpack('>%dH' % seg, d[sub + 14:sub + 14 + segx2])
        p = sub + 16 + segx2
        starts = struct.unpack('>%dH' % seg, d[p:p + segx2])
        deltas = struct.unpack('>%dh' % seg, d[p + segx2:p + 2 * segx2])
        ro_pos = p + 2 * segx2
        offsets = struct.unpack('>%dH' % seg, d[ro_pos:ro_pos + segx2])
        out = {}
        for i in range(seg):
            for c in range(starts[i], min(ends[i], 0x3000) + 1):
                if c == 0xFFFF:
                    continue
                if offsets[i] == 0:
                    g = (c + deltas[i]) & 0xFFFF
                else:
                    addr = ro_pos + 2 * i + offsets[i] + 2 * (c - starts[i])
                    g = struct.unpack('>H', d[addr:addr + 2])[0]
                    if g:
                        g = (g + deltas[i]) & 0xFFFF
                out[c] = g
        return out

    def glyph_index(self, ch):
        return self.cmap.get(ord(ch), 0)

    def advance(self, ch):
        g = self.glyph_index(ch)
        hmtx = self._t('hmtx')
        i = min(g, self.num_hmetrics - 1)
        return struct.unpack('>H', self.data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]

    def _glyph_range(self, g):
        loca = self._t('loca')
        if self.loca_long:
            a, b = struct.unpack('>II', self.data[loca + 4 * g:loca + 4 * g + 8])
        else:
            a, b = struct.unpack('>HH', self.data[loca + 2 * g:loca + 2 * g + 4])
            a, b = a * 2, b * 2
        return self._t('glyf') + a, b - a

    def contours(self, g):
        """List of contours; each a list of (x, y, on_curve) in font units, y up."""
        off, length = self._glyph_range(g)
        if length == 0:
            return []
        d = self.data
        nc = struct.unpack('>h', d[off:off + 2])[0]
        if nc < 0:
            return self._composite(off)
        ends = struct.unpack('>%dH' % nc, d[off + 10:off + 10 + 2 * nc])
        p = off + 10 + 2 * nc
        ilen = struct.unpack('>H', d[p:p + 2])[0]
        p += 2 + ilen
        npts = ends[-1] + 1
        flags = []
        while len(flags) < npts:
            fl = d[p]
            p += 1
            flags.append(fl)
            if fl & 8:
                rep = d[p]
                p += 1
                flags.extend([fl] * rep)
        xs, ys = [], []
        v = 0
        for fl in flags:
            if fl & 2:
                dx = d[p]
                p += 1
                v += dx if fl & 16 else -dx
            elif not fl & 16:
                v += struct.unpack('>h', d[p:p + 2])[0]
                p += 2
            xs.append(v)
        v = 0
        for fl in flags:
            if fl & 4:
                dy = d[p]
                p += 1
                v += dy if fl & 32 else -dy
            elif not fl & 32:
                v += struct.unpack('>h', d[p:p + 2])[0]
                p += 2
            ys.append(v)
        out, start = [], 0
        for e in ends:
            out.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(start, e + 1)])
            start = e + 1
        return out

    def _composite(self, off):
        d = self.data
        p = off + 10
        out = []
        while True:
            fl, g = struct.unpack('>HH', d[p:p + 4])
            p += 4
            if fl & 1:
                dx, dy = struct.unpack('>hh', d[p:p + 4])
                p += 4
            else:
                dx, dy = struct.unpack('>bb', d[p:p + 2])
                p += 2
            sx = sy = 1.0
            if fl & 8:
                sx = sy = struct.unpack('>h', d[p:p + 2])[0] / 16384.0
                p += 2
            elif fl & 0x40:
                sx, sy = [v / 16384.0 for v in struct.unpack('>hh', d[p:p + 4])]
                p += 4
            elif fl & 0x80:
                p += 8
            for c in self.contours(g):
                out.append([(x * sx + dx, y * sy + dy, on) for x, y, on in c])
            if not fl & 0x20:
                break
        return out

    def bbox(self, ch):
        pts = [pt for c in self.contours(self.glyph_index(ch)) for pt in c]
        if not pts:
            return 0, 0, 0, 0
        return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))

    def path(self, ch, x, y, size, xscale=1.0):
        """SVG path data of `ch` with its origin (baseline, left) at (x, y), `size` px per em,
        widths multiplied by `xscale` (outlines drawn later stay round)."""
        s = size / float(self.units)
        sx = s * xscale

        def P(px, py):
            return '%.2f %.2f' % (x + px * sx, y - py * s)

        d = []
        for c in self.contours(self.glyph_index(ch)):
            if not c:
                continue
            # Start on an on-curve point (or the midpoint of two off-curve ones).
            n = len(c)
            k = next((i for i in range(n) if c[i][2]), None)
            if k is None:
                a, b = c[0], c[1 % n]
                start = ((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, True)
                pts = c[1:] + c[:1]
            else:
                start = c[k]
                pts = c[k + 1:] + c[:k]
            d.append('M ' + P(start[0], start[1]))
            pts = pts + [start]
            ctrl = None
            for px, py, on in pts:
                if on:
                    if ctrl is None:
                        d.append('L ' + P(px, py))
                    else:
                        d.append('Q %s %s' % (P(*ctrl), P(px, py)))
                        ctrl = None
                else:
                    if ctrl is not None:
                        mx, my = (ctrl[0] + px) / 2.0, (ctrl[1] + py) / 2.0
                        d.append('Q %s %s' % (P(*ctrl), P(mx, my)))
                    ctrl = (px, py)
            if ctrl is not None:
                d.append('Q %s %s' % (P(*ctrl), P(start[0], start[1])))
            d.append('Z')
        return ' '.join(d)
