"""The page's looks beyond its own colours, in Chromium's emulation: a contrast theme (forced
colours, as Chromium emulates Windows' own), where every bar's channel, ticks and thumb show in the
system's colours and the focused bar in the highlight colour; printed as Chromium prints by default
(no backgrounds), read back from its PDF, every bar's tick marks there and no focus mark; the
visitor's dark colour scheme, the window's surfaces and bars dark and its text light. The views'
pixels stay as they are under each."""
import base64
import os
import re
import subprocess

from e2e_common import VIEW_PLACES, WINDOW_SIZE, Screenshot, no_errors

# Each bar's parts as laid out: the bar, its channel, its ticks and its thumb, in CSS pixels.
BAR_PARTS = """return [1, 2, 3, 4].map(i => {
    const bar = document.getElementById('TrackBar' + i), box = e => e.getBoundingClientRect();
    const rect = e => { const r = box(e); return [r.left, r.top, r.width, r.height]; };
    return {bar: rect(bar), channel: rect(bar.querySelector('.channel')), thumb: rect(bar.querySelector('.thumb')),
            ticks: [...bar.querySelectorAll('.tick')].map(rect)};
})"""


def system_colour(driver, name, over=(255, 255, 255)):
    """A CSS system colour as the page resolves it, as the RGB triple it shows over a colour (Chromium
    gives its emulated highlight some transparency)."""
    text = driver.execute_script(
        "const e = document.createElement('div'); e.style.color = arguments[0]; document.body.appendChild(e);"
        " const c = getComputedStyle(e).color; e.remove(); return c;", name)
    *rgb, alpha = [float(v) for v in re.findall(r"[\d.]+", text)] + ([1.0] if text.startswith("rgb(") else [])
    return tuple(round(alpha * c + (1 - alpha) * b) for c, b in zip(rgb, over))


def near(colour, colours, within=2):
    """Whether any of colours is colour give or take rounding."""
    return any(all(abs(a - b) <= within for a, b in zip(colour, c)) for c in colours)


def tick_errors(shot, bars, where, background):
    """Each tick mark's middle pixel unlike the background there."""
    errors = []
    for i, parts in enumerate(bars, 1):
        hidden = [t for t in parts["ticks"]
                  if shot.pixel(int(t[0] + t[2] / 2), int(t[1] + t[3] / 2)) == background]
        if hidden or not parts["ticks"]:
            errors.append(f"{where}: {len(hidden)} of TrackBar{i}'s {len(parts['ticks'])} tick marks not shown")
    return errors


def region(shot, rect):
    left, top, width, height = (int(round(v)) for v in rect)
    return [shot.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]


DARK_PARTS = """(() => {
  const colour = e => getComputedStyle(e).backgroundColor, light = c => c.match(/\\d+/g).slice(0, 3).reduce((a, v) => a + +v, 0) / 3;
  const form = document.getElementById('Form1'), label = document.getElementById('Label1');
  return {page: light(colour(document.documentElement)), window: light(colour(form)),
          text: light(getComputedStyle(label).color),
          channel: light(colour(document.querySelector('.trackbar .channel')))};
})()"""


def views_changed_errors(before, after, what):
    """The views' pixels that a change of the page's colours (what) changed, which it must not."""
    changed = [p for p in VIEW_PLACES if after.pixel(*p) != before.pixel(*p)]
    return [f"{what} changed {len(changed)} pixels of the views, the first at {changed[0]}"] if changed else []


def under_media(visit, feature, value, before):
    """The page opened and its screenshot named before, then the media feature emulated: the
    errors of the opening, and the screenshot."""
    driver = visit.browser.driver
    errors = visit.open()
    shot = visit.screenshot(before)
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": feature, "value": value}]})
    assert driver.execute_script(f"return matchMedia('({feature}: {value})').matches"), \
        f"the browser did not take {feature}: {value}"
    return errors, shot


