// The create handler's part, then the first paint; ?fault=HANDLER puts a fault into that handler
// (the tests' way to see the error box).
function formCreate() {
  sourceView = new View("PaintBox2");
  preview = new View("PaintBox1");
  const separator = coreString(decimalSeparator()), fault = coreString(query.get("fault") || "");
  core._AffineFormCreate(sourceView.width, sourceView.height, preview.width, preview.height, separator, fault);
  core._free(separator);
  core._free(fault);
  putTransfers();  // the values in the visitor's language
  // Opened with positions in its address: the bars moved there before the first paint, each
  // through the change handler as a move of the bar would be.
  address.read().forEach((position, i) => {
    const bar = bars[i];
    if (position === null || position === bar.value)
      return;
    bar.value = position;
    bar.show();
    runHandler(() => core._AffineTrackBarChange(i, position));
  });
  window.addEventListener("hashchange", () =>
    address.read().forEach((position, i) => { if (position !== null) bars[i].setValue(position); }));
  runHandler(() => core._AffineFormShow());
  document.getElementById("Form1").setAttribute("aria-busy", "false");
  document.body.dataset.firstFrame = String(performance.now());
  // The benchmark's build (site-with-bench) adds its script, which gets the page once it has painted.
  if (typeof AffinePageBench === "function")
    setTimeout(() => AffinePageBench({core, bars, query}), 0);
}

// This script runs at the end of the page's body, before its first paint: the bars are made
// from the table the page was written with, at their start, and the parts are arranged for the
// screen at once (nothing moves once the module has come); until then the page keeps them
// unseen. The captions first show in their own face: until it is ready (decoded from the style
// sheet) the window's parts stay unseen, so that no caption is laid out twice before the
// visitor's eyes. Then the first bar takes the focus (an unseen one cannot), and once that first
// paint is made the module is fetched: the views come after it, so that nothing the visitor
// reads waits for the module (nor, on a slow network, shares the bandwidth with it).
JSON.parse(document.getElementById("TrackBars").textContent).forEach((role, i) => bars.push(new TrackBar(i, role)));
layout.arrange();
window.addEventListener("resize", () => layout.arrange());
watchTextSettings(() => layout.arrange());
const root = document.documentElement;
const shown = () => {
  root.classList.remove("arranging", "fonts-pending");
  bars[0].element.focus({preventScroll: true});
  afterTheFirstPaint(fetchModule);
};
if (document.fonts && document.fonts.status !== "loaded") {
  root.classList.add("fonts-pending");
  root.classList.remove("arranging");
  document.fonts.ready.then(shown);
} else {
  shown();
}
