// Test support: the launcher templates of the library manager's tests, in a
// module of their own (LMI_LAUNCHER_TEMPLATES names it), standing in for the
// window controls' module that carries them in the runtime.
#ifndef KV_LAUNCHER_TEMPLATES_H
#define KV_LAUNCHER_TEMPLATES_H

#include <libloaderapi.h>

#include "foundation/api/fdhooks.h"

namespace lmitest {

inline HINSTANCE KVAPI templates_module() {
  static HMODULE module = LoadLibraryA(LMI_LAUNCHER_TEMPLATES);
  return module;
}
inline DWORD KVAPI template_size() {
  HRSRC res = FindResourceA(templates_module(), MAKEINTRESOURCEA(FD_ID_LAUNCHER), MAKEINTRESOURCEA(FD_RT_LAUNCHER));
  return res ? SizeofResource(templates_module(), res) : 0;
}
inline const FD_LAUNCHER_HOOKS kTemplates = {templates_module, template_size};

}  // namespace lmitest

#endif
