#!/usr/bin/python3
"""Draws Mirator's seven pictures and its shot sound.

Run from the repository root with Debian's interpreter (it has Pillow, package python3-pil):

    /usr/bin/python3 tools/pictures/generate.py

Writes src/pictures/*.png and src/sound/schuss.wav. The output is deterministic: every random
number comes from a fixed seed and the files carry no time stamps, so running it twice gives
byte-identical files. Fonts come from the Debian packages fonts-liberation and fonts-dejavu-core.
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import banner  # noqa: E402
import sound  # noqa: E402
from common import clamp01, font_path, lerp, save_indexed, save_png, to_byte  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PICTURES = os.path.join(ROOT, "src", "pictures")
SOUND = os.path.join(ROOT, "src", "sound")


# --- Sights -------------------------------------------------------------------------------


def ring_picture(size, centre, black_bands, path):
    """Black where the pixel centre's distance from centre lies in one of the half-open bands."""
    width, height = size
    pixels, transparent = [], []
    for y in range(height):
        for x in range(width):
            d = math.hypot(x + 0.5 - centre[0], y + 0.5 - centre[1])
            black = any(lo <= d < hi for lo, hi in black_bands)
            pixels.append((0, 0, 0))
            transparent.append(not black)
    save_indexed(pixels, size, transparent, path, palette_colours=[(0, 0, 0)])


# --- Hole ---------------------------------------------------------------------------------

HOLE_LIGHT = (251, 253, 254)
HOLE_DARK = (64, 43, 22)
HOLE_WALL = (150, 124, 98)
HOLE_SIDE = (196, 186, 172)
HOLE_EDGE = (176, 150, 118)


def hole_colour(x, y):
    cx = cy = 10.5
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    d = math.hypot(dx, dy)
    # The light falls from above through the hole onto the lower inner wall; seen slightly from
    # above, that wall shows as a dark crescent whose inner edge is the circle below.
    inner = math.hypot(dx, y + 0.5 - 8.9)
    if dy > 2.5 and d >= 9.6:
        # Cut fibres of the card at the lower rim.
        return HOLE_EDGE
    if inner >= 8.6 and dy > 0:
        depth = clamp01((inner - 8.6) / 2.0)  # 0 at the opening's edge, 1 deep in the wall
        middle = clamp01(1.0 - abs(dx) / 9.0)  # deepest shade at the bottom of the wall
        return lerp(HOLE_WALL, HOLE_DARK, clamp01(1.25 * depth * middle))
    colour = HOLE_LIGHT
    side = clamp01((d - 7.2) / 3.3) * abs(dx) / max(d, 1e-6)
    if side > 0:
        colour = lerp(colour, HOLE_SIDE, side)
    return colour


def hole_picture(path):
    pixels, transparent = [], []
    for y in range(21):
        for x in range(21):
            inside = math.hypot(x + 0.5 - 10.5, y + 0.5 - 10.5) < 10.5
            transparent.append(not inside)
            pixels.append(tuple(to_byte(v) for v in hole_colour(x, y)) if inside else (0, 0, 0))
    save_indexed(pixels, (21, 21), transparent, path)


# --- Pellet -------------------------------------------------------------------------------

PELLET_AXIS = 26.0


def pellet_half_width(y):
    """Half the pellet's width at height y (pixels from the top), or None outside it."""
    if 3.0 <= y < 6.0:  # rounded shoulder of the flat head
        return 14.5 + 3.0 * math.sqrt(max(0.0, 1.0 - ((6.0 - y) / 3.0) ** 2))
    if 6.0 <= y < 11.0:
        return 17.5
    if 11.0 <= y < 16.0:  # the head narrows into the waist
        return 17.5 - 6.5 * ((y - 11.0) / 5.0) ** 1.4
    if 16.0 <= y < 19.0:
        return 11.0
    if 19.0 <= y < 44.0:  # the skirt widens downward
        return 11.5 + 4.5 * (y - 19.0) / 24.0
    if 44.0 <= y < 47.0:
        return 19.0
    if 47.0 <= y < 48.0:  # the underside of the rim
        return 17.0
    return None


def pellet_shade(x, y, half):
    u = (x - PELLET_AXIS) / half
    # Vertical bands of a turned lead surface: a broad highlight left of the axis, a dark band on
    # the right, narrow ripples in between and darkening towards both edges.
    v = (148.0 + 70.0 * math.exp(-(((u + 0.42) / 0.22) ** 2)) - 72.0 * math.exp(-(((u - 0.55) / 0.26) ** 2))
         + 16.0 * math.cos(9.0 * u) - 40.0 * u ** 6)
    if y < 4.0:
        v += 25.0  # the flat top catches the light
    elif 16.0 <= y < 19.0:
        v *= 0.72  # the waist lies in the shadow of the head
    elif 19.0 <= y < 21.0:
        v *= 0.85
    elif 44.0 <= y < 45.0:
        v += 18.0  # top edge of the rim
    elif y >= 47.0:
        v *= 0.55
    return min(220.0, max(65.0, v))


