// The arrangement (web/script/arrangement.js) on a table of screens and text settings, without a
// browser: what a visitor would see wrong, checked as properties of the places it gives. The window's
// places come from the page's built style (argument: site/page.css), written from the window's layout.
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import test from "node:test";
import {arrange, groupsOf, MARGIN} from "../../web/script/arrangement.js";

const VIEW = "PaintBox2";
const style = readFileSync(process.argv[2], "utf8");
const windowPlaces = new Map([...style.matchAll(
  /^#(\w+) \{ left: (\d+)px; top: (\d+)px; width: (\d+)px; height: (\d+)px; \}$/gm)]
  .map(([, id, ...numbers]) => { const [left, top, width, height] = numbers.map(Number); return [id, {left, top, width, height}]; }));
const labels = new Set([...windowPlaces.keys()].filter(id => id.startsWith("Label")));
const WRAPPED = "Label8";  // the preview's explanation, which wraps within its box

// Texts as a browser lays them out, simply: each caption's text a width (its box's, times widen;
// the wrapped explanation's, 1.9 lines of its box), broken into lines of the room it has, each
// line as tall as a one-line caption's box (the wrapped one's, 15), times taller.
function textModel({taller = 1, widen = 1, wider = {}} = {}) {
  const text = id => (wider[id] ?? windowPlaces.get(id).width * (id === WRAPPED ? 1.9 : 0.95)) * widen;
  const line = id => (id === WRAPPED ? 15 : windowPlaces.get(id).height) * taller;
  return (id, width) => {
    const room = width ?? (id === WRAPPED ? windowPlaces.get(id).width : Infinity);
    return {width: Math.min(text(id), room), height: Math.max(1, Math.ceil(text(id) / room)) * line(id)};
  };
}

const SETTINGS = {
  "its own text": {},
  "text spacing": {taller: 1.25, widen: 1.15},  // line height 1.5, letter and word spacing
  "a long translated caption": {wider: {Label1: 420}},
};
const SCREENS = {  // width, height in CSS pixels, device pixels a CSS pixel
  "a desktop": [1280, 800, 1],
  "a desktop at ratio 2": [1280, 800, 2],
  "a tablet upright": [768, 1024, 2],
  "a large phone upright": [412, 915, 2.625],
  "a phone upright": [390, 844, 3],
  "a small phone upright": [320, 568, 2],
  "a phone sideways": [844, 390, 3],
  "a small phone sideways": [568, 320, 2],
  "a frame 280 wide": [280, 600, 1],
  "a frame 320 wide": [320, 640, 1],
  "a frame 360 wide": [360, 560, 1],
  "a page zoomed far": [200, 300, 1.5],
};

const viewHome = windowPlaces.get(VIEW);
const groups = groupsOf(windowPlaces, VIEW);
const onDevicePixel = (v, ratio) => Math.abs(v * ratio - Math.round(v * ratio)) < 1e-6;

// Each component's rectangle as the arrangement leaves it: its place (or the window's), the
// wrapped caption's width and height, the view's size.
function rectangles(arrangement, measure) {
  const out = new Map();
  for (const [id, home] of windowPlaces) {
    const at = arrangement.places ? arrangement.places.get(id) : home;
    let {width, height} = home;
    if (arrangement.reflowed.has(id)) {
      width = arrangement.reflowed.get(id);
      height = measure(id, width).height;
    } else if (labels.has(id)) {
      height = Math.max(height, measure(id).height);
    }
    if (id === VIEW && arrangement.view)
      ({width, height} = arrangement.view);
    out.set(id, {left: at.left, top: at.top, width, height});
  }
  return out;
}

function boundsOf(rects, ids) {
  const r = ids.map(id => rects.get(id));
  return {left: Math.min(...r.map(p => p.left)), top: Math.min(...r.map(p => p.top)),
          right: Math.max(...r.map(p => p.left + p.width)), bottom: Math.max(...r.map(p => p.top + p.height))};
}

for (const [screenName, [width, height, ratio]] of Object.entries(SCREENS)) {
  for (const [settingName, setting] of Object.entries(SETTINGS)) {
    test(`${screenName} with ${settingName}`, () => {
      const measure = textModel(setting);
      const a = arrange({screen: {width, height}, ratio, windowPlaces, view: VIEW, labels, measure});
      const rects = rectangles(a, measure);
      const name = id => `${id} at ${JSON.stringify(rects.get(id))}`;

      // Everything on the screen, never sideways; below it only where the one column scrolls.
      for (const [id, r] of rects) {
        assert.ok(r.left >= 0 && r.left + r.width <= width + 1e-9, `${name(id)} is outside ${width} across`);
        if (!a.scrolls)
          assert.ok(r.top >= 0 && r.top + r.height <= height + 1e-9, `${name(id)} is outside ${height} down`);
      }
      // The groups apart, each as the window lays it out inside (to the device pixel each is put on).
      const boxes = Object.entries(groups).map(([g, ids]) => [g, boundsOf(rects, ids)]);
      for (const [g, p] of boxes)
        for (const [h, q] of boxes)
          if (g < h)
            assert.ok(p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top,
                      `${g} ${JSON.stringify(p)} overlaps ${h} ${JSON.stringify(q)}`);
      if (a.places) {
        for (const ids of Object.values(groups)) {
          const [first] = ids;
          for (const id of ids) {
            const moved = rects.get(id).left - rects.get(first).left;
            const home = windowPlaces.get(id).left - windowPlaces.get(first).left;
            assert.ok(Math.abs(moved - home) <= 1 / ratio, `${name(id)} moved within its group`);
          }
        }
        for (const [id, r] of a.places)
          assert.ok(onDevicePixel(r.left, ratio) && onDevicePixel(r.top, ratio), `${name(id)} is between device pixels`);
      }
      // The view whole and upright: a whole number of device pixels a picture pixel, or fewer device
      // pixels than the picture has, its canvas one pixel a device pixel.
      const [columns, rows] = a.viewPixels, view = rects.get(VIEW);
      if (columns >= viewHome.width) {
        assert.equal(columns, viewHome.width, "the canvas has the picture's pixels");
        const perPixel = view.width * ratio / viewHome.width;
        assert.ok(Number.isInteger(Math.round(perPixel * 1e6) / 1e6) && perPixel >= 1, `${perPixel} device pixels a picture pixel`);
        assert.equal(view.height * viewHome.width, view.width * viewHome.height, "the view keeps its proportions");
      } else {
        assert.ok(Math.abs(columns - view.width * ratio) < 1e-6 && Math.abs(rows - view.height * ratio) < 1e-6,
                  `a reduced view of ${columns} x ${rows} pixels shown ${view.width} x ${view.height}`);
        assert.ok(Math.abs(columns / viewHome.width - rows / viewHome.height) <= 1 / viewHome.height,
                  `a reduced view of ${columns} x ${rows} keeps its proportions`);
      }
      // A caption wider than its room wraps within it.
      for (const [id, wrappedTo] of a.reflowed)
        assert.ok(wrappedTo <= width - 2 * MARGIN, `${id} wraps within ${wrappedTo}, wider than the screen's room`);
    });
  }
}

test("the window's layout stands where the screen holds it", () => {
  const a = arrange({screen: {width: 1280, height: 800}, ratio: 1, windowPlaces, view: VIEW, labels, measure: textModel()});
  assert.equal(a.places, null);
  assert.equal(a.form, null);
  assert.deepEqual(a.viewPixels, [viewHome.width, viewHome.height]);
});

test("a phone upright has the view at whole device pixels across its width", () => {
  // 390 CSS pixels at 3: 1,170 device pixels; 382 CSS pixels of room is 1,146 device pixels, three
  // a picture pixel for the 360-pixel-wide view (1,080), and its 480 rows then take 1,440 of the
  // 2,532 down, the parameters and the preview below.
  const a = arrange({screen: {width: 390, height: 844}, ratio: 3, windowPlaces, view: VIEW, labels, measure: textModel()});
  assert.deepEqual([a.view.width * 3, a.view.height * 3], [1080, 1440]);
  assert.ok(a.places.get("TrackBar1").top > a.places.get(VIEW).top + a.view.height);
});

test("a column lays out again within a scroll bar's room", () => {
  const given = {ratio: 1, windowPlaces, view: VIEW, labels, measure: textModel(), inColumn: true};
  const wide = arrange({...given, screen: {width: 280, height: 600}});
  const narrower = arrange({...given, screen: {width: 265, height: 600}});
  assert.ok(wide.scrolls && narrower.scrolls);
  assert.ok(narrower.form.width <= 265 && narrower.viewPixels[0] < wide.viewPixels[0],
            `${JSON.stringify(narrower.form)}, ${narrower.viewPixels} within 265 after ${wide.viewPixels}`);
});
