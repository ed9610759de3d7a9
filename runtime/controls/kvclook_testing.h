// Test support of the look's tests: what the independent reader of our
// check-box templates says a template shows in given role colours, and the
// pixels a device context holds, in the reader's form.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace looktest {

inline std::string hex(COLORREF c) {
  char b[8];
  snprintf(b, sizeof b, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return b;
}

inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The template file's 13 rows in the role colours: black, grey, silver,
// cyan, red, yellow, white, dark red.
inline std::string template_pixels(const char* file, const COLORREF (&roles)[8]) {
  std::string command = std::string("/usr/bin/python3 ") + KV_SOURCE_DIR + "/testdata/checkbitmap.py " +
                        KV_SOURCE_DIR + "/../bitmaps/" + file;
  for (COLORREF c : roles) command += " " + hex(c);
  return run(command);
}

// 13 by 13 pixels of the device context from x, y.
inline std::string dc_pixels(HDC dc, int x0, int y0) {
  std::string out;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) out += hex(GetPixel(dc, x0 + x, y0 + y)) + (x == 12 ? "\n" : " ");
  return out;
}

}  // namespace looktest
