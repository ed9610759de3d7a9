// The session trace's activity records: written through the sink the
// profiler installs, nothing without one.
#include "core/api/rtsql.h"

namespace {
OB_TRACE_EVENT_FN g_sink = nullptr;
}

extern "C" {

OBEXPORT OB_TRACE_EVENT_FN OBAPI ob_set_trace_event_sink(OB_TRACE_EVENT_FN sink) {
  OB_TRACE_EVENT_FN before = g_sink;
  g_sink = sink;
  return before;
}

OBEXPORT int32_t OBAPI ob_trace_event(obThis* ctx, int32_t kind, int32_t phase, uint32_t value) {
  return g_sink ? g_sink(ctx, kind, phase, value) : OB_TRACE_NONE;
}

}  // extern "C"
