// The page's benchmark, in a build of its own (site-with-bench, for scripts/web_bench.py): page.js
// hands it the page once the first frame is painted. It times a whole track-bar step to pixels and
// the core's part of it, then the preview alone at ?bench=X,Y,DEGREES,TENTHS (the state the native benchmarks time, as
// their label gives it), each over many runs; the figures (microseconds, medians of rounds) land in the
// page for the harness. AffineBenchTime is the timing, which the page of OpenCV.js that
// web_bench.py serves (bench/opencv-js/) uses too, so that both are timed alike.

// The median over rounds of one run of work(i), in microseconds. A round lasts ROUND_MS at least,
// so that a clock that ticks in milliseconds (as Firefox's and WebKit's may) moves a round's figure
// by 2 % at most; the runs a round takes are found first.
function AffineBenchTime(rounds, work) {
  "use strict";
  const ROUND_MS = 100;
  const timed = runs => {
    const start = performance.now();
    for (let i = 0; i < runs; ++i)
      work(i);
    return performance.now() - start;
  };
  let runs = 16;
  while (timed(runs) < ROUND_MS)
    runs *= 2;
  const results = [];
  for (let r = 0; r < rounds; ++r)
    results.push(timed(runs) * 1000 / runs);
  return results.sort((a, b) => a - b)[results.length >> 1];
}

function AffinePageBench(page) {  // eslint-disable-line no-unused-vars
  "use strict";
  const {core, bars, query} = page;
  if (!query.has("bench"))
    return;
  const time = AffineBenchTime;
  // The step as the window's benchmark times it (step/trackbar): TrackBar1 one position and back,
  // from the start; then the preview at the state the native benchmarks time.
  const first = bars[0], start = first.value;
  const step_us = time(9, i => first.setValue(i % 2 ? start : start + 1));
  // The core's part of it alone (the handler and both views' paints, nothing put on the page); an
  // even number of runs leaves the core where the bar stands.
  const core_us = time(9, i => core._AffineTrackBarChange(0, i % 2 ? start : start + 1));
  const state = query.get("bench").split(",").map(Number);
  if (state.length === bars.length && state.every(Number.isInteger))
    state.forEach((position, i) => bars[i].setValue(position));
  time(3, () => core._AffinePaintPreview());  // until the browser has compiled the module fully
  const figures = {preview_us: time(15, () => core._AffinePaintPreview()), step_us, core_us};
  const out = document.createElement("pre");
  out.id = "Bench";
  out.textContent = JSON.stringify(figures);
  document.body.appendChild(out);
  document.body.dataset.bench = out.textContent;
}
