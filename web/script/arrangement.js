// A screen smaller than the window (a phone): the window's parts moved, never shrunk, so that
// all of them show at once without panning: the caption and the source view, the parameters
// (the right column down to its widest gap) and the preview with its explanation, each group
// keeping the window's own layout inside it. The source view alone is scaled, by a whole number
// of device pixels a picture pixel, the largest that lets everything fit. Where the screen holds
// the window, the window's layout stands as it is. Where nothing lets all of them fit (the
// smallest phones, a page zoomed far), the groups stand in one column that scrolls down and never
// sideways, each group whole, the view as large as the screen's width and height allow.
const MARGIN = 4, GAP = 8;
const layout = {
  window: null,  // each component's place in the window's layout, read once
  home: null,    // the same, with the room the visitor's text settings need (flowedPlaces)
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
    return (width > height && this.sideBySide(width, height, ratio)) || this.stacked(width, height, ratio);
  },

  // The view's scale for a fit (CSS pixels a picture pixel): the largest whole number of device
  // pixels a picture pixel within it, else the fit itself (fewer device pixels than the picture's).
  viewScale(fit, ratio) {
    const pixels = Math.floor(fit * ratio + 1e-9);
    return pixels >= 1 ? pixels / ratio : fit;
  },

  // The caption wrapped within a width where it is wider: its bounds.
  wrapCaption(room) {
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
    return caption;
  },

  // Held sideways (a small phone): the caption over the view, the parameters and the preview side
  // by side, all at once and unscrolled, where the view keeps half its size or more; else null.
  sideBySide(width, height, ratio) {
    const home = this.bounds(this.groups.view), captionHome = this.bounds(this.groups.caption);
    const parameters = this.bounds(this.groups.parameters), result = this.bounds(this.groups.result);
    const across = width - 2 * MARGIN - 2 * GAP - parameters.width - result.width;
    const gap = home.top - (captionHome.top + captionHome.height);
    const saved = this.groups.caption.map(e => [e, e.style.width, e.style.height, e.classList.contains("reflowed")]);
    let scale = 0, caption = captionHome;
    for (let pass = 0; pass < 3; ++pass) {  // a narrower view may wrap its caption onto more lines
      scale = this.viewScale(Math.min(across / home.width, (height - 2 * MARGIN - caption.height - gap) / home.height), ratio);
      caption = this.wrapCaption(Math.max(home.width * scale, 1));
    }
    if (scale < 0.5 || MARGIN + caption.height + gap + home.height * scale + MARGIN > height) {
      for (const [e, w, h, reflowed] of saved) {
        e.style.width = w;
        e.style.height = h;
        e.classList.toggle("reflowed", reflowed);
      }
      return null;
    }
    const view = this.bounds(this.groups.view, scale), left = Math.max(view.width, caption.width);
    const at = {caption: [MARGIN, MARGIN], view: [MARGIN, MARGIN + caption.height + gap],
                parameters: [MARGIN + left + GAP, MARGIN]};
    at.result = [at.parameters[0] + parameters.width + GAP, MARGIN];
    const sizes = {caption, view, parameters, result};
    const right = at.result[0] + result.width + MARGIN;
    const bottom = Math.max(...Object.keys(at).map(g => at[g][1] + sizes[g].height)) + MARGIN;
    return right <= width && bottom <= height ? {at, sizes, right, bottom} : null;
  },

  stacked(width, height, ratio) {
    const room = width - 2 * MARGIN, home = this.bounds(this.groups.view);
    const fit = Math.min(room / home.width, (height - 2 * MARGIN) / home.height);
    const view = this.bounds(this.groups.view, this.viewScale(fit, ratio));
    const captionHome = this.bounds(this.groups.caption), caption = this.wrapCaption(room);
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

  // The parts placed for the screen; then the source view's canvas given the pixels it shows
  // and the host told the page's height.
  arrange() {
    this.viewPixels = null;
    this.place();
    const home = this.window.get(this.groups.view[0]);
    fitSourceView(...(this.viewPixels || [home.width, home.height]));
    host.sized();
  },

  place() {
    if (!this.home)
      this.read();
    const form = document.getElementById("Form1"), root = document.documentElement;
    this.reset();
    const flowed = flowedPlaces(this.window, this.groups);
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
      this.home = flowedPlaces(this.window, this.groups) || this.window;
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
    // The view at a whole number of device pixels a picture pixel, or, where the screen has fewer
    // device pixels than the picture has pixels, at as many as it has (the core draws it reduced).
    const view = this.groups.view[0], form = document.getElementById("Form1"), home = this.home.get(view);
    const pixels = [Math.floor(plan.sizes.view.width * ratio + 1e-6), Math.floor(plan.sizes.view.height * ratio + 1e-6)];
    const reduced = pixels[0] < home.width || pixels[1] < home.height;
    this.viewPixels = reduced ? pixels : null;
    view.style.width = (reduced ? pixels[0] / ratio : plan.sizes.view.width) + "px";
    view.style.height = (reduced ? pixels[1] / ratio : plan.sizes.view.height) + "px";
    form.style.width = plan.right + "px";
    form.style.height = plan.bottom + "px";
  },
};
