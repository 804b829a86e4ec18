"""The page soaked in Chromium: random key presses, clicks, held buttons, drags, wheel notches,
finger taps and drags on all four track bars for --seconds (from --seed, printed, so that a run can
be replayed); then no error box, no uncaught error, no unhandled rejection, no console error; the
views where the events left them the Linux program's (--native-program, taken there by keys); the
WebAssembly memory unchanged and the JS heap, collected before each sample, not growing by more
than HEAP_GROWTH / 2 in each of the last two thirds of the time (growth that goes on, not one
allocation)."""
import os
import random
import time

from e2e_common import BAR_LEFT, BAR_WIDTH, TRACK_BARS, Screenshot, no_errors, thumb_centre, views_differ, window_tests
from engines import PROTOCOL_KEYS, Input, inside



# What the soak lets the JS heap grow by between its 50th event and its end, garbage collected
# before each sample. The events go to the browser's input pipeline directly (the DevTools
# protocol's Input domain, what chromedriver's actions become) and the page is read by
# Runtime.evaluate: chromedriver's own commands leave some of the page's heap behind each, which
# would hide a leak of the page's. The bound is twice what the page's first events leave (its
# caches settling), well under what a leak of one view a change would add.
HEAP_GROWTH = 64 * 1024
# Before the page's scripts: errors nobody caught, and the module's memory, for the soak to read.
SOAK_WATCH = """
window.soakErrors = [];
addEventListener('error', e => soakErrors.push('uncaught: ' + e.message));
addEventListener('unhandledrejection', e => soakErrors.push('unhandled rejection: ' + e.reason));
for (const name of ['instantiate', 'instantiateStreaming']) {
  const original = WebAssembly[name];
  WebAssembly[name] = function (...args) {
    return original.apply(this, args).then(result => {
      const exports = (result.instance || result).exports;
      for (const value of Object.values(exports))
        if (value instanceof WebAssembly.Memory) window.soakMemory = value;
      return result;
    });
  };
}
"""
SOAK_KINDS = {"key", "click", "hold", "drag", "wheel", "tap", "finger-drag"}  # as soak_event names them


def heap_bytes(driver):
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    return driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]


