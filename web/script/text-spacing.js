// The room the visitor's own text settings (WCAG's text spacing) need: a caption's text measured,
// the window's places made larger where it needs more, and a watch on those settings.

// The room a caption's text takes: its widest line, and its lines at the line height.
function textBox(label) {
  const range = document.createRange();
  range.selectNodeContents(label);
  const lines = new Set([...range.getClientRects()].map(r => Math.round(r.top))).size;
  return {width: range.getBoundingClientRect().width, height: lines * parseFloat(getComputedStyle(label).lineHeight)};
}

// The window's places (windowPlaces, of the components in groups), with room made where the
// visitor's own text settings (line height, letter and word spacing) make a caption larger than
// its box: the picture's caption wraps within the view's width where it is wider, what stands
// below a taller caption in its group moves down as far, and so does a group below a group that
// grew (keeping the window's gap). Null where every caption fits its box, as with the page's own
// settings.
function flowedPlaces(windowPlaces, groups) {
  const places = new Map([...windowPlaces].map(([e, place]) => [e, {...place}]));
  const view = groups.view[0], room = windowPlaces.get(view).width;
  let grown = false;
  for (const [name, elements] of Object.entries(groups)) {
    const labels = elements.filter(e => e.classList.contains("label"))
      .sort((a, b) => windowPlaces.get(a).top - windowPlaces.get(b).top);
    for (const e of labels) {
      if (name === "caption" && textBox(e).width > room) {
        e.style.width = room + "px";
        e.style.height = "auto";
        e.classList.add("reflowed");
        places.get(e).width = room;
      }
      const from = windowPlaces.get(e), more = textBox(e).height - places.get(e).height;
      if (more <= 0)
        continue;
      grown = true;
      places.get(e).height += more;
      for (const o of elements)
        if (windowPlaces.get(o).top >= from.top + from.height)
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
  const stacked = Object.values(groups).sort((a, b) => box(a, windowPlaces).top - box(b, windowPlaces).top);
  for (const lower of stacked) {
    const was = box(lower, windowPlaces);
    let shift = 0;
    for (const upper of stacked) {
      const over = box(upper, windowPlaces);
      if (upper !== lower && over.bottom <= was.top && over.left < was.right && was.left < over.right)
        shift = Math.max(shift, box(upper, places).bottom + (was.top - over.bottom) - box(lower, places).top);
    }
    for (const e of lower)
      places.get(e).top += Math.max(0, shift);
  }
  return places;
}

// A visitor's own text settings may come once the page is open (a bookmarklet, an extension): a
// line of caption text, unseen, whose size follows them tells when to call changed().
function watchTextSettings(changed) {
  if (!window.ResizeObserver)
    return;
  const probe = document.createElement("div");
  probe.className = "label text-probe";
  probe.setAttribute("aria-hidden", "true");
  probe.textContent = "Ag 0.5 変換";
  document.getElementById("Form1").appendChild(probe);
  let size = null;
  new ResizeObserver(() => {
    const now = probe.offsetWidth + "x" + probe.offsetHeight;
    if (size !== null && now !== size)
      changed();
    size = now;
  }).observe(probe);
}
