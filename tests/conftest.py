"""What the Python tests share under pytest: the options CTest gives them (tests/cmake/), and the
fixtures every kind of test stands on: the picture, the folder for screenshots, the site served, a
browser of each engine on the page, the program on a virtual X server. A fixture starts what it
needs only when a test asks for it, so that each kind of test needs only its own packages."""
import os
import types

import pytest

OPTIONS = {  # name: (type, default, help)
    "--picture": (str, None, "the program's picture as a BMP file"),
    "--out": (str, None, "the folder for the screenshots and what else a test writes"),
    # The page's tests.
    "--engine": (str, "chromium", "the page's engine: chromium, firefox or webkit"),
    "--site": (str, None, "the site's folder"),
    "--origin": (str, "http", "the page served over http, or opened from the file system (file)"),
    "--dpr": (float, 1.0, "the device-pixel ratio (Chromium's alone)"),
    "--native-states": (str, None, "the Linux program's screenshots of the comparison's states"),
    "--language": (str, None, "the browser's language (the process's locale for WebKit)"),
    "--shipped-site": (str, None, "the site that ships, which takes no fault from its address"),
    "--width": (int, None, "the narrow frame's width"),
    "--one-file": (str, None, "the page in one file"),
    "--window-layout": (str, None, "the native build's window_layout, which prints the window's layout"),
    "--bench-site": (str, None, "the benchmark's build of the site"),
    "--native-program": (str, None, "the Linux program the page's soak ends against"),
    # The program's tests.
    "--program": (str, None, "the program under test"),
    "--native": (str, None, "the native program to compare with"),
    "--views-only": (bool, False, "compare only the two views with the native program's (the Windows program)"),
    "--scale": (int, 1, "QT_SCALE_FACTOR, a whole number"),
    "--program-arguments": (str, "", "arguments handed to the program, which it must ignore"),
    "--at": (str, None, "X,Y,ANGLE,SCALE: the one state the program is taken to"),
    "--tries": (int, 5, "starts ended by a signal at once"),
    "--build": (str, None, "the build folder a packaging test installs from"),
    "--window-tests": (str, None, "the window tests' program"),
    "--output-scale": (int, 1, "the Wayland compositor's output scale"),
    "--icon": (str, None, "the program's icon file"),
    "--root": (str, None, "the source tree's root"),
    # Both.
    "--seconds": (float, 180.0, "how long a soak's random events go on"),
    "--seed": (int, None, "a soak's seed (random unless given)"),
}


def pytest_addoption(parser):
    group = parser.getgroup("affine-demo")
    for name, (kind, default, text) in OPTIONS.items():
        if kind is bool:
            group.addoption(name, action="store_true", help=text)
        else:
            group.addoption(name, type=kind, default=default, help=text)


@pytest.fixture(scope="session")
def options(request):
    """The options as attributes (--native-states as native_states)."""
    return types.SimpleNamespace(**{name[2:].replace("-", "_"): request.config.getoption(name) for name in OPTIONS})


@pytest.fixture(scope="session")
def out(options):
    os.makedirs(options.out, exist_ok=True)
    return options.out


@pytest.fixture(scope="session")
def picture(options):
    from e2e_common import Picture
    return Picture(options.picture)


# The page's tests. A test module may name PAGES (name: HTML, its own pages served beside the site's
# files).

@pytest.fixture(scope="module")
def page_url(request, options):
    """The page's address: served from 127.0.0.1 with the module's own pages beside it, or its file."""
    from browser import Served
    if options.origin == "file":
        yield "file://" + os.path.abspath(os.path.join(options.site, "index.html"))
        return
    server = Served(options.site, getattr(request.module, "PAGES", {}))
    yield server.url()
    server.close()


@pytest.fixture(scope="module")
def browser(options):
    """The engine (--engine) at the device-pixel ratio and in the language the options give."""
    from engines import VIEWPORT, engine
    browser = engine(options.engine, VIEWPORT, options.dpr, options.language)
    yield browser
    browser.close()


@pytest.fixture(scope="module")
def visit(browser, page_url, out, options, picture):
    """The browser on the page, its screenshots numbered in out."""
    from engines import Visit
    return Visit(browser, page_url, out, options.dpr, picture)


@pytest.fixture(autouse=True)
def console_stays_clean(request):
    """The page's errors and warnings during a test that has a browser, unless it makes some on purpose."""
    if "browser" not in request.fixturenames:
        yield
        return
    browser = request.getfixturevalue("browser")
    browser.console()
    yield
    if not request.node.get_closest_marker("console_errors"):
        lines = browser.console()
        assert not lines, "the console: " + "\n".join(lines)
