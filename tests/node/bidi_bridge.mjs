// Firefox for the Python tests through puppeteer-core over WebDriver BiDi (Debian has no
// geckodriver), in a window on the display the environment names (a virtual one: the tests turn its
// wheel through XTest). One JSON command a line on stdin, one JSON answer a
// line on stdout ({"value": ...} or {"error": "..."}), until stdin closes.
//
// usage: node bidi_bridge.mjs EXECUTABLE WIDTH HEIGHT DEVICE_PIXEL_RATIO [LANGUAGE]
import { createInterface } from "node:readline";
import puppeteer from "puppeteer-core";

const [executablePath, width, height, ratio, language] = process.argv.slice(2);
const firefoxPrefs = language ? { "intl.accept_languages": language, "intl.locale.requested": language } : {};
const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath,
  headless: false,
  extraPrefsFirefox: firefoxPrefs,
});
const messages = [];
// A tab at the viewport's size whose console is kept.
async function openTab() {
  const tab = await browser.newPage();
  await tab.setViewport({ width: Number(width), height: Number(height), deviceScaleFactor: Number(ratio) });
  tab.on("console", message => {
    if (["error", "warn"].includes(message.type()))
      messages.push(`${message.type()}: ${message.text()}`);
  });
  tab.on("pageerror", error => messages.push(`error: ${error.message}`));
  return tab;
}
let page = await openTab();

const operations = {
  ready: () => null,  // answered once the browser has started
  goto: ({ url }) => page.goto(url, { waitUntil: "load" }).then(() => null),
  evaluate: ({ expression }) => page.evaluate(expression),
  title: () => page.title(),
  // Keys by their DOM names, each pressed and released, Shift held around those that ask for it.
  keys: async ({ keys }) => {
    for (const { key, shift } of keys) {
      if (shift)
        await page.keyboard.down("Shift");
      await page.keyboard.press(key, { delay: 10 });
      if (shift)
        await page.keyboard.up("Shift");
    }
    return null;
  },
  // The mouse through points: [x, y, "move" | "down" | "up"] in the viewport's CSS pixels.
  mouse: async ({ steps }) => {
    for (const [x, y, what] of steps) {
      await page.mouse.move(x, y);
      if (what === "down")
        await page.mouse.down();
      else if (what === "up")
        await page.mouse.up();
    }
    return null;
  },
  screenshot: async () => Buffer.from(await page.screenshot({ type: "png" })).toString("base64"),
  console: () => messages.splice(0),
  // The tab closed and a new one opened in its place (nothing of its page left open).
  newTab: async () => {
    const old = page;
    page = await openTab();
    await old.close();
    return null;
  },
};

const answer = value => process.stdout.write(JSON.stringify(value) + "\n");
for await (const line of createInterface({ input: process.stdin })) {
  const command = JSON.parse(line);
  try {
    answer({ value: await operations[command.op](command) });
  } catch (error) {
    answer({ error: String(error && error.message || error) });
  }
}
await browser.close();
