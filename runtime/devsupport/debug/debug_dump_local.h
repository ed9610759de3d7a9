// The pieces the group and routine dumps share: the fixed names of the
// listing and the constant-pool dump.
#pragma once

#include <stdint.h>

#include "core/api/obgroupio.h"

struct obThis;
struct OB_CONPOOL;
struct OB_LOOKSYM;
struct OB_PCODE_BLK;

namespace dbgdump {

// The debug-trace categories of the dumps.
constexpr long kGroupCategory = OB_TRACE_GROUP_DUMP;
constexpr long kClassCategory = 44;
constexpr long kRoutineCategory = 45;

// "Direct reference" ... "Argument reference (read-only)" by the top two
// bits of an entry's flag byte.
const char* reference_kind_name(uint32_t kind);
// The name of a constant-pool section kind, "wrong item type" beyond them.
const char* section_kind_name(uint32_t kind);
// The name of a type descriptor kind, "<UNKNOWN!!!!>" beyond them.
const char* type_kind_name(uint32_t kind);
// The name of an instance-image value type, "CLASS" for a class type.
const char* value_type_name(uint16_t type);

// The name of an in-use entry of a symbol table, or null.
const char* entry_name(const OB_LOOKSYM& table, uint32_t index);
// "****** <heading> ******" and "<reference kind> to <name>" per entry in
// use of a symbol table.
void dump_symbols(const OB_LOOKSYM& table, const char* heading, long category);
// The instruction listing of a code block; a bad opcode ends it.
void dump_listing(const OB_PCODE_BLK* blk, long category);

// The pool's sections and bytes under the heading "****** <name> ******".
void dump_conpool(obThis* ctx, const OB_CONPOOL* pool, const char* name, long category);
// A prototype argument pool: its function-argument sections item by item
// with the names from the names pool, any other section as a wrong item
// type, then its bytes.
void dump_argument_pool(const OB_CONPOOL* pool, const OB_CONPOOL* names, const char* name, long category);

}  // namespace dbgdump