def pellet_picture(path):
    rng = random.Random(4501)
    sub = 8
    values = []
    for py in range(50):
        for px in range(50):
            total, covered = 0.0, 0
            for sy in range(sub):
                y = py + (sy + 0.5) / sub
                half = pellet_half_width(y)
                for sx in range(sub):
                    x = px + (sx + 0.5) / sub
                    if half is not None and abs(x - PELLET_AXIS) < half:
                        total += pellet_shade(x, y, half)
                        covered += 1
            # Background: plain light grey, mottled close to the pellet and a soft shadow below it.
            near = 0.0
            for dy in range(-2, 3):
                half = pellet_half_width(py + 0.5 + dy)
                if half is not None:
                    gap = abs(px + 0.5 - PELLET_AXIS) - half
                    near = max(near, clamp01(1.0 - max(gap, abs(dy)) / 3.0))
            shadow = clamp01(1.0 - abs(py + 0.5 - 48.0) / 2.0) * clamp01(1.0 - (abs(px + 0.5 - 27.0) - 16.0) / 4.0)
            background = 240.0 - near * rng.uniform(0.0, 20.0) - 14.0 * shadow
            values.append(to_byte((total + background * (sub * sub - covered)) / (sub * sub)))
    grey = Image.frombytes("L", (50, 50), bytes(values))
    save_png(grey.convert("RGB"), path)


# --- Targets ------------------------------------------------------------------------------

CARD = (246, 220, 163)
BLACK = (2, 2, 3)
LINE_DARK = (52, 40, 26)
BOX_LINE = (100, 80, 50)
MARK_DARK = (70, 56, 38)
TARGET_SIZE = (558, 562)
RING_CENTRE = (277.5, 280.5)
BLACK_RADIUS = 85.7


def ring_radius(n):
    return 15 + 14 * (9 - n)


def coverage_line(d, radius):
    """Share of a one-pixel-wide circle line of that radius that falls into a pixel at distance d."""
    return max(0.0, 1.0 - abs(d - radius))


def draw_target_card():
    rng = random.Random(1010)
    width, height = TARGET_SIZE
    cx, cy = RING_CENTRE
    pixels = []
    for y in range(height):
        for x in range(width):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            # One grain for all three channels, in whole levels: the card looks the same and the
            # picture packs to a quarter of the size of independent noise per channel.
            grain = round(rng.gauss(0.0, 1.6))
            card = tuple(c + grain for c in CARD)
            colour = lerp(card, BLACK, clamp01(BLACK_RADIUS + 0.5 - d))
            if d > 92.0:
                for n in (1, 2, 3):
                    cover = coverage_line(d, ring_radius(n))
                    if cover:
                        colour = lerp(colour, LINE_DARK, cover)
            else:
                for n in (5, 6, 7, 8, 9):
                    cover = coverage_line(d, ring_radius(n))
                    if cover:
                        colour = lerp(colour, card, cover)
                colour = lerp(colour, card, clamp01(1.5 + 0.5 - d))  # the ten dot
            pixels.append(tuple(to_byte(v) for v in colour))
    image = Image.new("RGB", TARGET_SIZE)
    image.putdata(pixels)
    return image


def paint_mask(image, mask, origin, colour):
    """Blends colour into image through an L mask placed with its top-left corner at origin."""
    ox, oy = origin
    px = image.load()
    mw, mh = mask.size
    mp = mask.load()
    for y in range(mh):
        for x in range(mw):
            a = mp[x, y] / 255.0
            if a > 0:
                px[ox + x, oy + y] = tuple(to_byte(v) for v in lerp(px[ox + x, oy + y], colour, a))


def glyph_mask(text, font, rotate=False):
    left, top, right, bottom = font.getbbox(text)
    mask = Image.new("L", (right - left + 2, bottom - top + 2), 0)
    ImageDraw.Draw(mask).text((1 - left, 1 - top), text, fill=255, font=font)
    mask = mask.crop(mask.getbbox())
    return mask.rotate(90, expand=True) if rotate else mask


def draw_ring_numbers(image):
    font = ImageFont.truetype(font_path("DejaVuSans.ttf"), 10)
    cx, cy = RING_CENTRE
    for n in range(1, 9):
        mask = glyph_mask(str(n), font)
        distance = ring_radius(n) - 7
        colour = LINE_DARK if n <= 3 else CARD
        mw, mh = mask.size
        for ux, uy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            # The glyph's box centre sits on the axis, so opposite numbers balance each other.
            gx = cx + ux * distance - mw / 2.0
            gy = cy + uy * distance - mh / 2.0
            paint_mask(image, mask, (int(round(gx)), int(round(gy))), colour)


