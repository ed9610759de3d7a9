// The thread's own (native) stack left to a run of the loop. Calls between
// compiled routines nest runs of the loop on the thread's stack; a script
// recursion deep enough would spend it and end the process. A block run
// from outside the loop first asks whether the stack still has room, and
// the run is refused with a runtime error when it has not.
#pragma once

#include <stdint.h>

struct obThis;

namespace loopcall {

// The lowest address a run may start at on this thread (0 until the
// thread's bounds are read, or when they cannot be); a plain record with a
// constant initial value, so that reading it is a direct access of thread
// storage, without the call of an initialising wrapper that an extern
// thread-local object of unknown initialisation costs.
struct NativeStack {
  uintptr_t floor;
  uintptr_t room_floor;       // the floor for runs
  uintptr_t reporting_floor;  // the lower floor while the error is reported
  bool known;
};
extern constinit thread_local NativeStack t_native_stack;

// Reads the thread's bounds once (native_stack.cpp).
void native_stack_learn();

// On the process's first thread, its stack's lowest address and size as the
// kernel bounds it; false on any other thread or when the size has no limit.
bool first_thread_stack(uintptr_t* low, uintptr_t* size);

// Whether the thread's stack below the caller has less room than a run of
// the loop may need (its nested runs included): then the caller raises
// native_stack_spent_error instead of running. While that error is being
// reported (its error event may run scripts) a smaller floor holds.
inline bool native_stack_spent() {
  if (__builtin_expect(!t_native_stack.known, 0)) native_stack_learn();
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < t_native_stack.floor;
}

// Raises the internal runtime error for calls nested too deep, with a line
// of the debug output saying so. Answers rt_error's answer.
int32_t native_stack_spent_error(obThis* ctx);

}  // namespace loopcall
