// Compile errors: the first one counts, as message 93 with the tokenizer's
// line and column, or as another message of the string table.
#include <stdio.h>

#include "core/api/rzlibrary.h"
#include "reader.h"
#include "windows.h"

// The message of a syntax error, with the line and the column.
static const uint32_t kSyntaxError = 93;
// It takes at most this many bytes of the string table.
static const int kFormatMax = 100;

extern "C" int rzReaderMessage(uint32_t id, char* buffer, int size) {
  if (LoadStringA(rzLibrary()->module, id, buffer, size) > 0) return 1;
  snprintf(buffer, size, "Message %d not in resource file.", static_cast<int>(id));
  return 0;
}

extern "C" void rzReaderFail(RZ_COMPILE_STATE* cs, uint32_t id) {
  if (cs->error[0]) return;
  rzReaderMessage(id, cs->error, sizeof cs->error);
}

extern "C" void rzCompileError(RZ_COMPILE_STATE* cs, int) {
  if (cs->error[0]) return;
  char format[kFormatMax + 1];
  if (rzReaderMessage(kSyntaxError, format, sizeof format))
    snprintf(cs->error, sizeof cs->error, format, shtokenLine(cs->tokens), shtokenColumn(cs->tokens));
  else
    snprintf(cs->error, sizeof cs->error, "%s", format);
}
