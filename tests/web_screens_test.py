"""The page on every screen, in Chromium's emulation (through tests/engines.py): the window's layout
where the screen holds it, as Qt lays out the running window; phones upright and sideways, a tablet,
the desktop and zoomed desktops (SCREENS), each showing everything at once where it fits, else in one
column that scrolls down only, the views crisp, a finger's band round each bar, a finger's drag and a
pinch on a bar; a phone turned without a reload; a visitor's own text spacing (WCAG 1.4.12) and
every language on the screens that matter, no caption cut or over another part."""
import json
import os
import subprocess
import sys
import time

import pytest

from e2e_common import (BAR_WIDTH, FINGER, PREVIEW, PREVIEW_SIZE, THUMB, VIEW, VIEW_SIZE, WINDOW_SIZE, Screenshot,
                        no_errors, poll, positions_for)
from engines import Input

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from catalogues import SOURCE_LANGUAGE, catalogues  # noqa: E402

CONTENT_SIZED = {"Label9": (2,), "Label10": (2,), "Label11": (2,), "Label12": (2,), "Label8": (3,)}


def window_layout(program):
    """The window's client area and each shown component's rectangle, as Qt lays out the running
    window (the native build's window_layout prints them)."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    printed = subprocess.run([program], env=env, check=True, capture_output=True, text=True,
                             timeout=60).stdout
    layout = json.loads(printed)
    return tuple(layout["client"]), {name: tuple(r) for name, r in layout["components"].items()}


def test_layout_is_the_windows(visit, options):
    """Every component where the running window has it, of its size, and the client area's."""
    errors = visit.open()
    size, shown = window_layout(options.window_layout)
    laid_out = visit.browser.evaluate("""(() => {
        const form = document.getElementById('Form1').getBoundingClientRect(), out = {};
        for (const e of document.querySelectorAll('#Form1 > [id]')) {
          const r = e.getBoundingClientRect();
          out[e.id] = [r.left - form.left, r.top - form.top, r.width, r.height];
        }
        out.Form1 = [form.width, form.height];
        return out; })()""")
    client = tuple(laid_out.pop("Form1"))
    if client != size:
        errors.append(f"the client area is laid out {client}, the running window's is {size}")
    for name, rectangle in shown.items():
        found = laid_out.pop(name, None)
        # An extent the window sizes to its text as it runs (in Qt's metrics) is left out: the page
        # keeps the layout's box there, and the text inside shows in the same place.
        kept = [i for i in range(4) if i not in CONTENT_SIZED.get(name, ())]
        if found is None or [found[i] for i in kept] != [rectangle[i] for i in kept]:
            errors.append(f"{name} is laid out at {found}, the running window has it at {rectangle}")
    if laid_out:
        errors.append(f"components the window does not have: {sorted(laid_out)}")
    no_errors(errors)


# The screens to hold: width and height in CSS pixels, device pixels a CSS pixel, whether it is a
# touch screen, and whether everything fits on it at once (a phone upright, a small one, one held
# sideways, one at a fractional ratio, a tablet, the desktop's window; 200 % of 1280 x 1024), or
# only in one column that scrolls down (the smallest phones upright and sideways, one narrower
# still, 300 % and 400 % of 1280 x 1024). The fractional one has whole device pixels across and
# down: the screenshot is then the device's pixels, not a resampling of them.
SCREENS = [(390, 844, 3, True, True), (360, 640, 2, True, True), (844, 390, 3, True, True),
           (416, 912, 2.625, True, True), (768, 1024, 2, True, True), (800, 600, 1, False, True),
           (800, 600, 2, False, True), (640, 512, 2, False, True),
           (320, 568, 2, True, False), (568, 320, 2, True, True), (640, 360, 3, True, True), (280, 600, 2, True, False),
           (427, 341, 3, False, False), (320, 256, 4, False, False)]

COMPONENTS = """(() => [...document.querySelectorAll('#Form1 > [id]')].map(e => {
    const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
    const hit = document.elementFromPoint(x, y);
    return {id: e.id, rect: [r.left, r.top, r.width, r.height], topmost: !!hit && e.contains(hit),
            font: parseFloat(getComputedStyle(e).fontSize),
            thumb: e.querySelector('.thumb') ? e.querySelector('.thumb').getBoundingClientRect().width : null};
  }))()"""


