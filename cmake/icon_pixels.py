"""Writes the window icon's PNG pictures into a C++ source file as arrays of
32-bit pixels, 0xAARRGGBB and not premultiplied, the form X11's window icon
property takes; the program then shows its icon without decoding a PNG at
start. A PNG must be 8-bit RGBA without interlacing, as rsvg-convert writes
them; anything else is refused, not guessed at.

    icon_pixels.py OUTPUT.cpp PNG...

The pictures are listed in the order given.
"""

import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = 4


def chunks(data, path):
    if not data.startswith(SIGNATURE):
        sys.exit(f"{path}: not a PNG file")
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            sys.exit(f"{path}: cut short in its {kind.decode('latin-1')} chunk")
        yield kind, body
        at += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    near_left, near_up, near_up_left = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    if near_left <= near_up and near_left <= near_up_left:
        return left
    return up if near_up <= near_up_left else up_left


def unfilter(kind, line, previous):
    """Undoes one of PNG's five row filters, in place."""
    for i in range(len(line)):
        left = line[i - CHANNELS] if i >= CHANNELS else 0
        up = previous[i]
        up_left = previous[i - CHANNELS] if i >= CHANNELS else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            line[i] = (line[i] + paeth(left, up, up_left)) & 0xFF


def read_png(path):
    """(width, height, pixels as 0xAARRGGBB, row by row)."""
    with open(path, "rb") as file:
        data = file.read()
    header, compressed = None, bytearray()
    for kind, body in chunks(data, path):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        sys.exit(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit(f"{path}: not 8-bit RGBA without interlacing "
                 f"(depth {depth}, colour type {colour}, interlace {interlace})")
    raw = zlib.decompress(compressed)
    stride = width * CHANNELS
    if len(raw) != height * (stride + 1):
        sys.exit(f"{path}: {len(raw)} bytes of image data, not {height * (stride + 1)}")
    pixels, previous = [], bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind > 4:
            sys.exit(f"{path}: row {row} has the unknown filter {kind}")
        unfilter(kind, line, previous)
        for i in range(0, stride, CHANNELS):
            red, green, blue, alpha = line[i:i + CHANNELS]
            pixels.append(alpha << 24 | red << 16 | green << 8 | blue)
        previous = line
    return width, height, pixels


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    output, pngs = sys.argv[1], sys.argv[2:]
    lines = [
        f"// Written at build time by icon_pixels.py from {len(pngs)} PNG pictures.",
        '#include "icon_pictures.h"',
        "",
        "namespace driftdots {",
        "namespace {",
        "",
    ]
    pictures = []
    for path in pngs:
        width, height, pixels = read_png(path)
        if width != height:
            sys.exit(f"{path}: {width} x {height} px, not square")
        name = f"kPixels{width}"
        lines.append(f"constexpr std::uint32_t {name}[] = {{")
        for at in range(0, len(pixels), 8):
            lines.append("    " + ", ".join(f"0x{pixel:08x}" for pixel in pixels[at:at + 8]) + ",")
        lines += ["};", ""]
        pictures.append(f"{{{width}, {name}}}")
    lines += [
        f"constexpr IconPicture kPictures[] = {{{', '.join(pictures)}}};",
        "",
        "}  // namespace",
        "",
        "std::span<const IconPicture> IconPictures() {",
        "    return kPictures;",
        "}",
        "",
        "}  // namespace driftdots",
    ]
    with open(output, "w", encoding="ascii") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
