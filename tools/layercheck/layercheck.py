#!/usr/bin/env python3
"""Checks the layers of the source tree and the privacy of its headers.

A file's path alone says its layer and its owner. Layers, lowest first; a
file may use its own layer and the layers below it:

  0 platform       platform/ (libkvplat.so)
  1 foundation     include/ (headers both libraries share), runtime/foundation/
  2 core           runtime/core/ (the object manager and the virtual machine:
                   one subsystem, whose modules call each other freely, with
                   the p-code blocks, the debugger and the table of system
                   events that classes declare events against)
  3 services       the runtime's other subsystems: runtime/shell/,
                   runtime/controls/, runtime/sysfunc/, runtime/sysbind/,
                   runtime/dbi/, runtime/ole/, runtime/dob/, runtime/devsupport/
  4 deliverables   the files at the top of runtime/ (the runtime library's
                   entry, which starts every subsystem and so belongs to none),
                   launcher/, drivers/
  5 engine         engine/ (the engine library, above every layer of the
                   runtime, which it reaches only through include/)
  6 tools          tools/, bench/ (test support, checkers, benchmarks)

A lower layer reaches a higher one only through hooks that the higher one
registers (a setter of a function pointer declared in the lower layer's
header, as rt_set_debug_check in core/api/rtloop.h).

Headers and their owners:

  - A library's subsystem is the first folder below runtime/ (or engine/).
    Its public headers lie in its folder api/ and are named by their path
    below the library's folder ("core/api/obthis.h"); every other header in
    its folders is private to it: its own modules share it (named
    "shell/events/evtpost_local.h" from another module), other subsystems
    never include it. The exception is test support: a header that no
    source of the library includes, directly or through other headers, may
    be included by the test code (any *_test.cpp, and test support itself)
    of other subsystems of the same or a higher layer.
  - include/ is shared by both libraries; its headers are foundation headers.
  - platform/include is the platform layer's interface; platform/internal and
    the headers in a platform module's folder are private to the platform.
  - A subsystem the layers below do not name, and a header of a library
    outside every subsystem's folder, are faults.

The session record: struct obThis (runtime/core/api/obthis.h) belongs to the
core, yet holds the state of higher layers too. It names their records by
forward declarations (`struct FN_RTCONTEXT* window_context;`), which need no
include of a higher header; a `void*` field would hide the type and ask every
user for a cast. Every `void*` field of the record is a fault unless
UNTYPED_CONTEXT_FIELDS holds it, and an entry there that names no `void*`
field is one too, so that the list stays as short as the record allows.

Link dependencies: the DEPS of kv_runtime_module in each folder's
CMakeLists.txt name the modules a module's tests link besides its own
objects, a subsystem's name (runtime/<name>/) standing for every module of
it; a module may name only modules and subsystems of its own layer or lower
ones.

The engine's modules: a module of the engine is a folder
engine/<subsystem>/<module>/ whose CMakeLists.txt calls kv_engine_module.
Its DEPS name the engine subsystems (engine/<name>/) or modules
(<subsystem>/<module>, or a module of its own subsystem by name) it builds
on. A file of a module may include the shared headers (include/), the
platform's interface, its own folder's headers and the api/ headers of its
own subsystem and of the subsystems its DEPS name; never a runtime header
(the runtime is reached through include/ alone) nor another module's
folder. The headers of an engine api/ folder include only the shared
headers, the platform's interface and engine api/ headers. A DEPS entry
that names no engine subsystem or module is a fault.

Usage: layercheck.py [<source root>]  (default: the tree this script is in).
Prints one line per fault and exits with 1 when there is any.
"""
import os
import re
import sys

# The layers of the top folders and of the libraries' subsystems.
TOP_LAYERS = {"platform": 0, "include": 1, "engine": 5, "launcher": 4, "drivers": 4, "tools": 6, "bench": 6}
SUBSYSTEM_LAYERS = {
    "foundation": 1,
    "core": 2,
    "shell": 3, "controls": 3, "sysfunc": 3, "sysbind": 3, "dbi": 3, "ole": 3, "dob": 3, "devsupport": 3,
}
LIBRARIES = ("runtime", "engine")
LAYER_NAMES = ["platform", "foundation", "core", "services", "deliverables", "engine", "tools"]

