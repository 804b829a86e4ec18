#!/usr/bin/env python3
"""The page's benchmark in headless Chromium beside the same work natively, in one run: the preview
(core_bench's preview/turned, the x87's arithmetic, and preview/turned_portable, the integer
arithmetic the page runs too) and a whole track-bar step to pixels (window_bench's step/trackbar);
then the first frame's time after navigation and the size of what the page loads.

usage: web_bench.py SITE CORE_BENCH WINDOW_BENCH"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests"))
from browser import Served, chromium  # noqa: E402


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


def main(site, core_bench, window_bench):
    server = Served(site)
    url = server.url()
    driver = chromium()
    try:
        rounds = []
        for _ in range(2):  # native, page, native, page
            core, labels = native(core_bench, "^preview/turned(_portable)?/")
            window, _ = native(window_bench, "^step/trackbar/", {"QT_QPA_PLATFORM": "offscreen"})
            driver.get(url + "?bench=" + labels["preview/turned"])  # the state core_bench timed
            deadline = time.time() + 120
            while time.time() < deadline and not (page := driver.execute_script("return document.body.dataset.bench")):
                time.sleep(0.2)
            page = json.loads(page)
            rounds.append((core, window, page))
            print(f"native preview/turned {core['preview/turned']:.1f} us, "
                  f"preview/turned_portable {core['preview/turned_portable']:.1f} us, "
                  f"step/trackbar {window['step/trackbar']:.1f} us; "
                  f"page preview {page['preview_us']:.1f} us, step {page['step_us']:.1f} us")
            print(f"ratio page preview/native preview/turned: {page['preview_us'] / core['preview/turned']:.2f}")
            print(f"ratio page preview/native preview/turned_portable: "
                  f"{page['preview_us'] / core['preview/turned_portable']:.2f}")
            print(f"ratio page step/native step/trackbar: {page['step_us'] / window['step/trackbar']:.2f}")
        first = []
        for i in range(8):
            driver.get(f"{url}?navigation={i}")
            deadline = time.time() + 30
            while time.time() < deadline and not (frame := driver.execute_script("return document.body.dataset.firstFrame")):
                time.sleep(0.05)
            first.append(float(frame))
        print(f"first frame after navigation: {first[0]:.0f} ms the first time, then median "
              f"{statistics.median(first[1:]):.0f} ms ({', '.join(f'{t:.0f}' for t in first[1:])})")
        names = ["index.html"] + driver.execute_script(
            "return performance.getEntriesByType('resource').map(r => r.name.split('/').pop().split('?')[0])")
        sizes = {name: os.path.getsize(os.path.join(site, name)) for name in names}
        print(f"the page loads {sum(sizes.values())} bytes: " + ", ".join(f"{n} {s}" for n, s in sizes.items()))
    finally:
        driver.quit()
        server.close()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
