"""What the page's tests and its benchmark share: a folder served from 127.0.0.1 on a port of its
own, and Debian's headless Chromium driven through chromedriver."""
import functools
import http.server
import os
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Served:
    """FOLDER served from 127.0.0.1 until close(); url(NAME) is a file's address there."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, name="index.html"):
        return f"http://127.0.0.1:{self.server.server_port}/{name}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def chromium(arguments=(), logs=False):
    """Headless Chromium, with its console kept where logs is true. Its sandbox is switched off only
    for root, as whom Chromium will not start with it."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    own = ["--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-extensions",
           "--no-first-run", "--disable-features=Translate"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        own.append("--no-sandbox")
    for argument in [*own, *arguments]:
        options.add_argument(argument)
    if logs:
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
