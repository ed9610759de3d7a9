// A column definition of the table entry: column=(attribute=value ...).
#include <limits.h>

#include "core/api/rztable.h"
#include "rzkeyword_tables.h"
#include "table_local.h"

using namespace rztable;

namespace {

// The type code and value length of each type word; char and decimal take
// their length and precision from the number in parentheses.
struct TypeForm {
  uint8_t type;
  // Zero for blob and timestamp, and for char until read_type fills it in. Decimal keeps 16
  // whatever its number is.
  int32_t length;
};

// The default takes both words for ulong, and with them any id that has no case. A new type word
// needs its own case here, or it silently becomes a ulong.
TypeForm type_form(int id) {
  switch (id) {
    case RZ_KW_COLTYPE_BLOB: return {RZ_TYPE_BLOB, 0};
    case RZ_KW_COLTYPE_CHAR: return {RZ_TYPE_CHAR, 0};
    case RZ_KW_COLTYPE_DATE: return {RZ_TYPE_DATE, 12};
    case RZ_KW_COLTYPE_DATETIME: return {RZ_TYPE_DATETIME, 12};
    case RZ_KW_COLTYPE_DECIMAL: return {RZ_TYPE_DECIMAL, 16};
    case RZ_KW_COLTYPE_LONG: return {RZ_TYPE_LONG, 4};
    case RZ_KW_COLTYPE_NUMBER: return {RZ_TYPE_NUMBER, 8};
    case RZ_KW_COLTYPE_REAL: return {RZ_TYPE_REAL, 4};
    case RZ_KW_COLTYPE_TIME: return {RZ_TYPE_TIME, 12};
    case RZ_KW_COLTYPE_TIMESTAMP: return {RZ_TYPE_TIMESTAMP, 0};
    default: return {RZ_TYPE_ULONG, 4}; /* ULONG, UNSIGNEDLONG */
  }
}

// "(n)" behind char or decimal: n, or -1 when it is missing or negative.
int32_t type_size(RZ_COMPILE_STATE* cs) {
  if (!take(cs, SH_TOKEN_LPAREN)) return -1;
  int32_t n = 0;
  uint16_t error = 0;
  rzCompileInteger(cs, &n, &error);
  // A negative number is refused here, which keeps -1 free to mean failure.
  if (error || n < 0 || !take(cs, SH_TOKEN_RPAREN)) return -1;
  return n;
}

// type=word: the column's type, length and precision; false when it fails.
bool read_type(RZ_COMPILE_STATE* cs, RZ_COLUMN* column) {
  int id = word_id(cs, rzColumnTypeKeywords, rzColumnTypeKeywordsCount);
  // Both negative answers of word_id end here, the unknown word and the token that is no word.
  if (id < 0) return false;
  TypeForm form = type_form(id);
  column->type = form.type;
  column->length = form.length;
  if (form.type == RZ_TYPE_CHAR || form.type == RZ_TYPE_DECIMAL) {
    int32_t n = type_size(cs);
    if (n < 0) return false;
    if (form.type == RZ_TYPE_CHAR) {
      // n + 1 below would overflow.
      if (n == INT32_MAX) return false;
      column->length = n + 1;
    } else {
      // The cap comes before the narrowing to a byte: decimal(300) gives the maximum, where a cast
      // alone would give 300 - 256 = 44.
      column->precision = static_cast<uint8_t>(n > RZ_DECIMAL_MAX_PRECISION ? RZ_DECIMAL_MAX_PRECISION : n);
    }
  }
  return true;
}

// A yes/no value that sets or clears the flag.
bool read_flag(RZ_COMPILE_STATE* cs, RZ_COLUMN* column, uint16_t flag, bool when) {
  uint16_t error = 0;
  bool yes = rzCompileYesNo(cs, &error) != 0;
  if (error) return false;
  // when is the answer that sets the flag. For updatewhereclause it is false, so "no" sets
  // RZ_COL_NO_UPDATEWHERE and "yes" clears it. Clearing matters when an attribute is repeated: the
  // last one counts.
  if (yes == when)
    column->flags |= flag;
  else
    column->flags &= static_cast<uint16_t>(~flag);
  return true;
}

// One attribute's value; false when it fails.
bool read_attribute(RZ_COMPILE_STATE* cs, RZ_COLUMN* column, int id, bool* typed) {
  uint16_t error = 0;
  switch (id) {
    case RZ_KW_TABCOL_COMPUTE: return read_text(cs, &column->compute.text);
    case RZ_KW_TABCOL_DBNAME: return read_text(cs, &column->dbName);
    case RZ_KW_TABCOL_ID: {
      int32_t ignored = 0;
      // The number is read only to move past it and to refuse a malformed one such as 1.5. Its
      // value is not stored.
      rzCompileInteger(cs, &ignored, &error);
      return !error;
    }
    case RZ_KW_TABCOL_IDENTITY: return read_flag(cs, column, RZ_COL_IDENTITY, true);
    case RZ_KW_TABCOL_INITIAL: return read_text(cs, &column->initial);
    case RZ_KW_TABCOL_KEY: return read_flag(cs, column, RZ_COL_KEY, true);
    case RZ_KW_TABCOL_NAME: {
      char* name = rzCompileName(cs, &error);
      // Checked before the slot is touched, so a failed read leaves an earlier name in place for
      // free_column.
      if (error) return false;
      replace_text(cs, &column->name, name);
      return true;
    }
    case RZ_KW_TABCOL_CRITERIA_DIALOG: return read_flag(cs, column, RZ_COL_CRITERIA_DIALOG, true);
    // The assignment is meant: it notes for the final check that a type was read, and returns the
    // same result.
    case RZ_KW_TABCOL_TYPE: return *typed = read_type(cs, column);
    case RZ_KW_TABCOL_UPDATE: return read_flag(cs, column, RZ_COL_UPDATE, true);
    case RZ_KW_TABCOL_UPDATEWHERECLAUSE: return read_flag(cs, column, RZ_COL_NO_UPDATEWHERE, false);
    case RZ_KW_TABCOL_VALIDATION: return read_text(cs, &column->validation.text);
    case RZ_KW_TABCOL_VALIDATIONMSG: return read_text(cs, &column->validationMsg.text);
    case RZ_KW_TABCOL_VALUES: return read_text(cs, &column->values);
    default: return false;
  }
}

// Frees the texts of a column record that failed, and the record.
void free_column(RZ_COMPILE_STATE* cs, RZ_COLUMN* column) {
  // Every text slot that read_attribute can fill must be listed here, or a failed definition leaks
  // it. Slots not filled are still null from pool_zalloc.
  char* texts[] = {column->name,    column->dbName,          column->compute.text,          column->initial,
                   column->values,  column->validation.text, column->validationMsg.text};
  for (char* text : texts) kvstg_fee(cs->pool, text);
  kvstg_fee(cs->pool, column);
}

}  // namespace

