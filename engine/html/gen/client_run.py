"""Drives a page of the client-script template in headless Chromium.

Usage: client_run.py DIR [--load]. DIR holds page.html (Shift_JIS); with
--load the page is only loaded and its errors printed. The page is
served from 127.0.0.1 on a free port; a POST to /post is recorded and
answered with an empty page. The script edits the page as a person would
and prints what it saw as JSON: the script errors of the load, the alert
texts, input values and the posted fields (decoded from Shift_JIS, and
as hexadecimal bytes under the field's name with "_hex").
Exit 0 when the page ran, 77 without a browser (the reason printed).
"""
import json
import os
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tools/testsupport"))
from headless_chromium import Browser, ShiftJisPages, serve  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

POSTS = []


class Handler(ShiftJisPages):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length).decode("ascii")
        fields = {k: v[0] for k, v in urllib.parse.parse_qs(body, encoding="cp932").items()}
        # The posted texts also as their code page 932 bytes, for the server.
        fields.update({k + "_hex": v.encode("cp932").hex() for k, v in list(fields.items())})
        POSTS.append(fields)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=Shift_JIS")
        self.end_headers()
        self.wfile.write(b"<!DOCTYPE html><link rel=\"icon\" href=\"data:,\"><title>posted</title>")


def main():
    server = serve(sys.argv[1], Handler)
    browser = Browser({"unhandledPromptBehavior": "ignore"})
    driver = browser.driver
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
        driver.get("http://127.0.0.1:%d/page.html" % server.server_address[1])
        seen["errors"] = browser.errors()
        seen["charset"] = driver.execute_script("return document.characterSet")
        if "--load" in sys.argv:
            print(json.dumps(seen, ensure_ascii=True))
            return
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
        seen["errors"] += browser.errors()
    finally:
        browser.close()
        server.shutdown()
    print(json.dumps(seen, ensure_ascii=True))


main()
