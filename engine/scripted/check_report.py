"""The end of a scripted test's check: each problem on a FAIL line with the
program's output after them (exit code 1), or the one ok line (exit code
0)."""


def finish(problems, stdout, stderr, ok):
    for p in problems:
        print("FAIL " + p)
    if problems:
        print("standard output:\n" + stdout.decode("latin-1") + "\nstandard error:\n" + stderr)
        return 1
    print("ok   " + ok)
    return 0
