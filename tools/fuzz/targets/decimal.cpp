// Decimal text: the input parsed as decimal text and written back as text,
// double and packed BCD; the same bytes read as packed BCD.
#include "../fuzz_target.h"
#include "shdec.h"

namespace {

void use(const SH_DEC* d) {
  if (!d) return;
  char text[SHDEC_TEXT_SIZE];
  ConvDecimalToAscii(text, d);
  double x;
  ConvDecToDouble(&x, d);
  unsigned char bcd[SHDEC_BCD_SIZE];
  uint32_t length;
  shDecToBCD(bcd, &length, d);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  SH_DEC d;
  use(ConvAsciiToDecimal(&d, in.get()));
  use(shBCDToDec(data, static_cast<uint32_t>(size), &d));
  return 0;
}
