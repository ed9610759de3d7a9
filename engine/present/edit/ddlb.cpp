// The drop-down list's contents: filled from the column's code table with
// each display text and data value once, counted, and an item chosen by its
// text.
#include <string.h>

#include "edit_local.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"

using namespace rzedit;

namespace {

constexpr UINT kListReset = 0x406, kListAdd = 0x401, kListFilled = 0x408, kListCount = 0x403, kListFindExact = 0x402,
               kListSelect = 0x407;

bool same(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

bool null_value(const char* v) { return !v || strcmp(v, "null!") == 0; }

// Hides the current drop-down unless it was opened by the user, whose
// hold it then uses up.
void hide_unless_held(RZ_INSTANCE* in, HWND list) {
  if (in->state1 & RZ_SF1_DROPDOWN_HELD) {
    in->state1 &= ~RZ_SF1_DROPDOWN_HELD;
    return;
  }
  if (list) ShowWindow(list, SW_HIDE);
}

}  // namespace

extern "C" void rzDdlbFill(RZ_INSTANCE* in, RZ_CODETABLE* table, HWND list, int32_t first) {
  if (!list) return;
  hide_unless_held(in, list);
  if (first == 0) SendMessageA(list, kListReset, 0, 0);
  if (table)
    for (int32_t i = first < 0 ? 0 : first; i < table->count; ++i) {
      const RZ_CODE_ENTRY& e = table->entries[i];
      bool unique = true;
      for (int32_t j = 0; j < i && unique; ++j) {
        const RZ_CODE_ENTRY& o = table->entries[j];
        if (same(o.display, e.display)) unique = false;
        if (!null_value(e.value) && same(o.value, e.value)) unique = false;
      }
      if (unique) SendMessageA(list, kListAdd, 0, reinterpret_cast<LPARAM>(e.display ? e.display : ""));
    }
  SendMessageA(list, kListFilled, 0, 0);
}

extern "C" int32_t rzDdlbItemCount(RZ_INSTANCE* in) {
  HWND list = current_dropdown(in);
  if (!list) return 0;
  hide_unless_held(in, list);
  return static_cast<int32_t>(SendMessageA(list, kListCount, 0, 0));
}

extern "C" int32_t rzDdlbSelectText(RZ_INSTANCE* in, const char* text) {
  HWND list = current_dropdown(in);
  if (!list) return 0;
  RZ_EDITCTL* r = current_record(in);
  if (!(r && show_list(r->edit_style)) && !(in->state1 & RZ_SF1_DROPDOWN_HELD)) ShowWindow(list, SW_HIDE);
  in->state1 &= ~RZ_SF1_DROPDOWN_HELD;
  const LRESULT found =
      SendMessageA(list, kListFindExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text ? text : ""));
  if (found < 0) return 0;
  SendMessageA(list, kListSelect, static_cast<WPARAM>(found), 0);
  return 1;
}
