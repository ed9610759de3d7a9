// ToUnicode and FromUnicode: texts of code page 932 to blobs of UTF-16
// units (little-endian, without a terminator) and back.
#include <string.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winnls.h"

using namespace sf;

namespace {

constexpr UINT kCodePage = 932;
constexpr WCHAR kReplacement = 0xFFFD;

// One unit per character. A byte sequence that is no character gives the
// replacement character for its first byte, and the rest is read anew,
// as a lead byte right before the end is.
std::vector<WCHAR> wide_of(const char* text) {
  std::vector<WCHAR> units;
  const size_t n = strlen(text);
  if (n == 0) return units;
  units.resize(n);
  const int whole = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, text, (int)n, units.data(), (int)n);
  if (whole > 0) {
    units.resize((size_t)whole);
    return units;
  }
  units.clear();
  for (size_t k = 0; k < n;) {
    const size_t width = IsDBCSLeadByteEx(kCodePage, (BYTE)text[k]) && k + 1 < n ? 2 : 1;
    WCHAR w = 0;
    if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, text + k, (int)width, &w, 1) == 1) {
      units.push_back(w);
      k += width;
    } else {
      units.push_back(kReplacement);
      k += 1;
    }
  }
  return units;
}

}  // namespace

SF_HANDLER(fnToUnicode) {
  TextArg t(ctx);
  const std::vector<WCHAR> units = t.null() ? std::vector<WCHAR>() : wide_of(t.text());
  // The units are stored in the machine's little-endian order.
  return_blob(ctx, units.data(), (uint32_t)(units.size() * sizeof(WCHAR)), t.null());
  return 1;
}

// A character that the code page lacks becomes "?".
SF_HANDLER(fnFromUnicode) {
  const OT_VALUE_ARG arg = ot_next_value_arg(ctx);
  const auto* body = (const uint8_t*)arg.data;
  if (arg.null || !body) {
    ot_free_value_arg(ctx, &arg);
    return_string(ctx, nullptr, 0, true);
    return 1;
  }
  uint32_t length = 0;
  memcpy(&length, body, sizeof length);
  std::vector<WCHAR> units(length / sizeof(WCHAR));
  if (!units.empty()) memcpy(units.data(), body + sizeof length, units.size() * sizeof(WCHAR));
  ot_free_value_arg(ctx, &arg);
  size_t count = 0;
  while (count < units.size() && units[count] != 0) ++count;
  std::string text;
  if (count) {
    const int size = WideCharToMultiByte(kCodePage, 0, units.data(), (int)count, nullptr, 0, nullptr, nullptr);
    text.resize(size > 0 ? (size_t)size : 0);
    if (size > 0) WideCharToMultiByte(kCodePage, 0, units.data(), (int)count, &text[0], size, nullptr, nullptr);
  }
  return_string(ctx, text.data(), (int)text.size());
  return 1;
}
