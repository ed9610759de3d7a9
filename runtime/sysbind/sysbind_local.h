// The parts of the native binding tables that the generated tables use: the
// registration step every registration function runs, and the one form of
// the late-binding functions.
#pragma once

#include <stdint.h>

#include <atomic>

#include "kvapi.h"
#include "obgroup.h"
#include "obthis.h"
#include "obtypedef.h"

// A bound function: session and the number of arguments of the script call.
typedef int32_t(KVAPI* SysbindNative)(obThis* ctx, uint32_t arg_count);

// The record of one late-binding function: the sibling library and export it
// forwards to, and the export's address once found (process-wide, never
// reset).
struct SysbindLate {
  const char* library;
  const char* export_name;
  std::atomic<SysbindNative> cell;
};

// The registration index of the system class group's tables (-1 until its
// registration function first runs); defined by the generated tables.
extern std::atomic<int32_t> sysbind_index__typedef;

// A function's address as the 32-bit word of a function-table entry.
inline uint32_t address_of(SysbindNative fn) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fn)); }

// Under the session's lock: hands out the descriptor, takes the group's
// registration index on the first call in the process and stores the
// group id at that index of the session's registration block.
void sysbind_register(obThis* ctx, uint32_t group_id, uint32_t* out, const OB_NATIVE_DESCRIPTOR* descriptor,
                      std::atomic<int32_t>* index);

// The group id the session's registration block holds at an index: 0xFFFF
// for an index never written, beyond the block, or negative.
uint16_t sysbind_registered_group(const obThis* ctx, int32_t index);

// One call through a late-binding function: the export runs with the system
// class group current and the call depth one higher; 0 when it cannot be
// found or leaves the error word set.
int32_t sysbind_late_call(obThis* ctx, uint32_t arg_count, SysbindLate* record);

// A bound handler that no code defines yet: raises runtime error 20515 with
// its name and answers 0.
int32_t sysbind_placeholder(obThis* ctx, const char* name);
