#!/usr/bin/env python3
"""Writes the page's web app manifest: its name and summary from the catalogue entry in the page's
language, its icons, and the window's colours from the page's style.

usage: make_web_manifest.py METAINFO PAGE_STYLE LANGUAGE OUT"""
import json
import re
import sys
import xml.etree.ElementTree as ElementTree

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def localised(component, tag, language):
    texts = {e.get(LANG, "en"): e.text for e in component.findall(tag)}
    return texts.get(language, texts["en"])


def main(metainfo, style, language, out):
    component = ElementTree.parse(metainfo).getroot()
    background = re.search(r"#Form1 \{[^}]*background: (#[0-9a-f]{6})", open(style, encoding="utf-8").read()).group(1)
    name = localised(component, "name", language)
    manifest = {
        "name": name,
        "short_name": name,
        "description": localised(component, "summary", language),
        "lang": language,
        "start_url": "./index.html",
        "scope": "./",
        "display": "standalone",
        "background_color": background,
        "theme_color": background,
        "icons": [{"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"},
                  {"src": "icon-256.png", "sizes": "256x256", "type": "image/png"}],
    }
    with open(out, "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
