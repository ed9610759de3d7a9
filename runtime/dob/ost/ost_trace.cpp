// The value lines of the marshalling, under the trace's DumpArgs option.
#include <stdarg.h>
#include <stdio.h>

#include "dob/api/smi.h"
#include "ost_local.h"

bool ost_tracing(OstValueContext* m) { return m->trace && m->trace->IsEnabled(OST_TRACE_ARGS); }

void ost_trace_line(OstValueContext* m, const char* format, ...) {
  if (!ost_tracing(m)) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  m->trace->Printf(OST_TRACE_ARGS, "%s", line);
}

void ost_indent(OstValueContext* m) {
  if (m->trace) m->trace->Indent(OST_TRACE_ARGS);
}

void ost_outdent(OstValueContext* m) {
  if (m->trace) m->trace->Unindent(OST_TRACE_ARGS);
}
