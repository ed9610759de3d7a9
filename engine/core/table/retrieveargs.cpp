// The argument references of the select statement: ":name" outside quoted
// literals becomes the byte 0x01 and an entry of the reference list.
#include <string.h>

#include "core/api/rztable.h"
#include "kvcrt.h"
#include "table_local.h"

using namespace rztable;

namespace {

bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Bytes of the character at p: 2 for a lead byte with its trail byte.
size_t char_size(const unsigned char* p) { return is_lead(p[0]) && is_trail(p[1]) ? 2 : 1; }

bool continues_name(unsigned char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80;
}

// The list grown by the reference name (pool copy of [begin, end)).
bool add_reference(RZ_COMPILE_STATE* cs, RZ_ARG_REF_LIST** list, const char* begin, size_t length) {
  uint16_t count = *list ? (*list)->count : 0;
  if (count == UINT16_MAX) return false;
  char* name = static_cast<char*>(kvstg_alc(cs->pool, static_cast<DWORD>(length + 1), cs->instance->sub));
  if (!name) return false;
  memcpy(name, begin, length);
  name[length] = 0;
  uint32_t size = sizeof(RZ_ARG_REF_LIST) + (count + 1u) * sizeof(RZ_ARG_REF);
  RZ_ARG_REF_LIST* grown = static_cast<RZ_ARG_REF_LIST*>(kvstg_realc(cs->pool, *list, size, cs->instance->sub));
  if (!grown) {
    kvstg_fee(cs->pool, name);
    return false;
  }
  grown->count = static_cast<uint16_t>(count + 1);
  grown->ref[count].name = name;
  grown->ref[count].def = 0;
  *list = grown;
  return true;
}

}  // namespace

extern "C" char* rzCollectRetrieveArgRefs(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store, const char* text) {
  size_t length = strlen(text);
  // The output never grows: a reference of two bytes or more becomes one.
  char* out = static_cast<char*>(kvstg_alc(cs->pool, static_cast<DWORD>(length + 1), cs->instance->sub));
  if (!out) return nullptr;
  RZ_ARG_REF_LIST* list = nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  char* o = out;
  bool quoted = false;
  while (*p) {
    if (quoted) {
      if (p[0] == '\'' && p[1] == '\'') {
        *o++ = *p++;
        *o++ = *p++;
        continue;
      }
      if (p[0] == '\'') quoted = false;
    } else if (p[0] == '\'') {
      quoted = true;
    } else if (p[0] == ':' && (is_letter(p[1]) || p[1] >= 0x80)) {
      const unsigned char* begin = p++;
      while (*p && continues_name(*p)) p += char_size(p);
      size_t name_length = static_cast<size_t>(p - begin);
      if (!add_reference(cs, &list, reinterpret_cast<const char*>(begin), name_length)) {
        kvstg_fee(cs->pool, out);
        return nullptr;
      }
      *o++ = '\x01';
      continue;
    }
    size_t n = char_size(p);
    memcpy(o, p, n);
    o += n;
    p += n;
  }
  *o = 0;
  store->argRefs = list;
  return out;
}

extern "C" int rzCheckRetrieveArgs(RZ_COMPILE_STATE* /*cs*/, RZ_ROW_STORE* store) {
  RZ_ARG_REF_LIST* refs = store->argRefs;
  if (!refs) return 1;
  RZ_ARG_DEF_LIST* defs = store->argDefs;
  if (!defs) return 0;
  for (uint16_t r = 0; r < refs->count; ++r) {
    const unsigned char* name = reinterpret_cast<const unsigned char*>(refs->ref[r].name + 1);
    uint16_t d = 0;
    while (d < defs->count && _mbsicmp(name, reinterpret_cast<const unsigned char*>(defs->arg[d].name)) != 0) ++d;
    if (d == defs->count) return 0;
    refs->ref[r].def = d;
  }
  return 1;
}
