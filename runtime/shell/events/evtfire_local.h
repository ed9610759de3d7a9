// What the firing functions share: the message object's fields written by
// index, the arguments of an event packed from its message by the event's
// signature kind, and probes of the records a message's lParam names.
#ifndef KV_EVTFIRE_LOCAL_H
#define KV_EVTFIRE_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "core/api/fnsysevt.h"
#include "core/api/obevknown.h"
#include "core/api/obext.h"
#include "core/api/obgeneration.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"
#include "windows.h"

struct OB_OBJECT;

// The session's message object, or null; true while the session fires no
// events; the 32-bit word of the last event's return value.
inline struct OB_OBJECT* fn_message_object(obThis* C) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  return rt ? (struct OB_OBJECT*)rt->message_object : nullptr;
}
inline bool fn_events_off(obThis* C) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  return !rt || rt->events_suppressed;
}
inline int32_t fn_script_value(obThis* C) {
  const auto* result = C->last_return_slot;
  return result ? (int32_t)result->item.value : 0;
}
// Events fired from messages nest while their scripts run; the objects
// they leave behind are collected once the outermost one has returned. One
// GUI thread serves one session, so the count is the thread's. The steps
// are in line: every command and notification takes both.
extern constinit thread_local int32_t fn_event_nesting;
inline void fn_nesting_up() { ++fn_event_nesting; }
inline void fn_nesting_down(obThis* C) {
  if (--fn_event_nesting == 0) ob_run_garbage_collection(C, 0);
}

// FN_EvtDispatch and FN_EvtFireToken for an object whose control record
// the caller knows (null: look it up).
int32_t fn_dispatch(obThis* C, struct OB_OBJECT* object, const FN_CTLDATA* rec, WPARAM wparam, LPARAM lparam,
                    uint32_t event_id, uint32_t routine_id);
int32_t fn_fire_token(obThis* C, struct OB_OBJECT* object, const FN_CTLDATA* rec, WPARAM wparam, LPARAM lparam,
                      uint32_t event_id);
// fn_fire_token that also clears processed and returnvalue of the message
// object, whether the event fires or has no script; a caller that clears
// them while events are off does so itself.
int32_t fn_fire_token_cleared(obThis* C, struct OB_OBJECT* object, const FN_CTLDATA* rec, WPARAM wparam,
                              LPARAM lparam, uint32_t event_id);

// The firing's room in the session: what every event's firing would
// otherwise find again.
struct FnFireRoom {
  // The bits of a number that each field of the message object up to its
  // return value keeps, as the field is declared (a word each, the first
  // unused), found for that field block of that runtime class under that
  // group generation: a block of another instance, a class built again and
  // every change of a group find them again. Kept only when each of those
  // fields takes a number in place.
  const OT_DATA_NODE* msg_fields;
  const OB_RUNTIME_CLASS* msg_class;
  uint32_t msg_generation;
  uint32_t msg_masks[FN_MSG_RETURNVALUE + 1];
  // The slot of the script a window's own event of a command runs, asked
  // after every command of a control; the slot of the script of the event
  // fired by its id last (a run of clicks of one button asks the same).
  EvKnownOne window_command, fired;
};
inline FnFireRoom* fn_fire_room(obThis* C) { return static_cast<FnFireRoom*>(C->ext[OB_EXT_EVENT_FIRING]); }

// Stores a number into the field of the session's message object (FN_MSG_*),
// or count numbers into the fields from first on; nothing when the session
// has none.
void fn_msg_set(obThis* C, uint32_t index, uint32_t value);
// fn_msg_set_words past the room's masks: the fields stored one by one
// with their declared types, the general assignment for a field that takes
// no number in place; the masks kept for the next store when every field
// takes one.
void fn_msg_set_words_found(obThis* C, struct OB_OBJECT* msg, uint32_t first, const uint32_t* values,
                            uint32_t count);
// In line: every command and notification stores its message's parameters.
// The fields are those from first on below FN_MSG_STRINGPARM.
inline void fn_msg_set_words(obThis* C, uint32_t first, const uint32_t* values, uint32_t count) {
  struct OB_OBJECT* msg = fn_message_object(C);
  if (!msg) return;
  const OB_OBJECT_LOCAL* local = msg->local;
  const FnFireRoom* room = fn_fire_room(C);
  if (!local || !room || room->msg_fields != local->fields || room->msg_class != local->runtime_class ||
      room->msg_generation != obgroup::generation_now())
    return fn_msg_set_words_found(C, msg, first, values, count);
  OT_DATA_NODE* const field = local->fields + first;
  // Unrolled: the counts are constants, the values mostly too.
#pragma GCC unroll 6
  for (uint32_t n = 0; n < count; ++n) ob_put_field_word(&field[n], values[n], room->msg_masks[first + n]);
  if (OB_GROUP* group = local->runtime_class->group) group->changed = 1;
}

