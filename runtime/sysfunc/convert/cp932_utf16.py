#!/usr/bin/python3
"""Reference of code page 932 to UTF-16: for each argument, the hex of a
CP932 text, prints the hex of its UTF-16LE bytes (each sequence that is no
character replaced by U+FFFD), one line each."""
import sys

for arg in sys.argv[1:]:
    print(bytes.fromhex(arg).decode("cp932", errors="replace").encode("utf-16-le").hex())
