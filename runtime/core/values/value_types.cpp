// Type codes: their names, attributes and whether their data is held by
// pointer; the keyword lookup of type names; the name of a type or class.
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"

namespace {

// One row per simple type, found by position, so a new type code needs its row at exactly that
// index.
struct TypeInfo {
  // Also serves as the type's keyword, so it has to stay in lower case for compare_folded to match
  // it.
  const char* name;
  uint8_t attribute;
  // 1 when an item's value is the address of its data, 0 when the value holds the data itself.
  uint8_t by_pointer;
};

// Indexed by type code.
const TypeInfo kTypes[OT_TYPE_COUNT] = {
    {"void", OT_ATTR_NONE, 0},           {"integer", OT_ATTR_NUMERIC, 0},  {"long", OT_ATTR_NUMERIC, 0},
    {"real", OT_ATTR_NUMERIC, 0},        {"double", OT_ATTR_NUMERIC, 1},   {"decimal", OT_ATTR_NUMERIC, 1},
    {"string", OT_ATTR_TEXT, 1},         {"boolean", OT_ATTR_OTHER, 0},    {"any", OT_ATTR_NONE, 0},
    {"unsignedinteger", OT_ATTR_NUMERIC, 0}, {"unsignedlong", OT_ATTR_NUMERIC, 0}, {"blob", OT_ATTR_OTHER, 1},
    {"date", OT_ATTR_TEXT, 1},           {"time", OT_ATTR_TEXT, 1},        {"datetime", OT_ATTR_TEXT, 1},
    {"cursor", OT_ATTR_OTHER, 1},        {"dbproc", OT_ATTR_OTHER, 1},     {"basictype", OT_ATTR_NONE, 0},
    {"character", OT_ATTR_TEXT, 0},      {"objhandle", OT_ATTR_OTHER, 0},
};

// A type keyword: an alias, or (null) the type's own name.
struct Keyword {
  // Null for a type's own name, which is then read from kTypes so that the spelling is kept in one
  // place.
  const char* alias;
  uint16_t code;
};

// Sorted by keyword for the binary search.
const Keyword kKeywords[] = {
    {nullptr, OT_ANY},        {nullptr, OT_BASICTYPE}, {nullptr, OT_BLOB},      {nullptr, OT_BOOLEAN},
    {"char", OT_CHARACTER},   {nullptr, OT_CHARACTER}, {nullptr, OT_CURSOR},    {nullptr, OT_DATE},
    {nullptr, OT_DATETIME},   {nullptr, OT_DBPROC},    {"dec", OT_DECIMAL},     {nullptr, OT_DECIMAL},
    {nullptr, OT_DOUBLE},     {"int", OT_INTEGER},     {nullptr, OT_INTEGER},   {nullptr, OT_LONG},
    {nullptr, OT_OBJHANDLE},  {nullptr, OT_REAL},      {nullptr, OT_STRING},    {nullptr, OT_TIME},
    {"uint", OT_UINT},        {"ulong", OT_ULONG},     {"unsignedint", OT_UINT}, {nullptr, OT_UINT},
    {nullptr, OT_ULONG},      {"vartype", OT_ANY},     {nullptr, OT_VOID},
};

// The search compares this text, so the table must be sorted by it and not by the alias column:
// the null entry for OT_CHARACTER sorts as "character", right after "char".
const char* keyword_text(const Keyword& k) { return k.alias ? k.alias : kTypes[k.code].name; }

// Keywords are ASCII; folding only ASCII capitals never lets a double-byte
// name match one.
int compare_folded(const char* name, const char* keyword) {
  for (;; ++name, ++keyword) {
    unsigned char a = static_cast<unsigned char>(*name), b = static_cast<unsigned char>(*keyword);
    // Only the name is folded; the keyword is expected in lower case already.
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + ('a' - 'A'));
    // Ends at the first difference or at the shared terminator. "strings" against "string"
    // compares 's' with 0 and is greater, so a longer name is no match.
    if (a != b || a == 0) return a - b;
  }
}

// Gives null for a missing group or table and for an index past the last class, so callers can
// pass ids that were never declared.
const char* class_table_name(OB_GROUP* group, uint16_t type) {
  if (!group || !group->type_table) return nullptr;
  const OB_LOOKSYM& classes = group->type_table->classes;
  uint32_t index = OB_CLASS_INDEX(type);
  if (!classes.lookup || !classes.names || index >= classes.lookup->count) return nullptr;
  // The lookup entry holds the name's offset within the names pool, not a pointer.
  return reinterpret_cast<const char*>(OB_CONST_ADDR(classes.names, classes.lookup->entries[index].name));
}

}  // namespace

OBEXPORT int OBAPI ot_type_attr(uint16_t type) {
  switch (OB_CLASS_KIND(type)) {
    case OB_KIND_TYPE:
      // Codes past the table answer OT_ATTR_NONE instead of reading beyond its end.
      return type < OT_TYPE_COUNT ? kTypes[type].attribute : OT_ATTR_NONE;
    case OB_KIND_SYSTEM:
    case OB_KIND_APPL:
      return OT_ATTR_OTHER;
    default:
      return OT_ATTR_NONE;
  }
}

OBEXPORT int OBAPI ot_type_loc(obThis*, const OT_DATA_NODE* item) {
  // Comes first because an array item carries its element type: an array of integers is held by
  // pointer though an integer is not.
  if (item->flags & OT_FLAG_ARRAY) return 1;
  switch (OB_CLASS_KIND(item->type)) {
    case OB_KIND_TYPE:
      return item->type < OT_TYPE_COUNT ? kTypes[item->type].by_pointer : 0;
    case OB_KIND_SYSTEM:
    case OB_KIND_APPL:
      // A class item with this flag keeps its value inline, as enumerated values do; other class
      // items hold an object reference.
      return (item->flags & OT_FLAG_CONST_CLASSREF) ? 0 : 1;
    default:
      return 0;
  }
}

// Binary search over the half-open range lo to hi. With 27 keywords "int" is hit at once at index
// 13; "vartype" probes 13, 20, 24 and 26 before 25. A name not found gives OB_NO_INDEX.
OBEXPORT uint16_t OBAPI ot_type_srch(const char* name) {
  size_t lo = 0, hi = sizeof kKeywords / sizeof kKeywords[0];
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = compare_folded(name, keyword_text(kKeywords[mid]));
    if (c == 0) return kKeywords[mid].code;
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return OB_NO_INDEX;
}

// The name belongs to the type or class table and is not the caller's to free.
OBEXPORT const char* OBAPI ot_get_class_name(obThis* ctx, OB_GROUP* group, uint16_t type) {
  switch (OB_CLASS_KIND(type)) {
    case OB_KIND_TYPE:
      return type < OT_TYPE_COUNT ? kTypes[type].name : nullptr;
    case OB_KIND_SYSTEM:
      // System classes are looked up in the session's system group; the group argument plays no
      // part for them.
      return class_table_name(ctx->system_group, type);
    case OB_KIND_APPL:
      return class_table_name(group, type);
    default:
      return nullptr;
  }
}
