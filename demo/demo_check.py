"""Runs the demo program as tools/run-demo.sh runs it and checks what it
does: the exit code its close event sets (0 when every step of its scripts
answered as it should), its window's title and its controls among the lines
the platform shows; what its input did: the price typed into the first row
shown is in the database afterwards, the saved rows read by Python's csv
are the rows the filter leaves in the sort's order, as `sqlite3 -csv -header` of
the same select answers them over the database afterwards, and the printed
page (pdfinfo, pdftotext) shows the headings and those rows; the
screenshot (a PNG of the desktop's size read by PIL) shows a line of text
for the header and for each row in the control and nothing below them, and
its line of text in the window-text colour on the window colour. Without its
database a box shows the database's message and the demo ends with the
number of the retrieve's step. Traced with
"/DEBUG=30", the events its scripts run come in order, and with
"/DEBUG=25" the objects it makes and ends (its create event makes the
message and error objects, which end with the application); a second
instance started while a first one waits with its window open runs and
ends on its own. Shown on an X display (an Xvfb of its own), a click on
its button "Save CSV" saves the rows and a click on its close box ends it.

usage: demo_check.py <program> <kvdemo.pasm> <run-demo.sh> <pil_pixels.py>
                     <metrics.table> <syscolors.table> <make_demo_db.py>"""
import csv
import io
import os
import re
import runpy
import select
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

DESKTOP = "1024 768"
# The buttons, by control id: the first control of the window and those
# after it.
UPDATE_ID, PRINT_ID, SAVE_ID = 1000, 1001, 1002
# The events the demo scripts, in the order a run of run-demo.sh's input
# fires them.
EVENTS = [("create", "KVDEMO"), ("open", "KVDEMO"), ("create", "W_DEMO"), ("open", "W_DEMO"),
          ("clicked", "CB_UPDATE"), ("clicked", "CB_PRINT"), ("clicked", "CB_SAVE"),
          ("closequery", "W_DEMO"), ("close", "W_DEMO"), ("destroy", "W_DEMO"), ("close", "KVDEMO"),
          ("destroy", "KVDEMO")]
# The objects the application's create event makes, in order, after the
# application object itself.
OBJECTS = ["message", "error"]
# The step of the demo's scripts that retrieves the rows.
RETRIEVE_STEP = 4
# The demo's select, its filter and its sort, as SQL.
SELECT = "SELECT id, name, price, stock FROM fruit WHERE price > 50 ORDER BY price DESC"
HEADINGS = ["Id", "Fruit", "Price", "Stock"]
# The control's header and rows are this many pixels high.
BAND_HEIGHT = 24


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
    the directory of the run (its own, added to runs)."""
    done = subprocess.run(["bash", script, "--run", program] + list(args), capture_output=True)
    out = done.stdout.decode("latin-1")
    found = re.search(r"^== screenshot: (.*)$", out, re.M)
    where = os.path.dirname(found.group(1)) if found else ""
    if where:
        runs.append(where)
    return done.returncode, out + done.stderr.decode("latin-1"), where


def demo_root(copy, d):
    """A fresh platform state directory with a copy of the shipped database,
    the current directory of a run without the script."""
    root = tempfile.mkdtemp(dir=d)
    shutil.copy2(os.path.join(os.path.dirname(copy), "kvdemo.db"), root)
    return root


def second_instance(copy, title, script, d, runs):
    """A first instance whose input script leaves its window open waits in
    its loop; a second one, run meanwhile, ends with its own exit code."""
    wait = os.path.join(d, "wait.txt")
    with open(wait, "w") as f:
        f.write("# no step: the window stays open\n")
    root = demo_root(copy, d)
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
        if code != 0:
            return fail("second instance: exit code %d, not 0" % code, out)
        if first.poll() is not None:
            return fail("the first instance ended with the second (%d)" % first.returncode)
        return 0
    finally:
        first.kill()
        first.wait()


def without_database(copy, d):
    """Without its database the retrieve finds no table: the control shows
    the database's message in a box (the demo scripts no dberror event),
    and the demo ends with the retrieve's step as its exit code."""
    root = tempfile.mkdtemp(dir=d)
    steps = os.path.join(d, "close.txt")
    with open(steps, "w") as f:
        f.write("close\n")
    env = dict(os.environ, KVROOT=root, KVPLAT_SHOW="text", KVPLAT_INPUT=steps)
    done = subprocess.run([copy], env=env, capture_output=True, cwd=root, timeout=60)
    out = (done.stdout + done.stderr).decode("utf-8", "replace")
    box = re.search(r"^--- MessageBox: .*\n(.*)\n--- answer", out, re.M)
    if done.returncode != RETRIEVE_STEP or not box or "no such table: fruit" not in box.group(1):
        return fail("without a database: exit code %d, not %d after a box naming the missing table" %
                    (done.returncode, RETRIEVE_STEP), out)
    return 0


