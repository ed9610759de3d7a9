// Appending a row whose items hold the columns' initial values.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "kvplat_base.h"
#include "rows/api/rzinitial.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"
#include "shdt.h"
#include "shintl.h"

namespace {

// The initial-value keywords; each has a Japanese synonym of the same
// effect, compared as the CP932 text it is inside the system.
enum class Keyword { None, Null, Spaces, Empty, Today };

struct KeywordEntry {
  const char* word;
  const char* synonym; /* UTF-8 in this source */
  Keyword keyword;
};
constexpr KeywordEntry kKeywords[] = {
    {"null", "Null を設定", Keyword::Null},
    {"spaces", "スペースで埋める", Keyword::Spaces},
    {"empty", "空白文字列を設定", Keyword::Empty},
    {"today", "Today() を設定", Keyword::Today},
};

std::string cp932(const char* utf8) {
  char out[64];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

Keyword keywordOf(const char* text) {
  static const std::string synonyms[] = {cp932(kKeywords[0].synonym), cp932(kKeywords[1].synonym),
                                         cp932(kKeywords[2].synonym), cp932(kKeywords[3].synonym)};
  for (size_t i = 0; i < sizeof kKeywords / sizeof kKeywords[0]; ++i)
    if (strcasecmp(text, kKeywords[i].word) == 0 || synonyms[i] == text)
      return kKeywords[i].keyword;
  return Keyword::None;
}

// The text without thousands separators, its decimal separator a point.
double realOf(const char* text) {
  std::string normal(strlen(text) + 1, '\0');
  shNormalizeReal(normal.data(), text);
  return atof(normal.c_str());
}

// A new value block of the column's type for the initial text, or null.
void* initialValue(RZ_INSTANCE* in, const RZ_COLUMN& column) {
  const char* text = column.initial;
  if (!text || (in->state1 & RZ_SF1_QUERY_MODE))
    return nullptr;
  KVSTG_POOL* pool = in->pool;
  KVSTG_SUBPOOL* sub = in->sub;
  const uint8_t type = column.type;
  switch (keywordOf(text)) {
    case Keyword::Null:
      return nullptr;
    case Keyword::Spaces: {
      if (type != RZ_TYPE_CHAR)
        return nullptr;
      std::string blanks(column.length > 1 ? column.length - 1 : 0, ' ');
      return rzItemValueCopy(pool, sub, type, blanks.c_str());
    }
    case Keyword::Empty:
      return type == RZ_TYPE_CHAR ? rzItemValueCopy(pool, sub, type, "") : nullptr;
    case Keyword::Today: {
      if (type != RZ_TYPE_DATETIME && type != RZ_TYPE_DATE && type != RZ_TYPE_TIME)
        return nullptr;
      SH_TIME now;
      shdtNow(&now);
      // The copy drops the time of a date and the date of a time.
      return rzItemValueCopy(pool, sub, type, &now);
    }
    case Keyword::None:
      break;
  }
  switch (type) {
    case RZ_TYPE_CHAR:
      return rzItemValueCopy(pool, sub, type, text);
    case RZ_TYPE_NUMBER: {
      double value = realOf(text);
      return rzItemValueCopy(pool, sub, type, &value);
    }
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: {
      SH_TIME value;
      int kind = type == RZ_TYPE_DATETIME ? SHDT_DATETIME : type == RZ_TYPE_DATE ? SHDT_DATE : SHDT_TIME;
      if (shdtParse(&value, text, kind) != 0)
        return nullptr;
      return rzItemValueCopy(pool, sub, type, &value);
    }
    case RZ_TYPE_DECIMAL: {
      SH_DEC parsed, rounded;
      if (!ConvAsciiToDecimal(&parsed, text) || !RoundDecimal(&rounded, &parsed, column.precision))
        return nullptr;
      return rzItemValueCopy(pool, sub, type, &rounded);
    }
    case RZ_TYPE_REAL: {
      float value = static_cast<float>(realOf(text));
      return rzItemValueCopy(pool, sub, type, &value);
    }
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: {
      // Truncated toward zero; a value outside the type's range wraps as
      // the 32-bit conversion of the double does.
      double value = realOf(text);
      if (!(value > -4294967296.0 && value < 4294967296.0))
        value = 0;
      int32_t word = type == RZ_TYPE_LONG ? static_cast<int32_t>(static_cast<long long>(value))
                                          : static_cast<int32_t>(static_cast<uint32_t>(static_cast<long long>(value)));
      return rzItemValueCopy(pool, sub, type, &word);
    }
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" void rzRowAppendInitial(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store)
    return;
  const int32_t row = store->primaryCount;
  bool appended = false;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    const RZ_COLUMN& column = store->column[c];
    if (column.compute.text)
      continue;
    void* value = initialValue(in, column);
    if (!rzLoadItem(store, in->pool, in->sub, row, c, value)) {
      if (value)
        kvstg_fee(in->pool, value);
      if (!appended)
        return;  // no memory for the row: nothing was appended
      continue;
    }
    appended = true;
  }
  if (appended)
    rzRowTrailer(store->primaryRows[row])->status |= RZ_ROW_NEW;
}
