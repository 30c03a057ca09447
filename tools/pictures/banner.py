"""Draws the start window's banner: a 10 m match air rifle in side view above the title.

Everything is drawn four times larger and then averaged down, so edges are smooth. Pixels that
end up mostly uncovered become the transparent white; partly covered edge pixels are blended with
the light grey of a window background so they sit well on it.
"""

import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from common import WHITE, clamp01, font_path, lerp, save_indexed, to_byte

S = 4  # supersampling factor
WIDTH, HEIGHT = 1024, 262
MATTE = (240, 240, 240)
TITLE = "Mirator 1.0"
SUBTITLE = "Zielen mit Diopter und Ringkorn"
BLUE = (44, 44, 227)
BLACK = (0, 0, 0)


def sc(points):
    return [(x * S, y * S) for x, y in points]


def spline(points, closed=True, steps=8):
    """Catmull-Rom curve through the points, as a dense polyline (in picture pixels)."""
    n = len(points)
    out = []
    last = n if closed else n - 1
    for i in range(last):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3)
                for a, b, c, d in zip(p0, p1, p2, p3)))
    if not closed:
        out.append(points[-1])
    return out


# --- Shading ------------------------------------------------------------------------------


def silver(t):
    """Brightness across a polished round part, t from -1 (top) to 1 (bottom)."""
    v = (168.0 - 38.0 * t + 78.0 * math.exp(-(((t + 0.45) / 0.2) ** 2))
         - 50.0 * math.exp(-(((t - 0.4) / 0.22) ** 2)) - 55.0 * t ** 8)
    v = min(246.0, max(60.0, v))
    return (v - 3.0, v - 1.0, v + 2.0)


def blackened(t):
    """Brightness across an anodised black round part."""
    v = 20.0 - 8.0 * t + 62.0 * math.exp(-(((t + 0.5) / 0.16) ** 2)) + 14.0 * math.exp(-(((t - 0.55) / 0.2) ** 2))
    return (v, v, v + 3.0)


def rubber(t):
    v = 28.0 - 6.0 * t + 26.0 * math.exp(-(((t + 0.4) / 0.3) ** 2))
    return (v, v, v)


class Canvas:
    def __init__(self):
        self.image = Image.new("RGBA", (WIDTH * S, HEIGHT * S), (0, 0, 0, 0))

    def fill_mask(self, mask, colour_image):
        self.image.paste(colour_image, (0, 0), mask)

    def new_mask(self):
        return Image.new("L", self.image.size, 0)

    def shaded(self, mask, top, bottom, profile, tint=(1.0, 1.0, 1.0)):
        """Fills the mask with a round part's shading that runs from row top to row bottom."""
        h = self.image.size[1]
        column = []
        for row in range(h):
            y = (row + 0.5) / S
            t = max(-1.0, min(1.0, 2.0 * (y - top) / (bottom - top) - 1.0))
            c = profile(t)
            column.append(tuple(to_byte(min(250.0, v * k)) for v, k in zip(c, tint)) + (255,))
        grad = Image.new("RGBA", (1, h))
        grad.putdata(column)
        grad = grad.resize(self.image.size, Image.NEAREST)
        self.image.paste(grad, (0, 0), mask)

    def polygon(self, points, fill):
        ImageDraw.Draw(self.image).polygon(sc(points), fill=fill)

    def flat(self, mask, colour):
        self.image.paste(Image.new("RGBA", self.image.size, colour + (255,)), (0, 0), mask)


def mask_of(draw_fn):
    mask = Image.new("L", (WIDTH * S, HEIGHT * S), 0)
    draw_fn(ImageDraw.Draw(mask))
    return mask


def rect(draw, x0, y0, x1, y1, radius=0.0):
    if radius:
        draw.rounded_rectangle((x0 * S, y0 * S, x1 * S - 1, y1 * S - 1), radius=radius * S, fill=255)
    else:
        draw.rectangle((x0 * S, y0 * S, x1 * S - 1, y1 * S - 1), fill=255)


def poly(draw, points, fill=255):
    draw.polygon(sc(points), fill=fill)


def ellipse(draw, x0, y0, x1, y1, fill=255):
    draw.ellipse((x0 * S, y0 * S, x1 * S - 1, y1 * S - 1), fill=fill)


# --- The stock ----------------------------------------------------------------------------

STOCK_OUTLINE = [
    (66, 99), (150, 97), (256, 97), (300, 99), (560, 99), (636, 99), (651, 104), (656, 122),
    (653, 150), (645, 163), (630, 168), (420, 168), (356, 168), (338, 176), (318, 192),
    (300, 207), (291, 216), (290, 228), (296, 237), (288, 242), (262, 243), (238, 241),
    (228, 230), (222, 200), (216, 172), (206, 160), (140, 170), (70, 189), (64, 170), (63, 120),
]
TRIGGER_OPENING = [
    (300, 113), (364, 113), (369, 121), (360, 141), (344, 159), (324, 175), (307, 186),
    (299, 181), (295, 152), (296, 124),
]
CHEEK_PIECE = [(98, 78), (110, 68), (200, 65), (246, 67), (252, 76), (248, 90), (104, 91), (96, 86)]


