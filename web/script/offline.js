// The page as an app: offered for installing, and kept for use without the network.
import {moduleName, oneFile} from "./module.js";

// Whether the page stands among its own files on a web server (not opened from the file system,
// nor the page in one file): only there can it have a manifest and a service worker.
function servedWithItsFiles() {
  return /^https?:$/.test(location.protocol) && !oneFile;
}

// Over http(s) the page is an app a browser can install (its manifest); from the file system a
// browser would refuse to read the manifest.
export function offerInstall() {
  if (!servedWithItsFiles())
    return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "manifest.webmanifest";
  document.head.appendChild(link);
}

// Once the page works, its files kept for use without the network by its service worker
// (service-worker.js), told which of the two modules this browser runs.
export function keepForOffline() {
  if (!servedWithItsFiles() || !("serviceWorker" in navigator) || !window.isSecureContext)
    return;
  try {
    // Each time the page opens, a new version looked for (browsers would wait up to a day).
    navigator.serviceWorker.register("service-worker.js?module=" + moduleName())
      .then(registration => registration.update()).catch(() => {});
  } catch (error) {
    // A frame whose host forbids storage: the page works, online only.
  }
}
