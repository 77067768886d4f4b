"""Draws the game's pictures with cairo in one friendly style: bright fills with a
soft top light, rounded shapes, darker soft outlines and a white shine."""
import colorsys
import math
import random

import cairo

from . import png

# --- colours -----------------------------------------------------------------

COLOURS12 = ["#F44336", "#FF9800", "#FFE135", "#8BC34A", "#2EAD4F", "#00BCD4",
             "#2196F3", "#3F51B5", "#9C27B0", "#F48FB1", "#8D5A3B", "#EDEDF5"]
CHOCOLATE6 = ["#5A3420", "#8B5A2B", "#F3E3C3", "#F37EA6", "#8FE0BE", "#8C7BE0"]
FRUITS = ["apple", "avocado", "banana", "blueberry", "grape", "green_apple", "kiwi", "lemon",
          "lime", "orange", "peach", "pineapple", "raspberry", "strawberry", "watermelon"]
JUICE15 = ["#E8413C", "#A8C66C", "#FFE27A", "#4B5CC4", "#8E3FB5", "#7FD34E", "#5E9E2F", "#FFF35C",
           "#B9E84A", "#FF9A1F", "#FFB997", "#FFCB2E", "#D6246E", "#FF5470", "#FF7A8A"]


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def item_colour(n):
    """Colour of numbered item n (cups, sticks, straws, decorations): golden-ratio hues."""
    h = ((int(n) - 1) * 0.618034 + 0.02) % 1.0
    s = 0.62 if int(n) % 2 else 0.78
    v = 0.96 if int(n) % 3 else 0.86
    return colorsys.hsv_to_rgb(h, s, v)


def colour(code):
    """'#rrggbb', or a palette letter and number: c colours 1-12, h chocolates 1-6,
    j juices 0-14, n items 1-20, k creams 1-12, f a flavour name."""
    if isinstance(code, (tuple, list)):
        return tuple(code)
    code = str(code)
    if code.startswith("#"):
        return hexrgb(code)
    kind, rest = code[0], code[1:]
    if kind == "f":
        return hexrgb(JUICE15[FRUITS.index(rest)]) if rest in FRUITS else hexrgb("#DFF6FF")
    n = int(rest)
    if kind == "c":
        return hexrgb(COLOURS12[(n - 1) % 12])
    if kind == "h":
        return hexrgb(CHOCOLATE6[(n - 1) % 6])
    if kind == "j":
        return hexrgb(JUICE15[n % 15])
    if kind == "n":
        return item_colour(n)
    if kind == "k":
        return lighten(hexrgb(COLOURS12[(n - 1) % 12]), 0.45)
    raise ValueError("colour " + code)


def lighten(c, k):
    return tuple(x + (1 - x) * k for x in c)


def darken(c, k):
    return tuple(x * (1 - k) for x in c)


def outline_of(c):
    # A soft outline: a darker, slightly warmer shade of the fill, never black.
    d = darken(c, 0.38)
    return (max(d[0], 0.12), max(d[1], 0.08), max(d[2], 0.1))


# --- primitives ----------------------------------------------------------------

def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def paint(ctx, col, lw=3.0, outline=True, grad=True, alpha=1.0, top=None, bottom=None):
    """Fills the current path with a soft top-light gradient, then a soft outline."""
    x1, y1, x2, y2 = ctx.fill_extents()
    if grad and y2 > y1:
        g = cairo.LinearGradient(0, top if top is not None else y1, 0, bottom if bottom is not None else y2)
        g.add_color_stop_rgba(0, *lighten(col, 0.28), alpha)
        g.add_color_stop_rgba(1, *col, alpha)
        ctx.set_source(g)
    else:
        ctx.set_source_rgba(*col, alpha)
    if outline:
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline_of(col), min(1.0, alpha + 0.1))
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    else:
        ctx.fill()


def shine(ctx, cx, cy, rx, ry, a=0.45):
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()


def text(ctx, s, cx, cy, size, col=(1, 1, 1), edge=None, maxw=None):
    ctx.select_font_face("Comic Neue", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if maxw and ext.width > maxw:
        size = size * maxw / ext.width
        ctx.set_font_size(size)
        ext = ctx.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y)
    ctx.text_path(s)
    if edge:
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(max(2.0, size / 8))
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*col)
    ctx.fill()


def star_path(ctx, cx, cy, r, points=5, inner=0.45, rot=-math.pi / 2):
    for i in range(points * 2):
        a = rot + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        ctx.line_to(x, y) if i else ctx.move_to(x, y)
    ctx.close_path()


