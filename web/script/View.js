// A view's canvas and what putting pixels on it needs, found once.
export class View {
  constructor(id) {
    this.canvas = document.getElementById(id);
    // Kept in main memory (willReadFrequently): every pixel comes from putImageData, which a
    // canvas drawn by the graphics processor pays for with a copy and a wait each time, whatever
    // the part put (in WebKitGTK most of all).
    this.context = this.canvas.getContext("2d", {willReadFrequently: true});
    this.fullWidth = this.width = this.canvas.width;  // the view's own pixels, as the layout gives them
    this.fullHeight = this.height = this.canvas.height;
    this.image = null;  // the last image put, kept while it is the same rows of the same memory
  }

  // The canvas's pixels: the view's own, or fewer where the screen has fewer device pixels than
  // the view has pixels (the core then draws it reduced). True where they changed, which clears it.
  resize(width, height) {
    if (width === this.width && height === this.height)
      return false;
    this.canvas.width = this.width = width;
    this.canvas.height = this.height = height;
    this.image = null;
    return true;
  }

  // A word in the middle of the empty view (while the program is on its way).
  say(text) {
    const c = this.context, style = getComputedStyle(document.getElementById("Form1"));
    c.clearRect(0, 0, this.width, this.height);
    c.font = style.fontSize + " " + style.fontFamily;
    c.fillStyle = style.color;
    c.textAlign = "center";
    c.textBaseline = "middle";
    c.fillText(text, this.width / 2, this.height / 2, this.width - 4);
  }

  // The rows top to top + height of the pixels at `at` in memory (the core's, an ArrayBuffer; the
  // canvas's width a row), then of them
  // the columns left to left + width: an image of those rows alone, as some engines copy all of
  // an image whatever part of it they put.
  put(buffer, at, left, top, width, height) {
    if (width <= 0 || height <= 0)
      return;
    const offset = at + top * this.width * 4;
    if (!this.image || this.image.data.buffer !== buffer || this.image.data.byteOffset !== offset ||
        this.image.height !== height)
      this.image = new ImageData(new Uint8ClampedArray(buffer, offset, this.width * height * 4), this.width, height);
    this.context.putImageData(this.image, 0, top, left, 0, width, height);
  }
}
