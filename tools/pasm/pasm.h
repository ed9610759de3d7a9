// Test support: a p-code assembler and disassembler. A small text form of a
// class group (classes, routines, locals, labels, instructions by name) is
// turned into a real group of the session through the object manager's own
// declaration functions, and a group's code is turned back into that text.
//
// Text form (one statement a line; ';' starts a comment to the end of the
// line; names are case-insensitive and kept lower-case):
//
//   group <library> <entry>             first statement: the library file and
//                                       the entry name of the group ("..."
//                                       quotes a path with blanks)
//   global <type> <name>[, <name>...]   global variables of the group (before,
//                                       between or after its classes): entries
//                                       of its variable table that other
//                                       groups find by name
//   class <name> [: <ancestor>]          a class; the ancestor a class declared
//                                       above or one of the session's system
//                                       type group
//   field [<modifiers>] <type> <field>[, <field>...]
//                                       instance variables of the class, in
//                                       order after those it inherits; the
//                                       modifiers, in this order: public,
//                                       private or protected (the access);
//                                       privateread or protectedread;
//                                       privatewrite or protectedwrite;
//                                       constant (no instance slot, a value
//                                       needed); each field
//                                       <name>[<bounds>] [= <literal>]: bounds
//                                       [] (unbounded), [n] (1 to n) or
//                                       [a to b, ...], one pair a dimension
//                                       (an array takes no value); the
//                                       literal is the initial value
//   init <field> = <literal>             an inherited field's initial value in
//                                       this class (a literal of the field's
//                                       type, written as the constant pushes
//                                       write theirs)
//   control <class>[, <class>...]        the controls of a window, user object
//                                       or tab class: classes of this group
//                                       (a control class with its own initial
//                                       values); each gets a field of its
//                                       name, and the class's create event
//                                       (made when it has none) first creates
//                                       each into its field and into the
//                                       control array, in this order
//   function <type> <name>(<args>)       a function routine ("void": none);
//                                       "private function" and "protected
//                                       function" declare it with that access
//   external function <type> <name>(<args>) library "<file>" [alias "<name>"]
//                                       a function of a library (the routine
//                                       it exports is the alias, else the
//                                       name), which the class's scripts call
//                                       by its slot (eventcall or class_call
//                                       <class>.<name>, ...); it has no
//                                       routine symbol, so no push_func_class
//                                       names it
//   event <type> <name>(<args>)          an event routine
//     args: [ref|readonly] <type> <name>[[]], ...   ("ref": by reference,
//     "[]": an unbounded array); the
//     arguments are the first local variables of the routine, in order
//     local <type> <name>[, <name>...]   local variables, after the arguments
//   (the type of a global, field or local may be decimal{n}: a decimal with
//   n places, 0 to 18; plain decimal declares none)
//     .line <n>                          the instructions that follow belong to
//                                       source line n ("<n>: <instruction>"
//                                       says the same on one line)
//     <label>:                           a jump target
//     <opcode> <operand>, ...            an instruction: the opcode's name with
//                                       or without "SM_", any case
//     sql <id> "<text>" [name "<name>"] [select <id>] [vars <f>,...]
//         [staging] [direction <n>] [columns <n>] [scope <n>]
//                                       a 56-byte SQL statement record in the
//                                       group's pool (ids are unique in the
//                                       group): its SQL text, cursor or
//                                       procedure name, the declaration a
//                                       SELECT INTO uses, the flags of its
//                                       host variables, declared on a dynamic
//                                       staging area, fetch direction, result
//                                       columns, scope key
//     cursor <local> <id>                a local of type cursor (procedure: of
//                                       type dbproc) holding that record
//   end                                  ends the routine
//   endclass                             ends the class
//
// Types are the names the object manager resolves ("integer", "long",
// "string", "decimal", ... or a class name).
//
// Operands, by what the instruction takes:
//   push/lvalue/reference forms of local variables and by-reference
//     arguments: the variable's name;
//   push forms of the group's globals (push_shared_var...): the name of a
//     global of this group; push forms of global references
//     (push_local_globref..., push_shared_globref...): the name of a global
//     of this group or of a group assembled before it, reached through this
//     group's reference to it (one per name, resolved to the declaring group);
//     a number in place of the name is the table index itself;
//   jumps: a label (stored as the label's byte offset from the start of the
//     code);
//   constant pushes, written literally: push_const_int -5, push_const_uint
//     65535, push_const_bool true, push_const_long -70000, push_const_ulong
//     4000000000, push_const_float 1.25, push_const_double 0.5,
//     push_const_dec 12.50, push_const_string "a\"b\n\x01",
//     push_const_date date 2024-01-31, push_const_time time 13:45:07.250000
//     (or datetime 2024-01-31 13:45:07), push_const_enum <value>, <type word>;
//     pooled constants go to the routine's own constant pool;
//   calls: push_func_class <class>.<routine> (routine symbol, class id),
//     class_call <class>.<routine>, <argument count>, <flags> (virtual-table
//     slot), eventcall <class>.<routine>, <argument count>, <w4>, <w5> (slot
//     and class id); push_func_class <system class> names a class of the
//     system type group alone (no routine symbol), and the class calls after
//     it give their slots as numbers (class_call 129, 2, 0); an event call
//     of a routine the class inherits names the slot by number
//     (eventcall cb_go.3, 1, 0, 0);
//   member records: push_const_ref member <class>.<field> (a record in the
//     routine's pool with the offset of the field's name and the field's
//     number in that class, a class of this group or else a system class);
//   class records: create_ext_obj class <class> (a record in the routine's
//     pool with the offset of the class's name and its id, a class of this
//     group);
//   SQL statements (insert, select, fetch, ... W1-W2): the id of an sql
//     record (stored as its offset in the group's pool), or that offset
//     as a number;
//   every other operand: the raw operand word, decimal or 0x hexadecimal.
//
// The code block gets its line table from the .line statements and its
// maximum stack from a walk of every path (see pasm_max_stack).
//
// Disassembly prints the normalised form: the globals right after the group
// statement, a blank line before each class, routines indented by two, their
// statements by four (a class's external functions before its routines;
// fields, initial values and a function's access are not printed, member
// records are the raw offset words), labels named l<byte offset> on their
// own line (indented by two) before the .line of the same instruction,
// opcode names in lower case without "SM_", operands separated by ", ".
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "core/api/obgroup.h"
#include "core/api/obpcode.h"
#include "core/api/obroutlist.h"
#include "core/api/obthis.h"

