// A statement with retrieval-argument references (":name") made runnable
// for a design tool: every reference outside a quoted string gives way to a
// default value of its declared type, and the tool learns which declared
// argument the statement does not use.
#include <string.h>

#include "core/api/rztext.h"
#include "kvcrt.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "kvrzinfo.h"
#include "shdt.h"
#include "windows.h"

namespace {

// A reference longer than a declared name can be matches none.
constexpr size_t kNameMax = sizeof(rzInfoArgument::name) - 1;
// The room the result starts with for each ":"; it grows past it.
constexpr size_t kRoomPerColon = 100;

bool trail_byte(uint8_t c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// A lead byte with its trail byte after it: a double-byte character.
bool double_byte(const uint8_t* p) { return _ismbblead(p[0]) && trail_byte(p[1]); }

bool name_byte(uint8_t c) { return c >= 0x80 || c == '_' || c == '$' || _ismbcalnum(c) || _ismbcalpha(c); }

struct Output {
  KVSTG_POOL* pool;
  RZ_TEXTBUF buf = {nullptr, 0, 0};
  bool add(char c) { return rzTextAppendChar(pool, nullptr, &buf.text, &buf.capacity, &buf.length, c) != 0; }
  bool add(const char* s) { return rzTextAppend(pool, nullptr, &buf.text, &buf.capacity, &buf.length, s) != 0; }
};

// The driver's literal of a date-time for the transaction, 14 July 1990 at
// midnight, with the time or the date part marked absent; without a
// transaction there is no driver to ask and nothing is added.
bool add_date(Output* out, DBI_TRANSACTION* transaction, bool date, bool time) {
  if (!transaction) return true;
  SH_TIME value = {0, 90, 6, 14, 0, 0, 0, 0};
  if (!time) value.hour = SH_NO_TIME;
  if (!date) value.year = SH_NO_DATE;
  char* literal = nullptr;
  DBI_DateString(transaction, &value, &literal);
  return !literal || out->add(literal);
}

// The default value of a declared type.
bool add_default(Output* out, DBI_TRANSACTION* transaction, uint8_t type) {
  switch (type) {
    case RZ_INFO_ARG_NUMBER: case RZ_INFO_ARG_NUMBER_LIST: return out->add("0");
    case RZ_INFO_ARG_STRING: case RZ_INFO_ARG_STRING_LIST: return out->add("'0'");
    case RZ_INFO_ARG_DATETIME: case RZ_INFO_ARG_DATETIME_LIST: return add_date(out, transaction, true, true);
    case RZ_INFO_ARG_DATE: case RZ_INFO_ARG_DATE_LIST: return add_date(out, transaction, true, false);
    case RZ_INFO_ARG_TIME: case RZ_INFO_ARG_TIME_LIST: return add_date(out, transaction, false, true);
    default: return true;
  }
}

// The declaration the name gives, compared without regard to case, in
// declaration order; -1 for none. A declared name is read within its
// field whatever the block holds there.
int32_t find(const rzInfoArgumentList* d, const char* name) {
  char declared[sizeof(rzInfoArgument::name) + 1];
  for (uint16_t i = 0; i < d->count; ++i) {
    memcpy(declared, d->args[i].name, sizeof d->args[i].name);
    declared[sizeof d->args[i].name] = 0;
    if (lstrcmpiA(declared, name) == 0) return i;
  }
  return -1;
}

// The text with its references replaced; false when a reference names no
// declaration (or there are none) or no memory is left.
bool substitute(Output* out, const uint8_t* p, const rzInfoArgumentList* d, uint16_t* used,
                DBI_TRANSACTION* transaction) {
  while (*p) {
    if (*p == ':' && (p[1] >= 0x80 || _ismbcalpha(p[1]))) {
      if (!d) return false;
      char name[kNameMax + 1];
      size_t length = 0;
      ++p;
      while (*p && name_byte(*p)) {
        size_t take = double_byte(p) ? 2 : 1;
        if (length + take > kNameMax) return false;
        memcpy(name + length, p, take);
        length += take;
        p += take;
      }
      name[length] = 0;
      int32_t match = find(d, name);
      if (match < 0) return false;
      used[match] = 1;
      if (!add_default(out, transaction, d->args[match].type)) return false;
      continue;
    }
    if (*p == '\'') {
      // A quoted string: copied whole; two quotes in a row stand for one.
      if (!out->add(static_cast<char>(*p++))) return false;
      while (*p) {
        if (*p == '\'' && p[1] != '\'') break;
        if (*p == '\'' && !out->add(static_cast<char>(*p++))) return false;
        if (!out->add(static_cast<char>(*p++))) return false;
      }
      if (*p && !out->add(static_cast<char>(*p++))) return false;
      continue;
    }
    if (double_byte(p) && !out->add(static_cast<char>(*p++))) return false;
    if (!out->add(static_cast<char>(*p++))) return false;
  }
  return true;
}

}  // namespace

extern "C" KVEXPORT char* KVAPI rzDefaultArgs(KVSTG_POOL* pool, const char* statement, DBI_TRANSACTION* transaction,
                                              const void* declarations, int16_t* unused) {
  if (unused) *unused = -2;
  if (!pool || !statement) return nullptr;
  const rzInfoArgumentList* d = static_cast<const rzInfoArgumentList*>(declarations);
  const uint16_t count = d ? d->count : 0;
  // One used mark per declaration; at least one, so that it is never null.
  uint16_t* used = static_cast<uint16_t*>(kvstg_alc(pool, 2u * (count + 1u), nullptr));
  if (!used) return nullptr;
  memset(used, 0, 2u * (count + 1u));
  Output out{pool};
  size_t room = strlen(statement) + 1;
  for (const char* c = statement; *c; ++c)
    if (*c == ':') room += kRoomPerColon;
  out.buf.text = static_cast<char*>(kvstg_alc(pool, static_cast<DWORD>(room), nullptr));
  bool done = out.buf.text != nullptr;
  if (done) {
    out.buf.text[0] = 0;
    out.buf.capacity = static_cast<int32_t>(room);
    done = substitute(&out, reinterpret_cast<const uint8_t*>(statement), d, used, transaction);
  }
  if (!done) {
    kvstg_fee(pool, out.buf.text);
    kvstg_fee(pool, used);
    return nullptr;
  }
  if (unused) {
    *unused = -1;
    for (uint16_t i = 0; i < count; ++i)
      if (!used[i]) {
        *unused = static_cast<int16_t>(i);
        break;
      }
  }
  kvstg_fee(pool, used);
  return out.buf.text;
}

extern "C" KVEXPORT void KVAPI rzDefaultArgsFree(KVSTG_POOL* pool, char* text) {
  if (pool) kvstg_fee(pool, text);
}
