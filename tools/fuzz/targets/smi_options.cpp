// Option texts of the message layer: the input is a trace option string
// and, the same text, the compound value of a property (set, set again over
// itself, and removed). The trace runs for a protected session so that a
// "Log" name in the input creates no file.
#include <vector>

#include "../fuzz_target.h"
#include "core/api/obthis.h"
#include "dob/api/smi.h"
#include "foundation/api/rtentry.h"
#include "rtthread.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> session(sizeof(obThis), 0);
  if (!rt_thread_slots_ready()) rt_alloc_thread_slots();
  reinterpret_cast<obThis*>(session.data())->protected_session = 1;
  rt_move_thread(reinterpret_cast<obThis*>(session.data()));
  FuzzText text(data, size);
  SMI_TRACE* trace = smi_new_trace();
  const int32_t r = trace->SetOptions(text.get());
  if ((r != 0 && r != static_cast<int32_t>(E_FAIL)) || trace->logName || trace->activityLogName || trace->logFile >= 0)
    abort();
  trace->Release();
  auto* properties = new SMI_PROPERTY_LIST;
  properties->SetCompound("__Options", text.get());
  properties->SetCompound("__OPTIONS", text.get());
  int32_t count = 0;
  char** arguments = nullptr;
  properties->MakeOrbArguments(&count, &arguments);
  if (count % 2 != 0 || (arguments && arguments[count] != nullptr)) abort();
  properties->FreeOrbArguments(arguments);
  properties->SetCompound("__options", nullptr);
  properties->DeletingDestructor(1);
  rt_move_thread(nullptr);
  return 0;
}
