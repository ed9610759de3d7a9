// The window of a report object's child for the first parent row (message
// 1355): made, without retrieving, when it is missing; an empty parent
// gets a first row for it.
#include <stdio.h>

#include "core/api/rzentries.h"
#include "fjstr.h"
#include "kvrzentries.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"

namespace {

constexpr UINT kInsertRow = 1312;
constexpr int kNameMax = 256;

}  // namespace

extern "C" HWND rzGetChildControl(RZ_INSTANCE* in, const char* name) {
  if (!name || !in->name_hash) return nullptr;
  char key[kNameMax + 1];
  snprintf(key, sizeof key, "%s", name);
  fjstrlwr(key);
  auto* object = static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, key));
  if (!object || object->kind != RZ_OBJ_REPORT) return nullptr;
  if (in->row_store && in->row_store->primaryCount == 0) {
    rzSendMessage(in->window, kInsertRow, 0, 0);
    if (!in->row_store || in->row_store->primaryCount == 0) return nullptr;
  }
  const int32_t slot = reinterpret_cast<RZ_REPORT_OBJ*>(object)->report_number - 1;
  RZ_INSTANCE* child = rzNestedSwitchTo(in, slot, 0, object->band, object);
  if (!child) return nullptr;
  HWND window = (child->state2 & RZ_SF2_HAS_NESTED) ? nullptr : child->window;
  rzNestedLeave(child, 0);
  return window;
}

extern "C" LRESULT rzPmGetChild(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  return reinterpret_cast<LRESULT>(rzGetChildControl(in, reinterpret_cast<const char*>(lparam)));
}
