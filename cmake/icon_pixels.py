"""Writes the window icon's PNG pictures into a C++ source file as arrays of
32-bit pixels, 0xAARRGGBB and not premultiplied, the form X11's window icon
property takes; the program then shows its icon without decoding a PNG at
start.

    icon_pixels.py OUTPUT.cpp PNG...

The pictures are listed in the order given.
"""

import sys

from PIL import Image


def read_png(path):
    """(width, height, pixels as 0xAARRGGBB, row by row)."""
    with Image.open(path) as image:
        if image.format != "PNG":
            sys.exit(f"{path}: not a PNG file but {image.format}")
        rgba = image.convert("RGBA")
    pixels = [alpha << 24 | red << 16 | green << 8 | blue
              for red, green, blue, alpha in rgba.getdata()]
    return rgba.width, rgba.height, pixels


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
