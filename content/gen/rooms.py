"""Full-screen backgrounds: one room or scene per stage, drawn soft and flat so that the
tools standing on them stay the brightest, most outlined things on the screen. The cream
of the dialog and panel cards (#FFF4DC) is left to the cards, so a card never melts into a
wall.

A background is 720 x 1140 pixels; the 640 x 960 design canvas is its centre, so a design
point (x, y) (y up) is the pixel (x + 40, 1050 - y). The rooms keep their props away from
where the screens stand their tools and put worktops and shelves where tools stand."""
import math

import cairo

from .draw import (darken, ellipse, heart_path, hexrgb, item, item_colour, leaf_path, lighten, poly, rng,
                   rrect, star_path, text)


def fill(ctx, col, a=1.0):
    ctx.set_source_rgba(*col, a)
    ctx.fill()


def soft(ctx, col, edge_to=None, a=1.0, lw=2.0, grad=True):
    """Fills the current path flat-ish with a faint outline: props, never tools."""
    x1, y1, x2, y2 = ctx.fill_extents()
    if grad and y2 > y1:
        g = cairo.LinearGradient(0, y1, 0, y2)
        g.add_color_stop_rgba(0, *lighten(col, 0.15), a)
        g.add_color_stop_rgba(1, *col, a)
        ctx.set_source(g)
    else:
        ctx.set_source_rgba(*col, a)
    ctx.fill_preserve()
    ctx.set_source_rgba(*darken(col, 0.18), a * 0.6)
    ctx.set_line_width(lw)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def vgrad(ctx, x, y, w, h, c0, c1):
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgb(0, *c0)
    g.add_color_stop_rgb(1, *c1)
    ctx.rectangle(x, y, w, h)
    ctx.set_source(g)
    ctx.fill()


# --- room parts ---------------------------------------------------------------------------

def wall(ctx, W, y0, y1, col, pattern=None, deco=None):
    vgrad(ctx, 0, y0, W, y1 - y0, lighten(col, 0.3), col)
    deco = deco or lighten(col, 0.5)
    if pattern == "stripes":
        for x in range(0, W, 48):
            ctx.rectangle(x, y0, 24, y1 - y0)
            fill(ctx, deco, 0.35)
    elif pattern == "dots":
        for j, y in enumerate(range(int(y0) + 30, int(y1), 60)):
            for x in range(30 + (j % 2) * 30, W, 60):
                ellipse(ctx, x, y, 5, 5)
                fill(ctx, deco, 0.6)
    elif pattern == "planks":
        seams(ctx, W, 60, y0, y1, 2, darken(col, 0.1), 0.5)


def seams(ctx, W, step, y0, y1, width, col, a):
    """Vertical lines every step pixels: the joints of planks."""
    for x in range(0, W, step):
        ctx.rectangle(x, y0, width, y1 - y0)
    fill(ctx, col, a)


def snowflake(ctx, x, y, s, col, a):
    ctx.save()
    ctx.translate(x, y)
    for k in range(3):
        ctx.rotate(math.pi / 3)
        ctx.move_to(-s, 0)
        ctx.line_to(s, 0)
    ctx.set_source_rgba(*col, a)
    ctx.set_line_width(max(1.2, s / 5))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.restore()


def tiles(ctx, x0, y0, x1, y1, size, col, grout, seed="tiles", alt=None):
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    fill(ctx, grout)
    r = rng(seed)
    ctx.save()
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.clip()
    j = 0
    y = y0
    while y < y1:
        i = 0
        x = x0
        while x < x1:
            c = alt if alt and (i + j) % 2 else col
            c = lighten(c, r.uniform(0.0, 0.12))
            rrect(ctx, x + 2, y + 2, size - 4, size - 4, size * 0.12)
            fill(ctx, c)
            rrect(ctx, x + 5, y + 5, size * 0.5, size * 0.18, size * 0.08)
            fill(ctx, (1, 1, 1), 0.18)
            x += size
            i += 1
        y += size
        j += 1
    ctx.restore()


