// Turns the body of one parsed routine into its code block: instruction
// words, constants in the routine's pool, the line table and the maximum
// stack depth.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "core/api/obgroup.h"
#include "core/api/obroutlist.h"
#include "core/api/obthis.h"
#include "pasm.h"
#include "pasm_internal.h"
#include "pasm_source.h"

namespace pasm {

class Encoder {
 public:
  // The routine is the session's current routine while encode runs.
  Encoder(obThis* ctx, OB_GROUP* group, const obtest::Assembly* assembly, OB_ROUTINE* routine)
      : ctx_(ctx), group_(group), asm_(assembly), routine_(routine) {}

  // False with "line N: message" in error.
  bool encode(const RoutineDecl& r, std::string* error);

  // A literal of a simple type as a value word: inline for the integer,
  // boolean and real types, else a constant of the group's pool (pooled
  // true, the word its offset); false with the message when the text is no
  // literal of the type or the type has none. Without an open routine.
  bool literal(uint16_t type, const std::string& text, uint32_t* word, bool* pooled, std::string* message);

 private:
  bool operand(Operand kind, const std::string& text, uint16_t* words);
  bool constant(const void* data, uint16_t kind, uint32_t length, uint16_t* words);
  bool target(const std::string& text, uint16_t* class_id, uint16_t* symbol, uint16_t* slot);
  bool member(const std::string& text, uint16_t* words);
  bool dot_call(const std::string& text, uint16_t* words);
  bool class_record(const std::string& text, uint16_t* words);
  OB_GROUP* find_class_of(const std::string& name, uint16_t* id) const;
  uint16_t class_id_of(const std::string& name) const;
  bool name_record(const std::string& name, uint16_t number, uint16_t* words);
  bool global_reference(const std::string& name, uint16_t* words);
  bool group_variable(const std::string& name, uint16_t* words);
  bool store(const std::vector<uint16_t>& code, const std::vector<OB_PCODE_LINE>& lines);

  obThis* ctx_;
  OB_GROUP* group_;
  const obtest::Assembly* asm_;
  OB_ROUTINE* routine_;
  std::map<std::string, uint32_t> labels_;
  std::string message_;  // of the failed operand or stack walk
  uint32_t bad_pc_ = 0;   // where the stack walk failed
};

}  // namespace pasm
