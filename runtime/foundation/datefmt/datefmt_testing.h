// Test support of the date and format tests: a private platform root whose
// win.ini the tests write, and helpers to show bytes.
#ifndef KV_DATEFMT_TESTING_H
#define KV_DATEFMT_TESTING_H

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "kvplat_base.h"
#include "shintl.h"
#include "winprofile.h"
#include "winreg.h"

namespace dftest {

// Replaces win.ini (a new file renamed over the old one, as an editor or
// another process would) with the [intl] lines given, e.g.
// "sDecimal=,\r\niDate=1\r\n", and waits until the profile layer has
// noticed the change (at most 10 seconds); false when it did not.
inline bool write_intl(const std::string& lines) {
  DWORD before = kvplat_profile_generation(nullptr);
  std::string path = std::string(kvplat_windows_dir()) + "/win.ini";
  std::string tmp = path + ".new";
  FILE* f = fopen(tmp.c_str(), "wb");
  std::string text = "[intl]\r\n" + lines;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  rename(tmp.c_str(), path.c_str());
  for (int waited = 0; waited < 10000; ++waited) {
    if (kvplat_profile_generation(nullptr) != before) return true;
    usleep(1000);
  }
  return false;
}

// The same, then the settings are read again as on a settings change.
inline void set_intl(const std::string& lines) {
  write_intl(lines);
  kvshr_intl();
}

// A text of the system (UTF-8) in code page 932.
inline std::string cp932(const char* utf8) {
  char out[256];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return n < 0 ? "<no code page 932 form>" : std::string(out, static_cast<size_t>(n));
}

// Sets (or with a null value deletes) a value of the user's
// "Control Panel\International" key.
inline void set_international(const char* name, const char* value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != 0)
    return;
  if (value)
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), strlen(value) + 1);
  else
    RegDeleteValueA(key, name);
  RegCloseKey(key);
}

// Removes the locale masks from the registry, so that they come from win.ini.
inline void clear_international() {
  for (const char* name : {"sShortDate", "sDate", "sLongDate", "sTime"}) set_international(name, nullptr);
}

// Bytes as text: printable ASCII as itself, anything else as <hh>.
inline std::string shown(const std::string& bytes) {
  std::string out;
  char hex[8];
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '<') {
      out += static_cast<char>(c);
    } else {
      snprintf(hex, sizeof hex, "<%02x>", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace dftest

#endif
