// The constant-pool dump: each typed section of the pool's mapping table
// with its items, then the pool's bytes eight to a line.
#include <string.h>

#include <string>

#include "core/api/obconpool.h"
#include "core/api/obnarray.h"
#include "core/api/obproto.h"
#include "devsupport/debug/debug_dump_local.h"
#include "shdbg.h"
#include "shdec.h"
#include "shdt.h"

namespace dbgdump {
namespace {

template <typename T>
T read_at(const uint8_t* p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}

// A function argument's name in the prototype name pool ("" unnamed), and
// the dimension count of its array definition (0 when it is no array).
struct Argument {
  std::string name;
  bool array;
  uint32_t dimensions;
};

Argument argument_of(const uint8_t* p, const OB_CONPOOL* names) {
  const OB_PARAM_DESC d = read_at<OB_PARAM_DESC>(p);
  Argument a{d.name == OB_NO_INDEX ? "" : ob_const_text(names, d.name), (d.flags & OB_PARM_ARRAY) != 0, 0};
  const uint32_t at = d.array & OB_CONST_OFFSET_MASK;
  if (a.array && names && names->data && at < names->data_used && names->data_used - at >= 2)
    a.dimensions = read_at<uint16_t>(names->data + at) & OB_ARRAY_DIMS_MASK;
  return a;
}

// A named-id record of 8 bytes: the offset of its name among the pool's own
// texts (0xFFFF for none), then the id it stands for.
struct NamedId {
  uint32_t name;
  uint32_t id;
};
static_assert(sizeof(NamedId) == 8, "named id record");

// The name of a named-id record when its offset starts a text of the pool,
// else null.
const char* named_id_name(const OB_CONPOOL* pool, const NamedId& r) {
  if (r.name == OB_NO_INDEX || !ob_const_text_at(pool, r.name)) return nullptr;
  return ob_const_text(pool, r.name);
}

// The bytes one item of the kind takes, and its line after the offset.
// Kinds whose items have no size of their own give 0 (no item lines).
uint32_t item_line(const OB_CONPOOL* pool, uint32_t kind, const uint8_t* p, uint32_t left, std::string* line) {
  char buf[160];
  auto fixed = [&](uint32_t size) {
    snprintf(buf, sizeof buf, "size %u", size);
    *line = buf;
    return size;
  };
  switch (kind) {
    case OB_CONST_TEXT: {
      size_t n = strnlen((const char*)p, left);
      *line = std::string((const char*)p, n);
      return (uint32_t)n + 1;
    }
    case OB_CONST_U16:
      if (left < 2) return 0;
      *line = std::to_string(read_at<int16_t>(p));
      return 2;
    case OB_CONST_U32:
      if (left < 4) return 0;
      *line = std::to_string(read_at<int32_t>(p));
      return 4;
    case OB_CONST_U32B:
      if (left < 4) return 0;
      snprintf(buf, sizeof buf, "%g", (double)read_at<float>(p));
      *line = buf;
      return 4;
    case OB_CONST_DOUBLE:
      if (left < 8) return 0;
      snprintf(buf, sizeof buf, "%g", read_at<double>(p));
      *line = buf;
      return 8;
    case OB_CONST_DECIMAL: {
      if (left < sizeof(SH_DEC)) return 0;
      SH_DEC d = read_at<SH_DEC>(p);
      char text[SHDEC_TEXT_SIZE];
      *line = std::string("size 16, ") + ConvDecimalToAscii(text, &d);
      return 16;
    }
    case OB_CONST_DATETIME: {
      if (left < sizeof(SH_TIME)) return 0;
      SH_TIME t = read_at<SH_TIME>(p);
      snprintf(buf, sizeof buf, "size 12, %d %u %u %u %u %u", t.year + 1900, t.month, t.day, t.hour, t.minute,
               t.second);
      *line = buf;
      return 12;
    }
    case OB_CONST_ARRAYDEF: {
      if (left < 2) return 0;
      uint16_t dims = read_at<uint16_t>(p);
      snprintf(buf, sizeof buf, "size %u, %u dimensions", dims * 8u + 4u, dims);
      *line = buf;
      return 8;
    }
    case OB_CONST_REC12: {
      // A function argument: its name, as a named id's, among the pool's
      // own texts (the prototype argument pool, whose names lie in the
      // prototype name pool, is dumped by dump_argument_pool); an offset
      // that starts no text of the pool shows no name.
      if (left < sizeof(OB_PARAM_DESC)) return 0;
      fixed(12);
      const OB_PARAM_DESC d = read_at<OB_PARAM_DESC>(p);
      if (d.name != OB_NO_INDEX && ob_const_text_at(pool, d.name))
        *line += std::string(", ") + ob_const_text(pool, d.name);
      if (d.flags & OB_PARM_ARRAY) *line += ", is an array";
      return 12;
    }
    case OB_CONST_REC56: return fixed(56);
    case OB_CONST_U16REC: return fixed(2);
    case OB_CONST_REC3W: return fixed(6);
    case OB_CONST_REC8A:
    case OB_CONST_REC8B:
    case OB_CONST_REC8C:
    case OB_CONST_REC8D: {
      // Field, routine and class ids and template arguments by name; a
      // field id without a name shows the id.
      if (left < sizeof(NamedId)) return 0;
      fixed(8);
      const NamedId r = read_at<NamedId>(p);
      const char* name = named_id_name(pool, r);
      if (name)
        *line += std::string(", ") + name;
      else if (kind == OB_CONST_REC8A)
        *line += ", " + std::to_string(r.id);
      return 8;
    }
    case OB_CONST_CLASSREF: return fixed(8);
    case OB_CONST_REC16: return fixed(16);
    case OB_CONST_U32C: return fixed(4);
    case OB_CONST_ARRAYIMG: {
      // The image's header, its bounds and its items: the next image of
      // the section follows them (an image is no fixed 40 bytes).
      if (left < sizeof(OB_NARRAY)) return 0;
      const OB_NARRAY head = read_at<OB_NARRAY>(p);
      const uint64_t size =
          (uint64_t)head.item_count * head.item_size + (uint64_t)head.dim_count * 8u + sizeof(OB_NARRAY);
      snprintf(buf, sizeof buf, "size %llu", (unsigned long long)size);
      *line = buf;
      return size <= left ? (uint32_t)size : left;
    }
  }
  return 0;  // OBINFO, OBDATA
}

char shown(uint8_t c) { return c == 0 || c == '\n' || c == '\r' || c == '\t' ? '.' : (char)c; }

// The pool's bytes, eight to a line: hexadecimal, a tab, the characters.
void dump_bytes(const OB_CONPOOL* pool, long category) {
  for (uint32_t at = 0; at < pool->data_used; at += 8) {
    std::string hex, chars;
    char b[4];
    for (uint32_t k = at; k < at + 8 && k < pool->data_used; ++k) {
      snprintf(b, sizeof b, "%02x ", pool->data[k]);
      hex += b;
      chars += shown(pool->data[k]);
      chars += ' ';
    }
    _sh_dbg_out(category, "%s\t%s\n", hex.c_str(), chars.c_str());
  }
}

uint32_t section_count(const OB_CONPOOL* pool) {
  return pool->map ? pool->map_used / (uint32_t)sizeof(OB_CONPOOL_MAP) : 0;
}

}  // namespace

void dump_conpool(obThis*, const OB_CONPOOL* pool, const char* name, long category) {
  _sh_dbg_out(category, "****** %s ******\n", name);
  if (!pool || !pool->data) return;
  const uint32_t sections = section_count(pool);
  for (uint32_t s = 0; s < sections; ++s) {
    const OB_CONPOOL_MAP& m = pool->map[s];
    _sh_dbg_out(category, "-- %s, %d items --\n", section_kind_name(m.kind), (int)m.count);
    uint32_t at = m.offset & OB_CONST_OFFSET_MASK;
    for (uint32_t i = 0; i < m.count && at < pool->data_used; ++i) {
      std::string line;
      uint32_t size = item_line(pool, m.kind, pool->data + at, pool->data_used - at, &line);
      if (!size) break;
      _sh_dbg_out(category, "%u: %s\n", at, line.c_str());
      at += size;
    }
  }
  dump_bytes(pool, category);
}

void dump_argument_pool(const OB_CONPOOL* pool, const OB_CONPOOL* names, const char* name, long category) {
  _sh_dbg_out(category, "****** %s ******\n", name);
  if (!pool || !pool->data) return;
  const uint32_t sections = section_count(pool);
  for (uint32_t s = 0; s < sections; ++s) {
    const OB_CONPOOL_MAP& m = pool->map[s];
    const bool arguments = m.kind == OB_CONST_REC12;
    _sh_dbg_out(category, "-- %s, %d items --\n", arguments ? section_kind_name(m.kind) : "wrong item type",
                (int)m.count);
    if (!arguments) continue;
    uint32_t at = m.offset & OB_CONST_OFFSET_MASK;
    for (uint32_t i = 0; i < m.count && at < pool->data_used && pool->data_used - at >= sizeof(OB_PARAM_DESC); ++i) {
      const Argument a = argument_of(pool->data + at, names);
      if (a.array)
        _sh_dbg_out(category, "offset: %d, size: %d, name: %s, %d dimension array\n", (int)at,
                    (int)sizeof(OB_PARAM_DESC), a.name.c_str(), (int)a.dimensions);
      else
        _sh_dbg_out(category, "offset: %d, size: %d, name: %s\n", (int)at, (int)sizeof(OB_PARAM_DESC),
                    a.name.c_str());
      at += sizeof(OB_PARAM_DESC);
    }
  }
  dump_bytes(pool, category);
}

}  // namespace dbgdump
