// The page's start: the bars made, the parts arranged, the module fetched once the page has
// painted, then the create handler and the views' first paint.
import {bars, core, coreString, decimalSeparator, preview, putTransfers, query, runHandler, setCore,
        sourceView} from "./core.js";
import {TrackBar} from "./TrackBar.js";
import {arrangePage, watchTextSettings} from "./layout.js";
import {address} from "./address.js";
import {language} from "./language.js";
import {host} from "./host.js";
import {keepForOffline, offerInstall} from "./offline.js";
import {afterTheFirstPaint, fetchModule} from "./module.js";

let loading = false;  // while the module is on its way
const LOADING = "Loading…";  // what the views say meanwhile

// While the module is on its way: the views say so, and so does the status line that assistive
// technology reads.
function showLoading() {
  loading = true;
  sourceView.say(LOADING);
  preview.say(LOADING);
  document.getElementById("Status").textContent = "Loading the demonstration…";
}

// A bar's new position to the core's change handler, which writes its parameter and has the label
// and both views show it; before the module has come, the create handler applies it.
function trackBarChange(bar) {
  if (!core) {
    bar.moved = true;
    return;
  }
  runHandler(() => core._AffineTrackBarChange(bar.index, bar.value));
  address.follow();
  host.follow();
}

// The create handler's part, then the first paint; ?fault=HANDLER puts a fault into that handler
// (the tests' way to see the error box).
function formCreate(module) {
  setCore(module);
  loading = false;
  const separator = coreString(decimalSeparator()), fault = coreString(query.get("fault") || "");
  core._AffineFormCreate(sourceView.fullWidth, sourceView.fullHeight, preview.fullWidth, preview.fullHeight,
                         separator, fault);
  core._free(separator);
  core._free(fault);
  if (sourceView.width !== sourceView.fullWidth || sourceView.height !== sourceView.fullHeight)
    core._AffineSourceViewSize(sourceView.width, sourceView.height);
  putTransfers();  // the values in the visitor's language
  // Opened with positions in its address: the bars moved there before the first paint, each
  // through the change handler as a move of the bar would be. A bar the visitor moved while the
  // module was on its way stays where it was moved, and gets there the same way.
  const given = address.read();
  bars.forEach((bar, i) => {
    if (!bar.moved && given[i] !== null && given[i] !== bar.value) {
      bar.value = given[i];
      bar.show();
    }
    if (bar.value !== bar.start)
      runHandler(() => core._AffineTrackBarChange(i, bar.value));
  });
  window.addEventListener("hashchange", () => {
    language.follow();
    address.read().forEach((position, i) => { if (position !== null) bars[i].setValue(position); });
  });
  runHandler(() => core._AffineFormShow());
  if (bars.some(bar => bar.moved))
    address.follow();
  host.follow();
  document.getElementById("Form1").setAttribute("aria-busy", "false");
  document.getElementById("Status").textContent = "";
  document.body.dataset.firstFrame = String(performance.now());
  keepForOffline();
  // The benchmark's build (site-with-bench) adds its script, which gets the page once it has painted.
  if (typeof AffinePageBench === "function")
    setTimeout(() => AffinePageBench({core, bars, query}), 0);
}

// The parts arranged for the screen; then the source view's canvas as many pixels as the screen
// gives it (fewer than the view's where it has fewer device pixels), drawn again by the core at
// that size, and the host told the page's height.
function arrange() {
  fitSourceView(...arrangePage());
  host.sized();
}

function fitSourceView(width, height) {
  if (!sourceView.resize(width, height))
    return;
  if (core)
    runHandler(() => core._AffineSourceViewSize(width, height));
  else if (loading)
    sourceView.say(LOADING);
}

// This script runs at the end of the page's body, before its first paint: the bars are made
// from the table the page was written with, at their start, and the parts are arranged for the
// screen at once (nothing moves once the module has come); until then the page keeps them
// unseen. The captions first show in their own face: until it is ready (decoded from the style
// sheet) the window's parts stay unseen, so that no caption is laid out twice before the
// visitor's eyes. Then, standalone, the first bar takes the focus as the window's does (an unseen
// one cannot); inside another site's page the keyboard stays the host's until the visitor clicks
// or tabs into the demonstration. Once that first paint is made the module is fetched: the views
// come after it, so that nothing the visitor reads waits for the module (nor, on a slow network,
// shares the bandwidth with it).
JSON.parse(document.getElementById("TrackBars").textContent)
  .forEach((role, i) => bars.push(new TrackBar(i, role, trackBarChange)));
language.apply(language.choose());
address.language = language.named;
host.start();
offerInstall();
arrange();
window.addEventListener("resize", arrange);
watchTextSettings(arrange);
const root = document.documentElement;
const shown = () => {
  root.classList.remove("arranging", "fonts-pending");
  if (!host.framed)
    bars[0].element.focus({preventScroll: true});
  afterTheFirstPaint(() => fetchModule(showLoading, formCreate));
};
if (document.fonts && document.fonts.status !== "loaded") {
  root.classList.add("fonts-pending");
  root.classList.remove("arranging");
  document.fonts.ready.then(shown);
} else {
  shown();
}
