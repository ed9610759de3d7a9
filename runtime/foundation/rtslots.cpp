// The five thread slots: the session bound to the calling thread and four
// words of task information (word 0 holds the resume point of the engine
// loop running a script on this thread, so that it can be aborted).
#include <windows.h>

#include "foundation/api/fdhooks.h"
#include "foundation/api/rtentry.h"
#include "rtthread.h"

namespace {

constexpr int kSlotCount = 5;  // session, then task information 0 to 3
constexpr int kSessionSlot = 0;
constexpr int kTaskSlotCount = 4;

DWORD g_slots[kSlotCount] = {TLS_OUT_OF_INDEXES, TLS_OUT_OF_INDEXES, TLS_OUT_OF_INDEXES,
                             TLS_OUT_OF_INDEXES, TLS_OUT_OF_INDEXES};
int g_slots_ready = 0;

// The values themselves lie in the thread's own record, read and written
// on every loop level and call without a call into the platform layer; the
// indexes only say which slots were obtained. A record counts while its
// stamp is that of the latest allocation of the slots, so that slots freed
// and allocated again read null in every thread.
struct SlotValues {
  unsigned stamp;
  void* value[kSlotCount];
};
unsigned g_stamp = 0;  // raised by each allocation of the slots
thread_local SlotValues t_values{};

void* slot_get(int slot) {
  if (g_slots[slot] == TLS_OUT_OF_INDEXES || t_values.stamp != __atomic_load_n(&g_stamp, __ATOMIC_ACQUIRE))
    return nullptr;
  return t_values.value[slot];
}

// A slot whose index was not obtained keeps nothing.
BOOL slot_set(int slot, void* value) {
  if (g_slots[slot] == TLS_OUT_OF_INDEXES) return FALSE;
  const unsigned stamp = __atomic_load_n(&g_stamp, __ATOMIC_ACQUIRE);
  if (t_values.stamp != stamp) t_values = SlotValues{stamp, {}};
  t_values.value[slot] = value;
  return TRUE;
}

BOOL clear_all_slots() {
  BOOL last = FALSE;
  for (int slot = 0; slot < kSlotCount; ++slot) last = slot_set(slot, nullptr);
  return last;
}

}  // namespace

int rt_alloc_thread_slots(void) {
  int ok = 1;
  // Every allocation is made even after one failed.
  for (DWORD& index : g_slots) {
    index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) ok = 0;
  }
  __atomic_add_fetch(&g_stamp, 1, __ATOMIC_RELEASE);
  g_slots_ready = ok;
  return ok;
}

void rt_free_thread_slots(void) {
  for (DWORD& index : g_slots) {
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    index = TLS_OUT_OF_INDEXES;
  }
  g_slots_ready = 0;
}

int rt_thread_slots_ready(void) { return g_slots_ready; }

obThis* KVAPI rt_get_current_this(void) { return static_cast<obThis*>(slot_get(kSessionSlot)); }

int KVAPI rt_is_running_exe(void) {
  return fd_session_runs_executable(rt_get_current_this());
}

void* KVAPI rt_get_current_task_info(int index) {
  if (index < 0 || index >= kTaskSlotCount) return nullptr;
  return slot_get(kSessionSlot + 1 + index);
}

int KVAPI rt_set_current_task_info(int index, void* value) {
  if (index < 0 || index >= kTaskSlotCount) return 0;
  slot_set(kSessionSlot + 1 + index, value);
  return 1;
}

int KVAPI rt_add_task(obThis* context) {
  slot_set(kSessionSlot, context);
  return 1;
}

int KVAPI rt_move_thread(obThis* context) {
  slot_set(kSessionSlot, context);
  for (int i = 0; i < kTaskSlotCount; ++i) slot_set(kSessionSlot + 1 + i, nullptr);
  return 1;
}

int KVAPI rt_clear_thread(void) { return clear_all_slots(); }

int KVAPI rt_free_task(void) {
  clear_all_slots();
  return 1;
}

int KVAPI rt_get_free_task_slot(void) { return -1; }

void KVAPI WEP(int) {}
