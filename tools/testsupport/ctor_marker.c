/* Test support: loading this library as code writes the file that the
 * environment variable KV_CTOR_MARKER names. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void leave_marker(void) {
  const char* path = getenv("KV_CTOR_MARKER");
  if (!path) return;
  FILE* f = fopen(path, "w");
  if (f) {
    fputs("loaded\n", f);
    fclose(f);
  }
}
