// The session trace's activity records: handed to the writer that the
// development-support layer installs, nothing without one.
#include <string.h>

#include "core/api/obtrace.h"

extern "C" {

// The sink that the entry points below read on each call. While it is null they answer
// OB_TRACE_NONE and pass nothing on.
OB_TRACE_EVENT_FN ob_trace_sink = nullptr;

OBEXPORT OB_TRACE_EVENT_FN OBAPI ob_set_trace_event_sink(OB_TRACE_EVENT_FN sink) {
  OB_TRACE_EVENT_FN before = ob_trace_sink;
  ob_trace_sink = sink;
  return before;
}

OBEXPORT int32_t OBAPI ob_trace_event_words(obThis* ctx, uint32_t kind, uint32_t phase, const uint32_t* words,
                                            uint32_t count) {
  return ob_trace_sink ? ob_trace_sink(ctx, kind, phase, words, count, nullptr, 0) : OB_TRACE_NONE;
}

// The value travels as an array of one word that points at the parameter itself, so the pointer
// holds only until this call returns.
OBEXPORT int32_t OBAPI ob_trace_event(obThis* ctx, int32_t kind, int32_t phase, uint32_t value) {
  return ob_trace_event_words(ctx, static_cast<uint32_t>(kind), static_cast<uint32_t>(phase), &value, 1);
}

OBEXPORT int32_t OBAPI ob_trace_event_text(obThis* ctx, uint32_t kind, uint32_t value, const char* text) {
  if (!ob_trace_sink) return OB_TRACE_NONE;
  const size_t length = text ? strlen(text) : 0;
  // A null text arrives as "" with length 0, while word records pass a null text pointer.
  return ob_trace_sink(ctx, kind, OB_ACT_ATOMIC, &value, 1, text ? text : "", static_cast<uint32_t>(length));
}

}  // extern "C"
