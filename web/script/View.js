// A view's canvas and what putting pixels on it needs, found once.
class View {
  constructor(id) {
    this.canvas = document.getElementById(id);
    // Kept in main memory (willReadFrequently): every pixel comes from putImageData, which a
    // canvas drawn by the graphics processor pays for with a copy and a wait each time, whatever
    // the part put (in WebKitGTK most of all).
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
