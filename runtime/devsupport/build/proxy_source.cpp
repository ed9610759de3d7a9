// The source texts of a class's proxy and interface classes: the class's
// public instance variables as declarations (constants with their values),
// its events and public functions as prototypes, and for a proxy the
// function that connects it.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "build_local.h"
#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obproto.h"
#include "core/api/otvalue.h"
#include "proxy_local.h"
#include "shdec.h"
#include "shdt.h"
#include "shformat.h"

namespace {

// Every generated line ends with this. It is a plain pointer, so a sum that starts with a literal
// needs its first part wrapped in std::string before kEol can be added.
constexpr const char* kEol = "\r\n";
// Tested against a field's info word in field_lines, where a proxy leaves out the fields that
// carry it.
constexpr uint32_t kSystemField = 0x0020;  // OB_FINFO_SYSTEM

// Levels 1 to 3 build their word in the caller's string, so the returned pointer holds only as
// long as room is unchanged. Level 1 with "Read" gives "PrivateRead "; level 0 or one above 3
// gives an empty text and leaves room alone.
const char* access_word(uint32_t access, const char* what, std::string* room) {
  static const char* const kLevel[] = {"", "Private", "Protected", "System"};
  if (access == 0 || access > 3) return "";
  *room = std::string(kLevel[access]) + what + " ";
  return room->c_str();
}

// A quoted text with the escapes of the script language.
std::string quoted(const char* text) {
  // The escape character is the tilde, so a tilde is doubled and a backslash passes unchanged:
  // a"b~ becomes "a~"b~~". A null text gives a pair of quotes with nothing between them.
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '\b': out += "~b"; break;
      case '\t': out += "~t"; break;
      case '\n': out += "~n"; break;
      case '\v': out += "~v"; break;
      case '\f': out += "~f"; break;
      case '\r': out += "~r"; break;
      case '"': out += "~\""; break;
      case '~': out += "~~"; break;
      default: out += *p;
    }
  }
  return out + "\"";
}

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format.
std::string number(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string number(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  // Text beyond 63 characters would be cut, still with its terminator; the single integers
  // formatted here stay well below that.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string general(double value) {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  // A mask that cannot be compiled yields "0", so a constant's declaration still gets a value.
  if (shformatCmplNumericMask(fmt, "[GENERAL]", SH_FORMAT_SIZE) != SHFMT_OK) return "0";
  char text[128] = {0};
  // The length passed leaves out the last byte of the buffer, which the initializer has already
  // set to zero.
  shformatDouble(text, (int)sizeof text - 1, fmt, value, SHFMT_VALUE);
  return text;
}

// SH_TIME counts years from 1900 and months from 0, and nothing is padded: year 124, month 0, day
// 5 gives Date("2024-1-5").
std::string date_form(const SH_TIME& t) {
  return "Date(\"" + number("%d", t.year + 1900) + "-" + number("%d", t.month + 1) + "-" + number("%d", t.day) +
         "\")";
}
std::string time_form(const SH_TIME& t) {
  return "Time(\"" + number("%d", t.hour) + ":" + number("%d", t.minute) + ":" + number("%d", t.second) + "." +
         number("%d", (int)t.microsecond) + "\")";
}

// The value text of a constant of a built-in type; false for another type.
bool constant_text(obThis* ctx, OB_GROUP* group, const OT_DATA_NODE& item, std::string* out) {
  const bool null = (item.flags & OT_FLAG_NULL) != 0;
  // The data pointer stays null for a null value. The cases below that read through it then fall
  // back to a zero value or an empty text instead of following it.
  const void* data = null ? nullptr : ot_get_group_valptr(ctx, &item, group);
  switch (item.type) {
    case OT_INTEGER: *out = number("%d", (int)ot_get_int_value(ctx, &item)); return true;
    case OT_LONG: *out = number("%ld", (long)ot_get_long_value(ctx, &item)); return true;
    case OT_UINT: *out = number("%u", (unsigned)ot_get_uint_value(ctx, &item)); return true;
    case OT_ULONG: *out = number("%lu", (unsigned long)ot_get_ulong_value(ctx, &item)); return true;
    case OT_REAL: *out = general(null ? 0.0 : (double)ot_get_float_value(ctx, &item)); return true;
    case OT_DOUBLE: {
      double value = 0;
      // Copying the bytes works whatever the alignment of the address in the group's data.
      if (data) memcpy(&value, data, sizeof value);
      *out = general(value);
      return true;
    }
    case OT_DECIMAL: {
      char text[SHDEC_TEXT_SIZE] = {0};
      if (data) ConvDecimalToAscii(text, static_cast<const SH_DEC*>(data));
      *out = data ? text : "0";
      return true;
    }
    // A null string comes out as an empty quoted text, since quoted accepts a null pointer.
    case OT_STRING:
    case OT_CHARACTER: *out = quoted(static_cast<const char*>(data)); return true;
    case OT_BOOLEAN: *out = item.value ? "TRUE" : "FALSE"; return true;
    case OT_DATE:
    case OT_TIME:
    // The three types share one SH_TIME layout and differ only in the text: a DateTime wraps the
    // Date form and the Time form, parted by a comma.
    case OT_DATETIME: {
      SH_TIME t;
      memset(&t, 0, sizeof t);
      if (data) memcpy(&t, data, sizeof t);
      *out = item.type == OT_DATE   ? date_form(t)
             : item.type == OT_TIME ? time_form(t)
                                    : "DateTime(" + date_form(t) + "," + time_form(t) + ")";
      return true;
    }
    // On false, field_line still writes the declaration but leaves out the " = " part.
    default: return false;
  }
}

// The bounds text of an array definition (dimension word, then from offset
// 4 a pair of bounds per dimension) that lies whole in the bytes given.
std::string bounds_text(obThis* ctx, const uint8_t* def, uint32_t available) {
  // Fewer than four bytes cannot hold the part before the bounds, so the array is written as
  // unbounded.
  if (!def || available < 4) return "[]";
  uint16_t header;
  memcpy(&header, def, sizeof header);
  const uint16_t dims = header & OB_ARRAYDEF_DIMS_MASK;
  // Kind bits of zero mean that no bounds are stored. The formatter then gets a dimension count of
  // 0 and a last argument of 1.
  const bool bounded = (header >> OB_ARRAYDEF_KIND_SHIFT) != 0;
  // Must come before the copy: it keeps a damaged or cut definition from being read past its end.
  // Two dimensions, for example, need 16 bytes of bounds from offset 4 on.
  if (bounded && (dims == 0 || available < OB_ARRAYDEF_BYTES(dims))) return "[]";
  std::string copy(reinterpret_cast<const char*>(def) + 4, bounded ? 8u * dims : 0u);
  char* text = ob_array_bounds_string(ctx, bounded ? dims : 0, reinterpret_cast<const OB_ARRAY_DIM*>(copy.data()),
                                      bounded ? 0 : 1);
  std::string out = text ? text : "[]";
  // The formatter's text belongs to the session's pool, so it goes back there once out holds its
  // own copy.
  if (text) kvstg_fee(ob_pool(ctx), text);
  return out;
}

// The bytes from the field's array definition to the end of the names of
// its declaring class's fields, where it lies; 0 when it lies outside.
uint32_t field_def_room(obThis* ctx, OB_GROUP* decl, const OB_FIELD_INFO& f) {
  OB_GROUP* g = decl;
  const OB_CLASS_DEF* def = g ? ob_get_class_entry(ctx, &g, f.decl_class) : nullptr;
  const OB_CONPOOL* names = def ? def->fields.names : nullptr;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(f.array));
  // The address must lie within the used part of the names data. With 100 bytes used and a
  // definition at offset 88 the answer is 12; the 0 for any other address makes bounds_text answer
  // "[]".
  if (!names || !names->data || !at || at < names->data || at >= names->data + names->data_used) return 0;
  return (uint32_t)(names->data + names->data_used - at);
}

