"""Measures a generated table page's column widths in headless Chromium.

Usage: grid_widths.py DIR. DIR holds page.html (Shift_JIS), served from
127.0.0.1 on a free port. Prints the script errors of the load as a JSON
list on the first line, then on the second the laid-out width in CSS
pixels of the first table followed by that of each cell of its first row
(the row that fixes the column widths). Exit 0 when the page was
measured, 77 without a browser (the reason printed).
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tools/testsupport"))
from headless_chromium import Browser, serve  # noqa: E402


def main():
    server = serve(sys.argv[1])
    browser = Browser()
    try:
        # Wide enough that no table is squeezed by the window.
        browser.driver.set_window_size(2400, 1000)
        browser.driver.get("http://127.0.0.1:%d/page.html" % server.server_address[1])
        print(json.dumps(browser.errors()))
        widths = browser.driver.execute_script(
            "var t = document.getElementsByTagName('table')[0];"
            "var widths = [t.getBoundingClientRect().width];"
            "for (var i = 0; i < t.rows[0].cells.length; ++i)"
            "  widths.push(t.rows[0].cells[i].getBoundingClientRect().width);"
            "return widths;")
        print(" ".join("%g" % w for w in widths))
    finally:
        browser.close()
        server.shutdown()


main()