def window(ctx, x, y, w, h, view="sky", frame=(1, 1, 1), curtain=None, arch=False, sill=True, panes=(2, 2)):
    def outline():
        if arch:
            ctx.move_to(x, y + h)
            ctx.line_to(x, y + w / 2)
            ctx.arc(x + w / 2, y + w / 2, w / 2, math.pi, 2 * math.pi)
            ctx.line_to(x + w, y + h)
            ctx.close_path()
        else:
            rrect(ctx, x, y, w, h, 10)

    outline()
    ctx.set_source_rgb(*darken(frame, 0.08))
    ctx.set_line_width(26)
    ctx.stroke()
    ctx.save()
    outline()
    ctx.clip()
    landscape(ctx, x, y, w, h, view)
    ctx.restore()
    outline()
    ctx.set_source_rgb(*frame)
    ctx.set_line_width(14)
    ctx.stroke()
    nx, ny = panes
    ctx.save()
    outline()
    ctx.clip()
    for i in range(1, nx):
        ctx.rectangle(x + w * i / nx - 5, y, 10, h)
    for j in range(1, ny):
        ctx.rectangle(x, y + h * j / ny - 5, w, 10)
    fill(ctx, frame)
    # a pale reflection across the glass
    poly(ctx, [(x + w * 0.1, y + h), (x + w * 0.35, y + h), (x + w * 0.75, y), (x + w * 0.5, y)])
    fill(ctx, (1, 1, 1), 0.12)
    ctx.restore()
    if sill:
        rrect(ctx, x - 24, y + h + 4, w + 48, 20, 6)
        soft(ctx, frame)
    if curtain:
        for outer, d in ((x - 40, 1), (x + w + 40, -1)):
            inner, waist = outer + 95 * d, outer + 30 * d
            ctx.move_to(outer, y - 34)
            ctx.line_to(inner, y - 34)
            ctx.curve_to(inner, y + h * 0.3, waist + 10 * d, y + h * 0.5, waist, y + h * 0.62)
            ctx.curve_to(waist - 5 * d, y + h * 0.8, waist + 25 * d, y + h, waist + 30 * d, y + h + 24)
            ctx.line_to(outer, y + h + 24)
            ctx.close_path()
            soft(ctx, curtain)
            for k in (0.35, 0.7):
                ctx.move_to(outer + (inner - outer) * k, y - 30)
                ctx.curve_to(outer + (inner - outer) * k, y + h * 0.3, outer + (waist - outer) * k, y + h * 0.5,
                             outer + (waist - outer) * k, y + h * 0.62)
                ctx.set_source_rgba(*darken(curtain, 0.12), 0.5)
                ctx.set_line_width(3)
                ctx.stroke()
            rrect(ctx, waist - 22 * d - 18, y + h * 0.6, 36, 12, 6)
            fill(ctx, darken(curtain, 0.2), 0.7)
        rrect(ctx, x - 90, y - 44, w + 180, 14, 7)
        soft(ctx, darken(curtain, 0.3))


def landscape(ctx, x, y, w, h, view):
    sky = {"sky": ("#8FD3FF", "#DDF3FF"), "garden": ("#9ED8F5", "#E4F7FF"), "snow": ("#BFD9EE", "#EEF6FC"),
           "street": ("#9ED8F5", "#E4F7FF"), "night": ("#4C5FA8", "#9AA6E0")}[view]
    vgrad(ctx, x, y, w, h, hexrgb(sky[0]), hexrgb(sky[1]))
    r = rng("view", view, int(x), int(w))
    if view in ("sky", "garden", "street"):
        ellipse(ctx, x + w * 0.78, y + h * 0.2, 34, 34)
        fill(ctx, hexrgb("#FFE98A"))
        for _ in range(3):
            cx, cy = r.uniform(x, x + w), r.uniform(y + h * 0.15, y + h * 0.45)
            for k in range(3):
                ellipse(ctx, cx + k * 26 - 26, cy + (k % 2) * 6, 26, 18)
            fill(ctx, (1, 1, 1), 0.85)
    if view == "garden":
        ctx.move_to(x, y + h * 0.72)
        ctx.curve_to(x + w * 0.3, y + h * 0.6, x + w * 0.6, y + h * 0.78, x + w, y + h * 0.66)
        ctx.line_to(x + w, y + h)
        ctx.line_to(x, y + h)
        ctx.close_path()
        fill(ctx, hexrgb("#A8DC8A"))
        for k in range(4):
            tx = x + w * (0.15 + 0.25 * k)
            ctx.rectangle(tx - 4, y + h * 0.62, 8, h * 0.15)
            fill(ctx, hexrgb("#B08860"))
            ellipse(ctx, tx, y + h * 0.6, 26, 30)
            fill(ctx, hexrgb("#7CC46A"))
    elif view == "snow":
        for k, (dx, hh) in enumerate(((0.2, 0.45), (0.55, 0.6), (0.9, 0.4))):
            poly(ctx, [(x + w * (dx - 0.35), y + h * 0.8), (x + w * dx, y + h * (0.8 - hh)), (x + w * (dx + 0.35), y + h * 0.8)])
            fill(ctx, hexrgb("#D6E6F5"))
            poly(ctx, [(x + w * (dx - 0.08), y + h * (0.8 - hh * 0.77)), (x + w * dx, y + h * (0.8 - hh)),
                       (x + w * (dx + 0.08), y + h * (0.8 - hh * 0.77))])
            fill(ctx, (1, 1, 1))
        ctx.rectangle(x, y + h * 0.8, w, h * 0.2)
        fill(ctx, (1, 1, 1))
        for _ in range(24):
            ellipse(ctx, r.uniform(x, x + w), r.uniform(y, y + h * 0.8), 3, 3)
            fill(ctx, (1, 1, 1), 0.9)
    elif view == "street":
        for k in range(3):
            hx = x + k * w / 3
            hh = h * r.uniform(0.3, 0.45)
            ctx.rectangle(hx + 6, y + h - hh, w / 3 - 12, hh)
            fill(ctx, lighten(item_colour(k + 3), 0.55))
        ctx.rectangle(x, y + h * 0.9, w, h * 0.1)
        fill(ctx, hexrgb("#D8D8E0"))