namespace obtest {

// One assembled routine.
struct AsmRoutine {
  uint16_t class_id = 0xFFFF;  // class of this group holding it
  uint16_t symbol = 0xFFFF;    // routine symbol index in the class
  uint16_t routine_id = 0xFFFF;  // routine record id in the class's routine list
  uint16_t proto = 0xFFFF;     // prototype index in the class
  OB_ROUTINE* routine = nullptr;  // the routine record (code block, locals, constants)
  OB_PCODE_BLK* code = nullptr;   // its code block
};

// The outcome of an assembly; ok false with the error text when it failed.
struct Assembly {
  bool ok = false;
  OB_GROUP* group = nullptr;
  uint16_t group_id = 0xFFFF;
  std::string library, entry;  // where the group is written
  std::map<std::string, uint16_t> classes;      // class name -> class id
  std::map<std::string, AsmRoutine> routines;   // "class.routine" -> routine
  std::map<std::string, uint32_t> statements;   // sql id -> its record's offset (group pool, bit 31 set)

  // The routine named "class.routine" (lower-case), or null.
  const AsmRoutine* find(const std::string& qualified) const {
    auto it = routines.find(qualified);
    return it == routines.end() ? nullptr : &it->second;
  }
};

}  // namespace obtest

// Builds the group described by the text in the session. On failure the
// error holds "line N: message" (N the line of the text) and ok is false;
// what was built of the group by then stays in the session. An entry that
// is a group of the session already is refused.
obtest::Assembly pasm_assemble(obThis* ctx, const std::string& text, std::string* error);

// The text form of a group of the session (normalised), or "" with the error
// set when the group is not there.
std::string pasm_disassemble(obThis* ctx, uint16_t group_id, std::string* error = nullptr);

// The instructions of one routine's code block in normalised form (no
// routine header), with the routine's locals and constants for the names.
std::string pasm_disassemble_routine(obThis* ctx, uint16_t group_id, uint16_t class_id, uint16_t symbol);

// Writes the group as a compiled entry of the library it was made for (the
// library file is created when missing); 0, or the failing writer's code
// (-1 when the group or its library is unknown). The loader reads such an
// entry back only when the group has a main class: one named like the entry
// without its extension, with an ancestor (e.g. "u_main.udo" holding
// "class u_main : nonvisualobject").
int pasm_write_library(obThis* ctx, uint16_t group_id);

// Writes a program: a copy of the launcher with a library appended behind
// it (through the library manager) that holds the groups, each with its
// main class declared as a global class as the compiler declares it, and
// the start record "ob.exe" naming the first group whose entry is an
// application (".a..."), no separate libraries and the session's group
// table in table order. "" on success, else the error; no program is left
// on failure.
std::string pasm_write_executable(obThis* ctx, const std::string& launcher, const std::string& program,
                                  const std::vector<const obtest::Assembly*>& groups);

// Encodes a script, the instructions of one routine in the text form (one
// a line, labels and .line statements as in a routine's body), into the
// routine, which is the session's open routine of a class of the group and
// has its arguments declared; the script's own "local" lines declare
// its further locals after them. 1 when the code is stored; else 0
// with the message (cut to size bytes) in error. The form of the group
// writer's encoder (SYSBIND_ENCODE).
int pasm_encode_script(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, const char* script, char* error,
                       uint32_t size);

// The maximum expression-stack depth of a code of words bytes long: walks
// every path from offset 0 with the opcodes' stack effects, following jumps,
// the larger depth at a join. -1 when the code is malformed (an opcode
// outside the set, a jump outside the code, a depth below zero).
int pasm_max_stack(obThis* ctx, const uint16_t* code, uint32_t code_bytes);
