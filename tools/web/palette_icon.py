#!/usr/bin/python3
"""Rewrites a PNG icon, as rsvg-convert draws it, with a palette of at most 64 colours and no
dithering: the icon is a few flat colours with smooth edges, which 64 colours keep, in a fifth
of the bytes.

    palette_icon.py ICON.png
"""
import sys

from PIL import Image

COLOURS = 64


def main():
    path = sys.argv[1]
    image = Image.open(path).convert("RGBA")
    reduced = image.quantize(COLOURS, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    reduced.save(path, optimize=True)


main()
