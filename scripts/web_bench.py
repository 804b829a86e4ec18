#!/usr/bin/env python3
"""The page's speed beside the program's, on this machine, in one run of interleaved rounds: each
round times natively the preview (core_bench's preview/turned, dispatched to this processor's copy
of the loop, and the same with the baseline loop alone: SSE2 on x86-64) and a whole track-bar step
to pixels (window_bench's step/trackbar, headless: TrackBar1 one position and back from the start),
then the page's (its ?bench, in the page's build that carries its benchmark: the same step, and the
preview at the state core_bench timed) in each engine, through the drivers of the tests
(tests/engines.py), and OpenCV.js's warpAffine at core_bench's warpAffine matrix in the same
browser, timed alike (bench/opencv-js/, the npm package pinned there). Each ratio is the median of
the rounds' ratios, with their spread; then where the page's step goes, the first frame after
navigation in each engine and what the page loads.

usage: web_bench.py SITE_WITH_BENCH CORE_BENCH BASELINE_CORE_BENCH WINDOW_BENCH [ROUNDS] [ENGINES]
ENGINES: comma-separated, of chromium, firefox, webkit (all three unless given)"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from browser import Served  # noqa: E402
from e2e_common import PREVIEW_SIZE, Picture, poll  # noqa: E402
from engines import VIEWPORT, engine  # noqa: E402

# The goals, as ratios of the page's time to the program's.
GOALS = {"preview / native baseline": 1.25, "preview / native dispatched": 2.0, "step / window": 1.5,
         "preview / OpenCV.js warpAffine": 0.25}
OPENCV = os.path.join(ROOT, "bench", "opencv-js")
OPENCV_JS = os.path.join(OPENCV, "node_modules", "@techstark", "opencv-js", "dist", "opencv.js")
PICTURE = os.path.join(ROOT, "demo", "resources", "picture.bmp")
FIRST_FRAME_GOAL_MS = 100


def native(program, pattern, env=None):
    """The medians (microseconds) of the program's benchmarks whose names match pattern, and each
    one's label (the state it timed, where it says)."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([program, f"--benchmark_filter={pattern}", f"--benchmark_out={out.name}",
                        "--benchmark_out_format=json"], check=True, capture_output=True,
                       env=dict(os.environ, **(env or {})))
        results = json.load(out)["benchmarks"]
    medians = [b for b in results if b.get("aggregate_name") == "median"]
    labels = {b["run_name"].split("/repeats:")[0]: b.get("label") for b in results if b.get("label")}
    return {b["run_name"].split("/repeats:")[0]: b["real_time"] for b in medians}, labels


def page_figures(browser, url, state):
    """The page's own timing of its preview and step (microseconds), at the state given."""
    browser.open(f"{url}?bench={state}")
    found = poll(lambda: browser.script("document.body.dataset.bench || null"), bool, 180, 0.2)
    if not found:
        raise RuntimeError("the page's benchmark never finished")
    return json.loads(found)


def opencv_folder(site):
    """A folder of OpenCV.js's page, its timing (the site's page_bench.js) and opencv.js."""
    folder = tempfile.mkdtemp(prefix="affine-opencv-js-")
    shutil.copy(os.path.join(OPENCV, "opencv_bench.html"), folder)
    shutil.copy(os.path.join(site, "page_bench.js"), folder)
    shutil.copy(OPENCV_JS, folder)
    return folder


def opencv_figure(browser, url, matrix, source):
    """OpenCV.js's warpAffine of a target of the preview's size from a source of the picture's
    (microseconds), checked to have written every pixel: the state timed lies wholly inside the
    picture."""
    (width, height), pixels = PREVIEW_SIZE, PREVIEW_SIZE[0] * PREVIEW_SIZE[1]
    browser.open(f"{url}?matrix={matrix}&source={source.width}x{source.height}&target={width}x{height}")
    found = poll(lambda: browser.script("document.body.dataset.opencv || null"), bool, 180, 0.2)
    if not found:
        raise RuntimeError("OpenCV.js's benchmark never finished")
    figure = json.loads(found)
    if figure["written"] != pixels:
        raise RuntimeError(f"OpenCV.js's warpAffine wrote {figure['written']} of the {pixels} pixels")
    return figure["warp_us"]


