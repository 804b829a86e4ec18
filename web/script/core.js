// The page's calls into the core (affine_page.js, the program's own layers in WebAssembly) and what
// they show: the error box of a fault in a handler, the message where the page cannot run, and the
// pixels and texts that each call has the page put. It computes nothing the core computes.
import {View} from "./View.js";

export const query = new URLSearchParams(location.search);
export let core = null;
export const bars = [];
export const sourceView = new View("PaintBox2"), preview = new View("PaintBox1");

export function setCore(module) {
  core = module;
}

// Where the page cannot run at all: the message stands in for the window; with retry, a button
// that tries again.
export function showMessage(text, retry = null) {
  const form = document.getElementById("Form1");
  const message = document.getElementById("Message");
  form.hidden = true;
  form.setAttribute("aria-busy", "false");
  message.textContent = text;
  if (retry) {
    const again = document.createElement("button");
    again.type = "button";
    again.id = "TryAgain";
    again.textContent = "Try again";
    again.addEventListener("click", () => {
      message.hidden = true;
      message.textContent = "";
      form.hidden = false;
      form.setAttribute("aria-busy", "true");
      retry();
    });
    message.append(" ", again);
  }
  message.hidden = false;
}

// An error inside a handler: the desktop's error box (the text and OK), then the page goes on.
export function showError(error) {
  const box = document.getElementById("ErrorBox");
  const returnTo = document.activeElement;
  document.getElementById("ErrorText").textContent = error && error.message ? error.message : String(error);
  if (box.open)
    return;
  box.addEventListener("close", () => { if (returnTo && returnTo.focus) returnTo.focus(); }, {once: true});
  box.showModal();
}

// One call into the core, then what it recorded put on the page: also where a fault stopped it
// midway, as the window shows what its handlers painted before one failed.
export function runHandler(handler) {
  try {
    handler();
  } catch (error) {
    putTransfers();
    showError(error);
    return;
  }
  putTransfers();
}

// The user's decimal separator, as the browser's language writes one and a half; "." where the
// language is no tag that Intl knows (WebKit reports a C locale's "C" as the language).
export function decimalSeparator() {
  const language = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
  try {
    const part = new Intl.NumberFormat(language).formatToParts(1.5).find(p => p.type === "decimal");
    return part ? part.value : ".";
  } catch (error) {
    return ".";
  }
}

export function coreString(text) {
  const size = core.lengthBytesUTF8(text) + 1;
  const at = core._malloc(size);
  core.stringToUTF8(text, at, size);
  return at;
}

// What the core's last call transferred, put on the page: the part of the source view its paint
// drew again, the preview, and each value text shown anew.
let transfers = null;  // the core's record, as words, while its memory stays where it is
export function putTransfers() {
  const at = core._AffineTransfers();
  if (!transfers || transfers.buffer !== core.HEAPU8.buffer || transfers.byteOffset !== at)
    transfers = new Int32Array(core.HEAPU8.buffer, at, 6);
  const [left, top, right, bottom, previewPut, values] = transfers;
  const memory = core.HEAPU8.buffer;
  sourceView.put(memory, core._AffineSourceView(), left, top, right - left, bottom - top);
  if (previewPut)
    preview.put(memory, core._AffinePreview(), 0, 0, preview.width, preview.height);
  for (let i = 0; values >> i; ++i)
    if (values >> i & 1)
      bars[i].showText(core.UTF8ToString(core._AffineValueText(i)));
}
