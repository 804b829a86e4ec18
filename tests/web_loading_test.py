"""The page as it loads, in Chromium: whole from its first paint (the parts where they stay, the
bars there and the value labels at their start while the module is on its way; nothing shown
before the script has arranged the parts; without JavaScript, the message in the window's place);
a browser without WebAssembly, and the site without its module, each with its message; with
WebAssembly's vectors the page fetches its module alone, without them the module built without
them alone, and shows the Linux program's views either way; installable as an app; the shipped site
ignores ?bench, which the benchmark's own build runs."""
import json
import os
import re
import shutil
import time

import pytest

from browser import Served
from e2e_common import START, Screenshot, no_errors, poll, shown_value, views_differ
from engines import SERVICE_WORKER_ACTIVE, VIEWPORT, Chromium, Visit


@pytest.fixture
def own_chromium():
    """A Chromium of the test's own, for a test that changes the browser for good (takes
    WebAssembly or its vectors away)."""
    browser = Chromium(VIEWPORT)
    yield browser
    browser.close()


def message_errors(browser, url, words):
    """The page that cannot run shows its message, naming what is missing, in the window's place."""
    from selenium.webdriver.common.by import By
    browser.open(url)
    poll(lambda: browser.script("!document.getElementById('Message').hidden"), bool, 20, 0.05)
    message, errors = browser.driver.find_element(By.ID, "Message"), []
    if not message.is_displayed() or words not in message.text:
        errors.append(f"the page shows {message.text!r}, expected a message about {words}")
    if browser.driver.find_element(By.ID, "Form1").is_displayed():
        errors.append("the window is still shown")
    return errors


def test_without_webassembly(own_chromium, page_url):
    """(Chromium keeps WebAssembly whatever V8 flag it is given: a browser without it is made by
    taking it away before the page's scripts run.)"""
    own_chromium.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": "delete globalThis.WebAssembly;"})
    no_errors(message_errors(own_chromium, page_url, "WebAssembly"))


def test_without_its_module(own_chromium, options, out):
    copy = os.path.join(out, "site-without-module")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(options.site, copy, ignore=shutil.ignore_patterns("affine_page.js"))
    served = Served(copy)
    try:
        no_errors(message_errors(own_chromium, served.url(), "affine_page.js"))
    finally:
        served.close()


# A browser whose WebAssembly has no vectors, made before the page's scripts run: the module built
# with them (its bytes handed in as SIMD_BYTES) fails to compile by every route, and the smallest
# module that uses them does not validate.
WITHOUT_SIMD = """(() => {
  const simd = Uint8Array.from(atob(SIMD_BYTES), c => c.charCodeAt(0));
  const bytesOf = b => b instanceof Uint8Array ? b : ArrayBuffer.isView(b) ? new Uint8Array(b.buffer, b.byteOffset, b.byteLength)
                                                 : b instanceof ArrayBuffer ? new Uint8Array(b) : null;
  const usesSimd = b => {
    const u = bytesOf(b);
    if (!u) return false;
    if (u.length < 64) return u.includes(0xfd);  // a probe: any vector instruction
    if (u.length !== simd.length) return false;
    for (let i = 0; i < u.length; ++i) if (u[i] !== simd[i]) return false;
    return true;
  };
  const refuse = () => new WebAssembly.CompileError("this browser has no WebAssembly SIMD");
  const W = WebAssembly, validate = W.validate, compile = W.compile, instantiate = W.instantiate, Module = W.Module;
  W.validate = b => !usesSimd(b) && validate(b);
  W.compile = b => usesSimd(b) ? Promise.reject(refuse()) : compile(b);
  W.instantiate = (b, i) => usesSimd(b) ? Promise.reject(refuse()) : instantiate(b, i);
  W.Module = function (b) { if (usesSimd(b)) throw refuse(); return new Module(b); };
  W.Module.prototype = Module.prototype;
  for (const name of ["compileStreaming", "instantiateStreaming"]) delete W[name];
})();"""
MODULES = """performance.getEntriesByType('resource').map(e => e.name.split('/').pop()).filter(n => n.startsWith('affine_page'))"""
PAGE_BYTES = 400 * 1024


def module_bytes(path):
    """The WebAssembly inside a module's script, base64 as it stands there (from its magic number)."""
    with open(path, encoding="utf-8") as f:
        return re.search(r"data:application/octet-stream;base64,(AGFzbQ[A-Za-z0-9+/=]*)", f.read()).group(1)


