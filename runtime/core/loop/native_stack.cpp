// The bounds of the thread's stack, read once per thread, and the room a
// run of the loop asks for.
#include "native_stack.h"

#include <pthread.h>

#include <algorithm>

#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "shdbg.h"

namespace loopcall {

namespace {

// Room a run needs below its entry: the nested runs of the fast copy up to
// its last level and the handler's way into the next run take some tens of
// kilobytes; an instrumented build's frames are several times larger. A
// thread made with a smaller stack keeps a quarter of it.
#ifdef __SANITIZE_ADDRESS__
constexpr uintptr_t kRoom = 2u << 20;
constexpr uintptr_t kReportingRoom = 512u << 10;
#else
constexpr uintptr_t kRoom = 512u << 10;
constexpr uintptr_t kReportingRoom = 128u << 10;
#endif

struct ThreadStack {
  bool known = false;
  uintptr_t low = 0;  // the lowest address of the thread's stack; 0 unknown
  uintptr_t room = 0;
  uintptr_t reporting_room = 0;
  bool reporting = false;
};

thread_local ThreadStack t_stack;

const ThreadStack& thread_stack() {
  ThreadStack& s = t_stack;
  if (!s.known) {
    s.known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        s.low = reinterpret_cast<uintptr_t>(addr);
        s.room = std::min<uintptr_t>(kRoom, size / 4);
        s.reporting_room = std::min<uintptr_t>(kReportingRoom, size / 8);
      }
      pthread_attr_destroy(&attr);
    }
  }
  return s;
}

}  // namespace

bool native_stack_spent() {
  const ThreadStack& s = thread_stack();
  if (!s.low) return false;
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here < s.low + (s.reporting ? s.reporting_room : s.room);
}

int32_t native_stack_spent_error(obThis* ctx) {
  _sh_dbg_out(RT_TRACE_CALLS, "calls nested too deep: the thread's stack is nearly spent\n");
  ThreadStack& s = t_stack;
  const bool was = s.reporting;
  s.reporting = true;
  const int32_t answer = rt_error(ctx, RT_ERR_INTERNAL);
  s.reporting = was;
  return answer;
}

}  // namespace loopcall
