"""What the page gives its reader, in Chromium: the accessibility tree as Chromium hands it to
screen readers (the four sliders' names, roles and values, "1.00" for the scale; the views' names),
and the values' text under a browser language that is no tag Intl knows (WebKit reports a C locale's
"C"), made to happen here."""
import pytest

from e2e_common import START, no_errors, poll, shown_value
from engines import STATE_SECONDS, Input

def ax_nodes(driver):
    driver.execute_cdp_cmd("Accessibility.enable", {})
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    result = []
    for node in nodes:
        value = lambda key: (node.get(key) or {}).get("value")
        result.append({"role": value("role"), "name": value("name"), "value": value("value"),
                       "properties": {p["name"]: p["value"].get("value") for p in node.get("properties", [])}})
    return result


def test_accessibility_tree(visit):
    """What a screen reader gets: the four sliders by their captions, their values as the labels show
    them (the scale 1, read as "1.00"), the views as images named by their captions; after keys, the
    new value and the focus. (Chromium's inspection protocol leaves an ARIA slider's value text out
    of its tree, even on a page of one plain slider: the text is read from the attribute Chromium
    hands the platform's accessibility interface.)"""
    driver = visit.browser.driver
    errors = visit.open()
    # The names and captions a screen reader meets, the test's own copy of the layout's captions.
    names = ["平行移動 X", "平行移動 Y", "回転角度(度)", "拡大率"]
    expected = [(name, *shown_value(bar, START[bar])) for bar, name in enumerate(names)]

    def sliders():
        texts = driver.execute_script("return [1, 2, 3, 4].map(i => "
                                      "document.getElementById('TrackBar' + i).getAttribute('aria-valuetext'))")
        found = [(n["name"], n["value"], n["properties"].get("focused"))
                 for n in ax_nodes(driver) if n["role"] == "slider"]
        return [(name, value, text, focused) for (name, value, focused), text in zip(found, texts)]

    got = sliders()
    if [slider[:3] for slider in got] != expected:
        errors.append(f"sliders {got}, expected {expected}")
    elif not got[0][3]:
        errors.append("the first slider does not have the focus")
    images = {n["name"] for n in ax_nodes(driver) if n["role"] == "image"}
    for caption in ("pf8bit GrayScale (Width:360pixels / Height:480pixels)",
                    "左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの"):
        if caption not in images:
            errors.append(f"no image named {caption!r} among {images}")
    visit.browser.keys(["Tab", "Tab", "Tab", "Up", "Up"])
    got = poll(sliders, lambda found: found[3][2] == "1.20", STATE_SECONDS)
    if got[3][1:] != (1.2000000476837158, "1.20", True):
        errors.append(f"after three presses of Tab and two of Up: {got}, expected the scale focused at 1.20")
    no_errors(errors)


@pytest.fixture(scope="module")
def language_c(browser):
    """The browser's language "C", before the page's scripts run."""
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        Object.defineProperty(Navigator.prototype, 'language', {get: () => 'C'});
        Object.defineProperty(Navigator.prototype, 'languages', {get: () => ['C']});"""})


def test_language_c_reads_numbers_with_a_point(visit, language_c):
    errors = visit.open()
    assert visit.browser.evaluate("document.body.dataset.firstFrame"), \
        "with the language 'C' the page shows: " + str(visit.browser.evaluate("document.getElementById('Message').textContent"))
    visit.browser.keys(["Tab", "Tab", "Tab"])
    Input(visit.browser.driver).key("Right")
    text = visit.browser.evaluate("document.getElementById('Label12').textContent")
    if text != "1.10":
        errors.append(f"with the language 'C' the scale reads {text!r}, expected '1.10'")
    no_errors(errors)
