"""The child Rowscriber cells (cells.txt) and their p-code run.

usage:
  child_cells.py pasm <cells> <program.pasm> <class library source>
      writes the program that runs the cells from its window's open event
  child_cells.py fixture <dir>                 writes the run's database and
      the two definitions (parent.srd, d_dept.srd) into the folder
  child_cells.py xls <file>                    checks the file the excel5
      cell saved: the child's rows, without a heading row
  child_cells.py check <cells> <program>       runs the program over a new
      fixture and compares each cell's answer with the one expected
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

# The departments the drop-down child retrieves (code page 932 texts, a
# NULL), and the employees of the parent, which is never retrieved.
DEPTS = [(10, "営業"), (20, "総務"), (30, None)]
EMPS = [(1, 10), (2, 20), (3, 20), (4, 30)]

PARENT = ('release 7;\r\nrowscriber(units=0 color=16777215)\r\n'
          'table(column=(type=number name=emp_id dbname="emp.emp_id")\r\n'
          ' column=(type=number name=dept_id dbname="emp.dept_id")\r\n'
          ' retrieve="SELECT emp_id, dept_id FROM emp ORDER BY emp_id")\r\n'
          'column(band=detail id=1 name=emp_id x="10" y="2" height="20" width="60")\r\n'
          'column(band=detail id=2 name=dept_id x="80" y="2" height="20" width="120" '
          'dddw.name=d_dept dddw.displaycolumn=dept_name dddw.datacolumn=dept_id)\r\n')
CHILD = ('release 7;\r\nrowscriber(units=0 color=16777215)\r\n'
         'table(column=(type=number name=dept_id dbname="dept.dept_id")\r\n'
         ' column=(type=char(20) name=dept_name dbname="dept.dept_name")\r\n'
         ' retrieve="SELECT dept_id, dept_name FROM dept ORDER BY dept_id")\r\n'
         'column(band=detail id=1 name=dept_id x="0" y="2" height="20" width="40")\r\n'
         'column(band=detail id=2 name=dept_name x="50" y="2" height="20" width="100")\r\n')
# The child's rows when the excel5 cell saves them: row 3 as the two
# setitem cells before it left it.
SAVED = [[10.0, "営業"], [20.0, "総務"], [35.0, "企画"]]


class Cell:
    def __init__(self, fields):
        self.name, self.target, slot, self.kind, self.expected = fields[:5]
        self.slot = int(slot)
        self.args = [a for a in fields[5].split(";") if a] if len(fields) > 5 else []
        self.protection = int(fields[6]) if len(fields) > 6 and fields[6] else 0


def read_cells(path):
    cells = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            cells.append(Cell([x.strip() for x in line.rstrip("\n").split("|")]))
    return cells


def text_of(arg):
    """The text of an s: argument, \\t a tab."""
    return arg[2:].replace("\\t", "\t")


def pasm_string(text):
    """A p-code string constant of the text in code page 932."""
    out = []
    for b in text.encode("cp932"):
        out.append(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else "\\x%02x" % b)
    return '"' + "".join(out) + '"'


# The class and slot by which the p-code calls the parent's getchild and
# create.
PARENT_GETCHILD = "dw_1.getchild@367"
PARENT_CREATE = "dw_1.create@359"
# The p-code's local of each result kind, and how it is assigned.
LOCALS = {"int": ("li_v", "assign_int 0"), "long": ("ll_v", "assign_long 0"),
          "double": ("ldb_v", "assign_double 0"), "text": ("ls_v", "assign_string 0"),
          "status": ("le_v", "assign_enum 0")}
REPORT = {"int": "lf_long", "long": "lf_long", "double": "lf_number", "text": "lf_text"}


def pasm_push(arg, out):
    kind, _, value = arg.partition(":")
    if arg == "trans":
        out.append("    push_shared_var gt_child")
    elif kind == "l":
        out.append("    push_const_long %s" % value)
    elif kind == "i":
        out.append("    push_const_int %s" % value)
    elif kind == "d":
        out.append("    push_const_double %s" % value)
    elif kind == "b":
        out.append("    push_const_bool %s" % ("true" if value == "1" else "false"))
    elif kind == "e":
        number, _, class_id = value.partition(":")
        out.append("    push_const_enum %s, %s" % (number, class_id))
    elif kind == "s":
        out += ["    push_const_string " + pasm_string(text_of(arg)), "    copy_const_string 1"]
    elif kind == "env":
        out.append("    push_local_var ls_env")
    elif kind == "ref":
        out.append("    push_shared_var_rp " + {"child": "gc_child", "other": "gc_other"}[value])
    elif arg == "null:string":
        out.append("    push_null 6")
    elif kind == "null":
        out.append("    push_local_var " + {"datastore": "lds_none", "rowscriber": "ldw_none"}[value])
    else:
        raise ValueError("unknown argument " + arg)


def report(name, kind, out, label):
    """Reports the result kept in the kind's local: its value, and
    "<name>!null 1" when it is NULL."""
    var = LOCALS[kind][0]
    if kind == "status":
        for k in range(4):
            out += ["    push_local_var " + var, "    push_const_enum %d, 16400" % k, "    eq_enum",
                    "    jumpfalse %s_%d" % (label, k), "    push_const_string " + pasm_string(name),
                    "    copy_const_string 1", "    push_const_long %d" % k,
                    "    eventcall w_main.lf_long, 2, 0, 0", "    pop_pop", "%s_%d:" % (label, k)]
    else:
        out += ["    push_const_string " + pasm_string(name), "    copy_const_string 1",
                "    push_local_var " + var, "    eventcall w_main.%s, 2, 0, 0" % REPORT[kind], "    pop_pop"]
    out += ["    push_local_var " + var, "    isnull", "    jumpfalse %s_n" % label,
            "    push_const_string " + pasm_string(name + "!null"), "    copy_const_string 1",
            "    push_const_long 1", "    eventcall w_main.lf_long, 2, 0, 0", "    pop_pop", "%s_n:" % label]


def program(cells, names):
    """The program's text: each cell a call from the window's open event."""
    out = []
    for n, cell in enumerate(c for c in cells if not c.protection):
        label = "c%d" % n
        env = [a for a in cell.args if a.startswith("env:")]
        if env:
            out += ["    push_local_var_lv ls_env", "    push_const_string " + pasm_string(env[0][4:]),
                    "    copy_const_string 1", "    eventcall w_main.lf_setting, 1, 0, 0", "    pop",
                    "    push_result", "    assign_string 0"]
        if cell.target == "parent" and cell.slot == 0:
            # The control's window replaced: its definition given anew.
            out += ["    push_this", "    push_const_ref member w_main.dw_1", "    dot 0",
                    "    push_local_var ls_syntax", "    dotfunccall " + PARENT_CREATE + ", 1, 0", "    pop_n_times 2",
                    "    push_local_var_lv li_v", "    push_result", "    assign_int 0"]
            report(cell.name, cell.kind, out, label)
            continue
        if cell.target == "parent":
            out += ["    push_this", "    push_const_ref member w_main.dw_1", "    dot 0"]
            method = PARENT_GETCHILD
        else:
            out.append("    push_shared_var " + ("gc_child" if cell.target == "child" else "gc_untied"))
            method = "%s@%d" % (names[cell.slot], cell.slot)
        for a in cell.args:
            pasm_push(a, out)
        out += ["    dotfunccall %s, %d, 0" % (method, len(cell.args)), "    pop_n_times %d" % (len(cell.args) + 1)]
        if cell.kind == "error":
            # The error went to the application's SystemError event; the
            # cell's line marks where it was raised.
            out += ["    push_const_string " + pasm_string(cell.name), "    copy_const_string 1",
                    "    push_const_long 0", "    eventcall w_main.lf_long, 2, 0, 0", "    pop_pop"]
            continue
        var, assign = LOCALS[cell.kind]
        out += ["    push_local_var_lv " + var, "    push_result", "    " + assign]
        report(cell.name, cell.kind, out, label)
    return TEMPLATE.replace("@CELLS@", "\n".join(out)).replace("@PARENT_CREATE@", PARENT_CREATE)


TEMPLATE = """\
; The child Rowscriber cells in a p-code session, made from the cells' table:
; the application writes the library holding the drop-down child's
; definition and takes it as its library list; the window's open event
; connects a transaction, gives its control the parent's definition and
; runs every cell on a child variable, reporting each answer as a line of
; standard output (kv_road_probe.dll). The SystemError event reports the
; number of each runtime error raised (kv_child_probe.dll), and the script
; goes on.
group "child.kvl" "a_child.apl"
global message message
global error error
global transaction gt_child
; The child variables, each holding an object of its own from the start
; of the run.
global rowscriberchild gc_child
global rowscriberchild gc_untied
global rowscriberchild gc_other

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 600
  init height = 300
