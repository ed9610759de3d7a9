// Texts of runtime errors: the string resources of the runtime library, their
// formatting with the caller's values, and the displayed error number.
#include <stdio.h>
#include <string.h>

#include "error_local.h"
#include "kvstg.h"
#include "libloaderapi.h"
#include "foundation/api/rtentry.h"
#include "winnls.h"

namespace rterr {

void load_text(int id, char* buf, int size) {
  if (LoadStringA(rt_lib_instance(), static_cast<UINT>(id), buf, size) <= 0) buf[0] = '\0';
}

namespace {

// Cuts the text so that it does not end in the lead byte of a double-byte
// character whose trail byte was cut away.
void trim_partial_character(char* text) {
  size_t len = strlen(text);
  size_t i = 0;
  while (i < len) {
    if (!IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
      ++i;
    } else if (i + 1 < len) {
      i += 2;
    } else {
      text[i] = '\0';
      return;
    }
  }
}

}  // namespace

void format_text(char* buf, const char* format, va_list args) {
  int n = vsnprintf(buf, kTextSize, format, args);
  if (n < 0) buf[0] = '\0';
  if (n >= kTextSize) trim_partial_character(buf);
}

void format_text(char* buf, const char* format, ...) {
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
}

void vformat_resource(char* buf, int id, va_list args) {
  char format[kTextSize];
  load_text(id, format, sizeof format);
  format_text(buf, format, args);
}

void format_resource(char* buf, int id, ...) {
  va_list args;
  va_start(args, id);
  vformat_resource(buf, id, args);
  va_end(args);
}

}  // namespace rterr

OBEXPORT int OBAPI rt_normalize_error_id(obThis*, int id) {
  return id >= RT_ERR_FATAL_FIRST ? id - (RT_ERR_FATAL_FIRST - 1) : id - 20500;
}

OBEXPORT char* OBAPI rt_load_error_text(obThis* ctx, int id, const char*) {
  char text[rterr::kTextSize];
  rterr::load_text(id, text, sizeof text);
  return kvstg_strdup(ctx->pool, text, nullptr);
}
