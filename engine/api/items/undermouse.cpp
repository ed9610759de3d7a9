// What lies under the mouse pointer: the band, or the named object, and
// the row, as "name", a tab and the row number, for the host's pointer
// functions.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzhittest.h"
#include "fjstr.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "kvrzrte.h"

namespace {

// The caller's buffer holds 256 bytes: the text goes in cut to at most 255
// bytes, never inside a double-byte character, and ends with a zero.
constexpr int kAnswerMax = 255;

void answer(char* buffer, const char* text) {
  const int bytes = fmbsnbcnt(text, fmbsnccnt(text, kAnswerMax));
  memcpy(buffer, text, static_cast<size_t>(bytes));
  buffer[bytes] = '\0';
}

// The band's name as the pointer functions give it, with the row.
void band_answer(const RZ_INSTANCE* in, const RZ_BAND* band, long row, char* text, size_t size) {
  if (band && band == in->detail_band) {
    snprintf(text, size, "detail\t%ld", row);
    return;
  }
  for (const RZ_BAND* h = in->header_bands; band && h; h = h->next)
    if (h == band) {
      if (h->header_index != 0)
        snprintf(text, size, "header[%d]\t%ld", h->header_index + 1, row);
      else
        snprintf(text, size, "header\t%ld", row);
      return;
    }
  const struct {
    const RZ_BAND* band;
    const char* name;
  } fixed[] = {{in->footer_band, "footer"},
               {in->summary_band, "summary"},
               {in->background_band, "background"},
               {in->foreground_band, "foreground"}};
  for (const auto& f : fixed)
    if (band && band == f.band) {
      snprintf(text, size, "%s\t%ld", f.name, row);
      return;
    }
  for (const RZ_GROUP* g = in->groups; band && g; g = g->next)
    if (band == g->header || band == g->trailer) {
      snprintf(text, size, "%s.%d\t%ld", band == g->header ? "header" : "trailer", g->level + 1, row);
      return;
    }
  snprintf(text, size, "background\t%ld", row);
}

// The pointer's place in the control's client area.
POINT pointer_in_client(HWND window) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  return p;
}

}  // namespace

extern "C" int32_t KVAPI rzGetBandUnderMouse(HWND window, char* buffer) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !buffer) return kNoInstance;
  buffer[0] = '\0';
  char text[kAnswerMax + 64];
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const long row = static_cast<long>(SendMessageA(window, RZRTE_MSG_POINTER_ROW, 0, 0));
    static const char* const kBands[] = {"detail", "header", "footer"};
    const LRESULT band = SendMessageA(window, RZRTE_MSG_POINTER_BAND, 0, 0);
    if (band < 1 || band > 3) return 1;
    snprintf(text, sizeof text, "%s\t%ld", kBands[band - 1], row);
    answer(buffer, text);
    return 1;
  }
  RzNestedScope nested(in);
  if (!nested.ok()) return 1;
  const POINT p = pointer_in_client(window);
  RZ_BAND* band = nullptr;
  int32_t row = -1;
  rzHitTest(in, p.x, p.y, nullptr, &row, &band, nullptr);
  band_answer(in, band, static_cast<long>(row) + 1, text, sizeof text);
  answer(buffer, text);
  return 1;
}

extern "C" int32_t KVAPI rzGetObjectUnderMouse(HWND window, char* buffer) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !buffer) return kNoInstance;
  buffer[0] = '\0';
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    const long row = static_cast<long>(SendMessageA(window, RZRTE_MSG_POINTER_ROW, 0, 0));
    char name[kAnswerMax + 1] = {};
    SendMessageA(window, RZRTE_MSG_POINTER_OBJECT, sizeof name - 1, reinterpret_cast<LPARAM>(name));
    if (!name[0]) return 1;
    char text[sizeof name + 24];
    snprintf(text, sizeof text, "%s\t%ld", name, row);
    answer(buffer, text);
    return 1;
  }
  RzNestedScope nested(in);
  if (!nested.ok()) return 1;
  const POINT p = pointer_in_client(window);
  RZ_OBJECT* object = nullptr;
  int32_t row = -1;
  rzHitTest(in, p.x, p.y, &object, &row, nullptr, nullptr);
  if (!object || !object->name || !object->name[0]) return 1;
  // The name is measured first: a long one is cut, never overrun.
  const size_t length = strlen(object->name);
  char stack[kAnswerMax + 32];
  char* text = length + 24 <= sizeof stack ? stack : static_cast<char*>(malloc(length + 24));
  if (!text) return 1;
  snprintf(text, length + 24, "%s\t%ld", object->name, static_cast<long>(row) + 1);
  answer(buffer, text);
  if (text != stack) free(text);
  return 1;
}