endclass

class w_main : window
  init title = "Child"
  init width = 800
  init height = 400
  control dw_1
  external function string lf_setting(string as_name) library "kv_road_probe.dll" alias "kv_road_setting"
  external function long lf_long(string as_what, long al_value) library "kv_road_probe.dll" alias "kv_road_long"
  external function long lf_number(string as_what, double adb_value) library "kv_road_probe.dll" alias "kv_road_number"
  external function long lf_text(string as_what, string as_value) library "kv_road_probe.dll" alias "kv_road_text"
  event long open()
    local datastore lds_none
    local dw_1 ldw_none
    local string ls_env
    local string ls_syntax
    local integer li_v
    local long ll_v
    local double ldb_v
    local string ls_v
    local rzitemstatus le_v
    push_shared_var_lv gt_child
    push_const_string "transaction"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var gt_child
    push_const_ref member transaction.dbms
    dot_lv 1
    push_const_string "SQLite"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_child
    push_const_ref member transaction.database
    dot_lv 1
    push_const_string "KV_CHILD_DB"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    assign_string 2
    push_shared_var gt_child
    dbstart
    push_const_string "connect"
    copy_const_string 1
    push_shared_var gt_child
    push_const_ref member transaction.sqlcode
    dot 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_local_var_lv ls_syntax
    push_const_string "KV_CHILD_PARENT"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    assign_string 0
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_local_var ls_syntax
    dotfunccall @PARENT_CREATE@, 1, 0
    pop_n_times 2
    push_const_string "create"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