// The declaration line of an instance variable.
std::string field_line(obThis* ctx, const OB_FIELD_INFO& f) {
  // Two groups are needed: the type id is looked up in the requesting group, while the array
  // definition and the constant's value are read by way of the declaring group.
  OB_GROUP* decl = ob_group_data_srch(ctx, f.decl_group);
  OB_GROUP* req = ob_group_data_srch(ctx, f.req_group);
  // A field without a slot counts as a constant unless OB_FINFO_INDATTR is set as well.
  const bool constant = (f.info & OB_FINFO_NOSLOT) && !(f.info & OB_FINFO_INDATTR);
  std::string read, write;
  std::string line = "   ";
  if (constant) line += "Constant ";
  line += access_word(f.prop1, "Read", &read);
  line += access_word(f.prop2, "Write", &write);
  const char* type = req ? ot_get_class_name(ctx, req, f.type) : nullptr;
  line += std::string(type ? type : "") + " " + reinterpret_cast<const char*>(static_cast<uintptr_t>(f.name));
  // The array test comes first, so a constant array shows its bounds and no value.
  if (f.flags & OT_FLAG_ARRAY) {
    line += bounds_text(ctx, reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(f.array)),
                        field_def_room(ctx, decl, f));
  } else if (constant && OB_CLASS_KIND(f.type) == OB_KIND_TYPE) {
    // The field's flags go along with its value, because constant_text reads the null flag from
    // them.
    OT_DATA_NODE item = {f.value, f.flags, f.type};
    std::string value;
    if (constant_text(ctx, decl, item, &value)) line += " = " + value;
  }
  return line + kEol;
}

