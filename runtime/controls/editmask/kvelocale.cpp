// The process-wide settings the edit mask reads: the "intl" section of the
// Windows profile, the behaviour setting of the runtime's initialization file
// and the month names of the library's strings.
#include <string.h>

#include <mutex>

#include "fjstr.h"
#include "kvcrt.h"
#include "kvefield.h"
#include "controls/api/kvshr.h"
#include "shprofile.h"

namespace {

constexpr char kIntl[] = "intl";
constexpr int kMonthNameId = 800;
constexpr int kMonthNameRoom = 16;
constexpr int kCurrencyRoom = 32;

KveLocale g_locale;
char g_months[12][kMonthNameRoom];
std::once_flag g_first;

char first_char(const char* key, const char* fallback, char empty) {
  char value[64];
  GetProfileStringA(kIntl, key, fallback, value, sizeof value);
  return value[0] ? value[0] : empty;
}

// The text cut to at most room - 1 bytes, never inside a double-byte
// character.
void copy_cut(char* out, int room, const char* text) {
  int n = 0;
  while (text[n]) {
    int step = kveIsLead((unsigned char)text[n]) && text[n + 1] ? 2 : 1;
    if (n + step > room - 1) break;
    n += step;
  }
  memcpy(out, text, (size_t)n);
  out[n] = '\0';
}

void read_am_pm(const char* key, const char* fallback, char (&out)[5]) {
  GetProfileStringA(kIntl, key, fallback, out, sizeof out);
  if (!out[0]) strcpy(out, fallback);
}

void read_locale() {
  KveLocale l = {};
  l.decimal = first_char("sDecimal", ".", '.');
  l.thousand = first_char("sThousand", ",", ',');
  l.currency_position = (int)GetProfileIntA(kIntl, "iCurrency", 0);
  if (l.currency_position < 0 || l.currency_position > 3) l.currency_position = 0;
  char currency[256], joined[260];
  GetProfileStringA(kIntl, "sCurrency", "$", currency, sizeof currency);
  if (l.currency_position == 2) {
    strcpy(joined, currency);
    strcat(joined, " ");
  } else if (l.currency_position == 3) {
    strcpy(joined, " ");
    strcat(joined, currency);
  } else {
    strcpy(joined, currency);
  }
  copy_cut(l.currency, kCurrencyRoom, joined);
  l.currency_length = (int)strlen(l.currency);
  // A grouping outside 1 to 5 has no currency mask of its own: it counts as
  // groups of three.
  l.mon_grouping = (int)GetProfileIntA(kIntl, "sMonGrouping", 3);
  if (l.mon_grouping < 1 || l.mon_grouping > 5) l.mon_grouping = 3;
  l.currency_digits = (int)GetProfileIntA(kIntl, "iCurrDigits", 2);
  read_am_pm("s1159", "AM", l.morning);
  read_am_pm("s2359", "PM", l.afternoon);
  l.auto_complete_dates = g_locale.auto_complete_dates;
  g_locale = l;
  for (int m = 0; m < 12; ++m) {
    if (LoadStringA(KVSHR_Instance, kMonthNameId + m, g_months[m], kMonthNameRoom) <= 0) strcpy(g_months[m], "   ");
  }
}

void read_behaviors() {
  char value[24];
  OS_UtilGetProfStr("Edit Mask Behaviors", "AutoCompleteDates", "YES", value, sizeof value);
  g_locale.auto_complete_dates = _stricmp(value, "YES") == 0;
}

void first_load() {
  read_behaviors();
  read_locale();
}

// Reads both settings when nothing read them yet; true when it did.
bool loaded_first() {
  bool now = false;
  std::call_once(g_first, [&now] {
    first_load();
    now = true;
  });
  return now;
}

}  // namespace

const KveLocale& kveLocale() {
  loaded_first();
  return g_locale;
}

const char* kveMonthName(int month) {
  kveLocale();
  return g_months[month < 0 || month > 11 ? 0 : month];
}

// Each reads its setting afresh, once: a first read has just done so.
void kveLoadLocale() {
  if (!loaded_first()) read_locale();
}

void kveLoadBehaviors() {
  if (!loaded_first()) read_behaviors();
}

void kveLoadSettings() {
  if (!loaded_first()) first_load();
}
