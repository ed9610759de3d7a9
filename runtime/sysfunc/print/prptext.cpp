// Text of a print job: lines with control characters and tab stops, texts
// placed between tab positions or at a place, the eight defined fonts, the
// line spacing and the cursor.
#include <string.h>

#include "prpjob.h"
#include "shfont.h"
#include "winmuldiv.h"
#include "winnls.h"

namespace prp {
namespace {

// Longest run, in bytes, that PRP_PrintString hands to one print_run.
constexpr int kRunRoom = 512;
constexpr int kFaceRoom = 32;

// Measures in whatever font is selected in dc, so the right font must be selected first; the
// zeroed size makes a failed measurement 0.
int32_t width_of(HDC dc, const char* text, int n) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, n, &size);
  return size.cx;
}

// Prints n bytes at the cursor, which moves to their end.
void print_run(Job& j, const char* text, int n) {
  TextOutA(j.dc, j.x, j.y, text, n);
  j.x += width_of(j.dc, text, n);
}

// The first tab stop right of x, or x when none is.
int32_t next_stop(const Job& j) {
  // The widths are distances between stops, so they add up: with widths of 500, a cursor at 500
  // goes on to 1000, since a stop must lie strictly to its right.
  int32_t stop = 0;
  for (int i = 0; i < kTabs; ++i) {
    stop += j.tab_widths[i];
    if (stop > j.x) return stop;
  }
  return j.x;
}

// Tab, line feed, vertical tab, form feed and carriage return; other bytes print as text.
bool is_control(unsigned char c) { return c >= 9 && c <= 13; }

// The resolution of the screen the job's parent window is on.
int screen_dpi(HWND parent) {
  HDC screen = GetDC(parent);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(parent, screen);
  return dpi;
}

}  // namespace

// A negative height in points becomes whole screen pixels first, then thousandths of an inch: -12
// at 96 dpi is 16 pixels, then -16000 / 96 = -166. The sign stays negative.
int32_t points_height(int32_t height, int dpi) { return -MulDiv(-height, dpi, 72) * 1000 / dpi; }

}  // namespace prp

using namespace prp;

int32_t KVAPI PRP_PrintString(HGLOBAL job, const char* text) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  for (const char* p = text ? text : ""; *p;) {
    const unsigned char c = (unsigned char)*p;
    if (!is_control(c)) {
      // A double-byte character counts as 2, so its second byte is never taken for a control
      // character. One starting at byte 511 takes n to 513, which is cut back to 511.
      int n = 0;
      while (p[n] && !is_control((unsigned char)p[n]) && n < kRunRoom) n += IsDBCSLeadByte((BYTE)p[n]) && p[n + 1] ? 2 : 1;
      if (n > kRunRoom) n -= 2;  // a double-byte character stays whole in the next run
      print_run(*j, p, n);
      p += n;
      continue;
    }
    switch (c) {
      case '\t': j->x = next_stop(*j); break;
      case '\r': j->x = 0; break;
      case '\n': move_down(*j, 1); break;
      case '\v': move_down(*j, j->vtab_lines); break;
      case '\f': {
        // The column survives a form feed, whatever page_break does to x.
        const int32_t x = j->x;
        page_break(*j);
        j->x = x;
        break;
      }
    }
    ++p;
  }
  return 0;
}

int32_t KVAPI PRP_PrintText(HGLOBAL job, int32_t x_before, const char* text, int32_t x_after) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  // Both positions move the cursor only to the right; one already passed is ignored.
  if (x_before > j->x) j->x = x_before;
  if (text) print_run(*j, text, (int)strlen(text));
  // A negative x_after ends the line; 0 or more leaves the cursor on it.
  if (x_after < 0) {
    j->x = 0;
    move_down(*j, 1);
  } else if (x_after > j->x) {
    j->x = x_after;
  }
  return 0;
}

int32_t KVAPI PRP_DrawText(HGLOBAL job, const char* text, int32_t x, int32_t y, int32_t font) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  // Font 0 is always accepted; an undefined or out-of-range number, such as -1, keeps the current
  // font.
  if (font == 0 || (font >= 1 && font < kFonts && j->fonts[font])) SelectObject(j->dc, j->fonts[font]);
  const int n = text ? (int)strlen(text) : 0;
  TextOutA(j->dc, x, -y, text ? text : "", n);
  // Measured before select_current puts the job's own font back, or the width would be that of
  // another font.
  const int32_t after = x + width_of(j->dc, text ? text : "", n);
  select_current(*j);
  j->x = after;
  j->y = -y;
  return after;
}

