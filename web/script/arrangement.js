// A screen smaller than the window (a phone): the window's parts moved, never shrunk, so that
// all of them show at once without panning: the caption and the source view, the parameters
// (the right column down to its widest gap) and the preview with its explanation, each group
// keeping the window's own layout inside it. The source view alone is scaled, by a whole number
// of device pixels a picture pixel, the largest that lets everything fit. Where the screen holds
// the window, the window's layout stands as it is. Where nothing lets all of them fit (the
// smallest phones, a page zoomed far), the groups stand in one column that scrolls down and never
// sideways, each group whole, the view as large as the screen's width and height allow.
//
// Arithmetic alone, so that it runs the same in a test under Node: the places and the texts' sizes
// come in, the places go out (layout.js reads the first from the page and puts the last on it).
export const MARGIN = 4, GAP = 8;

// A place: {left, top, width, height} in CSS pixels. Places: a Map from a component's id to its
// place, in the page's order.

// The smallest rectangle round some components' places, each grown from its top left by scale.
function bounds(places, ids, scale = 1) {
  const r = ids.map(id => places.get(id));
  const left = Math.min(...r.map(p => p.left)), top = Math.min(...r.map(p => p.top));
  return {left, top, width: Math.max(...r.map(p => p.left + p.width * scale)) - left,
          height: Math.max(...r.map(p => p.top + p.height * scale)) - top};
}

// The groups that move together, as ids: the source view (view), what stands left of its right
// edge (caption), and the column right of it, split at its widest gap into the parameters and the
// result.
export function groupsOf(places, view) {
  const viewPlace = places.get(view), right = viewPlace.left + viewPlace.width;
  const ids = [...places.keys()];
  const caption = ids.filter(id => id !== view && places.get(id).left < right);
  const column = ids.filter(id => places.get(id).left >= right).sort((a, b) => places.get(a).top - places.get(b).top);
  let split = 1, widest = -Infinity, bottom = -Infinity;
  column.forEach((id, i) => {
    const p = places.get(id);
    if (i > 0 && p.top - bottom > widest) {
      widest = p.top - bottom;
      split = i;
    }
    bottom = Math.max(bottom, p.top + p.height);
  });
  return {caption, view: [view], parameters: column.slice(0, split), result: column.slice(split)};
}

// The room the visitor's own text settings (line height, letter and word spacing) need where they
// make a caption larger than its box: the picture's caption wraps within the view's width where it
// is wider, what stands below a taller caption in its group moves down as far, and so does a group
// below a group that grew (keeping the window's gap). Places null where every caption fits its
// box, as with the page's own settings; reflowed, the captions wrapped and their widths.
function flowed(windowPlaces, groups, labels, measure) {
  const places = new Map([...windowPlaces].map(([id, place]) => [id, {...place}]));
  const room = windowPlaces.get(groups.view[0]).width, reflowed = new Map();
  let grown = false;
  for (const [name, ids] of Object.entries(groups)) {
    const captions = ids.filter(id => labels.has(id)).sort((a, b) => windowPlaces.get(a).top - windowPlaces.get(b).top);
    for (const id of captions) {
      if (name === "caption" && measure(id).width > room) {
        reflowed.set(id, room);
        places.get(id).width = room;
      }
      const from = windowPlaces.get(id), more = measure(id, reflowed.get(id)).height - places.get(id).height;
      if (more <= 0)
        continue;
      grown = true;
      places.get(id).height += more;
      for (const other of ids)
        if (windowPlaces.get(other).top >= from.top + from.height)
          places.get(other).top += more;
    }
  }
  if (!grown)
    return {places: null, reflowed};
  const stacked = Object.values(groups).sort((a, b) => bounds(windowPlaces, a).top - bounds(windowPlaces, b).top);
  for (const lower of stacked) {
    const was = bounds(windowPlaces, lower);
    let shift = 0;
    for (const upper of stacked) {
      const over = bounds(windowPlaces, upper);
      if (upper !== lower && over.top + over.height <= was.top && over.left < was.left + was.width &&
          was.left < over.left + over.width) {
        const now = bounds(places, upper);
        shift = Math.max(shift, now.top + now.height + (was.top - over.top - over.height) - bounds(places, lower).top);
      }
    }
    for (const id of lower)
      places.get(id).top += Math.max(0, shift);
  }
  return {places, reflowed};
}

