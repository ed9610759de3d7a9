// The toolbar methods of windows: a script names one of a frame's or
// sheet's 16 toolbars by its number from 1 and reads or changes whether it
// shows, where it docks or floats, its caption, its dock row and offset
// (from 1 for scripts, from 0 in the toolbar manager) and its floating
// rectangle (script units). Layout and painting are the manager's.
#include "shell/api/fnactive.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fntoolbar.h"
#include "fntoolbar_script.h"
#include "shell/api/fnwindow.h"
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"

namespace {

constexpr int32_t kToolbars = 16;

// A reader's call: the window and the toolbar number (null flag set when
// the object or the number is null), then its by-reference targets.
struct ReadCall {
  HWND window = nullptr;
  int32_t index = -1;  // the number - 1
  bool null = false;
  OT_REFPAK* targets[4] = {};
};

ReadCall read_call(obThis* C, uint32_t argc) {
  ReadCall call;
  FN_CTLDATA* rec = fn_this_record(C, &call.null);
  int32_t null_number = 0;
  call.index = ot_get_intarg(C, &null_number) - 1;
  call.null = call.null || null_number;
  for (uint32_t k = 1; k < argc && k <= 4; ++k) call.targets[k - 1] = fn_next_ref(C);
  if (rec) call.window = rec->window;
  return call;
}

// A writer's call: the frame's toolbar manager and the group of the
// number; none when the window has no such toolbar.
struct Group {
  FN_TOOLBAR* toolbar = nullptr;
  uint16_t id = 0;
};

Group group_of(const FN_CTLDATA* rec, int32_t number) {
  const FN_WNDDATA* data = fn_window_data(rec);
  if (!data || number < 1 || number > kToolbars || !data->toolbar) return {};
  return {(FN_TOOLBAR*)data->toolbar, data->toolbar_groups[number - 1]};
}

// The next argument as an integer; *null set when it is null.
int16_t next_int(obThis* C, bool* null) {
  int32_t is_null = 0;
  const int16_t value = ot_get_intarg(C, &is_null);
  if (is_null) *null = true;
  return value;
}

int32_t answer(obThis* C, int16_t value, bool null) {
  fn_return_int(C, value, null);
  return 1;
}

}  // namespace

int32_t OBAPI fnGetToolbar(obThis* C, uint32_t argc) {
  const ReadCall call = read_call(C, argc);
  if (call.null) return answer(C, 0, true);
  int32_t visible = 0, alignment = 0;
  const char* title = nullptr;
  if (!call.window || !FN_WndToolbarGet(C, call.window, call.index, &visible, &alignment, &title)) return answer(C, -1, false);
  if (call.targets[0]) ot_assign_ref_bool(C, call.targets[0], visible ? 1 : 0, 0);
  // The variable's own type word is the enumeration's.
  if (call.targets[1]) ot_assign_ref_enum(C, call.targets[1], (uint16_t)alignment, 0, call.targets[1]->type);
  if (call.targets[2])
    ot_assign_ref_string(C, call.targets[2],
                         kvstg_strdup(C->pool, title ? title : "", C->lvalue_subpool), 0);
  return answer(C, 1, false);
}

int32_t OBAPI fnGetToolbarFixedPos(obThis* C, uint32_t argc) {
  const ReadCall call = read_call(C, argc);
  if (call.null) return answer(C, 0, true);
  int32_t row = 0, offset = 0;
  if (!call.window || !FN_WndToolbarGetFixedPos(C, call.window, call.index, &row, &offset)) return answer(C, -1, false);
  if (call.targets[0]) ot_assign_ref_int(C, call.targets[0], (int16_t)(row + 1), 0);
  if (call.targets[1]) ot_assign_ref_int(C, call.targets[1], (int16_t)(offset + 1), 0);
  return answer(C, 1, false);
}

int32_t OBAPI fnGetToolbarFloatPos(obThis* C, uint32_t argc) {
  const ReadCall call = read_call(C, argc);
  if (call.null) return answer(C, 0, true);
  int32_t place[4] = {};
  if (!call.window || !FN_WndToolbarGetFloatPos(C, call.window, call.index, &place[0], &place[1], &place[2], &place[3]))
    return answer(C, -1, false);
  for (int k = 0; k < 4; ++k)
    if (call.targets[k]) ot_assign_ref_int(C, call.targets[k], (int16_t)place[k], 0);
  return answer(C, 1, false);
}

int32_t OBAPI fnSetToolbar(obThis* C, uint32_t argc) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  const int16_t number = next_int(C, &null);
  int32_t null_visible = 0, null_alignment = 0;
  const int32_t visible = ot_get_simple_intarg(C, &null_visible);
  const int32_t alignment = argc >= 3 ? ot_get_simple_intarg(C, &null_alignment) : 0;
  const OT_VALUE_ARG title = argc >= 4 ? ot_next_value_arg(C) : OT_VALUE_ARG{};
  const Group g = group_of(rec, number);
  int16_t result = -1;
  if (null || null_visible || null_alignment || title.null) {
    result = 0;
  } else if (g.id) {
    FN_ToolGroupShow(g.toolbar, g.id, visible, 0);
    if (argc >= 3) FN_ToolGroupMove(g.toolbar, g.id, (uint16_t)alignment);
    if (argc >= 4) FN_ToolGroupSetCaption(g.toolbar, g.id, title.data ? (const char*)title.data : "");
    result = 1;
  }
  ot_free_value_arg(C, &title);
  return answer(C, result, result == 0);
}

int32_t OBAPI fnSetToolbarFixedPos(obThis* C, uint32_t) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  const int16_t number = next_int(C, &null);
  const int16_t row = next_int(C, &null), offset = next_int(C, &null);
  int32_t null_insert = 0;
  const int32_t insert = ot_get_simple_intarg(C, &null_insert);
  if (null || null_insert) return answer(C, 0, true);
  const Group g = group_of(rec, number);
  if (!g.id) return answer(C, -1, false);
  FN_ToolGroupSetRow(g.toolbar, g.id, row - 1, offset - 1, insert);
  return answer(C, 1, false);
}

int32_t OBAPI fnSetToolbarFloatPos(obThis* C, uint32_t) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  const int16_t number = next_int(C, &null);
  int32_t place[4];
  for (int32_t& p : place) p = next_int(C, &null);
  if (null) return answer(C, 0, true);
  const Group g = group_of(rec, number);
  if (!g.id) return answer(C, -1, false);
  FN_WndToolbarSetFloatPos(g.toolbar, g.id, &place[0], &place[1], &place[2], &place[3]);
  return answer(C, 1, false);
}