@pytest.mark.parametrize("simd, module", [(True, "affine_page.js"), (False, "affine_page_nosimd.js")],
                         ids=["with WebAssembly's vectors", "without them"])
def test_module_for_the_browser(own_chromium, page_url, options, out, picture, simd, module):
    """The page fetches the module this browser can run alone, shows the Linux program's views with
    it, and what it loads stays under PAGE_BYTES."""
    if not simd:
        source = WITHOUT_SIMD.replace("SIMD_BYTES", json.dumps(module_bytes(os.path.join(options.site, "affine_page.js"))))
        own_chromium.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
    visit = Visit(own_chromium, page_url, out, 1, picture)
    errors = visit.open()
    fetched = own_chromium.evaluate(MODULES)
    if fetched != [module]:
        errors.append(f"the page fetched {fetched}, expected {module} alone")
    assert own_chromium.evaluate("document.body.dataset.firstFrame"), \
        "the page shows: " + str(own_chromium.evaluate("document.getElementById('Message').textContent"))
    native = Screenshot(os.path.join(options.native_states, "1-start.png"))
    _, differ = visit.wait_for(f"{'with' if simd else 'without'}-simd", lambda s: views_differ(s, 1, native))
    if differ:
        errors.append(f"{module}: {len(differ)} pixels of the views differ from the Linux program's")
    loaded = sum(os.path.getsize(os.path.join(options.site, name))
                 for name in ("index.html", "page.css", "page.js", "icon.svg", module))
    if loaded > PAGE_BYTES:
        errors.append(f"with {module} the page loads {loaded} bytes, more than {PAGE_BYTES}")
    no_errors(errors + [f"console: {line}" for line in own_chromium.console()])


def test_installable(visit):
    """Over http the page is an app Chromium can install: its installability check finds nothing."""
    errors = visit.open()
    driver = visit.browser.driver
    poll(lambda: driver.execute_script("return !!document.querySelector('link[rel=manifest]')"), bool, 5)
    found = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
    no_errors(errors + [f"installability: {e['errorId']} {e.get('errorArguments', '')}" for e in found])


def test_shipped_site_runs_no_benchmark(visit, options):
    """?bench in the shipped site's address changes nothing: no benchmark runs, the bars stay at
    their start; in the benchmark's own build the same address runs it (which shows that this
    check sees a benchmark where one runs)."""
    query, browser = "?bench=100,200,30,20", visit.browser
    errors = visit.open()
    start = visit.positions()
    errors += visit.open(query)
    time.sleep(1.5)
    ran = browser.evaluate("[document.body.dataset.bench || null, !!document.getElementById('Bench')]")
    if ran != [None, False]:
        errors.append(f"the shipped site ran the page's benchmark: {ran}")
    if visit.positions() != start:
        errors.append(f"?bench moved the shipped site's bars to {visit.positions()}")
    bench = Served(options.bench_site)
    try:
        errors += visit.open(query, bench.url())
        if not poll(lambda: browser.evaluate("document.body.dataset.bench || null"), bool, 120, 0.2):
            errors.append("the benchmark's build ran no benchmark either")
    finally:
        bench.close()
    no_errors(errors)


# What a visitor sees of the page: whether the window shows (styled: nothing is painted before the
# style sheet has come), each component's rectangle and text, and the bars' thumbs.
SEEN = """(() => [getComputedStyle(document.getElementById('Form1')).position !== 'relative' ? 'unstyled'
      : getComputedStyle(document.getElementById('Form1')).visibility,
    [...document.querySelectorAll('#Form1 > [id]')].map(e => { const r = e.getBoundingClientRect();
      return [e.id, [r.left, r.top, r.width, r.height], e.classList.contains('label') ? e.textContent : null,
              e.querySelectorAll('.thumb').length]; }),
    !!document.body.dataset.firstFrame])()"""


def settle_worker(browser):
    """Waits for the page's service worker to have installed (it fetches every file, the late ones
    too), so that no fetch of it fails when the test's server goes."""
    poll(lambda: browser.script(SERVICE_WORKER_ACTIVE), bool, 20, 0.1)


FIRST_PAINT_SCREENS = [(800, 600, 1, False), (320, 568, 2, True)]