// The view's scale for a fit (CSS pixels a picture pixel): the largest whole number of device
// pixels a picture pixel within it, else the fit itself (fewer device pixels than the picture's).
function viewScale(fit, ratio) {
  const pixels = Math.floor(fit * ratio + 1e-9);
  return pixels >= 1 ? pixels / ratio : fit;
}

// How far right and down a plan's groups reach, with the margin.
function extent(at, sizes) {
  const groups = Object.keys(at);
  return {right: Math.max(...groups.map(g => at[g][0] + sizes[g].width)) + MARGIN,
          bottom: Math.max(...groups.map(g => at[g][1] + sizes[g].height)) + MARGIN};
}

// One arrangement's work: the window's places with the room text needs (home), the groups, and the
// captions wrapped so far.
class Arrangement {
  constructor(windowPlaces, view, labels, measure) {
    this.window = windowPlaces;
    this.groups = groupsOf(windowPlaces, view);
    this.measure = measure;
    const flow = flowed(windowPlaces, this.groups, labels, measure);
    this.flowed = flow.places !== null;
    this.home = flow.places || windowPlaces;
    this.reflowed = flow.reflowed;
  }

  bounds(group, scale = 1) {
    return bounds(this.home, this.groups[group], scale);
  }

  // The caption wrapped within a width where it is wider: its bounds, and the captions wrapped.
  wrapCaption(room) {
    const caption = this.bounds("caption"), reflowed = new Map(this.reflowed);
    for (const id of this.groups.caption) {
      const home = this.home.get(id);
      if (home.width > room) {
        reflowed.set(id, room);
        caption.width = room;
        caption.height = Math.max(caption.height, home.top - caption.top + this.measure(id, room).height);
      }
    }
    return {caption, reflowed};
  }

  // Where each group goes on a screen of width x height with the view at scale, or null where
  // they do not fit.
  plan(width, height, scale) {
    const caption = this.bounds("caption"), view = this.bounds("view", scale);
    const parameters = this.bounds("parameters"), result = this.bounds("result");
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
    const sizes = {caption, view, parameters, result}, {right, bottom} = extent(at, sizes);
    return right <= width && bottom <= height ? {at, sizes, right, bottom, reflowed: this.reflowed} : null;
  }

  // One column: the caption (wrapped where it is wider than the screen), the view at the largest
  // whole number of device pixels a picture pixel that keeps it whole on the screen, then the
  // parameters with the preview beside them where there is room, else below.
  column(width, height, ratio) {
    return (width > height && this.sideBySide(width, height, ratio)) || this.stacked(width, height, ratio);
  }

  // Held sideways (a small phone): the caption over the view, the parameters and the preview side
  // by side, all at once and unscrolled, where the view keeps half its size or more; else null.
  sideBySide(width, height, ratio) {
    const home = this.bounds("view"), captionHome = this.bounds("caption");
    const parameters = this.bounds("parameters"), result = this.bounds("result");
    const across = width - 2 * MARGIN - 2 * GAP - parameters.width - result.width;
    const gap = home.top - (captionHome.top + captionHome.height);
    let scale = 0, wrapped = {caption: captionHome, reflowed: this.reflowed};
    for (let pass = 0; pass < 3; ++pass) {  // a narrower view may wrap its caption onto more lines
      scale = viewScale(Math.min(across / home.width, (height - 2 * MARGIN - wrapped.caption.height - gap) / home.height), ratio);
      wrapped = this.wrapCaption(Math.max(home.width * scale, 1));
    }
    const caption = wrapped.caption;
    if (scale < 0.5 || MARGIN + caption.height + gap + home.height * scale + MARGIN > height)
      return null;
    const view = this.bounds("view", scale), left = Math.max(view.width, caption.width);
    const at = {caption: [MARGIN, MARGIN], view: [MARGIN, MARGIN + caption.height + gap],
                parameters: [MARGIN + left + GAP, MARGIN]};
    at.result = [at.parameters[0] + parameters.width + GAP, MARGIN];
    const sizes = {caption, view, parameters, result}, {right, bottom} = extent(at, sizes);
    return right <= width && bottom <= height ? {at, sizes, right, bottom, reflowed: wrapped.reflowed} : null;
  }

