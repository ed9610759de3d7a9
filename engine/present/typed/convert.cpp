// Typed values in the forms of the table's columns.
#include "convert.h"

#include <stdlib.h>
#include <string.h>

#include "present/api/rznotify.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shdt.h"
#include "shintl.h"
#include "windows.h"

namespace {

// What comes from here belongs to in->pool and must be given back to that same pool.
void* pool_block(RZ_INSTANCE* in, size_t size) { return kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub); }

// The type of the argument decides the stored form and its size, so callers cast first: a double
// for a number column, a float for a real one. On failure *block is left as it was.
template <class T>
int16_t put(RZ_INSTANCE* in, const T& value, void** block) {
  void* p = pool_block(in, sizeof value);
  if (!p) return kNoMemory;
  memcpy(p, &value, sizeof value);
  *block = p;
  return kValueFits;
}

// The characters of a char column's value: its declared length, as many
// bytes as fit without splitting a double-byte character.
size_t cut_length(const char* text, size_t room) {
  size_t n = 0;
  while (text[n] && n < room) {
    // A lead byte right before the terminating zero counts as one byte, so the loop cannot step
    // over the end of the text.
    const size_t width = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1] ? 2 : 1;
    // With room 4, "abc" and a double-byte character stop at 3, since 3 + 2 is more than 4.
    if (n + width > room) break;
    n += width;
  }
  return n;
}

// The text with its separators normalised, in a pool block the caller
// frees; null without memory.
char* normalised(RZ_INSTANCE* in, const char* text) {
  // The room is that of the text itself and its zero, so the normalised form must not be longer.
  char* out = static_cast<char*>(pool_block(in, strlen(text) + 1));
  if (out) shNormalizeReal(out, text);
  return out;
}

// The date-time value in the column's form (a date without its time, a
// time without its date).
int16_t put_time(RZ_INSTANCE* in, uint8_t column_type, const SH_TIME& time, void** block) {
  void* p = rzItemValueCopy(in->pool, in->sub, column_type, &time);
  if (!p) return kNoMemory;
  *block = p;
  return kValueFits;
}

int16_t convert_text(RZ_INSTANCE* in, const RZ_COLUMN& column, const char* text, void** block) {
  switch (column.type) {
    case RZ_TYPE_CHAR: {
      // The length counts the terminating zero.
      const size_t room = column.length > 1 ? static_cast<size_t>(column.length - 1) : 0;
      const size_t n = cut_length(text, room);
      // The block has the column's declared length even for a shorter text. A length of 0 or less
      // gives one byte, which holds the empty text. As n is at most length - 1, the zero written
      // at p[n] stays inside.
      char* p = static_cast<char*>(pool_block(in, static_cast<size_t>(column.length > 0 ? column.length : 1)));
      if (!p) return kNoMemory;
      memcpy(p, text, n);
      p[n] = '\0';
      *block = p;
      return kValueFits;
    }
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: {
      const int mode = column.type == RZ_TYPE_DATETIME ? SHDT_DATETIME : column.type == RZ_TYPE_DATE ? SHDT_DATE : SHDT_TIME;
      SH_TIME time{};
      // Nothing is allocated yet, so this return leaves no block behind.
      if (shdtParse(&time, text, mode) != 0) return kBadDateText;
      return put_time(in, column.type, time, block);
    }
    case RZ_TYPE_DECIMAL: {
      SH_DEC read{}, rounded{};
      // Unlike a bad date, a text that is no decimal is not an error: it is stored as zero.
      // Rounding to the column's precision follows, so 12.345 becomes 12.35 with two places.
      if (!ConvAsciiToDecimal(&read, text)) memset(&read, 0, sizeof read);
      RoundDecimal(&rounded, &read, column.precision);
      return put(in, rounded, block);
    }
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: {
      // The C functions read as far as the number goes: "12.5kg" gives 12.5 and "none" gives 0. A
      // long is read by strtol, which stops at the point, so "-42.9" gives -42. A ulong goes
      // through double and int64_t, so 3000000000 is not cut at the signed 32-bit limit.
      char* plain = normalised(in, text);
      if (!plain) return kNoMemory;
      int16_t answer;
      if (column.type == RZ_TYPE_NUMBER)
        answer = put(in, strtod(plain, nullptr), block);
      else if (column.type == RZ_TYPE_REAL)
        answer = put(in, static_cast<float>(strtod(plain, nullptr)), block);
      else if (column.type == RZ_TYPE_LONG)
        answer = put(in, static_cast<int32_t>(strtol(plain, nullptr, 10)), block);
      else
        answer = put(in, static_cast<uint32_t>(static_cast<int64_t>(strtod(plain, nullptr))), block);
      // Freed whether or not put() found memory; the answer is kept until then.
      kvstg_fee(in->pool, plain);
      return answer;
    }
    default: return kValueMisfit;
  }
}

}  // namespace

// A text passes for every column, so a bad date text shows up only in the conversion. Numeric
// codes fit the number type alone, not real, long, ulong or decimal.
bool rzValueFitsColumn(uint8_t code, uint8_t type) {
  switch (code) {
    case RZ_VALUE_TEXT: return true;
    case RZ_VALUE_DOUBLE:
    case RZ_VALUE_INT16:
    case RZ_VALUE_INT32:
    case RZ_VALUE_UINT32: return type == RZ_TYPE_NUMBER;
    case RZ_VALUE_DATETIME: return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME;
    case RZ_VALUE_DATE: return type == RZ_TYPE_DATE;
    case RZ_VALUE_TIME: return type == RZ_TYPE_TIME;
    default: return false;
  }
}

int16_t rzValueConvert(RZ_INSTANCE* in, const RZ_COLUMN& column, uint8_t code, const void* item, void** block) {
  *block = nullptr;
  // Tested here as well, because a load without the check flag has not compared the columns. A
  // null item is a misfit too, so it ends the load.
  if (!item || !rzValueFitsColumn(code, column.type)) return kValueMisfit;
  switch (code) {
    case RZ_VALUE_TEXT: return convert_text(in, column, static_cast<const char*>(item), block);
    case RZ_VALUE_DOUBLE: {
      double v;
      // Copied out by bytes, so the item needs no particular alignment.
      memcpy(&v, item, sizeof v);
      return put(in, v, block);
    }
    case RZ_VALUE_INT16: {
      int16_t v;
      memcpy(&v, item, sizeof v);
      return put(in, static_cast<double>(v), block);
    }
    case RZ_VALUE_INT32:
    case RZ_VALUE_UINT32: {
      int32_t v;
      memcpy(&v, item, sizeof v);
      return put(in, static_cast<double>(v), block);
    }
    // Only the three date-time codes get this far, as the test above turned unknown ones away. All
    // three share one record.
    default: {
      RZ_VALUE_TIMESTAMP record;
      memcpy(&record, item, sizeof record);
      SH_TIME time{};
      time.microsecond = static_cast<int32_t>(record.microseconds);
      // SH_TIME counts years from 1900 and months from 0: December 2023 becomes 123 and 11.
      time.year = static_cast<int16_t>(record.year - 1900);
      time.month = static_cast<uint8_t>(record.month - 1);
      time.day = record.day;
      time.hour = record.hours;
      time.minute = record.minutes;
      time.second = record.seconds;
      // The column's type, not the value's code, decides which part is kept.
      return put_time(in, column.type, time, block);
    }
  }
}
