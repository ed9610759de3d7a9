// What the operands of each instruction mean in the text, and opcode names.
#include <ctype.h>
#include <string.h>

#include "opcode_asm.h"
#include "pasm_internal.h"
#include "core/api/smopcode.h"

namespace pasm {

namespace {

struct Named {
  uint16_t op;
  const char* pattern;
};

constexpr int form_words(const char* form) {
  int total = 0;
  for (; *form; ++form) total += operand_words(static_cast<Operand>(*form));
  return total;
}

// Opcodes whose operands have a named form (from the instruction set's
// definition); all others take raw words.
#define PASM_FORM(op, form, words) {op, form},
const Named kNamed[] = {SM_ASM_FORMS(PASM_FORM)};
#undef PASM_FORM
#define PASM_FORM_FITS(op, form, words) static_assert(form_words(form) == (words), #op ": form and operand words differ");
SM_ASM_FORMS(PASM_FORM_FITS)
#undef PASM_FORM_FITS

std::string lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

}  // namespace

std::string operand_pattern(uint16_t op) {
  for (const Named& n : kNamed) {
    if (n.op == op) return n.pattern;
  }
  return std::string(rt_semfun_args_index(op), (char)Operand::Raw);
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
