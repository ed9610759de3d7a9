"""Runs a page of translated expressions in headless Chromium and compares
what the script computed with what the engine computed.

Usage: browser_run.py DIR. DIR holds page.html (Shift_JIS) and
expected.json (one entry per expression: its text and its value per row).
The page is served from 127.0.0.1 on a free port; the page's rzResults
holds per expression the values per row. Numbers agree to 1e-12 relative,
nulls alike; dates and times by the fields the engine's value has.
Exit 0 all equal, 1 differences (listed), 77 no browser (the reason).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tools/testsupport"))
from headless_chromium import Browser, serve  # noqa: E402


def same(engine, script):
    if engine is None or script is None:
        return engine is None and script is None
    if isinstance(engine, bool) or isinstance(script, bool):
        return engine is script
    if isinstance(engine, (int, float)) and isinstance(script, (int, float)):
        if engine == script:
            return True
        return abs(engine - script) <= 1e-12 * max(abs(engine), abs(script))
    if engine == "NaN":
        return isinstance(script, float) and math.isnan(script)
    if isinstance(engine, dict):
        return isinstance(script, dict) and all(script.get(k, 0 if k == "usec" else None) == v for k, v in engine.items())
    return engine == script


def main():
    folder = sys.argv[1]
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    server = serve(folder)
    browser = Browser()
    driver = browser.driver
    try:
        driver.get("http://127.0.0.1:%d/page.html" % server.server_address[1])
        errors = browser.errors()
        done = driver.execute_script("return window.rzDone === true")
        results = driver.execute_script("return window.rzResults")
        charset = driver.execute_script("return document.characterSet")
    finally:
        browser.close()
        server.shutdown()
    failures = []
    if errors:
        failures.append("script errors: %s" % errors)
    if charset != "Shift_JIS":
        failures.append("the page was read as %s" % charset)
    if not done:
        failures.append("the page did not finish")
    else:
        for entry, got in zip(expected, results):
            for row, (want, have) in enumerate(zip(entry["rows"], got), 1):
                # A boolean of the engine is never null: its null is false.
                if entry["boolean"] and have is None:
                    have = False
                if not same(want, have):
                    failures.append("%s, row %d: engine %r, script %r" % (entry["text"], row, want, have))
        if len(results) != len(expected):
            failures.append("%d results for %d expressions" % (len(results), len(expected)))
    for f in failures:
        print(f)
    print("%d expressions compared, %d differences" % (len(expected), len(failures)))
    sys.exit(1 if failures else 0)


main()
