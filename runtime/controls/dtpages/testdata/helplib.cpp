// A stand-in of the system-and-help library for the tests of the design
// tools' Help buttons: each call appends "owner id" to the file named by
// KV_HELP_LOG.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

extern "C" __attribute__((visibility("default"))) void __attribute__((stdcall))
KV_HelpForDialogEx(uint32_t owner, uint32_t id) {
  const char* log = getenv("KV_HELP_LOG");
  if (log == nullptr) return;
  if (FILE* f = fopen(log, "a")) {
    fprintf(f, "%u %u\n", owner, id);
    fclose(f);
  }
}
