"""Headless Chromium for the browser tests of generated pages.

serve(folder, handler) serves a folder from 127.0.0.1 on a free port with
the handler class (its .html files as Shift_JIS); browser() starts
Chromium through chromedriver with the tests' flags and a fresh profile
(--no-sandbox only as root), removed by close(). Without Selenium,
Chromium or chromedriver, or when the browser cannot start, the test
skips: the reason is printed and the exit code is 77. Every run is bounded
to 180 seconds.
"""
import functools
import http.server
import os
import shutil
import signal
import sys
import tempfile
import threading

signal.alarm(180)


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError as e:
    skip("python3-selenium is not installed (%s)" % e)

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    skip("chromium or chromedriver is not installed")


class ShiftJisPages(http.server.SimpleHTTPRequestHandler):
    """Serves the folder; pages are Shift_JIS."""

    def guess_type(self, path):
        if path.endswith(".html"):
            return "text/html; charset=Shift_JIS"
        return super().guess_type(path)

    def log_message(self, *args):
        pass


def serve(folder, handler=ShiftJisPages):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    def __init__(self, capabilities=None):
        self.profile = tempfile.mkdtemp(prefix="rzprofile")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        for name, value in (capabilities or {}).items():
            options.set_capability(name, value)
        try:
            self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        except Exception as e:  # the browser cannot start here
            shutil.rmtree(self.profile, ignore_errors=True)
            skip("chromium does not start: %s" % str(e).splitlines()[0])
        self.driver.set_page_load_timeout(60)

    def errors(self):
        """The script errors logged since the last call."""
        return [m["message"] for m in self.driver.get_log("browser") if m["level"] == "SEVERE"]

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