def soak_event(browser, typing, rng):
    """One random event on a random track bar; its description."""
    bar = rng.randrange(4)
    top, low, high = TRACK_BARS[bar]
    shown = float(browser.evaluate(f"document.getElementById('TrackBar{bar + 1}').getAttribute('aria-valuenow')"))
    x, y = thumb_centre(bar, round(shown * 10) if bar == 3 else int(shown))  # the scale shows tenths
    anywhere = (rng.randrange(BAR_LEFT, BAR_LEFT + BAR_WIDTH), top + rng.randrange(0, 25))  # the bar (17 high) or just below
    kind = rng.choice(["key", "click", "hold", "drag", "wheel", "tap", "finger-drag"])
    if kind == "key":
        name, shift = rng.choice(list(PROTOCOL_KEYS)), rng.random() < 0.2
        typing.key(name, shift)
        return f"key {'shift+' if shift else ''}{name}"
    if kind == "click":
        typing.press(*anywhere)
        typing.release(*anywhere)
        return f"click {anywhere}"
    if kind == "hold":
        hold = rng.uniform(0.1, 0.8)
        typing.press(*anywhere)
        time.sleep(hold)
        typing.release(*anywhere)
        return f"hold {anywhere} {hold:.2f} s"
    if kind == "drag":
        dx, dy = rng.randrange(-160, 161), rng.randrange(-30, 31)
        typing.drag(x, y, x + dx, y + dy)
        return f"drag {bar} by {dx}, {dy}"
    if kind == "wheel":
        notch = rng.choice([-120, 120])
        typing.wheel(*anywhere, notch)
        return f"wheel {anywhere} {notch}"
    if kind == "tap":
        typing.finger([anywhere])
        return f"tap {anywhere}"
    dx = rng.randrange(-100, 101)
    typing.finger([(x, y), inside(x + dx // 2, y + 1), inside(x + dx, y + 2)])
    return f"finger-drag {bar} by {dx}"


def test_soak(visit, options, out):
    """Random events for --seconds, then the page whole: see the module's description."""
    browser, driver = visit.browser, visit.browser.driver
    seed = options.seed if options.seed is not None else random.randrange(1 << 32)
    print(f"soak: seed {seed}, {options.seconds:g} s (replay with --seed {seed})")
    rng = random.Random(seed)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SOAK_WATCH})
    errors = visit.open()
    typing = Input(driver)
    memory = browser.evaluate("window.soakMemory ? soakMemory.buffer.byteLength : null")
    start = time.time()
    events, deadline, next_sample, heaps = 0, start + options.seconds, start + 30, []
    last, kinds = [], set()
    while time.time() < deadline:
        last = (last + [soak_event(browser, typing, rng)])[-5:]
        kinds.add(last[-1].split()[0])
        events += 1
        # The heap at a third and at two thirds of the time (with every kind of event come by the
        # first): growth that goes on shows in both of the later thirds; what the page or the engine
        # makes once (on one long drag, say) falls into one of them only.
        for third in (1, 2):
            if len(heaps) == third - 1 and time.time() - start >= options.seconds * third / 3 and kinds >= SOAK_KINDS:
                heaps.append((events, heap_bytes(driver)))
        if time.time() > next_sample:
            print(f"soak: {events} events in {time.time() - start:.0f} s, JS heap {heap_bytes(driver) / 1024:.0f} KB")
            next_sample += 30
        if browser.evaluate("document.getElementById('ErrorBox').open"):
            errors.append(f"the error box opened after event {events} ({last[-1]}): "
                          + browser.evaluate("document.getElementById('ErrorText').textContent"))
            break
    time.sleep(0.5)  # a held button's last page
    heap_at_end = heap_bytes(driver)
    memory_at_end = browser.evaluate("window.soakMemory ? soakMemory.buffer.byteLength : null")
    heaps.append((events, heap_at_end))
    print(f"soak: {events} events; JS heap " + ", ".join(f"{h / 1024:.0f} KB after {n}" for n, h in heaps)
          + f"; WebAssembly memory {memory} bytes, then {memory_at_end}")
    if memory is None or memory_at_end != memory:
        errors.append(f"the WebAssembly memory went from {memory} to {memory_at_end} bytes")
    if len(heaps) < 3:
        errors.append(f"the soak sampled the heap {len(heaps)} times, not 3 (every kind of event: {sorted(kinds)})")
    elif all(later - earlier > HEAP_GROWTH / 2 for (_, earlier), (_, later) in zip(heaps, heaps[1:])):
        errors.append(f"the JS heap kept growing: {[h for _, h in heaps]} bytes, by more than "
                      f"{HEAP_GROWTH // 2048} KB in each of the last two thirds")
    errors += browser.evaluate("soakErrors")
    # Where the events left the bars: the Linux program taken there by keys shows the same views.
    params = visit.positions()
    print(f"soak: the bars end at {params}; the last events: {'; '.join(last)}")
    native_dir = os.path.join(out, "linux-at-end")
    shown = window_tests(options.native_program, options.picture, native_dir, "", "test_states",
                         "--at", ",".join(map(str, params)), timeout=120)
    assert shown == 0, "\n".join(errors + [f"the Linux program did not show {params}"])
    native = Screenshot(os.path.join(native_dir, "at.png"))
    shot, differ = visit.wait_for("soak-end", lambda s: views_differ(s, visit.ratio, native))
    if differ:
        errors.append(f"at the end {len(differ)} pixels of the views differ from the Linux program's at {params}, "
                      f"the first at {differ[0]}")
    no_errors(errors)
