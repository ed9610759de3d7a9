// Attaching an instance to its control window: what the instance keeps of
// the screen and its window, its default formats, its name hash and its
// empty HTML settings.
#include <string.h>

#include "core/api/rzinstance.h"
#include "core/api/rztext.h"
#include "core/api/rzwindow.h"
#include "fjstr.h"
#include "shformat.h"

namespace {

// Room of one compiled default format.
constexpr int kFormatRoom = 255;

// The screen system font's average width and height and the screen's
// resolution; 16, 10 and 96 when no screen device context can be had.
void read_screen_metrics(RZ_INSTANCE* in) {
  in->char_width = 16;
  in->char_height = 10;
  in->screen_dpi_x = in->screen_dpi_y = 96;
  if (HDC dc = GetDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm)) {
      in->char_width = static_cast<int16_t>(tm.tmAveCharWidth);
      in->char_height = static_cast<int16_t>(tm.tmHeight);
    }
    in->screen_dpi_x = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    in->screen_dpi_y = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  in->device_dpi_x = in->screen_dpi_x;
  in->device_dpi_y = in->screen_dpi_y;
}

// A pool copy of the compiled mask.
char* compiled_format(RZ_INSTANCE* in, const char* mask, bool numeric) {
  SH_FORMAT format[kFormatRoom] = {};
  if (numeric)
    shformatCmplNumericMask(format, mask, kFormatRoom);
  else
    shformatCmplDateTimeMask(format, mask, kFormatRoom);
  void* copy = kvstg_alc(in->pool, kFormatRoom, in->sub);
  if (copy) memcpy(copy, format, kFormatRoom);
  return static_cast<char*>(copy);
}

void compile_default_formats(RZ_INSTANCE* in) {
  in->default_formats[0] = compiled_format(in, "[GENERAL]", true);
  in->default_formats[1] = compiled_format(in, "[SHORTDATE] [TIME]", false);
  in->default_formats[2] = compiled_format(in, "[SHORTDATE]", false);
  in->default_formats[3] = compiled_format(in, "[TIME]", false);
}

void* KVAPI object_name(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

void insert_named(SH_HASH* hash, const RZ_BAND* band) {
  if (!band) return;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (!o->name) continue;
    fjstrlwr(o->name);
    shhash_insert(hash, o);
  }
}

// Every named object of every band, by its lower-cased name; with unique
// keys the first of two equal names is the one found.
void make_name_hash(RZ_INSTANCE* in) {
  int32_t n = in->named_objects;
  in->name_hash = shhash_new(rzHashSize(n + n / 5), object_name, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  if (!in->name_hash) return;
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) insert_named(in->name_hash, b);
  const RZ_BAND* singles[] = {in->footer_band, in->detail_band, in->summary_band, in->background_band,
                              in->foreground_band};
  for (const RZ_BAND* b : singles) insert_named(in->name_hash, b);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    insert_named(in->name_hash, g->header);
    insert_named(in->name_hash, g->trailer);
  }
}

void* zeroed(RZ_INSTANCE* in, DWORD size) {
  void* block = kvstg_alc(in->pool, size, in->sub);
  if (block) memset(block, 0, size);
  return block;
}

}  // namespace

// UNFINISHED: the row store's part of the attachment (the spill file of
// disk storage, the inline rows, their sort and filter, the largest item
// length) waits for the row store.
extern "C" void rzInstanceAttach(RZ_INSTANCE* in, HWND window) {
  in->window = window;
  read_screen_metrics(in);
  compile_default_formats(in);
  SetWindowLongA(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(in)));
  make_name_hash(in);
  if (!in->html_table) in->html_table = zeroed(in, sizeof(RZ_HTMLTABLE));
  if (!in->html_gen) in->html_gen = zeroed(in, sizeof(RZ_HTMLGEN));
}
