// The window of a named object's child control (message 1355): a
// drop-down child column's child, or a report object's child for the
// first parent row, made without retrieving when it is missing (an empty
// parent gets a first row for it).
#include "core/api/rzeditstyle.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "present/api/rzedit.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr UINT kInsertRow = 1312;
// Object names are compared whole, up to this many bytes.
constexpr size_t kNameMax = 49;

}  // namespace

extern "C" HWND rzGetChildControl(RZ_INSTANCE* in, const char* name) {
  RZ_OBJECT* object = rzObjectByName(in, name, kNameMax);
  if (!object) return nullptr;
  // A drop-down child column: the child control of its edit.
  if (object->kind == RZ_OBJ_COLUMN) {
    const auto* column = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
    if ((column->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ) return nullptr;
    const RZ_EDITCTL* record = rzEditRecord(in, rzEditRecordIndex(in, object));
    return record ? record->dropdown : nullptr;
  }
  if (object->kind != RZ_OBJ_REPORT) return nullptr;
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