def draw_scoring_box(image):
    px = image.load()
    columns = (457, 493, 529, 530)
    rows = (32, 55, 78, 101, 135, 137)
    for x in columns:
        for y in range(32, 138):
            px[x, y] = BOX_LINE
    for y in rows:
        for x in range(457, 531):
            px[x, y] = BOX_LINE


def draw_marks(image):
    # Bottom left: a plain emblem of our own, a small ringed disc above the distance "10m".
    emblem = Image.new("L", (56 * 4, 75 * 4), 0)
    draw = ImageDraw.Draw(emblem)
    s = 4
    draw.ellipse((4 * s, 2 * s, 52 * s, 50 * s), outline=255, width=3 * s)
    draw.ellipse((16 * s, 14 * s, 40 * s, 38 * s), fill=255)
    draw.ellipse((23 * s, 21 * s, 33 * s, 31 * s), fill=0)
    font = ImageFont.truetype(font_path("LiberationSans-Bold.ttf"), 19 * s)
    draw.text((28 * s, 73 * s), "10m", fill=255, font=font, anchor="ms")
    emblem = emblem.resize((56, 75), Image.BOX)
    paint_mask(image, emblem, (26, 458), MARK_DARK)
    # Bottom right: our own name set vertically, reading upward.
    font = ImageFont.truetype(font_path("LiberationSansNarrow-Bold.ttf"), 11)
    name = glyph_mask("MIRATOR", font, rotate=True)
    name = name.resize((min(name.size[0], 14), min(name.size[1], 42)), Image.BOX)
    paint_mask(image, name, (519 + (14 - name.size[0]) // 2, 490 + (42 - name.size[1]) // 2), MARK_DARK)


def area_average(image, size):
    """Scales down by exact area averaging: every source pixel counts with the share it covers."""
    sw, sh = image.size
    dw, dh = size
    src = list(image.getdata())

    def weights(n_src, n_dst):
        scale = n_src / n_dst
        table = []
        for i in range(n_dst):
            lo, hi = i * scale, (i + 1) * scale
            row = []
            for j in range(int(math.floor(lo)), int(math.ceil(hi))):
                w = min(hi, j + 1) - max(lo, j)
                if w > 0:
                    row.append((j, w / scale))
            table.append(row)
        return table

    wx, wy = weights(sw, dw), weights(sh, dh)
    # Rows first, then columns.
    rows = []
    for y in range(sh):
        line = src[y * sw:(y + 1) * sw]
        rows.append([tuple(sum(line[j][c] * w for j, w in wx[i]) for c in range(3)) for i in range(dw)])
    out = []
    for i in range(dh):
        for x in range(dw):
            out.append(tuple(to_byte(sum(rows[j][x][c] * w for j, w in wy[i])) for c in range(3)))
    result = Image.new("RGB", size)
    result.putdata(out)
    return result


def target_pictures(large_path, small_path):
    image = draw_target_card()
    draw_ring_numbers(image)
    draw_scoring_box(image)
    draw_marks(image)
    save_png(image, large_path)
    save_png(area_average(image, (48, 48)), small_path)


def main(only):
    """Draws everything, or with names on the command line only those (for quick looks)."""
    os.makedirs(PICTURES, exist_ok=True)
    os.makedirs(SOUND, exist_ok=True)
    jobs = {
        "sights": lambda: sights(),
        "hole": lambda: hole_picture(os.path.join(PICTURES, "hole.png")),
        "pellet": lambda: pellet_picture(os.path.join(PICTURES, "pellet.png")),
        "targets": lambda: target_pictures(os.path.join(PICTURES, "large_target.png"),
                                           os.path.join(PICTURES, "small_target.png")),
        "banner": lambda: banner.banner_picture(os.path.join(PICTURES, "banner.png")),
        "sound": lambda: sound.shot_sound(os.path.join(SOUND, "schuss.wav")),
    }
    for name in only or jobs:
        jobs[name]()


def sights():
    ring_picture((150, 150), (75, 75), ((9.0, 14.0), (27.5, 49.0)),
                 os.path.join(PICTURES, "ring_front_sight.png"))
    ring_picture((150, 150), (75, 75), ((59.0, 72.0),), os.path.join(PICTURES, "rear_sight.png"))


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments[:1] == ["--out"]:
        # Somewhere else than the source tree, to compare with what is committed.
        PICTURES = os.path.join(arguments[1], "pictures")
        SOUND = os.path.join(arguments[1], "sound")
        arguments = arguments[2:]
    main(arguments)
