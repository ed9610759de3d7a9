// Keys of initialization files: read as numbers or texts, written as texts.
// A relative file name is looked up as the existence test of osOpenFile
// looks (the current directory, the application's directory, the library
// search path; never the host's PATH), and a file not found is never made.
#include <string.h>

#include "osfile.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winprofile.h"

namespace {

using sf::TextArg;

constexpr DWORD kProfileBuffer = 4096;

// The full path of an existing profile file into full (MAX_PATH bytes).
bool find_profile(const char* name, char* full) {
  OS_OFSTRUCT of{};
  of.cBytes = sizeof of;
  if (!*name || osOpenFile(name, &of, OS_OF_EXIST) == INVALID_HANDLE_VALUE) return false;
  memcpy(full, of.szPathName, sizeof of.szPathName);
  return true;
}

}  // namespace

SF_HANDLER(fnProfileInt) {
  if (sf::refuse(ctx, "ProfileInt")) return 1;
  TextArg file(ctx), section(ctx), key(ctx);
  int32_t null_default = 0;
  int16_t fallback = ot_get_intarg(ctx, &null_default);
  if (file.null() || section.null() || key.null() || null_default) {
    sf::return_int(ctx, 0, true);
    return 1;
  }
  char full[MAX_PATH];
  UINT value = find_profile(file.text(), full) ? GetPrivateProfileIntA(section.text(), key.text(), fallback, full)
                                               : (UINT)fallback;
  sf::return_int(ctx, (int16_t)(value & 0xFFFF));
  return 1;
}

SF_HANDLER(fnProfileString) {
  if (sf::refuse(ctx, "ProfileString")) return 1;
  TextArg file(ctx), section(ctx), key(ctx), fallback(ctx);
  if (fallback.null()) {
    sf::return_string(ctx, "", -1, true);
    return 1;
  }
  if (file.null() || section.null() || key.null()) {
    sf::return_string(ctx, fallback.text(), -1, true);
    return 1;
  }
  char full[MAX_PATH];
  if (!find_profile(file.text(), full)) {
    sf::return_string(ctx, fallback.text());
    return 1;
  }
  char value[kProfileBuffer];
  DWORD n = GetPrivateProfileStringA(section.text(), key.text(), fallback.text(), value, sizeof value, full);
  sf::return_string(ctx, value, (int)n);
  return 1;
}

SF_HANDLER(fnSetProfileString) {
  if (sf::refuse(ctx, "SetProfileString")) return 1;
  TextArg file(ctx), section(ctx), key(ctx), value(ctx);
  if (file.null() || section.null() || key.null() || value.null()) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  char full[MAX_PATH];
  bool written = find_profile(file.text(), full) && WritePrivateProfileStringA(section.text(), key.text(), value.text(), full);
  sf::return_int(ctx, written ? 1 : -1);
  return 1;
}
