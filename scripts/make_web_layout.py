#!/usr/bin/env python3
"""Writes the page's HTML and the layout part of its style from the window's own layout (Form1.ui):
the window's client size, and each component named as in the layout at its place and size, with
its caption (a label's text, in the Japanese face where the layout gives the window's Japanese
font, wrapped where the layout wraps it), a view's pixel size and screen-reader name and
description, a track bar's place; the page's title, the program's name in the page's language from
its catalogue entry (METAINFO), and its heading, the English name; the error box's title, the
window's; and the track bars' table (TRACKBARS, which the core's own code
wrote), in the page for its script, each value label holding its bar's start text; and the same
texts in every language that has a catalogue (window/translations/), for the script to show. The templates
hold everything else, and a marker where each generated part goes.

usage: make_web_layout.py FORM1_UI METAINFO TRACKBARS INDEX_TEMPLATE STYLE_TEMPLATE INDEX_OUT STYLE_OUT"""
import html
import json
import re
import sys
import xml.etree.ElementTree as ElementTree

from catalogues import SOURCE_LANGUAGE, catalogues
from form_layout import Form
from page_policy import with_policy

HTML_MARKER = "<!-- the components, from the window's layout -->"
TITLE_MARKER = "<!-- the program's name, from its catalogue entry -->"
HEADING_MARKER = "<!-- the program's name in English, from its catalogue entry -->"
WINDOW_TITLE_MARKER = "<!-- the window's title, from its layout -->"
TABLE_MARKER = "<!-- the track bars' table -->"
LANGUAGES_MARKER = "<!-- the captions in every language -->"
STYLE_MARKER = "/* the components' places, from the window's layout */"
JAPANESE_FONT = "ＭＳ ゴシック"  # the layout's Japanese face; the page's is IPA Gothic


def components(form, start_texts):
    """(name, kind, HTML, rectangle) for each shown component, in the layout's order; a value
    label with its bar's start text (start_texts, by label) instead of the layout's placeholder."""
    for widget in form.widgets:
        name, kind = widget.name, widget.kind
        if kind == "QLabel":
            japanese = widget.font_family() == JAPANESE_FONT
            classes = "label" + (" japanese" if japanese else "") + (" wrap" if widget.flag("wordWrap") else "")
            lang = "" if japanese else ' lang="en"'
            caption = start_texts.get(name, widget.text("text"))
            markup = f'<div class="{classes}" id="{name}"{lang}>{html.escape(caption)}</div>'
        elif kind == "Affine::TPaintBox":
            _, _, width, height = widget.rect
            markup = (f'<canvas id="{name}" width="{width}" height="{height}" role="img" '
                      f'aria-labelledby="{widget.text("labelledBy")}"\n'
                      f'          aria-description="{html.escape(widget.text("accessibleDescription"))}"></canvas>')
        elif kind == "Affine::TTrackBar":
            markup = f'<div class="trackbar" id="{name}"></div>'
        else:
            continue  # the hidden picture holder: the page's picture is in its module
        yield name, kind, markup, widget.rect


def program_name(metainfo, language):
    """The catalogue entry's name of the program in a language (its untranslated one for English)."""
    component = ElementTree.parse(metainfo).getroot()
    key = "{http://www.w3.org/XML/1998/namespace}lang"
    names = {name.get(key, "en"): name.text for name in component.findall("name")}
    if language not in names:
        sys.exit(f"{metainfo} has no name in {language}")
    return names[language]


def languages(form, metainfo):
    """The page's texts in every language that has a catalogue: the title (the program's name from
    the catalogue entry) and, by component, each caption and each view's description the catalogue
    translates."""
    table = {}
    for language, messages in catalogues().items():
        texts = {}
        for widget in form.widgets:
            for name in ("text", "accessibleDescription"):
                source = widget.text(name)
                if source in messages:
                    texts.setdefault(widget.name, {})[name] = messages[source]
        table[language] = {"title": program_name(metainfo, language), "texts": texts}
    return table


def main(ui, metainfo, trackbars, index_template, style_template, index_out, style_out):
    form = Form(ui)
    table = json.load(open(trackbars, encoding="utf-8"))
    shown = list(components(form, {bar["valueLabel"]: bar["startText"] for bar in table}))
    page = open(index_template, encoding="utf-8").read()
    style = open(style_template, encoding="utf-8").read()
    if any(m not in page for m in (HTML_MARKER, TITLE_MARKER, HEADING_MARKER, WINDOW_TITLE_MARKER, TABLE_MARKER,
                                   LANGUAGES_MARKER)) \
            or STYLE_MARKER not in style:
        sys.exit("make_web_layout.py: a template lacks its marker")
    page = page.replace(TABLE_MARKER, '<script type="application/json" id="TrackBars">'
                        + json.dumps(table, separators=(",", ":")).replace("</", "<\\/") + "</script>")
    page = page.replace(LANGUAGES_MARKER, '<script type="application/json" id="Languages">'
                        + json.dumps(languages(form, metainfo), ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")
                        + "</script>")
    language = re.search(r'<html lang="([^"]+)"', page).group(1)
    if language != SOURCE_LANGUAGE:
        sys.exit(f"make_web_layout.py: the page's language is {language}, its captions' is {SOURCE_LANGUAGE}")
    page = page.replace(TITLE_MARKER, html.escape(program_name(metainfo, language)))
    page = page.replace(HEADING_MARKER, html.escape(program_name(metainfo, "en")))
    page = page.replace(WINDOW_TITLE_MARKER, html.escape(form.text("windowTitle")))  # the error box's, as the window's
    page = page.replace(HTML_MARKER, "\n  ".join(markup for _, _, markup, _ in shown))
    _, _, width, height = form.rect
    places = [f"#{form.name} {{ width: {width}px; height: {height}px; }}"]
    places += [f"#{name} {{ left: {x}px; top: {y}px; width: {w}px; height: {h}px; }}"
               for name, _, _, (x, y, w, h) in shown]
    style = style.replace(STYLE_MARKER, "\n".join(places))
    with open(index_out, "w", encoding="utf-8") as out:
        out.write(with_policy(page))
    with open(style_out, "w", encoding="utf-8") as out:
        out.write(style)


if __name__ == "__main__":
    main(*sys.argv[1:8])
