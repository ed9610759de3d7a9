// Test support of the date-time and decimal value tests: records built from
// full fields, text of a value's ToString and of the formatter itself.
#ifndef KV_TIMEVALUES_TESTING_H
#define KV_TIMEVALUES_TESTING_H

#include <gtest/gtest.h>

#include <string>

#include "kvtimevalue.h"
#include "shformat.h"

namespace tvtest {

inline SH_TIME at(int year, int month, int day, int hour, int minute = 0, int second = 0, long us = 0) {
  SH_TIME t;
  shdtBuildTime(&t, year, month, day, hour, minute, second, us);
  t.spare = 0;
  return t;
}

// The text of a string value, released.
inline std::string take_text(IValueString* s) {
  if (!s) return "<no string>";
  LPCSTR text = nullptr;
  std::string r = s->lpVtbl->GetText(s, &text) == S_OK && text ? text : "<no text>";
  s->lpVtbl->Release(s);
  return r;
}

// ToString of any value object through its IValueToString.
template <class I>
std::string to_string(I* value) {
  IValueToString* ts = nullptr;
  if (value->lpVtbl->QueryInterface(value, &IID_IValueToString, reinterpret_cast<void**>(&ts)) != S_OK)
    return "<no IValueToString>";
  IValueString* s = nullptr;
  HRESULT hr = ts->lpVtbl->ToString(ts, &s);
  ts->lpVtbl->Release(ts);
  return hr == S_OK ? take_text(s) : "<ToString failed>";
}

// The record laid out by the formatter with a mask, for comparison.
inline std::string formatted(const SH_TIME& t, const char* mask) {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  EXPECT_EQ(shformatCmplDateTimeMask(fmt, mask, sizeof fmt), 0) << mask;
  char text[64];
  shformatDateTime(text, 48, fmt, &t, SHFMT_VALUE);
  return text;
}

inline SH_TIME record_of(IValueDateTime* v) {
  SH_TIME t;
  memset(&t, 0x5A, sizeof t);
  EXPECT_EQ(CopyDateTimeToPSH_TIME(v, &t), S_OK);
  return t;
}

inline std::string show(const SH_TIME& t) {
  char s[80];
  snprintf(s, sizeof s, "%d-%02d-%02d %d:%02d:%02d.%06d", t.year == SH_NO_DATE ? -1 : t.year + 1900, t.month + 1,
           t.day, t.hour, t.minute, t.second, static_cast<int>(t.microsecond));
  return s;
}

}  // namespace tvtest

#endif
