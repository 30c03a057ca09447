"""Small helpers shared by the picture generators."""

import os

from PIL import Image

WHITE = (255, 255, 255)

FONT_DIRS = ("/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu")


def font_path(name):
    for folder in FONT_DIRS:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return path
    raise SystemExit(f"font {name} not found; install fonts-liberation and fonts-dejavu-core")


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def to_byte(v):
    v = int(round(v))
    return 0 if v < 0 else 255 if v > 255 else v


def save_png(image, path, **params):
    # No text chunks, no time stamp, no physical size: the bytes depend on the pixels alone.
    image.info.clear()
    image.save(path, format="PNG", optimize=False, compress_level=9, **params)


def save_indexed(rgb_pixels, size, transparent_mask, path, palette_colours=None):
    """Stores pixels as a palette picture whose last palette entry is white and transparent.

    rgb_pixels: list of (r, g, b) for the opaque pixels (row-major, all pixels);
    transparent_mask: list of bools, True where the pixel is transparent.
    White never appears among the opaque colours, so the transparent entry stays unique.
    """
    width, height = size
    colours = palette_colours
    if colours is None:
        colours = sorted({c for c, t in zip(rgb_pixels, transparent_mask) if not t})
    if WHITE in colours:
        raise ValueError("an opaque pixel is pure white")
    if len(colours) > 255:
        raise ValueError("too many colours for a palette picture")
    index_of = {c: i for i, c in enumerate(colours)}
    transparent_index = len(colours)
    data = bytes(transparent_index if t else index_of[c] for c, t in zip(rgb_pixels, transparent_mask))
    image = Image.frombytes("P", (width, height), data)
    flat = [v for c in colours for v in c] + list(WHITE)
    image.putpalette(flat)
    save_png(image, path, transparency=transparent_index)
