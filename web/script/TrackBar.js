// A track bar as the window's: keys, a pointer (the thumb grabbed, or pages towards it while held),
// the wheel, one finger; every new position goes to changed(bar), the page's change handler.
const WHEEL_LINES = 3;
const REPEAT_DELAY = 500, REPEAT_INTERVAL = 50;  // a held button's pages, as the desktop's

const made = [];  // every bar, to let go when a second finger comes

export class TrackBar {
  constructor(index, role, changed) {
    this.index = index;
    this.changed = changed;
    this.element = document.getElementById(role.trackBar);
    this.label = document.getElementById(role.valueLabel);
    this.minimum = role.minimum;
    this.maximum = role.maximum;
    this.value = this.start = role.start;
    this.moved = false;  // moved before the module came, to be applied once it has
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
    e.innerHTML = '<div class="channel"></div><div class="ticks"></div><div class="thumb"></div>';
    this.thumb = e.querySelector(".thumb");
    // Read once, the thumb's width as the style gives it: the layout never changes.
    this.thumbWidth = this.thumb.offsetWidth;
    this.span = e.clientWidth - this.thumbWidth;
    const ticks = document.createDocumentFragment();
    for (let v = this.minimum; v <= this.maximum; v += this.pageStep) {
      const tick = document.createElement("div");
      tick.className = "tick";
      tick.style.left = (this.thumbLeft(v) + (this.thumbWidth >> 1)) + "px";
      ticks.appendChild(tick);
    }
    e.querySelector(".ticks").appendChild(ticks);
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
    made.push(this);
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

  // A new position: the thumb moves there, and the change handler has the label and both views
  // show it.
  setValue(value) {
    value = Math.min(this.maximum, Math.max(this.minimum, value));
    if (value === this.value)
      return;
    this.value = value;
    this.show();
    this.changed(this);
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
    if (x >= left && x < left + this.thumbWidth) {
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
    if (this.lastX >= left && this.lastX < left + this.thumbWidth) {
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
    made.forEach(bar => bar.letGo());
}, true);
for (const type of ["pointerup", "pointercancel"])
  document.addEventListener(type, event => fingers.delete(event.pointerId), true);