  stacked(width, height, ratio) {
    const room = width - 2 * MARGIN, home = this.bounds("view");
    const fit = Math.min(room / home.width, (height - 2 * MARGIN) / home.height);
    const view = this.bounds("view", viewScale(fit, ratio));
    const captionHome = this.bounds("caption"), {caption, reflowed} = this.wrapCaption(room);
    const parameters = this.bounds("parameters"), result = this.bounds("result");
    const viewTop = MARGIN + caption.height + home.top - (captionHome.top + captionHome.height);
    const at = {caption: [MARGIN, MARGIN], view: [MARGIN, viewTop]};
    // The parameters beside the view where the width allows (a small phone held sideways), else below it.
    const beside = MARGIN + Math.max(view.width, caption.width) + GAP;
    at.parameters = beside + parameters.width + MARGIN <= width ? [beside, MARGIN] : [MARGIN, viewTop + view.height + GAP];
    const [px, py] = at.parameters;
    at.result = px + parameters.width + GAP + result.width + MARGIN <= width
      ? [px + parameters.width + GAP, py] : [px, py + parameters.height + GAP];
    const sizes = {caption, view, parameters, result};
    return {at, sizes, ...extent(at, sizes), reflowed, scrolls: true};
  }

  // A plan's places: each component's left and top on a whole device pixel, so that a view's edge
  // never straddles one; the view's size, and the pixels its canvas gets (fewer than the view's
  // where the screen has fewer device pixels than the view has pixels: the core draws it reduced).
  placed(plan, ratio) {
    const snap = v => Math.round(v * ratio) / ratio;
    const places = new Map();
    for (const [group, ids] of Object.entries(this.groups)) {
      const [x, y] = plan.at[group], from = plan.sizes[group];
      for (const id of ids) {
        const h = this.home.get(id);
        places.set(id, {left: snap(x + h.left - from.left), top: snap(y + h.top - from.top)});
      }
    }
    const home = this.home.get(this.groups.view[0]), size = plan.sizes.view;
    const pixels = [Math.floor(size.width * ratio + 1e-6), Math.floor(size.height * ratio + 1e-6)];
    const reduced = pixels[0] < home.width || pixels[1] < home.height;
    return {places, reflowed: plan.reflowed, scrolls: Boolean(plan.scrolls),
            view: reduced ? {width: pixels[0] / ratio, height: pixels[1] / ratio} : {width: size.width, height: size.height},
            viewPixels: reduced ? pixels : [home.width, home.height], form: {width: plan.right, height: plan.bottom}};
  }

  // The window's own layout: its places where the text needed more room, else none.
  standing() {
    const view = this.window.get(this.groups.view[0]);
    if (!this.flowed)
      return {places: null, reflowed: this.reflowed, scrolls: false, view: null, viewPixels: [view.width, view.height], form: null};
    const whole = bounds(this.home, [...this.home.keys()]);
    const sizes = Object.fromEntries(Object.keys(this.groups).map(g => [g, this.bounds(g)]));
    const at = Object.fromEntries(Object.entries(sizes).map(([g, b]) => [g, [b.left, b.top]]));
    return this.placed({at, sizes, right: whole.left + whole.width + MARGIN, bottom: whole.top + whole.height + MARGIN,
                        reflowed: this.reflowed}, 1);
  }
}

// The arrangement for a screen of screen.width x screen.height CSS pixels (measured with nothing
// on it) at ratio device pixels a CSS pixel, of the window's places (windowPlaces), view the source
// view's id, labels the ids of the captions. measure(id, width) is the room a caption's text takes
// ({width: its widest line, height: its lines at the line height}) in its own box, or wrapped
// within width where one is given. With inColumn the groups stand in one column whatever fits
// (the page laid out again where the column's scroll bar took room).
//
// Out: places (a Map of id to {left, top}, or null where the window's layout stands), reflowed (a
// Map of the captions wrapped to their widths), view (its size, or null for the window's),
// viewPixels (its canvas's [width, height]), form (the page's size, or null for the window's) and
// scrolls (the one column, which may need a scroll bar).
export function arrange({screen, ratio, windowPlaces, view, labels, measure, inColumn = false}) {
  const a = new Arrangement(windowPlaces, view, labels, measure);
  const {width, height} = screen;
  if (!inColumn) {
    const whole = bounds(a.home, [...a.home.keys()]);
    if (width >= whole.left + whole.width + MARGIN && height >= whole.top + whole.height + MARGIN)
      return a.standing();
    for (let pixels = Math.max(1, Math.floor(ratio)); pixels >= 1; --pixels) {
      const plan = a.plan(width, height, pixels / ratio);
      if (plan)
        return a.placed(plan, ratio);
    }
  }
  return a.placed(a.column(width, height, ratio), ratio);
}
