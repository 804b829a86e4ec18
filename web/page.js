// The page's glue: it starts the core (affine_page.js, the program's own layers in WebAssembly),
// builds the four track bars from the core's table, hands every change to the core's handler and
// puts the pixels the core paints on the page. It computes nothing the core computes.
"use strict";

(function () {
  const WHEEL_LINES = 3, THUMB = 15;
  const REPEAT_DELAY = 500, REPEAT_INTERVAL = 50;  // a held button's pages, as the desktop's
  // The address carries the four positions (#x=148&y=208&a=0&s=10), rewritten at most every
  // ADDRESS_INTERVAL ms while a bar moves and once when it stops: engines refuse to replace it more
  // often than about 3 times a second (WebKit: 100 times in 30 s).
  const ADDRESS_NAMES = ["x", "y", "a", "s"], ADDRESS_INTERVAL = 500;
  const query = new URLSearchParams(location.search);
  let core = null;
  const bars = [];
  let sourceView = null, preview = null;  // the views, once the module has come

  // Where the page cannot run at all: the message stands in for the window.
  function showMessage(text) {
    const form = document.getElementById("Form1");
    const message = document.getElementById("Message");
    form.hidden = true;
    form.setAttribute("aria-busy", "false");
    message.textContent = text;
    message.hidden = false;
  }

  // An error inside a handler: the desktop's error box (the text and OK), then the page goes on.
  function showError(error) {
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
  function runHandler(handler) {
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
  function decimalSeparator() {
    const language = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    try {
      const part = new Intl.NumberFormat(language).formatToParts(1.5).find(p => p.type === "decimal");
      return part ? part.value : ".";
    } catch (error) {
      return ".";
    }
  }

  function coreString(text) {
    const size = core.lengthBytesUTF8(text) + 1;
    const at = core._malloc(size);
    core.stringToUTF8(text, at, size);
    return at;
  }

  // What the core's last call transferred, put on the page: the part of the source view its paint
  // drew again, the preview, and each value text shown anew.
  let transfers = null;  // the core's record, as words, while its memory stays where it is
  function putTransfers() {
    const at = core._AffineTransfers();
    if (!transfers || transfers.buffer !== core.HEAPU8.buffer || transfers.byteOffset !== at)
      transfers = new Int32Array(core.HEAPU8.buffer, at, 6);
    const [left, top, right, bottom, previewPut, values] = transfers;
    sourceView.put(core._AffineSourceView(), left, top, right - left, bottom - top);
    if (previewPut)
      preview.put(core._AffinePreview(), 0, 0, preview.width, preview.height);
    for (let i = 0; values >> i; ++i)
      if (values >> i & 1)
        bars[i].showText(core.UTF8ToString(core._AffineValueText(i)));
  }

  // A view's canvas and what putting pixels on it needs, found once.
  class View {
    constructor(id) {
      this.canvas = document.getElementById(id);
      // Kept in main memory (willReadFrequently): every pixel comes from putImageData, which a
      // canvas drawn by the graphics processor pays for with a copy and a wait each time (WebKitGTK:
      // half a millisecond a put on the source view, whatever its size; 10 us in main memory).
      this.context = this.canvas.getContext("2d", {willReadFrequently: true});
      this.width = this.canvas.width;
      this.height = this.canvas.height;
      this.image = null;  // the last image put, kept while it is the same rows of the same memory
    }

    // The rows top to top + height of the pixels at `at` (the canvas's width a row), then of them
    // the columns left to left + width: an image of those rows alone, as some engines copy all of
    // an image whatever part of it they put.
    put(at, left, top, width, height) {
      if (width <= 0 || height <= 0)
        return;
      const buffer = core.HEAPU8.buffer, offset = at + top * this.width * 4;
      if (!this.image || this.image.data.buffer !== buffer || this.image.data.byteOffset !== offset ||
          this.image.height !== height)
        this.image = new ImageData(new Uint8ClampedArray(buffer, offset, this.width * height * 4), this.width, height);
      this.context.putImageData(this.image, 0, top, left, 0, width, height);
    }
  }

  class TrackBar {
    constructor(index, role) {
      this.index = index;
      this.element = document.getElementById(role.trackBar);
      this.label = document.getElementById(role.valueLabel);
      this.minimum = role.minimum;
      this.maximum = role.maximum;
      this.value = role.start;
      this.perUnit = role.positionsPerUnit;
      this.pageStep = role.pageStep;
      const heading = role.heading;
      const e = this.element;
      e.tabIndex = 0;  // Tab and Shift+Tab go through the bars in the page's order and on out of it
      e.setAttribute("role", "slider");
      e.setAttribute("aria-orientation", "horizontal");
      e.setAttribute("aria-labelledby", (heading ? heading + " " : "") + role.marker);
      e.setAttribute("aria-valuemin", String(this.minimum / this.perUnit));
      e.setAttribute("aria-valuemax", String(this.maximum / this.perUnit));
      this.span = e.clientWidth - THUMB;  // read once: the layout never changes
      e.innerHTML = '<div class="channel"></div><div class="ticks"></div><div class="thumb"></div>';
      const ticks = document.createDocumentFragment();
      for (let v = this.minimum; v <= this.maximum; v += this.pageStep) {
        const tick = document.createElement("div");
        tick.className = "tick";
        tick.style.left = (this.thumbLeft(v) + (THUMB >> 1)) + "px";
        ticks.appendChild(tick);
      }
      e.querySelector(".ticks").appendChild(ticks);
      this.thumb = e.querySelector(".thumb");
      e.setAttribute("aria-valuetext", this.label.textContent);  // the start text the page was written with
      e.addEventListener("keydown", event => this.key(event));
      e.addEventListener("pointerdown", event => this.press(event));
      e.addEventListener("pointermove", event => this.move(event));
      e.addEventListener("pointerup", event => this.release(event));
      e.addEventListener("pointercancel", event => this.release(event, true));
      e.addEventListener("lostpointercapture", event => this.release(event, true));
      e.addEventListener("wheel", event => this.wheel(event), {passive: false});
      this.wheelRest = 0;
      this.pointer = null;  // the pointer that holds the bar, while one does
      this.tap = false;     // a finger's press beside the thumb, to page when it lifts
      this.grab = null;   // where the pointer holds the thumb, while it does
      this.timer = null;  // a held button's paging
      this.show();
    }

    // The thumb's left edge for a value, and the value whose thumb's left edge is at x.
    thumbLeft(value) {
      return Math.round((value - this.minimum) * this.span / (this.maximum - this.minimum));
    }

    valueAt(left) {
      const value = this.minimum + Math.round(left * (this.maximum - this.minimum) / this.span);
      return Math.min(this.maximum, Math.max(this.minimum, value));
    }

    // The thumb where the value is.
    show() {
      this.thumb.style.left = this.thumbLeft(this.value) + "px";
      this.element.setAttribute("aria-valuenow", String(this.value / this.perUnit));
    }

    // The value's text, as the core's handler has the label show it.
    showText(text) {
      this.label.textContent = text;
      this.element.setAttribute("aria-valuetext", text);
    }

    // A new position: the thumb moves there, and the core's change handler writes its parameter
    // and has the label and both views show it.
    setValue(value) {
      value = Math.min(this.maximum, Math.max(this.minimum, value));
      if (value === this.value || !core)  // before the module, nothing to compute the views with
        return;
      this.value = value;
      this.show();
      runHandler(() => core._AffineTrackBarChange(this.index, value));
      address.follow();
    }

    key(event) {
      const steps = {ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageUp: this.pageStep, PageDown: -this.pageStep};
      if (event.key in steps)
        this.setValue(this.value + steps[event.key]);
      else if (event.key === "Home")
        this.setValue(this.minimum);
      else if (event.key === "End")
        this.setValue(this.maximum);
      else
        return;
      event.preventDefault();
    }

    pointerX(event) {
      return event.clientX - this.element.getBoundingClientRect().left;
    }

    // On the thumb a press grabs it; beside it, it pages towards the pointer, and pages on while
    // held until the thumb reaches the pointer.
    // One pointer at a time, and one finger: where a second finger comes, the gesture is the
    // browser's (two fingers zoom the page) and the bar lets go. A finger's tap pages when it
    // lifts, so that a pinch that starts beside a thumb moves nothing.
    press(event) {
      if (event.button !== 0 || this.pointer !== null || (event.pointerType === "touch" && fingers.size > 1))
        return;
      event.preventDefault();
      this.element.focus();
      this.element.setPointerCapture(event.pointerId);
      this.pointer = event.pointerId;
      const x = this.pointerX(event);
      const left = this.thumbLeft(this.value);
      this.lastX = x;
      if (x >= left && x < left + THUMB) {
        this.grab = x - left;
        return;
      }
      this.grab = null;
      this.direction = x < left ? -1 : 1;
      this.tap = event.pointerType === "touch";
      if (!this.tap)
        this.page();
      this.timer = setTimeout(() => {
        if (this.tap)
          this.page();
        this.tap = false;
        this.timer = setInterval(() => this.page(), REPEAT_INTERVAL);
      }, REPEAT_DELAY);
    }

    page() {
      const left = this.thumbLeft(this.value);
      if (this.lastX >= left && this.lastX < left + THUMB) {
        this.stopPaging();
        return;
      }
      this.setValue(this.value + this.direction * this.pageStep);
    }

    move(event) {
      if (event.pointerId !== this.pointer)
        return;
      if (this.grab === null) {
        if (this.timer)
          this.lastX = this.pointerX(event);
        return;
      }
      this.setValue(this.valueAt(this.pointerX(event) - this.grab));
    }

    stopPaging() {
      clearTimeout(this.timer);
      clearInterval(this.timer);
      this.timer = null;
    }

    letGo() {
      if (this.pointer === null)
        return;
      if (this.element.hasPointerCapture(this.pointer))
        this.element.releasePointerCapture(this.pointer);
      this.tap = false;
      this.stopPaging();
      this.grab = null;
      this.pointer = null;
    }

    release(event, cancelled = false) {
      if (event.pointerId !== this.pointer)
        return;
      if (this.tap && !cancelled)
        this.page();
      this.letGo();
    }

    // Three positions a notch, up to the right; parts of a notch add up.
    wheel(event) {
      event.preventDefault();
      let notches;
      if (event.wheelDeltaY !== undefined && event.wheelDeltaY !== 0)
        notches = event.wheelDeltaY / 120;
      else if (event.deltaMode === WheelEvent.DOM_DELTA_LINE)
        notches = -event.deltaY / WHEEL_LINES;
      else
        notches = -event.deltaY / 100;
      this.wheelRest += notches * WHEEL_LINES;
      const steps = Math.trunc(this.wheelRest);
      this.wheelRest -= steps;
      if (steps)
        this.setValue(this.value + steps);
    }
  }

  // The fingers on the screen: with two or more the gesture is the browser's, and no bar holds one.
  const fingers = new Set();
  document.addEventListener("pointerdown", event => {
    if (event.pointerType !== "touch")
      return;
    fingers.add(event.pointerId);
    if (fingers.size > 1)
      bars.forEach(bar => bar.letGo());
  }, true);
  for (const type of ["pointerup", "pointercancel"])
    document.addEventListener(type, event => fingers.delete(event.pointerId), true);

  // A screen smaller than the window (a phone): the window's parts moved, never shrunk, so that
  // all of them show at once without panning: the caption and the source view, the parameters
  // (the right column down to its widest gap) and the preview with its explanation, each group
  // keeping the window's own layout inside it. The source view alone is scaled, by a whole number
  // of device pixels a picture pixel, the largest that lets everything fit. Where the screen holds
  // the window, the window's layout stands as it is. Where nothing lets all of them fit (the
  // smallest phones, a page zoomed far), the groups stand in one column that scrolls down and never
  // sideways, each group whole, the view as large as the screen's width and height allow.
  const MARGIN = 4, GAP = 8;
  // The room a caption's text takes: its widest line, and its lines at the line height.
  function textBox(label) {
    const range = document.createRange();
    range.selectNodeContents(label);
    const lines = new Set([...range.getClientRects()].map(r => Math.round(r.top))).size;
    return {width: range.getBoundingClientRect().width, height: lines * parseFloat(getComputedStyle(label).lineHeight)};
  }

  const layout = {
    window: null,  // each component's place in the window's layout, read once
    home: null,    // the same, with the room the visitor's text settings need (flowed())
    groups: null,

    read() {
      const form = document.getElementById("Form1");
      this.window = this.home = new Map([...form.querySelectorAll(":scope > [id]")].map(e =>
        [e, {left: e.offsetLeft, top: e.offsetTop, width: e.offsetWidth, height: e.offsetHeight}]));
      const view = document.getElementById("PaintBox2"), viewHome = this.home.get(view);
      const right = viewHome.left + viewHome.width;
      const left = [...this.home.keys()].filter(e => e !== view && this.home.get(e).left < right);
      const column = [...this.home.keys()].filter(e => this.home.get(e).left >= right)
        .sort((a, b) => this.home.get(a).top - this.home.get(b).top);
      let split = 1, widest = -Infinity, bottom = -Infinity;
      column.forEach((e, i) => {
        const h = this.home.get(e);
        if (i > 0 && h.top - bottom > widest) {
          widest = h.top - bottom;
          split = i;
        }
        bottom = Math.max(bottom, h.top + h.height);
      });
      this.groups = {caption: left, view: [view], parameters: column.slice(0, split), result: column.slice(split)};
    },

    // The window's places, with room made where the visitor's own text settings (line height,
    // letter and word spacing: WCAG's text spacing) make a caption larger than its box: the
    // picture's caption wraps within the view's width where it is wider, what stands below a
    // taller caption in its group moves down as far, and so does a group below a group that grew
    // (keeping the window's gap). Null where every caption fits its box, as with the page's own
    // settings.
    flowed() {
      const places = new Map([...this.window].map(([e, place]) => [e, {...place}]));
      const view = this.groups.view[0], room = this.window.get(view).width;
      let grown = false;
      for (const [name, elements] of Object.entries(this.groups)) {
        const labels = elements.filter(e => e.classList.contains("label"))
          .sort((a, b) => this.window.get(a).top - this.window.get(b).top);
        for (const e of labels) {
          if (name === "caption" && textBox(e).width > room) {
            e.style.width = room + "px";
            e.style.height = "auto";
            e.classList.add("reflowed");
            places.get(e).width = room;
          }
          const from = this.window.get(e), more = textBox(e).height - places.get(e).height;
          if (more <= 0)
            continue;
          grown = true;
          places.get(e).height += more;
          for (const o of elements)
            if (this.window.get(o).top >= from.top + from.height)
              places.get(o).top += more;
        }
      }
      if (!grown)
        return null;
      const box = (elements, of) => {
        const r = elements.map(e => of.get(e));
        return {left: Math.min(...r.map(p => p.left)), right: Math.max(...r.map(p => p.left + p.width)),
                top: Math.min(...r.map(p => p.top)), bottom: Math.max(...r.map(p => p.top + p.height))};
      };
      const groups = Object.values(this.groups).sort((a, b) => box(a, this.window).top - box(b, this.window).top);
      for (const lower of groups) {
        const was = box(lower, this.window);
        let shift = 0;
        for (const upper of groups) {
          const over = box(upper, this.window);
          if (upper !== lower && over.bottom <= was.top && over.left < was.right && was.left < over.right)
            shift = Math.max(shift, box(upper, places).bottom + (was.top - over.bottom) - box(lower, places).top);
        }
        for (const e of lower)
          places.get(e).top += Math.max(0, shift);
      }
      return places;
    },

    bounds(elements, scale = 1) {
      const r = elements.map(e => this.home.get(e));
      const left = Math.min(...r.map(h => h.left)), top = Math.min(...r.map(h => h.top));
      return {left, top, width: Math.max(...r.map(h => h.left + h.width * scale)) - left,
              height: Math.max(...r.map(h => h.top + h.height * scale)) - top};
    },

    // Where each group goes on a screen of width x height with the view at scale, or null where
    // they do not fit.
    plan(width, height, scale) {
      const caption = this.bounds(this.groups.caption), view = this.bounds(this.groups.view, scale);
      const parameters = this.bounds(this.groups.parameters), result = this.bounds(this.groups.result);
      const at = {caption: [MARGIN, MARGIN], view: [MARGIN, view.top]};
      const viewBottom = view.top + view.height, leftRight = MARGIN + Math.max(view.width, caption.width);
      if (width < height)  // below the view: the parameters, and the preview beside them or below
        at.parameters = [MARGIN, viewBottom + GAP];
      else  // beside the view and its caption
        at.parameters = [leftRight + GAP, MARGIN];
      const [px, py] = at.parameters;
      at.result = px + parameters.width + GAP + result.width + MARGIN <= width && width < height
        ? [px + parameters.width + GAP, py] : [px, py + parameters.height + GAP];
      if (width >= height && at.result[1] + result.height + MARGIN > height)
        at.result = [px + parameters.width + GAP, py];
      const sizes = {caption, view, parameters, result};
      const right = Math.max(...Object.keys(at).map(g => at[g][0] + sizes[g].width)) + MARGIN;
      const bottom = Math.max(...Object.keys(at).map(g => at[g][1] + sizes[g].height)) + MARGIN;
      return right <= width && bottom <= height ? {at, sizes, right, bottom} : null;
    },

    // One column: the caption (wrapped where it is wider than the screen), the view at the largest
    // whole number of device pixels a picture pixel that keeps it whole on the screen, then the
    // parameters with the preview beside them where there is room, else below.
    column(width, height, ratio) {
      const room = width - 2 * MARGIN, home = this.bounds(this.groups.view);
      const fit = Math.min(room / home.width, (height - 2 * MARGIN) / home.height);
      const pixels = Math.floor(fit * ratio + 1e-9);
      const view = this.bounds(this.groups.view, pixels >= 1 ? pixels / ratio : fit);
      const captionHome = this.bounds(this.groups.caption), caption = {...captionHome};
      for (const e of this.groups.caption) {
        if (this.home.get(e).width > room) {
          e.style.width = room + "px";
          e.style.height = "auto";
          e.classList.add("reflowed");
          caption.width = room;
          caption.height = Math.max(caption.height, e.offsetTop - caption.top + e.offsetHeight);
        }
      }
      const parameters = this.bounds(this.groups.parameters), result = this.bounds(this.groups.result);
      const viewTop = MARGIN + caption.height + home.top - (captionHome.top + captionHome.height);
      const at = {caption: [MARGIN, MARGIN], view: [MARGIN, viewTop]};
      // The parameters beside the view where the width allows (a small phone held sideways), else below it.
      const beside = MARGIN + Math.max(view.width, caption.width) + GAP;
      at.parameters = beside + parameters.width + MARGIN <= width ? [beside, MARGIN] : [MARGIN, viewTop + view.height + GAP];
      const [px, py] = at.parameters;
      at.result = px + parameters.width + GAP + result.width + MARGIN <= width
        ? [px + parameters.width + GAP, py] : [px, py + parameters.height + GAP];
      const sizes = {caption, view, parameters, result};
      const right = Math.max(...Object.keys(at).map(g => at[g][0] + sizes[g].width)) + MARGIN;
      const bottom = Math.max(...Object.keys(at).map(g => at[g][1] + sizes[g].height)) + MARGIN;
      return {at, sizes, right, bottom};
    },

    // The parts back where the window has them.
    reset() {
      for (const e of this.window.keys()) {
        e.style.left = e.style.top = e.style.width = e.style.height = "";
        e.classList.remove("reflowed");
      }
      const form = document.getElementById("Form1");
      form.style.width = form.style.height = "";
    },

    arrange() {
      if (!this.home)
        this.read();
      const form = document.getElementById("Form1"), root = document.documentElement;
      this.reset();
      const flowed = this.flowed();
      this.home = flowed || this.window;
      // The screen measured with nothing on it, so that no scroll bar the window's own layout
      // would need takes its room.
      form.style.width = form.style.height = "0px";
      const width = root.clientWidth, height = root.clientHeight;
      form.style.width = form.style.height = "";
      const whole = this.bounds([...this.home.keys()]);
      if (width >= whole.left + whole.width + MARGIN && height >= whole.top + whole.height + MARGIN) {
        if (flowed) {  // the window's layout, with the room its captions need
          const sizes = Object.fromEntries(Object.entries(this.groups).map(([g, es]) => [g, this.bounds(es)]));
          const at = Object.fromEntries(Object.entries(sizes).map(([g, b]) => [g, [b.left, b.top]]));
          this.apply({at, sizes, right: whole.left + whole.width + MARGIN, bottom: whole.top + whole.height + MARGIN}, 1);
        }
        return;
      }
      const ratio = window.devicePixelRatio || 1;
      let plan = null;
      for (let pixels = Math.max(1, Math.floor(ratio)); pixels >= 1 && !plan; --pixels)
        plan = this.plan(width, height, pixels / ratio);
      if (plan) {
        this.apply(plan, ratio);
        return;
      }
      this.apply(this.column(width, height, ratio), ratio);
      // A column that scrolls may have taken a scroll bar's width from the screen: laid out again
      // in what is left.
      if (root.clientWidth < width) {
        const narrower = root.clientWidth;
        this.reset();
        this.home = this.flowed() || this.window;
        this.apply(this.column(narrower, height, ratio), ratio);
      }
    },

    apply(plan, ratio) {
      // Each part on a whole device pixel, so that a view's edge never straddles one.
      const snap = v => Math.round(v * ratio) / ratio;
      for (const [group, elements] of Object.entries(this.groups)) {
        const [x, y] = plan.at[group], from = plan.sizes[group];
        for (const e of elements) {
          const h = this.home.get(e);
          e.style.left = snap(x + h.left - from.left) + "px";
          e.style.top = snap(y + h.top - from.top) + "px";
        }
      }
      const view = this.groups.view[0], form = document.getElementById("Form1");
      view.style.width = plan.sizes.view.width + "px";
      view.style.height = plan.sizes.view.height + "px";
      form.style.width = plan.right + "px";
      form.style.height = plan.bottom + "px";
    },
  };

  // The positions in the page's address: read where the page opens (and where the visitor edits
  // the address), written as the bars move, without new history entries.
  const address = {
    last: 0,
    timer: null,
    // The positions the address names, each a whole number clamped to its bar's range; anything
    // else in it is passed over.
    read() {
      const given = new URLSearchParams(location.hash.slice(1));
      return bars.map((bar, i) => {
        const text = given.get(ADDRESS_NAMES[i]);
        if (text === null || !/^[+-]?\d{1,9}$/.test(text.trim()))
          return null;
        return Math.min(bar.maximum, Math.max(bar.minimum, parseInt(text, 10)));
      });
    },
    write() {
      this.timer = null;
      this.last = performance.now();
      const hash = "#" + bars.map((bar, i) => ADDRESS_NAMES[i] + "=" + bar.value).join("&");
      if (location.hash !== hash)
        history.replaceState(history.state, "", hash);
    },
    follow() {
      if (this.timer !== null)
        return;
      const wait = Math.max(0, this.last + ADDRESS_INTERVAL - performance.now());
      this.timer = setTimeout(() => this.write(), wait);
    },
  };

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


  // The smallest module that uses WebAssembly's vectors (i8x16.splat, i8x16.popcnt): a browser that
  // validates it runs the module built with them, any other the one built without.
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
                                     65, 0, 253, 15, 253, 98, 11]);

  // The module made, then the create handler and the views' first paint.
  function start() {
    AffinePage().then(module => {
      core = module;
      try {
        formCreate();
      } catch (error) {
        showMessage("The demonstration could not start: " + (error && error.message ? error.message : error));
      }
    }, error => {
      showMessage("The demonstration's program could not be started: " + (error && error.message ? error.message : error));
    });
  }

  // The module this browser can run, alone.
  function fetchModule() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      showMessage("This demonstration runs as WebAssembly, which this browser does not offer or has switched off. " +
                  "Please open it in a current browser with WebAssembly enabled.");
      return;
    }
    const script = document.createElement("script");
    script.src = WebAssembly.validate(SIMD_PROBE) ? "affine_page.js" : "affine_page_nosimd.js";
    script.onload = () => {
      if (typeof AffinePage === "function")
        start();
      else
        script.onerror();
    };
    script.onerror = () => showMessage("The demonstration's program (" + script.getAttribute("src") +
                                       ") could not be loaded: please keep it beside index.html and reload the page.");
    document.body.appendChild(script);
  }

  // This script runs at the end of the page's body, before its first paint: the bars are made
  // from the table the page was written with, at their start, and the parts are arranged for the
  // screen at once (nothing moves once the module has come); until then the page keeps them
  // unseen. The captions first show in their own face: until it is ready (decoded from the style
  // sheet) the window's parts stay unseen, so that no caption is laid out twice before the
  // visitor's eyes. Then the first bar takes the focus (an unseen one cannot), and once that first
  // paint is made the module is fetched: the views come after it, so that nothing the visitor
  // reads waits for the module (nor, on a slow network, shares the bandwidth with it).
  // then() once the first paint has reached the screen: where the browser reports its largest
  // paint, once it has (a frame's end can come before the screen shows it); elsewhere a frame on.
  function afterTheFirstPaint(then) {
    let done = false;
    const once = () => {
      if (!done) {
        done = true;
        then();
      }
    };
    const observed = window.PerformanceObserver && PerformanceObserver.supportedEntryTypes || [];
    if (observed.includes("largest-contentful-paint")) {
      new PerformanceObserver((list, observer) => {
        observer.disconnect();
        setTimeout(once, 0);
      }).observe({type: "largest-contentful-paint", buffered: true});
      setTimeout(once, 1000);  // a page opened out of sight reports no paint
    } else {
      requestAnimationFrame(() => setTimeout(once, 0));
    }
  }

  JSON.parse(document.getElementById("TrackBars").textContent).forEach((role, i) => bars.push(new TrackBar(i, role)));
  layout.arrange();
  window.addEventListener("resize", () => layout.arrange());
  // A visitor's own text settings may come once the page is open (a bookmarklet, an extension): a
  // line of caption text, unseen, whose size follows them tells when to arrange the parts anew.
  if (window.ResizeObserver) {
    const probe = document.createElement("div");
    probe.className = "label text-probe";
    probe.setAttribute("aria-hidden", "true");
    probe.textContent = "Ag 0.5 変換";
    document.getElementById("Form1").appendChild(probe);
    let size = null;
    new ResizeObserver(() => {
      const now = probe.offsetWidth + "x" + probe.offsetHeight;
      if (size !== null && now !== size)
        layout.arrange();
      size = now;
    }).observe(probe);
  }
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
})();
