"""Writes one of the page's icons from a PNG file rendered from the window
icon's picture: a PNG with a palette of 256 colours (a third of the bytes of
the full-colour picture, which every first visit downloads, with no
difference an eye sees at home-screen size), or the favicon.ico that a
browser asks the server for where a page names no icon, as a text file
cannot.

    page_icon.py RENDERED.png OUTPUT.png|OUTPUT.ico
"""

import sys

from PIL import Image

rendered, output = sys.argv[1:3]
picture = Image.open(rendered)
if output.endswith(".ico"):
    picture.save(output, sizes=[(16, 16), (32, 32), (48, 48)])
else:
    picture.quantize(256, method=Image.Quantize.FASTOCTREE).save(output, optimize=True)
