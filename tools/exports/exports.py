#!/usr/bin/env python3
"""Export lists of the delivered libraries.

A list is a plain text file: one exported name a line, optionally followed
by the foreign module whose name serves it (for the platform layer: the
Windows system library, such as kernel32.dll, that the platform's alias
table maps to the layer); blank lines and lines starting with # are
ignored. From a list this tool writes, at build time:

  exports.py version-script <list> <out.map>   the linker version script
  exports.py alias-table <list> <out.cpp>      the names of each foreign module
                                               (a C++ source of the platform)

and it checks a built library against its list:

  exports.py check <list> <library> [<archive>]

Before the list, "--also <list>" adds the names of a further list, one
written at build time (a name in both lists is listed twice, a fault).

For a library that native bindings call by name, it also writes the
placeholders of the exports the bindings name that the library's list does
not (names the library does not define yet):

  exports.py placeholders <library> <bindings> <list> <out.txt> <out.cpp>

<bindings> is the binding tables' summary (one "class <id> <name>
<slot>:<kind>:<library>:<export>..." line per class); its "late" bindings
into <library> are the names bound. <out.txt> lists the placeholders, one a
line, for "--also"; <out.cpp> defines each as an export that raises runtime
error 20515 with its name and answers 0. Compiled into the library beside
its objects, a placeholder beside a real definition of its name is refused
by the linker: the real export enters the list, and its placeholder goes.

The check fails on a dynamic symbol of the library that the list does not
name, on a listed name that the library does not export, and (given the
static archive of the library's objects) on a name that the objects mark for
export (default visibility) but the list does not name, which the version
script would hide.
"""
import os
import re
import subprocess
import sys


def read_list(path):
    """[(name, module or None)] in file order."""
    entries = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if len(words) > 2 or not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", words[0]):
                raise ValueError(f"{path}:{number}: not a name [module]: {line!r}")
            entries.append((words[0], words[1].lower() if len(words) == 2 else None))
    return unique(entries, path)


def read_lists(paths):
    """read_list of the lists together: a name in two of them is a fault."""
    entries = []
    for path in paths:
        entries += read_list(path)
    return unique(entries, ", ".join(paths))


def unique(entries, where):
    """The entries, unless a name is in them twice."""
    names = [n for n, _ in entries]
    dups = sorted({n for n in names if names.count(n) > 1})
    if dups:
        raise ValueError(f"{where}: listed twice: {', '.join(dups)}")
    return entries


def split_also(argv):
    """argv without its "--also <list>" pairs, and those lists."""
    rest, also = [], []
    i = 0
    while i < len(argv):
        if argv[i] == "--also" and i + 1 < len(argv):
            also.append(argv[i + 1])
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    return rest, also


def version_script(entries):
    lines = ["{", "  global:"]
    lines += [f"    {name};" for name, _ in entries]
    lines += ["  local:", "    *;", "};", ""]
    return "\n".join(lines)


def alias_table(entries):
    """The C++ source of kvmod_module_exports (module_alias.h)."""
    modules = {}
    for name, module in entries:
        if module:
            modules.setdefault(module, []).append(name)
    out = ["// Generated from the platform layer's export list: the names each",
           "// foreign module serves.",
           '#include "module_alias.h"', "", "#include <cstring>", "", "namespace {", ""]
    for i, module in enumerate(sorted(modules)):
        out.append(f"// {module}")
        out.append(f"const char* const kNames{i}[] = {{")
        out += [f'    "{n}",' for n in sorted(modules[module])]
        out.append("};")
    out += ["", "const KvModExports kModules[] = {"]
    for i, module in enumerate(sorted(modules)):
        out.append(f'    {{"{module}", kNames{i}, sizeof kNames{i} / sizeof kNames{i}[0]}},')
    out += ["};", "", "}  // namespace", "",
            "const KvModExports* kvmod_module_exports(const char* module) {",
            "  for (const KvModExports& m : kModules)",
            "    if (strcmp(m.module, module) == 0) return &m;",
            "  return nullptr;",
            "}", ""]
    return "\n".join(out)


def _symbols(lines):
    names = set()
    for line in lines:
        # readelf -s -W: Num: Value Size Type Bind Vis Ndx Name
        words = line.split()
        if len(words) < 8 or not words[0].rstrip(":").isdigit():
            continue
        kind, bind, vis, ndx, name = words[3], words[4], words[5], words[6], words[7]
        if ndx == "UND" or bind not in ("GLOBAL", "WEAK") or vis not in ("DEFAULT", "PROTECTED"):
            continue
        if kind in ("FILE", "SECTION"):
            continue
        names.add(name.split("@", 1)[0])
    return names


