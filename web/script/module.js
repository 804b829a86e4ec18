// Loading the module: the one this browser can run, fetched once the page has painted.
import {showMessage} from "./core.js";

// The smallest module that uses WebAssembly's vectors (i8x16.splat, i8x16.popcnt): a browser that
// validates it runs the module built with them, any other the one built without.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
                                   65, 0, 253, 15, 253, 98, 11]);

// The page in one file (affine-demo-VERSION.html) carries its module inside, before this script.
export const oneFile = typeof AffinePage === "function";

// The module made, then ready(module): the create handler and the views' first paint.
function start(ready) {
  AffinePage().then(module => {
    try {
      ready(module);
    } catch (error) {
      showMessage("The demonstration could not start: " + (error && error.message ? error.message : error));
    }
  }, error => {
    showMessage("The demonstration's program could not be started: " + (error && error.message ? error.message : error));
  });
}

// The module this browser can run, alone: loading() while it is on its way, ready(module) once it
// has come. Where it cannot be had, the message says why: a file missing beside the page, or a
// network that failed (with a button that tries again).
export function fetchModule(loading, ready) {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    showMessage("This demonstration runs as WebAssembly, which this browser does not offer or has switched off. " +
                "Please open it in a current browser with WebAssembly enabled.");
    return;
  }
  loading();
  if (oneFile) {
    start(ready);
    return;
  }
  const name = moduleName();
  const script = document.createElement("script");
  script.src = name;
  const missing = () => showMessage("The demonstration's program (" + name +
                                    ") could not be loaded: please keep it beside index.html and reload the page.");
  const failed = () => showMessage("The demonstration's program (" + name + ") could not be fetched: the " +
                                   "connection to the site failed. Please check the network connection and try again.",
                                   () => { script.remove(); fetchModule(loading, ready); });
  script.onload = () => {
    if (typeof AffinePage === "function")
      start(ready);
    else
      missing();
  };
  // A page opened from the file system has its files beside it; over the network, a file the
  // server does not have is told from a connection that failed by asking for it once more.
  script.onerror = () => {
    if (location.protocol === "file:")
      return missing();
    fetch(name, {method: "HEAD", cache: "no-store"})
      .then(response => response.status === 404 || response.status === 410 ? missing() : failed(), failed);
  };
  document.body.appendChild(script);
}

export function moduleName() {
  return typeof WebAssembly === "object" && WebAssembly.validate(SIMD_PROBE) ? "affine_page.js" : "affine_page_nosimd.js";
}

// then() once the first paint has reached the screen: where the browser reports its largest
// paint, once it has (a frame's end can come before the screen shows it); elsewhere a frame on.
export function afterTheFirstPaint(then) {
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