# Where an include by a bare name or a path is found besides the includer's
# folder: the libraries' folders are the roots of the paths that name their
# headers.
SEARCH_DIRS = ["include", "platform/include", "platform/internal", "runtime", "engine"]
# Include directories of the test programs and tools.
TOOL_DIRS = ["tools/testsupport", "tools/pasm"]
SOURCE_EXT = (".c", ".cpp", ".h", ".S")
SCANNED = ["platform", "include", "runtime", "engine", "launcher", "drivers", "tools", "bench"]
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(rel):
    """The layer of a path, or None for a subsystem without one."""
    parts = rel.split("/")
    if parts[0] == "engine":
        return TOP_LAYERS["engine"]
    if parts[0] in LIBRARIES and len(parts) >= 2:
        if len(parts) == 2:
            return 4  # the library's own files beside its subsystems
        return SUBSYSTEM_LAYERS.get(parts[1])
    return TOP_LAYERS.get(parts[0])


def subsystem_of(rel):
    """runtime/<subsystem>/ (engine/<subsystem>/) for a file in a subsystem's
    folder, else None."""
    parts = rel.split("/")
    if len(parts) >= 3 and parts[0] in LIBRARIES:
        return parts[0] + "/" + parts[1] + "/"
    return None


def is_public(rel):
    """A header of a subsystem's api/ folder."""
    parts = rel.split("/")
    return len(parts) == 4 and parts[0] in LIBRARIES and parts[2] == "api"


def is_test_code(rel):
    name = os.path.basename(rel)
    return name.endswith("_test.cpp") or rel.startswith(("tools/", "bench/"))


def is_library_source(rel):
    """A source that goes into a delivered library (not a test, fixture or tool)."""
    if not rel.endswith((".c", ".cpp", ".S")) or is_test_code(rel):
        return False
    parts = rel.split("/")
    if any(p in ("fixture", "testdata", "abi") for p in parts):
        return False
    return parts[0] in ("platform", "runtime", "engine", "launcher", "drivers")


CONTEXT_HEADER = "runtime/core/api/obthis.h"
# The fields of struct obThis that stay void*, and why.
UNTYPED_CONTEXT_FIELDS = {
    "ext": "the table of blocks: each owner's accessor gives its block its type (obext.h)",
    "compile_context": "the script compiler library's handle, which the runtime only hands back to it",
    "source_scanner": "a scanner the compiler library makes and takes back; the runtime reads its head only",
    "dob_object": "no subsystem defines the distributed-objects interface object it would hold",
}
# A declaration of void pointers: `void* a;`, `void *a, *b[2];`, `volatile void** a;`.
VOID_FIELD_RE = re.compile(r"^(?:(?:const|volatile)\s+)*void\s*((?:\*|\bconst\b|\bvolatile\b|\s)*\*.*)$", re.S)
DECLARATOR_RE = re.compile(r"^[\s*]*(?:(?:const|volatile)[\s*]+)*(\w+)\s*(?:\[[^\]]*\])?\s*$")


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = []
        for top in SCANNED:
            base = os.path.join(root, top)
            for d, dirs, fs in os.walk(base):
                dirs[:] = sorted(x for x in dirs if not x.startswith(("build", ".")))
                for f in sorted(fs):
                    if f.endswith(SOURCE_EXT):
                        self.files.append(os.path.relpath(os.path.join(d, f), root))
        self.includes = {rel: self._resolve_all(rel) for rel in self.files}

    def _read(self, rel):
        with open(os.path.join(self.root, rel), encoding="latin-1") as f:
            return f.read()

    def _resolve_all(self, rel):
        out = []
        for name in INCLUDE_RE.findall(self._read(rel)):
            target = self._resolve(rel, name)
            if target:
                out.append((name, target))
        return out

    def _resolve(self, rel, name):
        here = os.path.dirname(rel)
        cand = os.path.normpath(os.path.join(here, name))
        if os.path.isfile(os.path.join(self.root, cand)):
            return cand
        for d in SEARCH_DIRS + TOOL_DIRS:
            cand = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(os.path.join(self.root, cand)):
                return cand
        return None  # a system or generated header

    def files_cmake(self):
        """The CMakeLists.txt files of the libraries' folders."""
        out = []
        for top in ("runtime", "engine", "drivers"):
            for d, dirs, fs in os.walk(os.path.join(self.root, top)):
                dirs[:] = sorted(x for x in dirs if not x.startswith(("build", ".")))
                if "CMakeLists.txt" in fs:
                    out.append(os.path.relpath(os.path.join(d, "CMakeLists.txt"), self.root))
        return sorted(out)

    def library_headers(self):
        """Headers that some library source includes, directly or not."""
        seen = set()
        todo = [f for f in self.files if is_library_source(f)]
        while todo:
            f = todo.pop()
            for _, t in self.includes.get(f, []):
                if t not in seen:
                    seen.add(t)
                    todo.append(t)
        return seen


