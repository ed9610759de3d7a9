// Test support of the look's tests: what the independent reader of our
// check-box templates says a template shows in given role colours, and the
// pixels a device context holds, in the reader's form.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kvc3d.h"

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
                        KV_SOURCE_DIR + "/../../bitmaps/" + file;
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

// The pixels of a 13-by-13 bitmap in the reader's form.
inline std::string pixels_of(HDC dc, HBITMAP bitmap) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 13;
  info.bmiHeader.biHeight = -13;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> px(13 * 13);
  if (GetDIBits(dc, bitmap, 0, 13, px.data(), &info, DIB_RGB_COLORS) != 13) return "";
  std::string out;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) out += hex(RGB(px[y * 13 + x] >> 16 & 255, px[y * 13 + x] >> 8 & 255, px[y * 13 + x] & 255)) + (x == 12 ? "\n" : " ");
  return out;
}

// A role's colour: a system colour index, or an RGB value when the index is -1.
struct Role {
  int index;
  COLORREF rgb;
  COLORREF value() const { return index >= 0 ? GetSysColor(index) : rgb; }
};
constexpr Role sys(int index) { return {index, 0}; }
constexpr Role maroon = {-1, RGB(128, 0, 0)};

// One check-box bitmap case: the button kind, state and 3-D flag, the
// template file it shows and the colours of its roles.
struct CheckCase {
  int kind, state, three_d;
  const char* file;
  Role black, grey, silver, cyan, red, yellow, white;
};

// The bitmap of the case, made on a device context whose background colour
// the dark-red role takes, against the reader's recolouring of the template.
inline void expect_check_bitmap(HDC dc, const CheckCase& c) {
  SCOPED_TRACE(testing::Message() << c.file << " kind " << c.kind << " state " << c.state);
  SetBkColor(dc, RGB(1, 2, 3));
  HBITMAP b = GetCheckBitmap(dc, c.kind, c.state, 0, c.three_d);
  ASSERT_NE(nullptr, b);
  BITMAP bm = {};
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 13);
  EXPECT_EQ(bm.bmHeight, 13);
  const COLORREF roles[8] = {c.black.value(), c.grey.value(),   c.silver.value(), c.cyan.value(),
                             c.red.value(),   c.yellow.value(), c.white.value(),  RGB(1, 2, 3)};
  const std::string want = template_pixels(c.file, roles);
  ASSERT_EQ(want.size(), 13u * 13u * 7u);
  EXPECT_EQ(pixels_of(dc, b), want);
  DeleteObject(b);
}

// A dialog procedure that tells whether its dialog is owned by the window
// g_owner_answer holds and ends the dialog with 40 plus its parameter.
inline std::vector<std::string> g_calls;
inline HWND g_owner_answer = nullptr;
inline INT_PTR CALLBACK ending_dialog(HWND dialog, UINT message, WPARAM, LPARAM param) {
  if (message != WM_INITDIALOG) return FALSE;
  g_calls.push_back(GetWindow(dialog, GW_OWNER) == g_owner_answer ? "dialog owned by the answer" : "dialog other owner");
  EndDialog(dialog, 40 + param);
  return TRUE;
}

}  // namespace looktest
