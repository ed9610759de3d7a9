// The conversion between display units and thousandths of an inch or a
// centimetre at a given screen resolution (shKVUnitConvert's core).
#pragma once

struct ShUnitLocale {
  bool metric;    // the user's measurement system: true centimetres, false inches
  char decimal;   // the decimal separator
};

// shKVUnitConvert (shwinos.h) at lpx, lpy pixels per inch.
int sh_unit_convert(const char* in, char* out, int size, int unit, int axis, int lpx, int lpy,
                    const ShUnitLocale& locale);
