// A device context of the current printer: the one the profile names as
// the default.
#include "core/api/rzdrawing.h"

// Callers pass 0 for the flags; none are defined.
extern "C" HDC rzPrinterInfo(RZ_INSTANCE*, int) {
  char name[MAX_PATH];
  DWORD size = sizeof name;
  if (!GetDefaultPrinterA(name, &size)) return nullptr;
  return CreateDCA("WINSPOOL", name, nullptr, nullptr);
}
