// The arrangement (arrangement.js) on the page: the window's places and the captions' texts read
// from it, the places put on it, and a watch on the visitor's own text settings.
import {arrange} from "./arrangement.js";

const form = document.getElementById("Form1");
const VIEW = "PaintBox2";
let windowPlaces = null;  // each component's place in the window's layout, read once

function element(id) {
  return document.getElementById(id);
}

// The room a caption's text takes: its widest line, and its lines at the line height; in its own
// box, or wrapped within width.
function measure(id, width) {
  const e = element(id), style = e.style;
  const was = [style.width, style.height, e.classList.contains("reflowed")];
  if (width !== undefined) {
    style.width = width + "px";
    style.height = "auto";
    e.classList.add("reflowed");
  }
  const range = document.createRange();
  range.selectNodeContents(e);
  const lines = new Set([...range.getClientRects()].map(r => Math.round(r.top))).size;
  const box = {width: range.getBoundingClientRect().width, height: lines * parseFloat(getComputedStyle(e).lineHeight)};
  [style.width, style.height] = was;
  e.classList.toggle("reflowed", was[2]);
  return box;
}

// The parts back where the window has them.
function reset() {
  for (const id of windowPlaces.keys()) {
    const e = element(id);
    e.style.left = e.style.top = e.style.width = e.style.height = "";
    e.classList.remove("reflowed");
  }
  form.style.width = form.style.height = "";
}

function put(arrangement) {
  for (const [id, width] of arrangement.reflowed) {
    const e = element(id);
    e.style.width = width + "px";
    e.style.height = "auto";
    e.classList.add("reflowed");
  }
  for (const [id, {left, top}] of arrangement.places || []) {
    element(id).style.left = left + "px";
    element(id).style.top = top + "px";
  }
  if (arrangement.view) {
    element(VIEW).style.width = arrangement.view.width + "px";
    element(VIEW).style.height = arrangement.view.height + "px";
  }
  if (arrangement.form) {
    form.style.width = arrangement.form.width + "px";
    form.style.height = arrangement.form.height + "px";
  }
}

// The parts placed for the screen: the pixels the source view's canvas is to have.
export function arrangePage() {
  if (!windowPlaces)
    windowPlaces = new Map([...form.querySelectorAll(":scope > [id]")].map(e =>
      [e.id, {left: e.offsetLeft, top: e.offsetTop, width: e.offsetWidth, height: e.offsetHeight}]));
  const labels = new Set([...windowPlaces.keys()].filter(id => element(id).classList.contains("label")));
  const root = document.documentElement;
  reset();
  // The screen measured with nothing on it, so that no scroll bar the window's own layout would
  // need takes its room.
  form.style.width = form.style.height = "0px";
  const screen = {width: root.clientWidth, height: root.clientHeight};
  form.style.width = form.style.height = "";
  const given = {screen, ratio: window.devicePixelRatio || 1, windowPlaces, view: VIEW, labels, measure};
  let arrangement = arrange(given);
  put(arrangement);
  // A column that scrolls may have taken a scroll bar's width from the screen: laid out again in
  // what is left.
  if (arrangement.scrolls && root.clientWidth < screen.width) {
    const narrower = {width: root.clientWidth, height: screen.height};
    reset();
    arrangement = arrange({...given, screen: narrower, inColumn: true});
    put(arrangement);
  }
  return arrangement.viewPixels;
}

// A visitor's own text settings may come once the page is open (a bookmarklet, an extension): a
// line of caption text, unseen, whose size follows them tells when to call changed().
export function watchTextSettings(changed) {
  if (!window.ResizeObserver)
    return;
  const probe = document.createElement("div");
  probe.className = "label text-probe";
  probe.setAttribute("aria-hidden", "true");
  probe.textContent = "Ag 0.5 変換";
  form.appendChild(probe);
  let size = null;
  new ResizeObserver(() => {
    const now = probe.offsetWidth + "x" + probe.offsetHeight;
    if (size !== null && now !== size)
      changed();
    size = now;
  }).observe(probe);
}
