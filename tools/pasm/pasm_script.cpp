// Encodes the script of one routine declared elsewhere: the instructions
// are read as the body of a routine of a group of their own and encoded
// into the routine given, whose open local table takes the script's own
// locals ("local <type> <name>[, ...]" lines) after its arguments.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "pasm.h"
#include "pasm_encode.h"
#include "pasm_internal.h"
#include "pasm_source.h"

namespace {

// The lines that stand before the script in the text it is read from.
constexpr int kLinesBefore = 3;

// The message with "line N" counted in the script.
int failed(const std::string& message, char* error, uint32_t size) {
  std::string text = message;
  if (text.compare(0, 5, "line ") == 0) {
    const int line = atoi(text.c_str() + 5);
    text = "line " + std::to_string(line - kLinesBefore) + text.substr(text.find(':'));
  }
  if (error && size) snprintf(error, size, "%s", text.c_str());
  return 0;
}

}  // namespace

int pasm_encode_script(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, const char* script, char* error,
                       uint32_t size) {
  if (!ctx || !group || !routine || !script) return failed("no routine or no script", error, size);
  const std::string text =
      "group script script.grp\nclass script\nfunction void script()\n" + std::string(script) + "\nend\nendclass\n";
  pasm::GroupDecl decl;
  std::string message;
  if (!pasm::parse_source(text, &decl, &message)) return failed(message, error, size);
  // The script's own locals follow the routine's arguments.
  const pasm::RoutineDecl& routine_decl = decl.classes.at(0).routines.at(0);
  for (const pasm::VarDecl& v : routine_decl.locals)
    if (!pasm::declare_local(ctx, group, v, 0, &message)) return failed(pasm::at_line(v.line, message), error, size);
  obtest::Assembly assembly;
  assembly.group = group;
  assembly.group_id = group->group_id;
  pasm::Encoder encoder(ctx, group, &assembly, routine);
  if (!encoder.encode(routine_decl, &message))
    return failed(message, error, size);
  return 1;
}