def shelf(ctx, x0, x1, y, col, brackets=True):
    if brackets:
        for bx in (x0 + 40, x1 - 40):
            poly(ctx, [(bx - 6, y + 16), (bx + 6, y + 16), (bx + 6, y + 50), (bx - 6, y + 38)])
            fill(ctx, darken(col, 0.25), 0.8)
    rrect(ctx, x0, y, x1 - x0, 10, 3)
    fill(ctx, lighten(col, 0.2))
    rrect(ctx, x0, y + 8, x1 - x0, 12, 3)
    fill(ctx, darken(col, 0.1))
    ctx.rectangle(x0, y + 20, x1 - x0, 8)
    fill(ctx, (0.3, 0.2, 0.2), 0.08)


def jar(ctx, x, yb, w, h, col, lid):
    rrect(ctx, x - w / 2, yb - h, w, h, w * 0.22)
    soft(ctx, lighten(col, 0.25))
    rrect(ctx, x - w / 2 + 4, yb - h * 0.62, w - 8, h * 0.58, w * 0.18)
    fill(ctx, col, 0.55)
    rrect(ctx, x - w * 0.42, yb - h - 10, w * 0.84, 14, 5)
    soft(ctx, lid)
    rrect(ctx, x - w * 0.3, yb - h * 0.5, w * 0.6, h * 0.22, 4)
    fill(ctx, (1, 1, 1), 0.6)


def pot(ctx, x, yb, w, h, col):
    rrect(ctx, x - w / 2, yb - h, w, h, 8)
    soft(ctx, col)
    for sgn in (-1, 1):
        rrect(ctx, x + sgn * (w / 2 + 8) - 10, yb - h * 0.75, 20, 10, 5)
        fill(ctx, darken(col, 0.2), 0.8)
    rrect(ctx, x - w / 2 - 4, yb - h - 8, w + 8, 12, 5)
    soft(ctx, darken(col, 0.1))
    ellipse(ctx, x, yb - h - 12, 8, 5)
    fill(ctx, darken(col, 0.3), 0.8)


def plant(ctx, x, yb, s, pot_col):
    for k in range(5):
        a = -math.pi / 2 + (k - 2) * 0.45
        ctx.save()
        ctx.translate(x, yb - s * 0.8)
        ctx.rotate(a)
        leaf_path(ctx, 0, 0, s * 1.1, s * 0.28)
        ctx.restore()
        soft(ctx, hexrgb("#86C96E"), lw=1.5)
    poly(ctx, [(x - s * 0.5, yb - s * 0.85), (x + s * 0.5, yb - s * 0.85), (x + s * 0.38, yb), (x - s * 0.38, yb)])
    soft(ctx, pot_col)


def loaf(ctx, x, yb, s, col=hexrgb("#E2A868")):
    ctx.move_to(x - s, yb)
    ctx.curve_to(x - s * 1.05, yb - s * 0.9, x + s * 1.05, yb - s * 0.9, x + s, yb)
    ctx.close_path()
    soft(ctx, col)
    for k in (-0.45, 0, 0.45):
        ctx.move_to(x + s * k - s * 0.12, yb - s * 0.5)
        ctx.line_to(x + s * k + s * 0.12, yb - s * 0.3)
        ctx.set_source_rgba(*lighten(col, 0.45), 0.9)
        ctx.set_line_width(4)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()


def cake(ctx, x, yb, s, col):
    rrect(ctx, x - s, yb - s * 0.9, s * 2, s * 0.9, s * 0.15)
    soft(ctx, col)
    ctx.move_to(x - s, yb - s * 0.7)
    for k in range(7):
        ctx.curve_to(x - s + (k + 0.3) * s / 3.5, yb - s * 0.45, x - s + (k + 0.7) * s / 3.5, yb - s * 0.45,
                     x - s + (k + 1) * s / 3.5, yb - s * 0.7)
    ctx.line_to(x + s, yb - s * 0.95)
    ctx.line_to(x - s, yb - s * 0.95)
    ctx.close_path()
    fill(ctx, (1, 1, 1), 0.85)
    ellipse(ctx, x, yb - s * 1.05, s * 0.16, s * 0.16)
    fill(ctx, hexrgb("#F26B7A"), 0.9)


def cake_stand(ctx, x, yb, s, col):
    ctx.rectangle(x - s * 0.1, yb - s * 0.5, s * 0.2, s * 0.5)
    fill(ctx, hexrgb("#F4F4F8"))
    ellipse(ctx, x, yb, s * 0.5, s * 0.1)
    fill(ctx, hexrgb("#F4F4F8"))
    ellipse(ctx, x, yb - s * 0.5, s * 1.15, s * 0.14)
    fill(ctx, hexrgb("#FFFFFF"))
    cake(ctx, x, yb - s * 0.55, s * 0.9, col)


