// The international settings of the "intl" section of win.ini. They are kept
// in memory with the profile layer's change counter of the file, so that the
// date parser, which must see the current date order, reads the file again
// only after it has changed and otherwise costs no file access.
#include <string.h>

#include <mutex>

#include "cp932text.h"
#include "fjstr.h"
#include "intl.h"
#include "shintl.h"
#include "winprofile.h"

namespace kvfmt {
namespace {

const char kSection[] = "intl";

// The first character of the value (nothing for an empty value).
void read_char(const char* key, const char* fallback, char (&room)[3]) {
  char value[64];
  GetProfileStringA(kSection, key, fallback, value, sizeof value);
  int n = fmbsnbcnt(value, 1);
  memcpy(room, value, static_cast<size_t>(n));
  room[n] = '\0';
}

int read_int(const char* key, int fallback) { return static_cast<int>(GetProfileIntA(kSection, key, fallback)); }

IntlSettings read_settings() {
  IntlSettings s;
  read_char("sDecimal", ".", s.decimal);
  read_char("sThousand", ",", s.thousand);
  char currency[64];
  GetProfileStringA(kSection, "sCurrency", "$", currency, sizeof currency);
  copy_cut(s.currency, sizeof s.currency, currency);
  s.currency_layout = read_int("iCurrency", 0);
  s.currency_digits = read_int("iCurrDigits", 2);
  s.negative_layout = read_int("iNegCurr", 0);
  s.grouping = read_int("sGrouping", 3);
  int order = read_int("iDate", kMonthDayYear);
  s.date_order = order == kDayMonthYear || order == kYearMonthDay ? order : kMonthDayYear;
  s.country = read_int("iCountry", 1);
  return s;
}

std::mutex g_lock;
bool g_loaded = false;
IntlSettings g_settings;
DWORD g_generation;  // of win.ini when the settings were read

// Reads the settings under the lock. The counter is taken first: a change
// while the file is read moves it again, and the next call reads again.
void reload_locked(DWORD generation) {
  g_generation = generation;
  g_settings = read_settings();
  g_loaded = true;
}

}  // namespace

IntlSettings intl_settings() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_loaded) reload_locked(kvplat_profile_generation(nullptr));
  return g_settings;
}

IntlSettings intl_settings_current() {
  DWORD generation = kvplat_profile_generation(nullptr);
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_loaded || generation != g_generation) reload_locked(generation);
  return g_settings;
}

}  // namespace kvfmt

// The month and weekday names are loaded at their first use, not here.
void KVAPI kvshr_intl(void) {
  DWORD generation = kvplat_profile_generation(nullptr);
  std::lock_guard<std::mutex> guard(kvfmt::g_lock);
  kvfmt::reload_locked(generation);
}
