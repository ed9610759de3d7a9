// The condition of a blob statement: the tableblob object's KEYCLAUSE with
// the row's values put in for its column references (":name", ":#name",
// ":#3"), each as an SQL literal; quoted parts stay as written.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/rzentries.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "fjstr.h"
#include "kvcrt.h"
#include "present/api/rzblob.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzselect.h"
#include "shdec.h"
#include "shhash.h"

namespace {

bool lead(unsigned char c) { return c >= 0x80 && _ismbblead(c); }

bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool name_byte(unsigned char c) {
  return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80;
}

// The column a reference names: a name through the instance's expression
// names, digits as its number; 0 for none.
int32_t referenced_column(RZ_INSTANCE* in, const std::string& name) {
  if (name.empty()) return 0;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!letter(first) && first < 0x80) return static_cast<int32_t>(strtol(name.c_str(), nullptr, 10));
  if (!in->parse_context) rzInitParseContext(in);
  RZ_PARSE_CONTEXT* pc = in->parse_context;
  if (!pc || !pc->column_hash) return 0;
  std::string key = name;
  fjstrlwr(key.data());
  const auto* column = static_cast<const RZ_PARSE_COLUMN*>(shhash_search(pc->column_hash, key.c_str()));
  return column ? static_cast<int32_t>(column->number) : 0;
}

bool add(RZ_INSTANCE* in, RZ_TEXTBUF* t, const char* s) {
  return rzTextAppend(in->pool, in->sub, &t->text, &t->capacity, &t->length, s) != 0;
}

bool quoted(RZ_INSTANCE* in, RZ_TEXTBUF* t, const char* text) {
  char* literal = rzTextLiteral(in->pool, in->sub, text);
  const bool ok = literal && add(in, t, literal);
  kvstg_fee(in->pool, literal);
  return ok;
}

bool date_text(RZ_INSTANCE* in, DBI_TRANSACTION* tr, RZ_TEXTBUF* t, uint8_t type, const SH_TIME* value) {
  SH_TIME copy = *value;
  if (type == RZ_TYPE_DATE) copy.hour = SH_NO_TIME;
  if (type == RZ_TYPE_TIME) copy.year = SH_NO_DATE, copy.spare = 0;
  char* text = nullptr;
  DBI_DateString(tr, &copy, &text);
  return !text || add(in, t, text);
}

}  // namespace

extern "C" int32_t rzBlobKeyValue(RZ_INSTANCE* in, DBI_TRANSACTION* tr, RZ_ROW** rows, int32_t row, int16_t c,
                                  RZ_TEXTBUF* t) {
  RZ_ROW_STORE* s = in->row_store;
  const uint8_t type = s->column[c].type;
  void* value = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, rows[row][c]);
  if (!value) return add(in, t, "NULL");
  // Numbers go as their exact text: the display format could round a key
  // to another row's.
  char room[64] = "";
  bool ok = true;
  switch (type) {
    case RZ_TYPE_CHAR: ok = quoted(in, t, static_cast<const char*>(value)); break;
    case RZ_TYPE_NUMBER: rzNumberLiteral(*static_cast<const double*>(value), room); break;
    case RZ_TYPE_LONG: rzNumberLiteral(*static_cast<const int32_t*>(value), room); break;
    case RZ_TYPE_ULONG: rzNumberLiteral(*static_cast<const uint32_t*>(value), room); break;
    case RZ_TYPE_REAL: rzRealLiteral(*static_cast<const float*>(value), room); break;
    case RZ_TYPE_DECIMAL: ConvDecimalToAscii(room, static_cast<const SH_DEC*>(value)); break;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: ok = date_text(in, tr, t, type, static_cast<const SH_TIME*>(value)); break;
    default: break;  // timestamps, blobs and OLE cells have no literal
  }
  if (room[0]) ok = add(in, t, room);
  rzItemRelease(s, in->pool, c, s->storageMode, value);
  return ok;
}

extern "C" int32_t rzBlobKeyClause(RZ_INSTANCE* in, DBI_TRANSACTION* tr, RZ_OBJECT* display, RZ_ROW** rows,
                                   int32_t row, RZ_TEXTBUF* t) {
  const char* p = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(display)->key_clause;
  if (!p) return add(in, t, "");
  const int32_t last = in->row_store->cellCount - 1;
  std::string plain;
  bool ok = true;
  auto flush = [&]() {
    ok = ok && add(in, t, plain.c_str());
    plain.clear();
  };
  while (*p && ok) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const unsigned char next = static_cast<unsigned char>(p[1]);
    if (c == ':' && (letter(next) || next >= 0x80 || next == '#')) {
      p += next == '#' ? 2 : 1;
      std::string name;
      while (*p && name_byte(static_cast<unsigned char>(*p))) {
        const int bytes = lead(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
        name.append(p, bytes);
        p += bytes;
      }
      const int32_t column = referenced_column(in, name);
      flush();
      if (ok && column >= 1 && column <= last)
        ok = rzBlobKeyValue(in, tr, rows, row, static_cast<int16_t>(column), t) != 0;
      continue;
    }
    if (c == '\'') {
      // The quoted part as written: a doubled quote stays inside it.
      plain += *p++;
      while (*p) {
        if (*p == '\'' && p[1] == '\'') {
          plain += "''";
          p += 2;
          continue;
        }
        const bool end = *p == '\'';
        const int bytes = lead(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
        plain.append(p, bytes);
        p += bytes;
        if (end) break;
      }
      continue;
    }
    const int bytes = lead(c) && next ? 2 : 1;
    plain.append(p, bytes);
    p += bytes;
  }
  flush();
  return ok;
}