def check_includes(tree):
    faults = []
    lib_headers = tree.library_headers()
    for rel in tree.files:
        layer = layer_of(rel)
        sub = subsystem_of(rel)
        if layer is None:
            faults.append(f"{rel}: lies in {sub}, a subsystem without a layer")
            continue
        if rel.endswith(".h") and rel.split("/")[0] in LIBRARIES and sub is None:
            faults.append(f"{rel}: a header outside every subsystem's folder, without an owner")
        for _, target in tree.includes[rel]:
            if target == rel:
                continue
            if target.startswith("tools/"):
                if is_library_source(rel) or rel in lib_headers:
                    faults.append(f"{rel}: includes {target}, test support, from the library")
                continue
            tlayer = layer_of(target)
            if tlayer is None:
                continue  # named at the header itself
            if tlayer > layer:
                faults.append(f"{rel}: includes {target} of the {LAYER_NAMES[tlayer]} layer "
                              f"from the {LAYER_NAMES[layer]} layer")
                continue
            tsub = subsystem_of(target)
            if tsub and tsub != sub and not is_public(target):
                # Test support, reached from test code only.
                allowed = target not in lib_headers and rel not in lib_headers and not is_library_source(rel)
                if not allowed:
                    faults.append(f"{rel}: includes {target}, a private header of {tsub.rstrip('/')}")
                continue
            private_platform = target.startswith("platform/") and not target.startswith("platform/include/")
            if private_platform and not rel.startswith("platform/"):
                faults.append(f"{rel}: includes {target}, a private header of the platform")
    return faults


MODULE_RE = re.compile(r"kv_runtime_module\(\s*(\w+)(.*?)\)", re.S)


def check_deps(tree):
    """Each DEPS entry names a module or a subsystem (every module of it) of
    the same or a lower layer."""
    faults = []
    modules = {}  # module name -> folder
    lists = []
    for rel in tree.files_cmake():
        with open(os.path.join(tree.root, rel)) as f:
            text = re.sub(r"#.*", "", f.read())
        for name, args in MODULE_RE.findall(text):
            folder = os.path.dirname(rel) + "/"
            modules[name] = folder
            words = args.split()
            if "DEPS" in words:
                deps = []
                for w in words[words.index("DEPS") + 1:]:
                    if w == "LIBS":
                        break
                    deps.append(w)
                lists.append((rel, name, folder, deps))
    for rel, name, folder, deps in lists:
        layer = layer_of(folder)
        for d in deps:
            subsystem = "runtime/" + d + "/"
            if os.path.isdir(os.path.join(tree.root, subsystem)):
                target = subsystem
            elif d in modules and d != name:
                target = modules[d]
            else:
                continue
            dlayer = layer_of(target)
            if dlayer is not None and layer is not None and dlayer > layer:
                faults.append(f"{rel}: {name} links {d} of the {LAYER_NAMES[dlayer]} layer "
                              f"from the {LAYER_NAMES[layer]} layer")
    return faults


ENGINE_MODULE_RE = re.compile(r"kv_engine_module\(\s*(\w+)(.*?)\)", re.S)
# The keywords of kv_engine_module that end its DEPS.
ENGINE_MODULE_KEYWORDS = ("LIBS", "TEST_DEFS", "TEST_DEPENDS")


def engine_modules(tree):
    """{module folder "engine/<sub>/<mod>/": (CMakeLists.txt, DEPS words)}."""
    out = {}
    for rel in tree.files_cmake():
        parts = rel.split("/")
        if parts[0] != "engine" or len(parts) != 4:
            continue
        with open(os.path.join(tree.root, rel)) as f:
            text = re.sub(r"#.*", "", f.read())
        for _, args in ENGINE_MODULE_RE.findall(text):
            words = args.split()
            deps = []
            if "DEPS" in words:
                for w in words[words.index("DEPS") + 1:]:
                    if w in ENGINE_MODULE_KEYWORDS:
                        break
                    deps.append(w)
            out[os.path.dirname(rel) + "/"] = (rel, deps)
    return out


