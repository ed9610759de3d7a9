// The help call of the design-time pages: the system-and-help library is
// loaded for each press and freed after it.
#include "dtpage_help.h"

#include "kvdtpages.h"

void kvdt_help(DWORD help_owner, DWORD help_id) {
  if (help_owner == 0) return;
  HMODULE library = LoadLibraryA("kvsys70j.dll");
  if (library == nullptr) return;
  void* entry = reinterpret_cast<void*>(GetProcAddress(library, "KV_HelpForDialogEx"));
  if (entry != nullptr) reinterpret_cast<KV_HELPFORDIALOGEX>(entry)(help_owner, help_id);
  FreeLibrary(library);
}
