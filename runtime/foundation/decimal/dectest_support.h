// Support of the decimal tests: a recorder of the reported codes, records
// built from parts, text forms of results.
#ifndef KV_DECIMAL_DECTEST_SUPPORT_H
#define KV_DECIMAL_DECTEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decerror.h"
#include "shdec.h"

namespace dectest {

// Puts a recorder in place of the error hook while it lives.
class CodeRecorder {
 public:
  CodeRecorder() : saved_(kvdec::g_error_hook) {
    codes().clear();
    kvdec::g_error_hook = record;
  }
  ~CodeRecorder() { kvdec::g_error_hook = saved_; }
  CodeRecorder(const CodeRecorder&) = delete;
  CodeRecorder& operator=(const CodeRecorder&) = delete;

  static std::vector<int>& codes() {
    static std::vector<int> c;
    return c;
  }
  // The last code reported since the last clear, 0 for none.
  int last() const { return codes().empty() ? 0 : codes().back(); }
  void clear() { codes().clear(); }

 private:
  static void record(int32_t code, int32_t detail) {
    EXPECT_EQ(detail, 0);
    codes().push_back(code);
  }
  kvdec::ErrorHook saved_;
};

// A record from its 80-bit magnitude given as a high 16-bit and a low 64-bit part.
inline SH_DEC make(uint64_t low, int scale, bool neg = false, uint16_t high = 0) {
  SH_DEC d;
  d.flags = neg ? SHDEC_NEGATIVE : 0;
  d.scale = static_cast<int16_t>(scale);
  for (int i = 0; i < 4; ++i) d.mag[i] = static_cast<uint16_t>(low >> (16 * i));
  d.mag[4] = high;
  d.fill = 0;
  return d;
}

inline std::string text(const SH_DEC& d) {
  char buffer[SHDEC_TEXT_SIZE];
  return ConvDecimalToAscii(buffer, &d) ? buffer : "(failed)";
}

// The text of the result of an operation, or "null" when it returned null.
inline std::string text_or_null(const SH_DEC* r) { return r ? text(*r) : "null"; }

// A record parsed from text that must parse.
inline SH_DEC dec(const char* t) {
  SH_DEC d = make(0, 0);
  EXPECT_TRUE(ConvAsciiToDecimal(&d, t)) << t;
  return d;
}

}  // namespace dectest

#endif
