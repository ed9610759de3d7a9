// The window-control module's part of the library entry.
// UNFINISHED: the control window classes are registered here once the
// window manager carries them; until then start-up keeps the module state
// and the launcher-template size.
#include <windows.h>

#include "fdhooks.h"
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

HINSTANCE KVAPI launcher_module(void) { return KVSHR_Instance; }
DWORD KVAPI launcher_template_size(void) { return g_launcher_size; }
const FD_LAUNCHER_HOOKS g_launcher_hooks = {launcher_module, launcher_template_size};
}  // namespace

DWORD KVSHR_LauncherTemplateSize(void) { return g_launcher_size; }

int KVAPI KVSHR_Initialize(HINSTANCE module) {
  KVSHR_Instance = module;
  KVSHR_NewShell = LOBYTE(LOWORD(GetVersion())) >= 4 ? 1 : 0;
  g_launcher_size = resource_size(module, FD_RT_LAUNCHER, FD_ID_LAUNCHER);
  fd_set_launcher_hooks(&g_launcher_hooks);
  return 1;
}

int KVAPI KVSHR_Terminate(int) {
  fd_set_launcher_hooks(nullptr);
  return 1;
}
