// Display masks: the input compiled as a date-time, a numeric and a string
// mask, into a full buffer and into a small one; what compiles lays values
// out into a wide and a narrow output.
#include <vector>

#include "../fuzz_target.h"
#include "shformat.h"

namespace {

typedef int(KVAPI* Compiler)(SH_FORMAT*, const char*, int);

void lay_out(const SH_FORMAT* fmt, const char* text) {
  SH_TIME t;
  shdtBuildTime(&t, 2024, 2, 29, 13, 5, 9, 123456);
  SH_DEC d;
  for (int size : {255, 3}) {
    std::vector<char> out(static_cast<size_t>(size) + 1);
    for (int kind : {SHFMT_VALUE, SHFMT_NULL}) {
      shformatDateTime(out.data(), size, fmt, &t, kind);
      for (double x : {1234.5678, -0.5, 0.0, 1e300}) shformatDouble(out.data(), size, fmt, x, kind);
      const float f = -42.25f;
      shformatReal(out.data(), size, fmt, &f, kind);
      if (ConvAsciiToDecimal(&d, "-98765.4321")) shformatDecimal(out.data(), size, fmt, &d, kind);
      shformatString(out.data(), size, fmt, text, kind);
    }
  }
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  for (Compiler compile : {shformatCmplDateTimeMask, shformatCmplNumericMask, shformatCmplStringMask}) {
    for (int room : {SH_FORMAT_SIZE, 12}) {
      std::vector<SH_FORMAT> fmt(static_cast<size_t>(room));
      if (compile(fmt.data(), in.get(), room) == SHFMT_OK) lay_out(fmt.data(), in.get());
    }
  }
  char message[256];
  shformatErrorString(message, static_cast<int>(size % 20));
  return 0;
}