// The prototype line of an event or function of the group.
std::string prototype_line(obThis* ctx, OB_GROUP* group, const OB_PROTOTYPE* p) {
  const bool event = (p->flags & OB_PROTO_EVENT) != 0;
  // A return type of 0 means none, which selects "subroutine" over "function" and plain "event"
  // over "event type".
  const bool returns = p->ret_type != 0;
  std::string line = "   ";
  if (event) line += returns ? "event type " : "event ";
  else line += returns ? "function " : "subroutine ";
  if (returns) {
    const char* type = ot_get_class_name(ctx, group, p->ret_type);
    line += std::string(type ? type : "") + " ";
  }
  line += obbuild::prototype_name(group, p);
  line += " (";
  const uint32_t count = OB_PROTO_PARMS(p->flags);
  const OB_PARAM_DESC* params = ob_proto_params(group, p);
  const OB_CONPOOL* names = group->type_table->proto_names;
  // Without parameter records the list stays empty, whatever count the flags give.
  for (uint32_t i = 0; params && i < count; ++i) {
    const OB_PARAM_DESC d = params[i];
    if (i) line += ", ";
    // Indexed directly by the passing mode, which therefore has to be 0 to 3.
    static const char* const kMode[] = {"", "Ref ", "...", "ReadOnly "};
    const uint16_t mode = OB_PARM_MODE(d.flags);
    line += kMode[mode];
    // A variable argument list has neither type nor name: a reference parameter followed by one
    // reads "(Ref long a, ...)".
    if (mode == OB_PASS_VARARGS) continue;
    const char* type = ot_get_class_name(ctx, group, d.type);
    line += std::string(type ? type : "") + " ";
    // Name 0xFFFF marks a parameter without a name; only its type is written.
    line += d.name == 0xFFFFu ? "" : ob_const_text(names, d.name);
    if (d.flags & OB_PARM_ARRAY) {
      const auto* def = static_cast<const uint8_t*>(ob_const_in(names, d.array));
      // The room runs from the definition's offset to the end of the used names, with the other
      // bits of the reference masked off. No definition gives 0 and so "[]".
      line += bounds_text(ctx, def, def ? names->data_used - (d.array & OB_CONST_OFFSET_MASK) : 0);
    }
  }
  return line + ")" + kEol;
}

// The virtual-table size of the class's nearest ancestor of the system type
// group (for a proxy) or of its direct ancestor.
uint16_t first_own_slot(obThis* ctx, OB_CLASS_HNDL cls, bool system_ancestor) {
  OB_CLASS_HNDL at = ob_get_parent_class(ctx, cls);
  // The depth limit ends the walk even if the ancestry were to loop.
  for (int depth = 0; depth < 256 && OB_HNDL_CLASS(at) != OB_NO_CLASS; ++depth) {
    const obbuild::Entry e = obbuild::entry_of(ctx, at, 0);
    if (!e.def || !e.def->header) return 0;
    // An ancestor's table size is the first id its descendants add. With 40 entries in the
    // ancestor and 43 in the class, routine_lines visits 40, 41 and 42.
    if (!system_ancestor || e.group == ctx->system_group) return e.def->header->vtable_size;
    at = ob_get_parent_class(ctx, at);
  }
  // With no matching ancestor the listing starts at entry 0.
  return 0;
}

