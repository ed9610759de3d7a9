// The bounds of the thread's stack, read once per thread, and the room a
// run of the loop asks for.
#include "native_stack.h"

#include <pthread.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The bounds of any thread's stack, from the thread library.
bool thread_library_stack(uintptr_t* low, uintptr_t* size) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
  void* addr = nullptr;
  size_t bytes = 0;
  const bool known = pthread_attr_getstack(&attr, &addr, &bytes) == 0;
  pthread_attr_destroy(&attr);
  *low = reinterpret_cast<uintptr_t>(addr);
  *size = bytes;
  return known;
}

void set_floors(NativeStack& s, uintptr_t low, uintptr_t size) {
  s.room_floor = low + std::min<uintptr_t>(kRoom, size / 4);
  s.reporting_floor = low + std::min<uintptr_t>(kReportingRoom, size / 8);
  s.floor = s.room_floor;
}

}  // namespace

constinit thread_local NativeStack t_native_stack = {0, 0, 0, false};

// The thread library finds the first thread's stack by reading every
// mapping of the process, which costs a process start more than the rest of
// its first run. The kernel put the program's file name highest on that
// stack, one pointer below its end, and lets the stack grow down to its size
// limit from there: the same bounds, from the auxiliary vector.
bool first_thread_stack(uintptr_t* low, uintptr_t* size) {
  if (getpid() != static_cast<pid_t>(syscall(SYS_gettid))) return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  const char* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const long page = sysconf(_SC_PAGESIZE);
  if (!name || page <= 0) return false;
  const uintptr_t mask = static_cast<uintptr_t>(page) - 1;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(name) + strlen(name) + 1 + sizeof(void*) + mask) & ~mask;
  const uintptr_t limit_bytes = static_cast<uintptr_t>(limit.rlim_cur) & ~mask;
  // The caller's frame lies on that stack, or the name lies elsewhere.
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (here >= end || end - here >= limit_bytes) return false;
  *low = end - limit_bytes;
  *size = limit_bytes;
  return true;
}

void native_stack_learn() {
  NativeStack& s = t_native_stack;
  s.known = true;
  uintptr_t low = 0, size = 0;
  if (first_thread_stack(&low, &size) || thread_library_stack(&low, &size)) set_floors(s, low, size);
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
