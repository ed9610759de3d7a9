// A stand-in of the engine library for the tests of LibraryImport, built as
// "kvrze70j.dll" into a folder of its own that the tests put on KVPATH. A
// syntax that holds "error" does not compile; rzSaveLibrary records what it
// was asked to store and gives the answer the test chose.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "kvapi.h"
#include "core/api/obthis.h"

namespace {

std::string g_saved;  // "library|entry|compiled text" of the last save
int32_t g_save_answer = 1;
int g_live = 0;  // compiled objects not yet freed

}  // namespace

KVEXPORT void* KVAPI rzCompile(const char* syntax, char* errors, obThis*, int32_t) {
  if (strstr(syntax, "error")) {
    strcpy(errors, "line 1: the syntax does not compile");
    return nullptr;
  }
  ++g_live;
  return strdup(syntax);
}

KVEXPORT int32_t KVAPI rzSaveLibrary(void* compiled, const char* library, const char* entry) {
  g_saved = std::string(library) + "|" + entry + "|" + static_cast<const char*>(compiled);
  return g_save_answer;
}

KVEXPORT void KVAPI rzFree(void* compiled) {
  --g_live;
  free(compiled);
}

// The last save (taken: the record is cleared), and the objects still live.
KVEXPORT const char* engine_take_saved(int* live) {
  static std::string taken;
  taken = g_saved;
  g_saved.clear();
  *live = g_live;
  return taken.c_str();
}

KVEXPORT void engine_save_answer(int32_t answer) { g_save_answer = answer; }
