/* Finding the event prototypes of a class. */
#include <string.h>

#include "typedef_local.h"
#include "event_local.h"
#include "fjstr.h"
#include "winnls.h"

bool ev_resolve(obThis* ctx, OB_CLASS_HNDL cls, EvClass* out) {
  OB_GROUP* from = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  const uint16_t asked = OB_HNDL_CLASS(cls);
  if (!from && OB_CLASS_KIND(asked) == OB_KIND_SYSTEM) from = ctx->system_group;
  if (!from) return false;
  OB_GROUP* g = from;
  uint16_t id = asked;
  OB_CLASS_DEF* def = td_resolve(ctx, &g, &id);
  if (!def || !def->header) return false;
  *out = {g, id, def, id == asked && td_direct(ctx, from, asked, g)};
  return true;
}

namespace {

const char* bare_name(const char* name) { return !name ? "" : name[0] == '+' ? name + 1 : name; }

// The stored form of the bare name of length bytes into out (length + 2
// bytes), its single-byte capitals lowered as fjstrlwr lowers them; whether
// every character was a single-byte one (a name with double-byte characters
// takes fjstrlwr).
bool lower_single_bytes(const char* bare, size_t length, char* out) {
  out[0] = '+';
  bool single = true;
  for (size_t i = 0; i < length; ++i) {
    const char c = bare[i];
    single = single && static_cast<unsigned char>(c) < 0x80;
    out[i + 1] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  out[length + 1] = '\0';
  return single;
}

}  // namespace

std::string ev_routine_name(const char* name) {
  const char* bare = bare_name(name);
  const size_t length = strlen(bare);
  std::string s(length + 1, '+');
  if (!lower_single_bytes(bare, length, &s[0])) {
    s.replace(1, std::string::npos, bare);
    fjstrlwr(&s[0]);
  }
  return s;
}

const char* ev_proto_name(const OB_GROUP* group, const OB_PROTOTYPE* p) {
  return (const char*)OB_CONST_ADDR(group->type_table->proto_names, p->name);
}

uint16_t ev_find(obThis* ctx, const EvClass& c, const std::string& name) {
  const OB_CLASS_DEF* def = c.def;
  uint16_t protos = def->proto_list ? def->header->protos : 0;
  OB_LOOKSYM* names = &c.def->routine_names;
  uint16_t sym = names->lookup ? ob_looksym_reference(ctx, names, name.c_str()) : (uint16_t)OB_NO_INDEX;
  if (sym != OB_NO_INDEX && sym < names->lookup->count) {
    uint32_t k = names->lookup->entries[sym].value.value & 0xFFFFu;
    if (k < protos && (def->proto_list[k].record->flags & OB_PROTO_EVENT) &&
        strcmp(ev_proto_name(c.group, def->proto_list[k].record), name.c_str()) == 0)
      return (uint16_t)k;
  }
  // A name changed by ob_update_event keeps the case it was given, so the
  // prototypes are compared without regard to case.
  for (uint16_t k = 0; k < protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    if ((p->flags & OB_PROTO_EVENT) && lstrcmpiA(ev_proto_name(c.group, p), name.c_str()) == 0) return k;
  }
  return OB_NO_INDEX;
}