def utensils(ctx, x0, x1, y, col):
    rrect(ctx, x0, y, x1 - x0, 8, 4)
    fill(ctx, darken(col, 0.2))
    n = 4
    for k in range(n):
        hx = x0 + (k + 0.5) * (x1 - x0) / n
        ctx.rectangle(hx - 3, y + 6, 6, 70)
        fill(ctx, col)
        if k % 4 == 0:  # ladle
            ellipse(ctx, hx, y + 86, 18, 14)
        elif k % 4 == 1:  # spatula
            rrect(ctx, hx - 14, y + 72, 28, 36, 6)
        elif k % 4 == 2:  # whisk
            ellipse(ctx, hx, y + 92, 12, 24)
        else:  # spoon
            ellipse(ctx, hx, y + 86, 11, 16)
        soft(ctx, col)


def counter(ctx, W, H, top, depth, worktop, front, style="doors", knobs=None):
    """A worktop seen a little from above (top to top + depth), its front edge and the
    cupboards under it down to the bottom of the picture."""
    vgrad(ctx, 0, top, W, depth, lighten(worktop, 0.25), worktop)
    ctx.rectangle(0, top, W, 4)
    fill(ctx, lighten(worktop, 0.5))
    ctx.rectangle(0, top + depth, W, 18)
    fill(ctx, darken(worktop, 0.12))
    y0 = top + depth + 18
    vgrad(ctx, 0, y0, W, H - y0, front, darken(front, 0.1))
    ctx.rectangle(0, y0, W, 10)
    fill(ctx, (0.2, 0.1, 0.1), 0.1)
    knobs = knobs or darken(front, 0.3)
    if style == "doors":
        for k in range(4):
            x = k * W / 4
            rrect(ctx, x + 14, y0 + 22, W / 4 - 28, H - y0 - 36, 12)
            ctx.set_source_rgba(*darken(front, 0.12), 0.8)
            ctx.set_line_width(4)
            ctx.stroke()
            kx = x + (W / 4 - 40 if k % 2 == 0 else 40)
            ellipse(ctx, kx, y0 + 80, 7, 7)
            fill(ctx, knobs, 0.8)
    elif style == "drawers":
        rows = 3
        hh = (H - y0 - 20) / rows
        for j in range(rows):
            for k in range(2):
                x = k * W / 2
                rrect(ctx, x + 14, y0 + 14 + j * hh, W / 2 - 28, hh - 16, 10)
                ctx.set_source_rgba(*darken(front, 0.12), 0.8)
                ctx.set_line_width(4)
                ctx.stroke()
                rrect(ctx, x + W / 4 - 30, y0 + 14 + j * hh + 24, 60, 10, 5)
                fill(ctx, knobs, 0.8)
    elif style == "planks":
        seams(ctx, W, 52, y0, H, 3, darken(front, 0.12), 0.7)
    elif style == "tiles":
        tiles(ctx, 0, y0 + 10, W, H, 60, front, darken(front, 0.1), seed="front")


