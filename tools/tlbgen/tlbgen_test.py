#!/usr/bin/env python3
"""tlbgen's own test: the sample text made into a library, read back by the
independent reader tools/tlbcheck, and texts with faults refused with the
line named."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TLBCHECK = os.path.join(HERE, "..", "tlbcheck", "tlbcheck.py")

EXPECTED = """\
library Orders {6B7C4000-4B56-11D2-9E31-0060084B5670} 1.0 lcid 0 sys 1 flags 0 help  0 doc Order entry
type enum OrderKind {6B7C4004-4B56-11D2-9E31-0060084B5670} flags 0 0.0 doc 
  var 0 Retail 3/0/- kind 2 value 1
  var 1 Trade 3/0/- kind 2 value -2
type interface IOrder {6B7C4001-4B56-11D2-9E31-0060084B5670} flags 80 0.0 doc Orders
  func 1 add kind 1 cc 4 flags 0 returns :25/0/-:0 (a:3/0/-:1, b:26/3/-:3, sum:26/3/-:10)
  get 2 kind kind 1 cc 4 flags 0 returns :25/0/-:0 (kind:26/29/1:10)
  put 2 kind kind 1 cc 4 flags 0 returns :25/0/-:0 (kind:29/0/1:1)
  func 3 lines kind 1 cc 4 flags 0 returns :25/0/-:0 (names:27/8/-:1, any:12/0/-:1)
  func 4 reset kind 1 cc 4 flags 64 returns :25/0/-:0 ()
  impl 0 flags 0
type dispatch DOrder {6B7C4002-4B56-11D2-9E31-0060084B5670} flags 0 0.0 doc 
  impl 2 flags 0
type coclass Order {6B7C4003-4B56-11D2-9E31-0060084B5670} flags 0 0.0 doc 
  impl 3 flags 1
  impl 2 flags 0
ref 0 {00020430-0000-0000-C000-000000000046} {00020400-0000-0000-C000-000000000046}
ref 1 OrderKind
ref 2 IOrder
ref 3 DOrder
"""

FAULTS = [
    ("library L {6B7C4000-4B56-11D2-9E31-0060084B5670} 1.0\ninterface I {bad}\nend\n", ":2: no braced identifier"),
    ("library L {6B7C4000-4B56-11D2-9E31-0060084B5670} 1.0\ninterface I {6B7C4001-4B56-11D2-9E31-0060084B5670}\n"
     "  impl Missing\nend\n", ": no type Missing"),
    ("library L {6B7C4000-4B56-11D2-9E31-0060084B5670} 1.0\nfunc 1 method HRESULT f()\n", ":2: func outside a type"),
    ("interface I {6B7C4001-4B56-11D2-9E31-0060084B5670}\nend\n", "no library statement"),
    ("library L {6B7C4000-4B56-11D2-9E31-0060084B5670} 1.0\ninterface I {6B7C4001-4B56-11D2-9E31-0060084B5670}\n"
     "  func 1 method HRESULT f() hidden\nend\n", ":3: after the parameters only flags <n>"),
    ("library L {6B7C4000-4B56-11D2-9E31-0060084B5670} 1.0\ninterface I {6B7C4001-4B56-11D2-9E31-0060084B5670}\n",
     "the last type has no end"),
]


def main(tlbgen):
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sample.tlb")
        subprocess.run([tlbgen, os.path.join(HERE, "sample.txt"), out], check=True)
        listing = subprocess.run([sys.executable, TLBCHECK, out], check=True, capture_output=True, text=True).stdout
        if listing != EXPECTED:
            print("sample: listing differs:\n" + listing)
            failures += 1
        for text, reason in FAULTS:
            src = os.path.join(tmp, "fault.txt")
            with open(src, "w") as f:
                f.write(text)
            target = os.path.join(tmp, "fault.tlb")
            r = subprocess.run([tlbgen, src, target], capture_output=True, text=True)
            if r.returncode == 0 or reason not in r.stderr or os.path.exists(target):
                print("fault %r: rc %d, %s" % (reason, r.returncode, r.stderr))
                failures += 1
    print("tlbgen: %d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
