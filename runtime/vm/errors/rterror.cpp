// Raising a runtime error: the id's text from the runtime library's string
// table, formatted with the caller's values, recorded in the session.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "kvstg.h"
#include "libloaderapi.h"
#include "rtentry.h"
#include "rterror.h"
#include "winnls.h"

namespace {

// The id's text into buf (empty when the table has none).
void load_text(int id, char* buf, int size) {
  if (LoadStringA(rt_lib_instance(), static_cast<UINT>(id), buf, size) <= 0) buf[0] = '\0';
}

// Cuts the text so that it does not end in the lead byte of a double-byte
// character whose trail byte was cut away.
void trim_partial_character(char* text) {
  size_t i = 0;
  size_t len = strlen(text);
  while (i < len) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
      if (i + 1 >= len) {
        text[i] = '\0';
        return;
      }
      i += 2;
    } else {
      ++i;
    }
  }
}

int record(obThis* ctx, int id, const char* text) {
  KVSTG_POOL* pool = static_cast<KVSTG_POOL*>(ctx->pool);
  char* copy = kvstg_strdup(pool, text, nullptr);
  kvstg_fee(pool, ctx->rt_error_text);
  ctx->rt_error_text = copy;
  ctx->rt_error_id = id;
  return 0;
}

}  // namespace

OBEXPORT int OBAPI rt_error(obThis* ctx, int id) {
  char text[RT_ERROR_TEXT_MAX + 1];
  load_text(id, text, sizeof text);
  return record(ctx, id, text);
}

OBEXPORT int _rt_formatted_error(obThis* ctx, int id, ...) {
  char format[RT_ERROR_TEXT_MAX + 1];
  char text[RT_ERROR_TEXT_MAX + 1];
  load_text(id, format, sizeof format);
  va_list args;
  va_start(args, id);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  if (n > RT_ERROR_TEXT_MAX) trim_partial_character(text);
  return record(ctx, id, text);
}
