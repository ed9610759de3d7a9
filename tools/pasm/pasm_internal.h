// Shared pieces of the assembler and the disassembler: what each operand of
// an instruction means, the text of literal constants, and group lookups.
#pragma once

#include <stdint.h>

#include <string>

#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "pasm_source.h"
#include "shdt.h"

namespace pasm {

// Meaning of one operand in the text; each takes one or two operand words.
enum class Operand : char {
  Raw = 'w',       // a plain 16-bit word
  Label = 'l',     // byte offset of an instruction of the same code
  Local = 'v',     // index of a local variable or argument
  Int = 'i',       // signed 16-bit literal
  Uint = 'u',      // unsigned 16-bit literal
  Bool = 'b',      // true / false
  Long = 'L',      // signed 32-bit literal, two words
  Ulong = 'U',     // unsigned 32-bit literal, two words
  Float = 'f',     // 32-bit float literal, two words
  Double = 'd',    // double in the routine's constant pool (offset, two words)
  Decimal = 'm',   // decimal in the constant pool
  String = 's',    // text in the constant pool
  Date = 'D',      // date in the constant pool
  Time = 'T',      // time in the constant pool
  FuncRef = 'F',   // class.routine: routine symbol and class id, two words
  ClassSlot = 'c', // class.routine: virtual-table slot (class from the preceding push_func_class)
  EventSlot = 'E', // class.routine: slot in W1 and class id in W3
  Shared = 'g',    // a global of this group: index in the group's variable table
  Global = 'G',    // a global of a group of the session: index of this group's reference to it
  Statement = 'q', // an SQL statement record of the group's pool (offset, two words)
  DotCall = 'o',   // a dot-call record of the routine's pool: slot and name, no class (offset, two words)
  Filled = '-',    // a word another operand fills; not in the text
};

// Words an operand takes.
constexpr int operand_words(Operand kind) {
  switch (kind) {
    case Operand::Long:
    case Operand::Ulong:
    case Operand::Float:
    case Operand::Double:
    case Operand::Decimal:
    case Operand::String:
    case Operand::Date:
    case Operand::Time:
    case Operand::FuncRef:
    case Operand::Statement:
    case Operand::DotCall:
      return 2;
    default:
      return 1;
  }
}

// The operands of an opcode, one character of Operand each; every operand
// raw when the opcode has no named form.
std::string operand_pattern(uint16_t op);

// The opcode of a name with or without "SM_", any case; -1 when unknown.
int opcode_by_name(const std::string& name);
// The normalised name: lower case without "SM_".
std::string opcode_text(uint16_t op);

// Literal texts.
std::string quote(const std::string& text);
// Reads a quoted text at pos (on the opening quote); false when malformed.
bool unquote(const std::string& line, size_t* pos, std::string* out);
// "date Y-M-D" (no time of day), "time H:M:S[.ffffff]" (no date) or
// "datetime Y-M-D H:M:S[.ffffff]".
std::string time_text(const SH_TIME& t);
bool parse_time(const std::string& text, SH_TIME* out);

// The class definition of a class of the group, or null.
OB_CLASS_DEF* class_def(obThis* ctx, OB_GROUP* group, uint16_t class_id);
// A class by its name: an entry of the group's type table (a class it
// holds or its reference to a class of another group), else a class of the
// system type group; the group whose id it is, null when neither has it.
OB_GROUP* find_class(obThis* ctx, OB_GROUP* group, const std::string& name, uint16_t* id);
// Whether a field looked up by name (its number and attributes) is one a
// program can name: found, and holding a slot of its own.
bool field_with_slot(uint16_t field, uint16_t attributes);
// The name of a type or class for the text ("#n" when it has none).
std::string type_text(obThis* ctx, OB_GROUP* group, uint16_t type);
// The declared type of a variable for the text: a decimal's with its places
// ("decimal{2}") when it declares them.
std::string var_type_text(obThis* ctx, OB_GROUP* group, const OT_DATA_NODE& item);
// The routine of the class of the group, or of its nearest ancestor that
// has one, of the wanted name, or when the name is empty the one at the
// slot given: its slot and name. False when no class of the chain has it.
bool find_routine(obThis* ctx, OB_GROUP* group, uint16_t class_id, const std::string& wanted, uint16_t* slot,
                  std::string* name);

// The prototype of the class's own external function of that name, or null.
const OB_PROTOTYPE* external_function(obThis* ctx, OB_GROUP* group, uint16_t class_id, const std::string& name);

// Value flags of a variable or argument of the type (mode 1: by
// reference), a decimal's with its declared places (kNoPlaces: none).
uint16_t local_flags(uint16_t type, int mode, uint16_t places = kNoPlaces);

// The flags with the declared places of a decimal in bits 1-5.
uint16_t with_places(uint16_t flags, uint16_t places);

// Whether the variable's places fit its type: only a decimal declares
// them; false with the message otherwise.
bool places_fit(uint16_t type, const VarDecl& v, std::string* message);

// Declares the variable as the next local of the session's open routine
// (mode 1: by reference); false with the message when its type is unknown,
// its name is taken or the declaration fails.
bool declare_local(obThis* ctx, OB_GROUP* group, const VarDecl& v, int mode, std::string* message);

// Maximum depth of the code, or -1 with the failing pc.
int max_stack(obThis* ctx, const uint16_t* code, uint32_t bytes, uint32_t* bad_pc);

}  // namespace pasm
