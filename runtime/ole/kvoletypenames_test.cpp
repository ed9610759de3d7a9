// Type descriptions named as a script writes them.
#include <gtest/gtest.h>

#include <string>

#include "ole/api/kvolevariant.h"

namespace {

TEST(OleTypeNames, ParametersAreNamedWithTheirPassingAndForm) {
  TYPEDESC byte{}, none{}, inner_array{};
  byte.vt = VT_UI1;
  none.vt = VT_VOID;
  inner_array.vt = VT_SAFEARRAY;
  const struct {
    const char* expected;
    VARTYPE vt;
    USHORT flags;
    TYPEDESC* to;
  } cases[] = {
      {"REF long", VT_I4, PARAMFLAG_FOUT, nullptr},
      {"long", VT_I4, PARAMFLAG_FIN, nullptr},
      {"REF long", VT_I4 | VT_BYREF, 0, nullptr},
      {"long", VT_I4 | VT_BYREF, PARAMFLAG_FIN, nullptr},
      {"string[]", VT_ARRAY | VT_BSTR, 0, nullptr},
      {"string", VT_PTR, 0, &byte},
      {"long", VT_PTR, 0, &none},
      {"Pointer", VT_PTR, 0, &inner_array},
      {"", VT_SAFEARRAY, 0, nullptr},
      {"OleObject", VT_DISPATCH, 0, nullptr},
      {"any", VT_VARIANT, 0, nullptr},
      {"int", VT_INT, 0, nullptr},
      {"unsigned int", VT_UINT, 0, nullptr},
      {"signed 64 bit integer", VT_I8, 0, nullptr},
      {"datetime", VT_DATE, 0, nullptr},
      {"ClSID", VT_CLSID, 0, nullptr},
      {"", VT_STREAM, 0, nullptr},
      {"IUnknown", VT_UNKNOWN, 0, nullptr},
      {"UserDefined", VT_USERDEFINED, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    TYPEDESC desc{};
    desc.vt = c.vt;
    desc.lptdesc = c.to;
    char text[64] = "x";
    KVOLE_TYPENAME request{nullptr, &desc, c.flags, text, sizeof text, 0, 0, nullptr};
    EXPECT_EQ(0, KVOLE_TypeDescText(&request));
    EXPECT_EQ(std::string(c.expected), text);
  }
  // A text too small for the name is cut, never overrun.
  TYPEDESC desc{};
  desc.vt = VT_I8;
  char small[8];
  KVOLE_TYPENAME request{nullptr, &desc, PARAMFLAG_FOUT, small, sizeof small, 0, 0, nullptr};
  EXPECT_EQ(0, KVOLE_TypeDescText(&request));
  EXPECT_EQ(std::string("REF sig"), small);
}

}  // namespace
