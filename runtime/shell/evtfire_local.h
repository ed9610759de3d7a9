// What the firing functions share: the message object's fields written by
// index, and the arguments of an event packed from its message by the
// event's signature kind.
#ifndef KV_EVTFIRE_LOCAL_H
#define KV_EVTFIRE_LOCAL_H

#include <stdint.h>

#include "fnctldata.h"
#include "obthis.h"
#include "obtypes.h"
#include "windows.h"

// Stores a number of that type into the field of the session's message
// object; nothing when the session has none.
void fn_msg_set(obThis* C, uint32_t index, uint32_t value, uint16_t type);

// FN_EvtFireMsg for the window's record, already looked up (null when the
// window has none). *ran_script tells whether a script ran: the record can
// be gone after one.
LRESULT fn_evt_fire_msg_of(FN_CTLDATA* rec, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                           uint32_t event_id, int32_t* handled, bool* ran_script);

// The arguments of one event call, of exactly the types the event
// declares. The texts it copies are the call's: the routine reads them as
// shared data, and they are freed with the arguments.
class FnPackedArgs {
 public:
  FnPackedArgs(obThis* C, uint32_t kind, WPARAM wparam, LPARAM lparam);
  ~FnPackedArgs();
  FnPackedArgs(const FnPackedArgs&) = delete;
  FnPackedArgs& operator=(const FnPackedArgs&) = delete;
  OT_DATA_NODE* items() { return count_ ? items_ : nullptr; }
  uint32_t count() const { return count_; }

 private:
  void add(uint32_t value, uint16_t flags, uint16_t type);
  void add_text(const char* text);
  obThis* C_;
  OT_DATA_NODE items_[6] = {};
  uint32_t count_ = 0;
  char* texts_[3] = {};
  uint32_t text_count_ = 0;
};

#endif
