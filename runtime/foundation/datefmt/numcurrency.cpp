// Currency patterns of the locale and their expansion in numeric masks.
#include "numcurrency.h"

#include <string.h>

#include "fmtcompile.h"
#include "shformat.h"

namespace kvfmt {
namespace {

// C stands for the currency symbol, F for the fraction.
const char* const kPositive[4] = {"'C'#,##0F", "#,##0F'C'", "'C' #,##0F", "#,##0F 'C'"};
const char* const kNegative[8] = {"('C'#,##0F)", "'-C'#,##0F", "'C-'#,##0F", "'C'#,##0F'-'",
                                  "(#,##0F'C')", "'-'#,##0F'C'", "#,##0F'-C'", "#,##0F'C-'"};
// More fraction digits cannot compile (a run's count is one byte).
const int kMaxCurrencyDigits = 255;

std::string pattern(bool negative, const IntlSettings& intl) {
  int layout = negative ? intl.negative_layout : intl.currency_layout;
  const char* text = negative ? kNegative[layout >= 0 && layout <= 7 ? layout : 0]
                              : kPositive[layout >= 0 && layout <= 3 ? layout : 0];
  int digits = intl.currency_digits < 0 ? 0 : intl.currency_digits;
  if (digits > kMaxCurrencyDigits) digits = kMaxCurrencyDigits;
  std::string fraction = digits ? "." + std::string(static_cast<size_t>(digits), '0') : "";
  // The symbol stands between quotes: a quote of its own closes them, is
  // written as \' and opens them again (no trail byte is a quote).
  std::string symbol;
  for (const char* p = intl.currency; *p; ++p) symbol += *p == '\'' ? std::string("'\\''") : std::string(1, *p);
  std::string out;
  for (const char* p = text; *p; ++p)
    out += *p == 'C' ? symbol : *p == 'F' ? fraction : std::string(1, *p);
  return out;
}

}  // namespace

int numeric_element(const char* p) {
  int n = mask_char(p);
  if (n != 1) return n;
  if (*p == '\\') return mask_char(p + 1) ? 1 + mask_char(p + 1) : -1;
  if (*p != '\'' && *p != '[') return 1;
  char close = *p == '[' ? ']' : '\'';
  int len = 1;
  for (int m; p[len] != close; len += m)
    if ((m = mask_char(p + len)) == 0) return -1;
  return len + 1;
}

int expand_currency(const char* mask, const IntlSettings& intl, std::string* work) {
  if (same_word(mask, "[currency]")) {
    *work = pattern(false, intl) + ";" + pattern(true, intl);
    return SHFMT_OK;
  }
  work->clear();
  int section = 1;
  for (int n; (n = numeric_element(mask)) != 0; mask += n) {
    if (n < 0) {
      *work += mask;  // the compiler reports the unfinished element
      return SHFMT_OK;
    }
    if (*mask == ';') ++section;
    char word[10];
    if (*mask == '[' && n == 10) {
      memcpy(word, mask + 1, 8);
      word[8] = '\0';
      if (same_word(word, "CURRENCY")) {
        if (section > 3) return SHFMT_ERR_KEYWORD;
        *work += pattern(section == 2, intl);
        continue;
      }
    }
    work->append(mask, static_cast<size_t>(n));
  }
  return SHFMT_OK;
}

}  // namespace kvfmt
