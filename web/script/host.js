// The page inside another site's page (a course's frame): it takes no focus of its own (startup),
// shows a link to the view on the screen, since a frame has no address bar to copy one from, and
// tells its host how tall it is after each arrangement, so that the host can size the frame:
// {type: "affine-demo:size", height} in CSS pixels. It takes nothing from its host.
import {address} from "./address.js";

export const host = {
  framed: (() => {
    try {
      return window.top !== window.self;
    } catch (error) {
      return true;
    }
  })(),
  link: null,

  start() {
    if (!this.framed)
      return;
    this.link = document.getElementById("ViewLink");
    document.getElementById("ViewLinkLine").hidden = false;
    this.follow();
  },
  // The link to this page at the bars' positions, opened in a tab of its own.
  follow() {
    if (this.link)
      this.link.href = location.href.split("#")[0] + address.hash();
  },
  sized() {
    if (this.framed)
      parent.postMessage({type: "affine-demo:size", height: Math.ceil(document.body.getBoundingClientRect().height)}, "*");
  },
};
