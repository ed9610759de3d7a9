// Date parsing: the input as the text of a date and time, a date and a time.
#include "../fuzz_target.h"
#include "shdt.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  for (int kind : {SHDT_DATETIME, SHDT_DATE, SHDT_TIME}) {
    SH_TIME t{};
    if (shdtParse(&t, in.get(), kind) == 0) {
      double mjd, fraction;
      shdtToMJDTimestamp(&t, &mjd, &fraction);
    }
  }
  return 0;
}
