"""Small SVG vocabulary shared by every picture: colours, outlines, shapes.

All pictures use the same look: saturated warm fills, a thick outline in a
darker shade of the fill (never pure black), a white highlight on the upper
left, and round joins everywhere. Coordinates here are SVG's (y grows down).
"""

PLUM = (61, 35, 71)  # the warm dark that every outline leans towards


def hex_rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    a, b = hex_rgb(a), hex_rgb(b) if isinstance(b, str) else b
    return rgb_hex(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))


def dark(c, t=0.5):
    """Outline shade of a fill: towards the warm plum, keeping its hue."""
    return mix(c, PLUM, t)


def light(c, t=0.5):
    return mix(c, (255, 255, 255), t)


def f(v):
    """Numbers written compactly and identically on every run."""
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def attrs(**kw):
    out = []
    for k in sorted(kw):
        v = kw[k]
        if v is None:
            continue
        name = k.rstrip('_').replace('_', '-')
        out.append('%s="%s"' % (name, f(v) if isinstance(v, float) else v))
    return ' '.join(out)


def outline(fill, width=6.0, shade=0.5, stroke=None):
    return dict(fill=fill, stroke=stroke or dark(fill, shade), stroke_width=width,
                stroke_linejoin='round', stroke_linecap='round')


def circle(cx, cy, r, **kw):
    return '<circle %s/>' % attrs(cx=float(cx), cy=float(cy), r=float(r), **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse %s/>' % attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kw)


def rect(x, y, w, h, r=0.0, **kw):
    return '<rect %s/>' % attrs(x=float(x), y=float(y), width=float(w), height=float(h),
                                rx=float(r), ry=float(r), **kw)


def path(d, **kw):
    return '<path %s/>' % attrs(d=d, **kw)


def polygon(points, **kw):
    return '<polygon %s/>' % attrs(points=' '.join('%s,%s' % (f(x), f(y)) for x, y in points), **kw)


def group(content, transform=None, **kw):
    if isinstance(content, (list, tuple)):
        content = ''.join(content)
    return '<g %s>%s</g>' % (attrs(transform=transform, **kw), content)


def doc(w, h, content, defs='', view=None):
    if isinstance(content, (list, tuple)):
        content = ''.join(content)
    vb = view or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">'
            '<defs>%s</defs>%s</svg>' % (w, h, ' '.join(f(float(v)) for v in vb), defs, content))


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
        f(float(o)), c, '' if a is None else ' stop-opacity="%s"' % f(float(a)))
        for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        id_, f(float(x1)), f(float(y1)), f(float(x2)), f(float(y2)), s)


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
        f(float(o)), c, '' if a is None else ' stop-opacity="%s"' % f(float(a)))
        for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>' % (
        id_, f(cx), f(cy), f(r), f(cx if fx is None else fx), f(cy if fy is None else fy), s)


def blur(id_, sd):
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (id_, f(float(sd))))


def silhouette_filter(id_, rgb, alpha):
    r, g, b = [v / 255.0 for v in hex_rgb(rgb)]
    return ('<filter id="%s" x="0" y="0" width="100%%" height="100%%" color-interpolation-filters="sRGB">'
            '<feColorMatrix type="matrix" values="0 0 0 0 %s  0 0 0 0 %s  0 0 0 0 %s  0 0 0 %s 0"/>'
            '</filter>' % (id_, f(r), f(g), f(b), f(alpha)))


def shine(cx, cy, rx, ry, rot=-30.0, opacity=0.55):
    """The soft white highlight that every round thing carries."""
    return ellipse(cx, cy, rx, ry, fill='#ffffff', fill_opacity=opacity,
                   transform='rotate(%s %s %s)' % (f(rot), f(cx), f(cy)))


def balloon_path(cx, cy, rx, ry):
    """An egg-shaped balloon body, slightly narrower towards the knot."""
    top = cy - ry
    bot = cy + ry
    k = 0.56
    return ('M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s '
            'C %s %s %s %s %s %s C %s %s %s %s %s %s Z' % tuple(f(v) for v in (
                cx, top,
                cx + rx * k, top, cx + rx, cy - ry * 0.55, cx + rx, cy - ry * 0.05,
                cx + rx, cy + ry * 0.45, cx + rx * 0.45, bot, cx, bot,
                cx - rx * 0.45, bot, cx - rx, cy + ry * 0.45, cx - rx, cy - ry * 0.05,
                cx - rx, cy - ry * 0.55, cx - rx * k, top, cx, top)))


def heart_path(cx, cy, w, h):
    """A plump heart whose point is at the bottom (cy + h/2)."""
    x0, y0 = cx, cy - h * 0.28
    return ('M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s '
            'C %s %s %s %s %s %s C %s %s %s %s %s %s Z' % tuple(f(v) for v in (
                x0, y0,
                cx + w * 0.05, cy - h * 0.55, cx + w * 0.52, cy - h * 0.58, cx + w * 0.5, cy - h * 0.18,
                cx + w * 0.48, cy + h * 0.12, cx + w * 0.18, cy + h * 0.3, cx, cy + h * 0.5,
                cx - w * 0.18, cy + h * 0.3, cx - w * 0.48, cy + h * 0.12, cx - w * 0.5, cy - h * 0.18,
                cx - w * 0.52, cy - h * 0.58, cx - w * 0.05, cy - h * 0.55, x0, y0)))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    import math
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in=None, n=5, rot=-90.0, **kw):
    if r_in is None:
        r_in = r_out * 0.5
    return polygon(star_points(cx, cy, r_out, r_in, n, rot), **kw)


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90.0):
    """A star with soft points: quadratic curves through the inner corners."""
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    d = 'M %s %s ' % (f((pts[0][0] + pts[1][0]) / 2), f((pts[0][1] + pts[1][1]) / 2))
    m = len(pts)
    for i in range(1, m + 1):
        p = pts[i % m]
        q = pts[(i + 1) % m]
        d += 'Q %s %s %s %s ' % (f(p[0]), f(p[1]), f((p[0] + q[0]) / 2), f((p[1] + q[1]) / 2))
    return d + 'Z'


def cloud_path(x, y, w, h):
    """A fluffy cloud in the box (x, y, w, h): a flat-ish bottom, bumpy top."""
    b = y + h
    return ('M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s '
            'C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z' % tuple(f(v) for v in (
                x + w * 0.12, b,
                x - w * 0.02, b, x - w * 0.03, y + h * 0.45, x + w * 0.16, y + h * 0.45,
                x + w * 0.14, y + h * 0.12, x + w * 0.4, y + h * 0.02, x + w * 0.46, y + h * 0.25,
                x + w * 0.55, y - h * 0.08, x + w * 0.82, y + h * 0.02, x + w * 0.8, y + h * 0.35,
                x + w * 0.98, y + h * 0.3, x + w * 1.04, y + h * 0.75, x + w * 0.9, b,
                x + w * 0.7, b + h * 0.02, x + w * 0.3, b + h * 0.02, x + w * 0.12, b,
                x + w * 0.12, b, x + w * 0.12, b, x + w * 0.12, b)))
