// A fuzz target as libFuzzer calls it.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv_fuzz_one(data, size); }