def first_frames(browser, url, count=8):
    """The first frame's time after each of count navigations (ms since each one began)."""
    times = []
    for i in range(count):
        browser.open(f"{url}?navigation={i}")
        times.append(float(poll(lambda: browser.script("document.body.dataset.firstFrame || null"), bool, 30, 0.02)))
    return times


def spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})"


def main(site, core_bench, baseline_bench, window_bench, rounds="3", engines="chromium,firefox,webkit"):
    server = Served(site)
    url = server.url()
    folder = opencv_folder(site)
    opencv_server = Served(folder)
    opencv_url = opencv_server.url("opencv_bench.html")
    picture = Picture(PICTURE)
    browsers = {}
    try:
        for name in engines.split(","):
            browsers[name] = engine(name, VIEWPORT)
        ratios = {name: {goal: [] for goal in GOALS} for name in browsers}
        parts = {name: [] for name in browsers}  # each round's step, core and preview (us)
        for round_number in range(int(rounds)):
            core, labels = native(core_bench, "^preview/turned/|^warpAffine/turned/")
            baseline, _ = native(baseline_bench, "^preview/turned/")
            window, _ = native(window_bench, "^step/trackbar/", {"QT_QPA_PLATFORM": "offscreen"})
            line = (f"round {round_number + 1}: native preview {core['preview/turned']:.1f} us (baseline loop "
                    f"{baseline['preview/turned']:.1f} us), window step {window['step/trackbar']:.1f} us")
            for name, browser in browsers.items():
                page = page_figures(browser, url, labels["preview/turned"])  # the state core_bench timed
                ratios[name]["preview / native baseline"].append(page["preview_us"] / baseline["preview/turned"])
                ratios[name]["preview / native dispatched"].append(page["preview_us"] / core["preview/turned"])
                ratios[name]["step / window"].append(page["step_us"] / window["step/trackbar"])
                warp = opencv_figure(browser, opencv_url, labels["warpAffine/turned"], picture)
                ratios[name]["preview / OpenCV.js warpAffine"].append(page["preview_us"] / warp)
                parts[name].append((page["step_us"], page["core_us"], page["preview_us"]))
                line += (f"; {name} preview {page['preview_us']:.1f} us, step {page['step_us']:.1f} us, "
                         f"OpenCV.js {warp:.1f} us")
            print(line)
        print("\nratio of the page's time to the program's (and to OpenCV.js's in the same browser): median of the"
              " rounds (their spread), goal")
        for name in browsers:
            for goal, limit in GOALS.items():
                values = ratios[name][goal]
                verdict = "within" if statistics.median(values) <= limit else "over"
                print(f"  {name:8} {goal:31} {spread(values):20} {verdict} {limit}")
        print("\nwhere the page's step goes (us, medians of the rounds): the core's handler and paints (of them"
              " the preview's,\ntimed alone at the benchmark's state), then the script's part: the canvases' puts,"
              " the label's text, the attributes")
        for name in browsers:
            step, core_part, preview = (statistics.median(p[i] for p in parts[name]) for i in range(3))
            print(f"  {name:8} step {step:.1f} = core {core_part:.1f} (preview about {preview:.1f}) + script {step - core_part:.1f}")
        print(f"\nfirst frame after navigation (ms; goal {FIRST_FRAME_GOAL_MS}): the first time, then the median")
        for name, browser in browsers.items():
            times = first_frames(browser, url)
            print(f"  {name:8} {times[0]:.0f}, then {statistics.median(times[1:]):.0f} "
                  f"({', '.join(f'{t:.0f}' for t in times[1:])})")
        chromium = browsers.get("chromium")
        if chromium:
            names = ["index.html"] + chromium.script(
                "performance.getEntriesByType('resource').map(r => r.name.split('/').pop().split('?')[0])")
            # What a visitor's page loads: the benchmark's own script left out.
            sizes = {name: os.path.getsize(os.path.join(site, name)) for name in names if name != "page_bench.js"}
            print(f"\nthe page loads {sum(sizes.values())} bytes: " + ", ".join(f"{n} {s}" for n, s in sizes.items()))
    finally:
        for browser in browsers.values():
            browser.close()
        server.close()
        opencv_server.close()
        shutil.rmtree(folder)


if __name__ == "__main__":
    if not 5 <= len(sys.argv) <= 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
