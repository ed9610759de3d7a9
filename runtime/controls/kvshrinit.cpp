// The window-control module's part of the library entry. The control window
// classes are registered here once the window manager carries them; until
// then start-up keeps the module state and the launcher-template size.
#include <windows.h>

#include "kvshr.h"
#include "libhooks.h"

HINSTANCE KVSHR_Instance = nullptr;
int KVSHR_NewShell = 0;

namespace {
DWORD g_launcher_size = 0;

DWORD resource_size(HINSTANCE module, int type, int id) {
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
  if (res == nullptr) return 0;
  HGLOBAL data = LoadResource(module, res);
  DWORD size = data != nullptr ? SizeofResource(module, res) : 0;
  if (data != nullptr) FreeResource(data);
  return size;
}
}  // namespace

DWORD KVSHR_LauncherTemplateSize(void) { return g_launcher_size; }

int KVAPI KVSHR_Initialize(HINSTANCE module) {
  KVSHR_Instance = module;
  KVSHR_NewShell = LOBYTE(LOWORD(GetVersion())) >= 4 ? 1 : 0;
  g_launcher_size = resource_size(module, KVSHR_RT_LAUNCHER, KVSHR_ID_LAUNCHER);
  return 1;
}

int KVAPI KVSHR_Terminate(int) { return 1; }