def heart_path(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.6, cy - s * 0.1, cx - s * 0.7, cy - s * 1.2, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.7, cy - s * 1.2, cx + s * 1.6, cy - s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def leaf_path(ctx, x, y, length, width):
    """A pointed leaf from (x, y) along +x."""
    ctx.move_to(x, y)
    ctx.curve_to(x + length * 0.3, y - width, x + length * 0.7, y - width, x + length, y)
    ctx.curve_to(x + length * 0.7, y + width, x + length * 0.3, y + width, x, y)
    ctx.close_path()


def rng(*key):
    return random.Random("|".join(str(k) for k in key))


# --- the drawing functions (ctx origin at the picture centre, y down) ---------

def d_bg(ctx, W, H, p):
    from . import rooms
    if p["theme"] in rooms.ROOMS:
        rooms.draw(ctx, W, H, p["theme"])
        return
    themes = {
        "loading": ("#FFD1E3", "#FFB0CF", "#FFE9F2", "hearts"),
        "home": ("#BDE8FF", "#FFE7A8", "#FFFFFF", "clouds"),
        "story": ("#FFE3C4", "#F7C58F", "#FFF3E0", "shelf"),
        "story1": ("#C8F0FF", "#FFC8DD", "#FFFFFF", "shop"),
        "kitchen": ("#FFF1D6", "#E8B98A", "#FFFFFF", "tiles"),
        "kitchen2": ("#E4F7E1", "#D9A877", "#FFFFFF", "window"),
        "eat": ("#FFE6EF", "#FF8FB1", "#FFFFFF", "cloth"),
        "icy": ("#D9F3FF", "#9FD8F2", "#FFFFFF", "snow"),
        "juicebar": ("#FFF0C9", "#7CCFD9", "#FFFFFF", "stripes"),
        "choose": ("#D9C8FF", "#B39CFF", "#FFFFFF", "stars"),
        "desk": ("#E3B27A", "#C98B4E", "#F0C998", "wood"),
        "street": ("#BDE8FF", "#B8B8C8", "#FFFFFF", "houses"),
    }
    wall, floor, deco, kind = themes[p["theme"]]
    wall, floor, deco = hexrgb(wall), hexrgb(floor), hexrgb(deco)
    ctx.translate(-W / 2, -H / 2)
    g = cairo.LinearGradient(0, 0, 0, H)
    g.add_color_stop_rgb(0, *lighten(wall, 0.35))
    g.add_color_stop_rgb(1, *wall)
    ctx.set_source(g)
    ctx.paint()
    r = rng(p["theme"])
    horizon = H * (0.62 if kind not in ("wood", "cloth") else 0.0)
    if kind == "hearts":
        for _ in range(40):
            heart_path(ctx, r.uniform(0, W), r.uniform(0, H), r.uniform(8, 22))
            ctx.set_source_rgba(*deco, 0.55)
            ctx.fill()
    elif kind == "clouds":
        for _ in range(6):
            x, y = r.uniform(0, W), r.uniform(40, H * 0.45)
            for k in range(4):
                ellipse(ctx, x + k * 34 - 50, y + (k % 2) * 12, 46, 34)
            ctx.set_source_rgba(*deco, 0.85)
            ctx.fill()
        ellipse(ctx, W * 0.82, H * 0.1, 60, 60)
        ctx.set_source_rgb(*hexrgb("#FFE066"))
        ctx.fill()
    elif kind == "shelf" or kind == "shop":
        for i in range(0, W, 60):
            ctx.rectangle(i, 0, 30, horizon)
            ctx.set_source_rgba(*deco, 0.35)
            ctx.fill()
        if kind == "shop":
            for i in range(0, W + 90, 90):
                ctx.arc(i + 45, 150, 45, 0, math.pi)
                ctx.set_source_rgb(*hexrgb("#FF6F9C" if (i // 90) % 2 else "#FFFFFF"))
                ctx.fill()
            text(ctx, "BAKERY", W / 2, 260, 90, (1, 1, 1), hexrgb("#E0527F"))
        else:
            for y in (H * 0.25, H * 0.45):
                rrect(ctx, 30, y, W - 60, 24, 10)
                paint(ctx, hexrgb("#C98B4E"))
    elif kind == "tiles" or kind == "window":
        for y in range(0, int(horizon), 60):
            for x in range(0, W, 60):
                rrect(ctx, x + 3, y + 3, 54, 54, 10)
                ctx.set_source_rgba(*deco, 0.45 if (x // 60 + y // 60) % 2 else 0.25)
                ctx.fill()
        if kind == "window":
            rrect(ctx, W * 0.3, 120, W * 0.4, 300, 20)
            paint(ctx, hexrgb("#AEE3FF"), lw=12)
            ctx.rectangle(W * 0.5 - 5, 120, 10, 300)
            ctx.set_source_rgb(*hexrgb("#FFFFFF"))
            ctx.fill()
    elif kind == "snow":
        for _ in range(90):
            ellipse(ctx, r.uniform(0, W), r.uniform(0, horizon), 5, 5)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.fill()
    elif kind == "stripes":
        for i in range(-H, W, 80):
            poly(ctx, [(i, 0), (i + 40, 0), (i + 40 + horizon, horizon), (i + horizon, horizon)])
            ctx.set_source_rgba(*deco, 0.4)
            ctx.fill()
    elif kind == "stars":
        for _ in range(50):
            star_path(ctx, r.uniform(0, W), r.uniform(0, H), r.uniform(8, 18))
            ctx.set_source_rgba(*deco, 0.6)
            ctx.fill()
    elif kind == "houses":
        for i in range(0, W, 200):
            c = item_colour(i // 200 + 1)
            rrect(ctx, i + 10, horizon - 260, 180, 260, 12)
            paint(ctx, lighten(c, 0.3))
            poly(ctx, [(i, horizon - 250), (i + 100, horizon - 360), (i + 200, horizon - 250)])
            paint(ctx, c)
    if kind == "cloth":
        s = 90
        for y in range(0, H, s):
            for x in range(0, W, s):
                if (x // s + y // s) % 2 == 0:
                    ctx.rectangle(x, y, s, s)
                    ctx.set_source_rgba(*floor, 0.55)
                    ctx.fill()
        ellipse(ctx, W / 2, H * 0.55, W * 0.42, H * 0.2)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()
        ellipse(ctx, W / 2, H * 0.55, W * 0.36, H * 0.16)
        ctx.set_source_rgba(*hexrgb("#FFD1E3"), 0.6)
        ctx.fill()
    elif kind == "wood":
        for y in range(0, H, 40):
            ctx.rectangle(0, y, W, 3)
            ctx.set_source_rgba(*floor, 0.6)
            ctx.fill()
    else:
        g = cairo.LinearGradient(0, horizon, 0, H)
        g.add_color_stop_rgb(0, *lighten(floor, 0.15))
        g.add_color_stop_rgb(1, *darken(floor, 0.1))
        ctx.rectangle(0, horizon, W, H - horizon)
        ctx.set_source(g)
        ctx.fill()
        ctx.rectangle(0, horizon, W, 14)
        ctx.set_source_rgba(*darken(floor, 0.25), 1)
        ctx.fill()


def d_button(ctx, W, H, p):
    col = colour(p["col"])
    # Keep the outline (centred on the edge) and the 2-point drop inside the picture.
    lw = max(2.5, min(W, H) / 24)
    R = min(W, H) / 2 - lw / 2 - 3
    ellipse(ctx, 0, 2, R, R)
    paint(ctx, col, lw=lw)
    shine(ctx, -R * 0.25, -R * 0.5, R * 0.5, R * 0.22, 0.4)
    icon(ctx, p["icon"], R * 0.62, (1, 1, 1), outline_of(col))


def icon(ctx, name, s, fg, edge):
    """A white icon of half-size s at the origin."""
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)

    def fill():
        ctx.set_source_rgb(*fg)
        ctx.fill_preserve()
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(max(1.5, s / 14))
        ctx.stroke()

    def stroke(w):
        ctx.set_source_rgb(*fg)
        ctx.set_line_width(w)
        ctx.stroke()

    if name in ("next", "back"):
        k = 1 if name == "next" else -1
        poly(ctx, [(-0.8 * s * k, -0.3 * s), (0.1 * s * k, -0.3 * s), (0.1 * s * k, -0.75 * s), (0.9 * s * k, 0),
                   (0.1 * s * k, 0.75 * s), (0.1 * s * k, 0.3 * s), (-0.8 * s * k, 0.3 * s)])
        fill()
    elif name == "home":
        poly(ctx, [(0, -0.9 * s), (0.9 * s, -0.05 * s), (0.6 * s, -0.05 * s), (0.6 * s, 0.8 * s), (-0.6 * s, 0.8 * s),
                   (-0.6 * s, -0.05 * s), (-0.9 * s, -0.05 * s)])
        fill()
        rrect(ctx, -0.18 * s, 0.25 * s, 0.36 * s, 0.55 * s, 0.1 * s)
        ctx.set_source_rgb(*edge)
        ctx.fill()
    elif name == "reset":
        ctx.arc(0, 0, 0.65 * s, -0.3 * math.pi, 1.45 * math.pi)
        stroke(0.28 * s)
        a = -0.3 * math.pi
        x, y = 0.65 * s * math.cos(a), 0.65 * s * math.sin(a)
        poly(ctx, [(x - 0.4 * s, y - 0.2 * s), (x + 0.25 * s, y - 0.45 * s), (x + 0.15 * s, y + 0.3 * s)])
        fill()
    elif name == "camera":
        rrect(ctx, -0.9 * s, -0.45 * s, 1.8 * s, 1.25 * s, 0.25 * s)
        fill()
        rrect(ctx, -0.35 * s, -0.72 * s, 0.7 * s, 0.35 * s, 0.1 * s)
        fill()
        ellipse(ctx, 0, 0.17 * s, 0.38 * s, 0.38 * s)
        ctx.set_source_rgb(*edge)
        ctx.fill()
        ellipse(ctx, 0, 0.17 * s, 0.2 * s, 0.2 * s)
        ctx.set_source_rgb(*lighten(edge, 0.5))
        ctx.fill()
    elif name == "play":
        poly(ctx, [(-0.45 * s, -0.75 * s), (0.8 * s, 0), (-0.45 * s, 0.75 * s)])
        fill()
    elif name == "star":
        star_path(ctx, 0, 0.05 * s, 0.9 * s)
        fill()
    elif name == "stars":
        for i in range(5):
            star_path(ctx, (i - 2) * 0.45 * s, 0, 0.2 * s)
            ctx.set_source_rgb(*hexrgb("#FFC83A"))
            ctx.fill_preserve()
            ctx.set_source_rgb(*hexrgb("#D08A00"))
            ctx.set_line_width(2)
            ctx.stroke()
    elif name == "shield":
        ctx.move_to(0, -0.85 * s)
        ctx.curve_to(0.4 * s, -0.6 * s, 0.7 * s, -0.6 * s, 0.75 * s, -0.55 * s)
        ctx.curve_to(0.75 * s, 0.2 * s, 0.4 * s, 0.65 * s, 0, 0.9 * s)
        ctx.curve_to(-0.4 * s, 0.65 * s, -0.75 * s, 0.2 * s, -0.75 * s, -0.55 * s)
        ctx.curve_to(-0.7 * s, -0.6 * s, -0.4 * s, -0.6 * s, 0, -0.85 * s)
        fill()
        ctx.move_to(-0.3 * s, 0)
        ctx.line_to(-0.05 * s, 0.28 * s)
        ctx.line_to(0.35 * s, -0.25 * s)
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(0.16 * s)
        ctx.stroke()
    elif name == "x":
        for a in (1, -1):
            ctx.move_to(-0.55 * s, -0.55 * s * a)
            ctx.line_to(0.55 * s, 0.55 * s * a)
        stroke(0.32 * s)
    elif name == "check":
        ctx.move_to(-0.6 * s, 0.02 * s)
        ctx.line_to(-0.15 * s, 0.5 * s)
        ctx.line_to(0.65 * s, -0.5 * s)
        stroke(0.3 * s)
    elif name == "download":
        ctx.move_to(0, -0.8 * s)
        ctx.line_to(0, 0.2 * s)
        stroke(0.26 * s)
        poly(ctx, [(-0.5 * s, 0.0), (0.5 * s, 0.0), (0, 0.6 * s)])
        fill()
        ctx.move_to(-0.7 * s, 0.85 * s)
        ctx.line_to(0.7 * s, 0.85 * s)
        stroke(0.2 * s)
    elif name == "more":
        for i in (-1, 0, 1):
            ellipse(ctx, i * 0.55 * s, 0, 0.22 * s, 0.22 * s)
            fill()
    elif name == "tray":
        ellipse(ctx, 0, 0.45 * s, 0.9 * s, 0.2 * s)
        fill()
        ctx.arc(0, 0.35 * s, 0.7 * s, math.pi, 2 * math.pi)
        ctx.close_path()
        fill()
    elif name == "bite":
        ellipse(ctx, 0, 0, 0.85 * s, 0.85 * s)
        fill()
        for i in range(3):
            ellipse(ctx, 0.75 * s, (i - 1) * 0.35 * s, 0.25 * s, 0.25 * s)
            ctx.set_source_rgb(*edge)
            ctx.fill()
    elif name == "cube":
        rrect(ctx, -0.6 * s, -0.6 * s, 1.2 * s, 1.2 * s, 0.3 * s)
        ctx.set_source_rgba(*hexrgb("#BFE8FF"), 1)
        ctx.fill_preserve()
        ctx.set_source_rgb(*hexrgb("#6CA9D6"))
        ctx.set_line_width(max(2, s / 12))
        ctx.stroke()
        shine(ctx, -0.25 * s, -0.3 * s, 0.25 * s, 0.12 * s, 0.8)
    elif name == "coin":
        ellipse(ctx, 0, 0, 0.7 * s, 0.7 * s)
        ctx.set_source_rgb(*hexrgb("#FFC83A"))
        ctx.fill_preserve()
        ctx.set_source_rgb(*hexrgb("#D08A00"))
        ctx.set_line_width(3)
        ctx.stroke()
    elif name == "blender":
        rrect(ctx, -0.45 * s, -0.8 * s, 0.9 * s, 1.1 * s, 0.2 * s)
        ctx.set_source_rgba(*hexrgb("#BFE8FF"), 1)
        ctx.fill()
        rrect(ctx, -0.6 * s, 0.3 * s, 1.2 * s, 0.5 * s, 0.15 * s)
        ctx.set_source_rgb(*hexrgb("#FF6F9C"))
        ctx.fill()
    ctx.restore()


def d_pill(ctx, W, H, p):
    col = colour(p["col"])
    rrect(ctx, -W / 2 + 3, -H / 2 + 3, W - 6, H - 7, (H - 6) / 2)
    paint(ctx, col, lw=3)
    shine(ctx, 0, -H * 0.22, W * 0.36, H * 0.12, 0.35)
    light = sum(col) > 2.4
    fg = outline_of(col) if light else (1, 1, 1)
    edge = None if light else outline_of(col)
    tx = 0
    if p.get("icon"):
        s = H * 0.3
        ctx.save()
        ctx.translate(-W / 2 + H * 0.55, 0)
        icon(ctx, p["icon"], s, (1, 1, 1) if not light else hexrgb("#FFB84D"), outline_of(col))
        ctx.restore()
        tx = H * 0.35
    text(ctx, p["text"], tx, 0, H * 0.48, fg, edge, maxw=W - H * 0.9 - abs(tx) * 1.2)


def d_card(ctx, W, H, p):
    col, edge = colour(p["col"]), colour(p.get("edge", "#999999"))
    r = p.get("radius", min(W, H) * 0.12)
    # "frame": the outline's half width; the dashed inner border ("dashes", on by default) lies four
    # of them inside the edge.
    lw = p.get("frame", max(3, min(W, H) / 40))
    rrect(ctx, -W / 2 + lw, -H / 2 + lw, W - 2 * lw, H - 2 * lw, r)
    ctx.set_source_rgb(*col)
    ctx.fill_preserve()
    ctx.set_source_rgb(*edge)
    ctx.set_line_width(lw * 2)
    ctx.stroke()
    if min(W, H) > 60 and p.get("dashes", True):
        rrect(ctx, -W / 2 + lw * 4, -H / 2 + lw * 4, W - 8 * lw, H - 8 * lw, max(0, r - lw * 3))
        ctx.set_source_rgba(*lighten(edge, 0.5), 0.6)
        ctx.set_line_width(lw * 0.8)
        ctx.set_dash([lw * 3, lw * 2])
        ctx.stroke()
        ctx.set_dash([])
    if p.get("title"):
        text(ctx, p["title"], 0, -H * 0.25, H * 0.11, hexrgb("#E0527F"))
    if p.get("icon"):
        # The row of stars keeps inside the dashed inner border.
        s = min(W, H) * (0.3 if p["icon"] != "stars" else 0.4)
        ctx.save()
        ctx.translate(0, -H * 0.01 if p.get("title") else 0)
        icon(ctx, p["icon"], s, (1, 1, 1), edge)
        ctx.restore()
    if p.get("window"):
        ww, wh = p["window"]
        x0, y0 = int((W - ww) // 2), int((H - wh) // 2)
        ctx.save()
        ctx.identity_matrix()
        rrect(ctx, x0 - 6, y0 - 6, ww + 12, wh + 12, 14)
        ctx.set_source_rgb(*lighten(col, 0.6))
        ctx.fill()
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.rectangle(x0, y0, ww, wh)
        ctx.fill()
        ctx.restore()


def d_finger(ctx, W, H, p):
    press = int(p.get("press", 0))
    skin, edge = hexrgb("#FFD7B5"), hexrgb("#D98E5F")
    ctx.translate(-W / 2, -H / 2)
    dy = press * 4

    def skin_fill(lw=3):
        ctx.set_source_rgb(*skin)
        ctx.fill_preserve()
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()

    # the hand points to the top left: the index fingertip near (14, 10)
    ctx.save()
    ctx.translate(0, dy)
    ctx.save()
    ctx.translate(84, 100)
    ctx.rotate(-0.6)
    rrect(ctx, -14, -6, 30, 26, 5)  # sleeve cuff
    paint(ctx, hexrgb("#6CC4F0"), lw=3)
    ctx.restore()
    ctx.save()
    ctx.translate(66, 76)
    ctx.rotate(-0.6)
    rrect(ctx, -26, -22, 52, 46, 18)  # the palm and curled fingers
    skin_fill()
    for k in range(3):  # knuckles of the curled fingers
        ctx.move_to(-18 + k * 14, 24)
        ctx.curve_to(-18 + k * 14, 12, -6 + k * 14, 12, -6 + k * 14, 22)
    ctx.set_source_rgb(*edge)
    ctx.set_line_width(2.5)
    ctx.stroke()
    ellipse(ctx, 22, -6, 9, 16)  # thumb along the side
    skin_fill(2.5)
    ctx.restore()
    ctx.save()
    ctx.translate(50, 60)
    ctx.rotate(-0.6)
    rrect(ctx, -12, -58, 24, 70, 12)  # the index finger
    skin_fill()
    rrect(ctx, -7, -53, 14, 14, 6)  # its nail
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()
    ctx.move_to(-8, -18)
    ctx.line_to(8, -18)
    ctx.set_source_rgba(*edge, 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    ctx.restore()
    if press:
        for a in (0.2, 0.9, 1.6):
            ctx.move_to(12 + 10 * math.cos(a + 3), 10 + 10 * math.sin(a + 3))
            ctx.line_to(12 + 20 * math.cos(a + 3), 10 + 20 * math.sin(a + 3))
        ctx.set_source_rgb(*hexrgb("#FF6F9C"))
        ctx.set_line_width(3)
        ctx.stroke()


def d_arrow(ctx, W, H, p):
    col, edge = hexrgb("#FFE135"), hexrgb("#E08A00")
    kind = p["kind"]
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def head(x, y, a, s):
        poly(ctx, [(x + s * math.cos(a), y + s * math.sin(a)), (x + s * 0.8 * math.cos(a + 2.2), y + s * 0.8 * math.sin(a + 2.2)),
                   (x + s * 0.8 * math.cos(a - 2.2), y + s * 0.8 * math.sin(a - 2.2))])
        paint(ctx, col, lw=3, grad=False)

    def band(path):
        path()
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(20)
        ctx.stroke()
        path()
        ctx.set_source_rgb(*col)
        ctx.set_line_width(13)
        ctx.stroke()

    if kind == "circle":
        R = min(W, H) / 2 - 22
        band(lambda: ctx.arc(0, 0, R, 0.15 * math.pi, 1.85 * math.pi))
        a = 1.85 * math.pi
        head(R * math.cos(a), R * math.sin(a), a + math.pi / 2, 22)
    elif kind == "curved":
        band(lambda: ctx.arc(0, H * 0.6, W * 0.42, 1.2 * math.pi, 1.8 * math.pi))
        for a, d in ((1.2 * math.pi, -1), (1.8 * math.pi, 1)):
            x, y = W * 0.42 * math.cos(a), H * 0.6 + W * 0.42 * math.sin(a)
            head(x, y, a + d * math.pi / 2, 20)
    else:
        band(lambda: (ctx.move_to(0, -H / 2 + 12), ctx.line_to(0, H * 0.1)))
        head(0, H / 2 - 22, math.pi / 2, 24)


def d_bar(ctx, W, H, p):
    if p["kind"] == "fill":
        rrect(ctx, 0 - W / 2, -H / 2, W, H, H / 2)
        ctx.set_source_rgb(*hexrgb("#FF6F9C"))
        ctx.fill()
        ctx.save()
        rrect(ctx, -W / 2, -H / 2, W, H, H / 2)
        ctx.clip()
        for x in range(-W // 2 - H, W // 2 + H, 24):
            poly(ctx, [(x, H / 2), (x + 12, H / 2), (x + 12 + H, -H / 2), (x + H, -H / 2)])
            ctx.set_source_rgba(1, 1, 1, 0.35)
            ctx.fill()
        shine(ctx, 0, -H * 0.22, W * 0.45, H * 0.14, 0.45)
        ctx.restore()
    else:
        rrect(ctx, -W / 2 + 3, -H / 2 + 3, W - 6, H - 6, (H - 6) / 2)
        ctx.set_source_rgb(*hexrgb("#FFF4DC"))
        ctx.fill_preserve()
        ctx.set_source_rgb(*hexrgb("#C98B4E"))
        ctx.set_line_width(5)
        ctx.stroke()


def d_ring(ctx, W, H, p):
    R = min(W, H) / 2 - 6
    ctx.arc(0, 0, R, 0, 2 * math.pi)
    ctx.set_source_rgba(*colour(p["col"]), 0.3)
    ctx.fill_preserve()
    ctx.set_source_rgb(*colour(p["col"]))
    ctx.set_line_width(9)
    ctx.stroke()


def d_badge(ctx, W, H, p):
    col = colour(p["col"])
    R = min(W, H) / 2 - 4
    if p.get("glow"):
        g = cairo.RadialGradient(0, 0, R * 0.6, 0, 0, R + 3)
        g.add_color_stop_rgba(0, 1, 1, 0.7, 0.9)
        g.add_color_stop_rgba(1, 1, 1, 0.7, 0)
        ctx.set_source(g)
        ctx.paint()
        R -= 6
    ellipse(ctx, 0, 0, R, R)
    paint(ctx, col, lw=4)
    shine(ctx, -R * 0.2, -R * 0.5, R * 0.45, R * 0.18, 0.5)


def d_caticon(ctx, W, H, p):
    up = int(p.get("up", 0))
    d_badge(ctx, W, H, {"col": "#FF8FBA" if up else "#FFFFFF", "glow": 0})
    s = min(W, H) * 0.3
    k = p["icon"]
    if k == "candy":
        # a swirl lollipop behind a wrapped sweet
        ctx.move_to(s * 0.35, -s * 0.25)
        ctx.line_to(s * 0.95, s * 0.75)
        ctx.set_source_rgb(*hexrgb("#F4EDE4"))
        ctx.set_line_width(s * 0.16)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*hexrgb("#B8A898"), 0.6)
        ctx.set_line_width(1.2)
        ctx.stroke()
        item(ctx, "candy", s * 0.62, 2, at=(s * 0.3, -s * 0.38))
        item(ctx, "candy", s * 0.85, 1, at=(-s * 0.25, s * 0.4))
    elif k == "sprinkle":
        for i, c in enumerate(("#F44336", "#2196F3", "#FFE135", "#2EAD4F", "#9C27B0")):
            ctx.save()
            ctx.rotate(i * 1.3)
            rrect(ctx, -s * 0.45, -s * 0.12 + (i - 2) * s * 0.3, s * 0.9, s * 0.24, s * 0.12)
            ctx.set_source_rgb(*hexrgb(c))
            ctx.fill()
            ctx.restore()
    elif k == "fruit":
        item(ctx, "fruit", s, 1)
    else:
        item(ctx, "face", s, 1, badge=True)


def d_bite(ctx, W, H, p):
    R = min(W, H) / 2 - 6
    n = 14
    for i in range(n):
        a = i * 2 * math.pi / n
        ellipse(ctx, (R - 8) * math.cos(a), (R - 8) * math.sin(a), 9, 9)
    ellipse(ctx, 0, 0, R - 8, R - 8)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.set_source_rgb(*hexrgb("#FFF4DC"))
    ctx.fill()


def d_dashed(ctx, W, H, p):
    if p.get("round"):
        ellipse(ctx, 0, 0, W / 2 - 5, H / 2 - 5)
    else:
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 8)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill_preserve()
    ctx.set_dash([10, 7])
    ctx.set_line_width(4)
    ctx.set_source_rgb(*hexrgb("#FF6F9C"))
    ctx.stroke()


def d_digit(ctx, W, H, p):
    text(ctx, str(p["d"]), 0, 0, H * 0.95, hexrgb("#FFC83A"), hexrgb("#B06A00"))


def d_disc(ctx, W, H, p):
    col = colour(p["col"])
    r = p["r"]
    if p.get("soft"):
        g = cairo.RadialGradient(0, 0, 0, 0, 0, r)
        g.add_color_stop_rgba(0, *col, 1)
        g.add_color_stop_rgba(0.6, *col, 0.85)
        g.add_color_stop_rgba(1, *col, 0)
        ctx.set_source(g)
        ctx.arc(0, 0, r, 0, 2 * math.pi)
        ctx.fill()
    else:
        ctx.arc(0, 0, r, 0, 2 * math.pi)
        ctx.set_source_rgb(*col)
        ctx.fill()


def d_mask(ctx, W, H, p):
    # Masks: white, fully opaque inside, fully transparent outside (offsets y up).
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    for sh in p["shapes"]:
        k = sh[0]
        if k == "ellipse":
            ellipse(ctx, sh[1], -sh[2], sh[3] / 2, sh[4] / 2)
        elif k == "rrect":
            rrect(ctx, sh[1] - sh[3] / 2, -sh[2] - sh[4] / 2, sh[3], sh[4], sh[5])
        elif k == "disc":
            ellipse(ctx, sh[1], -sh[2], sh[3], sh[3])
        elif k == "poly":
            poly(ctx, [(x, -y) for x, y in sh[1]])
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()


def d_stand(ctx, W, H, p):
    rrect(ctx, -W / 2 + 20, -H / 2 + 30, W - 40, H * 0.45, 20)
    paint(ctx, hexrgb("#FF8FBA"), lw=4)
    ellipse(ctx, 0, H / 2 - 22, W * 0.28, 16)
    paint(ctx, hexrgb("#FFD45C"), lw=3)
    rrect(ctx, -16, -H / 2 + 30 + H * 0.45, 32, H * 0.3, 8)
    paint(ctx, hexrgb("#FFD45C"), lw=3)
    text(ctx, "Dovrin Desserts", 0, -H / 2 + 30 + H * 0.22, H * 0.2, (1, 1, 1), hexrgb("#C0406A"), maxw=W - 70)


def d_logo(ctx, W, H, p):
    rrect(ctx, -W / 2 + 10, -H / 2 + 30, W - 20, H - 60, (H - 60) / 2)
    paint(ctx, hexrgb("#FF8FBA"), lw=6)
    shine(ctx, 0, -H * 0.22, W * 0.4, H * 0.07, 0.4)
    words = p["text"].split(" ")
    text(ctx, words[0], 0, -H * 0.12, H * 0.3, hexrgb("#FFFFFF"), hexrgb("#C0406A"), maxw=W - 80)
    text(ctx, " ".join(words[1:]), 0, H * 0.17, H * 0.26, hexrgb("#FFE135"), hexrgb("#C0406A"), maxw=W - 80)
    for x in (-W / 2 + 40, W / 2 - 40):
        star_path(ctx, x, -H / 2 + 34, 24)
        paint(ctx, hexrgb("#FFE135"), lw=3)


def d_plate(ctx, W, H, p):
    col = colour(p["col"])
    if p.get("flat"):
        ellipse(ctx, 0, 0, W / 2 - 4, H / 2 - 4)
        paint(ctx, col, lw=3)
        ellipse(ctx, 0, -4, W * 0.36, H * 0.28)
        ctx.set_source_rgba(*darken(col, 0.06), 1)
        ctx.fill()
        return
    ellipse(ctx, 0, H * 0.06, W / 2 - 4, H * 0.42)
    paint(ctx, darken(col, 0.1), lw=4)
    ellipse(ctx, 0, 0, W / 2 - 8, H * 0.4)
    paint(ctx, col, lw=3)
    ellipse(ctx, 0, -H * 0.02, W * 0.34, H * 0.26)
    ctx.set_source_rgba(*lighten(col, 0.35), 1)
    ctx.fill()
    shine(ctx, -W * 0.2, -H * 0.22, W * 0.12, H * 0.05, 0.5)


def d_eggplate(ctx, W, H, p):
    """A round plate with a little cup for each egg: the eggs stand at (0, 80), (-37, 13)
    and (37, 13) from the plate's centre (y up), so their feet are at the cups."""
    col = colour(p["col"])
    ellipse(ctx, 0, 6, W / 2 - 3, H / 2 - 8)
    paint(ctx, darken(col, 0.12), lw=3)
    ellipse(ctx, 0, 2, W / 2 - 7, H / 2 - 12)
    paint(ctx, col, lw=2.5)
    ellipse(ctx, 0, 2, W / 2 - 20, H / 2 - 25)
    ctx.set_source_rgba(*lighten(col, 0.4), 1)
    ctx.fill()
    for k in range(14):
        a = k * 2 * math.pi / 14
        ellipse(ctx, (W / 2 - 13) * math.cos(a), 2 + (H / 2 - 18) * math.sin(a), 2.5, 2.5)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()
    for x, y in ((0, -36), (-37, 31), (37, 31)):
        ellipse(ctx, x, y, 24, 10)
        paint(ctx, hexrgb("#FFD45C"), lw=2.5)
        ellipse(ctx, x, y - 1, 17, 6)
        ctx.set_source_rgba(*darken(hexrgb("#FFD45C"), 0.3), 0.8)
        ctx.fill()
    shine(ctx, -W * 0.22, -H * 0.25, W * 0.1, H * 0.04, 0.5)


def d_board(ctx, W, H, p):
    """A wooden cutting board with a handle and a hanging hole, grain along it."""
    wood = colour(p.get("col", "#E3B27A"))
    hw = min(W * 0.16, H * 0.35)

    def outline():
        rrect(ctx, -W / 2 + 6, -H / 2 + 6, W - hw - 12, H - 12, min(W, H) * 0.12)
        rrect(ctx, W / 2 - hw - 20, -H * 0.2, hw + 14, H * 0.4, H * 0.2)

    # the edge first, the fill over it, so the handle joins the board without a seam
    outline()
    ctx.set_source_rgb(*outline_of(wood))
    ctx.set_line_width(8)
    ctx.stroke()
    outline()
    paint(ctx, wood, outline=False)
    ellipse(ctx, W / 2 - hw * 0.45, 0, H * 0.06, H * 0.06)
    ctx.set_source_rgb(*darken(wood, 0.35))
    ctx.fill()
    r = rng("board", W, H)
    ctx.save()
    rrect(ctx, -W / 2 + 16, -H / 2 + 16, W - hw - 32, H - 32, min(W, H) * 0.1)
    ctx.clip()
    for k in range(int(H / 18)):
        y = -H / 2 + 16 + k * 18 + r.uniform(-4, 4)
        ctx.move_to(-W / 2, y)
        ctx.curve_to(-W * 0.2, y + r.uniform(-6, 6), W * 0.1, y + r.uniform(-6, 6), W / 2, y)
    ctx.set_source_rgba(*darken(wood, 0.18), 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    shine(ctx, -W * 0.25, -H * 0.3, W * 0.15, H * 0.05, 0.35)


def d_cottoncandy(ctx, W, H, p):
    """A pink cloud of cotton candy on a striped paper cone."""
    s = min(W, H) / 2
    poly(ctx, [(-s * 0.22, s * 0.05), (s * 0.22, s * 0.05), (0, s * 0.95)])
    paint(ctx, hexrgb("#FFFFFF"), lw=2)
    for k in range(3):
        ctx.move_to(-s * 0.2 + k * s * 0.14, s * 0.1)
        ctx.line_to(-s * 0.02 + k * s * 0.04, s * 0.85)
    ctx.set_source_rgba(*hexrgb("#3FA7F0"), 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    puffs = [(-0.45, -0.2, 0.33), (-0.2, -0.5, 0.35), (0.2, -0.52, 0.34), (0.47, -0.2, 0.32), (0.25, 0.05, 0.3),
             (-0.22, 0.05, 0.3), (0, -0.2, 0.4)]
    pink = colour(p.get("col", "#FFB3D9"))
    # outlines first, then the fills over them, so only the cloud's outer edge shows
    for x, y, r in puffs:
        ellipse(ctx, x * s, y * s, r * s, r * s)
    ctx.set_source_rgb(*outline_of(pink))
    ctx.set_line_width(3)
    ctx.stroke()
    for x, y, r in puffs:
        ellipse(ctx, x * s, y * s, r * s, r * s)
    ctx.set_source_rgb(*pink)
    ctx.fill()
    for x, y, r in puffs[:4]:
        ellipse(ctx, x * s - r * s * 0.2, y * s - r * s * 0.3, r * s * 0.35, r * s * 0.2)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()


def d_minifreezer(ctx, W, H, p):
    """A small upright freezer: two doors with handles, a snowflake on the top one."""
    ice = hexrgb("#D8F1FF")
    rrect(ctx, -W / 2 + 16, -H / 2 + 4, W - 32, H - 16, 16)
    paint(ctx, ice, lw=4)
    for y0, y1 in ((-H / 2 + 14, -H * 0.05), (H * 0.0, H / 2 - 22)):
        rrect(ctx, -W / 2 + 26, y0, W - 52, y1 - y0, 10)
        paint(ctx, lighten(ice, 0.5), lw=2.5)
        rrect(ctx, W / 2 - 44, y0 + 10, 8, min(40, (y1 - y0) - 20), 4)
        paint(ctx, hexrgb("#6CA9D6"), lw=1.5)
    ctx.save()
    ctx.translate(-W * 0.05, -H * 0.25)
    for k in range(3):
        ctx.rotate(math.pi / 3)
        ctx.move_to(-18, 0)
        ctx.line_to(18, 0)
    ctx.set_source_rgb(*hexrgb("#6CA9D6"))
    ctx.set_line_width(4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.restore()
    for sgn in (-1, 1):
        rrect(ctx, sgn * (W / 2 - 34) - 8, H / 2 - 14, 16, 10, 3)
        paint(ctx, hexrgb("#9AA7B8"), lw=1.5)


def d_miniblender(ctx, W, H, p):
    """A small blender: a see-through jar with fruit and blades on a pink motor base."""
    rrect(ctx, -W * 0.36, H * 0.18, W * 0.72, H * 0.3, 14)
    paint(ctx, hexrgb("#FF8FBA"), lw=3)
    ellipse(ctx, 0, H * 0.33, 9, 9)
    paint(ctx, hexrgb("#FFE135"), lw=2)
    poly(ctx, [(-W * 0.3, -H * 0.38), (W * 0.3, -H * 0.38), (W * 0.22, H * 0.18), (-W * 0.22, H * 0.18)])
    paint(ctx, hexrgb("#DFF6FF"), lw=3, alpha=0.8)
    poly(ctx, [(-W * 0.26, -H * 0.05), (W * 0.26, -H * 0.05), (W * 0.22, H * 0.16), (-W * 0.22, H * 0.16)])
    ctx.set_source_rgba(*hexrgb("#FF7A8A"), 0.85)
    ctx.fill()
    item(ctx, "fruitname", W * 0.1, "strawberry", at=(-W * 0.08, -H * 0.12))
    item(ctx, "fruitname", W * 0.09, "banana", at=(W * 0.1, -H * 0.02))
    ctx.move_to(-W * 0.12, H * 0.12)
    ctx.line_to(W * 0.12, H * 0.08)
    ctx.set_source_rgb(*hexrgb("#9AA7B8"))
    ctx.set_line_width(4)
    ctx.stroke()
    rrect(ctx, -W * 0.33, -H * 0.46, W * 0.66, H * 0.1, 6)
    paint(ctx, hexrgb("#FF6F9C"), lw=2.5)
    shine(ctx, -W * 0.18, -H * 0.2, W * 0.04, H * 0.12, 0.5)


def d_shadow(ctx, W, H, p):
    # A shadow h high at the bottom of a taller frame.
    h = p.get("h", H)
    ctx.translate(0, (H - h) / 2)
    H = h
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.35, 0.2, 0.25, 0.45)
    g.add_color_stop_rgba(1, 0.35, 0.2, 0.25, 0)
    ctx.save()
    ctx.scale(W / 2, H / 2)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def d_dessert(ctx, W, H, p):
    kind = p["kind"]
    s = min(W, H)
    bare = p.get("bare")
    if p.get("stand"):
        ellipse(ctx, 0, H / 2 - 24, W * 0.42, 18)
        paint(ctx, hexrgb("#9ED8F5"), lw=3)
        if bare and kind == "slushy":
            # An empty stand: a post up to a saucer for a cup standing 73 below the middle.
            rrect(ctx, -10, 70, 20, H / 2 - 90, 6)
            paint(ctx, hexrgb("#9ED8F5"), lw=3)
            ellipse(ctx, 10, 72, W * 0.4, 14)
            paint(ctx, hexrgb("#9ED8F5"), lw=3)
            return
        rrect(ctx, -10, H / 2 - 70, 20, 50, 6)
        paint(ctx, hexrgb("#9ED8F5"), lw=3)
        ctx.translate(0, -40)
        ctx.scale(0.82, 0.82)
    if kind == "cakepop":
        rrect(ctx, -8, -s * 0.05, 16, H * 0.5, 8)
        paint(ctx, hexrgb("#FFFFFF"), lw=3)
        R = s * 0.36
        ellipse(ctx, 0, -H * 0.18, R, R)
        paint(ctx, hexrgb("#FF8FBA"), lw=4)
        if not bare:
            ctx.save()
            ctx.translate(0, -H * 0.18)
            sprinkles_on(ctx, R, 18, "cp")
            ctx.restore()
        shine(ctx, -R * 0.35, -H * 0.18 - R * 0.5, R * 0.3, R * 0.15, 0.5)
    elif kind == "cupcake":
        poly(ctx, [(-s * 0.33, 0), (s * 0.33, 0), (s * 0.25, s * 0.42), (-s * 0.25, s * 0.42)])
        paint(ctx, hexrgb("#7CC8F5"), lw=4)
        for i in range(-3, 4):
            ctx.move_to(i * s * 0.09, s * 0.02)
            ctx.line_to(i * s * 0.07, s * 0.4)
        ctx.set_source_rgba(1, 1, 1, 0.6)
        ctx.set_line_width(3)
        ctx.stroke()
        if bare:
            # The baked top, waiting for its cream.
            ellipse(ctx, 0, -0.02 * s, 0.36 * s, 0.12 * s)
            paint(ctx, hexrgb("#E0A75E"), lw=3)
        else:
            for i, (rx, y) in enumerate(((0.4, -0.02), (0.32, -0.16), (0.22, -0.29))):
                ellipse(ctx, 0, y * s, rx * s, 0.11 * s)
                paint(ctx, hexrgb("#FFC1DA"), lw=3)
            item(ctx, "cherry", s * 0.12, 0, at=(0, -0.42 * s))
    elif kind == "cake":
        for i, c in enumerate(("#FF8FBA", "#FFF4DC", "#FF8FBA")):
            rrect(ctx, -W * 0.42, -H * 0.1 + i * H * 0.16 - H * 0.05, W * 0.84, H * 0.2, 14)
            paint(ctx, hexrgb(c), lw=3)
        ellipse(ctx, 0, -H * 0.18, W * 0.42, H * 0.12)
        paint(ctx, hexrgb("#FFFFFF"), lw=3)
    elif kind == "snowcone":
        poly(ctx, [(-s * 0.3, -s * 0.05), (s * 0.3, -s * 0.05), (0, s * 0.45)])
        paint(ctx, hexrgb("#FFD45C"), lw=2.5)
        ellipse(ctx, 0, -s * 0.12, s * 0.32, s * 0.26)
        paint(ctx, hexrgb("#7CC8F5"), lw=2.5)
    else:  # slushy
        w = W * 0.36
        top, bot = -H * 0.22, H * 0.45
        poly(ctx, [(-w, top), (w, top), (w * 0.78, bot), (-w * 0.78, bot)])
        paint(ctx, hexrgb("#FF4F6D"), lw=3)
        ctx.save()
        rrect(ctx, 8, -H * 0.48, 12, H * 0.4, 6)
        ctx.restore()
        paint(ctx, hexrgb("#FFE135"), lw=2.5)
        ellipse(ctx, 0, top, w * 1.05, H * 0.08)
        paint(ctx, hexrgb("#DDF3FF"), lw=3, alpha=0.9)
        shine(ctx, -w * 0.5, H * 0.05, w * 0.14, H * 0.18, 0.35)


def sprinkles_on(ctx, R, n, seed):
    r = rng("spr", seed)
    for _ in range(n):
        a, d = r.uniform(0, 2 * math.pi), R * math.sqrt(r.uniform(0, 0.7))
        ctx.save()
        ctx.translate(d * math.cos(a), d * math.sin(a))
        ctx.rotate(r.uniform(0, math.pi))
        rrect(ctx, -R * 0.09, -R * 0.03, R * 0.18, R * 0.06, R * 0.03)
        ctx.set_source_rgb(*hexrgb(r.choice(COLOURS12[:10])))
        ctx.fill()
        ctx.restore()


def d_sprinkles(ctx, W, H, p):
    r = rng("sprinkles", p.get("seed", 1))
    for _ in range(p.get("n", 20)):
        x, y = r.uniform(-W * 0.42, W * 0.42), r.uniform(-H * 0.42, H * 0.42)
        if p.get("dome"):
            y = -abs(y) * 0.6 + H * 0.1 * (abs(x) / W)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(r.uniform(0, math.pi))
        rrect(ctx, -6, -2, 12, 4, 2)
        ctx.set_source_rgb(*hexrgb(r.choice(COLOURS12[:10])))
        ctx.fill()
        ctx.restore()


def d_shaker(ctx, W, H, p):
    col = colour(p["col"])
    shake = int(p.get("shake", 0))
    if shake:
        ctx.rotate(-0.35)
    w, h = W * 0.7, H * 0.62
    rrect(ctx, -w / 2, -h / 2 + H * 0.12, w, h, w * 0.2)
    paint(ctx, lighten(col, 0.55), lw=3)
    rrect(ctx, -w / 2 + 6, -h / 2 + H * 0.12 + h * 0.35, w - 12, h * 0.6, w * 0.15)
    ctx.set_source_rgba(*col, 0.8)
    ctx.fill()
    rrect(ctx, -w / 2 - 2, -H / 2 + 8, w + 4, H * 0.2, w * 0.15)
    paint(ctx, col, lw=3)
    for i in (-1, 0, 1):
        ellipse(ctx, i * w * 0.22, -H / 2 + 8 + H * 0.07, 3, 3)
        ctx.set_source_rgb(*outline_of(col))
        ctx.fill()
    shine(ctx, -w * 0.25, 0, w * 0.08, h * 0.25, 0.5)


def d_pipingbag(ctx, W, H, p):
    col = colour(p.get("col", "#FFFFFF"))
    nozzle = p.get("nozzle", "bottom")
    if p.get("open"):
        part = p.get("part", "down")
        twist = int(p.get("twist", 0))
        top = -H / 2 + 30 + twist * 14
        pts = [(-W / 2 + 15, top), (W / 2 - 15, top), (12, H / 2 - 30), (-12, H / 2 - 30)]
        poly(ctx, pts)
        if part == "down":
            paint(ctx, hexrgb("#F4FBFF"), lw=3, alpha=0.85)
        else:
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.fill_preserve()
            ctx.set_source_rgb(*hexrgb("#8FBCD9"))
            ctx.set_line_width(3)
            ctx.stroke()
            shine(ctx, -W * 0.18, -H * 0.05, W * 0.05, H * 0.25, 0.45)
            if twist:
                for i in range(twist):
                    ctx.move_to(-W / 2 + 30, top - 8 - i * 9)
                    ctx.line_to(W / 2 - 30, top - 2 - i * 9)
                ctx.set_source_rgb(*hexrgb("#8FBCD9"))
                ctx.set_line_width(4)
                ctx.stroke()
            if twist >= 3:
                rrect(ctx, -W * 0.3, top - 12, W * 0.6, 12, 6)
                ctx.set_source_rgb(*hexrgb("#FF6F9C"))
                ctx.fill()
        poly(ctx, [(-12, H / 2 - 32), (12, H / 2 - 32), (0, H / 2 - 4)])
        paint(ctx, hexrgb("#C0C8D0"), lw=2)
        return
    if nozzle == "lowerleft":
        ctx.save()
        ctx.translate(-W / 2, H / 2)
        ctx.rotate(-math.atan2(H, W) + 0.15)
        L = math.hypot(W, H)
        poly(ctx, [(L * 0.18, -W * 0.08), (L * 0.8, -W * 0.2), (L * 0.8, W * 0.2), (L * 0.18, W * 0.08)])
        paint(ctx, lighten(col, 0.2), lw=3)
        ellipse(ctx, L * 0.8, 0, W * 0.07, W * 0.2)
        paint(ctx, lighten(col, 0.45), lw=3)
        poly(ctx, [(3, -4), (L * 0.2, -W * 0.1), (L * 0.2, W * 0.1), (3, 4)])
        paint(ctx, hexrgb("#C0C8D0"), lw=2)
        ctx.restore()
        ctx.arc(-W / 2 + 5, H / 2 - 6, 5, 0, 2 * math.pi)
        ctx.set_source_rgb(*col)
        ctx.fill()
        return
    poly(ctx, [(-W / 2 + 12, -H / 2 + 28), (W / 2 - 12, -H / 2 + 28), (14, H / 2 - 34), (-14, H / 2 - 34)])
    paint(ctx, lighten(col, 0.15), lw=3)
    ellipse(ctx, 0, -H / 2 + 22, W / 2 - 20, 12)
    paint(ctx, lighten(col, 0.5), lw=3)
    poly(ctx, [(-14, H / 2 - 36), (14, H / 2 - 36), (0, H / 2 - 4)])
    paint(ctx, hexrgb("#C0C8D0"), lw=2)
    shine(ctx, -W * 0.18, -H * 0.1, W * 0.06, H * 0.22, 0.45)


def d_cream(ctx, W, H, p):
    col = colour(p["col"])
    if p.get("frame"):
        # Cream on the cupcake frame: a swirl from y 0 to 150 above the origin, inside x +-125.
        cy = 0
        layers = ((125, 10, 40), (104, 48, 34), (80, 84, 30), (52, 116, 24), (24, 140, 16))
        for rx, y, ry in layers:
            ellipse(ctx, 0, cy - y - ry * 0.2, rx, ry)
            paint(ctx, col, lw=3, top=-160, bottom=0)
        for rx, y, ry in layers[:-1]:
            ctx.move_to(-rx * 0.7, cy - y - ry * 0.2)
            ctx.curve_to(-rx * 0.2, cy - y + ry * 0.5, rx * 0.3, cy - y + ry * 0.4, rx * 0.75, cy - y - ry * 0.1)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.set_line_width(5)
        ctx.stroke()
        return
    c = col if not p.get("batter") else lighten(col, 0.1)
    n = 3 if H < 160 else 4
    tip = H * 0.26
    body = H - tip - 8
    for i in range(n):
        rx = (W / 2 - 8) * (1 - i * 0.24)
        ry = body / (n + 0.6) * 0.75
        y = H / 2 - ry - 4 - i * (body - 2 * ry) / max(1, n - 1)
        ellipse(ctx, 0, y, rx, ry)
        paint(ctx, c, lw=3)
        # the fold where the piped rope turns round: a light crescent on its upper side
        ctx.move_to(-rx * 0.75, y - ry * 0.1)
        ctx.curve_to(-rx * 0.3, y + ry * 0.45, rx * 0.3, y + ry * 0.45, rx * 0.8, y - ry * 0.15)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.set_line_width(max(3, ry * 0.18))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
    top = H / 2 - 4 - (n - 1) * (body - 2 * ry) / max(1, n - 1) - 2 * ry + ry * 0.4
    ctx.move_to(-rx * 0.7, top)
    ctx.curve_to(-rx * 0.6, top - tip * 0.6, -rx * 0.1, top - tip * 0.9, rx * 0.25, top - tip * 1.05)
    ctx.curve_to(rx * 0.1, top - tip * 0.6, rx * 0.7, top - tip * 0.4, rx * 0.7, top)
    ctx.close_path()
    paint(ctx, c, lw=3)
    shine(ctx, -W * 0.15, top + ry * 0.2, W * 0.1, H * 0.04, 0.45)


def d_cup(ctx, W, H, p):
    """Cups and glasses. back: the whole cup; front: a see-through front with the rim and the
    cup's own pattern, so contents drawn between the two show through."""
    col = colour(p["col"])
    part = str(p.get("part", "back"))
    part = {"0": "back", "1": "front", "down": "back", "up": "front"}.get(part, part)
    dx, dy = p.get("dx", 0), -p.get("dy", 0)
    if dx or dy:
        cw, ch = 150, 150
    else:
        cw, ch = W - 12, H - 10
    top_w = cw / 2
    bot_w = cw * (0.42 if not p.get("tall") else 0.46)
    t, b = dy - ch / 2 + 12, dy + ch / 2
    body = [(dx - top_w, t), (dx + top_w, t), (dx + bot_w, b), (dx - bot_w, b)]
    n = p.get("n")
    if part == "back":
        poly(ctx, body)
        paint(ctx, lighten(col, 0.55), lw=3, alpha=0.95)
        ellipse(ctx, dx, t, top_w, 12)
        ctx.set_source_rgba(*darken(lighten(col, 0.4), 0.15), 1)
        ctx.fill()
    else:
        ctx.save()
        poly(ctx, body)
        ctx.clip()
        ctx.set_source_rgba(*lighten(col, 0.5), 0.22)
        ctx.paint()
        if not p.get("clear"):
            band_top = t + ch * 0.55
            ctx.rectangle(dx - top_w, band_top, cw, ch)
            ctx.set_source_rgba(*col, 1)
            ctx.fill()
            pattern(ctx, n if n else 1, dx - top_w, band_top, cw, b - band_top, col)
        ctx.restore()
        poly(ctx, body)
        ctx.set_source_rgb(*outline_of(col))
        ctx.set_line_width(3)
        ctx.stroke()
        ellipse(ctx, dx, t, top_w, 12)
        ctx.set_source_rgb(*outline_of(col))
        ctx.set_line_width(4)
        ctx.stroke()
        shine(ctx, dx - top_w * 0.55, dy - ch * 0.1, top_w * 0.08, ch * 0.25, 0.5)


def pattern(ctx, n, x, y, w, h, col):
    """The numbered item's own pattern over a rectangle: plain, stripes, dots, zigzag, stars."""
    k = (int(n) - 1) % 5
    ink = lighten(col, 0.7) if sum(col) < 2.2 else darken(col, 0.3)
    ctx.set_source_rgba(*ink, 0.9)
    if k == 1:
        for i in range(int(x) - int(h), int(x + w) + int(h), 22):
            poly(ctx, [(i, y + h), (i + 10, y + h), (i + 10 + h, y), (i + h, y)])
            ctx.fill()
    elif k == 2:
        for j in range(int(y) + 10, int(y + h), 22):
            for i in range(int(x) + 10 + (j // 22 % 2) * 11, int(x + w), 22):
                ctx.arc(i, j, 5, 0, 2 * math.pi)
                ctx.fill()
    elif k == 3:
        for j in range(int(y) + 12, int(y + h), 26):
            ctx.move_to(x, j)
            for i in range(int(x), int(x + w) + 14, 14):
                ctx.line_to(i, j + (7 if (i // 14) % 2 else -7))
            ctx.set_line_width(4)
            ctx.stroke()
    elif k == 4:
        for j in range(int(y) + 14, int(y + h), 30):
            for i in range(int(x) + 14 + (j // 30 % 2) * 15, int(x + w), 30):
                star_path(ctx, i, j, 9)
                ctx.fill()
    else:
        ctx.rectangle(x, y + 4, w, 6)
        ctx.fill()


def d_blob(ctx, W, H, p):
    col = colour(p["col"])
    shape = p["shape"]
    if p.get("baked"):
        col = darken(lighten(col, 0.15), 0.12)
    if shape == "puddle":
        ellipse(ctx, 0, 0, W / 2 - 4, H / 2 - 4)
        paint(ctx, col, lw=2.5, alpha=0.95)
        shine(ctx, -W * 0.15, -H * 0.15, W * 0.16, H * 0.08, 0.35)
    elif shape == "heap":
        # a soft mound with a lumpy top and a flattened foot
        ctx.move_to(-W / 2 + 4, H / 2 - 6)
        ctx.curve_to(-W * 0.45, H * 0.1, -W * 0.32, -H * 0.1, -W * 0.18, -H * 0.22)
        ctx.curve_to(-W * 0.1, -H * 0.42, W * 0.05, -H * 0.45, W * 0.1, -H * 0.3)
        ctx.curve_to(W * 0.2, -H * 0.38, W * 0.32, -H * 0.2, W * 0.34, -H * 0.05)
        ctx.curve_to(W * 0.44, H * 0.1, W * 0.47, H * 0.3, W / 2 - 4, H / 2 - 6)
        ctx.close_path()
        paint(ctx, col, lw=2.5)
        ctx.move_to(-W * 0.3, H * 0.1)
        ctx.curve_to(-W * 0.15, H * 0.18, W * 0.1, H * 0.16, W * 0.3, H * 0.2)
        ctx.set_source_rgba(*darken(col, 0.12), 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
        if p.get("grain"):
            r = rng("grain", W, H)
            for _ in range(60):
                ellipse(ctx, r.uniform(-W * 0.3, W * 0.3), r.uniform(-H * 0.1, H * 0.4), 1.5, 1.5)
                ctx.set_source_rgba(0.8, 0.8, 0.9, 0.8)
                ctx.fill()
    elif shape == "layer":
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 30)
        paint(ctx, col, lw=2)
        ellipse(ctx, 0, -H / 2 + 18, W / 2 - 6, 14)
        ctx.set_source_rgba(*lighten(col, 0.3), 1)
        ctx.fill()
    elif shape in ("round", "dome"):
        if shape == "round":
            ellipse(ctx, 0, 0, W / 2 - 4, H / 2 - 4)
        else:
            ctx.move_to(-W / 2 + 4, H / 2 - 4)
            ctx.curve_to(-W / 2, -H * 0.7, W / 2, -H * 0.7, W / 2 - 4, H / 2 - 4)
            ctx.close_path()
        paint(ctx, col, lw=3)
        if p.get("raw"):
            shine(ctx, -W * 0.15, -H * 0.15, W * 0.2, H * 0.1, 0.5)
        else:
            r = rng("crumbs", W, H)
            for _ in range(10):
                ellipse(ctx, r.uniform(-W * 0.3, W * 0.3), r.uniform(-H * 0.25, H * 0.2), 4, 3)
                ctx.set_source_rgba(*darken(col, 0.25), 0.6)
                ctx.fill()
    elif shape in ("cupfill", "jarfill", "slush"):
        w = W / 2 - 3
        bw = w * (0.8 if shape == "cupfill" else 0.95)
        poly(ctx, [(-w, -H / 2 + 14), (w, -H / 2 + 14), (bw, H / 2 - 3), (-bw, H / 2 - 3)])
        paint(ctx, col, lw=2.5, outline=False)
        ellipse(ctx, 0, -H / 2 + 14, w, 12)
        ctx.set_source_rgba(*lighten(col, 0.3), 1)
        ctx.fill()
        r = rng("bubbles", shape, col)
        for _ in range(14 if shape != "slush" else 40):
            rr = r.uniform(2, 7) if shape != "slush" else r.uniform(3, 9)
            ellipse(ctx, r.uniform(-bw * 0.8, bw * 0.8), r.uniform(-H * 0.3, H * 0.4), rr, rr)
            ctx.set_source_rgba(1, 1, 1, 0.45 if shape != "slush" else 0.55)
            ctx.fill()


def d_batter(ctx, W, H, p):
    """Batter in a bowl: lumps of the base colour and streaks of the added colour at the first
    step, one smooth colour at the last."""
    col = colour(p["col"])
    base = colour(p.get("base", p["col"]))
    k = (int(p["step"]) - 1) / max(1, int(p["steps"]) - 1)
    mixed = tuple(b + (c - b) * (0.35 + 0.65 * k) for b, c in zip(base, col)) if base != col else col
    ellipse(ctx, 0, 0, W / 2 - 4, H / 2 - 4)
    paint(ctx, mixed, lw=3)
    r = rng("batter", W, H, p["col"])
    streaks = int(10 * (1 - k))
    for i in range(streaks):
        a = r.uniform(0, 2 * math.pi)
        d = r.uniform(0.1, 0.7)
        x, y = d * (W / 2 - 10) * math.cos(a), d * (H / 2 - 10) * math.sin(a)
        ellipse(ctx, x, y, r.uniform(14, 30), r.uniform(6, 12))
        ctx.set_source_rgba(*(base if i % 2 else col), 0.8)
        ctx.fill()
    ctx.save()
    ctx.scale(1, H / W)
    for i in range(int(1 + 3 * k)):
        ctx.arc(0, 0, (W / 2 - 20) * (0.25 + 0.22 * i), 0.3 + i, 2.5 + i)
        ctx.set_source_rgba(*lighten(mixed, 0.35), 0.8)
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.restore()


def d_stream(ctx, W, H, p):
    col = colour(p["col"])
    f = int(p.get("f", 0))
    bottom = H / 2 - 4
    top = -H / 2 + 2 if not p.get("lower") else 0
    w = W * 0.26
    ctx.move_to(-w, top)
    steps = 8
    for i in range(steps + 1):
        y = top + (bottom - top) * i / steps
        ctx.line_to(-w * (0.75 + 0.25 * math.sin(i * 1.3 + f * 1.7)), y)
    for i in range(steps, -1, -1):
        y = top + (bottom - top) * i / steps
        ctx.line_to(w * (0.75 + 0.25 * math.cos(i * 1.1 + f * 1.9)), y)
    ctx.close_path()
    paint(ctx, col, lw=2, grad=False, alpha=0.95)
    ellipse(ctx, 0, bottom - 6, W * 0.42, 6)
    ctx.set_source_rgba(*col, 0.9)
    ctx.fill()
    ctx.rectangle(-w * 0.3, top + 6 + f * 9 % 30, w * 0.25, (bottom - top) * 0.6)
    ctx.set_source_rgba(1, 1, 1, 0.4)
    ctx.fill()


def d_vessel(ctx, W, H, p):
    """Bowls, pots, jars and domes: back (the whole vessel) and front (its rim and outer wall)."""
    col = colour(p["col"])
    kind = p["kind"]
    part = str(p.get("part", "back"))
    part = {"1": "back", "2": "front", "down": "back", "up": "front"}.get(part, part)
    if kind == "jar":
        w, h = W / 2 - 10, H / 2 - 10
        body = lambda: rrect(ctx, -w, -h + 40, 2 * w, 2 * h - 40, 36)
        if part == "lid":
            rrect(ctx, -w - 4, -h, 2 * w + 8, 46, 18)
            paint(ctx, col, lw=3)
            rrect(ctx, -24, -h - 8, 48, 16, 8)
            paint(ctx, col, lw=3)
            return
        if part == "whole":
            body()
            paint(ctx, lighten(col, 0.4), lw=3, alpha=0.7)
            return
        body()
        if part == "back":
            paint(ctx, lighten(col, 0.3), lw=3, alpha=0.45)
        else:
            ctx.set_source_rgba(1, 1, 1, 0.12)
            ctx.fill_preserve()
            ctx.set_source_rgb(*outline_of(col))
            ctx.set_line_width(4)
            ctx.stroke()
            for i in range(1, 4):
                ctx.move_to(w - 30, -h + 40 + i * (2 * h - 40) / 4)
                ctx.line_to(w - 10, -h + 40 + i * (2 * h - 40) / 4)
            ctx.set_line_width(3)
            ctx.stroke()
            shine(ctx, -w * 0.6, 0, w * 0.08, h * 0.5, 0.5)
        return
    if kind == "dome":
        ctx.move_to(-W / 2 + 8, H / 2 - 8)
        ctx.curve_to(-W / 2 + 8, -H * 0.6, W / 2 - 8, -H * 0.6, W / 2 - 8, H / 2 - 8)
        ctx.close_path()
        paint(ctx, col, lw=3, alpha=0.75)
        rrect(ctx, -16, -H / 2 + 2, 32, 24, 10)
        paint(ctx, hexrgb("#FF6F9C"), lw=2)
        return
    # bowl and pot: a rim ellipse at the top quarter and a rounded body below
    rx, ry = W / 2 - 6, H * 0.14
    rim_y = -H / 2 + ry + 8
    bottom = H / 2 - 6

    def body_path():
        ctx.move_to(-rx, rim_y)
        if kind == "pot":
            ctx.line_to(-rx * 0.9, bottom - 20)
            ctx.curve_to(-rx * 0.9, bottom, rx * 0.9, bottom, rx * 0.9, bottom - 20)
            ctx.line_to(rx, rim_y)
        else:
            ctx.curve_to(-rx, bottom + 10, rx, bottom + 10, rx, rim_y)
        ctx.close_path()

    if part in ("back", "whole"):
        if kind == "pot":
            for sgn in (-1, 1):
                rrect(ctx, sgn * rx - (14 if sgn > 0 else -14) - 10, rim_y + 6, 20, 16, 8)
                paint(ctx, darken(col, 0.2), lw=2)
        body_path()
        paint(ctx, col, lw=4)
        ellipse(ctx, 0, rim_y, rx, ry)
        ctx.set_source_rgb(*darken(lighten(col, 0.5), 0.12))
        ctx.fill_preserve()
        ctx.set_source_rgb(*outline_of(col))
        ctx.set_line_width(3)
        ctx.stroke()
    else:
        # the front: the outer wall below the rim's middle, so contents show inside the rim; a
        # glass front ("alpha" below 1) also shows the contents that lie below the rim
        ctx.new_path()
        ctx.save()
        ctx.rectangle(-W / 2, rim_y + ry * 0.35, W, H)
        ctx.clip()
        body_path()
        # a glass wall ("alpha" below 1) lets the contents show through
        paint(ctx, col, lw=4, alpha=float(p.get("alpha", 1.0)))
        ctx.restore()
        ctx.new_path()
        ctx.save()
        ctx.rectangle(-W / 2, rim_y, W, H)
        ctx.clip()
        ellipse(ctx, 0, rim_y, rx, ry)
        ctx.set_source_rgb(*lighten(col, 0.3))
        ctx.set_line_width(8)
        ctx.stroke()
        ctx.restore()
        shine(ctx, -rx * 0.55, rim_y + (bottom - rim_y) * 0.45, rx * 0.14, (bottom - rim_y) * 0.12, 0.45)


def d_bottle(ctx, W, H, p):
    col = colour(p["col"])
    if p.get("card"):
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 24)
        paint(ctx, hexrgb("#FFF4DC"), lw=3)
        ctx.scale(0.78, 0.78)
    w = W * 0.36 if not p.get("card") else W * 0.3
    top = -H / 2 + H * 0.28
    rrect(ctx, -w, top, 2 * w, H / 2 - top - 6, w * 0.45)
    paint(ctx, col, lw=3)
    rrect(ctx, -w * 0.45, -H / 2 + H * 0.12, w * 0.9, H * 0.2, 6)
    paint(ctx, lighten(col, 0.5), lw=3)
    if p.get("dropper"):
        ellipse(ctx, 0, -H / 2 + H * 0.1, w * 0.42, H * 0.07)
        paint(ctx, hexrgb("#FFFFFF"), lw=2.5)
    else:
        rrect(ctx, -w * 0.55, -H / 2 + 6, w * 1.1, H * 0.1, 5)
        paint(ctx, colour(p.get("label", "#FF6F9C")), lw=2.5)
    lab = colour(p.get("label", "#FFFFFF"))
    rrect(ctx, -w + 6, top + (H / 2 - top) * 0.35, 2 * w - 12, (H / 2 - top) * 0.42, 10)
    ctx.set_source_rgb(*(lab if p.get("text") else (1, 1, 1)))
    ctx.fill()
    if p.get("text"):
        text(ctx, p["text"], 0, top + (H / 2 - top) * 0.56, W * 0.2, (1, 1, 1), maxw=2 * w - 16)
    else:
        heart_path(ctx, 0, top + (H / 2 - top) * 0.55, w * 0.3)
        ctx.set_source_rgb(*col)
        ctx.fill()
    shine(ctx, -w * 0.55, top + 30, w * 0.12, H * 0.12, 0.5)


def d_powderbowl(ctx, W, H, p):
    d_vessel(ctx, W, H, {"kind": "bowl", "part": "back", "col": p["col"]})
    ellipse(ctx, 0, -H / 2 + H * 0.14 + 10, W / 2 - 20, H * 0.1)
    ctx.set_source_rgb(*colour(p["fill"]))
    ctx.fill()


def d_eggcrack(ctx, W, H, p):
    f = int(p["f"])
    shell, edge = hexrgb("#FFF1DA"), hexrgb("#D9A86B")
    gap = f * 14
    for sgn in (-1, 1):
        ctx.save()
        ctx.translate(sgn * gap, -gap * 0.3)
        ctx.rotate(sgn * f * 0.25)
        ctx.move_to(0, -40)
        if sgn < 0:
            ctx.arc_negative(0, 0, 40, -math.pi / 2, math.pi / 2)
        else:
            ctx.arc(0, 0, 40, -math.pi / 2, math.pi / 2)
        for i in range(5):
            ctx.line_to(sgn * (8 if i % 2 else -2), 40 - i * 20)
        ctx.close_path()
        ctx.set_source_rgb(*shell)
        ctx.fill_preserve()
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.restore()
    if f >= 2:
        ellipse(ctx, 0, 30 + f * 8, 18 + f * 4, 12 + f * 3)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
        ellipse(ctx, 0, 28 + f * 8, 10 + f, 9 + f)
        paint(ctx, hexrgb("#FFC21A"), lw=2)


def d_butter(ctx, W, H, p):
    f = int(p["f"])
    col = hexrgb("#FFE680")
    if f == 9:
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 6)
        paint(ctx, col, lw=2.5)
        return
    length = (W - 12) * (1 - f * 0.18)
    rrect(ctx, -W / 2 + 6, -H / 2 + 14, length, H - 28, 8)
    paint(ctx, col, lw=3)
    rrect(ctx, -W / 2 + 6, -H / 2 + 14, length, 12, 6)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()


def d_sifter(ctx, W, H, p):
    ellipse(ctx, -10, 0, W * 0.36, H * 0.4)
    paint(ctx, hexrgb("#C0C8D0"), lw=4)
    ctx.save()
    ellipse(ctx, -10, 0, W * 0.3, H * 0.33)
    ctx.clip()
    for i in range(-100, 100, 10):
        ctx.move_to(i - 10, -H)
        ctx.line_to(i - 10, H)
        ctx.move_to(-W, i)
        ctx.line_to(W, i)
    ctx.set_source_rgba(0.45, 0.5, 0.55, 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    rrect(ctx, W * 0.22, -12, W * 0.27, 24, 12)
    paint(ctx, hexrgb("#FF6F9C"), lw=3)


def d_sack(ctx, W, H, p):
    col = hexrgb("#F3DDB3")
    ctx.move_to(-W / 2 + 14, -H / 2 + 40)
    ctx.curve_to(-W / 2 + 4, H / 2, -W / 2 + 4, H / 2 - 4, 0, H / 2 - 6)
    ctx.curve_to(W / 2 - 4, H / 2 - 4, W / 2 - 4, H / 2, W / 2 - 14, -H / 2 + 40)
    ctx.close_path()
    paint(ctx, col, lw=4)
    ellipse(ctx, 0, -H / 2 + 40, W / 2 - 14, 22)
    ctx.set_source_rgb(*hexrgb("#FFFFFF"))
    ctx.fill()
    text(ctx, p.get("text", ""), 0, H * 0.12, W * 0.2, hexrgb("#3FA7F0"))


def d_spoon(ctx, W, H, p):
    only = p.get("only")
    if not only:
        rrect(ctx, -W * 0.05, -8, W * 0.52, 16, 8)
        paint(ctx, hexrgb("#FF9F2E"), lw=3)
        ellipse(ctx, -W * 0.25, 0, W * 0.23, H * 0.36)
        paint(ctx, hexrgb("#C0C8D0"), lw=3)
    if p.get("fill"):
        ellipse(ctx, -W * 0.25, -H * 0.08, W * 0.19, H * 0.26)
        paint(ctx, colour(p["fill"]), lw=2)


def d_mixer(ctx, W, H, p):
    if p["part"] == "body":
        # a hand mixer seen from the side: the round motor housing at the front (left),
        # a handle arching back from it, the beater sockets under the housing
        pink = hexrgb("#FF8FBA")
        ctx.move_to(-W * 0.2, -H * 0.05)
        ctx.curve_to(-W * 0.1, -H * 0.5, W * 0.38, -H * 0.5, W * 0.42, H * 0.12)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgb(*outline_of(pink))
        ctx.set_line_width(30)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*lighten(pink, 0.15))
        ctx.set_line_width(23)
        ctx.stroke()
        ctx.move_to(-W / 2 + 8, H * 0.1)
        ctx.curve_to(-W / 2 + 8, -H * 0.3, -W * 0.05, -H * 0.32, W * 0.05, -H * 0.05)
        ctx.curve_to(W * 0.2, H * 0.05, W / 2 - 8, H * 0.05, W / 2 - 8, H * 0.22)
        ctx.curve_to(W / 2 - 8, H * 0.36, W * 0.3, H * 0.42, W * 0.15, H * 0.42)
        ctx.line_to(-W * 0.3, H * 0.42)
        ctx.curve_to(-W / 2 + 8, H * 0.42, -W / 2 + 8, H * 0.3, -W / 2 + 8, H * 0.1)
        ctx.close_path()
        paint(ctx, pink, lw=4)
        for sgn in (-1, 1):
            rrect(ctx, sgn * 26 - 11, H * 0.4, 22, 16, 5)
            paint(ctx, hexrgb("#C0C8D0"), lw=2.5)
        rrect(ctx, -W * 0.3, -H * 0.12, 30, 13, 6)  # speed switch
        paint(ctx, hexrgb("#FFE135"), lw=2)
        for k in range(3):  # air vents
            rrect(ctx, W * 0.18 + k * 13, H * 0.16, 6, 26, 3)
            ctx.set_source_rgba(*darken(pink, 0.3), 0.8)
            ctx.fill()
        shine(ctx, -W * 0.32, -H * 0.02, W * 0.08, 14, 0.5)
        return
    f = int(p["f"])
    for sgn in (-1, 1):
        x = sgn * 26
        rrect(ctx, x - 4, -H / 2 + 6, 8, H * 0.5, 4)
        paint(ctx, hexrgb("#C0C8D0"), lw=2)
        ctx.save()
        ctx.translate(x, H * 0.2)
        ctx.scale(1 - 0.3 * ((f + (sgn > 0)) % 3) / 2, 1)
        for k in range(3):
            ellipse(ctx, 0, 0, 20 - k * 6, 60)
            ctx.set_source_rgb(*hexrgb("#9AA7B8"))
            ctx.set_line_width(4)
            ctx.stroke()
        ctx.restore()


def d_tool(ctx, W, H, p):
    kind = p["kind"]
    col = colour(p.get("col", "#FF9F2E"))
    if kind == "whisk":
        ctx.save()
        ctx.rotate(math.atan2(H, W) * 0.9)
        L = math.hypot(W, H) * 0.42
        rrect(ctx, -L * 0.05, -10, L, 20, 10)
        paint(ctx, hexrgb("#FF9F2E"), lw=3)
        for k in range(4):
            ellipse(ctx, -L * 0.5, 0, L * 0.5, 16 + k * 9)
        ctx.set_source_rgb(*hexrgb("#9AA7B8"))
        ctx.set_line_width(4)
        ctx.stroke()
        ctx.restore()
    elif kind == "spatula":
        rrect(ctx, -W * 0.12, -H / 2 + 6, W * 0.24, H * 0.62, W * 0.12)
        paint(ctx, col, lw=3)
        ellipse(ctx, 0, H / 2 - H * 0.2, W / 2 - 4, H * 0.18)
        paint(ctx, lighten(col, 0.25), lw=3)
    elif kind == "knife":
        if p.get("down"):
            ctx.rotate(math.pi / 2)
            W, H = H, W
        rrect(ctx, -W / 2 + 6, -H * 0.14, W * 0.36, H * 0.28, 10)
        paint(ctx, hexrgb("#FF6F9C"), lw=3)
        ctx.move_to(-W * 0.12, -H * 0.2)
        ctx.line_to(W / 2 - 6, -H * 0.2)
        ctx.curve_to(W / 2 - 6, H * 0.1, W * 0.2, H * 0.3, -W * 0.12, H * 0.25)
        ctx.close_path()
        paint(ctx, hexrgb("#DDE3EA"), lw=3)
    elif kind == "pencil":
        rrect(ctx, -W * 0.22, -H / 2 + 6, W * 0.44, H * 0.7, 6)
        paint(ctx, col, lw=3)
        poly(ctx, [(-W * 0.22, H * 0.2 - 2), (W * 0.22, H * 0.2 - 2), (0, H / 2 - 4)])
        paint(ctx, hexrgb("#F3DDB3"), lw=2)
    elif kind == "ribbon":
        rrect(ctx, -W / 2 + 6, -10, W - 12, 20, 10)
        paint(ctx, col, lw=3)
        for sgn in (-1, 1):
            ellipse(ctx, sgn * 22, 0, 22, 16)
            paint(ctx, col, lw=3)
    elif kind == "band":
        ellipse(ctx, 0, 0, W / 2 - 6, H / 2 - 6)
        ctx.set_source_rgb(*col)
        ctx.set_line_width(8)
        ctx.stroke()
    elif kind == "crank":
        rrect(ctx, -8, -H / 2 + 10, 16, H * 0.8, 8)
        paint(ctx, hexrgb("#C0C8D0"), lw=3)
        ellipse(ctx, 0, -H / 2 + 16, 18, 18)
        paint(ctx, hexrgb("#FF6F9C"), lw=3)


def d_pan(ctx, W, H, p):
    rrect(ctx, -W / 2 + 4, -H / 2 + 3, W - 8, H - 6, 40)
    paint(ctx, hexrgb("#9AA7B8"), lw=4)
    dx, dy = p.get("dx", 0), -p.get("dy", 0)
    for x, y in p["wells"]:
        ellipse(ctx, x - dx, -y - dy, 52, 52)
        ctx.set_source_rgb(*hexrgb("#6E7B8C"))
        ctx.fill_preserve()
        ctx.set_source_rgb(*hexrgb("#56606E"))
        ctx.set_line_width(3)
        ctx.stroke()


def d_oven(ctx, W, H, p):
    body, edge = hexrgb("#FF8FBA"), hexrgb("#C0406A")
    win = (-W / 2 + 40, -H / 2 + 70, W * 0.62, H * 0.68)
    if p["part"] == "body":
        rrect(ctx, -W / 2 + 8, -H / 2 + 10, W - 16, H - 20, 40)
        paint(ctx, body, lw=6)
        rrect(ctx, *win, 30)
        ctx.set_source_rgb(*hexrgb("#5A3C46"))
        ctx.fill()
        ellipse(ctx, win[0] + win[2] / 2, win[1] + win[3] * 0.6, win[2] * 0.4, 16)
        ctx.set_source_rgba(1, 0.6, 0.2, 0.5)
        ctx.fill()
        panel = (W / 2 - W * 0.27, -H / 2 + 40, W * 0.22, H - 80)
        rrect(ctx, *panel, 20)
        paint(ctx, lighten(body, 0.5), lw=3)
        for i in range(4):
            rrect(ctx, -W / 2 + 30 + i * (W - 60) / 4, H / 2 - 30, 30, 24, 8)
            paint(ctx, edge, lw=2)
    else:
        ctx.save()
        rrect(ctx, win[0] - 16, win[1] - 16, win[2] + 32, win[3] + 32, 38)
        rrect(ctx, *win, 30)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        paint(ctx, body, lw=4)
        ctx.restore()
        rrect(ctx, *win, 30)
        ctx.set_source_rgba(*hexrgb("#FFE6C7"), 0.42)
        ctx.fill()
        rrect(ctx, win[0] + 40, win[1] - 12, win[2] - 80, 16, 8)
        paint(ctx, hexrgb("#C0C8D0"), lw=3)
        shine(ctx, win[0] + win[2] * 0.25, win[1] + win[3] * 0.3, 18, win[3] * 0.28, 0.3)


def d_knob(ctx, W, H, p):
    ellipse(ctx, 0, 0, W / 2 - 4, H / 2 - 4)
    paint(ctx, hexrgb("#FFFFFF"), lw=3)
    rrect(ctx, -5, -H / 2 + 8, 10, H * 0.4, 5)
    ctx.set_source_rgb(*hexrgb("#F2575B"))
    ctx.fill()


def d_banner(ctx, W, H, p):
    cx, cy = W / 2, H / 2
    if not p.get("faces"):
        rrect(ctx, -W / 2 + 20, -H / 2 + 10, W - 40, H - 60, 50)
        paint(ctx, hexrgb("#FFF4DC"), lw=8)
        text(ctx, "Set the timer!", 0, H * 0.05, 60, hexrgb("#E0527F"))
        for i in range(3):
            star_path(ctx, (i - 1) * 120, H * 0.25, 34)
            paint(ctx, hexrgb("#FFC83A"), lw=3)
    for x, y in p["dials"]:
        px, py = x - cx, cy - y
        ellipse(ctx, px, py, 95, 95)
        if p.get("faces"):
            paint(ctx, hexrgb("#FFE135"), lw=5)
            for k in range(12):
                a = k * math.pi / 6
                ctx.move_to(px + 80 * math.cos(a), py + 80 * math.sin(a))
                ctx.line_to(px + 90 * math.cos(a), py + 90 * math.sin(a))
            ctx.set_source_rgb(*hexrgb("#B06A00"))
            ctx.set_line_width(4)
            ctx.stroke()
            star_path(ctx, px, py + 88, 12)
            ctx.set_source_rgb(*hexrgb("#F2575B"))
            ctx.fill()
        else:
            ctx.set_source_rgb(*hexrgb("#FFD1E3"))
            ctx.fill_preserve()
            ctx.set_source_rgb(*hexrgb("#F58FB5"))
            ctx.set_line_width(6)
            ctx.stroke()


def d_dial(ctx, W, H, p):
    R = W / 2 - 6
    ellipse(ctx, 0, 0, R, R)
    paint(ctx, hexrgb("#FFFFFF"), lw=5)
    ellipse(ctx, 0, 0, R * 0.55, R * 0.55)
    paint(ctx, hexrgb("#3FA7F0"), lw=3)
    poly(ctx, [(-10, 0), (10, 0), (0, -R + 6)])
    paint(ctx, hexrgb("#F2575B"), lw=2, grad=False)


def d_cakeball(ctx, W, H, p):
    col = lighten(colour(p["col"]), 0.2)
    stage = int(p["stage"])
    r = rng("cake", p["col"])
    if stage == 4:
        # Nearly fills its frame: scaled 1.4, four of these make the stripes of a whole cake pop.
        ellipse(ctx, 0, 0, 84, 74)
        paint(ctx, col, lw=3)
        shine(ctx, -24, -34, 24, 10, 0.5)
        return
    n = [0, 26, 14, 6][stage]
    spread = [0, 1.0, 0.75, 0.55][stage]
    for _ in range(n):
        x, y = r.uniform(-W * 0.4, W * 0.4) * spread, r.uniform(-H * 0.3, H * 0.35) * spread
        s = r.uniform(10, 20) / spread ** 0.5
        ellipse(ctx, x, y, s, s * 0.8)
        paint(ctx, col, lw=2)


def d_membrane(ctx, W, H, p):
    stage = int(p["stage"])
    bottom = H / 2 - 10
    if stage == 1:  # open: a wide mouth at the top
        top = -H / 2 + 20
        ctx.move_to(-W / 2 + 10, top)
        ctx.curve_to(-W / 2 + 10, H * 0.1, -W * 0.45, bottom, 0, bottom)
        ctx.curve_to(W * 0.45, bottom, W / 2 - 10, H * 0.1, W / 2 - 10, top)
    else:
        # The film gathers above the balls into a neck 105 below the top (where the rope is tied
        # at stage 4), with the loose end of the film flaring out above it.
        neck_y, neck_w, flare_h, flare_w = {2: (50, 120, 30, 10), 3: (80, 60, 50, 30), 4: (105, 16, 70, 44)}[stage]
        ny = -H / 2 + neck_y
        side = W / 2 - 10
        ctx.move_to(-neck_w, ny)
        ctx.curve_to(-neck_w - 30, ny + 10, -side, ny + 20, -side, ny + 0.45 * (bottom - ny))
        ctx.curve_to(-side, bottom - 40, -W * 0.3, bottom, 0, bottom)
        ctx.curve_to(W * 0.3, bottom, side, bottom - 40, side, ny + 0.45 * (bottom - ny))
        ctx.curve_to(side, ny + 20, neck_w + 30, ny + 10, neck_w, ny)
        ctx.line_to(neck_w + flare_w, ny - flare_h)
        ctx.line_to(-neck_w - flare_w, ny - flare_h)
    ctx.close_path()
    if p["part"] == "back":
        paint(ctx, hexrgb("#EAF6FF"), lw=3, alpha=0.55)
    else:
        ctx.set_source_rgba(1, 1, 1, 0.2)
        ctx.fill_preserve()
        ctx.set_source_rgba(*hexrgb("#8FBCD9"), 1)
        ctx.set_line_width(3)
        ctx.stroke()
        shine(ctx, -W * 0.25, 0, 8, H * 0.2, 0.5)
        if stage == 4:  # the rope's bow around the neck
            ny = -H / 2 + 105
            for sx in (-1, 1):
                ellipse(ctx, sx * 26, ny, 24, 13)
                paint(ctx, hexrgb("#FF6F9C"), lw=2)
            ellipse(ctx, 0, ny, 11, 11)
            paint(ctx, hexrgb("#FF6F9C"), lw=2)


def d_stick(ctx, W, H, p):
    n = int(p["n"])
    col = item_colour(n)
    if p.get("card"):
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 22)
        paint(ctx, hexrgb("#FFF4DC"), lw=3)
        ctx.scale(0.7, 0.7)
        W, H = 28, 320
    rrect(ctx, -W / 2 + 3, -H / 2 + 3, W - 6, H - 6, (W - 6) / 2)
    ctx.save()
    ctx.clip_preserve()
    ctx.set_source_rgb(*col)
    ctx.fill()
    pattern(ctx, n, -W / 2, -H / 2, W, H, col)
    ctx.restore()
    ctx.set_source_rgb(*outline_of(col))
    ctx.set_line_width(2.5)
    ctx.stroke()
    if n % 3 == 0:
        star_path(ctx, 0, -H / 2 + 20, 16)
        paint(ctx, lighten(col, 0.5), lw=2)


def d_stove(ctx, W, H, p):
    rrect(ctx, -W / 2 + 6, -H / 2 + 30, W - 12, H - 40, 26)
    paint(ctx, hexrgb("#9AA7B8"), lw=4)
    ellipse(ctx, 0, -H / 2 + 40, W * 0.36, 18)
    ctx.set_source_rgb(*hexrgb("#56606E"))
    ctx.fill()
    # the burner ring and the grate's prongs the pot stands on
    ellipse(ctx, 0, -H / 2 + 40, W * 0.16, 8)
    ctx.set_source_rgb(*hexrgb("#8A94A2"))
    ctx.set_line_width(4)
    ctx.stroke()
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        ctx.move_to(W * 0.2 * math.cos(a), -H / 2 + 40 + 8 * math.sin(a))
        ctx.line_to(W * 0.34 * math.cos(a), -H / 2 + 40 + 16 * math.sin(a))
    ctx.set_source_rgb(*hexrgb("#2E343C"))
    ctx.set_line_width(6)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    for sgn in (-1, 1):
        ellipse(ctx, sgn * W * 0.3, H * 0.2, 16, 16)
        paint(ctx, hexrgb("#FFFFFF"), lw=3)
        ctx.move_to(sgn * W * 0.3, H * 0.2 - 10)
        ctx.line_to(sgn * W * 0.3, H * 0.2 + 2)
        ctx.set_source_rgb(*hexrgb("#9AA7B8"))
        ctx.set_line_width(4)
        ctx.stroke()


def d_flame(ctx, W, H, p):
    f = int(p["f"])
    for i in range(5):
        x = (i - 2) * W * 0.18
        h = H * (0.7 if (i + f) % 2 else 0.5)
        ctx.move_to(x - 10, H / 2 - 4)
        ctx.curve_to(x - 12, H / 2 - h * 0.6, x, H / 2 - h, x, H / 2 - h)
        ctx.curve_to(x, H / 2 - h, x + 12, H / 2 - h * 0.6, x + 10, H / 2 - 4)
        ctx.close_path()
        paint(ctx, hexrgb("#FF9F2E"), lw=2)
        ellipse(ctx, x, H / 2 - 12, 5, h * 0.2)
        ctx.set_source_rgb(*hexrgb("#FFE135"))
        ctx.fill()


def d_chocbar(ctx, W, H, p):
    col = colour(p["col"])
    stage = int(p["stage"])
    if stage == 0:
        rrect(ctx, -W / 2 + 2, -H / 2 + 2, W - 4, H - 4, 4)
        paint(ctx, col, lw=1.5)
        return
    cols, rows = 4, 2
    cw, ch = (W - 20) / cols, (H - 20) / rows
    for j in range(rows):
        for i in range(cols):
            if i >= cols - (stage - 1):
                continue
            rrect(ctx, -W / 2 + 10 + i * cw + 2, -H / 2 + 10 + j * ch + 2, cw - 4, ch - 4, 6)
            paint(ctx, col, lw=2.5)
            shine(ctx, -W / 2 + 10 + i * cw + cw * 0.4, -H / 2 + 10 + j * ch + ch * 0.3, cw * 0.2, 4, 0.35)


def d_chocmix(ctx, W, H, p):
    col = colour(p["col"])
    step = int(p["step"])
    if step <= 3:
        ellipse(ctx, 0, 10, W / 2 - 10, H / 2 - 20)
        ctx.set_source_rgba(*col, 0.25 + step * 0.2)
        ctx.fill()
        r = rng("chunks", p["col"], step)
        for _ in range(10 - step * 2):
            x, y = r.uniform(-W * 0.3, W * 0.3), r.uniform(-H * 0.2, H * 0.3)
            rrect(ctx, x - 18, y - 12, 36, 24, 6)
            paint(ctx, col, lw=2.5)
        return
    k = (step - 4) / 3
    ellipse(ctx, 0, 0, W / 2 - 6, H / 2 - 8)
    paint(ctx, col, lw=3)
    r = rng("melt", p["col"])
    for i in range(int(6 * (1 - k)) + 1):
        ellipse(ctx, r.uniform(-W * 0.3, W * 0.3), r.uniform(-H * 0.2, H * 0.2), 20 * (1 - k) + 8, 8)
        ctx.set_source_rgba(*darken(col, 0.15), 0.7)
        ctx.fill()
    ctx.save()
    ctx.scale(1, H / W)
    ctx.arc(0, 0, W * 0.3, 0.5, 2.5 + k * 2)
    ctx.set_source_rgba(*lighten(col, 0.3), 0.8)
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()


def d_splash(ctx, W, H, p):
    col = colour(p["col"])
    # A splash h high at the top of a taller frame.
    h = p.get("h", H)
    ctx.translate(0, (h - H) / 2)
    H = h
    f = int(p.get("f", 1))
    r = rng("splash", f)
    ellipse(ctx, 0, H * 0.25, W * 0.45, H * 0.18)
    paint(ctx, col, lw=2.5)
    for i in range(7):
        a = math.pi + (i + 0.5) * math.pi / 7
        d = H * (0.25 + 0.12 * f) * r.uniform(0.7, 1.1)
        x, y = d * 1.4 * math.cos(a), H * 0.2 + d * math.sin(a)
        ellipse(ctx, x, y, 9, 11)
        paint(ctx, col, lw=2)


def d_ball(ctx, W, H, p):
    col = colour(p["col"])
    R = 128
    cy = 6
    ellipse(ctx, 0, cy, R, R * 1.12)
    paint(ctx, col, lw=4)
    ctx.move_to(-R * 0.92, cy - R * 0.3)
    for i in range(9):
        x = -R * 0.92 + (i + 0.5) * R * 1.84 / 9
        ctx.curve_to(x - 6, cy - R * 0.3 + 26, x + 6, cy - R * 0.3 + 26, x + R * 0.1, cy - R * 0.3)
    ctx.set_source_rgba(*lighten(col, 0.3), 0.9)
    ctx.set_line_width(6)
    ctx.stroke()
    shine(ctx, -R * 0.38, cy - R * 0.55, R * 0.3, R * 0.14, 0.5)


def item(ctx, kind, s, v, col=None, badge=False, at=(0, 0)):
    """Small things of half-size s: candy, fruit, face, heart, star and more."""
    ctx.save()
    ctx.translate(*at)
    if kind == "candy":
        n = int(v)
        c = item_colour(n)
        shape = (n - 1) % 5
        if shape == 0:
            for sgn in (-1, 1):
                poly(ctx, [(sgn * s * 0.5, 0), (sgn * s * 1.0, -s * 0.45), (sgn * s * 1.0, s * 0.45)])
                paint(ctx, lighten(c, 0.2), lw=2)
            ellipse(ctx, 0, 0, s * 0.6, s * 0.5)
            paint(ctx, c, lw=2.5)
        elif shape == 1:
            ellipse(ctx, 0, 0, s * 0.85, s * 0.85)
            paint(ctx, c, lw=2.5)
            ctx.save()
            ellipse(ctx, 0, 0, s * 0.85, s * 0.85)
            ctx.clip()
            for k in range(6):
                ctx.move_to(0, 0)
                ctx.arc(0, 0, s, k * math.pi / 3, k * math.pi / 3 + math.pi / 6)
                ctx.close_path()
                ctx.set_source_rgba(1, 1, 1, 0.75)
                ctx.fill()
            ctx.restore()
        elif shape == 2:
            heart_path(ctx, 0, 0, s * 0.6)
            paint(ctx, c, lw=2.5)
        elif shape == 3:
            star_path(ctx, 0, 0, s * 0.9)
            paint(ctx, c, lw=2.5)
        else:
            rrect(ctx, -s * 0.45, -s * 0.75, s * 0.9, s * 1.5, s * 0.45)
            paint(ctx, c, lw=2.5)
            for k in range(3):
                ctx.move_to(-s * 0.45, -s * 0.4 + k * s * 0.4)
                ctx.line_to(s * 0.45, -s * 0.2 + k * s * 0.4)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.set_line_width(3)
            ctx.stroke()
        shine(ctx, -s * 0.25, -s * 0.3, s * 0.18, s * 0.09, 0.6)
    elif kind in ("fruit", "fruitname"):
        name = FRUITS[(int(v) - 1) % 15] if kind == "fruit" else (v if isinstance(v, str) else FRUITS[int(v) % 15])
        fruit(ctx, name, s)
    elif kind == "sprinklekind":
        n = int(v)
        r = rng("sprinklekind", n)
        placed = []
        size = s * (0.3 if n % 3 == 1 else 0.2)
        while len(placed) < 16:
            x, y = r.uniform(-0.85, 0.85) * s, r.uniform(-0.7, 0.7) * s
            if (x / s) ** 2 + (y / (0.75 * s)) ** 2 > 0.75:
                continue
            if any((x - px) ** 2 + (y - py) ** 2 < (size * 1.5) ** 2 for px, py in placed) and r.random() < 0.97:
                continue
            placed.append((x, y))
        for k, (x, y) in enumerate(placed):
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(r.uniform(0, math.pi))
            sprinkle_shape(ctx, n, k % 3 + 1, size)
            ctx.restore()
    elif kind == "face":
        n = int(v)
        ink = hexrgb("#4A2A1A")
        if badge:
            ellipse(ctx, 0, 0, s, s)
            paint(ctx, hexrgb("#FFE135"), lw=2.5)
        ew = s * (0.35 if not badge else 0.35)
        for sgn in (-1, 1):
            ellipse(ctx, sgn * s * 0.4, -s * 0.15, ew * 0.45, ew * (0.6 if n % 3 else 0.2))
            ctx.set_source_rgb(*ink)
            ctx.fill()
            if n % 3:
                ellipse(ctx, sgn * s * 0.4 - ew * 0.12, -s * 0.25, ew * 0.15, ew * 0.15)
                ctx.set_source_rgb(1, 1, 1)
                ctx.fill()
        mouth = n % 4
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        if mouth == 0:
            ctx.arc(0, s * 0.15, s * 0.35, 0.15 * math.pi, 0.85 * math.pi)
        elif mouth == 1:
            ellipse(ctx, 0, s * 0.35, s * 0.15, s * 0.15)
        elif mouth == 2:
            ctx.arc(0, s * 0.2, s * 0.25, 0, math.pi)
            ctx.close_path()
            ctx.set_source_rgb(*hexrgb("#E0527F"))
            ctx.fill_preserve()
        else:
            ctx.move_to(-s * 0.3, s * 0.35)
            ctx.curve_to(-s * 0.1, s * 0.5, s * 0.1, s * 0.2, s * 0.3, s * 0.35)
        ctx.set_source_rgb(*ink)
        ctx.set_line_width(max(2, s * 0.1))
        ctx.stroke()
        if n > 6:
            for sgn in (-1, 1):
                ellipse(ctx, sgn * s * 0.7, s * 0.15, s * 0.15, s * 0.09)
                ctx.set_source_rgba(*hexrgb("#FF6F9C"), 0.7)
                ctx.fill()
    elif kind == "heart":
        heart_path(ctx, 0, 0.1 * s, s * 0.85)
        paint(ctx, colour(col), lw=2.5)
        shine(ctx, -s * 0.35, -s * 0.25, s * 0.15, s * 0.08, 0.6)
    elif kind == "star":
        star_path(ctx, 0, 0, s)
        paint(ctx, colour(col), lw=2.5)
    elif kind == "spark":
        g = cairo.RadialGradient(0, 0, 0, 0, 0, s)
        g.add_color_stop_rgba(0, 1, 1, 1, 1)
        g.add_color_stop_rgba(0.4, 1, 0.95, 0.6, 0.8)
        g.add_color_stop_rgba(1, 1, 0.9, 0.4, 0)
        star_path(ctx, 0, 0, s, 4, 0.3)
        ctx.set_source(g)
        ctx.fill()
    elif kind == "crumb":
        poly(ctx, [(-s * 0.6, -s * 0.3), (s * 0.2, -s * 0.7), (s * 0.7, 0), (s * 0.1, s * 0.6), (-s * 0.6, s * 0.3)])
        paint(ctx, hexrgb("#D9A86B"), lw=1.5)
    elif kind == "cherry":
        ctx.move_to(0, -s * 0.2)
        ctx.curve_to(s * 0.1, -s * 0.7, s * 0.4, -s * 0.9, s * 0.5, -s * 1.0)
        ctx.set_source_rgb(*hexrgb("#4E9F34"))
        ctx.set_line_width(max(2, s * 0.12))
        ctx.stroke()
        ellipse(ctx, 0, s * 0.25, s * 0.62, s * 0.62)
        paint(ctx, hexrgb("#E53950"), lw=2)
        shine(ctx, -s * 0.2, s * 0.05, s * 0.15, s * 0.1, 0.7)
    elif kind == "egg":
        ellipse(ctx, 0, s * 0.05, s * 0.7, s * 0.92)
        paint(ctx, hexrgb("#FFF1DA"), lw=3)
        shine(ctx, -s * 0.25, -s * 0.35, s * 0.15, s * 0.25, 0.7)
    elif kind == "yolk":
        ellipse(ctx, 0, 0, s * 0.95, s * 0.75)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
        ellipse(ctx, 0, 0, s * 0.45, s * 0.42)
        paint(ctx, hexrgb("#FFC21A"), lw=2)
    elif kind == "drop":
        ctx.move_to(0, -s)
        ctx.curve_to(s * 0.3, -s * 0.4, s * 0.8, 0, s * 0.8, s * 0.35)
        ctx.arc(0, s * 0.35, s * 0.8, 0, math.pi)
        ctx.curve_to(-s * 0.8, 0, -s * 0.3, -s * 0.4, 0, -s)
        paint(ctx, colour(col), lw=1.5)
    elif kind == "cube":
        icon(ctx, "cube", s * 1.3, (1, 1, 1), hexrgb("#6CA9D6"))
    elif kind == "donut":
        ellipse(ctx, 0, 0, s * 0.9, s * 0.9)
        ellipse(ctx, 0, 0, s * 0.3, s * 0.3)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        paint(ctx, colour(col), lw=2.5)
    elif kind == "cloud":
        for x, y, r in ((-0.4, 0, 0.45), (0.1, -0.3, 0.5), (0.45, 0.05, 0.4), (0, 0.2, 0.45)):
            ellipse(ctx, x * s, y * s, r * s, r * s)
        paint(ctx, colour(col), lw=2)
    elif kind == "mood":
        n = int(v)
        ellipse(ctx, 0, 0, s * 0.9, s * 0.9)
        paint(ctx, hexrgb(["#7ED957", "#FFE135", "#FF9F2E", "#F2575B"][(n - 1) % 4]), lw=2)
        for sgn in (-1, 1):
            ellipse(ctx, sgn * s * 0.3, -s * 0.2, s * 0.1, s * 0.14)
            ctx.set_source_rgb(*hexrgb("#4A2A1A"))
            ctx.fill()
        bend = [0.4, 0.15, -0.05, -0.35][(n - 1) % 4]
        ctx.move_to(-s * 0.35, s * 0.35)
        ctx.curve_to(-s * 0.1, s * (0.35 + bend), s * 0.1, s * (0.35 + bend), s * 0.35, s * 0.35)
        ctx.set_line_width(max(2, s * 0.1))
        ctx.stroke()
    elif kind == "cat":
        for sgn in (-1, 1):
            poly(ctx, [(sgn * s * 0.75, -s * 0.3), (sgn * s * 0.7, -s * 0.95), (sgn * s * 0.2, -s * 0.6)])
            paint(ctx, hexrgb("#FFB84D"), lw=3)
        ellipse(ctx, 0, 0, s * 0.8, s * 0.7)
        paint(ctx, hexrgb("#FFB84D"), lw=3)
        ctx.restore()
        ctx.save()
        ctx.translate(*at)
        item(ctx, "face", s * 0.7, 1)
    ctx.restore()


def fruit(ctx, name, s):
    c = hexrgb(JUICE15[FRUITS.index(name)]) if name in FRUITS else hexrgb("#DFF6FF")
    leaf = hexrgb("#4E9F34")
    if name in ("banana",):
        ctx.move_to(-s * 0.9, -s * 0.3)
        ctx.curve_to(-s * 0.5, s * 0.8, s * 0.6, s * 0.7, s * 0.9, -s * 0.4)
        ctx.curve_to(s * 0.4, s * 0.2, -s * 0.4, s * 0.2, -s * 0.9, -s * 0.3)
        paint(ctx, c, lw=2.5)
    elif name == "strawberry":
        ctx.move_to(0, s * 0.9)
        ctx.curve_to(-s * 1.0, s * 0.1, -s * 0.8, -s * 0.7, 0, -s * 0.6)
        ctx.curve_to(s * 0.8, -s * 0.7, s * 1.0, s * 0.1, 0, s * 0.9)
        paint(ctx, c, lw=2.5)
        for k in range(8):
            ellipse(ctx, (k % 3 - 1) * s * 0.3, -s * 0.25 + (k // 3) * s * 0.3, 2.2, 3)
            ctx.set_source_rgba(1, 0.95, 0.6, 0.9)
            ctx.fill()
        star_path(ctx, 0, -s * 0.65, s * 0.35, 5, 0.4)
        paint(ctx, leaf, lw=1.5)
    elif name == "raspberry":
        # a rounded thimble of little beads (drupelets) under a small green cap
        ctx.move_to(0, -s * 0.62)
        ctx.curve_to(s * 0.75, -s * 0.68, s * 0.85, s * 0.1, s * 0.5, s * 0.6)
        ctx.curve_to(s * 0.3, s * 0.9, -s * 0.3, s * 0.9, -s * 0.5, s * 0.6)
        ctx.curve_to(-s * 0.85, s * 0.1, -s * 0.75, -s * 0.68, 0, -s * 0.62)
        ctx.close_path()
        paint(ctx, darken(c, 0.15), lw=2.5, grad=False)
        rows = [(-0.42, 4, 0.5), (-0.15, 5, 0.62), (0.12, 5, 0.6), (0.38, 4, 0.45), (0.62, 2, 0.2)]
        r = s * 0.17
        for y, n, half in rows:
            for k in range(n):
                x = -half + 2 * half * k / (n - 1)
                ellipse(ctx, x * s, y * s, r, r)
                paint(ctx, c, lw=max(1.0, s * 0.04))
                shine(ctx, x * s - r * 0.3, y * s - r * 0.35, r * 0.3, r * 0.2, 0.65)
        for k in range(5):
            a = -math.pi / 2 + (k - 2) * 0.55
            ctx.save()
            ctx.translate(0, -s * 0.62)
            ctx.rotate(a + math.pi / 2)
            ellipse(ctx, 0, -s * 0.16, s * 0.09, s * 0.2)
            ctx.restore()
            paint(ctx, leaf, lw=1.2)
        return
    elif name in ("grape", "blueberry"):
        pts = [(0, -0.45), (-0.35, -0.15), (0.35, -0.15), (0, 0.15), (-0.3, 0.45), (0.3, 0.45)] if name == "grape" else [(-0.35, 0.1), (0.35, 0.1), (0, -0.3)]
        for x, y in pts:
            ellipse(ctx, x * s, y * s, s * 0.33, s * 0.33)
            paint(ctx, c, lw=2)
    elif name in ("watermelon", "orange", "lemon", "lime", "kiwi"):
        ctx.move_to(-s * 0.95, -s * 0.2)
        ctx.arc_negative(0, -s * 0.2, s * 0.95, math.pi, 0)
        ctx.close_path()
        rind = {"watermelon": "#4E9F34", "orange": "#FF8000", "lemon": "#F2D600", "lime": "#6DAA1E", "kiwi": "#8B6A3E"}[name]
        paint(ctx, hexrgb(rind), lw=2.5)
        ctx.move_to(-s * 0.8, -s * 0.2)
        ctx.arc_negative(0, -s * 0.2, s * 0.8, math.pi, 0)
        ctx.close_path()
        ctx.set_source_rgb(*c)
        ctx.fill()
        for k in range(5):
            a = (k + 0.5) * math.pi / 5
            ellipse(ctx, s * 0.45 * math.cos(a), -s * 0.2 + s * 0.45 * math.sin(a), 2.5, 4)
            ctx.set_source_rgba(*darken(c, 0.5), 0.9)
            ctx.fill()
    elif name == "pineapple":
        ellipse(ctx, 0, s * 0.2, s * 0.55, s * 0.72)
        paint(ctx, c, lw=2.5)
        for k in (-1, 0, 1):
            poly(ctx, [(k * s * 0.2 - s * 0.12, -s * 0.45), (k * s * 0.3, -s * 1.0), (k * s * 0.2 + s * 0.12, -s * 0.45)])
            paint(ctx, leaf, lw=1.5)
    elif name == "avocado":
        ellipse(ctx, 0, s * 0.1, s * 0.65, s * 0.85)
        paint(ctx, hexrgb("#3E7A2A"), lw=2.5)
        ellipse(ctx, 0, s * 0.1, s * 0.52, s * 0.72)
        ctx.set_source_rgb(*c)
        ctx.fill()
        ellipse(ctx, 0, s * 0.3, s * 0.25, s * 0.28)
        paint(ctx, hexrgb("#8B5A2B"), lw=2)
    elif name == "peach":
        # round with a soft crease, blushing from yellow to red, two leaves at the top
        ctx.move_to(0, -s * 0.6)
        ctx.curve_to(s * 0.45, -s * 0.95, s * 1.0, -s * 0.55, s * 0.92, s * 0.05)
        ctx.curve_to(s * 0.85, s * 0.65, s * 0.4, s * 0.95, 0, s * 0.92)
        ctx.curve_to(-s * 0.4, s * 0.95, -s * 0.85, s * 0.65, -s * 0.92, s * 0.05)
        ctx.curve_to(-s * 1.0, -s * 0.55, -s * 0.45, -s * 0.95, 0, -s * 0.6)
        ctx.close_path()
        g = cairo.RadialGradient(-s * 0.35, -s * 0.2, s * 0.1, s * 0.1, s * 0.1, s * 1.1)
        g.add_color_stop_rgb(0, *hexrgb("#FFE0A3"))
        g.add_color_stop_rgb(0.55, *hexrgb("#FFB07A"))
        g.add_color_stop_rgb(1, *hexrgb("#F2605A"))
        ctx.set_source(g)
        ctx.fill_preserve()
        ctx.set_source_rgb(*outline_of(hexrgb("#F2805A")))
        ctx.set_line_width(2.5)
        ctx.stroke()
        ctx.move_to(0, -s * 0.58)
        ctx.curve_to(s * 0.3, -s * 0.2, s * 0.3, s * 0.4, s * 0.05, s * 0.85)
        ctx.set_source_rgba(*hexrgb("#D9534A"), 0.55)
        ctx.set_line_width(max(2, s * 0.07))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        for sgn, a in ((-1, -0.5), (1, 0.35)):
            ctx.save()
            ctx.translate(sgn * s * 0.05, -s * 0.62)
            ctx.rotate(a)
            leaf_path(ctx, 0, 0, s * 0.42, s * 0.17)
            ctx.restore()
            paint(ctx, leaf, lw=1.5)
        shine(ctx, -s * 0.45, -s * 0.25, s * 0.14, s * 0.08, 0.55)
        return
    else:  # apple, green_apple and anything unnamed
        # one body with a dip at the stem and a flat bottom, a short stem and a leaf
        ctx.move_to(0, -s * 0.5)
        ctx.curve_to(s * 0.35, -s * 0.82, s * 0.97, -s * 0.7, s * 0.93, -s * 0.05)
        ctx.curve_to(s * 0.9, s * 0.55, s * 0.5, s * 0.95, s * 0.22, s * 0.86)
        ctx.curve_to(s * 0.1, s * 0.82, -s * 0.1, s * 0.82, -s * 0.22, s * 0.86)
        ctx.curve_to(-s * 0.5, s * 0.95, -s * 0.9, s * 0.55, -s * 0.93, -s * 0.05)
        ctx.curve_to(-s * 0.97, -s * 0.7, -s * 0.35, -s * 0.82, 0, -s * 0.5)
        ctx.close_path()
        paint(ctx, c, lw=2.5)
        ctx.move_to(0, -s * 0.45)
        ctx.curve_to(0, -s * 0.7, s * 0.05, -s * 0.85, s * 0.14, -s * 0.98)
        ctx.set_source_rgb(*hexrgb("#7A4A22"))
        ctx.set_line_width(max(2.5, s * 0.11))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        ctx.save()
        ctx.translate(s * 0.1, -s * 0.75)
        ctx.rotate(-0.35)
        leaf_path(ctx, 0, 0, s * 0.5, s * 0.2)
        ctx.restore()
        paint(ctx, leaf, lw=1.5)
        shine(ctx, -s * 0.5, -s * 0.2, s * 0.13, s * 0.22, 0.5)
        return
    shine(ctx, -s * 0.35, -s * 0.1, s * 0.14, s * 0.08, 0.55)


def d_item(ctx, W, H, p):
    s = min(W, H) / 2 - 3
    if p.get("card"):
        d_badge(ctx, W, H, {"col": "#FFFFFF"})
        s *= 0.62
    if p["kind"] == "face" and not p.get("card"):
        s = min(W * 0.42, H * 0.62)
    item(ctx, p["kind"], s, p.get("v", 1), p.get("col"))


def sprinkle_shape(ctx, kind, var, s):
    n = int(kind)
    col = item_colour(n * 3 + int(var))
    shape = n % 3
    if shape == 1:
        rrect(ctx, -s, -s * 0.38, 2 * s, s * 0.76, s * 0.38)
    elif shape == 2:
        ellipse(ctx, 0, 0, s * 0.9, s * 0.9)
    else:
        star_path(ctx, 0, 0, s)
    ctx.set_source_rgb(*col)
    ctx.fill_preserve()
    ctx.set_source_rgb(*outline_of(col))
    ctx.set_line_width(max(1, s * 0.12))
    ctx.stroke()


def d_sprinkle(ctx, W, H, p):
    s = W / 2 - 1 if int(p["kind"]) % 3 == 1 or p.get("rod") else min(W, H) / 2 - 1
    if p.get("rod"):
        rrect(ctx, -s, -H / 2 + 1, 2 * s, H - 2, (H - 2) / 2)
        ctx.set_source_rgb(*item_colour(int(p["kind"]) * 3 + 1))
        ctx.fill()
        return
    sprinkle_shape(ctx, p["kind"], p["var"], s)


def d_cupboard(ctx, W, H, p):
    rrect(ctx, -W / 2 + 8, -H / 2 + 8, W - 16, H - 16, 40)
    paint(ctx, hexrgb("#E3B27A"), lw=8)
    rrect(ctx, -W / 2 + 40, -H / 2 + 40, W - 80, H - 80, 26)
    ctx.set_source_rgb(*hexrgb("#FFF1D6"))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # the back wall's boards, and the shade each shelf casts on it
    for x in range(int(-W / 2 + 40), int(W / 2 - 40), 64):
        ctx.rectangle(x, -H / 2, 3, H)
    ctx.set_source_rgba(*hexrgb("#E8CFA6"), 0.7)
    ctx.fill()
    for j in range(3):
        y = H / 2 - (805 - 240 * j) + 110
        g = cairo.LinearGradient(0, y + 14, 0, y + 60)
        g.add_color_stop_rgba(0, 0.55, 0.35, 0.2, 0.22)
        g.add_color_stop_rgba(1, 0.55, 0.35, 0.2, 0)
        ctx.rectangle(-W / 2, y + 14, W, 46)
        ctx.set_source(g)
        ctx.fill()
    ctx.restore()
    for j in range(3):
        y = H / 2 - (805 - 240 * j) + 110
        rrect(ctx, -W / 2 + 40, y - 8, W - 80, 22, 8)
        paint(ctx, hexrgb("#C98B4E"), lw=3)
    # the cupboard's crown
    rrect(ctx, -W / 2 + 20, -H / 2 + 4, W - 40, 30, 12)
    paint(ctx, hexrgb("#D9A06A"), lw=3)


def d_bagfill(ctx, W, H, p):
    col = colour(p["col"])
    level = int(p["level"])
    top = -H / 2 + 20 + {1: 150, 2: 40, 3: 30, 4: 50, 5: 70}.get(level, 40)
    poly(ctx, [(-W / 2 + 12, top), (W / 2 - 12, top), (10, H / 2 - 8), (-10, H / 2 - 8)])
    paint(ctx, col, lw=2.5)
    ellipse(ctx, 0, top, W / 2 - 12, 10)
    ctx.set_source_rgba(*lighten(col, 0.35), 1)
    ctx.fill()


def d_moldcup(ctx, W, H, p):
    n = int(p["n"])
    col = item_colour(n)
    w = p.get("w", W - 12)
    cx, cy = 0, 0
    if p.get("at"):
        cx, cy = p["at"][0], -p["at"][1]
    h = w * 0.62
    top, bot = cy - h / 2 + 10, cy + h / 2
    if p.get("at"):
        top, bot = cy, cy + h  # the opening sits on the given point
    body = [(cx - w / 2, top), (cx + w / 2, top), (cx + w * 0.36, bot), (cx - w * 0.36, bot)]
    ctx.save()
    poly(ctx, body)
    ctx.clip_preserve()
    ctx.set_source_rgb(*col)
    ctx.fill()
    pattern(ctx, n, cx - w / 2, top, w, h, col)
    for i in range(-5, 6):
        ctx.move_to(cx + i * w * 0.09, top)
        ctx.line_to(cx + i * w * 0.065, bot)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    poly(ctx, body)
    ctx.set_source_rgb(*outline_of(col))
    ctx.set_line_width(3)
    ctx.stroke()
    ellipse(ctx, cx, top, w / 2, w * 0.08)
    ctx.set_source_rgb(*lighten(col, 0.5))
    ctx.fill_preserve()
    ctx.set_source_rgb(*outline_of(col))
    ctx.stroke()


def d_tray(ctx, W, H, p):
    rrect(ctx, -W / 2 + 8, -H / 2 + H * 0.3, W - 16, H * 0.6, 30)
    paint(ctx, hexrgb("#9AA7B8"), lw=4)
    rrect(ctx, -W / 2 + 24, -H / 2 + H * 0.3 + 12, W - 48, H * 0.6 - 24, 22)
    ctx.set_source_rgb(*hexrgb("#C0C8D0"))
    ctx.fill()


def d_wrapper(ctx, W, H, p):
    # Wrapper in the lower part of the cupcake frame: y -160 to -20 from the centre.
    n = int(p["n"])
    col = item_colour(n)
    top, bot = 20, 158
    part = int(p["part"])
    body = [(-118, top), (118, top), (88, bot), (-88, bot)]
    if part == 0:
        ellipse(ctx, 0, top, 118, 16)
        ctx.set_source_rgb(*darken(col, 0.2))
        ctx.fill()
        return
    ctx.save()
    poly(ctx, body)
    ctx.clip_preserve()
    ctx.set_source_rgb(*col)
    ctx.fill()
    pattern(ctx, n, -118, top, 236, bot - top, col)
    for i in range(-6, 7):
        ctx.move_to(i * 19, top)
        ctx.line_to(i * 14, bot)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    poly(ctx, body)
    ctx.set_source_rgb(*outline_of(col))
    ctx.set_line_width(3)
    ctx.stroke()


def d_cakelayer(ctx, W, H, p):
    # Cake layers on the cupcake frame: d y -60 to -25, u -25 to 5, t the dome 5 to 40.
    col = lighten(colour(p["col"]), 0.1)
    part = p["part"]
    if part == "d":
        rrect(ctx, -114, 25, 228, 36, 14)
    elif part == "u":
        rrect(ctx, -110, -5, 220, 34, 14)
    else:
        ctx.move_to(-106, 0)
        ctx.curve_to(-100, -52, 100, -52, 106, 0)
        ctx.close_path()
    paint(ctx, col, lw=3)


def marshmallow(ctx, x, y, w, h, col):
    """A marshmallow standing up: a puffy cylinder, its top face lighter."""
    face = h * 0.22
    rrect(ctx, x - w / 2, y - h / 2, w, h, min(w, h) * 0.42)
    paint(ctx, col, lw=2)
    ellipse(ctx, x, y - h / 2 + face, w / 2 - w * 0.12, face * 0.7)
    ctx.set_source_rgba(*lighten(col, 0.6), 0.9)
    ctx.fill()
    ellipse(ctx, x - w * 0.22, y + h * 0.12, w * 0.07, h * 0.14)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()


def d_marshmallow(ctx, W, H, p):
    v = int(p["v"])
    col = hexrgb(["#FFF3E6", "#FFC1DA"][(v - 1) % 2])
    if p.get("placed"):
        r = rng("mm", v)
        for _ in range(7):
            marshmallow(ctx, r.uniform(-90, 90), r.uniform(-80, 10), 38, 34, col)
        return
    marshmallow(ctx, 0, 0, W - 14, H - 10, col)


def d_arc(ctx, W, H, p):
    rainbow = ["#F44336", "#FF9800", "#FFE135", "#2EAD4F", "#2196F3", "#9C27B0"]
    if p.get("placed"):
        cy, R, band = 0, 110, 12
    else:
        cy, R, band = H / 2 - 8, W / 2 - 10, (W / 2 - 10) / 9
    for i, c in enumerate(rainbow):
        ctx.arc(0, cy, R - i * band, math.pi, 2 * math.pi)
        ctx.set_source_rgb(*hexrgb(c))
        ctx.set_line_width(band + 0.8)
        ctx.stroke()
    for sgn in (-1, 1):
        for k in range(3):
            ellipse(ctx, sgn * (R - band * 2.5) + (k - 1) * band * 1.4, cy - 2, band * 1.4, band * 1.1)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()


# The five cell centres of each mould (offsets from the tray's centre, y up), where the tray node
# puts its water and ice pictures.
MOULD_CELLS = [
    [(-132, 62), (-2, 26), (120, 58), (126, -16), (-140, -11)],
    [(-119, 64), (4, 25), (123, 64), (135, -13), (-127, -10)],
    [(-125, 64), (0, 22), (125, 64), (135, -13), (-135, -13)],
    [(-125, 64), (4, 28), (127, 64), (140, -11), (-133, -12)],
    [(-125, 64), (4, 28), (127, 64), (144, -14), (-140, -12)],
    [(-134, 64), (-2, 25), (132, 64), (146, -14), (-143, -12)],
]


def d_mould(ctx, W, H, p):
    shape = int(p["shape"])
    if p.get("card"):
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 26)
        paint(ctx, hexrgb("#FFF4DC"), lw=3)
        ctx.scale(0.7, 0.7)
        W, H = 380, 200
    col = item_colour(shape + 6)
    rrect(ctx, -W / 2 + 6, -H / 2 + 10, W - 12, H - 20, 36)
    paint(ctx, col, lw=4)
    for x, y in MOULD_CELLS[(shape - 1) % 6]:
        ctx.save()
        ctx.translate(x * (W - 40) / 340, -y)
        ctx.scale(0.8, 0.8)
        cube_shape(ctx, shape, 40)
        ctx.set_source_rgb(*darken(col, 0.22))
        ctx.fill()
        ctx.translate(0, 5)
        ctx.scale(0.86, 0.8)
        cube_shape(ctx, shape, 40)
        ctx.set_source_rgba(*lighten(col, 0.2), 0.55)
        ctx.fill()
        ctx.restore()


def cube_shape(ctx, shape, s):
    k = (shape - 1) % 6
    if k == 0:
        rrect(ctx, -s, -s * 0.8, 2 * s, 1.6 * s, s * 0.3)
    elif k == 1:
        heart_path(ctx, 0, 0, s * 0.75)
    elif k == 2:
        star_path(ctx, 0, 0, s)
    elif k == 3:
        ellipse(ctx, 0, 0, s, s * 0.8)
    elif k == 4:
        poly(ctx, [(0, -s * 0.9), (s, 0), (0, s * 0.9), (-s, 0)])
    else:  # a five-petal flower, one outline
        for i in range(121):
            a = i * 2 * math.pi / 120 - math.pi / 2
            r = s * (0.6 + 0.4 * abs(math.cos(2.5 * (a + math.pi / 2))))
            x, y = r * math.cos(a), r * math.sin(a)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.close_path()


def d_cube(ctx, W, H, p):
    shape = int(p["shape"])
    s = min(W, H) / 2 - 6
    cube_shape(ctx, shape, s)
    if p.get("water"):
        paint(ctx, hexrgb("#9ED8F5"), lw=2, alpha=0.7)
    else:
        paint(ctx, hexrgb("#DFF6FF"), lw=3, alpha=0.92)
        shine(ctx, -s * 0.35, -s * 0.3, s * 0.22, s * 0.12, 0.9)


def d_kettle(ctx, W, H, p):
    pour = int(p["pour"])
    if pour:
        ctx.rotate(-0.3)
    col = hexrgb("#FF8FBA")
    ellipse(ctx, 20, 20, W * 0.3, H * 0.36)
    paint(ctx, col, lw=4)
    poly(ctx, [(-W * 0.12, 40), (-W / 2 + 10, H / 2 - 20), (-W / 2 + 30, H / 2 - 6), (-W * 0.05, 70)])
    paint(ctx, col, lw=3)
    ctx.arc(W * 0.32, 10, 40, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgb(*outline_of(col))
    ctx.set_line_width(12)
    ctx.stroke()
    rrect(ctx, -10, -H / 2 + 12, 60, 22, 10)
    paint(ctx, hexrgb("#FFE135"), lw=3)
    shine(ctx, -10, -10, 20, 30, 0.4)


def d_freezer(ctx, W, H, p):
    if p["part"] == "body":
        rrect(ctx, -W / 2 + 8, -H / 2 + 8, W - 16, H - 16, 40)
        paint(ctx, hexrgb("#9ED8F5"), lw=6)
        rrect(ctx, -W / 2 + 40, -H / 2 + 60, W - 80, H - 150, 26)
        ctx.set_source_rgb(*hexrgb("#EAF8FF"))
        ctx.fill()
        for y in (-60, 40):
            ctx.rectangle(-W / 2 + 40, y, W - 80, 6)
            ctx.set_source_rgb(*hexrgb("#BFE3F5"))
            ctx.fill()
    else:
        rrect(ctx, -W / 2 + 40, -H / 2 + 60, W - 80, H - 150, 26)
        ctx.set_source_rgba(*hexrgb("#DDF3FF"), 0.5)
        ctx.fill_preserve()
        ctx.set_source_rgb(*hexrgb("#6CA9D6"))
        ctx.set_line_width(8)
        ctx.stroke()
        r = rng("frostdoor")
        for _ in range(30):
            star_path(ctx, r.uniform(-W * 0.4, W * 0.4), r.uniform(-H * 0.35, H * 0.3), r.uniform(3, 8), 6, 0.3)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.fill()
        rrect(ctx, W / 2 - 80, -40, 16, 80, 8)
        paint(ctx, hexrgb("#FFFFFF"), lw=3)


def d_switch(ctx, W, H, p):
    on = str(p["state"]) in ("on", "2")
    col = hexrgb("#4CC35A" if on else "#F2575B")
    if p.get("wide"):
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, (H - 8) / 2)
        paint(ctx, col, lw=3)
        shine(ctx, 0, -H * 0.18, W * 0.3, H * 0.1, 0.45)
        return
    R = min(W, H) / 2 - 4
    ellipse(ctx, 0, 2 if on else 0, R, R)
    paint(ctx, col, lw=3)
    ctx.arc(0, 4, R * 0.45, -0.3 * math.pi, 1.3 * math.pi)
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(R * 0.16)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.move_to(0, -R * 0.55)
    ctx.line_to(0, -R * 0.05)
    ctx.stroke()


def d_frost(ctx, W, H, p):
    g = cairo.RadialGradient(0, 0, 10, 0, 0, W / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
    g.add_color_stop_rgba(1, 0.85, 0.95, 1, 0)
    ctx.set_source(g)
    ctx.save()
    ctx.scale(1, H / W)
    ctx.arc(0, 0, W / 2, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
    r = rng("frost")
    for _ in range(40):
        star_path(ctx, r.uniform(-W * 0.4, W * 0.4), r.uniform(-H * 0.4, H * 0.4), r.uniform(3, 9), 6, 0.3)
        ctx.set_source_rgba(1, 1, 1, 0.7)
        ctx.fill()


def d_machine(ctx, W, H, p):
    j = int(p["j"])
    col = hexrgb(JUICE15[j % 15]) if j < 15 else item_colour(j)
    win = (-W / 2 + 40, -H / 2 + 40, W - 80, H * 0.48)
    if p["part"] == "window":
        f = int(p["f"])
        rrect(ctx, *win, 30)
        ctx.set_source_rgb(*col)
        ctx.fill()
        ctx.save()
        rrect(ctx, *win, 30)
        ctx.clip()
        for k in range(6):
            ellipse(ctx, win[0] + (k * 37 + f * 17) % win[2], win[1] + 20 + k * 26, 18, 9)
            ctx.set_source_rgba(1, 1, 1, 0.4)
            ctx.fill()
        ctx.restore()
        return
    body = lighten(col, 0.55) if not p.get("cream") else hexrgb("#FFF4DC")
    # The body leaves the window see-through and a gap below for the dispense button.
    ctx.save()
    rrect(ctx, -W / 2 + 8, -H / 2 + 8, W - 16, H - 40, 36)
    rrect(ctx, *win, 30)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    paint(ctx, body, lw=5)
    ctx.restore()
    rrect(ctx, *win, 30)
    ctx.set_source_rgb(*outline_of(body))
    ctx.set_line_width(4)
    ctx.stroke()
    shine(ctx, win[0] + 30, win[1] + 40, 10, 40, 0.55)
    ctx.save()
    ctx.translate(0, H * 0.2)
    if j < 15:
        fruit(ctx, FRUITS[j], 34)
    else:
        item(ctx, "candy", 30, j)
    ctx.restore()
    rrect(ctx, -60, H / 2 - 34, 120, 26, 10)
    paint(ctx, darken(body, 0.15), lw=3)


def d_blenderbase(ctx, W, H, p):
    rrect(ctx, -W / 2 + 10, -H / 2 + 20, W - 20, H - 30, 40)
    paint(ctx, hexrgb("#FF8FBA"), lw=5)
    rrect(ctx, -W * 0.3, -H / 2 + 6, W * 0.6, 30, 12)
    paint(ctx, hexrgb("#C0C8D0"), lw=3)
    shine(ctx, -W * 0.2, -H * 0.05, W * 0.2, 8, 0.45)


def d_crushed(ctx, W, H, p):
    # Seamless left to right: every chunk is drawn again one width to the left and right.
    col = colour(p["col"])
    r = rng("crushed", p["col"])
    chunks = [(r.uniform(0, W), r.uniform(-H * 0.3, H * 0.3), r.uniform(10, 22), r.uniform(0, 3)) for _ in range(46)]
    ctx.translate(-W / 2, 0)
    rrect(ctx, -20, -H * 0.35, W + 40, H * 0.7, 20)
    ctx.set_source_rgba(*lighten(col, 0.3), 0.85)
    ctx.fill()
    for x, y, s, a in chunks:
        for off in (-W, 0, W):
            ctx.save()
            ctx.translate(x + off, y)
            ctx.rotate(a)
            rrect(ctx, -s, -s * 0.7, 2 * s, 1.4 * s, s * 0.35)
            ctx.set_source_rgba(*col, 0.95)
            ctx.fill_preserve()
            ctx.set_source_rgba(*darken(col, 0.2), 1)
            ctx.set_line_width(2)
            ctx.stroke()
            shine(ctx, -s * 0.3, -s * 0.25, s * 0.3, s * 0.15, 0.8)
            ctx.restore()


def d_straw(ctx, W, H, p):
    col = colour(p["col"])
    n = int(p.get("n", 1))
    if p.get("card"):
        rrect(ctx, -W / 2 + 4, -H / 2 + 4, W - 8, H - 8, 20)
        paint(ctx, hexrgb("#FFF4DC"), lw=3)
        ctx.rotate(0.5)
        ctx.scale(0.26, 0.26)
        W, H = 30, 420
    w = W - 8
    top = -H / 2 + 3
    bottom = H / 2 - 3 if not p.get("cut") else H / 2
    ctx.save()
    rrect(ctx, -w / 2, top, w, bottom - top + (10 if p.get("cut") else 0), w / 2)
    ctx.clip_preserve()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    k = (n - 1) % 3
    for y in range(int(top) - 20, int(bottom) + 20, 22):
        if k == 0:
            poly(ctx, [(-w, y), (w, y - 12), (w, y - 2), (-w, y + 10)])
        elif k == 1:
            ctx.rectangle(-w, y, 2 * w, 9)
        else:
            ellipse(ctx, 0, y, w * 0.3, 5)
        ctx.set_source_rgb(*col)
        ctx.fill()
    ctx.restore()
    ctx.rectangle(-w / 2, top, w, bottom - top)
    ctx.set_source_rgb(*outline_of(col))
    ctx.set_line_width(2)
    ctx.stroke()


def d_lid(ctx, W, H, p):
    col = colour(p["col"])
    if p.get("placed"):
        # dome at the top of the lid frame
        cy = -H / 2 + 70
        dome_w = W / 2 - 10
        if p.get("back"):
            ellipse(ctx, 0, cy + 50, dome_w, 18)
            ctx.set_source_rgba(*lighten(col, 0.2), 0.8)
            ctx.fill()
            return
        ctx.move_to(-dome_w, cy + 50)
        ctx.curve_to(-dome_w, cy - 60, dome_w, cy - 60, dome_w, cy + 50)
        ctx.close_path()
        ctx.set_source_rgba(*lighten(col, 0.65), 0.5)
        ctx.fill_preserve()
        ctx.set_source_rgb(*outline_of(col))
        ctx.set_line_width(3)
        ctx.stroke()
        rrect(ctx, -dome_w - 6, cy + 40, 2 * dome_w + 12, 22, 11)
        paint(ctx, col, lw=3)
        shine(ctx, -dome_w * 0.45, cy, 12, 20, 0.6)
        return
    ctx.move_to(-W / 2 + 8, H / 2 - 20)
    ctx.curve_to(-W / 2 + 8, -H * 0.7, W / 2 - 8, -H * 0.7, W / 2 - 8, H / 2 - 20)
    ctx.close_path()
    paint(ctx, col, lw=3, alpha=0.8)
    rrect(ctx, -W / 2 + 2, H / 2 - 26, W - 4, 20, 10)
    paint(ctx, darken(col, 0.1), lw=3)


def d_fruitpiece(ctx, W, H, p):
    """One slice of a fruit in the fruit's common frame: slices run from right (piece 1)
    to left; each picture is opaque only on its own slice."""
    name = p["fruit"]
    piece = int(p["piece"])
    cuts = {"apple": 3, "avocado": 2, "banana": 4, "blueberry": 2, "grape": 2, "green_apple": 3, "kiwi": 3,
            "lemon": 3, "lime": 3, "orange": 4, "peach": 3, "pineapple": 5, "raspberry": 2, "strawberry": 3,
            "watermelon": 5}.get(name, p.get("of", 3))
    if p.get("of"):
        cuts = p["of"]
    bounds = {2: [0], 3: [37, -37], 4: [55, 0, -55], 5: [66, 22, -22, -66]}[cuts]
    edges = [W / 2] + bounds + [-W / 2]
    right, left = edges[piece - 1], edges[piece]
    # the whole fruit lying on the board, as wide as the frame, cut into vertical slices
    col = colour("f" + name)
    ctx.save()
    ctx.rectangle(left + 1, -H / 2, right - left - 2, H)
    ctx.clip()
    ellipse(ctx, 0, 6, W / 2 - 6, H / 2 - 14)
    paint(ctx, col, lw=5)
    r = rng("seeds", name)
    for _ in range(16):
        ellipse(ctx, r.uniform(-W * 0.38, W * 0.38), r.uniform(-H * 0.2, H * 0.28), 3, 4.5)
        ctx.set_source_rgba(*darken(col, 0.45), 0.8)
        ctx.fill()
    shine(ctx, -W * 0.15, -H * 0.18, W * 0.18, H * 0.07, 0.45)
    if name in ("pineapple", "strawberry", "raspberry", "apple", "green_apple", "peach"):
        for k in (-1, 0, 1):
            poly(ctx, [(k * 22 - 12, -H / 2 + 22), (k * 30, -H / 2 + 2), (k * 22 + 12, -H / 2 + 22)])
            paint(ctx, hexrgb("#4E9F34"), lw=2)
    ctx.restore()


def d_crusher(ctx, W, H, p):
    part = p["part"]
    if part == "ice":
        v = int(p.get("v", 0))
        ellipse(ctx, 0, 60 - v * 30, 90 - v * 10, 40)
        ctx.set_source_rgba(*hexrgb("#EAF8FF"), 1)
        ctx.fill()
        return
    if part == "down":
        rrect(ctx, -W / 2 + 20, 60, W - 40, H / 2 - 70, 20)
        paint(ctx, hexrgb("#9ED8F5"), lw=4)
    elif part == "box_up":
        rrect(ctx, -W / 2 + 30, -20, W - 60, 60, 16)
        ctx.set_source_rgba(*hexrgb("#DDF3FF"), 0.6)
        ctx.fill()
    else:
        rrect(ctx, -W / 2 + 30, -H / 2 + 20, W - 60, H * 0.45, 30)
        paint(ctx, item_colour(int(p.get("v", 1)) + 3), lw=4)


def d_boy(ctx, W, H, p):
    part = p["part"]
    if part == "head":
        ellipse(ctx, 0, 0, W * 0.4, W * 0.4)
        paint(ctx, hexrgb("#FFD7B5"), lw=3)
        item(ctx, "face", W * 0.3, 1)
    elif part == "body":
        rrect(ctx, -W * 0.35, -H * 0.4, W * 0.7, H * 0.8, 24)
        paint(ctx, hexrgb("#3FA7F0"), lw=3)
    else:
        rrect(ctx, -14, -H * 0.45, 28, H * 0.9, 12)
        paint(ctx, hexrgb("#3F51B5"), lw=3)



# The customers npc0 .. npc4: one look each (skin, hair, shirt, trousers), drawn as armature parts.
NPC_LOOKS = [
    {"skin": "#FFD7B5", "hair": "#6B3E26", "shirt": "#FF6F61", "pants": "#3F51B5", "style": "short"},
    {"skin": "#F1C27D", "hair": "#2B1B12", "shirt": "#4CC35A", "pants": "#5D4037", "style": "bunches"},
    {"skin": "#C68642", "hair": "#1A1A1A", "shirt": "#3FA7F0", "pants": "#37474F", "style": "curly"},
    {"skin": "#FFE0C7", "hair": "#F2B33D", "shirt": "#B36AE2", "pants": "#1E88E5", "style": "long"},
    {"skin": "#8D5524", "hair": "#3B2314", "shirt": "#FFB300", "pants": "#00897B", "style": "cap"},
]


def d_npc(ctx, W, H, p):
    look = NPC_LOOKS[int(p["v"]) % len(NPC_LOOKS)]
    skin, hair = hexrgb(look["skin"]), hexrgb(look["hair"])
    shirt, pants = hexrgb(look["shirt"]), hexrgb(look["pants"])
    part = p["part"]
    if part == "head":
        r = W * 0.4
        cy = H * 0.06
        for sgn in (-1, 1):  # ears
            ellipse(ctx, sgn * r * 0.98, cy + 4, r * 0.16, r * 0.2)
            paint(ctx, skin, lw=2.5)
        if look["style"] == "long":  # hair behind the face
            rrect(ctx, -r * 1.1, cy - r * 0.9, r * 2.2, r * 2.0, r * 0.6)
            paint(ctx, hair, lw=3)
        ellipse(ctx, 0, cy, r, r * 1.02)
        paint(ctx, skin, lw=3)
        # the face (cairo's y grows downwards here)
        ink = hexrgb("#3A2418")
        for sgn in (-1, 1):
            ellipse(ctx, sgn * r * 0.36, cy + r * 0.05, r * 0.11, r * 0.15)
            ctx.set_source_rgb(*ink)
            ctx.fill()
            ellipse(ctx, sgn * r * 0.36 - r * 0.03, cy - r * 0.01, r * 0.04, r * 0.04)
            ctx.set_source_rgb(1, 1, 1)
            ctx.fill()
            ellipse(ctx, sgn * r * 0.6, cy + r * 0.38, r * 0.14, r * 0.08)
            ctx.set_source_rgba(*hexrgb("#FF8A8A"), 0.55)
            ctx.fill()
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(r * 0.08)
        ctx.arc(0, cy + r * 0.3, r * 0.32, 0.15 * math.pi, 0.85 * math.pi)
        ctx.set_source_rgb(*ink)
        ctx.stroke()
        # hair on top
        style = look["style"]
        if style == "cap":
            ctx.new_path()
            ctx.arc(0, cy - r * 0.25, r * 1.0, math.pi, 2 * math.pi)
            ctx.close_path()
            paint(ctx, hexrgb("#E53935"), lw=3)
            rrect(ctx, -r * 1.35, cy - r * 0.33, r * 1.2, r * 0.22, r * 0.1)
            paint(ctx, hexrgb("#C62828"), lw=2.5)
        else:
            ctx.new_path()
            ctx.arc(0, cy - r * 0.1, r * 1.04, 1.05 * math.pi, 1.95 * math.pi)
            ctx.close_path()
            paint(ctx, hair, lw=3)
            if style == "bunches":
                for sgn in (-1, 1):
                    ellipse(ctx, sgn * r * 1.08, cy - r * 0.45, r * 0.3, r * 0.36)
                    paint(ctx, hair, lw=3)
            elif style == "curly":
                for i in range(7):
                    a = math.pi * (1.05 + 0.9 * i / 6)
                    ellipse(ctx, r * 0.98 * math.cos(a), cy - r * 0.1 + r * 0.98 * math.sin(a), r * 0.2, r * 0.2)
                    paint(ctx, hair, lw=2)
    elif part == "body":
        poly(ctx, [(-W * 0.36, -H * 0.42), (W * 0.36, -H * 0.42), (W * 0.46, H * 0.44), (-W * 0.46, H * 0.44)])
        paint(ctx, shirt, lw=3)
        ctx.new_path()
        ctx.arc(0, -H * 0.42, W * 0.14, 0, math.pi)
        ctx.close_path()
        paint(ctx, skin, lw=2.5)
        for i in range(3):
            ellipse(ctx, 0, -H * 0.12 + i * H * 0.17, 4, 4)
            ctx.set_source_rgb(*lighten(shirt, 0.6))
            ctx.fill()
    elif part == "sleeve":
        ellipse(ctx, 0, 0, W * 0.44, H * 0.44)
        paint(ctx, shirt, lw=2.5)
    elif part == "arm":
        rrect(ctx, -W * 0.38, -H * 0.48, W * 0.76, H * 0.96, W * 0.36)
        paint(ctx, skin, lw=2.5)
        rrect(ctx, -W * 0.42, -H * 0.48, W * 0.84, H * 0.45, W * 0.36)
        paint(ctx, shirt, lw=2.5)
    elif part == "hand":
        ellipse(ctx, 0, 0, W * 0.42, H * 0.42)
        paint(ctx, skin, lw=2.5)
    else:  # leg, with its shoe
        rrect(ctx, -W * 0.34, -H * 0.48, W * 0.68, H * 0.84, W * 0.3)
        paint(ctx, pants, lw=2.5)
        rrect(ctx, -W * 0.46, H * 0.3, W * 0.92, H * 0.18, H * 0.08)
        paint(ctx, hexrgb("#4E342E"), lw=2.5)

FUNCS = {name[2:]: fn for name, fn in globals().items() if name.startswith("d_")}


def render(path, size, params):
    W, H = size
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(surf)
    ctx.translate(W / 2, H / 2)
    FUNCS[params["fn"]](ctx, W, H, params)
    png.write_surface(surf, path)
