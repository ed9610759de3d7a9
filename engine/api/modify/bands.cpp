// The bands as control attributes: the page header, detail, footer and
// summary bands' height, colour and pointer (the detail band's height
// autosize, the rich-text presentation's band texts), and the group
// header and trailer bands by their level, header.N.height.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzexpr.h"
#include "kvcrt.h"
#include "modify_local.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kError = 1;
constexpr size_t kLevelMax = 40;

// The rich-text component's messages for a band's text: the band chosen
// (header or footer, none for the detail), the edit begun and cleared,
// the text put in band 0 detail, 2 header or 3 footer, and the band left.
constexpr UINT kRtfSelectHeader = 3057;
constexpr UINT kRtfSelectFooter = 3058;
constexpr UINT kRtfSelectAll = 3023;
constexpr UINT kRtfClear = 3001;
constexpr UINT kRtfSetText = 3050;
constexpr UINT kRtfLeaveBand = 3059;

struct FixedBand {
  uint16_t id;
  const char* attribute;
  int band;  // 0 page header, 1 detail, 2 footer, 3 summary
};

constexpr FixedBand kFixedBands[] = {
    {RZ_KW_HEAD_HEADER_COLOR, "color", 0},      {RZ_KW_HEAD_HEADER_HEIGHT, "height", 0},
    {RZ_KW_HEAD_HEADER_POINTER, "pointer", 0},  {RZ_KW_HEAD_HEADER_TEXT, "text", 0},
    {RZ_KW_HEAD_DETAIL_COLOR, "color", 1},      {RZ_KW_HEAD_DETAIL_HEIGHT, "height", 1},
    {RZ_KW_HEAD_DETAIL_POINTER, "pointer", 1},  {RZ_KW_HEAD_DETAIL_TEXT, "text", 1},
    {RZ_KW_HEAD_DETAIL_HEIGHT_AUTOSIZE, "autosize", 1},
    {RZ_KW_HEAD_FOOTER_COLOR, "color", 2},      {RZ_KW_HEAD_FOOTER_HEIGHT, "height", 2},
    {RZ_KW_HEAD_FOOTER_POINTER, "pointer", 2},  {RZ_KW_HEAD_FOOTER_TEXT, "text", 2},
    {RZ_KW_HEAD_SUMMARY_COLOR, "color", 3},     {RZ_KW_HEAD_SUMMARY_HEIGHT, "height", 3},
    {RZ_KW_HEAD_SUMMARY_POINTER, "pointer", 3},
};

const FixedBand* fixed(uint16_t id) {
  for (const FixedBand& f : kFixedBands)
    if (f.id == id) return &f;
  return nullptr;
}

void sum_group_headers(RZ_INSTANCE* in) {
  in->group_header_height = 0;
  for (RZ_GROUP* g = in->groups; g; g = g->next)
    if (g->header) in->group_header_height += g->header->height;
}

// A statement slot of the band: the new statement replaces the old one.
int statement(RZ_MODIFY_CONTEXT* c, void** slot, uint16_t kind) {
  uint16_t error;
  RZ_STATEMENT* s = rzModifyReadAttrValue(c, kind, &error);
  if (!s) return kError;
  rzFreeAttrExpr(c, static_cast<RZ_STATEMENT*>(*slot));
  *slot = s;
  return 0;
}

// A band text of the rich-text presentation, handed to its component.
int richtext(RZ_MODIFY_CONTEXT* c, RZ_BAND* band) {
  RZ_INSTANCE* in = c->target;
  char* text = rzModifyReadText(c);
  if (!text || in->presentation_style != RZ_STYLE_RICHTEXT || !in->window) {
    kvstg_fee(in->pool, text);
    return kError;
  }
  const bool header = band == in->header_bands, footer = band == in->footer_band;
  HWND w = in->window;
  if (header || footer) SendMessageA(w, header ? kRtfSelectHeader : kRtfSelectFooter, 0, 0);
  SendMessageA(w, kRtfSelectAll, 0, 0);
  SendMessageA(w, kRtfClear, 0, 0);
  SendMessageA(w, kRtfSetText, header ? 2 : footer ? 3 : 0, reinterpret_cast<LPARAM>(text));
  if (header || footer) SendMessageA(w, kRtfLeaveBand, 0, 0);
  kvstg_fee(in->pool, text);
  return 0;
}

}  // namespace

extern "C" const char* rzModifyFixedBandAttribute(uint16_t id) {
  const FixedBand* f = fixed(id);
  return f ? f->attribute : nullptr;
}

extern "C" RZ_BAND* rzModifyFixedBand(RZ_INSTANCE* in, uint16_t id) {
  const FixedBand* f = fixed(id);
  if (!f) return nullptr;
  RZ_BAND* const bands[] = {in->header_bands, in->detail_band, in->footer_band, in->summary_band};
  return bands[f->band];
}

int rzModifyBandAttribute(RZ_MODIFY_CONTEXT* c, RZ_BAND* band, const char* attribute, bool height_ignored,
                          int* relayout) {
  RZ_INSTANCE* in = c->target;
  if (!strcmp(attribute, "height")) {
    int32_t height;
    if (!rzModifyReadInteger(c, &height) || height < 0) return height_ignored ? 0 : kError;
    band->height = height;
    sum_group_headers(in);
    *relayout = 1;
    return 0;
  }
  if (!strcmp(attribute, "color")) {
    if (statement(c, &band->color, RZX_STMT_INT)) return kError;
    if (in->window) InvalidateRect(in->window, nullptr, TRUE);
    return 0;
  }
  if (!strcmp(attribute, "pointer")) {
    if (statement(c, &band->pointer, RZX_STMT_POINTER)) return kError;
    in->state1 |= RZ_SF1_TAKES_MOUSE;
    if (c->crosstab) c->crosstab_handled = 1;
    rzModifyRefreshCursor(c);
    return 0;
  }
  if (!strcmp(attribute, "autosize")) {
    const int on = rzModifyReadBoolean(c);
    if (on < 0) return kError;
    band->height_autosize = static_cast<uint16_t>(on);
    c->relayout = 1;
    return 0;
  }
  return richtext(c, band);
}

extern "C" int rzModifyGroupBand(RZ_MODIFY_CONTEXT* c, int trailer, const char* level, uint16_t, int* relayout) {
  if (strlen(level) > kLevelMax) return kError;
  char* attribute = nullptr;
  const long n = strtol(level, &attribute, 10);
  if (attribute == level || *attribute != '.') return kError;
  ++attribute;
  char lowered[kLevelMax + 1];
  strcpy(lowered, attribute);
  _strlwr(lowered);
  if (strcmp(lowered, "height") && strcmp(lowered, "color") && strcmp(lowered, "pointer")) return kError;
  RZ_GROUP* group = c->target->groups;
  for (long k = 2; group && k <= n; ++k) group = group->next;
  if (!group) return kError;
  RZ_BAND* band = trailer ? group->trailer : group->header;
  if (!band) return kError;
  return rzModifyBandAttribute(c, band, lowered, false, relayout);
}