def dynamic_symbols(library):
    """The names the library defines in its dynamic symbol table."""
    out = subprocess.run(["readelf", "--dyn-syms", "-W", library], check=True, capture_output=True, text=True).stdout
    return _symbols(out.splitlines())


def marked_exports(archive):
    """The C names that the archive's objects define with default visibility
    (not those of C++ or of the sanitizers' instrumentation)."""
    out = subprocess.run(["readelf", "-s", "-W", archive], check=True, capture_output=True, text=True).stdout
    return c_names(_symbols(out.splitlines()))


def c_names(names):
    """The names of C functions and data among symbol names."""
    return {n for n in names
            if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", n) and not n.startswith(("_Z", "__asan", "__ubsan"))}


def compare(listed, exported, marked=None):
    """Faults of a library against its list, one text each."""
    listed = set(listed)
    faults = [f"exported but not listed: {n}" for n in sorted(exported - listed)]
    faults += [f"listed but not exported: {n}" for n in sorted(listed - exported)]
    if marked is not None:
        faults += [f"marked for export but not listed: {n}" for n in sorted(marked - listed - exported)]
    return faults


# The runtime error of a call whose library has no export of that name.
NO_SUCH_EXPORT = 20515


def bound_exports(summary, library):
    """The names the binding summary binds late into the library."""
    names = set()
    with open(summary) as f:
        for line in f:
            words = line.split()
            if not words or words[0] != "class":
                continue
            for slot in words[3:]:
                parts = slot.split(":")
                if len(parts) == 4 and parts[1] == "late" and parts[2] == library:
                    names.add(parts[3])
    return names


def placeholders(bound, listed):
    """The bound names the list lacks, sorted."""
    return sorted(set(bound) - set(listed))


def placeholders_txt(names, summary, list_path):
    lines = [f"# Generated by tools/exports/exports.py from {os.path.basename(summary)} and "
             f"{os.path.basename(list_path)}: the bound exports the list does not name."]
    return "\n".join(lines + names) + "\n"


def placeholders_cpp(names, library):
    out = ["// Generated by tools/exports/exports.py: edit the export list or the bindings, not this file.",
           f"// The exports of {library} that bindings name and no code of the library",
           f"// defines yet: each raises runtime error {NO_SUCH_EXPORT} with its name and answers 0.",
           "// A real definition beside one is refused by the linker; its name then",
           "// belongs in the library's export list, which takes the placeholder away.",
           '#include "kvscriptargs.h"', ""]
    for n in names:
        out += [f"KVEXPORT int32_t KVAPI {n}(obThis* ctx, uint32_t) {{",
                f'  _rt_formatted_error(ctx, {NO_SUCH_EXPORT}, "{n}");', "  return 0;", "}"]
    return "\n".join(out) + "\n"


def write_placeholders(library, summary, list_path, out_txt, out_cpp):
    names = placeholders(bound_exports(summary, library), [n for n, _ in read_list(list_path)])
    # Unchanged outputs keep their time, so that the library is not linked again.
    for path, text in ((out_txt, placeholders_txt(names, summary, list_path)), (out_cpp, placeholders_cpp(names, library))):
        if os.path.exists(path):
            with open(path) as f:
                if f.read() == text:
                    continue
        with open(path, "w") as f:
            f.write(text)


def main(argv):
    argv, also = split_also(argv)
    if len(argv) == 7 and argv[1] == "placeholders":
        write_placeholders(*argv[2:])
        return 0
    if len(argv) == 4 and argv[1] in ("version-script", "alias-table"):
        entries = read_lists([argv[2]] + also)
        text = version_script(entries) if argv[1] == "version-script" else alias_table(entries)
        with open(argv[3], "w") as f:
            f.write(text)
        return 0
    if len(argv) in (4, 5) and argv[1] == "check":
        listed = [n for n, _ in read_lists([argv[2]] + also)]
        marked = marked_exports(argv[4]) if len(argv) == 5 else None
        faults = compare(listed, dynamic_symbols(argv[3]), marked)
        for f in faults:
            print(f"{argv[3]}: {f}")
        return 1 if faults else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
