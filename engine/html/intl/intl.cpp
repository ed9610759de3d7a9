// The locale formats read from the system profile's "intl" section, and
// the ampersand and blank rules of HTML labels and texts.
#include <stdio.h>
#include <string.h>

#include <string>

#include "html/api/rzhtmlintl.h"
#include "winprofile.h"

namespace {

// The currency symbol as the script literal holds it: one backslash, which
// the Japanese code page shows as the yen sign.
const char kSymbol[] = "\\\\";

std::string profile_text(const char* key, const char* fallback, DWORD room) {
  char text[RZ_INTL_FORMAT_SIZE] = {};
  GetProfileStringA("intl", key, fallback, text, room < sizeof text ? room : sizeof text);
  return text;
}

// ".", then the currency digits as zeros; none for 0 digits; "." alone for
// a negative count. The digits are limited to what a format buffer holds.
std::string decimal_part() {
  const int digits = static_cast<int>(GetProfileIntA("intl", "iCurrDigits", 2));
  if (digits == 0) return "";
  if (digits < 0) return ".";
  return "." + std::string(static_cast<size_t>(digits < 80 ? digits : 80), '0');
}

void append_format(char* buffer, const std::string& format) {
  const size_t used = strnlen(buffer, RZ_INTL_FORMAT_SIZE);
  snprintf(buffer + used, RZ_INTL_FORMAT_SIZE - used, "%s", format.c_str());
}

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

extern "C" void rzIntlDateFormat(char* buffer, int is_long) {
  const std::string f = is_long ? profile_text("sLongDate", "mmmm d, yyyy", 100) : profile_text("sShortDate", "m/d/yy", 100);
  snprintf(buffer, RZ_INTL_FORMAT_SIZE, "%s", f.c_str());
}

extern "C" void rzIntlTimeFormat(char* buffer) {
  const std::string s = profile_text("sTime", ":", 10);
  snprintf(buffer, RZ_INTL_FORMAT_SIZE, "hh%smm%sss", s.c_str(), s.c_str());
}

extern "C" void rzIntlPosCurrencyFormat(char* buffer) {
  const std::string s = kSymbol, d = decimal_part();
  int position = static_cast<int>(GetProfileIntA("intl", "iCurrency", 0));
  if (position < 0 || position > 3) position = 0;
  const std::string formats[] = {s + "#,##0" + d, "#,##0" + d + s, s + " #,##0" + d, "#,##0" + d + " " + s};
  append_format(buffer, formats[position]);
}

extern "C" void rzIntlNegCurrencyFormat(char* buffer) {
  const std::string s = kSymbol, d = decimal_part();
  int pattern = static_cast<int>(GetProfileIntA("intl", "iNegCurr", 0));
  if (pattern < 0 || pattern > 7) pattern = 0;
  const std::string formats[] = {"(" + s + "#,##0" + d + ")", "-" + s + "#,##0" + d, s + "-#,##0" + d,
                                 s + "#,##0" + d + "-",       "(#,##0" + d + s + ")", "-#,##0" + d + s,
                                 "#,##0" + d + "-" + s,       "#,##0" + d + s + "-"};
  append_format(buffer, formats[pattern]);
}

extern "C" void rzHtmlLabelText(RZ_HTML_BUFFER* b, const char* text) {
  if (!text) return;
  for (const char* p = text; *p; ++p) {
    if (is_lead(static_cast<unsigned char>(*p)) && p[1]) {
      rzHtmlBufferAppend(b, p, 2);
      ++p;
    } else if (*p == '&') {
      if (p[1] == '&')
        rzHtmlBufferAppendText(b, "&amp;");
      else if (strncmp(p, "&nbsp;", 6) == 0)
        rzHtmlBufferAppendChar(b, '&');
    } else {
      // The other markup characters of a label are text as well.
      const char* entity = *p == '<' ? "&lt;" : *p == '>' ? "&gt;" : *p == '"' ? "&quot;" : nullptr;
      if (entity)
        rzHtmlBufferAppendText(b, entity);
      else
        rzHtmlBufferAppendChar(b, *p);
    }
  }
}

extern "C" void rzHtmlSpacesToNbsp(char* out, uint32_t size, const char* text, uint32_t limit) {
  if (!out || size == 0) return;
  out[0] = 0;
  uint32_t used = 0;
  for (uint32_t read = 0; text && read < limit && text[read];) {
    const uint32_t n = is_lead(static_cast<unsigned char>(text[read])) && text[read + 1] ? 2 : 1;
    if (read + n > limit) break;
    const char* piece = text[read] == ' ' ? "&nbsp;" : text + read;
    const uint32_t length = text[read] == ' ' ? 6 : n;
    if (used + length >= size) break;
    memcpy(out + used, piece, length);
    used += length, read += n;
  }
  out[used] = 0;
}
