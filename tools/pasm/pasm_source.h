// The parsed text form of a group, before anything is declared.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace pasm {

struct ArgDecl {
  int mode = 0;  // passing mode: 0 by value, 1 by reference, 3 read-only
  std::string type, name;
  bool array = false;  // "<name>[]": an unbounded array
};

// Declared places of a decimal written without them ("decimal" rather than
// "decimal{2}"): none, as the value's flags mark it.
constexpr uint16_t kNoPlaces = 31;

struct VarDecl {
  int line = 0;
  std::string type, name;
  uint16_t places = kNoPlaces;  // "<type>{n}": the decimal's declared places
  // Of a field: its access (0 public, 1 private, 2 protected), its read
  // and write modifiers (0 none, 1 private, 2 protected), whether it is a
  // constant, its array bounds (pairs of low and high; none with array set:
  // unbounded) and its initial value as written ("" none).
  uint16_t access = 0, read = 0, write = 0;
  bool constant = false, array = false;
  std::vector<int32_t> bounds;
  std::string value;
};

// A plain variable: no access, modifiers, bounds or value.
inline VarDecl plain_var(int line, const std::string& type, const std::string& name, uint16_t places = kNoPlaces) {
  VarDecl v;
  v.line = line;
  v.type = type;
  v.name = name;
  v.places = places;
  return v;
}

// One statement of a routine body: a label, a line directive or an
// instruction.
struct BodyItem {
  enum Kind { Label, Line, Instruction } kind = Instruction;
  int line = 0;                        // line of the text
  std::string label;                   // Label
  uint16_t source_line = 0;            // Line
  uint16_t op = 0;                     // Instruction
  std::vector<std::string> operands;   // Instruction, as written
};

// "sql <id> "<text>" [<key> <value>]...": a statement record of the
// group's pool, which the SQL instructions of the routine name by its id.
struct SqlDecl {
  int line = 0;
  std::string id, text, name;  // name: of the cursor or procedure ("" none)
  std::string select;          // id of the declaration a SELECT INTO uses
  std::vector<uint16_t> vars;  // the host-variable flags
  bool staging = false;        // declared on a dynamic staging area
  uint16_t direction = 0, columns = 0;
  uint32_t scope = 0;
};

// "cursor|procedure <local> <id>": a local of type cursor or dbproc whose
// value is the declaration record of that id.
struct DeclVar {
  int line = 0;
  bool procedure = false;
  std::string local, id;
};

struct RoutineDecl {
  int line = 0;
  bool event = false;
  uint32_t access = 0;  // of a function: 0 public, 1 private, 2 protected
  std::string ret, name;
  std::string library, alias;  // of an external function ("" alias: its own name)
  std::string system_event;    // of an event bound to a system event ("" none)
  std::vector<ArgDecl> args;
  std::vector<VarDecl> locals;
  std::vector<SqlDecl> statements;
  std::vector<DeclVar> declarations;
  std::vector<BodyItem> body;
};

// "init <field> = <literal>": the initial value of an inherited field.
struct InitDecl {
  int line = 0;
  std::string name, value;
};

// "control <class>[, <class>...]": controls of a window, user object or
// tab, each an object of a class of the group held in a field of its name.
struct ControlDecl {
  int line = 0;
  std::string name;
};

struct ClassDecl {
  int line = 0;
  std::string name, ancestor;
  std::vector<VarDecl> fields;  // instance variables, in order
  std::vector<InitDecl> inits;  // inherited fields given their own initial value
  std::vector<ControlDecl> controls;  // in the order of the control array
  std::vector<RoutineDecl> routines;
  std::vector<RoutineDecl> externals;  // functions of a library, without a body
};

struct GroupDecl {
  int line = 0;
  std::string library, entry;
  std::vector<VarDecl> globals;  // the group's global variables, in order
  std::vector<ClassDecl> classes;
};

// Parses the text; false with "line N: message" in error.
bool parse_source(const std::string& text, GroupDecl* out, std::string* error);

// The controls of each class made when an object of it is made: a field of
// each control's class, and at the start of the class's create event (made
// when it has none) the instructions that create each control into its
// field and put it into the control array in order. False with the message
// in error when a control names no class of the group.
bool expand_controls(GroupDecl* group, std::string* error);

// "line N: message".
std::string at_line(int line, const std::string& message);

}  // namespace pasm
