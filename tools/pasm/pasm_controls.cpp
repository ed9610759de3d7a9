// The controls of a class: a field per control and the create event's
// first instructions, which make the controls and fill the control array.
#include "pasm_internal.h"
#include "pasm_source.h"

namespace pasm {

namespace {

// Operands stay as text, in the form a source line would give them, so generated instructions can
// stand beside the parsed ones in a routine body.
BodyItem instruction(int line, const char* name, std::vector<std::string> operands = {}) {
  BodyItem item;
  item.line = line;
  item.op = (uint16_t)opcode_by_name(name);
  item.operands = std::move(operands);
  return item;
}

// this.<field> as a member reference of the class.
void push_member(std::vector<BodyItem>* out, int line, const std::string& cls, const std::string& field) {
  out->push_back(instruction(line, "push_this"));
  out->push_back(instruction(line, "push_const_ref", {"member " + cls + "." + field}));
}

// this.<name> = create <name>; this.control[index] = this.<name>
void make_control(std::vector<BodyItem>* out, const std::string& cls, const ControlDecl& c, size_t index) {
  // For the second control of a class, index is 1, so push_const_long gets "1" and the object just
  // stored in the control's own field is also stored at control[1].
  push_member(out, c.line, cls, c.name);
  out->push_back(instruction(c.line, "dot_lv", {"1"}));
  out->push_back(instruction(c.line, "create_ext_obj", {"class " + c.name}));
  out->push_back(instruction(c.line, "assign_obinst", {"2"}));
  push_member(out, c.line, cls, "control");
  out->push_back(instruction(c.line, "dot", {"0"}));
  out->push_back(instruction(c.line, "push_const_long", {std::to_string(index)}));
  out->push_back(instruction(c.line, "index_lv"));
  push_member(out, c.line, cls, c.name);
  out->push_back(instruction(c.line, "dot", {"0"}));
  out->push_back(instruction(c.line, "assign_obinst", {"0"}));
}

bool is_class(const GroupDecl& g, const std::string& name) {
  for (const ClassDecl& c : g.classes)
    if (c.name == name) return true;
  return false;
}

}  // namespace

// Controls become ordinary fields and ordinary create code here. On false, the fields added for
// earlier controls stay in the group, while the failing class gets no prologue.
bool expand_controls(GroupDecl* group, std::string* error) {
  for (ClassDecl& c : group->classes) {
    if (c.controls.empty()) continue;
    std::vector<BodyItem> prologue;
    for (size_t k = 0; k < c.controls.size(); ++k) {
      const ControlDecl& control = c.controls[k];
      if (!is_class(*group, control.name)) {
        *error = at_line(control.line, "control " + control.name + " names no class of the group");
        return false;
      }
      bool declared = false;
      // A field that already has the control's name is kept whatever its type, so the class may
      // declare it itself.
      for (const VarDecl& f : c.fields) declared = declared || f.name == control.name;
      if (!declared) c.fields.push_back(plain_var(control.line, control.name, control.name));
      make_control(&prologue, c.name, control, k);
    }
    RoutineDecl* create = nullptr;
    // A create event with arguments does not count, and with several matches the last one is
    // taken.
    for (RoutineDecl& r : c.routines)
      if (r.event && r.name == "create" && r.args.empty()) create = &r;
    if (!create) {
      RoutineDecl r;
      r.line = c.controls.front().line;
      r.event = true;
      r.ret = "long";
      r.name = "create";
      r.body = {instruction(r.line, "push_const_long", {"0"}), instruction(r.line, "return", {"1", "0"})};
      c.routines.push_back(r);
      // The pointer is taken after push_back, which may move the vector's elements.
      create = &c.routines.back();
    }
    // Inserting at the front makes the controls exist before the event's first own statement runs.
    create->body.insert(create->body.begin(), prologue.begin(), prologue.end());
  }
  return true;
}

}  // namespace pasm
