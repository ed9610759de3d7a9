// Test support: the texts a list holds, in its order.
#pragma once

#include <string>
#include <vector>

#include "shlist.h"

inline std::vector<std::string> list_texts(SH_LIST* list) {
  std::vector<std::string> out;
  for (void* cell = shlist_get_first(list); cell; cell = shlist_get_next(list))
    out.emplace_back(static_cast<const char*>(cell));
  return out;
}
