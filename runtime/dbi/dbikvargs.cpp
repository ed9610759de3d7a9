// The retrieval-argument declarations of a select: the ARG entries after a
// graphical select's statement, or after the byte 0x01 that ends a plain
// SQL text, read into the argument list.
#include <string.h>

#include <string>

#include "dbikvsel_local.h"
#include "kvcrt.h"
#include "kvdbisql.h"
#include "shtoken.h"

namespace kv = dbi::kvsel;

namespace {

constexpr WORD kFirstCapacity = 6;
constexpr size_t kNameRoom = sizeof(DBI_KV_ARG::name);

// The header and its entries form one block, so a list grows with one reallocation and is freed
// with one call.
size_t list_bytes(WORD capacity) { return offsetof(DBI_KV_ARGS, args) + capacity * sizeof(DBI_KV_ARG); }

// entry() answers false both at the end of the text and at a fault, so its caller has to look at
// faulty once the loop stops.
class Reader {
 public:
  Reader(SH_TOKEN_STATE* tok) : tok_(tok) {}

  // One ARG(NAME=... TYPE=...) entry; false at the end of the text, a
  // fault sets faulty.
  bool entry(std::string& name, int& type) {
    SH_TOKEN_VALUE* v = shtoken(tok_, SH_TOKEN_NAME);
    if (!v) {
      faulty = !shtokenCheck(tok_, SH_TOKEN_END);
      return false;
    }
    // ORDER and UNION are in this table too but are refused here: once the declarations begin,
    // only ARG entries may follow.
    if (kv::lookup(kv::kTails, taken(v).c_str()) != kv::kTailArg || !shtokenCheck(tok_, SH_TOKEN_LPAREN))
      return faulty = true, false;
    bool has_name = false;
    type = -1;
    while (SH_TOKEN_VALUE* k = shtoken(tok_, SH_TOKEN_NAME)) {
      const int code = kv::lookup(kv::kArgAttrs, taken(k).c_str());
      if (SH_TOKEN_VALUE* eq = shtoken(tok_, SH_TOKEN_OTHER))
        if (taken(eq) != "=") return faulty = true, false;
      // The attribute decides the kind of token: NAME takes a string, TYPE a bare word. An unknown
      // attribute has code -1 and is refused on the next line.
      SH_TOKEN_VALUE* value = shtoken(tok_, code == kv::kArgName ? SH_TOKEN_STRING : SH_TOKEN_NAME);
      if (code < 0 || !value) return faulty = true, false;
      if (code == kv::kArgName)
        name = taken(value), has_name = true;
      else
        type = kv::lookup(kv::kArgTypes, taken(value).c_str());
    }
    // A name that exactly fills the field is refused as well, since its terminator needs the last
    // byte.
    if (!has_name || type < 0 || name.size() >= kNameRoom || !shtokenCheck(tok_, SH_TOKEN_RPAREN))
      return faulty = true, false;
    return true;
  }

  bool faulty = false;

 private:
  std::string taken(SH_TOKEN_VALUE* v) {
    std::string s = v->text;
    // The text was copied first because dropping the last reference frees the value.
    if (--v->refs == 0) kvstg_fee(tok_->pool, v);
    return s;
  }
  SH_TOKEN_STATE* tok_;
};

// Where the declarations start, or null without any.
const char* declarations(const char* text) {
  if (strncmp(text, "KVSELECT", 8) == 0) {
    // The pointer returned is to the word ARG itself, which entry() reads as its first token.
    for (const char* p = text; *p; ++p)
      if (_strnicmp(p, "ARG(", 4) == 0) return p;
    return nullptr;
  }
  const char* mark = strchr(text, 0x01);
  return mark ? mark + 1 : nullptr;
}

}  // namespace

// The return value is 0 on every path, so callers learn the outcome from *result alone: a complete
// list from the pool, or null.
int KVAPI DBI_KVToArgs(const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void** result) {
  *result = nullptr;
  const char* from = text ? declarations(text) : nullptr;
  if (!from) return 0;
  SH_TOKEN_STATE* tok = shtokenInit(pool, sub, from);
  if (!tok) return 0;
  Reader reader(tok);
  auto* list = (DBI_KV_ARGS*)kvstg_alc(pool, (DWORD)list_bytes(kFirstCapacity), sub);
  list->capacity = kFirstCapacity;
  list->count = 0;
  std::string name;
  int type = 0;
  while (list && reader.entry(name, type)) {
    // With six entries held, the seventh raises the capacity to 12 before it is written at index
    // 6.
    if (list->count == list->capacity) {
      const WORD capacity = (WORD)(list->count + kFirstCapacity);
      // The new pointer is kept apart so that the old list can still be freed when the
      // reallocation fails.
      auto* grown = (DBI_KV_ARGS*)kvstg_realc(pool, list, (DWORD)list_bytes(capacity), sub);
      if (!grown) {
        kvstg_fee(pool, list);
        list = nullptr;
        break;
      }
      list = grown;
      list->capacity = capacity;
    }
    DBI_KV_ARG& arg = list->args[list->count++];
    memset(&arg, 0, sizeof arg);
    memcpy(arg.name, name.c_str(), name.size());
    arg.type = kv::argument_type(type);
  }
  shtokenEnd(tok);
  if (!list) return 0;
  // One bad entry discards those read before it, and a 0x01 with nothing after it gives null
  // rather than an empty list.
  if (reader.faulty || list->count == 0) {
    kvstg_fee(pool, list);
    return 0;
  }
  *result = list;
  return 0;
}
