// Value texts that the DBMS drivers share: 16-byte decimals and 12-byte date
// and time records to and from the SQL texts of their values, quoted texts
// and the statements a driver hands the runtime, and texts between code
// page 932 (the transaction block) and UTF-8 (the DBMS).
#ifndef KV_DRVVALUES_H
#define KV_DRVVALUES_H

#include <string>

#include <wingdi.h>

#include "kvdbi.h"

namespace kvdrv {

std::string to_utf8(const char* cp932);
std::string to_cp932(const char* utf8);

// A decimal's digits with the point before its scale digits ("-12.125").
std::string decimal_text(const SH_DEC* d);
// The decimal of a number's text (sign, digits, point, exponent); digits
// after the 28th place are dropped. False when the value needs more than the
// 80-bit magnitude, which is then unusable.
bool decimal_from_text(const char* s, SH_DEC* d);

// "yyyy-mm-dd", "hh:mm:ss[.ffffff]" or both, as the type code says.
std::string time_text(const SH_TIME* t, DWORD type);
// The record of such a text (a time zone after the time is ignored), with
// the no-date or no-time mark for a time or a date.
void time_from_text(const char* s, DWORD type, SH_TIME* t);

// Writes a UTF-8 value text of the given bytes into room bytes at out as
// code page 932, NUL-terminated and cut on a character boundary; the
// indicator becomes the full length when it had to be cut, else 0.
void deliver_text(const char* utf8, int bytes, BYTE* out, DWORD room, int32_t* indicator);

// The text between two marks, each mark inside it doubled: a quoted
// literal with '\'', a delimited name with '"'.
std::string enclosed(const char* text, char mark);

// Appends a pool copy of the statement to the block's statement list (515),
// made when there is none; answers the copy.
char* add_statement(DBI_TRANSACTION* t, const std::string& sql);

// The text from the first WHERE outside quotes on, with a blank before it,
// or the empty text.
std::string where_part(const char* text);

// The font columns of the catalogue's table entries (kvcattbl), optional:
// for the data, heading and label fonts in turn their height (negative:
// points), weight, italic, underline, character set, pitch and family, and
// face. kFontColumnCount texts of a row, in that order, fill the table
// record's fonts; a null height leaves its font none.
constexpr int kFontColumnCount = 21;
extern const char kFontColumns[];
void catalogue_fonts(void* fonts, const char* const texts[kFontColumnCount]);

}  // namespace kvdrv

#endif
