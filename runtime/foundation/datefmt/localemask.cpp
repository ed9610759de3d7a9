// The locale masks of the date keywords, read from the registry.
#include "localemask.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "cp932text.h"
#include "winerror.h"
#include "winprofile.h"
#include "winreg.h"

namespace kvfmt {
namespace {

const char kInternational[] = "Control Panel\\International";
// Room for one value; longer values are cut at a character boundary.
const int kValueRoom = 80;

// The value of the key (name, default); an empty or missing value is read
// from win.ini and written to the registry.
void read_value(HKEY key, const char* name, const char* fallback, char (&value)[kValueRoom]) {
  value[0] = '\0';
  DWORD type = 0, size = 0;
  if (key && RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size > 0) {
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS)
      copy_cut(value, kValueRoom, data.data());
  }
  if (value[0]) return;
  char text[kValueRoom];
  GetProfileStringA("intl", name, fallback, text, sizeof text);
  copy_cut(value, kValueRoom, text);
  if (key) RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), strlen(value) + 1);
}

}  // namespace

void locale_mask(LocaleMask which, char (&mask)[kLocaleMaskRoom]) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kInternational, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    key = nullptr;
  char value[kValueRoom], separator[kValueRoom];
  switch (which) {
    case kShortDateMask: {
      read_value(key, "sShortDate", "m/d/yy", value);
      read_value(key, "sDate", "/", separator);
      // A quote as the date separator: the quotes after the first character
      // are written four times, so that they stay literal quotes.
      bool quote = strcmp(separator, "'") == 0;
      int n = 0;
      for (int i = 0; value[i]; ++i)
        for (int k = quote && i > 0 && value[i] == '\'' ? 4 : 1; k > 0; --k) mask[n++] = value[i];
      mask[n] = '\0';
      break;
    }
    case kLongDateMask:
      read_value(key, "sLongDate", "mmmm d, yyyy", value);
      strcpy(mask, value);
      break;
    case kTimeMask:
      read_value(key, "sTime", ":", separator);
      snprintf(mask, sizeof mask, separator[0] == '\'' ? "hh''%s'mm''%s'ss" : "hh'%s'mm'%s'ss", separator, separator);
      break;
  }
  if (key) RegCloseKey(key);
}

}  // namespace kvfmt
