"""Drives a page of the client-script template in headless Chromium.

Usage: client_run.py DIR. DIR holds page.html (Shift_JIS). The page is
served from 127.0.0.1 on a free port; a POST to /post is recorded and
answered with an empty page. The script edits the page as a person would
and prints what it saw as JSON: the script errors of the load, the alert
texts, input values and the posted fields (decoded from Shift_JIS).
Exit 0 when the page ran, 77 without a browser (the reason printed).
"""
import functools
import http.server
import json
import os
import shutil
import signal
import sys
import tempfile
import threading
import urllib.parse

signal.alarm(180)


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError as e:
    skip("python3-selenium is not installed (%s)" % e)

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    skip("chromium or chromedriver is not installed")

POSTS = []


class Handler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        if path.endswith(".html"):
            return "text/html; charset=Shift_JIS"
        return super().guess_type(path)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length).decode("ascii")
        POSTS.append({k: v[0] for k, v in urllib.parse.parse_qs(body, encoding="cp932").items()})
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=Shift_JIS")
        self.end_headers()
        self.wfile.write(b"<!DOCTYPE html><title>posted</title>")

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="rzprofile")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    options.set_capability("unhandledPromptBehavior", "ignore")
    try:
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    except Exception as e:  # the browser cannot start here
        skip("chromium does not start: %s" % str(e).splitlines()[0])
    seen = {"alerts": []}

    def alert():
        try:
            a = driver.switch_to.alert
        except Exception:
            return None
        text = a.text
        a.accept()
        seen["alerts"].append(text)
        return text

    # Types over the field's text and leaves it, as a person does.
    def edit(name, text):
        field = driver.find_element(By.NAME, name)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text if text else Keys.DELETE)
        field.send_keys(Keys.TAB)
        alert()

    try:
        driver.set_page_load_timeout(60)
        driver.get("http://127.0.0.1:%d/page.html" % server.server_address[1])
        seen["errors"] = [m["message"] for m in driver.get_log("browser") if m["level"] == "SEVERE"]
        seen["charset"] = driver.execute_script("return document.characterSet")
        edit("name_0", "")
        edit("qty_1", "5")
        seen["total_1"] = driver.find_element(By.NAME, "total_1").get_attribute("value")
        edit("qty_0", "-1")
        edit("qty_0", "3")
        edit("name_0", "\u30bd\u8868")
        driver.find_element(By.NAME, "upd").click()
        for _ in range(100):
            if POSTS:
                break
            threading.Event().wait(0.05)
        seen["posts"] = POSTS
        seen["errors"] += [m["message"] for m in driver.get_log("browser") if m["level"] == "SEVERE"]
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(json.dumps(seen, ensure_ascii=True))


main()
