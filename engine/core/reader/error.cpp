// Compile errors: the first one counts, as message 93 with the tokenizer's
// line and column, or as another message of the string table.
#include <stdio.h>

#include "core/api/rzlibrary.h"
#include "reader.h"
#include "windows.h"

// Message 93 takes at most this many bytes of the string table.
static const int kFormatMax = 100;

extern "C" void rzReaderMessage(uint32_t id, char* buffer, int size) {
  if (LoadStringA(rzLibrary()->module, id, buffer, size) <= 0) snprintf(buffer, size, "Message %d not in resource file.", static_cast<int>(id));
}

extern "C" void rzReaderFail(RZ_COMPILE_STATE* cs, uint32_t id) {
  if (cs->error[0]) return;
  rzReaderMessage(id, cs->error, sizeof cs->error);
}

extern "C" void rzCompileError(RZ_COMPILE_STATE* cs, int) {
  if (cs->error[0]) return;
  char format[kFormatMax + 1];
  rzReaderMessage(93, format, sizeof format);
  snprintf(cs->error, sizeof cs->error, format, shtokenLine(cs->tokens), shtokenColumn(cs->tokens));
}