def test_dark_colour_scheme(visit):
    """Under the visitor's dark colour scheme: the window's surface and bars dark, its text light,
    and the views' pixels what they are in the light scheme."""
    driver = visit.browser.driver
    errors, light = under_media(visit, "prefers-color-scheme", "dark", "light")
    parts = driver.execute_script(f"return {DARK_PARTS};")
    corner = (WINDOW_SIZE[0] - 2, WINDOW_SIZE[1] - 2)  # the window's surface, below its parts
    dark, _ = visit.wait_for("dark", lambda shot: [] if sum(shot.pixel(*corner)) < 240 else ["not dark yet"])
    if sum(dark.pixel(*corner)) >= 240:
        errors.append(f"in the dark scheme the window's surface shows {dark.pixel(*corner)}")
    if not (parts["page"] < 80 and parts["window"] < 80 and parts["channel"] < 100 and parts["text"] > 170):
        errors.append(f"in the dark scheme the page's lightness is {parts} (surfaces dark, text light expected)")
    no_errors(errors + views_changed_errors(light, dark, "the dark scheme"))


def test_contrast_theme_shows_every_part(visit):
    """The page in forced colours: the bars in the system's colours, the focus in the highlight colour."""
    driver = visit.browser.driver
    errors, plain = under_media(visit, "forced-colors", "active", "plain")
    canvas = system_colour(driver, "Canvas")
    text, highlight = (system_colour(driver, name, canvas) for name in ("CanvasText", "Highlight"))
    bars = driver.execute_script(BAR_PARTS)
    focused = visit.screenshot("forced-colours")
    errors += tick_errors(focused, bars, "forced colours", canvas)
    for i, parts in enumerate(bars, 1):
        x, y, w, h = parts["thumb"]
        edge = focused.pixel(int(x), int(y + h / 2))  # the thumb's left border
        if edge == canvas:
            errors.append(f"TrackBar{i}'s thumb has no edge: {edge}")
        x, y, w, h = parts["channel"]
        if focused.pixel(int(x + w / 2), int(y)) != text:
            errors.append(f"TrackBar{i}'s channel is not edged in the text colour")
    # TrackBar1 has the focus as the page opens; then TrackBar2 (one Tab on).
    first = [v + d for v, d in zip(bars[0]["bar"], (-4, -4, 8, 8))]
    if not near(highlight, set(region(focused, first))):
        errors.append(f"the focused TrackBar1 shows no highlight colour {highlight}")
    visit.browser.keys(["Tab"])
    moved = visit.screenshot("forced-colours-focus-moved")
    if region(moved, first) == region(focused, first):
        errors.append("TrackBar1 looks the same focused and unfocused")
    if near(highlight, set(region(moved, first))):
        errors.append("TrackBar1 still shows the highlight colour once the focus has left it")
    no_errors(errors + views_changed_errors(plain, focused, "forced colours"))


def test_printed_with_tick_marks(visit, out):
    """The page printed with Chromium's defaults (no background graphics), at 96 dots an inch."""
    driver = visit.browser.driver
    errors = visit.open()
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    bars = driver.execute_script(BAR_PARTS)
    width, height = WINDOW_SIZE
    pdf = driver.execute_cdp_cmd("Page.printToPDF", {
        "printBackground": False, "paperWidth": (width + 40) / 96, "paperHeight": (height + 40) / 96,
        "marginTop": 0, "marginBottom": 0, "marginLeft": 0, "marginRight": 0, "pageRanges": "1"})
    path = os.path.join(out, "printed.pdf")
    with open(path, "wb") as out:
        out.write(base64.b64decode(pdf["data"]))
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", path, path[:-4]], check=True, timeout=60)
    printed = Screenshot(path[:-4] + ".png")
    errors += tick_errors(printed, bars, "printed", (255, 255, 255))
    blue = (0x3a, 0x7b, 0xd5)
    for i, parts in enumerate(bars, 1):
        if blue in region(printed, parts["thumb"]):
            errors.append(f"TrackBar{i}'s thumb is printed with the focus mark")
    no_errors(errors)
