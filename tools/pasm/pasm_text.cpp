// Texts of literal constants, type names and class lookups.
#include <stdio.h>
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "pasm_internal.h"

namespace pasm {

std::string quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += (char)c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += (char)c;
    }
  }
  return out + "\"";
}

bool unquote(const std::string& line, size_t* pos, std::string* out) {
  size_t i = *pos;
  if (i >= line.size() || line[i] != '"') return false;
  out->clear();
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case '"': *out += '"'; break;
      case '\\': *out += '\\'; break;
      case 'x': {
        unsigned v = 0;
        if (i + 2 >= line.size() || sscanf(line.substr(i + 1, 2).c_str(), "%2x", &v) != 1) return false;
        *out += (char)v;
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

namespace {

std::string clock_text(const SH_TIME& t) {
  char buf[32];
  if (t.microsecond)
    snprintf(buf, sizeof buf, "%02u:%02u:%02u.%06d", t.hour, t.minute, t.second, (int)t.microsecond);
  else
    snprintf(buf, sizeof buf, "%02u:%02u:%02u", t.hour, t.minute, t.second);
  return buf;
}

std::string day_text(const SH_TIME& t) {
  char buf[32];
  snprintf(buf, sizeof buf, "%04d-%02u-%02u", t.year + 1900, t.month + 1u, t.day);
  return buf;
}

bool read_day(const char* s, SH_TIME* t, int* used) {
  int y = 0, m = 0, d = 0, n = 0;
  if (sscanf(s, "%d-%d-%d%n", &y, &m, &d, &n) != 3 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  t->year = (int16_t)(y - 1900);
  t->month = (uint8_t)(m - 1);
  t->day = (uint8_t)d;
  *used = n;
  return true;
}

bool read_clock(const char* s, SH_TIME* t) {
  int h = 0, mi = 0, se = 0, n = 0;
  if (sscanf(s, "%d:%d:%d%n", &h, &mi, &se, &n) != 3 || h > 23 || mi > 59 || se > 59 || h < 0 || mi < 0 || se < 0)
    return false;
  t->hour = (uint8_t)h;
  t->minute = (uint8_t)mi;
  t->second = (uint8_t)se;
  s += n;
  if (*s == '.') {
    int us = 0, k = 0;
    if (sscanf(s + 1, "%6d%n", &us, &k) != 1 || k != 6) return false;
    t->microsecond = us;
    s += 1 + k;
  }
  return *s == 0;
}

}  // namespace

std::string time_text(const SH_TIME& t) {
  if (t.year == SH_NO_DATE) return "time " + clock_text(t);
  if (!t.hour && !t.minute && !t.second && !t.microsecond) return "date " + day_text(t);
  return "datetime " + day_text(t) + " " + clock_text(t);
}

bool parse_time(const std::string& text, SH_TIME* out) {
  SH_TIME t;
  memset(&t, 0, sizeof t);
  int used = 0;
  if (text.rfind("date ", 0) == 0) {
    if (!read_day(text.c_str() + 5, &t, &used) || text.size() != 5 + (size_t)used) return false;
  } else if (text.rfind("time ", 0) == 0) {
    t.year = SH_NO_DATE;
    if (!read_clock(text.c_str() + 5, &t)) return false;
  } else if (text.rfind("datetime ", 0) == 0) {
    const char* s = text.c_str() + 9;
    if (!read_day(s, &t, &used) || s[used] != ' ' || !read_clock(s + used + 1, &t)) return false;
  } else {
    return false;
  }
  *out = t;
  return true;
}

OB_CLASS_DEF* class_def(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, class_id);
  return def && def->header ? def : nullptr;
}

OB_GROUP* find_class(obThis* ctx, OB_GROUP* group, const std::string& name, uint16_t* id) {
  *id = ob_type_reference(ctx, group, name.c_str());
  if (*id != OB_NO_CLASS) return group;
  auto* system = static_cast<OB_GROUP*>(ctx->system_group);
  *id = system ? ob_type_reference(ctx, system, name.c_str()) : (uint16_t)OB_NO_CLASS;
  return *id != OB_NO_CLASS ? system : nullptr;
}

bool field_with_slot(uint16_t field, uint16_t attributes) {
  return field != OB_NO_INDEX && !(attributes & OB_FATTR_SLOTLESS);
}

std::string type_text(obThis* ctx, OB_GROUP* group, uint16_t type) {
  const char* name = ot_get_class_name(ctx, group, type);
  return name ? std::string(name) : "#" + std::to_string(type);
}

std::string var_type_text(obThis* ctx, OB_GROUP* group, const OT_DATA_NODE& item) {
  const uint16_t places = OT_FLAG_SCALE(item.flags);
  const std::string type = type_text(ctx, group, item.type);
  return item.type == OT_DECIMAL && places != kNoPlaces ? type + "{" + std::to_string(places) + "}" : type;
}

bool find_routine(obThis* ctx, OB_GROUP* group, uint16_t class_id, const std::string& wanted, uint16_t* slot,
                  std::string* name) {
  // The class first, then each ancestor, each in the group that defines it.
  for (OB_CLASS_HNDL h = ob_classhndl_indirect(ctx, OB_HNDL(group->group_id, class_id));
       OB_HNDL_CLASS(h) != OB_NO_CLASS; h = ob_get_parent_class(ctx, h)) {
    OB_GROUP* owner = ob_group_find(ctx, OB_HNDL_GROUP(h));
    OB_CLASS_DEF* def = owner ? class_def(ctx, owner, OB_HNDL_CLASS(h)) : nullptr;
    const OB_CONPOOL* names = owner && owner->type_table ? owner->type_table->proto_names : nullptr;
    for (uint16_t k = 0; def && names && k < def->header->protos; ++k) {
      // The prototype's own name: a routine bound to native code has no
      // routine symbol.
      const OB_PROTOTYPE* p = def->proto_list[k].record;
      const char* text = ob_const_text(names, p->name);
      if (!*text) continue;
      const std::string n = text[0] == OB_EVENT_PREFIX ? text + 1 : text;
      if (wanted.empty() ? p->slot == *slot : n == wanted) {
        *slot = p->slot;
        *name = n;
        return true;
      }
    }
  }
  return false;
}

const OB_PROTOTYPE* external_function(obThis* ctx, OB_GROUP* group, uint16_t class_id, const std::string& name) {
  OB_CLASS_DEF* def = class_def(ctx, group, class_id);
  const OB_CONPOOL* names = group->type_table ? group->type_table->proto_names : nullptr;
  for (uint16_t k = 0; def && names && k < def->header->protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    if (OB_PROTO_KIND(p->flags) == OB_PKIND_EXTERNAL && name == ob_const_text(names, p->name)) return p;
  }
  return nullptr;
}

}  // namespace pasm
