#!/usr/bin/env python3
"""Checks a window's _NET_WM_ICON against an SVG icon.

Reads `xprop -notype 32c _NET_WM_ICON` output on stdin. For every size the
window offers, renders the SVG at that size with rsvg-convert and compares the
two pictures pixel by pixel, colours weighted by their opacity. Fails when the
window has no icon or any size differs by more than small rendering noise.
"""
import subprocess
import sys

# Mean difference per channel, 0..1. Two renderers' anti-aliasing stays well
# below it; another picture, or the toolkit's own logo, lies far above.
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


def rendered_svg(svg, width, height):
    png = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), svg],
                         check=True, capture_output=True).stdout
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=png,
                         check=True, capture_output=True).stdout
    if len(raw) != width * height * 4:
        sys.exit(f"FAIL: rendering {svg} at {width}x{height} gave {len(raw)} bytes")
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


def difference(a, b):
    total = 0
    for (r1, g1, b1, a1), (r2, g2, b2, a2) in zip(a, b):
        total += (abs(r1 * a1 - r2 * a2) + abs(g1 * a1 - g2 * a2) + abs(b1 * a1 - b2 * a2)) / 255
        total += abs(a1 - a2)
    return total / (len(a) * 4 * 255)


def main():
    svg = sys.argv[1]
    icons = window_icons(sys.stdin.read())
    if not icons:
        sys.exit("FAIL: the window sets no _NET_WM_ICON")
    worst = 0.0
    for width, height, pixels in icons:
        diff = difference(pixels, rendered_svg(svg, width, height))
        print(f"icon {width}x{height}: differs from the SVG by {diff:.4f}")
        worst = max(worst, diff)
    if worst > TOLERANCE:
        sys.exit(f"FAIL: the window icon is not the SVG (worst {worst:.4f} > {TOLERANCE})")


if __name__ == "__main__":
    main()
