"""Runs the demo program as tools/run-demo.sh runs it and checks what it
does: the exit code its close event sets, its window's title among the
lines the platform shows and the screenshot its input takes (a PNG of the
desktop's size read by PIL).

usage: demo_check.py <program> <kvdemo.pasm> <run-demo.sh> <pil_pixels.py>"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXIT_CODE = 7
DESKTOP = "1024 768"


def fail(what, detail=""):
    print("FAIL:", what)
    if detail:
        print(detail)
    return 1


def run(script, program, *args):
    return subprocess.run(["bash", script, "--run", program] + list(args), capture_output=True)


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
        shot = re.search(r"^== screenshot: (.*)$", out, re.M).group(1)
        # PIL is the system Python's package.
        size = subprocess.run(["/usr/bin/python3", pil, shot], capture_output=True, text=True)
        with open(shot, "rb") as f:
            magic = f.read(8)
        shutil.rmtree(os.path.dirname(shot))
        if magic != b"\x89PNG\r\n\x1a\n" or size.returncode != 0 or size.stdout.split("\n")[0] != DESKTOP:
            return fail("the screenshot is not a PNG of %s" % DESKTOP, size.stderr)

    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