// The prototype lines of the entries from the first own slot on, events or
// public functions, whose implementing group is not the system type group.
std::string routine_lines(obThis* ctx, OB_CLASS_HNDL cls, uint16_t from, bool events) {
  std::string lines;
  obbuild::Entry e = obbuild::entry_of(ctx, cls, 0);
  const uint16_t size = e.def && e.def->header && e.def->vtable ? e.def->header->vtable_size : 0;
  for (uint16_t id = from; id < size; ++id) {
    // Looked up again for each id, because finding the implementing class in the previous round
    // may have loaded groups and moved the tables.
    e = obbuild::entry_of(ctx, cls, id);
    if (!e.slot) break;
    const OB_VTABLE_ENTRY slot = *e.slot;
    if (slot.group_id == ctx->system_group_id || slot.group_id == OB_NO_GROUP) continue;
    OB_GROUP* g = ob_group_data_srch(ctx, slot.group_id);
    const OB_CLASS_DEF* def = g ? ob_get_class_entry(ctx, &g, slot.class_id) : nullptr;
    if (!def || !def->header || !def->proto_list || slot.proto >= def->header->protos) continue;
    const OB_PROTOTYPE* p = def->proto_list[slot.proto].record;
    const bool event = (p->flags & OB_PROTO_EVENT) != 0;
    // Only functions are held to public access (0); events are listed whatever their access bits
    // say.
    if (event != events || (!event && OB_PROTO_ACCESS(p->flags) != 0)) continue;
    lines += prototype_line(ctx, g, p);
  }
  return lines;
}

// The public instance variables: a proxy's of the whole ancestry outside
// the system type group, an interface's of the class itself.
std::string field_lines(obThis* ctx, OB_GROUP* group, uint16_t class_id, bool proxy) {
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* fields = ob_get_type_field_info(ctx, group, class_id, &count, &status, 0);
  std::string lines;
  for (uint32_t i = 0; fields && i < count; ++i) {
    const OB_FIELD_INFO f = fields[i];
    if (f.access != 0) continue;
    // A proxy keeps inherited fields, as its object stands for the whole ancestry, and drops
    // system ones; an interface drops everything inherited.
    if (proxy ? (f.info & kSystemField) != 0 : (f.info & OB_FINFO_INHERITED) != 0) continue;
    lines += field_line(ctx, f);
  }
  // The field array is the caller's to free, and each line has already copied what it needs.
  if (fields) kvstg_fee(ob_pool(ctx), fields);
  return lines;
}

}  // namespace

bool obbuild::interface_source(obThis* ctx, OB_CLASS_HNDL cls, const char* type_name, const char* proxy_name,
                               bool proxy, std::string* text) {
  const obbuild::Entry e = obbuild::entry_of(ctx, cls, 0);
  if (!e.def || !e.def->header || !type_name) return false;
  // entry_of may have followed an indirection, so the handle is rebuilt from the group and class
  // it arrived at, and the later steps use that one.
  const OB_CLASS_HNDL resolved = OB_HNDL(e.group->group_id, e.class_id);
  const char* own = ob_class_name(ctx, resolved);
  // An empty proxy name counts as none given, and the class's own name takes its place.
  const std::string name = proxy_name && *proxy_name ? proxy_name : own ? own : "";
  const uint16_t from = first_own_slot(ctx, resolved, proxy);
  std::string t = kEol;
  if (proxy) {
    t += std::string("global type ") + type_name + " from NonVisualObject" + kEol;
    t += "   private string ProxyName = \"" + name + "\"" + kEol;
  } else {
    const char* ancestor = ob_class_name(ctx, ob_get_parent_class(ctx, resolved));
    t += std::string("global type ") + type_name + " from " + (ancestor ? ancestor : "") + kEol;
  }
  t += std::string("public:") + kEol + "// public instance variables" + kEol;
  t += field_lines(ctx, e.group, e.class_id, proxy);
  t += std::string("// events") + kEol + routine_lines(ctx, resolved, from, true);
  t += std::string("end type") + kEol + kEol + "forward prototypes" + kEol + "public:" + kEol;
  // This prototype has to match the function body written after "end prototypes" below.
  if (proxy) t += std::string("   function long SetConnect (connection theConnection)") + kEol + kEol;
  t += "   // public scripts from " + (proxy ? name : std::string(type_name)) + kEol;
  t += routine_lines(ctx, resolved, from, false);
  t += std::string("end prototypes") + kEol + kEol;
  if (proxy) {
    t += std::string("public function long SetConnect (connection theConnection)") + kEol;
    t += std::string("   return theConnection.CreateInstanceFromProxy(this)") + kEol + "end function" + kEol;
  }
  *text = t;
  return true;
}
