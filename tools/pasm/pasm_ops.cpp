// What the operands of each instruction mean in the text, and opcode names.
#include <ctype.h>
#include <string.h>

#include "pasm_internal.h"
#include "smopcode.h"

namespace pasm {

int operand_words(Operand kind) {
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
      return 2;
    default:
      return 1;
  }
}

namespace {

struct Named {
  uint16_t op;
  const char* pattern;
};

// Opcodes whose operands have a named form; all others take raw words.
const Named kNamed[] = {
    {SM_JUMPTRUE, "l"},
    {SM_JUMPFALSE, "l"},
    {SM_JUMP, "l"},
    {SM_EVENTCALL, "Ew-ww"},
    {SM_PUSH_LOCAL_VAR, "v"},
    {SM_PUSH_LOCAL_VAR_DOUBLE, "v"},
    {SM_PUSH_LOCAL_VAR_DEC, "v"},
    {SM_PUSH_LOCAL_VAR_ANY, "v"},
    {SM_PUSH_LOCAL_VAR_LV, "v"},
    {SM_PUSH_LOCAL_VAR_RP, "v"},
    {SM_PUSH_LOCAL_ARGREF, "v"},
    {SM_PUSH_LOCAL_ARGREF_DOUBLE, "v"},
    {SM_PUSH_LOCAL_ARGREF_DEC, "v"},
    {SM_PUSH_LOCAL_ARGREF_ANY, "v"},
    {SM_PUSH_LOCAL_ARGREF_LV, "v"},
    {SM_PUSH_LOCAL_ARGREF_RP, "v"},
    {SM_PUSH_CONST_INT, "i"},
    {SM_PUSH_CONST_UINT, "u"},
    {SM_PUSH_CONST_BOOL, "b"},
    {SM_PUSH_CONST_LONG, "L"},
    {SM_PUSH_CONST_ULONG, "U"},
    {SM_PUSH_CONST_FLOAT, "f"},
    {SM_PUSH_CONST_DOUBLE, "d"},
    {SM_PUSH_CONST_DEC, "m"},
    {SM_PUSH_CONST_STRING, "s"},
    {SM_PUSH_CONST_DATE, "D"},
    {SM_PUSH_CONST_TIME, "T"},
    {SM_PUSH_CONST_ENUM, "iw"},
    {SM_PUSH_FUNC_CLASS, "F"},
    {SM_CLASS_CALL, "cww"},
    {SM_CLASS_CALL_DEC, "cww"},
    {SM_CLASS_CALL_DOUBLE, "cww"},
    {SM_CLASS_CALL_ANY, "cww"},
};

std::string lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

}  // namespace

std::string operand_pattern(uint16_t op) {
  uint32_t words = rt_semfun_args_index(op);
  for (const Named& n : kNamed) {
    if (n.op != op) continue;
    uint32_t total = 0;
    for (const char* p = n.pattern; *p; ++p) total += (uint32_t)operand_words((Operand)*p);
    if (total == words) return n.pattern;  // a table that disagrees falls back to raw words
  }
  return std::string(words, (char)Operand::Raw);
}

int opcode_by_name(const std::string& name) {
  std::string want = lower(name);
  if (want.rfind("sm_", 0) != 0) want = "sm_" + want;
  for (uint16_t op = 0; op < SM_OPCODE_COUNT; ++op) {
    const char* n = rt_pcode_name_index(op);
    if (n && lower(n) == want) return op;
  }
  return -1;
}

std::string opcode_text(uint16_t op) {
  const char* n = rt_pcode_name_index(op);
  if (!n) return "#" + std::to_string(op);
  std::string s = lower(n);
  return s.rfind("sm_", 0) == 0 ? s.substr(3) : s;
}

}  // namespace pasm