def column_errors(browser, dpr):
    """A page in one column: no part wider than the screen, nothing to scroll sideways; each
    component, once scrolled to, wholly on the screen and the topmost element at its centre; the
    view as large as the screen allows (one device pixel more a picture pixel would not fit)."""
    errors = []
    width, height, scroll_width = browser.evaluate("[document.documentElement.clientWidth,"
                                                   " document.documentElement.clientHeight, document.documentElement.scrollWidth]")
    if scroll_width > width:
        errors.append(f"the page is {scroll_width} px wide on a screen {width} px wide: it scrolls sideways")
    for name in [c["id"] for c in browser.evaluate(COMPONENTS)]:
        browser.evaluate(f"document.getElementById('{name}').scrollIntoView({{block: 'nearest', inline: 'nearest'}})")
        c = next(c for c in browser.evaluate(COMPONENTS) if c["id"] == name)
        left, top, w, h = c["rect"]
        if w <= 0 or h <= 0 or left < 0 or top < 0 or left + w > width or top + h > height:
            errors.append(f"{name} at {[round(v, 1) for v in c['rect']]} is not whole on the {width} x {height} screen"
                          " once scrolled to")
        elif not c["topmost"]:
            errors.append(f"{name} is covered at its centre")
    view = next(c for c in browser.evaluate(COMPONENTS) if c["id"] == "PaintBox2")["rect"]
    block = round(view[2] * dpr / VIEW_SIZE[0])
    if (block + 1) * VIEW_SIZE[0] / dpr <= width - 8 and (block + 1) * VIEW_SIZE[1] / dpr <= height - 8:
        errors.append(f"the view has {block} device pixels a picture pixel, where {block + 1} would fit")
    browser.evaluate("scrollTo(0, 0)")
    return errors


def screen_errors(browser, size, home, at_once=True, dpr=1):
    """Every component inside the screen (or, where the parts only fit in one column, each once
    scrolled to), of its size and the topmost element at its centre; text of 12 pixels at least;
    the bars and thumbs their desktop size at least; the page unpanned and unzoomed. Where the
    screen holds the window, every component where the window has it."""
    width, height = size
    errors = []
    scroll = browser.evaluate("[scrollX, scrollY, visualViewport.scale]")
    if scroll != [0, 0, 1]:
        errors.append(f"the page is panned or zoomed: scroll {scroll[:2]}, scale {scroll[2]}")
    if not at_once:
        errors += column_errors(browser, dpr)
    fits = width >= WINDOW_SIZE[0] and height >= WINDOW_SIZE[1]
    for c in browser.evaluate(COMPONENTS):
        left, top, w, h = c["rect"]
        where = f"{c['id']} at {[round(v, 1) for v in c['rect']]}"
        if at_once and (w <= 0 or h <= 0 or left < 0 or top < 0 or left + w > width or top + h > height):
            errors.append(f"{where} is not wholly on the {width} x {height} screen")
        if at_once and not c["topmost"]:
            errors.append(f"{where} is covered at its centre")
        if c["font"] < 12:
            errors.append(f"{where} has text of {c['font']} px")
        if c["id"].startswith("TrackBar") and (w < BAR_WIDTH or h < 17 or c["thumb"] < THUMB):
            errors.append(f"{where} is smaller than the desktop's bar ({c['thumb']} px thumb)")
        if fits and (round(left), round(top)) != home[c["id"]][:2]:
            errors.append(f"{where}: the screen holds the window, which has it at {home[c['id']][:2]}")
    return errors