class TestFirstPaint:
    """The page as it first shows, watched while it loads: a navigation returns at once, and each
    visit is a first one (nothing cached)."""

    @pytest.fixture(scope="class")
    def loading(self, out, picture):
        browser = Chromium(VIEWPORT, page_load="none")
        browser.driver.execute_cdp_cmd("Network.enable", {})
        browser.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        yield Visit(browser, "", out, 1, picture)
        browser.close()

    @pytest.mark.parametrize("screen", FIRST_PAINT_SCREENS, ids=[f"{w} x {h} at {dpr:g}" for w, h, dpr, _ in FIRST_PAINT_SCREENS])
    def test_before_the_module(self, loading, options, screen):
        """With its module late (a slow network): the parts already where they stay once the module
        has come, the bars there and the value labels at their start values (never "Label9")."""
        width, height, dpr, mobile = screen
        browser, errors = loading.browser, []
        labels = {"Label9", "Label10", "Label11", "Label12"}
        starts = dict(zip(sorted(labels, key=lambda n: int(n[5:])), [shown_value(bar, START[bar])[1] for bar in range(4)]))
        late_module = Served(options.site, delays={"affine_page.js": 3, "affine_page_nosimd.js": 3})
        try:
            browser.emulate(width, height, dpr, mobile, touch=False)
            browser.open(late_module.url())
            first = poll(lambda: browser.evaluate(SEEN), lambda seen: seen and seen[0] == "visible", 10, 0.02)
            assert first and first[0] == "visible", "the page never showed"
            loading.screenshot(f"before-the-module-{width}x{height}-dpr{dpr:g}")
            if first[2]:
                errors.append("the module came before the first look, which checks nothing")
            texts = {c[0]: c[2] for c in first[1] if c[0] in labels}
            if texts != starts:
                errors.append(f"before the module the value labels read {texts}, expected {starts}")
            thumbs = sum(c[3] for c in first[1])
            if thumbs != 4:
                errors.append(f"before the module {thumbs} thumbs show, expected the four bars'")
            last = poll(lambda: browser.evaluate(SEEN), lambda seen: seen[2], 20, 0.1)
            moved = [f"{a[0]} {[round(v) for v in a[1]]} -> {[round(v) for v in b[1]]}"
                     for a, b in zip(first[1], last[1]) if a[1] != b[1]]
            if moved:
                errors.append(f"parts moved once the module came: {moved}")
            settle_worker(browser)
        finally:
            late_module.close()
        no_errors(errors + [f"console: {line}" for line in browser.console()])

    def test_nothing_before_the_script(self, loading, options):
        """The script late: the page is parsed up to it and shows nothing yet, not the window's layout."""
        browser = loading.browser
        late_script = Served(options.site, delays={"page.js": 2})
        try:
            browser.emulate(320, 568, 2, True, touch=False)
            browser.open(late_script.url())
            time.sleep(1)
            seen = browser.evaluate(SEEN)
            assert seen and seen[0] in ("hidden", "unstyled"), \
                f"while the script is on its way the window's parts show: {seen and seen[0]}"  # (unstyled: nothing painted yet)
            poll(lambda: browser.evaluate("document.body && document.body.dataset.firstFrame"), bool, 20, 0.1)
            settle_worker(browser)
        finally:
            late_script.close()
        no_errors([f"console: {line}" for line in browser.console()])

    def test_message_without_javascript(self, loading, options):
        """Without JavaScript: the message, on the screen, and no window (read through the protocol)."""
        browser, errors = loading.browser, []
        browser.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        shipped = Served(options.site)
        try:
            browser.emulate(320, 568, 2, True, touch=False)
            browser.open(shipped.url())
            poll(lambda: browser.evaluate("document.readyState"), lambda state: state == "complete", 10, 0.05)
            box = browser.evaluate("(() => { const r = document.getElementById('NoScript')"
                                   " ? document.getElementById('NoScript').getBoundingClientRect() : null;"
                                   " return [r && [r.left, r.top, r.width, r.height],"
                                   " getComputedStyle(document.getElementById('Form1')).display]; })()")
            loading.screenshot("without-javascript")
            if not box or not box[0] or box[0][1] < 0 or box[0][1] + box[0][3] > 568 or box[0][2] <= 0:
                errors.append(f"without JavaScript the message is not on the screen: {box}")
            if box and box[1] != "none":
                errors.append("without JavaScript the empty window shows")
        finally:
            shipped.close()
            browser.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
        no_errors(errors)
