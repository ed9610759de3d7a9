// Firing events: a window message stored in the message object and fired
// as the event of the window's object (or its catch-all), an event fired by
// its system event id or by its slot, and the dispatch that packs the
// message into the event's arguments and runs the routine.
#include <string.h>

#include "evtfire_local.h"
#include "shell/api/fnactive.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "core/api/obevknown.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/oboverload.h"
#include "core/api/obevent.h"
#include "core/api/obext.h"
#include "core/api/obref.h"
#include "core/api/rtexec.h"

constinit thread_local int32_t fn_event_nesting = 0;

namespace {

const OB_EXT_KIND kFireRoom = {sizeof(FnFireRoom), nullptr, nullptr};
const OB_EXT_FIXED_KIND fire_room_kind(OB_EXT_EVENT_FIRING, &kFireRoom);

// Keeps in the room the bits each field of the message object up to its
// return value keeps, when each takes a number in place; else forgets them.
void keep_msg_masks(FnFireRoom* room, const OB_OBJECT_LOCAL* local) {
  // Read before the class: a change after it makes the masks be found again.
  const uint32_t generation = obgroup::generation_now();
  room->msg_fields = nullptr;
  const OB_RUNTIME_CLASS* rc = local->runtime_class;
  constexpr uint32_t kEnd = FN_MSG_RETURNVALUE + 1;
  if (!local->fields || local->field_count < kEnd || !rc || !rc->image || rc->field_count < kEnd) return;
  for (uint32_t index = FN_MSG_HANDLE; index < kEnd; ++index) {
    const OT_DATA_NODE& field = local->fields[index];
    const uint32_t mask = field.flags & OT_FLAG_ARRAY ? 0 : ob_word_mask(rc->image[index].type);
    if (!mask) return;
    room->msg_masks[index] = mask;
  }
  room->msg_masks[0] = 0;
  room->msg_class = rc;
  room->msg_generation = generation;
  room->msg_fields = local->fields;
}

}  // namespace

void fn_msg_set_words_found(obThis* C, OB_OBJECT* msg, uint32_t first, const uint32_t* values, uint32_t count) {
  if (FnFireRoom* room = fn_fire_room(C); room && msg->local) keep_msg_masks(room, msg->local);
  const uint32_t stored = msg->local ? msg->local->set_word_fields(first, values, count) : 0;
  for (uint32_t k = stored; k < count; ++k) {
    // The field's own type, as its class declares it.
    const uint32_t index = first + k;
    const uint16_t type = ob_get_field_type(C, msg, index);
    OT_DATA_NODE item{values[k], (uint16_t)(type == OT_LONG ? OB_FLD_FLAGS_LONG : OB_FLD_FLAGS_INT), type};
    ob_set_field(C, msg, index, &item);
  }
}

void fn_msg_set(obThis* C, uint32_t index, uint32_t value) { fn_msg_set_words(C, index, &value, 1); }

namespace {

// fn_dispatch, in line in the firing by event id that every command and
// notification takes.
inline __attribute__((always_inline)) int32_t dispatch(obThis* C, OB_OBJECT* object, const FN_CTLDATA* rec,
                                                       WPARAM wparam, LPARAM lparam, uint32_t event_id,
                                                       uint32_t routine_id) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  HWND saved = nullptr;
  if (rec && rt) {
    saved = rt->event_window;
    rt->event_window = rec->class_id == FN_CLASS_WINDOW ? rec->window : rec->owner_window;
  }
  if (!object) return FN_EVT_NOT_FIRED;
  // The arguments have the declared types already; they are passed as they
  // are. An event without arguments has nothing to pack or hand back.
  const uint32_t kind = fn_sysevt_kind(event_id);
  int32_t result;
  if (!kind) {
    result = rt_exec_event(C, object, (uint16_t)routine_id, nullptr, 0);
  } else {
    FnPackedArgs args(C, kind, wparam, lparam, event_id, object);
    result = rt_exec_event(C, object, (uint16_t)routine_id, args.items(), args.count());
    args.write_back();
  }
  if (rec && rt) {
    if (IsWindow(saved))
      rt->event_window = saved;
    else if (!IsWindow(rt->event_window))
      rt->event_window = rt->frame_window;
  }
  return result;
}

}  // namespace

int32_t fn_dispatch(obThis* C, OB_OBJECT* object, const FN_CTLDATA* rec, WPARAM wparam, LPARAM lparam,
                    uint32_t event_id, uint32_t routine_id) {
  return dispatch(C, object, rec, wparam, lparam, event_id, routine_id);
}

int32_t OBAPI FN_EvtDispatch(obThis* C, OB_OBJECT* object, WPARAM wparam, LPARAM lparam, uint32_t event_id,
                             uint32_t routine_id) {
  return fn_dispatch(C, object, FN_CtlFromObj(C, object), wparam, lparam, event_id, routine_id);
}

