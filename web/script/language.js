// The page in the visitor's language: the one the address names (#lang=de, kept in the link), else
// the first of the browser's languages that has a catalogue, else the captions' own (Japanese, which
// needs none). The captions, the views' descriptions, the title and <html lang> follow it, from the
// window's catalogues as the build wrote them into the page (the Languages table). A translated
// caption takes the window's Latin face and is as wide as its text up to the window's right margin,
// wrapping there; the arrangement gives a taller one the room below it.
import {given} from "./address.js";
import {MARGIN} from "./arrangement.js";

const OWN_LANGUAGE = document.documentElement.lang;
export const language = {
  table: JSON.parse(document.getElementById("Languages").textContent),
  named: null,  // the language the address names, where it has a catalogue (or is the captions' own)

  // Whether the page can show a language: the captions' own, or one it has a catalogue for.
  has(code) {
    return code === OWN_LANGUAGE || Object.prototype.hasOwnProperty.call(this.table, code);
  },

  // The language the address names, where the page has it, or null.
  namedInAddress() {
    const named = given().get("lang");
    return named && this.has(named) ? named : null;
  },

  choose() {
    this.named = this.namedInAddress();
    if (this.named)
      return this.named;
    for (const tag of navigator.languages || [navigator.language]) {
      const code = String(tag).split(/[-_]/)[0].toLowerCase();
      if (this.has(code))
        return code;
    }
    return OWN_LANGUAGE;
  },

  // Before the parts are first arranged: the texts in the language, and each caption's room.
  apply(code) {
    if (code === OWN_LANGUAGE)
      return;
    const {title, texts} = this.table[code];
    document.documentElement.lang = code;
    document.title = title;
    const form = document.getElementById("Form1");
    for (const [id, text] of Object.entries(texts)) {
      const e = document.getElementById(id);
      if (text.accessibleDescription)
        e.setAttribute("aria-description", text.accessibleDescription);
      if (!text.text)
        continue;
      e.textContent = text.text;
      e.classList.remove("japanese");
      if (!e.classList.contains("wrap")) {  // a one-line caption: as wide as its text, up to the margin
        const range = document.createRange();
        range.selectNodeContents(e);
        const room = form.offsetWidth - MARGIN - e.offsetLeft;
        e.style.setProperty("--caption-width", Math.min(Math.max(Math.ceil(range.getBoundingClientRect().width),
                                                                 e.offsetWidth), room) + "px");
        e.classList.add("widened");
      }
      e.classList.add("translated");
    }
  },

  // The address names another language now: the page opened again in it.
  follow() {
    if (this.namedInAddress() !== this.named)
      location.reload();
  },
};