def objects(script, copy, d, runs):
    """Traced with "/DEBUG=25", the application's create event makes its
    global objects right after the application object, and each of them is
    ended when the application ends."""
    code, out, _ = run(script, copy, runs, "/DEBUG=25")
    if code != 0:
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


def client_origin(window, metrics):
    """The screen point of a window's client area, below its caption."""
    return (window[0] + int(metrics["SM_CXFRAME"][0]),
            window[1] + int(metrics["SM_CYFRAME"][0]) + int(metrics["SM_CYCAPTION"][0]))


def pixel_rows(pil, shot):
    return subprocess.run(["/usr/bin/python3", pil, shot], capture_output=True, text=True).stdout.split("\n")[1:]


def edit_colours(out, rows, metrics, colours):
    """Inside its lowered edge the line of text shows the window colour
    with text in the window-text colour, as its colours name them."""
    window = shown_rect(out, r'^show FNWND370 0x[0-9a-f]{8} "[^"]*"')
    edit = shown_rect(out, r'^  show Edit 0 "[^"]*"')
    if not window or not edit:
        return fail("the window or its line of text was not shown", out)
    origin = client_origin(window, metrics)
    left = origin[0] + edit[0] + int(metrics["SM_CXEDGE"][0])
    top = origin[1] + edit[1] + int(metrics["SM_CYEDGE"][0])
    right = left + edit[2] - edit[0] - 2 * int(metrics["SM_CXEDGE"][0])
    bottom = top + edit[3] - edit[1] - 2 * int(metrics["SM_CYEDGE"][0])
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


