// The address carries the four positions (#x=148&y=208&a=0&s=10), rewritten at most every
// ADDRESS_INTERVAL ms while a bar moves and once when it stops: engines refuse to replace it more
// often than about 3 times a second (WebKit: 100 times in 30 s).
import {bars} from "./core.js";

const ADDRESS_NAMES = ["x", "y", "a", "s"], ADDRESS_INTERVAL = 500;

// What the address names: a course's editor may have written the link's "&" as "&amp;".
export function given() {
  return new URLSearchParams(location.hash.slice(1).replace(/&amp;/gi, "&"));
}

// The positions in the page's address: read where the page opens (and where the visitor edits
// the address), written as the bars move, without new history entries.
export const address = {
  last: 0,
  timer: null,
  known: null,  // the address as the page last read or wrote it
  language: null,  // the language it names (#lang=), where the page has that language

  // The positions the address names, each a whole number clamped to its bar's range; anything
  // else in it is passed over.
  read() {
    this.known = location.hash;
    const named = given();
    return bars.map((bar, i) => {
      const text = named.get(ADDRESS_NAMES[i]);
      if (text === null || !/^[+-]?\d{1,9}$/.test(text.trim()))
        return null;
      return Math.min(bar.maximum, Math.max(bar.minimum, parseInt(text, 10)));
    });
  },
  // The bars' positions as the address names them, and the language where it names one.
  hash() {
    return "#" + bars.map((bar, i) => ADDRESS_NAMES[i] + "=" + bar.value).join("&") +
      (this.language ? "&lang=" + this.language : "");
  },
  write() {
    this.timer = null;
    this.last = performance.now();
    // An address the visitor has just edited is theirs: its hashchange is on its way, and brings
    // the bars there.
    if (location.hash !== this.known)
      return;
    const hash = this.hash();
    if (location.hash !== hash)
      history.replaceState(history.state, "", hash);
    this.known = location.hash;
  },
  follow() {
    if (this.timer !== null)
      return;
    const wait = Math.max(0, this.last + ADDRESS_INTERVAL - performance.now());
    this.timer = setTimeout(() => this.write(), wait);
  },
};
