// The international settings of the "intl" section of win.ini. They are kept
// in memory with the identity of the file they were read from, so that the
// date parser, which must see the current date order, costs a look at the
// file's status and no read while the file is unchanged.
#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>

#include "cp932text.h"
#include "fjstr.h"
#include "intl.h"
#include "kvplat_base.h"
#include "shintl.h"
#include "winprofile.h"

namespace kvfmt {
namespace {

const char kSection[] = "intl";

struct FileIdentity {
  const char* dir = nullptr;  // the Windows directory text it was found in
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  long long ctime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The host path of win.ini in the Windows directory dir, built again only
// when the directory changes (a changed root hands out a new directory text).
// Called under g_lock.
const char* win_ini_path(const char* dir) {
  static const char* built_for = nullptr;
  static std::string path;
  if (dir != built_for) {
    built_for = dir;
    path = std::string(dir) + "/win.ini";
  }
  return path.c_str();
}

FileIdentity win_ini_identity() {
  FileIdentity id;
  id.dir = kvplat_windows_dir();
  struct stat st;
  if (stat(win_ini_path(id.dir), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    id.ctime_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  }
  return id;
}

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
FileIdentity g_identity;

// Reads the settings under the lock.
void reload_locked() {
  g_identity = win_ini_identity();
  g_settings = read_settings();
  g_loaded = true;
}

}  // namespace

IntlSettings intl_settings() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_loaded) reload_locked();
  return g_settings;
}

IntlSettings intl_settings_current() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_loaded || !(win_ini_identity() == g_identity)) reload_locked();
  return g_settings;
}

}  // namespace kvfmt

void KVAPI kvshr_intl(void) {
  {
    std::lock_guard<std::mutex> guard(kvfmt::g_lock);
    kvfmt::reload_locked();
  }
  kvfmt::intl_name(kvfmt::kParseMonths, 0);  // loads the names once
}
