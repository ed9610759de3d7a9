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

extern "C" KVEXPORT void KVOstLog(const char* format, ...) {
  char text[KV_COMPONENT_PATH_MAX + 1];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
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