@CELLS@
    ; The cells done, the window closes and the application ends.
    push_this
    push_func_class systemfunctions
    class_call 12, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class a_child : application
  external function string lf_library() library "kv_rzprobe.dll" alias "kv_rz_library"
  external function long lf_long(string as_what, long al_value) library "kv_road_probe.dll" alias "kv_road_long"
  external function long lf_error() library "kv_child_probe.dll" alias "kv_child_error"
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var_lv error
    push_const_string "error"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    local w_main lw_main
    eventcall a_child.lf_library, 0, 0, 0
    push_result
    push_func_class systemfunctions
    class_call 344, 1, 0
    pop
    push_local_var_rp lw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
  event long systemerror()
    push_const_string "error"
    copy_const_string 1
    eventcall a_child.lf_error, 0, 0, 0
    push_result
    eventcall a_child.lf_long, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
endclass
"""


def slot_names(table):
    """The child class's method name at each slot, from the system class
    library's source."""
    names = {}
    with open(table, encoding="utf-8") as f:
        for line in f:
            w = line.split()
            if len(w) > 3 and w[0] == "function" and w[1] == "rowscriberchild":
                names[int(w[2])] = w[3]
    return names


def fixture(d):
    db = os.path.join(d, "child.db")
    if os.path.exists(db):
        os.remove(db)
    c = sqlite3.connect(db)
    c.execute("create table dept (dept_id integer primary key, dept_name text)")
    c.execute("create table emp (emp_id integer primary key, dept_id integer)")
    c.executemany("insert into dept values (?, ?)", DEPTS)
    c.executemany("insert into emp values (?, ?)", EMPS)
    c.commit()
    c.close()
    for name, text in (("parent.srd", PARENT), ("d_dept.srd", CHILD)):
        with open(os.path.join(d, name), "wb") as f:
            f.write(text.encode("cp932"))
    return db


