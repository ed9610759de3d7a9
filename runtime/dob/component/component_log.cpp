// The component host's lines in the application server's log: through the
// server's dispatch library, only when the process has loaded it (the
// host never loads it).
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "component_local.h"
#include "ole/api/loadedproc.h"
#include "ole/api/txncontext.h"

namespace {

// The process-wide switch, computed when the library is loaded and again
// before every line it governs.
volatile uint32_t g_logging = getenv("OST_LOGFILE") != nullptr;

void write_line(const char* format, va_list args) {
  char text[KV_COMPONENT_PATH_MAX + 1];
  vsnprintf(text, sizeof text, format ? format : "", args);
  auto log = kv_loaded_proc<KV_OST_LOG_FN>("libodispatch.dll", "OstLog");
  if (!log) return;
  const size_t length = strlen(text);
  auto* line = static_cast<char*>(malloc(length + 8));
  if (!line) return;
  memcpy(line, text, length);
  line[length] = '\n';
  line[length + 1] = 0;
  log(1, line);
  free(line);
}

}  // namespace

extern "C" KVEXPORT void KVOstLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
}

bool kvcomp_logging() {
  g_logging = getenv("OST_LOGFILE") != nullptr;
  return g_logging != 0;
}

void kvcomp_log(const char* format, ...) {
  if (!kvcomp_logging()) return;
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
}
