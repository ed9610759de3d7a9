// Source syntax of the engine: any bytes compiled with an error buffer.
// What compiles is written, and the written text must compile again and
// be written the same; every instance is freed again.
#include <string>

#include "../fuzz_engine.h"
#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzwindow.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"

namespace {

std::string written(RZ_INSTANCE* instance, KVSTG_POOL* out) {
  RZ_SYNTAX_WRITER w = {};
  w.temp_pool = instance->pool;
  w.instance = instance;
  w.out_pool = out;
  rzWriteSyntax(&w);
  return std::string(w.text ? w.text : "", w.length);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  FuzzText in(data, size);
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* first = static_cast<RZ_INSTANCE*>(rzCompile(in.get(), error, nullptr, 0));
  if (!first) return 0;
  KVSTG_POOL* out = kvstg_begin(0);
  const std::string text = written(first, out);
  rzFree(first);
  RZ_INSTANCE* second = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), error, nullptr, 0));
  if (!second) {
    fprintf(stderr, "written syntax does not compile: %s\n%s\n", error, text.c_str());
    abort();
  }
  const std::string again = written(second, out);
  rzFree(second);
  kvstg_end(out);
  if (again != text) {
    fprintf(stderr, "written syntax changes when compiled again:\n%s\n---\n%s\n", text.c_str(), again.c_str());
    abort();
  }
  return 0;
}