namespace {

// fn_fire_token; with cleared, processed and returnvalue of the message
// object are cleared too whether or not the event fires (events off, no
// script), when it fires in the pass that stores the parameters.
inline __attribute__((always_inline)) int32_t fire_token(obThis* C, OB_OBJECT* object, const FN_CTLDATA* rec,
                                                         WPARAM wparam, LPARAM lparam, uint32_t event_id,
                                                         bool cleared) {
  if (!object) return FN_EVT_NOT_FIRED;
  const uint32_t words[] = {(uint32_t)wparam, (uint32_t)lparam, 0, 0};
  int32_t unfired = FN_EVT_NOT_FIRED;
  uint16_t slot = 0xFFFF;
  const int mode = C->run_mode;
  if (!fn_events_off(C) && mode != OB_MODE_IDLE && mode != OB_MODE_OUTSIDE) {
    FnFireRoom* room = fn_fire_room(C);
    slot = room ? ob_scripted_event_slot_held(C, object, (uint16_t)event_id, OB_NO_TOKEN, nullptr, &room->fired)
                : ob_scripted_event_slot(C, object, (uint16_t)event_id, OB_NO_TOKEN, nullptr);
    unfired = FN_EVT_NO_SCRIPT;
  }
  if (slot == 0xFFFF) {
    if (cleared) fn_msg_set_words(C, FN_MSG_PROCESSED, words + 2, 2);
    return unfired;
  }
  static_assert(FN_MSG_LONGPARM == FN_MSG_WORDPARM + 1 && FN_MSG_PROCESSED == FN_MSG_WORDPARM + 2 &&
                FN_MSG_RETURNVALUE == FN_MSG_WORDPARM + 3);
  fn_msg_set_words(C, FN_MSG_WORDPARM, words, cleared ? 4 : 2);
  return dispatch(C, object, rec ? rec : FN_CtlFromObj(C, object), wparam, lparam, event_id, slot);
}

}  // namespace

int32_t fn_fire_token(obThis* C, OB_OBJECT* object, const FN_CTLDATA* rec, WPARAM wparam, LPARAM lparam,
                      uint32_t event_id) {
  return fire_token(C, object, rec, wparam, lparam, event_id, false);
}

int32_t fn_fire_token_cleared(obThis* C, OB_OBJECT* object, const FN_CTLDATA* rec, WPARAM wparam, LPARAM lparam,
                              uint32_t event_id) {
  return fire_token(C, object, rec, wparam, lparam, event_id, true);
}

int32_t OBAPI FN_EvtFireToken(obThis* C, OB_OBJECT* object, WPARAM wparam, LPARAM lparam, uint32_t event_id) {
  return fn_fire_token(C, object, nullptr, wparam, lparam, event_id);
}

int32_t OBAPI FN_EvtFireWnd(HWND window, WPARAM wparam, LPARAM lparam, uint32_t event_id) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  obThis* C = rec ? rec->owner_ctx : nullptr;
  if (!C || fn_events_off(C)) return FN_EVT_NOT_FIRED;
  return fn_fire_token(C, rec->object, rec, wparam, lparam, event_id);
}

int32_t OBAPI FN_EvtFireVtbl(obThis* C, OB_OBJECT* object, uint32_t slot) {
  if (!object || fn_events_off(C)) return FN_EVT_NOT_FIRED;
  if (ob_get_routid_from_vtable_id(C, ob_get_obinst_class_hndl(C, object), (uint16_t)slot) == 0xFFFF)
    return FN_EVT_NO_SCRIPT;
  return FN_EvtDispatch(C, object, 0, 0, FN_SYSEVT_NONE, slot);
}

LRESULT fn_evt_run_msg(FN_CTLDATA* rec, HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint16_t slot,
                       uint16_t fired, int32_t* handled) {
  *handled = 0;
  obThis* C = rec->owner_ctx;
  // Handle, number, word and long parameters; processed and return value
  // cleared.
  const uint32_t fields[] = {(uint32_t)(uintptr_t)window, message & 0xFFFF, (uint32_t)wparam, (uint32_t)lparam, 0, 0};
  fn_msg_set_words(C, FN_MSG_HANDLE, fields, 6);
  fn_nesting_up();
  const int32_t ran = fn_dispatch(C, rec->object, rec, wparam, lparam, fired, slot);
  fn_nesting_down(C);
  if (ran != FN_EVT_RAN) return 0;
  const LRESULT value = fn_script_value(C);
  if (value) {
    *handled = 1;
    return value;
  }
  OB_OBJECT* msg = fn_message_object(C);
  const OT_DATA_NODE* processed = msg ? ob_get_field_data(C, msg, FN_MSG_PROCESSED) : nullptr;
  if (processed && !(processed->flags & OT_FLAG_NULL) && processed->value) *handled = 1;
  return 0;
}

LRESULT OBAPI FN_EvtFireMsg(HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint32_t event_id,
                            int32_t* handled) {
  *handled = 0;
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  uint16_t fired = OB_NO_TOKEN;
  const uint16_t slot = fn_msg_script_slot(rec, event_id, &fired);
  return slot == 0xFFFF ? 0 : fn_evt_run_msg(rec, window, message, wparam, lparam, slot, fired, handled);
}

LRESULT OBAPI FN_CallOldProc(WNDPROC previous, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!previous) return 0;
  if (previous == DefWindowProcA || previous == FN_WndProc) return previous(window, message, wparam, lparam);
  return CallWindowProcA(previous, window, message, wparam, lparam);
}

LRESULT OBAPI FN_EvtProcessMsg(WNDPROC previous, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                               uint32_t event_id) {
  int32_t handled = 0;
  const LRESULT result = FN_EvtFireMsg(window, message, wparam, lparam, event_id, &handled);
  return handled ? result : FN_CallOldProc(previous, window, message, wparam, lparam);
}