def bunting(ctx, W, y, cols, sag=40):
    ctx.move_to(-10, y)
    ctx.curve_to(W * 0.3, y + sag, W * 0.7, y + sag, W + 10, y)
    ctx.set_source_rgba(0.6, 0.5, 0.5, 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    n = 11
    for k in range(n):
        t = (k + 0.5) / n
        x = W * t
        yy = y + sag * 4 * t * (1 - t) * 0.75
        poly(ctx, [(x - 22, yy), (x + 22, yy), (x, yy + 40)])
        fill(ctx, cols[k % len(cols)], 0.8)


# --- the rooms ------------------------------------------------------------------------------

def room_loading(ctx, W, H):
    """Pink wallpaper scattered with sweets, bunting along the top."""
    wall(ctx, W, 0, H, hexrgb("#FFC2DA"), "stripes", hexrgb("#FFD8E8"))
    r = rng("loading")
    kinds = ("candy", "heart", "star", "lolly", "cupcake")
    for j, y in enumerate(range(60, H, 130)):
        for i, x in enumerate(range(50 + (j % 2) * 80, W + 40, 160)):
            k = kinds[(i + j * 2) % len(kinds)]
            ctx.save()
            ctx.translate(x + r.uniform(-10, 10), y + r.uniform(-10, 10))
            ctx.rotate(r.uniform(-0.4, 0.4))
            sweet_outline(ctx, k, 26)
            ctx.restore()
    bunting(ctx, W, 40, [hexrgb(c) for c in ("#FF8FBA", "#FFE08A", "#8FD3FF", "#B4E08C", "#C9A8F0")])
    ctx.rectangle(0, H - 120, W, 120)
    fill(ctx, hexrgb("#F59AC0"))
    ctx.rectangle(0, H - 120, W, 10)
    fill(ctx, hexrgb("#FFFFFF"), 0.7)


def sweet_outline(ctx, kind, s):
    """A pale sweet printed on wallpaper."""
    col = (1, 1, 1)
    a = 0.55
    if kind == "candy":
        ellipse(ctx, 0, 0, s * 0.6, s * 0.45)
        poly(ctx, [(-s * 0.5, 0), (-s * 1.0, -s * 0.4), (-s * 1.0, s * 0.4)])
        poly(ctx, [(s * 0.5, 0), (s * 1.0, -s * 0.4), (s * 1.0, s * 0.4)])
    elif kind == "heart":
        heart_path(ctx, 0, 0, s * 0.6)
    elif kind == "star":
        star_path(ctx, 0, 0, s * 0.8)
    elif kind == "lolly":
        ellipse(ctx, 0, -s * 0.3, s * 0.6, s * 0.6)
        ctx.rectangle(-s * 0.08, s * 0.2, s * 0.16, s * 0.9)
    else:
        poly(ctx, [(-s * 0.6, 0), (s * 0.6, 0), (s * 0.45, s * 0.7), (-s * 0.45, s * 0.7)])
        ellipse(ctx, 0, -s * 0.1, s * 0.7, s * 0.45)
    fill(ctx, col, a)


def room_home(ctx, W, H):
    """Inside a sunny bakery: an arched window, bread on shelves, a display counter."""
    wall(ctx, W, 0, H, hexrgb("#FFE2B8"), "stripes", hexrgb("#FFEBCB"))
    # awning valance along the top
    for i in range(0, W + 60, 60):
        ctx.rectangle(i, 0, 60, 40)
        fill(ctx, hexrgb("#FF9CC2") if (i // 60) % 2 else hexrgb("#FFFFFF"))
        ctx.arc(i + 30, 40, 30, 0, math.pi)
        fill(ctx, hexrgb("#FF9CC2") if (i // 60) % 2 else hexrgb("#FFFFFF"))
    window(ctx, 190, 110, 340, 420, "sky", frame=hexrgb("#FFFFFF"), arch=True, sill=False, panes=(2, 3))
    for x0, x1 in ((0, 165), (W - 165, W)):
        for y in (230, 360):
            shelf(ctx, x0 - 10, x1 + 10, y, hexrgb("#D9A877"), brackets=False)
        cx = (x0 + x1) / 2 + (12 if x0 == 0 else -12)  # inside the 640-wide canvas
        loaf(ctx, cx - 28, 230, 32)
        loaf(ctx, cx + 34, 230, 24, hexrgb("#D89456"))
        jar(ctx, cx - 30, 360, 44, 56, hexrgb("#FF9CC2"), hexrgb("#FFFFFF"))
        jar(ctx, cx + 30, 360, 44, 70, hexrgb("#FFE08A"), hexrgb("#FFFFFF"))
    # display counter: wooden top, glass case with cakes, panelled front
    top = 700
    vgrad(ctx, 0, top, W, 40, hexrgb("#F1C89A"), hexrgb("#E3B27A"))
    ctx.rectangle(0, top + 40, W, 16)
    fill(ctx, hexrgb("#C98B4E"))
    ctx.rectangle(0, top + 56, W, 190)
    fill(ctx, hexrgb("#E9F7FF"))
    for k in range(5):
        cake_stand(ctx, 80 + k * 140, top + 220, 44, item_colour(k * 2 + 1))
    ctx.rectangle(0, top + 56, W, 190)
    fill(ctx, (1, 1, 1), 0.5)
    for x in range(0, W + 1, 240):
        ctx.rectangle(x - 4, top + 56, 8, 190)
        fill(ctx, hexrgb("#C98B4E"))
    y0 = top + 246
    vgrad(ctx, 0, y0, W, H - y0, hexrgb("#F4B6CC"), hexrgb("#E89AB6"))
    for k in range(4):
        rrect(ctx, k * W / 4 + 16, y0 + 20, W / 4 - 32, H - y0 - 40, 14)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.set_line_width(5)
        ctx.stroke()


def room_chooser(ctx, W, H):
    """A warm kitchen wall with three long shelves; the dessert plates stand on them."""
    wall(ctx, W, 0, H, hexrgb("#FFE3C4"), "planks")
    ctx.rectangle(0, 0, W, 60)
    fill(ctx, hexrgb("#F7C58F"), 0.6)
    wood = hexrgb("#C98B4E")
    # the plates stand at design (200, 762), (423, 549) and (295, 273): a shelf under each
    for y in (395, 615, 885):
        shelf(ctx, -10, W + 10, y, wood)
    # things at the free ends of each shelf
    jar(ctx, 520, 395, 56, 80, hexrgb("#FFB0CF"), hexrgb("#F2575B"))
    jar(ctx, 590, 395, 50, 60, hexrgb("#FFE08A"), hexrgb("#7ED957"))
    pot(ctx, 665, 395, 56, 50, hexrgb("#8FD3FF"))
    plant(ctx, 70, 615, 52, hexrgb("#F29B6B"))
    jar(ctx, 160, 615, 50, 74, hexrgb("#C9A8F0"), hexrgb("#FFFFFF"))
    jar(ctx, 80, 885, 56, 70, hexrgb("#B4E08C"), hexrgb("#FF9F2E"))
    pot(ctx, 630, 885, 70, 56, hexrgb("#FF9CC2"))
    # cookbooks standing at the top shelf's left end, above the first plate
    for k, c in enumerate(("#F2575B", "#3FA7F0", "#FFC83A")):
        rrect(ctx, 440 + k * 0 - 60 - k * 22, 395 - 80 + k * 6, 20, 80 - k * 6, 3)
        fill(ctx, lighten(hexrgb(c), 0.35))
    utensils(ctx, 480, 680, 130, hexrgb("#B8C4D0"))
    ctx.rectangle(0, 1000, W, H - 1000)
    fill(ctx, hexrgb("#E8B98A"))
    ctx.rectangle(0, 1000, W, 12)
    fill(ctx, hexrgb("#C98B4E"))


def room_bakery_front(ctx, W, H):
    """Outside the bakery: awning, sign, shop window full of cakes, a door, the pavement."""
    vgrad(ctx, 0, 0, W, 400, hexrgb("#9ED8F5"), hexrgb("#DDF3FF"))
    r = rng("front")
    for _ in range(4):
        cx, cy = r.uniform(0, W), r.uniform(20, 120)
        for k in range(3):
            ellipse(ctx, cx + k * 30 - 30, cy + (k % 2) * 8, 32, 22)
        fill(ctx, (1, 1, 1), 0.9)
    # the shop's front wall
    ctx.rectangle(20, 150, W - 40, 860)
    fill(ctx, hexrgb("#FFE1EC"))
    for x in range(20, W - 20, 40):
        ctx.rectangle(x, 150, 3, 860)
        fill(ctx, hexrgb("#F7C6D8"), 0.6)
    rrect(ctx, 10, 135, W - 20, 30, 8)
    fill(ctx, hexrgb("#E0527F"))
    # sign
    rrect(ctx, 150, 175, W - 300, 100, 30)
    fill(ctx, hexrgb("#FFFFFF"))
    text(ctx, "BAKERY", W / 2, 226, 70, hexrgb("#FF8FBA"), hexrgb("#E0527F"))
    # striped awning
    ay = 300
    for i in range(0, W - 40, 68):
        x = 20 + i
        poly(ctx, [(x, ay), (x + 68, ay), (x + 78, ay + 90), (x - 10, ay + 90)])
        fill(ctx, hexrgb("#FF6F9C") if (i // 68) % 2 else hexrgb("#FFFFFF"))
        ctx.arc(x + 34, ay + 90, 44, 0, math.pi)
        fill(ctx, hexrgb("#FF6F9C") if (i // 68) % 2 else hexrgb("#FFFFFF"))
    # shop window with cakes on stands, and the door
    wx, wy, ww, wh = 50, 450, 400, 380
    rrect(ctx, wx - 14, wy - 14, ww + 28, wh + 28, 16)
    fill(ctx, hexrgb("#FFFFFF"))
    vgrad(ctx, wx, wy, ww, wh, hexrgb("#E4F6FF"), hexrgb("#C8ECFF"))
    shelf(ctx, wx, wx + ww, wy + 200, hexrgb("#FFFFFF"), brackets=False)
    for k in range(3):
        cake_stand(ctx, wx + 70 + k * 130, wy + 200, 44, item_colour(k * 3 + 2))
    for k in range(4):
        loaf(ctx, wx + 55 + k * 97, wy + wh - 20, 34)
    poly(ctx, [(wx + 40, wy + wh), (wx + 140, wy + wh), (wx + 300, wy), (wx + 200, wy)])
    fill(ctx, (1, 1, 1), 0.22)
    dx, dy, dw, dh = 490, 470, 180, 540
    rrect(ctx, dx - 12, dy - 12, dw + 24, dh + 12, 14)
    fill(ctx, hexrgb("#FFFFFF"))
    rrect(ctx, dx, dy, dw, dh, 10)
    fill(ctx, hexrgb("#F29BB8"))
    rrect(ctx, dx + 24, dy + 24, dw - 48, dh * 0.45, 60)
    fill(ctx, hexrgb("#D6F0FF"))
    ellipse(ctx, dx + dw - 30, dy + dh * 0.6, 9, 9)
    fill(ctx, hexrgb("#FFD45C"))
    # flower box under the window
    rrect(ctx, wx - 10, wy + wh + 20, ww + 20, 50, 10)
    fill(ctx, hexrgb("#C98B4E"))
    for k in range(9):
        ellipse(ctx, wx + 15 + k * 47, wy + wh + 18, 18, 16)
        fill(ctx, hexrgb("#86C96E"))
        ellipse(ctx, wx + 15 + k * 47, wy + wh + 10, 9, 9)
        fill(ctx, item_colour(k + 1))
    # pavement
    vgrad(ctx, 0, 1010, W, H - 1010, hexrgb("#E2DAD4"), hexrgb("#CFC5BD"))
    for x in range(0, W, 90):
        ctx.rectangle(x, 1010, 3, H - 1010)
        fill(ctx, hexrgb("#BFB3AA"))
    ctx.rectangle(0, 1010, W, 8)
    fill(ctx, hexrgb("#BFB3AA"))


def room_tiled_kitchen(ctx, W, H):
    """Cake-pop kitchen: a tiled wall with a shelf where the ingredients stand (design y
    about 650) and a worktop where the bowl stands (design y about 130)."""
    tiles(ctx, 0, 0, W, 860, 72, hexrgb("#F3F6F8"), hexrgb("#E2DDDD"), alt=hexrgb("#F8F1F3"))
    # a band of coloured tiles at the ingredients' shelf
    tiles(ctx, 0, 434, W, 506, 72, hexrgb("#FFD0DE"), hexrgb("#F0C0CE"), seed="band")
    shelf(ctx, -10, W + 10, 400, hexrgb("#D9A877"))
    utensils(ctx, 220, 500, 96, hexrgb("#C0CCD8"))
    counter(ctx, W, H, 860, 70, hexrgb("#E8B98A"), hexrgb("#FFB0C8"), "drawers", hexrgb("#FFFFFF"))


def room_window_kitchen(ctx, W, H, view="garden", wallc="#E4F7E1", front="#9ED8C0"):
    """A kitchen with a curtained window over the worktop."""
    wall(ctx, W, 0, 800, hexrgb(wallc), "dots")
    window(ctx, 190, 140, 340, 300, view, frame=hexrgb("#FFFFFF"), curtain=hexrgb("#FFB0CF"))
    for x0 in (20, W - 150):
        shelf(ctx, x0, x0 + 130, 600, hexrgb("#D9A877"), brackets=True)
    jar(ctx, 55, 600, 40, 60, hexrgb("#FFE08A"), hexrgb("#FF9F2E"))
    jar(ctx, 110, 600, 40, 46, hexrgb("#FFB0CF"), hexrgb("#F2575B"))
    pot(ctx, W - 85, 600, 60, 44, hexrgb("#FFC83A"))
    counter(ctx, W, H, 800, 90, hexrgb("#E3B27A"), hexrgb(front), "doors", hexrgb("#FFFFFF"))


def room_icy(ctx, W, H):
    """A cold kitchen: frosty blue tiles, a snowy window, icicles along the top."""
    tiles(ctx, 0, 0, W, 860, 80, hexrgb("#DDF1FC"), hexrgb("#CFE8F7"), seed="icy", alt=hexrgb("#E6F5FE"))
    r = rng("icy")
    for _ in range(26):
        snowflake(ctx, r.uniform(0, W), r.uniform(0, 840), r.uniform(6, 12), (1, 1, 1), 0.75)
    window(ctx, 250, 100, 220, 190, "snow", frame=hexrgb("#FFFFFF"), sill=True)
    # icicles
    ctx.rectangle(0, 0, W, 24)
    fill(ctx, (1, 1, 1), 0.9)
    for x in range(0, W, 36):
        ln = 30 + (x * 7) % 40
        poly(ctx, [(x + 4, 22), (x + 30, 22), (x + 17, 22 + ln)])
        fill(ctx, hexrgb("#F4FBFF"), 0.9)
    counter(ctx, W, H, 860, 70, hexrgb("#BFE3F5"), hexrgb("#8FC8E8"), "doors", hexrgb("#FFFFFF"))


def room_juice_bar(ctx, W, H, soda=False):
    """A juice bar (or, with soda, a soda bar): striped wall under an awning, fruit baskets
    or bottles on shelves, a menu board, the bar counter."""
    wallc, awning, front = ("#D4F2E0", "#FF8FB1", "#FFB0C8") if soda else ("#FFE9A8", "#7CCFD9", "#7CCFD9")
    wall(ctx, W, 0, 820, hexrgb(wallc), "stripes", lighten(hexrgb(wallc), 0.35))
    for i in range(0, W + 60, 60):
        ctx.rectangle(i, 0, 60, 50)
        fill(ctx, hexrgb(awning) if (i // 60) % 2 else hexrgb("#FFFFFF"))
        ctx.arc(i + 30, 50, 30, 0, math.pi)
        fill(ctx, hexrgb(awning) if (i // 60) % 2 else hexrgb("#FFFFFF"))
    # one pale menu board in the middle, its lines only suggesting text
    rrect(ctx, 250, 110, 220, 160, 14)
    fill(ctx, hexrgb("#E3B27A"))
    rrect(ctx, 261, 121, 198, 138, 8)
    fill(ctx, hexrgb("#8FB0A2"))
    for k in range(3):
        rrect(ctx, 285, 150 + k * 34, 100 + (k * 37) % 50, 8, 4)
        fill(ctx, (1, 1, 1), 0.5)
        ellipse(ctx, 425, 154 + k * 34, 8, 8)
        fill(ctx, hexrgb(("#FF8A80", "#FFE08A", "#B4E08C")[k]), 0.7)
    for x0, x1 in ((0, 190), (W - 190, W)):
        shelf(ctx, x0 - 10, x1 + 10, 330, hexrgb("#D9A877"), brackets=False)
        cx = (x0 + x1) / 2
        if soda:
            for k in range(3):
                bottle(ctx, cx - 50 + k * 50, 330, 26, 90, item_colour(k + 4 + (x0 > 0) * 3))
        else:
            basket(ctx, cx, 330, 70, ("apple", "orange", "lemon") if x0 == 0 else ("peach", "green_apple", "lime"))
    counter(ctx, W, H, 820, 80, hexrgb("#EEF3F6"), hexrgb(front), "planks", hexrgb("#FFFFFF"))


def basket(ctx, x, yb, s, fruits):
    ctx.save()
    for k, name in enumerate(fruits):
        ctx.save()
        ctx.translate(x + (k - 1) * s * 0.55, yb - s * 0.65 - (k == 1) * s * 0.2)
        ctx.push_group()
        item(ctx, "fruitname", s * 0.38, name)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(0.55)
        ctx.restore()
    ctx.restore()
    poly(ctx, [(x - s, yb - s * 0.55), (x + s, yb - s * 0.55), (x + s * 0.8, yb), (x - s * 0.8, yb)])
    soft(ctx, hexrgb("#E3B27A"))
    for k in range(1, 5):
        ctx.move_to(x - s + k * s * 0.4, yb - s * 0.55)
        ctx.line_to(x - s * 0.8 + k * s * 0.32, yb)
    ctx.set_source_rgba(*hexrgb("#B9864F"), 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()


def bottle(ctx, x, yb, w, h, col):
    ctx.move_to(x - w / 2, yb)
    ctx.line_to(x - w / 2, yb - h * 0.55)
    ctx.curve_to(x - w / 2, yb - h * 0.7, x - w * 0.2, yb - h * 0.72, x - w * 0.2, yb - h * 0.85)
    ctx.line_to(x - w * 0.2, yb - h)
    ctx.line_to(x + w * 0.2, yb - h)
    ctx.line_to(x + w * 0.2, yb - h * 0.85)
    ctx.curve_to(x + w * 0.2, yb - h * 0.72, x + w / 2, yb - h * 0.7, x + w / 2, yb - h * 0.55)
    ctx.line_to(x + w / 2, yb)
    ctx.close_path()
    soft(ctx, lighten(col, 0.3))
    ctx.rectangle(x - w / 2 + 2, yb - h * 0.45, w - 4, h * 0.2)
    fill(ctx, (1, 1, 1), 0.7)


def room_table(ctx, W, H):
    """A table laid with a gingham cloth, seen from above, a lace mat in the middle."""
    base = hexrgb("#FFF4F8")
    ctx.rectangle(0, 0, W, H)
    fill(ctx, base)
    pink = hexrgb("#FF9FC0")
    s = 60
    for x in range(0, W, 2 * s):
        ctx.rectangle(x, 0, s, H)
        fill(ctx, pink, 0.3)
    for y in range(0, H, 2 * s):
        ctx.rectangle(0, y, W, s)
        fill(ctx, pink, 0.3)
    # woven look: fine lines through every band
    for x in range(0, W, 12):
        ctx.rectangle(x, 0, 1.5, H)
    fill(ctx, (1, 1, 1), 0.25)
    # round lace mat under the dessert
    cx, cy = W / 2, H * 0.52
    n = 28
    for k in range(n):
        a = k * 2 * math.pi / n
        ellipse(ctx, cx + 250 * math.cos(a), cy + 250 * math.sin(a), 30, 30)
    fill(ctx, (1, 1, 1), 0.9)
    ellipse(ctx, cx, cy, 255, 255)
    fill(ctx, (1, 1, 1), 0.9)
    for k in range(n):
        a = (k + 0.5) * 2 * math.pi / n
        ellipse(ctx, cx + 232 * math.cos(a), cy + 232 * math.sin(a), 7, 7)
        fill(ctx, hexrgb("#FFE0EA"))
    ellipse(ctx, cx, cy, 200, 200)
    ctx.set_source_rgba(*hexrgb("#FFD1E3"), 0.9)
    ctx.set_line_width(3)
    ctx.set_dash([10, 8])
    ctx.stroke()
    ctx.set_dash([])
    # a few crumbs of decoration at the cloth's corners
    for x, y in ((70, 150), (650, 180), (80, 1000), (640, 980)):
        ctx.save()
        ctx.translate(x, y)
        ctx.push_group()
        item(ctx, "heart", 22, 1, "#FF8FB1")
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(0.35)
        ctx.restore()


ROOMS = {
    "loading": room_loading,
    "home": room_home,
    "story": room_chooser,
    "story1": room_bakery_front,
    "kitchen": room_tiled_kitchen,
    "kitchen2": room_window_kitchen,
    "fruitkitchen": lambda ctx, W, H: room_window_kitchen(ctx, W, H, "sky", "#FFE0CC", "#FFC98B"),
    "icy": room_icy,
    "juicebar": room_juice_bar,
    "sodabar": lambda ctx, W, H: room_juice_bar(ctx, W, H, soda=True),
    "eat": room_table,
}


def draw(ctx, W, H, theme):
    ctx.translate(-W / 2, -H / 2)
    ROOMS[theme](ctx, W, H)
