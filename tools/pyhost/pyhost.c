/* An i386 program that embeds CPython the way a client application of
 * another maker embeds a script language: it loads libpython3.11 with
 * dlopen and runs a script in it, in this process, so that the script's
 * ctypes calls reach the libraries the script loads here.
 *
 *   kv_pyhost <script.py> [<argument>...]
 *
 * Answers the script's exit code; 77 (a skip for CTest and the tests that
 * run it) with the reason on standard error when libpython3.11 for i386 is
 * not installed.
 *
 * The script calls functions of the stdcall convention (the platform's COM
 * exports and the members of a COM object's table of operations) through
 * the platform's cdecl call shim kvplat_call_raw, the only convention
 * ctypes calls on this processor; pyhost_add is the two-int C function of
 * the benchmark's ctypes peer. */
#include <dlfcn.h>
#include <stdio.h>

enum { kSkip = 77 };

__attribute__((visibility("default"))) int pyhost_add(int a, int b) { return a + b; }

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: kv_pyhost <script.py> [<argument>...]\n");
    return 2;
  }
  void* python = dlopen("libpython3.11.so.1.0", RTLD_NOW | RTLD_GLOBAL);
  if (python == NULL) {
    fprintf(stderr, "skip: libpython3.11 for i386 is not installed (%s)\n", dlerror());
    return kSkip;
  }
  int (*bytes_main)(int, char**) = (int (*)(int, char**))dlsym(python, "Py_BytesMain");
  if (bytes_main == NULL) {
    fprintf(stderr, "skip: the loaded libpython has no Py_BytesMain\n");
    return kSkip;
  }
  /* The interpreter's own command line: the script and its arguments. */
  argv[0] = (char*)"kv_pyhost";
  return bytes_main(argc, argv);
}