LAMINATE = [
    (236, 222, 194), (226, 206, 170), (214, 190, 150), (230, 214, 184), (202, 176, 136),
    (222, 200, 162), (238, 226, 202), (210, 184, 142), (192, 164, 124), (226, 210, 178),
]


def laminate_texture(mask_small, seed):
    """Laminated wood seen from the side: its glued layers show as bands that follow the outline,
    tight near the rounded edges and broad across the flat side, with a fine grain on top."""
    rng = random.Random(seed)
    depth = mask_small.filter(ImageFilter.GaussianBlur(7)).load()
    depth2 = mask_small.filter(ImageFilter.GaussianBlur(18)).load()
    w, h = mask_small.size
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(4)]
    tex = Image.new("RGB", (w, h))
    out = tex.load()
    m = mask_small.load()
    for y in range(h):
        for x in range(w):
            if m[x, y] == 0:
                continue
            wobble = (0.9 * math.sin(x / 41.0 + phases[0]) + 0.5 * math.sin(x / 17.0 + y / 23.0 + phases[1])
                      + 0.3 * math.sin(y / 9.0 + x / 61.0 + phases[2]))
            level = (depth[x, y] / 255.0 * 6.0 + depth2[x, y] / 255.0 * 3.0 + wobble * 0.6
                     + (y - 0.06 * x) / 16.0)
            band = int(math.floor(level * 2.6))
            base = LAMINATE[band % len(LAMINATE)]
            frac = level * 2.6 - band
            if frac < 0.1:
                base = lerp(base, (170, 140, 102), 0.35)  # glue line between two layers
            # Grain: fine streaks along the stock.
            streak = math.sin(y * 1.9 + 3.0 * math.sin(x / 29.0 + phases[3])) * 4.0 + rng.uniform(-3.0, 3.0)
            # Light from above: the lower part of the stock a little darker.
            light = 1.0 - 0.10 * clamp01((y - 100.0) / 140.0)
            out[x, y] = tuple(to_byte(c * light + streak) for c in base)
    return tex


