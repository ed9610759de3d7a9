// A stand-in of the application server's client library for the tests of
// result sets, built as "libocs.dll" beside the dispatch library's
// stand-in. Its conversion writes the decimal it makes as the text
// "precision,scale:digits" and journals both formats; a test may make the
// context or the conversion fail.
#include <stdio.h>

#include <string>

#include "kvapi.h"
#include "kvappserver.h"

namespace {

std::string g_journal;
int g_context_answer = 1;
int g_convert_answer = 1;
int g_context;

std::string format(const KV_CS_DATAFMT* f) {
  char text[96];
  snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d", f->datatype, f->format, f->maxlength, f->scale, f->precision,
           f->count);
  return text;
}

}  // namespace

KVEXPORT int KVAPI cs_ctx_global(int32_t version, void** context) {
  g_journal += "cs_ctx_global(" + std::to_string(version) + ");";
  *context = &g_context;
  return g_context_answer;
}

KVEXPORT int KVAPI cs_convert(void* context, const KV_CS_DATAFMT* source_format, const void* source,
                              const KV_CS_DATAFMT* destination_format, void* destination, int32_t* length) {
  const char* text = static_cast<const char*>(source);
  g_journal += "cs_convert(" + std::string(context == &g_context ? "ctx" : "?") + "," + format(source_format) + "," +
               text + "," + format(destination_format) + "," + (length ? "length" : "0") + ");";
  if (g_convert_answer != 1) return g_convert_answer;
  snprintf(static_cast<char*>(destination), KV_OST_DECIMAL_SIZE, "%d,%d:%s", destination_format->precision,
           destination_format->scale, text);
  return 1;
}

// What the library was asked since the last call, cleared.
KVEXPORT const char* KVAPI ocs_journal(void) {
  static std::string taken;
  taken.swap(g_journal);
  g_journal.clear();
  return taken.c_str();
}

// The answers of the context and of the conversion from now on.
KVEXPORT void KVAPI ocs_set_answers(int context, int convert) {
  g_context_answer = context;
  g_convert_answer = convert;
}
