#!/usr/bin/python3
"""Writes the committed pictures as C++ pixel tables, so that a program can carry them without
any image decoder: each picture as a palette of 0xRRGGBB colours and one palette index per pixel,
with the index of its transparent colour. An index takes one byte; for more than 256 colours the
palette is ordered from the most frequent colour down and an index takes one nibble, or four for
an index above 14 (see src/pictures/PixelTables.h).

    pixel_tables.py OUT.cpp NAME=FILE.png ...
"""
import sys
from pathlib import Path

from PIL import Image


ESCAPE = 15


def by_frequency(colours, indices, transparent):
    """The palette from the most frequent colour down (ties in the old order), the indices and the
    transparent index renumbered to match."""
    counts = [0] * len(colours)
    for index in indices:
        counts[index] += 1
    order = sorted(range(len(colours)), key=lambda i: (-counts[i], i))
    new_index = {old: new for new, old in enumerate(order)}
    return ([colours[i] for i in order], [new_index[i] for i in indices],
            new_index.get(transparent, -1))


def nibbles(indices):
    """Four bits per index below 15; 15 and three nibbles, lowest first, for the others."""
    if len(indices) and max(indices) >= 1 << 12:
        sys.exit("more than 4096 colours are not carried")
    codes = []
    for index in indices:
        if index < ESCAPE:
            codes.append(index)
        else:
            codes += [ESCAPE, index & 15, index >> 4 & 15, index >> 8]
    if len(codes) % 2:
        codes.append(0)
    return bytes(codes[i] | codes[i + 1] << 4 for i in range(0, len(codes), 2))


def table(name, path):
    image = Image.open(path)
    transparent = -1
    if image.mode == "P":
        palette = image.getpalette()[: 3 * 256]
        colours = [tuple(palette[i : i + 3]) for i in range(0, len(palette), 3)]
        indices = list(image.getdata())
        mark = image.info.get("transparency")
        if isinstance(mark, int):
            transparent = mark
        elif isinstance(mark, bytes):
            clear = [i for i, alpha in enumerate(mark) if alpha == 0]
            if len(clear) > 1 or any(0 < alpha < 255 for alpha in mark):
                sys.exit(f"{path}: only one fully transparent colour is supported")
            transparent = clear[0] if clear else -1
    elif image.mode == "RGB":
        colours, indices, seen = [], [], {}
        for pixel in image.getdata():
            if pixel not in seen:
                seen[pixel] = len(colours)
                colours.append(pixel)
            indices.append(seen[pixel])
    else:
        sys.exit(f"{path}: mode {image.mode} is not carried")
    wide = len(colours) > 256
    if wide:
        colours, indices, transparent = by_frequency(colours, indices, transparent)
        data = nibbles(indices)
    else:
        data = bytes(indices)
    symbol = "k" + name[0].upper() + name[1:]
    lines = [f"constexpr std::uint32_t {symbol}Palette[] = {{"]
    words = [f"0x{r:02x}{g:02x}{b:02x}u" for r, g, b in colours]
    lines += ["    " + ", ".join(words[i : i + 8]) + "," for i in range(0, len(words), 8)]
    lines.append("};")
    lines.append(f"constexpr unsigned char {symbol}Indices[] = {{")
    numbers = [str(b) for b in data]
    lines += ["    " + ",".join(numbers[i : i + 40]) + "," for i in range(0, len(numbers), 40)]
    lines.append("};")
    entry = (
        f'    {{"{name}", {image.width}, {image.height}, {symbol}Palette, '
        f"{len(colours)}, {symbol}Indices, IndexCoding::{'Nibbles' if wide else 'Bytes'}, "
        f"{transparent}}},"
    )
    return "\n".join(lines), entry


def main():
    out = Path(sys.argv[1])
    bodies, entries = [], []
    for argument in sys.argv[2:]:
        name, path = argument.split("=", 1)
        body, entry = table(name, path)
        bodies.append(body)
        entries.append(entry)
    text = [
        "// Written by tools/pictures/pixel_tables.py from the committed pictures; do not edit.",
        '#include "pictures/PixelTables.h"',
        "",
        "#include <cstdint>",
        "",
        "namespace pictures {",
        "namespace {",
        "",
        *bodies,
        "",
        "} // namespace",
        "",
        f"const std::array<PixelTable, {len(entries)}> kPixelTables = {{{{",
        *entries,
        "}};",
        "",
        "} // namespace pictures",
        "",
    ]
    content = "\n".join(text)
    if not out.exists() or out.read_text() != content:
        out.write_text(content)


main()
