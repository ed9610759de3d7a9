"""Runs the demo program as tools/run-demo.sh runs it and checks what it
does: the exit code its close event sets, its window's title among the
lines the platform shows, the screenshot its input takes (a PNG of the
desktop's size read by PIL), and, traced with "/DEBUG=30", the order of the
events its scripts run.

usage: demo_check.py <program> <kvdemo.pasm> <run-demo.sh> <pil_pixels.py>"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXIT_CODE = 7
DESKTOP = "1024 768"
# The events the demo scripts, in the order a run fires them.
EVENTS = [("create", "KVDEMO"), ("open", "KVDEMO"), ("create", "W_DEMO"), ("open", "W_DEMO"),
          ("closequery", "W_DEMO"), ("close", "W_DEMO"), ("destroy", "W_DEMO"), ("close", "KVDEMO"),
          ("destroy", "KVDEMO")]


def fail(what, detail=""):
    print("FAIL:", what)
    if detail:
        print(detail)
    return 1


def run(script, program, *args):
    return subprocess.run(["bash", script, "--run", program] + list(args), capture_output=True)


def screenshot(out):
    """The screenshot the script names (in a directory of the run's own)."""
    return re.search(r"^== screenshot: (.*)$", out, re.M).group(1)


def main(argv):
    program, source, script, pil = argv[1:5]
    with open(source, encoding="utf-8") as f:
        title = re.search(r'init title = "([^"]*)"', f.read()).group(1)
    with tempfile.TemporaryDirectory() as d:
        copy = os.path.join(d, "kvdemo.exe")
        shutil.copy2(program, copy)
        shown = run(script, copy)
        out = shown.stdout.decode("latin-1")
        if shown.returncode != EXIT_CODE:
            return fail("exit code %d, not %d" % (shown.returncode, EXIT_CODE), out + shown.stderr.decode("latin-1"))
        if not re.search(r'^create FNWND370 0x[0-9a-f]{8} "%s"' % re.escape(title), out, re.M):
            return fail("no window titled %r was shown" % title, out)
        shot = screenshot(out)
        # PIL is the system Python's package.
        size = subprocess.run(["/usr/bin/python3", pil, shot], capture_output=True, text=True)
        with open(shot, "rb") as f:
            magic = f.read(8)
        shutil.rmtree(os.path.dirname(shot))
        if magic != b"\x89PNG\r\n\x1a\n" or size.returncode != 0 or size.stdout.split("\n")[0] != DESKTOP:
            return fail("the screenshot is not a PNG of %s" % DESKTOP, size.stderr)

        traced = run(script, copy, "/DEBUG=30")
        if traced.returncode != EXIT_CODE:
            return fail("traced run: exit code %d" % traced.returncode)
        shutil.rmtree(os.path.dirname(screenshot(traced.stdout.decode("latin-1"))))
        with open(os.path.join(d, "kvdemo.dbg"), "rb") as f:
            trace = f.read().decode("latin-1")
        ran = [(m.group(1).lower(), m.group(2)) for m in
               re.finditer(r"^\s*Executing event (\S+) for class (\S+), lib entry", trace, re.M)]
        if ran != EVENTS:
            return fail("events in the order %s, not %s" % (ran, EVENTS), trace[:2000])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