// The caller owns the returned record, which lies in the instance pool. On failure nothing of it
// is left.
extern "C" RZ_COLUMN* rzCompileTableColumn(RZ_COMPILE_STATE* cs, uint16_t /*flag*/) {
  RZ_COLUMN* column = static_cast<RZ_COLUMN*>(pool_zalloc(cs, sizeof(RZ_COLUMN)));
  if (!column) return nullptr;
  bool ok = take(cs, SH_TOKEN_LPAREN);
  bool typed = false;
  uint16_t id = 0;
  while (ok) {
    int attribute = rzCompileAttribute(cs, rzTableColumnKeywords, rzTableColumnKeywordsCount, &id);
    // Zero means that no further attribute follows, which is the normal end of the loop. A
    // negative answer is an error and makes ok false.
    if (attribute == 0) break;
    ok = attribute > 0 && read_attribute(cs, column, id, &typed);
  }
  // Decided only after the loop, because the attributes may come in any order and compute may be
  // the last.
  bool computed = column->compute.text != nullptr;
  // For (type=number name=a) typed is true, but dbName is null and nothing is computed, so the
  // definition fails. The ")" is taken only when the rest is complete.
  ok = ok && (typed || computed) && (column->dbName || computed) && take(cs, SH_TOKEN_RPAREN);
  if (!ok) {
    free_column(cs, column);
    return nullptr;
  }
  return column;
}
