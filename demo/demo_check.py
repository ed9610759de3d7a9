"""Runs the demo program as tools/run-demo.sh runs it and checks what it
does: the exit code its close event sets, its window's title and its
controls among the lines the platform shows, the screenshot its input takes (a PNG of the
desktop's size read by PIL), and, traced with "/DEBUG=30", the order of the
events its scripts run, and with "/DEBUG=25" the objects it makes and ends
(its create event makes the message and error objects, which end with the
application); clicks on its button add to the exit code; and a second instance started while a first one waits with
its window open runs and ends on its own.

usage: demo_check.py <program> <kvdemo.pasm> <run-demo.sh> <pil_pixels.py>"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile

EXIT_CODE = 7
# The window's first control, the button whose clicks add to the exit code.
BUTTON_ID = 1000
DESKTOP = "1024 768"
# The events the demo scripts, in the order a run fires them.
EVENTS = [("create", "KVDEMO"), ("open", "KVDEMO"), ("create", "W_DEMO"), ("open", "W_DEMO"),
          ("closequery", "W_DEMO"), ("close", "W_DEMO"), ("destroy", "W_DEMO"), ("close", "KVDEMO"),
          ("destroy", "KVDEMO")]
# The objects the application's create event makes, in order, after the
# application object itself.
OBJECTS = ["message", "error"]


def fail(what, detail=""):
    print("FAIL:", what)
    if detail:
        print(detail)
    return 1


def run(script, program, runs, *args):
    """Runs the program through the script; the exit code, the output, and
    the screenshot's path (its directory, the run's own, added to runs)."""
    done = subprocess.run(["bash", script, "--run", program] + list(args), capture_output=True)
    out = done.stdout.decode("latin-1")
    found = re.search(r"^== screenshot: (.*)$", out, re.M)
    if found:
        runs.append(os.path.dirname(found.group(1)))
    return done.returncode, out + done.stderr.decode("latin-1"), found.group(1) if found else ""


def second_instance(copy, title, script, d, runs):
    """A first instance whose input script leaves its window open waits in
    its loop; a second one, run meanwhile, ends with its own exit code."""
    wait = os.path.join(d, "wait.txt")
    with open(wait, "w") as f:
        f.write("# no step: the window stays open\n")
    root = tempfile.mkdtemp(dir=d)
    env = dict(os.environ, KVROOT=root, KVPLAT_SHOW="text", KVPLAT_INPUT=wait)
    first = subprocess.Popen([copy], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=root)
    try:
        shown, seen = False, b""
        while not shown and select.select([first.stdout], [], [], 30)[0]:
            line = first.stdout.readline()
            if not line:
                break
            seen += line
            shown = line.decode("latin-1").startswith("create FNWND370") and title in line.decode("latin-1")
        if not shown:
            return fail("the first instance showed no window", seen.decode("latin-1"))
        code, out, _ = run(script, copy, runs)
        if code != EXIT_CODE:
            return fail("second instance: exit code %d, not %d" % (code, EXIT_CODE), out)
        if first.poll() is not None:
            return fail("the first instance ended with the second (%d)" % first.returncode)
        return 0
    finally:
        first.kill()
        first.wait()


def clicks(copy, d):
    """Each click at the button's centre runs its clicked event once, which
    counts it: the exit code is 7 plus the clicks."""
    for count in (1, 3):
        steps = os.path.join(d, "clicks%d.txt" % count)
        with open(steps, "w") as f:
            f.write(("click %d\n" % BUTTON_ID) * count + "close\n")
        root = tempfile.mkdtemp(dir=d)
        env = dict(os.environ, KVROOT=root, KVPLAT_SHOW="text", KVPLAT_INPUT=steps)
        done = subprocess.run([copy], env=env, capture_output=True, cwd=root, timeout=60)
        if done.returncode != EXIT_CODE + count:
            return fail("%d clicks: exit code %d, not %d" % (count, done.returncode, EXIT_CODE + count),
                        (done.stdout + done.stderr).decode("latin-1"))
    return 0


def objects(script, copy, d, runs):
    """Traced with "/DEBUG=25", the application's create event makes its
    global objects right after the application object, and each of them is
    ended when the application ends."""
    code, out, _ = run(script, copy, runs, "/DEBUG=25")
    if code != EXIT_CODE:
        return fail("run traced with /DEBUG=25: exit code %d" % code, out)
    with open(os.path.join(d, "kvdemo.dbg"), "rb") as f:
        trace = f.read().decode("latin-1")
    made = re.findall(r"^\s*Initialized object of class (\S+):", trace, re.M)
    ended = re.findall(r"^\s*Deinitializing object of class (\S+):", trace, re.M)
    if made[:1 + len(OBJECTS)] != ["kvdemo"] + OBJECTS or any(o not in ended for o in OBJECTS):
        return fail("objects made %s and ended %s, not kvdemo then %s, each ended" % (made, ended, OBJECTS),
                    trace[:2000])
    return 0


def check(program, title, controls, script, pil, d, runs):
    copy = os.path.join(d, "kvdemo.exe")
    shutil.copy2(program, copy)
    code, out, shot = run(script, copy, runs)
    if code != EXIT_CODE:
        return fail("exit code %d, not %d" % (code, EXIT_CODE), out)
    if not re.search(r'^create FNWND370 0x[0-9a-f]{8} "%s"' % re.escape(title), out, re.M):
        return fail("no window titled %r was shown" % title, out)
    for cls, text in controls:
        if not re.search(r'^  create %s 0 "%s"' % (cls, re.escape(text)), out, re.M | re.I):
            return fail("the window has no %s %r" % (cls, text), out)
    # PIL is the system Python's package.
    size = subprocess.run(["/usr/bin/python3", pil, shot], capture_output=True, text=True)
    with open(shot, "rb") as f:
        magic = f.read(8)
    if magic != b"\x89PNG\r\n\x1a\n" or size.returncode != 0 or size.stdout.split("\n")[0] != DESKTOP:
        return fail("the screenshot is not a PNG of %s" % DESKTOP, size.stderr)

    code, out, _ = run(script, copy, runs, "/DEBUG=30")
    if code != EXIT_CODE:
        return fail("traced run: exit code %d" % code, out)
    with open(os.path.join(d, "kvdemo.dbg"), "rb") as f:
        trace = f.read().decode("latin-1")
    ran = [(m.group(1).lower(), m.group(2)) for m in
           re.finditer(r"^\s*Executing event (\S+) for class (\S+), lib entry", trace, re.M)]
    if ran != EVENTS:
        return fail("events in the order %s, not %s" % (ran, EVENTS), trace[:2000])
    return (objects(script, copy, d, runs) or clicks(copy, d) or
            second_instance(copy, title, script, d, runs))


# The window classes of the system classes the demo's controls derive from.
CONTROL_WINDOW_CLASSES = {"commandbutton": "button", "singlelineedit": "edit"}


def controls(source):
    """The demo's controls as (window class, text): every class of the
    source deriving from a control class, with the text it starts with."""
    out = []
    for m in re.finditer(r"^class (\w+) : (\w+)\n((?:  .*\n)*?)endclass", source, re.M):
        if m.group(2) in CONTROL_WINDOW_CLASSES:
            text = re.search(r'init text = "([^"]*)"', m.group(3))
            out.append((CONTROL_WINDOW_CLASSES[m.group(2)], text.group(1) if text else ""))
    return out


def main(argv):
    program, source, script, pil = argv[1:5]
    with open(source, encoding="utf-8") as f:
        source_text = f.read()
    title = re.search(r'init title = "([^"]*)"', source_text).group(1)
    runs = []
    try:
        with tempfile.TemporaryDirectory() as d:
            return check(program, title, controls(source_text), script, pil, d, runs)
    finally:
        for r in runs:
            shutil.rmtree(r, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
