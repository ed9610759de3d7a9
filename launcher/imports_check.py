"""Holds the launcher to what it may take of the runtime library: of the
names the runtime's export list holds, the launcher imports FN_RunExecutable
and fjstrchr and nothing else (FN_RunExecutable also while the list lacks
it, as a weak reference).

usage: imports_check.py <launcher> <runtime export list>"""
import subprocess
import sys

ALLOWED = {"FN_RunExecutable", "fjstrchr"}


def undefined_symbols(program):
    out = subprocess.run(["nm", "-D", "--undefined-only", program], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}


def listed(path):
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def main(argv):
    program, exports = argv[1], argv[2]
    imported = undefined_symbols(program)
    from_runtime = imported & (listed(exports) | ALLOWED)
    if from_runtime != ALLOWED:
        print(f"{program} imports of the runtime {sorted(from_runtime)}, expected {sorted(ALLOWED)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