// The slot of the script a message fires on the window's record (null:
// none), with the event it is in *fired: the message's own event, else the
// catch-all; 0xFFFF when none runs. Read in line: the window procedures ask
// at every message. A command's asks with the answer the room holds.
inline __attribute__((always_inline)) uint16_t fn_msg_script_slot(const FN_CTLDATA* rec, uint32_t event_id,
                                                                  uint16_t* fired, bool command = false) {
  obThis* C = rec ? rec->owner_ctx : nullptr;
  if (!C || fn_events_off(C) || !fn_message_object(C) || !rec->object) return 0xFFFF;
  if (FnFireRoom* room = command ? fn_fire_room(C) : nullptr)
    return ob_scripted_event_slot_held(C, rec->object, (uint16_t)event_id, FN_SYSEVT_OTHER, fired,
                                       &room->window_command);
  return ob_scripted_event_slot(C, rec->object, (uint16_t)event_id, FN_SYSEVT_OTHER, fired);
}
// FN_EvtFireMsg past the lookup: runs the script fn_msg_script_slot found.
// The record can be gone after it.
LRESULT fn_evt_run_msg(FN_CTLDATA* rec, HWND window, UINT message, WPARAM wparam, LPARAM lparam, uint16_t slot,
                       uint16_t fired, int32_t* handled);

// FN_EvtCommand for the control's record, already looked up (null when the
// control has none).
LRESULT fn_evt_command_of(HWND window, UINT message, WPARAM wparam, HWND control, FN_CTLDATA* rec);

// True when n bytes at the address can be read (written); never faults.
inline bool fn_mem_readable(const void* address, size_t n) { return address && !IsBadReadPtr(address, n); }
inline bool fn_mem_writable(void* address, size_t n) { return address && !IsBadWritePtr(address, n); }

// The arguments of one event call, of exactly the types the event
// declares. The texts it copies and the variables behind its by-reference
// arguments are the call's: they are freed with the arguments. The event
// and its object matter to the kinds whose arguments depend on the event
// (texts handed back, drag events, control notifications).
class FnPackedArgs {
 public:
  // Kind 0 has no arguments: nothing is packed, released or handed back.
  FnPackedArgs(obThis* C, uint32_t kind, WPARAM wparam, LPARAM lparam, uint32_t event_id = FN_SYSEVT_NONE,
               struct OB_OBJECT* object = nullptr)
      : C_(C), kind_(kind), event_(event_id), wparam_(wparam), lparam_(lparam), object_(object) {
    if (kind) pack();
  }
  ~FnPackedArgs() {
    if (count_ || var_count_ || text_count_) release();
    if (drag_held_) release_drag_object();
  }
  FnPackedArgs(const FnPackedArgs&) = delete;
  FnPackedArgs& operator=(const FnPackedArgs&) = delete;
  OT_DATA_NODE* items() { return count_ ? items_ : nullptr; }
  uint32_t count() const { return count_; }
  // The kind's work after the routine ran: a text or rectangle the script
  // handed back through its by-reference arguments goes into the record at
  // lParam when that record can take it.
  void write_back() {
    if (count_) write_record_back();
  }

  // The pieces the packers are made of.
  void add(uint32_t value, uint16_t flags, uint16_t type);
  void add_text(const char* text);
  // A by-reference argument to a variable of the call holding the value.
  void add_ref(const OT_DATA_NODE& value);
  // A by-reference string holding a copy of at most capacity - 1 bytes
  // readable at the address (a null string for no address).
  void add_ref_text(const char* address, uint32_t capacity);
  // The engine's object under the pointer of a Rowscriber control's drag
  // event: held while the event runs, then let go of and released through
  // the engine.
  void hold_drag_object(void* object, HWND control);

 private:
  void pack();
  void pack_record_kind(uint32_t kind);
  void write_record_back();
  void release();
  void release_drag_object();
  obThis* C_;
  uint32_t kind_, event_;
  WPARAM wparam_;
  LPARAM lparam_;
  struct OB_OBJECT* object_;
  // Only the first count_ (text_count_, var_count_) entries are set.
  OT_DATA_NODE items_[6];
  uint32_t count_ = 0;
  char* texts_[3];
  uint32_t text_count_ = 0;
  OT_DATA_NODE vars_[5];
  uint32_t var_count_ = 0;
  uint32_t first_ref_ = 0;   // the item of the first by-reference argument
  uint32_t capacity_ = 0;    // bytes the text buffer at lParam takes
  bool rect_read_ = false;   // the rectangle at lParam was read
  uint32_t drag_held_ = 0;   // the held drag object, 0 for none
  HWND drag_control_ = nullptr;
};

// The packers of the kinds whose arguments come from a control's
// notification or from the control itself (37 to 45).
void fn_pack_control_kind(FnPackedArgs& args, obThis* C, uint32_t kind, uint32_t event_id, struct OB_OBJECT* object,
                          WPARAM wparam, LPARAM lparam);
// Kind 39 from the engine's notification data words d0, d1, ... (zeros
// when the engine gives none).
void fn_pack_rowscriber(FnPackedArgs& args, obThis* C, uint32_t event_id, const uint32_t* d);

// The notifications a Rowscriber control of that class is to send: two
// words of bits, one bit for each notification event the class scripts.
void fn_rz_event_words(obThis* C, OB_CLASS_HNDL cls, uint32_t words[2]);

// The addresses a hyperlink opens: web and mail addresses, by their scheme
// in any case.
bool fn_url_openable(const char* url);
// The address of a static or picture hyperlink (its object's url field),
// or null.
const char* fn_hyperlink_url(obThis* C, const FN_CTLDATA* rec);

// The key flags of the moment: bit 0 Shift, bit 1 Ctrl.
uint32_t fn_key_flags();

#endif
