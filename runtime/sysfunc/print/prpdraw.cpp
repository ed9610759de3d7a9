// Shapes and printer escapes of a print job: lines, rectangles, round
// rectangles, ellipses and polylines with a pen of the width asked, and
// bytes passed through to the printer as they are.
#include <string.h>

#include <vector>

#include "globalmem.h"
#include "prpjob.h"
#include "winspool.h"

namespace {

constexpr int32_t kMaxEscape = 32764;

// A solid black pen of the width selected for one shape when the width is
// 2 or more; the device context's own pen otherwise.
class Pen {
 public:
  Pen(HDC dc, int32_t width) : dc_(dc) {
    if (width < 2) return;
    pen_ = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    old_ = SelectObject(dc, pen_);
  }
  ~Pen() {
    if (!pen_) return;
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

 private:
  HDC dc_;
  HPEN pen_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Draws a closed shape of the rectangle's corners, y upwards.
template <class Draw>
int32_t shape(HGLOBAL job, const PRP_RECT* r, int32_t pen, Draw draw) {
  prp::Call call(job);
  if (!call.job() || !r) return -1;
  HDC dc = call.job()->dc;
  Pen chosen(dc, pen);
  draw(dc, r->x, -r->y, r->x + r->width, -(r->y + r->height));
  return 0;
}

}  // namespace

int32_t KVAPI PRP_DrawRect(HGLOBAL job, const PRP_RECT* rect, int32_t pen) {
  return shape(job, rect, pen, [](HDC dc, int l, int t, int r, int b) { Rectangle(dc, l, t, r, b); });
}

int32_t KVAPI PRP_DrawRoundRect(HGLOBAL job, const PRP_RECT* rect, int32_t corner_width, int32_t corner_height,
                                int32_t pen) {
  return shape(job, rect, pen,
               [&](HDC dc, int l, int t, int r, int b) { RoundRect(dc, l, t, r, b, corner_width, corner_height); });
}

int32_t KVAPI PRP_DrawEllipse(HGLOBAL job, const PRP_RECT* rect, int32_t pen) {
  return shape(job, rect, pen, [](HDC dc, int l, int t, int r, int b) { Ellipse(dc, l, t, r, b); });
}

int32_t KVAPI PRP_DrawPolyline(HGLOBAL job, const PRP_POINT* points, int32_t count, int32_t pen) {
  prp::Call call(job);
  if (!call.job() || !points || count < 0) return -1;
  std::vector<POINT> flipped((size_t)count);
  for (int32_t i = 0; i < count; ++i) flipped[(size_t)i] = POINT{points[i].x, -points[i].y};
  HDC dc = call.job()->dc;
  Pen chosen(dc, pen);
  Polyline(dc, flipped.data(), count);
  return 0;
}

int32_t KVAPI PRP_DrawLine(HGLOBAL job, const PRP_POINT* from, const PRP_POINT* to, int32_t pen) {
  if (!from || !to) return -1;
  const PRP_POINT both[2] = {*from, *to};
  return PRP_DrawPolyline(job, both, 2, pen);
}

// The bytes go with their 16-bit length before them, low byte first; a
// zero character of 1 or more stands for the zero bytes the text carries.
int32_t KVAPI PRP_SendToPrinter(HGLOBAL job, const char* text, int32_t zero_char) {
  prp::Call call(job);
  const int32_t n = text ? (int32_t)strlen(text) : 0;
  if (!call.job() || n < 1 || n > kMaxEscape) return -1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)n + 2);
  char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return -1;
  }
  bytes[0] = (char)(n & 0xFF);
  bytes[1] = (char)(n >> 8);
  memcpy(bytes + 2, text, (size_t)n);
  if (zero_char >= 1)
    for (int32_t i = 0; i < n; ++i)
      if (bytes[2 + i] == (char)zero_char) bytes[2 + i] = '\0';
  Escape(call.job()->dc, PASSTHROUGH, n + 2, bytes, nullptr);
  GlobalUnlock(block);
  GlobalFree(block);
  return 0;
}
