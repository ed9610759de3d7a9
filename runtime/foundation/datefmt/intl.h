// The process-wide international settings as the date, number and format
// code reads them.
#ifndef KV_INTL_H
#define KV_INTL_H

namespace kvfmt {

// Date orders of the profile key iDate.
enum DateOrder { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

struct IntlSettings {
  char decimal[3];       // sDecimal: one character (1 or 2 bytes) or empty
  char thousand[3];      // sThousand
  char currency[10];     // sCurrency: at most 9 bytes of whole characters
  int currency_layout;   // iCurrency
  int currency_digits;   // iCurrDigits
  int negative_layout;   // iNegCurr
  int grouping;          // sGrouping
  int date_order;        // iDate, as a DateOrder
  int country;           // iCountry
};

// The settings as last read. They are read on first use and again by
// kvshr_intl.
IntlSettings intl_settings();
// The same, read again first when win.ini has changed since the last read
// (by the profile layer's change counter of the file, without a file access).
IntlSettings intl_settings_current();

// Name lists of the string table, each name in a room of kNameRoom bytes.
constexpr int kNameRoom = 30;
enum NameList { kParseMonths, kShortMonths, kLongMonths, kShortDays, kLongDays };
// Name i of the list (parse months 0-23, months 0-11, days 0-6 from Sunday).
const char* intl_name(NameList list, int i);
// The month (1-12) of parse-month name i.
int intl_parse_month(int i);
constexpr int kParseMonthCount = 24;

}  // namespace kvfmt

#endif