int32_t KVAPI PRP_DefineFont(HGLOBAL job, int32_t number, const char* face, int32_t height, int32_t weight,
                             int32_t pitch, int32_t family, int32_t italic, int32_t underline) {
  Call call(job);
  Job* j = call.job();
  if (!j || number < 1 || number >= kFonts) return -1;
  // Values the caller leaves out come from the font already defined under this number, else from
  // the current font.
  TEXTMETRICA model = j->metrics;
  if (j->fonts[number]) {
    SelectObject(j->dc, j->fonts[number]);
    GetTextMetricsA(j->dc, &model);
  }
  LOGFONTA lf{};
  lf.lfHeight = height < 0 ? points_height(height, screen_dpi(j->parent)) : height;
  lf.lfWeight = weight > 0 ? weight : model.tmWeight;
  lf.lfItalic = (BYTE)(italic != 0);
  lf.lfUnderline = (BYTE)(underline != 0);
  lf.lfCharSet = model.tmCharSet;
  // The family fills the high four bits: family 2 with pitch 2 gives 34. With family 0 the pitch
  // argument is ignored.
  lf.lfPitchAndFamily = family != 0 ? (BYTE)(family * 16 + pitch) : model.tmPitchAndFamily;
  // Reads the face of the font selected above, kept when no face is given.
  GetTextFaceA(j->dc, kFaceRoom, lf.lfFaceName);
  if (face && *face) {
    strncpy(lf.lfFaceName, face, kFaceRoom - 1);
    lf.lfFaceName[kFaceRoom - 1] = '\0';
  }
  // The old font may still be selected in the DC, so it is deleted only after select_current has
  // run with the new one in the table.
  HFONT old = j->fonts[number];
  j->fonts[number] = shCreateFontIndirect(&lf);
  select_current(*j);
  if (old) DeleteObject(old);
  return number;
}

int32_t KVAPI PRP_SetFont(HGLOBAL job, int32_t number) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  // An undefined number falls back to font 0 and is not an error.
  j->current_font = number >= 1 && number < kFonts && j->fonts[number] ? number : 0;
  select_current(*j);
  return j->metrics.tmHeight;
}

int32_t KVAPI PRP_SetLineSpace(HGLOBAL job, int32_t spacing) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  // Spacing is in tenths of a line, and one line may take at most half the page. A refused value
  // resets the spacing to 12 instead of keeping the previous one.
  if (spacing * (j->metrics.tmHeight / 10) <= j->page_height / 2) {
    j->line_spacing = spacing;
    return 0;
  }
  j->line_spacing = 12;
  return -1;
}

int32_t KVAPI PRP_GetValue(HGLOBAL job, int32_t selector) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  switch (selector) {
    case 0: return j->page_width;
    case 1: return j->page_height;
    case 2: return j->line_spacing;
    case 3: return j->current_font;
    default: return -1;
  }
}

int32_t KVAPI PRP_GetStringWidth(HGLOBAL job, const char* text) {
  Call call(job);
  if (!call.job()) return -1;
  return width_of(call.job()->dc, text ? text : "", text ? (int)strlen(text) : 0);
}

int32_t KVAPI PRP_GetStringHeight(HGLOBAL job) {
  Call call(job);
  return call.job() ? call.job()->metrics.tmHeight : -1;
}

int32_t KVAPI PRP_PrintX(HGLOBAL job) {
  Call call(job);
  return call.job() ? call.job()->x : -1;
}

int32_t KVAPI PRP_PrintY(HGLOBAL job) {
  Call call(job);
  // y is stored negative going down the page, so callers get it negated.
  return call.job() ? -call.job()->y : -1;
}

int32_t KVAPI PRP_Tab(HGLOBAL job, int32_t position) {
  Call call(job);
  Job* j = call.job();
  if (!j) return -1;
  if (position > j->x) j->x = position;
  // 0 when the cursor reached the position, else how far it is already past: at 700, a tab to 500
  // returns 200.
  return j->x - position;
}

int32_t KVAPI PRP_SetDefaultTab(HGLOBAL job, int32_t width) {
  Call call(job);
  Job* j = call.job();
  if (!j || width < 0) return -1;
  // Equal widths put the stops at multiples of width; 0 leaves no stop to the right of a cursor at
  // 0 or beyond.
  for (int32_t& w : j->tab_widths) w = width;
  return kTabs;
}

// Base units: a 32nd of the system font's average character width across,
// a 64th of its height down, on the screen of the job's parent window.
int32_t KVAPI PRP_ConvertKVU(HGLOBAL job, int32_t value, int32_t direction) {
  Call call(job);
  Job* j = call.job();
  if (!j || (direction != 1 && direction != 2)) return -1;
  HDC screen = GetDC(j->parent);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen, &tm);
  const uint32_t dpi = (uint32_t)GetDeviceCaps(screen, direction == 1 ? LOGPIXELSX : LOGPIXELSY);
  ReleaseDC(j->parent, screen);
  const uint32_t v = (uint32_t)value;
  // Pixels first, then thousandths of an inch: 32 units across at an average width of 7 are 448 >>
  // 6 = 7 pixels, or 72 at 96 dpi.
  const uint32_t inches = direction == 1 ? (((uint32_t)tm.tmAveCharWidth * v * 2) >> 6) * 1000 / dpi
                                         : (((uint32_t)tm.tmHeight * v * 2) >> 7) * 1000 / dpi;
  // Only the low 16 bits are returned, so a result is 0 to 65535 and -1 always means refused.
  return (int32_t)(inches & 0xFFFF);
}
