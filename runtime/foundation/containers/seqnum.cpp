// The process-wide sequence counter that numbers requests and objects: one
// atomic word that starts at 1 and is in place before any code runs, so no
// first user has to create it and no lock guards the increment. Every call
// takes the current value and adds one in a single step: two threads never
// get the same number, and each thread's numbers increase (until the word
// wraps after 2^32 numbers).
#include <atomic>

#include "shgrwblk.h"

namespace {

std::atomic<DWORD> g_next{1};
static_assert(std::atomic<DWORD>::is_always_lock_free, "the sequence counter needs a lock-free word");

}  // namespace

DWORD KVAPI sh_get_next_sequence_number(void) { return g_next.fetch_add(1, std::memory_order_relaxed); }
