// Test help: the texts of a list box's items in their order.
#ifndef KV_RZ_LISTBOX_ITEMS_H
#define KV_RZ_LISTBOX_ITEMS_H

#include <string>
#include <vector>

#include "windows.h"

inline std::vector<std::string> items(HWND list) {
  std::vector<std::string> out;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

#endif
