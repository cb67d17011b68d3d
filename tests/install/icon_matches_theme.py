#!/usr/bin/env python3
"""Checks a window's _NET_WM_ICON against the installed theme icons.

Reads `xprop -notype 32c _NET_WM_ICON` output on stdin; the arguments are the
hicolor folder and the icon's name. Each size the window offers is compared
pixel by pixel, colours weighted by their opacity, with the picture the theme
holds for that size: the fixed-size PNG where there is one (rendered from the
picture drawn for that size), else the scalable SVG rendered at that size by
rsvg-convert. Fails when the window has no icon, lacks one of the theme's
fixed sizes, or any size differs by more than small rendering noise.
"""
import os
import subprocess
import sys

# Mean difference per channel, 0..1. Two renderers' anti-aliasing stays well
# below it; another picture, the scalable one in place of a drawn one, or the
# toolkit's own logo, lies far above.
TOLERANCE = 0.03


def window_icons(xprop_output):
    _, _, values = xprop_output.partition("=")
    numbers = [int(v) for v in values.replace(",", " ").split()]
    icons = []
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        pixels = numbers[2:2 + width * height]
        if width <= 0 or height <= 0 or len(pixels) != width * height:
            sys.exit(f"FAIL: malformed _NET_WM_ICON entry {width}x{height}")
        # Each pixel is 0xAARRGGBB.
        rgba = [((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255) for p in pixels]
        icons.append((width, height, rgba))
        numbers = numbers[2 + width * height:]
    return icons


def theme_picture(hicolor, name, width, height):
    """The theme's picture for this size, as (its path, its PNG bytes)."""
    fixed = os.path.join(hicolor, f"{width}x{height}", "apps", f"{name}.png")
    if os.path.exists(fixed):
        with open(fixed, "rb") as png:
            return fixed, png.read()
    scalable = os.path.join(hicolor, "scalable", "apps", f"{name}.svg")
    png = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), scalable],
                         check=True, capture_output=True).stdout
    return scalable, png


def rgba(png, width, height, source):
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=png,
                         check=True, capture_output=True).stdout
    if len(raw) != width * height * 4:
        sys.exit(f"FAIL: {source} at {width}x{height} gave {len(raw)} bytes")
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


def difference(a, b):
    total = 0
    for (r1, g1, b1, a1), (r2, g2, b2, a2) in zip(a, b):
        total += (abs(r1 * a1 - r2 * a2) + abs(g1 * a1 - g2 * a2) + abs(b1 * a1 - b2 * a2)) / 255
        total += abs(a1 - a2)
    return total / (len(a) * 4 * 255)


def main():
    hicolor, name = sys.argv[1], sys.argv[2]
    icons = window_icons(sys.stdin.read())
    if not icons:
        sys.exit("FAIL: the window sets no _NET_WM_ICON")
    worst = 0.0
    for width, height, pixels in icons:
        source, png = theme_picture(hicolor, name, width, height)
        diff = difference(pixels, rgba(png, width, height, source))
        print(f"icon {width}x{height}: differs from {os.path.relpath(source, hicolor)} by {diff:.4f}")
        worst = max(worst, diff)
    if worst > TOLERANCE:
        sys.exit(f"FAIL: the window icon is not the theme's (worst {worst:.4f} > {TOLERANCE})")

    offered = {f"{width}x{height}" for width, height, _ in icons}
    fixed = {size for size in os.listdir(hicolor)
             if os.path.exists(os.path.join(hicolor, size, "apps", f"{name}.png"))}
    if not fixed <= offered:
        sys.exit(f"FAIL: the window icon lacks the theme's sizes {sorted(fixed - offered)}")


if __name__ == "__main__":
    main()
