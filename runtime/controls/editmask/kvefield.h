// The record of one edit-mask field and the operations the files of the
// edit-mask module share.
#pragma once

#include <windows.h>

#include "kvedit.h"
#include "shdec.h"
#include "shdt.h"
#include "shformat.h"
#include "shlist.h"

#include <string>

struct KVE_CODETABLE;

// The compiled mask and state of one field. The record is taken as
// kKveFieldBytes zeroed bytes from the field's pool.
struct KVE_FIELD {
  char* mask;
  DWORD format_flags;
  DWORD display_length;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  KVE_DATATYPE type;
  char pending_overwrite[10];
  char pending_insert[2];
  HWND window;
  HWND parent;
  DWORD control_id;
  DWORD decimal_places;
  DWORD key_passed_on;
  DWORD mask_set;
  HWND spin;
  DWORD state;
  char* spin_range;
  DWORD spin_increment;
  double spin_max;
  double spin_min;
  KVE_CODETABLE* code_table;
  DWORD spin_bk_color;
  DWORD first_position;
  WORD year_digits;
  WORD pending_day_of_year;
  short ampm_position;
  // The number mask's display format, compiled when the mask is set (null
  // for other types and until then).
  SH_FORMAT* number_format;
};
constexpr DWORD kKveFieldBytes = 146;
static_assert(sizeof(KVE_FIELD) <= kKveFieldBytes, "the field record fits its 146 bytes");

// State flags.
constexpr DWORD kveOverwrite = 0x1;
constexpr DWORD kveAutoskip = 0x2;
constexpr DWORD kveHasSpin = 0x4;
constexpr DWORD kveTwoPending = 0x8;
constexpr DWORD kveSpinUp = 0x10;
constexpr DWORD kveSpinDown = 0x20;
constexpr DWORD kveSpinCaptured = 0x40;
constexpr DWORD kveSpinUpLeft = 0x80;
constexpr DWORD kveSpinDownLeft = 0x100;
constexpr DWORD kveListOnly = 0x400;
constexpr DWORD kveUseCodeTable = 0x800;
constexpr DWORD kveCodeShown = 0x1000;
constexpr DWORD kveBackDone = 0x2000;
constexpr DWORD kveJustReplaced = 0x4000;
constexpr DWORD kveProgramText = 0x10000;
constexpr DWORD kveDayOfYearFirst = 0x20000;
constexpr DWORD kveAmPm = 0x40000;
constexpr DWORD kvePercent = 0x80000;
constexpr DWORD kveCurrency = 0x100000;
constexpr DWORD kveMaskLiterals = 0x400000;

// The keystroke rule of a placeholder.
enum KveRule {
  kveRuleDigit,      // "#", "0" of strings, "F"
  kveRuleAlnum,      // "A"
  kveRuleAny,        // "X"
  kveRuleUpper,      // "!"
  kveRuleLower,      // "^"
  kveRuleNumber,     // "#", "0" of numbers
  kveRuleYear,       // "Y"
  kveRuleMonth,      // "M"
  kveRuleDay,        // "D"
  kveRuleDayOfYear,  // "J"
  kveRuleHour,       // "H"
  kveRuleMinute,     // "S"
  kveRuleEraYear,    // "N"
  kveRuleEraName,    // "G"
};

struct KVE_MASKCHAR {
  KveRule rule;
  char ch;
  BYTE type;  // 7: every type
};

// The process-wide settings of the locale and behaviour.
struct KveLocale {
  char decimal;
  char thousand;
  int currency_position;  // 0 and 2 before the number, 1 and 3 after
  char currency[32];
  int currency_length;
  int mon_grouping;
  int currency_digits;
  char morning[5];
  char afternoon[5];
  bool auto_complete_dates;
};

struct KVE_ERA {
  BYTE name[5];
  char abbreviation[3];
  int first_year;
  int years;
  int first_day;  // yyyymmdd
  int last_day;
};
extern const KVE_ERA kveEras[4];

// Locale (kvelocale.cpp).
const KveLocale& kveLocale();
void kveLoadLocale();
void kveLoadBehaviors();
// Both read afresh, each once (the behaviours first).
void kveLoadSettings();
// The month name of month 0 to 11 from the library's strings (blank when
// missing), at most 15 bytes.
const char* kveMonthName(int month);

