#!/usr/bin/env python3
"""Checks that each library named loads into a process that did not link it
at start: its dynamic section carries no STATIC_TLS flag, and no dynamic
relocation of the initial-exec thread storage model (R_386_TLS_TPOFF and
its kin) asks for room in the process's static TLS block, which the dynamic
loader cannot find for a library loaded later. Prints the thread storage of
each library and exits with 1 after naming every fault.

    static_tls.py <library>...
"""
import re
import subprocess
import sys

# The i386 relocations that give a thread variable an offset from the
# thread pointer fixed at load time.
STATIC_RELOCATIONS = ("R_386_TLS_TPOFF", "R_386_TLS_TPOFF32", "R_386_TLS_IE", "R_386_TLS_GOTIE")


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], check=True, capture_output=True, text=True).stdout


def faults(path):
    found = []
    for line in readelf("-d", path).splitlines():
        if re.search(r"\((FLAGS|FLAGS_1)\)", line) and "STATIC_TLS" in line.split(")", 1)[1]:
            found.append("the STATIC_TLS flag: " + line.strip())
    relocations = {}
    for line in readelf("-r", path).splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[2] in STATIC_RELOCATIONS:
            relocations[fields[2]] = relocations.get(fields[2], 0) + 1
    for kind, count in sorted(relocations.items()):
        found.append(f"{count} {kind} relocation(s) of the initial-exec model")
    return found


def tls_size(path):
    for line in readelf("-l", path).splitlines():
        fields = line.split()
        if fields and fields[0] == "TLS":
            return int(fields[5], 16)
    return 0


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        found = faults(path)
        for f in found:
            print(f"{path}: {f}")
        failed |= bool(found)
        if not found:
            print(f"{path}: {tls_size(path)} bytes of thread storage, none of it static")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
