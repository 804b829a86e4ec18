"""The captions' catalogues (window/translations/affine-demo_LANGUAGE.ts, Qt Linguist's format, kept
by lupdate from the window's layout): for each language, each caption's source text (the window's
own, Japanese) with its translation."""
import glob
import os
import re
import xml.etree.ElementTree as ElementTree

FOLDER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "window", "translations")
SOURCE_LANGUAGE = "ja"


def catalogue(path):
    """{source: translation} of one catalogue; a message without a finished translation is left out
    (the program shows its source text there)."""
    found = {}
    for message in ElementTree.parse(path).getroot().iter("message"):
        translation = message.find("translation")
        if translation is not None and translation.text and translation.get("type") not in ("unfinished", "obsolete"):
            found[message.findtext("source")] = translation.text
    return found


def catalogues(folder=FOLDER):
    """{language: {source: translation}} for every catalogue in folder."""
    result = {}
    for path in sorted(glob.glob(os.path.join(folder, "affine-demo_*.ts"))):
        language = re.fullmatch(r"affine-demo_(.+)\.ts", os.path.basename(path)).group(1)
        result[language] = catalogue(path)
    return result