// Field record and window (kvefieldwnd.cpp).
KVE_FIELD* kveFieldFromWindow(HWND window);
// A field for the window from its creation record, attached to it; its mask
// and first value set and its spin made by kveStartField.
KVE_FIELD* kveCreateField(HWND window, const KVE_CREATE* create);
DWORD kveStartField(KVE_FIELD* field, const KVE_CREATE* create);
void kveDestroyField(HWND window, KVE_FIELD* field);
void kveAttachField(HWND window, KVE_FIELD* field);
void kveDetachField(HWND window);
void kveSetBaseProc(WNDPROC base);
WNDPROC kveBaseProc();
LRESULT kveBase(KVE_FIELD* field, UINT message, WPARAM wparam, LPARAM lparam);
// The window text in a pool copy (freed by the caller).
char* kveWindowText(KVE_FIELD* field);
void kveSetWindowText(KVE_FIELD* field, const char* text);

// Mask characters (kvemaskchar.cpp).
const KVE_MASKCHAR* kveFindMaskChar(unsigned int ch, KVE_DATATYPE type);
unsigned int kveMaskCharAt(const char* mask, const char* text, KVE_DATATYPE type, int index);
int kveRunLength(const char* mask);
DWORD kveDisplayLength(const char* mask);
bool kveIsNumberType(KVE_DATATYPE type);
bool kveIsDateType(KVE_DATATYPE type);
bool kveIsLead(unsigned char c);
bool kveIsTrail(unsigned char c);
int kveCharBytes(const char* text);
unsigned char kveUpper(unsigned int ch);
// Whether the five characters at the position are the AM/PM part.
bool kveIsAmPm(const char* at);
// A date-time record with neither date nor time.
SH_TIME kveEmptyTime();

// Compiling (kvecheck.cpp, kvebuild.cpp).
bool kveCheckMask(KVE_FIELD* field, const char* mask);
bool kveBuildLocaleMask(char* buffer, int limit, KVE_DATATYPE kind);
bool kveBuildCurrencyMask(char* buffer, int digits);
// The display format of a number mask: the currency text left out of a
// currency mask, "~" escapes as backslashes; out holds twice the mask.
void kveNumberDisplayFormat(const char* mask, bool currency, char* out);
// The field's compiled display format, compiled on first use after the mask
// was set or the locale changed.
const SH_FORMAT* kveNumberFormat(KVE_FIELD* field);
void kveDropNumberFormat(KVE_FIELD* field);
void kveSetOverwrite(KVE_FIELD* field);

// Calendar and eras (kvecalendar.cpp).
int kveFullYear(int stored_year, int year_digits);
bool kveIsLeap(int full_year);
int kveMonthLength(int month0, int full_year);
int kveDaysBefore(int month0, bool leap);
int kveEraOfDate(const SH_TIME* value, int year_digits);
int kveEraByName(const char* two_chars);
// Whether the era year (and the month 1-12 and day, 0 when not known) lie
// inside the era.
bool kveDateInEra(int era, int era_year, int month, int day);
void kveDayOfYearToDate(int day_of_year, bool leap, int* month0, int* day);

// Formatting (kveformat*.cpp).
// Each writes the display text into out, which holds kveTextRoom bytes;
// strings only by a mask that is not empty.
constexpr int kveTextRoom = 512;
void kveFormatString(KVE_FIELD* field, const char* value, char* out, DWORD* first);
void kveFormatNumber(KVE_FIELD* field, const double* number, const SH_DEC* decimal, char* out, DWORD* flags,
                     DWORD* first);
void kveFormatDate(KVE_FIELD* field, const SH_TIME* value, char* out, DWORD* flags, DWORD* first);
KVE_FORMATTED* kveNewFormatted(KVE_FIELD* field, const char* text, DWORD flags, DWORD first);
char* kveNumberText(KVE_FIELD* field, const char* text);

