// What the files of the KVROI_Control family share: the packing of an
// internal code into a caller's result, the wait cursor, and the test of a
// control pointer.
#ifndef KV_KVROICONTROL_LOCAL_H
#define KV_KVROICONTROL_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroicontrol.h"

#define KVOLE_E_NO_DATA_OBJECT ((int32_t)-4096)

// The caller's code L for one internal code.
struct KvOleCodeMap {
  int32_t code;
  int16_t low;
};

// 0 stays 0; any other code c becomes (c << 16) | L, L from the map or
// `otherwise`.
int32_t KvOlePackResult(int32_t code, const KvOleCodeMap* map, size_t count, int16_t otherwise);

// Sets the wait cursor for the life of the call.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// Whether the pointer is a control of the runtime (its first word is the
// runtime's table of operations); null is none.
bool KvOleIsRuntimeControl(const void* control);

// An operation of a runtime control, or KVROI_E_NOTIMPL while its slot is
// empty.
template <typename Op, typename... Args>
int32_t KvOleControlOp(KVOLECONTROL* control, Op KVOLECONTROL_OPS::*slot, Args... args) {
  const Op fn = control->ops->*slot;
  return fn ? fn(control, args...) : KVROI_E_NOTIMPL;
}

#endif
