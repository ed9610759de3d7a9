// The fixed names of the debug dumps.
#include "devsupport/debug/debug_dump_local.h"

#include "kvobinst.h"

namespace dbgdump {

const char* reference_kind_name(uint32_t kind) {
  static const char* const names[] = {"Direct reference", "Global reference", "Argument reference",
                                      "Argument reference (read-only)"};
  // The mask keeps the index within the four names, so any value is accepted: 5 gives the entry at
  // 1, "Global reference".
  return names[kind & 3];
}

const char* section_kind_name(uint32_t kind) {
  // A name's position is its section kind, 7 being "function argument", so a new name has to go in
  // at the index of its kind.
  static const char* const names[] = {"string",
                                      "short",
                                      "long",
                                      "float",
                                      "double",
                                      "decimal",
                                      "time",
                                      "function argument",
                                      "array definition",
                                      "DB statement",
                                      "DB out variable",
                                      "pcode",
                                      "field named id",
                                      "routine named id",
                                      "OBINFO",
                                      "OBDATA",
                                      "function template argument",
                                      "function template",
                                      "class named id",
                                      "array data",
                                      "DB variables",
                                      "indirect DB statement"};
  // The bound is computed from the table and grows with it; kind is unsigned, so one comparison
  // covers both ends.
  return kind < sizeof names / sizeof *names ? names[kind] : "wrong item type";
}

const char* type_kind_name(uint32_t kind) {
  static const char* const names[] = {"Class", "Enum", "Init_Source", "Indirect", "Var_Block", "Inherited"};
  return kind < sizeof names / sizeof *names ? names[kind] : "<UNKNOWN!!!!>";
}

const char* value_type_name(uint16_t type) {
  static const char* const names[] = {"INT",  "LONG",     "FLOAT",  "DOUBLE", "DEC",   "STRING", "BOOL",
                                      "ANY",  "UINT",     "ULONG",  "BINARY", "DATE",  "TIME",   "DATETIME",
                                      "CURSOR", "PROC",   "BASIC",  "CHAR",   "HANDLE"};
  // The table starts at OT_INTEGER, not at 0, so OT_INTEGER itself gives "INT" and the type after
  // it "LONG". It holds 19 names, and the range from OT_INTEGER up to OT_TYPE_COUNT must not be
  // longer, or the index runs past the end.
  return type >= OT_INTEGER && type < OT_TYPE_COUNT ? names[type - OT_INTEGER] : "CLASS";
}

}  // namespace dbgdump