// Dates read by the mask (kvedateparse.cpp).
SH_TIME* kveParseDateText(KVE_FIELD* field, const char* text);
bool kveReadByMask(KVE_FIELD* field, const char* text, SH_TIME* out);
// A text read by the mask, written canonically and read by the date parser:
// false when a part does not read or the parser refuses it.
bool kveReadCanonical(KVE_FIELD* field, const char* text, SH_TIME* out);
// Whether a text is as long as the mask shows: in bytes, or in characters
// where an era name of two double-byte characters stands in two mask cells.
bool kveFitsMask(const KVE_FIELD* field, const char* text);
int kveParseKind(KVE_DATATYPE type);

// Code tables (kvecodetable.cpp).
struct KVE_CODEPAIR {
  char* display;
  char* data;
};
struct KVE_CODETABLE {
  short capacity;
  short count;
  SH_LIST* list;
  KVE_CODEPAIR* pairs;
};
void kveParseCodeTable(KVE_FIELD* field, const char* text);
void kveFreeCodeTable(KVE_FIELD* field);
const char* kveCodeToDisplay(KVE_FIELD* field, const char* data);
const char* kveDisplayToCode(KVE_FIELD* field, const char* display);
void kveSelectCodeByKey(KVE_FIELD* field, int ch);

constexpr DWORD kveSpinListOnly = KVE_SPIN_LIST_ONLY;
constexpr DWORD kveSpinCodeTable = KVE_SPIN_CODE_TABLE;

// The edit control under a field (kveedit.cpp): byte offsets of the text.
struct KveSel {
  int start;
  int end;
};
KveSel kveGetSel(KVE_FIELD* field);
void kveSelect(KVE_FIELD* field, int start, int end);
void kveSetCaret(KVE_FIELD* field, int position);
void kveRedraw(KVE_FIELD* field, bool on);
void kveNotify(KVE_FIELD* field, WORD code);
void kveSendKeys(KVE_FIELD* field, UINT vk, int count);
void kveSetShift(bool down);
std::string kveText(KVE_FIELD* field);
// Characters of the mask ("~" and what it escapes count one).
int kveMaskLength(const KVE_FIELD* field);
// The mask character governing the character index of the text, and
// whether it is a placeholder (an escaped one is not).
unsigned int kveMaskAt(const KVE_FIELD* field, const std::string& text, int index);
bool kveIsPlaceholder(const KVE_FIELD* field, unsigned int mask_char);
// The AM/PM part's character index in the text, -1 without one.
int kveAmPmIndex(const KVE_FIELD* field, const std::string& text);
int kveCharIndex(const std::string& text, int bytes);
int kveByteOffset(const std::string& text, int index);
// The decimal separator's offset in a number text (the mask's "." with
// point true), 0 when none.
int kveDecimalOffset(const KVE_FIELD* field, const std::string& text, bool point);
// Whether a byte offset lies behind the separator by at most the decimal
// places.
bool kveInDecimalPlaces(const KVE_FIELD* field, const std::string& text, int at);

// Keystroke rules (kvekeys.cpp, kvetype.cpp, kvenumber.cpp).
int kveKeyDown(KVE_FIELD* field, UINT vk, LPARAM data);
int kveTypeChar(KVE_FIELD* field, unsigned int ch, LPARAM data);
int kveTypeNumberChar(KVE_FIELD* field, unsigned int ch, LPARAM data);
int kveClearSelection(KVE_FIELD* field, bool typed, unsigned int key);
int kveMoveCaret(KVE_FIELD* field, UINT key, LPARAM data);
int kveStepsToPlaceholder(KVE_FIELD* field, int index, int direction);
int kveSkipLiterals(KVE_FIELD* field, int index);
void kveReplaceSelection(KVE_FIELD* field, const char* text);
int kveReformatNumber(KVE_FIELD* field, const char* text);
int kveClearNumberSelection(KVE_FIELD* field, bool typed, unsigned int key, KveSel sel, const std::string& text);
int kveDeleteNumber(KVE_FIELD* field, UINT vk);
// The spin (kvespin.cpp, kvespinstep.cpp).
void kveSpinStep(KVE_FIELD* field, HWND spin);
bool kveRegisterSpinClass();
void kveUnregisterSpinClass();

// Clipboard (kveclip.cpp).
void kveCopy(KVE_FIELD* field);
void kvePaste(KVE_FIELD* field);

// A pool copy of the text in the field's pool.
char* kveDup(KVE_FIELD* field, const char* text);
void kveFree(KVE_FIELD* field, void* block);
