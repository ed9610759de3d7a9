// Source syntax of the engine: any bytes compiled with an error buffer.
// What compiles is written, and the written text must compile again and
// be written the same; every instance is freed again.
#include "../fuzz_engine.h"
#include "../fuzz_target.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzEngineStart();
  FuzzText in(data, size);
  char error[RZ_COMPILE_ERROR_SIZE];
  RZ_INSTANCE* first = static_cast<RZ_INSTANCE*>(rzCompile(in.get(), error, nullptr, 0));
  if (first) FuzzCheckFixedPoint(first);
  return 0;
}
