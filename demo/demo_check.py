"""Runs the demo program as tools/run-demo.sh runs it and checks what it
does: the exit code its close event sets, its window's title and its
controls among the lines the platform shows, the screenshot its input takes (a PNG of the
desktop's size read by PIL, its line of text in the window-text colour on
the window colour), and, traced with "/DEBUG=30", the order of the
events its scripts run, and with "/DEBUG=25" the objects it makes and ends
(its create event makes the message and error objects, which end with the
application); clicks on its button add to the exit code; and a second instance started while a first one waits with
its window open runs and ends on its own. Shown on an X display (an Xvfb
of its own), a click on its button counts and a click on its close box ends
it.

usage: demo_check.py <program> <kvdemo.pasm> <run-demo.sh> <pil_pixels.py>
                     <metrics.table> <syscolors.table>"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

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


def table(path, kind_column):
    """The values of a table of the platform's: name -> its fields after it."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                out[words[kind_column]] = words[kind_column + 1:]
    return out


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


def shown_rect(out, pattern):
    """The rectangle of the first line the platform showed that matches."""
    found = re.search(pattern + r' (-?\d+) (-?\d+) (-?\d+) (-?\d+)$', out, re.M)
    return tuple(int(v) for v in found.groups()) if found else None


def edit_colours(out, shot, pil, metrics, colours):
    """Inside its lowered edge the line of text shows the window colour
    with text in the window-text colour, as its colours name them."""
    window = shown_rect(out, r'^show FNWND370 0x[0-9a-f]{8} "[^"]*"')
    edit = shown_rect(out, r'^  show Edit 0 "[^"]*"')
    if not window or not edit:
        return fail("the window or its line of text was not shown", out)
    left = window[0] + int(metrics["SM_CXFRAME"][0]) + edit[0] + int(metrics["SM_CXEDGE"][0])
    top = window[1] + int(metrics["SM_CYFRAME"][0]) + int(metrics["SM_CYCAPTION"][0]) + edit[1] + \
        int(metrics["SM_CYEDGE"][0])
    right = left + edit[2] - edit[0] - 2 * int(metrics["SM_CXEDGE"][0])
    bottom = top + edit[3] - edit[1] - 2 * int(metrics["SM_CYEDGE"][0])
    rows = subprocess.run(["/usr/bin/python3", pil, shot], capture_output=True, text=True).stdout.split("\n")[1:]
    seen = {}
    for y in range(top, bottom):
        for px in rows[y].split()[left:right]:
            seen[px] = seen.get(px, 0) + 1
    window_colour, text_colour = ("%02x%02x%02x" % tuple(int(v) for v in colours[name])
                                  for name in ("COLOR_WINDOW", "COLOR_WINDOWTEXT"))
    most = max(seen, key=seen.get) if seen else None
    if most != window_colour or seen.get(text_colour, 0) < 20:
        return fail("the line of text shows %s, not text %s on %s" % (sorted(seen.items(), key=lambda kv: -kv[1])[:4],
                                                                     text_colour, window_colour))
    return 0


def on_x_display(copy, metrics, d):
    """Shown with KVDISPLAY=x11 on an Xvfb: a click on the button from X
    counts, and one on the close box ends the demo with 7 plus one."""
    missing = [p for p in ("Xvfb", "xdotool") if not shutil.which(p)]
    if missing:
        print("skipped: the demo on an X display: %s not installed (tools/setup.sh installs them)" %
              " and ".join(missing))
        return 0
    ready_r, ready_w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(ready_w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(ready_w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(ready_w)
    demo = None
    try:
        number = b""
        while select.select([ready_r], [], [], 30)[0]:
            c = os.read(ready_r, 1)
            if not c or c == b"\n":
                break
            number += c
        if not number:
            return fail("Xvfb did not start")
        display = ":" + number.decode()
        wait = os.path.join(d, "x11-wait.txt")
        with open(wait, "w") as f:
            f.write("# no step: the window stays open for X's input\n")
        root = tempfile.mkdtemp(dir=d)
        env = dict(os.environ, KVROOT=root, KVPLAT_SHOW="text", KVPLAT_INPUT=wait, KVDISPLAY="x11", DISPLAY=display)
        # Unbuffered, so that a line read leaves no other behind the select.
        demo = subprocess.Popen([copy], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=root, bufsize=0)
        seen, window, button = b"", None, None
        while not window and select.select([demo.stdout], [], [], 30)[0]:
            line = demo.stdout.readline()
            if not line:
                break
            seen += line
            text = seen.decode("latin-1")
            button = button or shown_rect(text, r'^  show button 0 "[^"]*"')
            window = shown_rect(text, r'^show FNWND370 0x[0-9a-f]{8} "[^"]*"')
        if not window or not button:
            return fail("the demo showed no window on the X display", seen.decode("latin-1"))
        client = (window[0] + int(metrics["SM_CXFRAME"][0]),
                  window[1] + int(metrics["SM_CYFRAME"][0]) + int(metrics["SM_CYCAPTION"][0]))
        button_at = (client[0] + (button[0] + button[2]) // 2, client[1] + (button[1] + button[3]) // 2)
        # The close box: the last button of the caption, inside the frame.
        close_at = (window[2] - int(metrics["SM_CXFRAME"][0]) - int(metrics["SM_CXSIZE"][0]) // 2,
                    window[1] + int(metrics["SM_CYFRAME"][0]) + int(metrics["SM_CYCAPTION"][0]) // 2)
        xenv = dict(os.environ, DISPLAY=display)
        for at in (button_at, close_at):
            subprocess.run(["xdotool", "mousemove", str(at[0]), str(at[1]), "click", "1"], env=xenv, check=True)
            time.sleep(0.5)
        try:
            rest, _ = demo.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            return fail("a click on the close box at %d,%d left the demo running on X" % close_at)
        if demo.returncode != EXIT_CODE + 1:
            return fail("on X: exit code %d, not %d" % (demo.returncode, EXIT_CODE + 1),
                        (seen + rest).decode("latin-1"))
        return 0
    finally:
        os.close(ready_r)
        if demo and demo.poll() is None:
            demo.kill()
            demo.wait()
        xvfb.terminate()
        xvfb.wait()


def check(program, title, controls, script, pil, metrics, colours, d, runs):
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
    if edit_colours(out, shot, pil, metrics, colours):
        return 1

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
            second_instance(copy, title, script, d, runs) or on_x_display(copy, metrics, d))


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
    metrics, colours = table(argv[5], 2), table(argv[6], 1)
    with open(source, encoding="utf-8") as f:
        source_text = f.read()
    title = re.search(r'init title = "([^"]*)"', source_text).group(1)
    runs = []
    try:
        with tempfile.TemporaryDirectory() as d:
            return check(program, title, controls(source_text), script, pil, metrics, colours, d, runs)
    finally:
        for r in runs:
            shutil.rmtree(r, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
