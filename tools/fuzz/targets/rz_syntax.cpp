// Source syntax of the engine: any bytes compiled with an error buffer. An
// instance that compiles is written back as syntax, which must compile again
// and write the same text, and both are freed.
#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "core/api/rzwriter.h"
#include "windows.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const bool started = [] {
    rzLibraryStart(GetModuleHandleA(nullptr));
    return true;
  }();
  (void)started;
  FuzzText in(data, size);
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* instance = static_cast<RZ_INSTANCE*>(rzCompile(in.get(), error, nullptr, 0));
  if (instance == nullptr) return 0;
  KVSTG_POOL* out = kvstg_begin(0);
  RZ_SYNTAX_WRITER first = {instance->pool, nullptr, instance, nullptr, 0, 0, out, nullptr};
  rzWriteSyntax(&first);
  RZ_INSTANCE* again = static_cast<RZ_INSTANCE*>(rzCompile(first.text, error, nullptr, 0));
  if (again == nullptr) abort();  // written syntax that does not compile
  RZ_SYNTAX_WRITER second = {again->pool, nullptr, again, nullptr, 0, 0, out, nullptr};
  rzWriteSyntax(&second);
  if (second.length != first.length || memcmp(second.text, first.text, first.length) != 0) abort();
  rzFree(again);
  rzFree(instance);
  kvstg_end(out);
  return 0;
}
