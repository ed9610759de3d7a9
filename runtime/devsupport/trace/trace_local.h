// The session's trace writer state, shared by the writer, the script
// functions and the text dump of this module.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <windows.h>

#include "core/api/obext.h"
#include "core/api/obthis.h"
#include "core/api/obtrace.h"
#include "devsupport/api/trformat.h"

// Size of the stream's buffer.
constexpr uint32_t kTraceBufferSize = 32768;
// The records staged before they are handed to the stream, which passes a
// hand-over this size straight to the file: a quarter of the system calls
// and page-cache work per byte of 32 KB writes, still within the second-level
// cache. A failing file is seen at the first hand-over.
constexpr uint32_t kTraceStageSize = 262144;

// One open trace file of a session, from the session's pool.
struct OB_TRACE_CONTEXT {
  FILE* stream;
  uint32_t timer_kind;
  uint32_t activity_count;
  HANDLE process; // pseudo handles; the thread is the one that reads the clock
  HANDLE thread;
  // The reading the time stamps count from: the clock's origin (below)
  // plus the writer's own time so far, in the units of its readings.
  uint64_t origin;
  uint64_t reserved;
  // The performance counter read through the processor's time-stamp
  // counter where it runs at a constant rate: the time-stamp counter's and
  // the performance counter's readings at the calibration, and the counter
  // ticks per time-stamp tick as a 32.32 fraction (0: the clock is read
  // itself, and the bases are 0).
  uint64_t tsc_base;
  uint64_t counter_base;
  uint64_t tsc_scale;
  // The file's blocks reserved ahead of the records handed to the stream,
  // up to this offset, so that the file system allocates them in large
  // steps rather than a page at a time; written counts the bytes handed to
  // the stream. Reserving stops where the file system cannot.
  uint64_t reserved_to;
  uint64_t written;
  bool reserving;
  // The records not yet handed to the stream: built in place here and
  // given to the stream kTraceStageSize bytes at a time, so that a record
  // costs a few stores rather than a call into the stream.
  uint32_t staged;
  uint8_t records[kTraceStageSize];
  char buffer[kTraceBufferSize];  // the stream's own
};

// The session's block: the open trace, and the profiling options attached
// to the session while it is open (the begun flag and the enabled kinds,
// bit k for kind k), which the emit points test.
struct TRACE_SESSION {
  OB_TRACE_CONTEXT* trace;
  uint32_t options[OB_PROFILE_WORDS];
};

// The session's block, read at its slot; null for a context made before
// the module started.
inline TRACE_SESSION* trace_session(obThis* ctx) {
  return ctx ? static_cast<TRACE_SESSION*>(ctx->ext[OB_EXT_TRACE]) : nullptr;
}

// Writes one record to the session's open trace (the object manager's
// writer: words[0] is the value of a record with a text); 8 without a
// trace, 7 when the write fails, which closes the trace.
int32_t OBAPI trace_write(obThis* ctx, uint32_t kind, uint32_t sub_kind, const uint32_t* words, uint32_t count,
                          const char* text, uint32_t length);
