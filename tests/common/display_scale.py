"""Twips and device pixels at a display scale, as the program draws and reads the pointer: an
element's corner and size each to the nearest device pixel (ties to even), pictures stretched
nearest neighbour by the pixel under each device pixel's centre, and a pointer on a device pixel
at the logical pixel drawn over it."""

import math

from PIL import Image

TWIPS = 15  # per logical pixel


class DisplayScale:
    def __init__(self, scale):
        self.scale = scale

    def device(self, twips):
        """Python's round() on a float is to nearest, ties to even, as the program's."""
        return round(twips * self.scale / TWIPS)

    def span(self, start, extent):
        first = self.device(start)
        return first, first + self.device(extent)

    def pointer_twips(self, pixel):
        """The twips of the logical pixel drawn over the device pixel."""
        logical = math.floor(pixel / self.scale)
        while self.device((logical + 1) * TWIPS) <= pixel:
            logical += 1
        while self.device(logical * TWIPS) > pixel:
            logical -= 1
        return logical * TWIPS

    def pixel_at(self, twips):
        """A device pixel whose pointer is at exactly these twips."""
        for pixel in range(math.floor(twips * self.scale / TWIPS) - 3,
                           math.ceil(twips * self.scale / TWIPS) + 4):
            if self.pointer_twips(pixel) == twips:
                return pixel
        raise AssertionError("no device pixel points at %s twips" % twips)


def stretched(picture, width, height):
    """The picture (RGBA) at width x height device pixels, each showing the picture's pixel under
    its centre."""
    result = Image.new("RGBA", (width, height))
    source, target = picture.load(), result.load()
    columns = [(2 * x + 1) * picture.width // (2 * width) for x in range(width)]
    for y in range(height):
        row = (2 * y + 1) * picture.height // (2 * height)
        for x in range(width):
            target[x, y] = source[columns[x], row]
    return result