def draw_stock(canvas):
    wood = mask_of(lambda d: (d.polygon(sc(spline(STOCK_OUTLINE)), fill=255),
                              d.polygon(sc(spline(TRIGGER_OPENING)), fill=0)))
    cheek = mask_of(lambda d: d.polygon(sc(spline(CHEEK_PIECE)), fill=255))
    both = Image.composite(cheek, wood, cheek)
    small = both.resize((WIDTH, HEIGHT), Image.BOX)
    tex = laminate_texture(small, 77).resize(canvas.image.size, Image.BICUBIC)
    # Posts that hold the cheek piece, seen in the gap above the stock.
    posts = mask_of(lambda d: (rect(d, 122, 86, 129, 100), rect(d, 214, 86, 221, 100)))
    canvas.shaded(posts, 86, 100, silver)
    canvas.image.paste(tex, (0, 0), wood)
    canvas.image.paste(tex, (0, 0), cheek)
    # A darker rim along every edge of the wood gives it body.
    for mask in (wood, cheek):
        edge = mask.filter(ImageFilter.MaxFilter(3)).point(lambda v: 255 if v else 0)
        inner = mask.filter(ImageFilter.MinFilter(5))
        rim = Image.composite(Image.new("L", mask.size, 0), edge, inner)
        rim = Image.composite(rim, Image.new("L", mask.size, 0), mask)
        canvas.image.paste((150, 118, 80, 255), (0, 0), rim.point(lambda v: v * 3 // 5))
    return wood


# --- Metal parts --------------------------------------------------------------------------


def draw_cylinder(canvas):
    body = mask_of(lambda d: rect(d, 500, 105, 905, 130))
    canvas.shaded(body, 105, 130, blackened)
    cap = mask_of(lambda d: (rect(d, 900, 104, 926, 131, radius=5)))
    canvas.shaded(cap, 104, 131, silver)
    # Grooves of the cap's grip.
    for x in (906, 911, 916):
        groove = mask_of(lambda d, x=x: rect(d, x, 105, x + 1.5, 130))
        canvas.shaded(groove, 104, 131, lambda t: tuple(v * 0.7 for v in silver(t)))
    # The air cylinder's gauge.
    gauge = mask_of(lambda d: ellipse(d, 872, 119, 888, 135))
    canvas.shaded(gauge, 119, 135, silver)
    face = mask_of(lambda d: ellipse(d, 875, 122, 885, 132))
    canvas.flat(face, (232, 232, 226))
    needle = mask_of(lambda d: d.line(sc([(880, 127), (883.5, 123.5)]), fill=255, width=S))
    canvas.flat(needle, (170, 30, 30))


def draw_barrel(canvas):
    barrel = mask_of(lambda d: rect(d, 490, 81, 990, 96))
    canvas.shaded(barrel, 81, 96, silver)
    # Barrel block where the barrel enters the action.
    block = mask_of(lambda d: rect(d, 500, 78, 530, 108, radius=3))
    canvas.shaded(block, 78, 108, blackened)
    # Muzzle piece.
    muzzle = mask_of(lambda d: rect(d, 984, 79, 1004, 98, radius=3))
    canvas.shaded(muzzle, 79, 98, blackened)


def draw_front_sight(canvas):
    # A riser carries the tunnel up to the line of sight.
    riser = mask_of(lambda d: poly(d, [(952, 82), (956, 62), (994, 62), (998, 82)]))
    canvas.shaded(riser, 62, 82, blackened)
    tunnel = mask_of(lambda d: rect(d, 938, 31, 1008, 64, radius=4))
    canvas.shaded(tunnel, 31, 64, blackened)
    # Rings at both ends of the tunnel.
    for x0, x1 in ((938, 946), (1000, 1008)):
        ring = mask_of(lambda d, x0=x0, x1=x1: rect(d, x0, 30, x1, 65, radius=3))
        canvas.shaded(ring, 30, 65, lambda t: tuple(v * 1.25 + 8 for v in blackened(t)))
    # Clamp screw on top.
    screw = mask_of(lambda d: rect(d, 966, 26, 976, 32, radius=1))
    canvas.shaded(screw, 26, 32, silver)


def draw_action(canvas):
    body = mask_of(lambda d: rect(d, 268, 74, 506, 106, radius=6))
    canvas.shaded(body, 74, 106, silver)
    # Black end piece at the rear and the black loading port cover.
    rear = mask_of(lambda d: rect(d, 262, 74, 300, 106, radius=8))
    canvas.shaded(rear, 74, 106, blackened)
    port = mask_of(lambda d: rect(d, 380, 78, 450, 92, radius=3))
    canvas.shaded(port, 78, 92, blackened)
    # Dovetail rail for the sight.
    rail = mask_of(lambda d: poly(d, [(272, 74), (276, 69), (470, 69), (474, 74)]))
    canvas.shaded(rail, 69, 74, blackened)
    # Cocking lever on the side.
    lever = mask_of(lambda d: (rect(d, 455, 88, 478, 93, radius=2), ellipse(d, 474, 84, 486, 96)))
    canvas.shaded(lever, 84, 96, blackened)
    # Trigger hanging into the opening of the guard.
    trigger = mask_of(lambda d: d.polygon(sc(spline([(318, 110), (328, 110), (329, 130), (324, 150),
                                                   (316, 160), (311, 158), (318, 142), (320, 126)])), fill=255))
    canvas.shaded(trigger, 110, 160, silver)
    housing = mask_of(lambda d: rect(d, 306, 104, 352, 114, radius=2))
    canvas.shaded(housing, 104, 114, blackened)


def draw_rear_sight(canvas):
    foot = mask_of(lambda d: poly(d, [(298, 70), (302, 60), (352, 60), (356, 70)]))
    canvas.shaded(foot, 60, 70, blackened)
    body = mask_of(lambda d: rect(d, 298, 24, 352, 62, radius=4))
    canvas.shaded(body, 24, 62, silver)
    # Black mechanism covers on the body.
    cover = mask_of(lambda d: rect(d, 302, 50, 348, 60, radius=2))
    canvas.shaded(cover, 50, 60, blackened)
    # Elevation knob on top, windage knob on the side.
    knob = mask_of(lambda d: rect(d, 312, 14, 336, 25, radius=2))
    canvas.shaded(knob, 14, 25, silver)
    for x in range(314, 335, 3):
        rib = mask_of(lambda d, x=x: rect(d, x, 15, x + 1, 24))
        canvas.shaded(rib, 13, 25, lambda t: tuple(v * 0.72 for v in silver(t)))
    side = mask_of(lambda d: ellipse(d, 334, 30, 354, 50))
    canvas.shaded(side, 30, 50, blackened)
    side_cap = mask_of(lambda d: ellipse(d, 338, 34, 350, 46))
    canvas.shaded(side_cap, 34, 46, silver)
    # The eyepiece with its rubber eye cup facing the shooter.
    tube = mask_of(lambda d: rect(d, 284, 32, 300, 56, radius=2))
    canvas.shaded(tube, 32, 56, blackened)
    cup = mask_of(lambda d: d.polygon(sc(spline([(262, 27), (270, 25), (286, 34), (286, 54), (270, 63),
                                                 (262, 61), (266, 44)])), fill=255))
    canvas.shaded(cup, 25, 63, rubber)


def draw_butt_plate(canvas):
    # Adapter between stock and plate with its two clamping screws.
    adapter = mask_of(lambda d: rect(d, 50, 106, 72, 180, radius=3))
    canvas.shaded(adapter, 106, 180, lambda t: blackened(0.3 * t))
    for y in (118, 160):
        screw = mask_of(lambda d, y=y: ellipse(d, 56, y, 66, y + 10))
        canvas.shaded(screw, y, y + 10, silver)
    plate = [(40, 58), (50, 60), (55, 70), (53, 120), (52, 175), (55, 205), (66, 226), (86, 236),
             (104, 235), (110, 240), (100, 246), (74, 246), (48, 236), (34, 218), (27, 190), (26, 130),
             (28, 76), (32, 62)]
    mask = mask_of(lambda d: d.polygon(sc(spline(plate)), fill=255))
    # Lit from the upper left: shade across the plate's width.
    w, h = canvas.image.size
    grad = Image.new("RGBA", (w, 1))
    grad.putdata([tuple(to_byte(v) for v in blackened(max(-1.0, min(1.0, ((x + 0.5) / S - 41.0) / 14.0))))
                  + (255,) for x in range(w)])
    canvas.image.paste(grad.resize((w, h), Image.NEAREST), (0, 0), mask)


# --- Text ---------------------------------------------------------------------------------


def fit_font(name, cap_height):
    """Largest font size whose capital M is at most cap_height (supersampled) pixels tall."""
    size = cap_height
    while True:
        font = ImageFont.truetype(font_path(name), size + 1)
        if -font.getbbox("M", anchor="ls")[1] > cap_height:
            return ImageFont.truetype(font_path(name), size)
        size += 1


def draw_text(canvas, text, font_name, cap_top, baseline_row, colour):
    cap = (baseline_row + 1 - cap_top) * S
    font = fit_font(font_name, cap)
    left, _, right, _ = font.getbbox(text, anchor="ls")
    centre = 533.5 * S
    x = centre - (right - left) / 2.0 - left
    ImageDraw.Draw(canvas.image).text((round(x), (baseline_row + 1) * S), text, font=font,
                                      fill=colour + (255,), anchor="ls")


# --- Putting it together ------------------------------------------------------------------


def quantise(pixels, transparent):
    """Reduces the opaque pixels to at most 255 colours; black and the text blue stay exact."""
    opaque = [c for c, t in zip(pixels, transparent) if not t]
    strip = Image.new("RGB", (len(opaque), 1))
    strip.putdata(opaque)
    reduced = strip.quantize(colors=253, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    flat = reduced.getpalette()[:253 * 3]
    colours = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
    colours = [c for c in colours if c not in (BLACK, BLUE)] + [BLACK, BLUE]
    colours = [(254, 254, 254) if c == WHITE else c for c in colours]
    colours = sorted(set(colours))
    palette_image = Image.new("P", (1, 1))
    padded = colours + [colours[0]] * (256 - len(colours))
    palette_image.putpalette([v for c in padded for v in c])
    mapped = strip.quantize(palette=palette_image, dither=Image.Dither.NONE)
    flat = mapped.getpalette()
    table = [tuple(flat[i * 3:i * 3 + 3]) for i in range(256)]
    mapped_colours = iter(table[i] for i in mapped.getdata())
    result = [(0, 0, 0) if t else next(mapped_colours) for t in transparent]
    return result, colours


def render():
    canvas = Canvas()
    draw_cylinder(canvas)
    draw_barrel(canvas)
    draw_front_sight(canvas)
    draw_stock(canvas)
    draw_action(canvas)
    draw_rear_sight(canvas)
    draw_butt_plate(canvas)
    draw_text(canvas, TITLE, "LiberationSans-Bold.ttf", 175, 204, BLACK)
    draw_text(canvas, SUBTITLE, "LiberationSansNarrow-Bold.ttf", 218, 237, BLUE)
    small = canvas.image.convert("RGBa").resize((WIDTH, HEIGHT), Image.BOX).convert("RGBA")
    pixels, transparent = [], []
    for r, g, b, a in small.getdata():
        alpha = a / 255.0
        if alpha < 0.45:
            pixels.append((0, 0, 0))
            transparent.append(True)
            continue
        c = tuple(to_byte(v) for v in lerp(MATTE, (r, g, b), alpha))
        pixels.append((254, 254, 254) if c == WHITE else c)
        transparent.append(False)
    return pixels, transparent


def banner_picture(path):
    pixels, transparent = render()
    pixels, colours = quantise(pixels, transparent)
    save_indexed(pixels, (WIDTH, HEIGHT), transparent, path, palette_colours=colours)
