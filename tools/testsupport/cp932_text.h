// A text of the test sources (UTF-8) as the system keeps it (code page 932).
#ifndef KV_TESTSUPPORT_CP932_TEXT_H
#define KV_TESTSUPPORT_CP932_TEXT_H

#include <string>

#include "kvplat_base.h"

namespace testsupport {

inline std::string Cp932(const char* utf8) {
  char out[512];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return std::string(out, n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

}  // namespace testsupport

#endif