def fractional_crisp_errors(shot, view, native, origin, box, picture_size):
    """At a fractional ratio: each device pixel inside the view the colour of a picture pixel it
    covers (never a mix of neighbours). The outermost three device pixels round the view are left
    out: Chromium places a box on 1/64 of a CSS pixel, which no fractional ratio's device pixel
    grid meets, and blends the view's edge with the page there, up to a pixel from where the box's
    rectangle says."""
    (vx, vy), (left, top, width, height), (columns, rows) = origin, box, picture_size
    bad, first = 0, None
    for dy in range(int(top) + 3, int(top + height) - 3):
        for dx in range(int(left) + 3, int(left + width) - 3):
            x, y = (dx + 0.5 - left) * columns / width, (dy + 0.5 - top) * rows / height
            covered = {native.pixel(vx + min(columns - 1, max(0, int(x + ex))), vy + min(rows - 1, max(0, int(y + ey))))
                       for ex in (-0.5, 0, 0.5) for ey in (-0.5, 0, 0.5)}
            if shot.pixel(dx, dy) not in covered:
                bad += 1
                first = first or (dx, dy, shot.pixel(dx, dy), sorted(covered))
    return [f"{view}: {bad} device pixels of no picture pixel's colour, the first {first}"] if bad else []


def crisp_errors(shot, dpr, native, browser, views=("PaintBox2", "PaintBox1")):
    """Each view's picture pixels as whole blocks of device pixels of one colour, the native
    program's colours (the start state), where the ratio is whole; at a fractional one each device
    pixel the colour of a picture pixel it covers. Read from the screenshot, not from sizes."""
    errors = []
    for view, (vx, vy), (picture_width, rows) in (("PaintBox2", VIEW, VIEW_SIZE), ("PaintBox1", PREVIEW, PREVIEW_SIZE)):
        if view not in views:
            continue
        left, top, w = browser.evaluate(f"(() => {{ const r = document.getElementById('{view}')"
                                        ".getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
        if dpr != int(dpr):
            box = (left * dpr, top * dpr, w * dpr, w * dpr * rows / picture_width)
            errors += fractional_crisp_errors(shot, view, native, (vx, vy), box, (picture_width, rows))
            continue
        block = w * dpr / picture_width
        if abs(block - round(block)) > 1e-6 or round(block) < 1 or abs(left * dpr - round(left * dpr)) > 1e-6:
            errors.append(f"{view}: {block:g} device pixels a picture pixel, from {left * dpr:g}")
            continue
        block, x0, y0 = round(block), round(left * dpr), round(top * dpr)
        bad = 0
        for y in range(rows):
            for x in range(picture_width):
                colours = {shot.pixel(x0 + x * block + i, y0 + y * block + j) for i in range(block) for j in range(block)}
                if colours != {native.pixel(vx + x, vy + y)}:
                    bad += 1
                    if bad == 1:
                        errors.append(f"{view} ({x},{y}): device pixels {sorted(colours)}, natively "
                                      f"{native.pixel(vx + x, vy + y)}")
        if bad:
            errors.append(f"{view}: {bad} picture pixels not one whole block of their colour")
    return errors


def finger_errors(browser):
    """A finger 22 pixels above or below a bar's centre still meets that bar."""
    errors = []
    for bar in range(1, 5):
        found = browser.evaluate(f"""(() => {{ const e = document.getElementById('TrackBar{bar}');
            e.scrollIntoView({{block: 'center'}}); const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
            return [{-(FINGER // 2) + 1}, {FINGER // 2 - 1}].map(d => {{
              const hit = document.elementFromPoint(x, y + d); return hit ? (hit.closest('[id]') || hit).id : null; }}); }})()""")
        if found != [f"TrackBar{bar}"] * 2:
            errors.append(f"a finger {FINGER // 2 - 1} px above and below TrackBar{bar}'s centre meets {found}")
    return errors


def pinch_errors(visit):
    """Two fingers spread apart from a bar's finger band move no bar, and the bars leave a pinch to
    the browser (headless Chromium zooms no page for a pinch it is handed, so the zoom itself is
    read from what the bars allow it)."""
    before, browser = visit.positions(), visit.browser
    x, y = browser.evaluate("(() => { const e = document.getElementById('TrackBar2'); e.scrollIntoView({block: 'center'});"
                            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2 + 10]; })()")
    browser.driver.execute_cdp_cmd("Input.synthesizePinchGesture", {"x": x, "y": y, "scaleFactor": 2,
                                                            "gestureSourceType": "touch"})
    time.sleep(0.5)
    errors = []
    allowed = browser.evaluate("[...document.querySelectorAll('.trackbar')].map(e => [getComputedStyle(e).touchAction,"
                               " getComputedStyle(e, '::before').touchAction])")
    if any("pinch-zoom" not in value and value not in ("auto", "manipulation") for bar in allowed for value in bar):
        errors.append(f"the bars keep a pinch from the browser: touch-action {allowed}")
    if visit.positions() != before:
        errors.append(f"a pinch on TrackBar2's band moved the bars from {before} to {visit.positions()}")
    return errors


