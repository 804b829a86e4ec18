#!/usr/bin/env python3
"""Writes the whole page as one HTML file (for a USB stick or a course's file upload): its style,
the module, its script and its icon inside, the font's licence with them, and a content security
policy that names each inline script and style by its digest. The module inside is the one built
with WebAssembly's vectors, which every current browser runs.

usage: make_one_file.py SITE OUT"""
import base64
import html
import os
import re
import sys

from page_policy import MARKER, with_policy


def inline_script(text, name):
    if "</script" in text.lower():
        raise SystemExit(f"{name} holds '</script', which would end its element early")
    return f"<script>{text}</script>"


def main(site, out):
    read = lambda name: open(os.path.join(site, name), encoding="utf-8").read()  # noqa: E731
    page = read("index.html")
    page, found = re.subn(r'<meta http-equiv="Content-Security-Policy" content="[^"]*">', MARKER, page)
    swaps = [
        ('<link rel="icon" href="icon.svg" type="image/svg+xml">',
         '<link rel="icon" href="data:image/svg+xml;base64,'
         + base64.b64encode(open(os.path.join(site, "icon.svg"), "rb").read()).decode() + '" type="image/svg+xml">'),
        ('<link rel="stylesheet" href="page.css">', "<style>" + read("page.css") + "</style>"),
        ('<script src="page.js"></script>',
         inline_script(read("affine_page.js"), "affine_page.js") + "\n" + inline_script(read("page.js"), "page.js")
         + '\n<template id="Licences"><pre>' + html.escape(read("LICENSE-IPAfont.txt")) + "</pre></template>"),
    ]
    for old, new in swaps:
        if old not in page:
            raise SystemExit(f"index.html lacks {old!r}")
        page = page.replace(old, new)
    if found != 1:
        raise SystemExit("index.html lacks its content security policy")
    with open(out, "w", encoding="utf-8") as f:
        f.write(with_policy(page, own_files=False))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
