// Compile errors: the first one counts, as message 93 with the tokenizer's
// line and column, or as another message of the string table. Every text
// is built by the engine's message formatter.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "core/api/rzmessage.h"
#include "reader.h"

// The message of a syntax error, with the line and the column.
static const uint16_t kSyntaxError = 93;

// Keeps the formatted message as the compile's error. When no memory is
// left for the text the error is the message's id, so that the compile
// fails all the same.
static void keep(RZ_COMPILE_STATE* cs, uint16_t id, char* text) {
  if (!text) {
    snprintf(cs->error, sizeof cs->error, "%u", id);
    return;
  }
  strncpy(cs->error, text, sizeof cs->error - 1);
  cs->error[sizeof cs->error - 1] = 0;
  kvstg_fee(cs->pool, text);
}

extern "C" void rzReaderFail(RZ_COMPILE_STATE* cs, uint16_t id) {
  if (cs->error[0]) return;
  keep(cs, id, rzFormatMessage(cs->pool, cs->sub, id));
}

extern "C" void rzCompileError(RZ_COMPILE_STATE* cs, int) {
  if (cs->error[0]) return;
  keep(cs, kSyntaxError,
       rzFormatMessage(cs->pool, cs->sub, kSyntaxError, shtokenLine(cs->tokens), shtokenColumn(cs->tokens)));
}