def finger_drag(browser, bar, dx):
    """A finger on the bar's thumb, moved dx pixels in steps, then lifted."""
    x, y = browser.evaluate(f"(() => {{ const r = document.querySelector('#TrackBar{bar} .thumb')"
                            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    Input(browser.driver).finger([(x, y)] + [(x + dx * i / 8, y + i % 2) for i in range(1, 9)], pause=0.02)


def screen_name(width, height, dpr, touch_screen, at_once):
    return (f"{width} x {height} at {dpr:g}{', touch' if touch_screen else ''}, "
            f"{'everything at once' if at_once else 'one column'}")


class TestScreens:
    """The page at each screen size: everything shown at once, crisp, a finger's band round each bar
    on a touch screen, a finger's drag moving the thumb without panning; turned from upright to
    sideways without a reload, everything shown again."""

    @pytest.fixture(scope="class")
    def home(self, options):
        return window_layout(options.window_layout)[1]

    @pytest.mark.parametrize("screen", SCREENS, ids=[screen_name(*s) for s in SCREENS])
    def test_screen(self, visit, options, home, screen):
        width, height, dpr, touch_screen, at_once = screen
        browser, name = visit.browser, f"{width}x{height}-dpr{dpr}"
        native = Screenshot(os.path.join(options.native_states, "1-start.png"))
        browser.emulate(width, height, dpr, touch_screen)
        found = visit.open()
        if browser.evaluate("document.activeElement.id") != "TrackBar1":
            found.append("the first track bar does not have the focus")
        found += screen_errors(browser, (width, height), home, at_once, dpr)
        if at_once:
            found += crisp_errors(visit.screenshot(name), dpr, native, browser)
        else:  # each view where it is scrolled to
            for view in ("PaintBox2", "PaintBox1"):
                browser.evaluate(f"document.getElementById('{view}').scrollIntoView({{block: 'nearest'}})")
                found += crisp_errors(visit.screenshot(f"{name}-{view}"), dpr, native, browser, (view,))
        if touch_screen:
            found += finger_errors(browser)
            browser.evaluate("document.getElementById('TrackBar3').scrollIntoView({block: 'center'})")
            before = browser.evaluate("[scrollX, scrollY, visualViewport.scale]")
            finger_drag(browser, 3, 40)
            degrees = poll(lambda: visit.positions()[2], lambda d: d > 0, 5)
            if degrees != positions_for(2, 40):
                found.append(f"a finger's drag of 40 px moved the angle to {degrees}, expected {positions_for(2, 40)}")
            scroll = browser.evaluate("[scrollX, scrollY, visualViewport.scale]")
            if scroll != before:
                found.append(f"a finger's drag panned or zoomed the page: {before} -> {scroll}")
            found += pinch_errors(visit)
        no_errors(found)

    def test_turned_sideways_without_a_reload(self, visit, home):
        browser = visit.browser
        browser.emulate(390, 844, 3, True)
        errors = visit.open()
        browser.driver.execute_script("window.turnedSince = performance.timeOrigin")
        browser.emulate(844, 390, 3, True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        time.sleep(0.5)
        if browser.driver.execute_script("return window.turnedSince") is None:
            errors.append("turning the phone reloaded the page")
        no_errors(errors + [f"turned sideways: {e}" for e in screen_errors(browser, (844, 390), home)])


TEXT_SPACING = ("* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }"
                " p { margin-bottom: 2em !important; }")
# Where a caption's text meets what it must not: the window's edge, another component, another
# caption's text (each line of text as the browser lays it out).
TEXT_FAULTS = """(() => {
  const form = document.getElementById('Form1').getBoundingClientRect();
  const parts = [...document.querySelectorAll('#Form1 > [id]')];
  const texts = parts.filter(e => e.classList.contains('label')).map(e => {
    const range = document.createRange(); range.selectNodeContents(e); return [e.id, [...range.getClientRects()]]; });
  const boxes = parts.filter(e => !e.classList.contains('label')).map(e => [e.id, e.getBoundingClientRect()]);
  const meet = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  const found = new Set();
  for (const [id, rects] of texts)
    for (const r of rects) {
      if (r.left < form.left - 0.5 || r.right > form.right + 0.5 || r.top < form.top - 0.5 || r.bottom > form.bottom + 0.5)
        found.add(id + " is cut by the window's edge");
      for (const [other, box] of boxes)
        if (meet(r, box)) found.add(id + ' is over ' + other);
      for (const [other, lines] of texts)
        if (other !== id && lines.some(o => meet(r, o))) found.add(id + ' is over ' + other);
    }
  if (document.documentElement.scrollWidth > document.documentElement.clientWidth)
    found.add('the page scrolls sideways');
  return [...found];
})()"""


# The screens each language is seen on: the desktop, a phone upright and sideways, the one column of
# the smallest phones, and a desktop zoomed to 400 %.
LANGUAGE_SCREENS = [(800, 600, 1, False), (320, 568, 2, True), (568, 320, 2, True), (280, 600, 2, True),
                    (320, 256, 4, False)]


LANGUAGE_CASES = [(code, screen) for code in sorted(catalogues()) + [SOURCE_LANGUAGE] for screen in LANGUAGE_SCREENS]


@pytest.mark.parametrize("code, screen", LANGUAGE_CASES,
                         ids=[f"{code} on {w} x {h} at {dpr:g}" for code, (w, h, dpr, _) in LANGUAGE_CASES])
def test_language_on_screen(visit, code, screen):
    """Every language the page has, the captions' own too, on every screen of LANGUAGE_SCREENS: no
    caption's text cut by the window's edge or over another part or caption, nothing to scroll
    sideways."""
    width, height, dpr, mobile = screen
    visit.browser.emulate(width, height, dpr, mobile, touch=False)
    visit.browser.open("about:blank")
    errors = visit.open(f"#lang={code}")
    if visit.browser.evaluate("document.documentElement.lang") != code:
        errors.append(f"the page is not in {code}")
    errors += visit.browser.evaluate(TEXT_FAULTS)
    visit.screenshot(f"{code}-{width}x{height}-dpr{dpr:g}")
    no_errors(errors)


TEXT_SPACING_SCREENS = [(800, 600, 1, False), (390, 844, 3, True), (320, 568, 2, True)]


@pytest.fixture(scope="module")
def own_styles(browser):
    """The visitor's own styles come from the browser's settings or an extension, which the page's
    content security policy does not govern; here they come through the page's script."""
    browser.driver.execute_cdp_cmd("Page.enable", {})
    browser.driver.execute_cdp_cmd("Page.setBypassCSP", {"enabled": True})


@pytest.mark.parametrize("screen", TEXT_SPACING_SCREENS, ids=[f"{w} x {h} at {dpr:g}" for w, h, dpr, _ in TEXT_SPACING_SCREENS])
def test_text_spacing(visit, own_styles, screen):
    """WCAG 1.4.12's text spacing applied by a user style once the page is open (line height 1.5,
    paragraphs 2 em apart, letters 0.12 em, words 0.16 em): no caption's text cut by the window's
    edge or over another component or caption's text, nothing to scroll sideways; and none of that
    without it either."""
    width, height, dpr, mobile = screen
    visit.browser.emulate(width, height, dpr, mobile, touch=False)
    errors = visit.open()
    errors += [f"the page's own spacing: {fault}" for fault in visit.browser.evaluate(TEXT_FAULTS)]
    visit.browser.driver.execute_script("const style = document.createElement('style'); style.textContent = arguments[0];"
                                        " document.head.appendChild(style);", TEXT_SPACING)
    faults = poll(lambda: visit.browser.evaluate(TEXT_FAULTS), lambda found: not found, 3)
    visit.screenshot(f"text-spacing-{width}x{height}-dpr{dpr:g}")
    no_errors(errors + [f"with text spacing: {fault}" for fault in faults])