def shown_rows(out, rows, metrics, want):
    """The control shows a line of text in each of its bands, the header's
    and one for each of the wanted rows, and nothing below them."""
    window = shown_rect(out, r'^show FNWND370 0x[0-9a-f]{8} "[^"]*"')
    control = shown_rect(out, r'^  show kvrz70 1004 "[^"]*"')
    if not window or not control:
        return fail("the window or its Rowscriber control was not shown", out)
    origin = client_origin(window, metrics)
    left, top = origin[0] + control[0], origin[1] + control[1]
    right, bottom = origin[0] + control[2], origin[1] + control[3]
    background = rows[top + 1].split()[left + 1]
    inked = [y - top for y in range(top, bottom) if any(px != background for px in rows[y].split()[left:right])]
    bands = sorted({y // BAND_HEIGHT for y in inked})
    if bands != list(range(1 + want)):
        return fail("the control shows text in its bands %s, not in the header's and %d rows'" % (bands, want))
    return 0


def expected_rows(rows, typed):
    """The database's rows after the run: the first row the sort and the
    filter leave (the highest price above 50) has the typed price."""
    rows = [list(r) for r in rows]
    first = max((r for r in rows if r[2] > 50), key=lambda r: r[2])
    first[2] = typed
    return sorted(tuple(r) for r in rows)


def number_text(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def saved_and_printed(where, rows, typed):
    """The database afterwards, the saved rows and the printed page."""
    db = os.path.join(where, "kvdemo.db")
    con = sqlite3.connect(db)
    after = sorted(con.execute("SELECT id, name, price, stock FROM fruit"))
    con.close()
    if after != expected_rows(rows, typed):
        return fail("the database holds %s, not %s" % (after, expected_rows(rows, typed)))
    want = [["id", "name", "price", "stock"]] + [
        [number_text(r[0]), r[1], number_text(r[2]), number_text(r[3])]
        for r in sorted((r for r in after if r[2] > 50), key=lambda r: -r[2])]
    with open(os.path.join(where, "kvdemo.csv"), newline="", encoding="ascii") as f:
        saved = list(csv.reader(f))
    listed = subprocess.run(["sqlite3", "-csv", "-header", db, SELECT], capture_output=True, text=True)
    selected = list(csv.reader(io.StringIO(listed.stdout)))
    if listed.returncode != 0 or saved != selected or saved != want:
        return fail("the saved rows are %s; sqlite3 selects %s; wanted %s" % (saved, selected, want), listed.stderr)
    pdf = os.path.join(where, "kvdemo.pdf")
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
    if info.returncode != 0 or not re.search(r"^Pages:\s+1$", info.stdout, re.M) or \
            not re.search(r"^Title:\s+Korvanthemis demo$", info.stdout, re.M):
        return fail("the printed page is no one-page document titled by the demo", info.stdout + info.stderr)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    lines = [line.split() for line in text.splitlines() if line.split()]
    if lines != [HEADINGS] + want[1:]:
        return fail("the printed page shows %s, not %s" % (lines, [HEADINGS] + want[1:]))
    return 0


def on_x_display(copy, metrics, rows, d):
    """Shown with KVDISPLAY=x11 on an Xvfb: a click on the button "Save CSV"
    from X saves the rows, and one on the close box ends the demo with 0."""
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
        root = demo_root(copy, d)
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
            button = button or shown_rect(text, r'^  show button 0 "Save &CSV"')
            window = shown_rect(text, r'^show FNWND370 0x[0-9a-f]{8} "[^"]*"')
        if not window or not button:
            return fail("the demo showed no window on the X display", seen.decode("latin-1"))
        client = client_origin(window, metrics)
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
        if demo.returncode != 0:
            return fail("on X: exit code %d, not 0" % demo.returncode, (seen + rest).decode("latin-1"))
        saved = os.path.join(root, "kvdemo.csv")
        want = len([r for r in rows if r[2] > 50])
        if not os.path.exists(saved) or len(open(saved).read().splitlines()) != 1 + want:
            return fail("the click on Save CSV from X saved no headings and %d rows" % want)
        return 0
    finally:
        os.close(ready_r)
        if demo and demo.poll() is None:
            demo.kill()
            demo.wait()
        xvfb.terminate()
        xvfb.wait()


def check(program, title, controls, script, pil, metrics, colours, rows, d, runs):
    copy = os.path.join(d, "kvdemo.exe")
    shutil.copy2(program, copy)
    shutil.copy2(os.path.join(os.path.dirname(program), "kvdemo.db"), d)
    with open(script, encoding="utf-8") as f:
        typed = float(re.search(r"^key (\d+(?:\.\d+)?)$", f.read(), re.M).group(1))
    code, out, where = run(script, copy, runs)
    if code != 0:
        return fail("exit code %d, not 0" % code, out)
    if not re.search(r'^create FNWND370 0x[0-9a-f]{8} "%s"' % re.escape(title), out, re.M):
        return fail("no window titled %r was shown" % title, out)
    for cls, text in controls:
        if not re.search(r'^  create %s 0 "%s"' % (cls, re.escape(text)), out, re.M | re.I):
            return fail("the window has no %s %r" % (cls, text), out)
    if saved_and_printed(where, rows, typed):
        return 1
    # PIL is the system Python's package.
    shot = os.path.join(where, "kvdemo.png")
    size = subprocess.run(["/usr/bin/python3", pil, shot], capture_output=True, text=True)
    with open(shot, "rb") as f:
        magic = f.read(8)
    if magic != b"\x89PNG\r\n\x1a\n" or size.returncode != 0 or size.stdout.split("\n")[0] != DESKTOP:
        return fail("the screenshot is not a PNG of %s" % DESKTOP, size.stderr)
    pixels = pixel_rows(pil, shot)
    if edit_colours(out, pixels, metrics, colours) or \
            shown_rows(out, pixels, metrics, len([r for r in rows if r[2] > 50])):
        return 1
    if without_database(copy, d):
        return 1

    code, out, _ = run(script, copy, runs, "/DEBUG=30")
    if code != 0:
        return fail("traced run: exit code %d" % code, out)
    with open(os.path.join(d, "kvdemo.dbg"), "rb") as f:
        trace = f.read().decode("latin-1")
    ran = [(m.group(1).lower(), m.group(2)) for m in
           re.finditer(r"^\s*Executing event (\S+) for class (\S+), lib entry KVDEMO\.APL", trace, re.M)]
    if ran != EVENTS:
        return fail("events in the order %s, not %s" % (ran, EVENTS), trace[:2000])
    return (objects(script, copy, d, runs) or second_instance(copy, title, script, d, runs) or
            on_x_display(copy, metrics, rows, d))


# The window classes of the system classes the demo's controls derive from.
CONTROL_WINDOW_CLASSES = {"commandbutton": "button", "singlelineedit": "edit", "rowscriber": "kvrz70"}


def controls(source):
    """The demo's controls as (window class, text): every class of the
    source deriving from a control class, with the text it starts with."""
    out = []
    for m in re.finditer(r"^class (\w+) : (\w+)\n((?:  .*\n)*?)endclass", source, re.M):
        if m.group(2) in CONTROL_WINDOW_CLASSES:
            text = re.search(r'init text = "([^"]*)"', m.group(3))
            out.append((CONTROL_WINDOW_CLASSES[m.group(2)], text.group(1) if text else ""))
    return out


def sample_rows(path):
    """The rows the database maker writes."""
    return runpy.run_path(path)["ROWS"]


def main(argv):
    program, source, script, pil = argv[1:5]
    metrics, colours = table(argv[5], 2), table(argv[6], 1)
    rows = sample_rows(argv[7])
    with open(source, encoding="utf-8") as f:
        source_text = f.read()
    title = re.search(r'init title = "([^"]*)"', source_text).group(1)
    runs = []
    try:
        with tempfile.TemporaryDirectory() as d:
            return check(program, title, controls(source_text), script, pil, metrics, colours, rows, d, runs)
    finally:
        for r in runs:
            shutil.rmtree(r, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