def engine_dep_subsystems(tree, folder, deps):
    """The engine subsystems a module's DEPS reach, and the faults of the
    entries that name none."""
    own = folder.split("/")[1]
    reached, faults = {own}, []
    for d in deps:
        if os.path.isdir(os.path.join(tree.root, "engine", d)) and "/" not in d:
            reached.add(d)
        elif "/" in d and os.path.isdir(os.path.join(tree.root, "engine", d)):
            reached.add(d.split("/")[0])
        elif os.path.isdir(os.path.join(tree.root, "engine", own, d)):
            pass  # a module of its own subsystem
        else:
            faults.append(f"{folder}CMakeLists.txt: DEPS {d} names no engine subsystem or module")
    return reached, faults


def check_engine(tree):
    """The includes of the engine's modules and api/ headers."""
    faults = []
    modules = engine_modules(tree)
    lib_headers = tree.library_headers()
    reach = {}
    for folder, (_, deps) in modules.items():
        reach[folder], bad = engine_dep_subsystems(tree, folder, deps)
        faults += bad
    for rel in tree.files:
        parts = rel.split("/")
        if parts[0] != "engine" or len(parts) != 4:
            continue
        folder = "/".join(parts[:3]) + "/"
        in_api = parts[2] == "api"
        if not in_api and folder not in modules:
            continue
        for _, target in tree.includes[rel]:
            if target == rel or target.startswith(("include/", "platform/include/")):
                continue
            if target.startswith("tools/"):
                continue  # test support: held to the tests by check_includes
            if target.startswith("runtime/"):
                faults.append(f"{rel}: includes {target}: the engine reaches the runtime through include/ only")
                continue
            tparts = target.split("/")
            if tparts[0] != "engine" or len(tparts) != 4:
                continue  # the platform's private headers: check_includes
            if tparts[2] == "api":
                if in_api or tparts[1] in reach[folder]:
                    continue
                faults.append(f"{rel}: includes {target} of engine/{tparts[1]}, which the DEPS of "
                              f"{folder} do not name")
                continue
            if os.path.dirname(target) + "/" == folder:
                continue
            # Test support of another module, reached from test code only.
            if not in_api and is_test_code(rel) and target not in lib_headers:
                continue
            faults.append(f"{rel}: includes {target}, a header of another engine module's folder")
    return faults


def check_context_fields(root):
    """The void* fields of struct obThis outside UNTYPED_CONTEXT_FIELDS, and
    the entries of the list that name no void* field."""
    path = os.path.join(root, CONTEXT_HEADER)
    if not os.path.exists(path):
        return [f"{CONTEXT_HEADER}: missing, the session record is not checked"]
    with open(path, encoding="latin-1") as f:
        text = f.read()
    # Comments blanked to spaces, newlines kept: offsets still give lines.
    text = re.sub(r"/\*.*?\*/|//[^\n]*", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    body = re.search(r"\bstruct\s+obThis\s*\{(.*?)\n\s*\}\s*;", text, re.S)
    if not body:
        return [f"{CONTEXT_HEADER}: no definition of struct obThis, the session record is not checked"]
    faults, untyped, start = [], set(), body.start(1)
    for decl in re.finditer(r"[^;{}]+;", body.group(1)):
        m = VOID_FIELD_RE.match(decl.group(0)[:-1].strip())
        if not m or "(" in m.group(1):  # a function pointer returning void* is typed
            continue
        line = text.count("\n", 0, start + decl.start() + len(decl.group(0)) - len(decl.group(0).lstrip())) + 1
        for declarator in m.group(1).split(","):
            name = DECLARATOR_RE.match(declarator)
            if not name:
                continue
            untyped.add(name.group(1))
            if name.group(1) not in UNTYPED_CONTEXT_FIELDS:
                faults.append(f"{CONTEXT_HEADER}:{line}: field {name.group(1)} of struct obThis is void*: "
                              "point it at its record (forward-declared), or say in UNTYPED_CONTEXT_FIELDS "
                              "why it has none")
    for name in sorted(set(UNTYPED_CONTEXT_FIELDS) - untyped):
        faults.append(f"{CONTEXT_HEADER}: UNTYPED_CONTEXT_FIELDS names {name}, which is no void* field "
                      "of struct obThis: take it off the list")
    return faults


def check(root):
    tree = Tree(root)
    return check_includes(tree) + check_deps(tree) + check_engine(tree) + check_context_fields(root)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    faults = check(root)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
