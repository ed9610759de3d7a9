// Test support for regions: made from and shown as lists of rectangles.
#pragma once
#include <stdio.h>

#include <string>
#include <vector>

#include "windows.h"

// A region's rectangles as GetRegionData lists them: "l,t,r,b l,t,r,b ...".
inline std::string rects_of(HRGN rgn) {
  DWORD need = GetRegionData(rgn, 0, nullptr);
  if (need < sizeof(RGNDATAHEADER)) return "no data";
  std::vector<char> buf(need);
  RGNDATA* data = (RGNDATA*)buf.data();
  if (GetRegionData(rgn, need, data) != need) return "no data";
  std::string s;
  const RECT* r = (const RECT*)data->Buffer;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    if (i) s += ' ';
    s += std::to_string(r[i].left) + "," + std::to_string(r[i].top) + "," + std::to_string(r[i].right) + "," +
         std::to_string(r[i].bottom);
  }
  return s;
}

// A region from rectangles "l,t,r,b l,t,r,b ...".
inline HRGN region(const std::string& rects) {
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  const char* p = rects.c_str();
  RECT r;
  int used = 0;
  while (sscanf(p, "%ld,%ld,%ld,%ld%n", &r.left, &r.top, &r.right, &r.bottom, &used) == 4) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
    p += used;
  }
  return out;
}
