// The methods that ask a control about itself: finding rows, group changes
// and empty required columns, what lies under the mouse pointer, the text
// of the message the control is telling, and the child object of a nested
// report.
#include <string.h>

#include "api/api/rzscript.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "kvscriptrefs.h"
#include "rows/api/rzrowops.h"
#include "script_local.h"

namespace {

using K = RzResultKind;

// The room the search for an empty required column gets for its name.
constexpr size_t kRequiredNameRoom = 256;
// The room of the text under the mouse pointer.
constexpr size_t kPointerTextRoom = 256;

}  // namespace

int32_t KVAPI RZ_Find(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* expression = rzScriptTextArg(ctx, &null);
  const int32_t first = rzScriptLongArg(ctx, &null), last = rzScriptLongArg(ctx, &null);
  const bool work = window && !null;
  rzScriptResult(ctx, K::Long, work ? rzFind(window, expression ? expression : "", first, last) : -1, null);
  return 1;
}

int32_t KVAPI RZ_FindGroupChange(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const int32_t row = rzScriptLongArg(ctx, &null);
  const int16_t level = rzScriptIntArg(ctx, &null);
  rzScriptResult(ctx, K::Long, window && !null ? rzFindGroupChange(window, row, level) : -1, null);
  return 1;
}

// The search starts at the row and column the variables hold and leaves
// what it found in them, whatever it answers.
int32_t KVAPI RZ_FindRequired(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const int16_t buffer = static_cast<int16_t>(rzScriptRawArg(ctx, &null));
  OT_REFPAK* row_ref = rzScriptRefArg(ctx, &null);
  OT_REFPAK* column_ref = rzScriptRefArg(ctx, &null);
  OT_REFPAK* name_ref = rzScriptRefArg(ctx, &null);
  const int32_t update_only = rzScriptRawArg(ctx, &null);
  if (!window || null) {
    rzScriptResult(ctx, K::Integer, -1, null);
    return 1;
  }
  const OT_DATA_NODE* row_item = ot_refpak_target(ctx, row_ref);
  const OT_DATA_NODE* column_item = ot_refpak_target(ctx, column_ref);
  int32_t row = row_item ? static_cast<int32_t>(row_item->value) : 0;
  uint16_t column = column_item ? static_cast<uint16_t>(column_item->value) : 0;
  char name[kRequiredNameRoom] = "";
  const int16_t answer = rzFindRequired(window, buffer, &row, &column, name, update_only);
  ot_assign_ref_long(ctx, row_ref, row, 0);
  ot_assign_ref_int(ctx, column_ref, static_cast<int16_t>(column), 0);
  ot_assign_ref_string(ctx, name_ref, ob_dup_string_in_pool(ctx, name, nullptr), 0);
  rzScriptResult(ctx, K::Integer, answer == 0 ? 1 : -1, false);
  return 1;
}

int32_t rzScriptPointerText(obThis* ctx, uint32_t, int32_t which) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  char text[kPointerTextRoom] = "";
  if (window && !null) {
    if (which == 1)
      rzGetBandUnderMouse(window, text);
    else
      rzGetObjectUnderMouse(window, text);
  }
  rzScriptResult(ctx, K::String, 0, null, text);
  return 1;
}

int32_t KVAPI RZ_GetBandAtPointer(obThis* ctx, uint32_t argc) { return rzScriptPointerText(ctx, argc, 1); }
int32_t KVAPI RZ_GetObjectAtPointer(obThis* ctx, uint32_t argc) { return rzScriptPointerText(ctx, argc, 0); }

int32_t KVAPI RZ_GetMessageText(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* text = window && !null ? rzGetMessageText(window) : nullptr;
  rzScriptResult(ctx, K::String, 0, null, text);
  return 1;
}

// Binds the child object the variable holds to the nested control of the
// named object. A variable that holds no object is not written through.
int32_t KVAPI RZ_GetChild(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* name = rzScriptTextArg(ctx, &null);
  OT_REFPAK* child_ref = rzScriptRefArg(ctx, &null);
  if (!window || null || !name) {
    rzScriptResult(ctx, K::Integer, -1, null);
    return 1;
  }
  const OT_DATA_NODE* target = ot_refpak_target(ctx, child_ref);
  auto* child = target && !(target->flags & OT_FLAG_NULL)
                    ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(target->value))
                    : nullptr;
  const LRESULT nested = child ? rzSendMessage(window, RZ_PM_GETCHILD, 0, reinterpret_cast<LPARAM>(name)) : 0;
  if (!nested) {
    rzScriptResult(ctx, K::Integer, -1, false);
    return 1;
  }
  ob_set_long_field(ctx, child, 0, static_cast<int32_t>(nested));
  rzScriptResult(ctx, K::Integer, 1, false);
  return 1;
}

