// The session trace's activity records: handed to the writer that the
// development-support layer installs, nothing without one.
#include <string.h>

#include "core/api/obtrace.h"

namespace {
OB_TRACE_EVENT_FN g_sink = nullptr;
}

extern "C" {

OBEXPORT OB_TRACE_EVENT_FN OBAPI ob_set_trace_event_sink(OB_TRACE_EVENT_FN sink) {
  OB_TRACE_EVENT_FN before = g_sink;
  g_sink = sink;
  return before;
}

OBEXPORT int32_t OBAPI ob_trace_event_words(obThis* ctx, uint32_t kind, uint32_t phase, const uint32_t* words,
                                            uint32_t count) {
  return g_sink ? g_sink(ctx, kind, phase, words, count, nullptr, 0) : OB_TRACE_NONE;
}

OBEXPORT int32_t OBAPI ob_trace_event(obThis* ctx, int32_t kind, int32_t phase, uint32_t value) {
  return ob_trace_event_words(ctx, static_cast<uint32_t>(kind), static_cast<uint32_t>(phase), &value, 1);
}

OBEXPORT int32_t OBAPI ob_trace_event_text(obThis* ctx, uint32_t kind, uint32_t value, const char* text) {
  if (!g_sink) return OB_TRACE_NONE;
  const size_t length = text ? strlen(text) : 0;
  return g_sink(ctx, kind, OB_ACT_ATOMIC, &value, 1, text ? text : "", static_cast<uint32_t>(length));
}

}  // extern "C"
