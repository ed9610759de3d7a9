// Automation values from outside texts: the input as a wide text (two bytes
// a character) converted to every value type, and each result converted
// back to text and to the first type again.
#include <vector>

#include "../fuzz_target.h"
#include "oleauto.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::vector<OLECHAR> text(size / 2);
  if (!text.empty()) memcpy(text.data(), data, text.size() * 2);
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_BSTR;
  in.bstrVal = SysAllocStringLen(text.data(), (UINT)text.size());
  static const VARTYPE kTypes[] = {VT_I1, VT_UI1, VT_I2,  VT_UI2, VT_I4,   VT_UI4,  VT_I8,  VT_UI8, VT_INT,
                                   VT_UINT, VT_R4, VT_R8, VT_CY,  VT_DATE, VT_BOOL, VT_ERROR, VT_NULL};
  for (VARTYPE vt : kTypes) {
    VARIANT out, back;
    VariantInit(&out);
    VariantInit(&back);
    if (VariantChangeType(&out, &in, 0, vt) == S_OK && VariantChangeType(&back, &out, VARIANT_ALPHABOOL, VT_BSTR) == S_OK) {
      VARIANT again;
      VariantInit(&again);
      VariantChangeType(&again, &back, 0, vt);
      VariantClear(&again);
    }
    VariantClear(&back);
    VariantClear(&out);
  }
  VariantClear(&in);
  return 0;
}
