// What the firing functions share: the message object's fields written by
// index, and the arguments of an event packed from its message by the
// event's signature kind.
#ifndef KV_EVTFIRE_LOCAL_H
#define KV_EVTFIRE_LOCAL_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "windows.h"

// Stores a number of that type into the field of the session's message
// object; nothing when the session has none.
void fn_msg_set(obThis* C, uint32_t index, uint32_t value, uint16_t type);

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
