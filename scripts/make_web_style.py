#!/usr/bin/env python3
"""Writes the page's style sheet with the captions' Japanese face in it: the glyphs that the page's
Japanese text uses, cut from IPA Gothic, as a WOFF2 font inside the style sheet (a page opened from
the file system may load no font file beside it).

usage: make_web_style.py STYLE_IN PAGE_HTML IPA_GOTHIC_TTF STYLE_OUT"""
import base64
import html.parser
import io
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "AffineIPAGothic"


class JapaneseText(html.parser.HTMLParser):
    """The text inside elements of class "japanese"."""

    def __init__(self):
        super().__init__()
        self.depth = 0
        self.text = set()

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        if self.depth or "japanese" in classes:
            self.depth += 1

    def handle_endtag(self, tag):
        if self.depth:
            self.depth -= 1

    def handle_data(self, data):
        if self.depth:
            self.text.update(data)


def main(style_in, page, ttf, style_out):
    parser = JapaneseText()
    parser.feed(open(page, encoding="utf-8").read())
    characters = "".join(sorted(parser.text))
    if not characters:
        sys.exit(f"{page}: no Japanese text found")
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = []
    options.hinting = False
    options.name_IDs = []  # named below
    font = TTFont(ttf)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    missing = [c for c in characters if ord(c) not in font.getBestCmap()]
    if missing:
        sys.exit(f"{ttf} lacks {''.join(missing)}")
    # A font made from IPA Gothic goes by a name of its own (the IPA Font License, article 3).
    name = font["name"]
    for record_id, text in ((1, FAMILY), (2, "Regular"), (4, FAMILY), (6, FAMILY),
                            (0, "Derived from IPA Gothic, (c) Japanese Character Information Technology Promotion "
                                "Council (CITPC); IPA Font License Agreement v1.0")):
        name.setName(text, record_id, 3, 1, 0x409)
    data = io.BytesIO()
    font.flavor = "woff2"
    font.save(data)
    face = ("/* The captions' glyphs, derived from IPA Gothic under the IPA Font License Agreement v1.0 "
            "(see LICENSE-IPAfont.txt). */\n"
            f"@font-face {{ font-family: \"{FAMILY}\"; font-display: block; "
            f"src: url(data:font/woff2;base64,{base64.b64encode(data.getvalue()).decode()}) format(\"woff2\"); }}\n")
    with open(style_out, "w", encoding="utf-8") as out:
        out.write(face + open(style_in, encoding="utf-8").read())
    print(f"{len(characters)} glyphs, {len(data.getvalue())} bytes of WOFF2")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
