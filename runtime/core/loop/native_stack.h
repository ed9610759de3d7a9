// The thread's own (native) stack left to a run of the loop. Calls between
// compiled routines nest runs of the loop on the thread's stack; a script
// recursion deep enough would spend it and end the process. A block run
// from outside the loop first asks whether the stack still has room, and
// the run is refused with a runtime error when it has not.
#pragma once

#include <stdint.h>

struct obThis;

namespace loopcall {

// Whether the thread's stack below the caller has less room than a run of
// the loop may need (its nested runs included): then the caller raises
// native_stack_spent_error instead of running. While that error is being
// reported (its error event may run scripts) a smaller floor holds.
bool native_stack_spent();

// Raises the internal runtime error for calls nested too deep, with a line
// of the debug output saying so. Answers rt_error's answer.
int32_t native_stack_spent_error(obThis* ctx);

}  // namespace loopcall
