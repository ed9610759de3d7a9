// Source syntax of the engine: any bytes compiled with an error buffer;
// an instance that compiles is freed again.
#include "../fuzz_target.h"
#include "core/api/rzcompile.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "windows.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const bool started = [] {
    rzLibraryStart(GetModuleHandleA(nullptr));
    return true;
  }();
  (void)started;
  FuzzText in(data, size);
  char error[RZ_COMPILE_ERROR_SIZE];
  void* instance = rzCompile(in.get(), error, nullptr, 0);
  rzFree(static_cast<RZ_INSTANCE*>(instance));
  return 0;
}
