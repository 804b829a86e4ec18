"""The captions' catalogues: each as lupdate keeps it from the window's layout (nothing added or
dropped since), and every message in it translated. LUPDATE names Qt's lupdate."""
import os
import shutil
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts"))
from catalogues import FOLDER, SOURCE_LANGUAGE, catalogues  # noqa: E402

LAYOUT = os.path.join(os.path.dirname(FOLDER), "Form1.ui")
LANGUAGES = sorted(catalogues())


@pytest.mark.parametrize("language", LANGUAGES)
def test_the_catalogue_is_what_lupdate_keeps(tmp_path, language):
    path = os.path.join(FOLDER, f"affine-demo_{language}.ts")
    kept = tmp_path / os.path.basename(path)
    shutil.copy(path, kept)
    subprocess.run([os.environ["LUPDATE"], "-silent", "-no-obsolete", "-locations", "none", "-source-language",
                    SOURCE_LANGUAGE, "-target-language", language, LAYOUT, "-ts", str(kept)], check=True, timeout=60)
    assert kept.read_text(encoding="utf-8") == open(path, encoding="utf-8").read(), \
        f"lupdate changes {path}: run it on window/Form1.ui"


@pytest.mark.parametrize("language", LANGUAGES)
def test_every_caption_is_translated(language):
    text = open(os.path.join(FOLDER, f"affine-demo_{language}.ts"), encoding="utf-8").read()
    assert text.count("<message>") == len(catalogues()[language]), "a message without a finished translation"


def test_the_shipped_languages_are_there():
    assert {"en", "de", "fr", "es"} <= set(LANGUAGES)
