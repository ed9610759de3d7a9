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

}  // namespace

thread_local NativeStack t_native_stack = {0, 0, 0, false};

void native_stack_learn() {
  NativeStack& s = t_native_stack;
  s.known = true;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
    const uintptr_t low = reinterpret_cast<uintptr_t>(addr);
    s.room_floor = low + std::min<uintptr_t>(kRoom, size / 4);
    s.reporting_floor = low + std::min<uintptr_t>(kReportingRoom, size / 8);
    s.floor = s.room_floor;
  }
  pthread_attr_destroy(&attr);
}

int32_t native_stack_spent_error(obThis* ctx) {
  _sh_dbg_out(RT_TRACE_CALLS, "calls nested too deep: the thread's stack is nearly spent\n");
  NativeStack& s = t_native_stack;
  const uintptr_t was = s.floor;
  s.floor = s.reporting_floor;
  const int32_t answer = rt_error(ctx, RT_ERR_INTERNAL);
  s.floor = was;
  return answer;
}

}  // namespace loopcall
