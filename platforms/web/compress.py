#!/usr/bin/python3
"""Writes each named file compressed twice into OUT_DIR, as FILE.gz (gzip -9)
and FILE.br (brotli -q 11), for hosts that serve a precompressed copy to a
browser that takes it (docs/web.md says how). Their bytes depend on the
files' alone: no name or time goes into the gzip header.

    compress.py OUT_DIR FILE...
"""

import gzip
import os
import sys

import brotli

out_dir, files = sys.argv[1], sys.argv[2:]
os.makedirs(out_dir, exist_ok=True)
for path in files:
    with open(path, "rb") as f:
        data = f.read()
    name = os.path.join(out_dir, os.path.basename(path))
    with open(name + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
    with open(name + ".br", "wb") as f:
        f.write(brotli.compress(data, quality=11))
