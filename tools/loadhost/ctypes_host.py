#!/usr/bin/env python3
"""The delivered libraries loaded by an i386 Python through ctypes, each in
a process of its own, as a script of a user would: it loads the library,
calls its exports, unloads it and checks that the library and the platform
layer are gone again. A driver calls back into the runtime library, which
is loaded before it and unloaded after it.

    ctypes_host.py <dbi request codes header> <runtime library> <library>...

Any Python may run it: it looks for an i386 Python (the program
KV_I386_PYTHON names, else an i386 program among the Python programs on PATH
and in /usr/bin and /usr/local/bin) and has that one load each library
(`--load`). Where none is installed it says so and exits
with 77, which CTest takes for a skip.
"""
import ctypes
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
RTLD_NOW, RTLD_NOLOAD = 0x2, 0x4


def is_i386_elf(path):
    try:
        with open(path, "rb") as f:
            head = f.read(20)
    except OSError:
        return False
    # ELF, 32-bit class, machine 3 (Intel 80386).
    return len(head) == 20 and head[:4] == b"\x7fELF" and head[4] == 1 and int.from_bytes(head[18:20], "little") == 3


def i386_python():
    # One named is taken as it is (it may be a script that sets PYTHONHOME).
    named = os.environ.get("KV_I386_PYTHON")
    if named:
        return named
    dirs = os.environ.get("PATH", "").split(os.pathsep) + ["/usr/bin", "/usr/local/bin"]
    seen = set()
    for d in dirs:
        for p in sorted(glob.glob(os.path.join(d, "python3*"))):
            real = os.path.realpath(p)
            if real not in seen and os.access(real, os.X_OK):
                seen.add(real)
                if is_i386_elf(real):
                    return real
    return None


def request_codes(header):
    with open(header) as f:
        return {m[1]: int(m[2]) for m in re.finditer(r"\b(DBI_REQ_\w+) = (\d+)", f.read())}


def platform_calls(lib):
    wide = (ctypes.c_uint16 * 4)()
    if lib.MultiByteToWideChar(932, 0, b"\x82\xa0\x83\x41", 4, wide, 4) != 2 or list(wide[:2]) != [0x3042, 0x30A2]:
        return "MultiByteToWideChar did not convert code page 932"
    lib.SetLastError(1234)
    if lib.GetLastError() != 1234:
        return "GetLastError lost the last error"
    return None


def runtime_calls(lib, scratch):
    lib.kvstg_begin.restype = ctypes.c_void_p
    pool = ctypes.c_void_p(lib.kvstg_begin(0))
    path = os.path.join(scratch, "ctypes.kvl").encode()
    created = lib.LMI_CreateLibrary(pool, path, b"ctypes")
    lib.kvstg_end(pool)
    return None if created == 0 and os.path.exists(path) else f"LMI_CreateLibrary answered {created}"


def driver_calls(lib, codes):
    # The transaction block: 628 bytes, the request word at 255, the error
    # at 259 and the result at 267.
    block = ctypes.create_string_buffer(628)
    word = lambda at: ctypes.c_int32.from_buffer(block, at)
    word(255).value = codes["DBI_REQ_TEXT_BUFFER_LENGTH"]
    lib.KV_DB_Rout(block)
    answered = word(259).value == 0 and word(267).value > 0
    word(255).value = codes["DBI_REQ_TERMINATE"]
    lib.KV_DB_Rout(block)
    return None if answered else "the driver answered no text buffer length"


def load(header, runtime_path, path):
    name = os.path.basename(path)
    libc = ctypes.CDLL(None)
    libc.dlopen.restype = ctypes.c_void_p
    loaded = lambda p: bool(libc.dlopen(p.encode(), RTLD_NOW | RTLD_NOLOAD))
    if loaded("libkvplat.so"):
        return "the Python process holds the platform layer already"
    driver = name not in ("libkvplat.so", "kvvm70j.dll")
    runtime = ctypes.CDLL(runtime_path, mode=os.RTLD_LOCAL) if driver else None
    lib = ctypes.CDLL(path, mode=os.RTLD_LOCAL)
    # Lower-case, as the system writes library paths.
    scratch = os.path.join(tempfile.gettempdir(), f"kvctypes.{os.getpid()}")
    os.makedirs(scratch)
    try:
        if name == "libkvplat.so":
            fault = platform_calls(lib)
        elif name == "kvvm70j.dll":
            fault = runtime_calls(lib, scratch)
        else:
            fault = driver_calls(lib, request_codes(header))
    finally:
        shutil.rmtree(scratch)
    if fault:
        return fault
    import _ctypes
    _ctypes.dlclose(lib._handle)
    if runtime:
        _ctypes.dlclose(runtime._handle)
    if loaded(path) or loaded(runtime_path) or loaded("libkvplat.so"):
        return "the library stayed loaded after dlclose"
    return None


def main(argv):
    if len(argv) == 4 and argv[0] == "--load":
        fault = load(*argv[1:])
        print(f"{argv[3]}: {fault or 'loaded, called and unloaded'}")
        return 1 if fault else 0
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    python = i386_python()
    if not python:
        print("skipped: no i386 Python is installed (the Python programs found are built for another "
              "machine; KV_I386_PYTHON names one)")
        return SKIP
    failed = False
    for lib in argv[2:]:
        failed |= subprocess.run([python, os.path.abspath(__file__), "--load", argv[0], argv[1], lib]).returncode != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
