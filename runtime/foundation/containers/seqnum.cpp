// The process-wide sequence counter that numbers requests and objects. Its
// first user creates it; of several threads racing to do so, only one
// installs its record and the others destroy theirs. The record lives in the
// general heap for the rest of the process.
#include <atomic>

#include "heapkit.h"
#include "processthreadsapi.h"
#include "shgrwblk.h"
#include "synchapi.h"

namespace {

struct SequenceCounter {
  DWORD next;
  CRITICAL_SECTION lock;
};

std::atomic<SequenceCounter*> g_counter{nullptr};

SequenceCounter* counter() {
  SequenceCounter* installed = g_counter.load(std::memory_order_acquire);
  if (installed) return installed;
  auto* mine = static_cast<SequenceCounter*>(hk_alloc(hk_default_pool(), sizeof(SequenceCounter), 0));
  if (!mine) return g_counter.load(std::memory_order_acquire);
  mine->next = 1;
  InitializeCriticalSection(&mine->lock);
  SwitchToThread();
  if (g_counter.compare_exchange_strong(installed, mine, std::memory_order_acq_rel)) return mine;
  DeleteCriticalSection(&mine->lock);
  hk_free(mine);
  return installed;
}

}  // namespace

DWORD KVAPI sh_get_next_sequence_number(void) {
  SequenceCounter* c = counter();
  if (!c) return 0;  // no memory for the counter; 0 comes only after a wrap otherwise
  EnterCriticalSection(&c->lock);
  DWORD n = c->next++;
  LeaveCriticalSection(&c->lock);
  return n;
}
