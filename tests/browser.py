"""What the page's tests and its benchmark share: a folder served from 127.0.0.1 on a port of its
own, and Debian's headless Chromium driven through chromedriver."""
import functools
import http.server
import os
import socket
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The folder's files, and pages of the test's own (name: HTML) beside them; some files sent
    late (name: seconds), as over a slow network."""

    def __init__(self, *args, pages=None, delays=None, dropped=None, **kwargs):
        self.pages, self.delays, self.dropped = pages or {}, delays or {}, dropped if dropped is not None else set()
        super().__init__(*args, **kwargs)

    def drop(self):
        """A file whose connection the network drops (name in dropped): closed with no answer."""
        if self.path.lstrip("/").split("?")[0] not in self.dropped:
            return False
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)
        return True

    def do_HEAD(self):
        if not self.drop():
            super().do_HEAD()

    def do_GET(self):
        if self.drop():
            return
        time.sleep(self.delays.get(self.path.lstrip("/").split("?")[0], 0))
        page = self.pages.get(self.path.lstrip("/"))
        if page is None:
            return super().do_GET()
        body = page.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def end_headers(self):
        # Nothing kept by the browser's own cache: what a page finds without the server is its own.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    """A browser that leaves a page while a file is on its way closes the connection: that is no
    error of the server's, and nothing is printed for it."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Served:
    """FOLDER served from 127.0.0.1 until close(), with pages of the test's own (name: HTML) beside
    its files, some files late (name: seconds) and some dropped (dropped, a set of names that can
    change while it serves); url(NAME) is a file's address there."""

    def __init__(self, folder, pages=None, delays=None, dropped=None):
        self.dropped = dropped if dropped is not None else set()
        handler = functools.partial(QuietHandler, directory=folder, pages=pages, delays=delays, dropped=self.dropped)
        self.server = QuietServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, name="index.html"):
        return f"http://127.0.0.1:{self.server.server_port}/{name}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def chromium(arguments=(), logs=False, page_load="normal"):
    """Headless Chromium, with its console kept where logs is true; page_load "none" has a
    navigation return at once, not once the page has loaded. Its sandbox is switched off only for
    root, as whom Chromium will not start with it."""
    options = webdriver.ChromeOptions()
    options.page_load_strategy = page_load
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
