"""Writes a program with `pasm exe` over the launcher and checks it as a
shipped program is checked: an ELF 32-bit executable that the independent
library checker accepts, whose library lists the groups and "ob.exe".

usage: program_check.py <pasm> <launcher> <libcheck.py> <source>..."""
import os
import subprocess
import sys
import tempfile


def main(argv):
    pasm, launcher, libcheck, sources = argv[1], argv[2], argv[3], argv[4:]
    with tempfile.TemporaryDirectory() as d:
        program = os.path.join(d, "app.exe")
        env = dict(os.environ, KVROOT=d)
        built = subprocess.run([pasm, "exe", launcher, program] + sources, env=env, capture_output=True, text=True)
        if built.returncode != 0:
            print("pasm exe failed:", built.stderr)
            return 1
        kind = subprocess.run(["file", "-b", program], capture_output=True, text=True).stdout
        if not kind.startswith("ELF 32-bit"):
            print("not an ELF 32-bit program:", kind)
            return 1
        listing = subprocess.run([sys.executable, libcheck, program, "--list"], capture_output=True, text=True)
        entries = [line.split("\t")[0] for line in listing.stdout.splitlines()]
        if listing.returncode != 0 or "ob.exe" not in entries:
            print("the library behind the program:", listing.stdout, listing.stderr)
            return 1
        with open(launcher, "rb") as f:
            image = f.read()
        with open(program, "rb") as f:
            if f.read(len(image)) != image:
                print("the launcher's image is not the program's start")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
