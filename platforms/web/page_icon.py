"""Writes the page's icon, a PNG file rendered from the window icon's
picture, with a palette of 256 colours: a third of the bytes of the
full-colour picture, which every first visit downloads, with no difference
an eye sees at home-screen size.

    page_icon.py RENDERED.png OUTPUT.png
"""

import sys

from PIL import Image

rendered, output = sys.argv[1:3]
Image.open(rendered).quantize(256, method=Image.Quantize.FASTOCTREE).save(output, optimize=True)
