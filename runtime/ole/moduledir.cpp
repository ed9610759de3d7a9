// The directory of a module's file.
#include "moduledir_local.h"

#include <kvcrt.h>

// On failure or a name too long for the buffer, out stays untouched. "C:\app\x.dll" gives
// "C:\app"; a name without a backslash stays whole.
bool module_directory(HMODULE module, std::string* out) {
  char path[MAX_PATH + 1] = {};
  DWORD len = GetModuleFileNameA(module, path, MAX_PATH);
  if (len == 0 || len >= MAX_PATH) return false;
  size_t cut = std::string::npos;
  for (size_t i = 0; i < len; ++i)
    if (path[i] == '\\' && _mbsbtype((const unsigned char*)path, i) == _MBC_SINGLE) cut = i;
  out->assign(path, cut == std::string::npos ? len : cut);
  return true;
}
