// A stand-in for the runtime's FN_RunExecutable, loaded ahead of the runtime
// library: it writes one line per argument to the file KV_STANDIN_OUT names
// (the argument text as bytes in hexadecimal, the numbers in decimal) with
// what the instance gives for the icon, and returns KV_STANDIN_CODE.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "kvapi.h"

extern "C" __attribute__((visibility("default"))) int32_t KVAPI FN_RunExecutable(HINSTANCE instance,
                                                                                   HINSTANCE previous,
                                                                                   const char* command_line,
                                                                                   int32_t show_command, LPCSTR icon,
                                                                                   int32_t machine_code) {
  FILE* out = fopen(getenv("KV_STANDIN_OUT"), "w");
  if (!out) return -1;
  fprintf(out, "instance is the program's %d\n", instance == GetModuleHandleA(nullptr));
  fprintf(out, "previous %u\n", (unsigned)(uintptr_t)previous);
  fputs("arguments ", out);
  for (const char* p = command_line; *p; ++p) fprintf(out, "%02x", (unsigned char)*p);
  fprintf(out, "\nshow %d\n", show_command);
  fprintf(out, "icon id %u\n", (unsigned)(uintptr_t)icon);
  fprintf(out, "machine code %d\n", machine_code);
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  fprintf(out, "icon %d\n", LoadIconA(instance, icon) != nullptr);
  HICON small = (HICON)LoadImageA(instance, icon, IMAGE_ICON, cx, cy, 0);
  fprintf(out, "small icon %dx%d %d\n", cx, cy, small != nullptr);
  if (small) DestroyIcon(small);
  fclose(out);
  return (int32_t)strtoul(getenv("KV_STANDIN_CODE"), nullptr, 0);
}