# The system's Python, which has the spreadsheet reader xlrd.
READER = "/usr/bin/python3"
READ_ROWS = ("import json, sys, xlrd\n"
             "b = xlrd.open_workbook(sys.argv[1], encoding_override='cp932')\n"
             "s = b.sheet_by_index(0)\n"
             "print(json.dumps([s.row_values(r) for r in range(s.nrows)]))\n")


def xls_problems(path):
    """What differs between the excel5 file and the child's rows, read by
    xlrd."""
    done = subprocess.run([READER, "-c", READ_ROWS, path], capture_output=True, timeout=60)
    if done.returncode != 0:
        return ["xlrd reads no workbook from %s: %s" % (path, done.stderr.decode("utf-8", "replace").strip())]
    rows = json.loads(done.stdout.decode())
    return [] if rows == SAVED else ["the excel5 file holds %s, not %s" % (rows, SAVED)]


def answers(lines):
    """Each reported name's answer: its value, "null", or for the error
    cells the runtime error reported just before its line."""
    got, last_error = {}, None
    for line in lines:
        w = line.split(" ")
        if len(w) != 2:
            continue
        what, value = w
        if what == "error":
            last_error = value
            continue
        if what.endswith("!null"):
            got[what[:-5]] = "null"
            continue
        got.setdefault(what, value if last_error is None else "error " + last_error)
        last_error = None
    return got


def expected_of(cell, value):
    """The reported value in the cell's own terms."""
    if value is None or value == "null" or value.startswith("error "):
        return value
    if cell.kind == "text":
        return "" if value == "-" else bytes.fromhex(value).decode("cp932")
    if cell.kind == "double":
        return "%g" % float(value)
    return value


def want_of(cell):
    if cell.kind == "error":
        return "error " + cell.expected
    if cell.kind == "double" and cell.expected != "null":
        return "%g" % float(cell.expected)
    return cell.expected


def check(cells_path, program):
    cells = [c for c in read_cells(cells_path) if not c.protection]
    with tempfile.TemporaryDirectory() as d:
        db = fixture(d)
        with open(os.path.join(d, "d_dept.srd"), encoding="cp932") as f:
            child = f.read()
        xls = os.path.join(d, "child.xls")
        # The program closes its window itself; the input's close ends a run
        # whose script stopped early.
        steps = os.path.join(d, "input.txt")
        with open(steps, "w") as f:
            f.write("close\n")
        env = dict(os.environ, KVROOT=d, KVPLAT_INPUT=steps, KV_CHILD_DB=db,
                   KV_CHILD_PARENT=PARENT, KV_CHILD_XLS=xls, KV_RZ_LIBRARY=os.path.join(d, "child.kvl"),
                   KV_RZ_ENTRY="d_dept.rzo", KV_RZ_SYNTAX=child)
        env.pop("KVPLAT_SHOW", None)
        done = subprocess.run([program], env=env, capture_output=True, timeout=120, cwd=d)
        lines = done.stdout.decode("latin-1").splitlines()
        got = answers(lines)
        problems = []
        if done.returncode != 0:
            problems.append("exit code %d" % done.returncode)
        for what, want in (("connect", "0"), ("create", "1")):
            if got.get(what) != want:
                problems.append("%s answered %s, not %s" % (what, got.get(what), want))
        for cell in cells:
            answer = expected_of(cell, got.get(cell.name))
            if answer != want_of(cell):
                problems.append("%s: %r, not %r" % (cell.name, answer, want_of(cell)))
        problems += xls_problems(xls)
    for p in problems:
        print("FAIL " + p)
    if problems:
        print("standard output:\n" + "\n".join(lines) + "\nstandard error:\n" +
              done.stderr.decode("utf-8", "replace"))
        return 1
    print("ok   %d child cells answer as expected in a p-code session" % len(cells))
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "pasm":
        with open(sys.argv[3], "w", encoding="latin-1") as f:
            f.write(program(read_cells(sys.argv[2]), slot_names(sys.argv[4])))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "fixture":
        fixture(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "xls":
        problems = xls_problems(sys.argv[2])
        for p in problems:
            print(p)
        return 1 if problems else 0
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        return check(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
