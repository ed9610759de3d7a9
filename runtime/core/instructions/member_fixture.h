// Test support of the member-access, creation and call handlers: an
// assembled group whose class u_item has fields of several types and
// routines that dot into objects, create them and call functions; member
// records are constants of the group's pool, patched into the assembled
// code in place of the operands of push_const_ref, create and
// create_ext_obj (written as "0, 0").
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "core/types/class_test_support.h"
#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obglbsym.h"
#include "core/api/obliblist.h"
#include "core/api/obroutine.h"
#include "core/api/otarglist.h"
#include "pasm.h"
#include "core/api/rterror.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"
#include "core/api/smopcode.h"

class MemberTest : public ClassTest {
 protected:
  // Fields of u_item by number: the inherited proxyname, then these.
  enum : uint32_t { kCount = 1, kLabel, kRatio, kAmount, kFields };

  // Assembles the group of the class text (a class u_item is expected),
  // the application's group so that its classes are found by name, and
  // gives u_item its fields.
  void build(const std::string& classes) {
    rt_vm_state(ctx_)->error_no_box = 1;
    std::string error;
    asm_ = pasm_assemble(ctx_, "group \"" + lib_ + "\" \"items.apl\"\n" + classes, &error);
    ASSERT_TRUE(asm_.ok) << error;
    const char* libraries[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
    ob_set_default_appl(ctx_, lib_.c_str(), "items");
    group_ = asm_.group;
    item_ = OB_HNDL(asm_.group_id, asm_.classes.at("u_item"));
    // Its class is declared as a global symbol, as the compiler does.
    ASSERT_NE(ob_add_glbsym_class(ctx_, group_, "u_item", OB_GLB_DECL, 0, asm_.group_id, OB_HNDL_CLASS(item_),
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    const uint16_t id = OB_HNDL_CLASS(item_);
    // An attribute served by accessor routines: a name in the field table
    // with no slot in the instance, declared first, so that its number is
    // that of the first stored field.
    int inherited = 0, status = 0;
    ASSERT_NE(ob_type_field_decl(ctx_, group_, id, "shade", OT_WITH_STYLE(OT_FLAG_INUSE, OT_STYLE_CONST),
                                 OB_FATTR_INDATTR, OT_LONG, nullptr, &inherited, &status),
              OB_NO_INDEX);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ob_type_field_add(ctx_, group_, id, "count", OT_LONG), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, group_, id, "label", OT_STRING), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, group_, id, "ratio", OT_DOUBLE), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, group_, id, "amount", OT_DECIMAL), 0);
    ASSERT_EQ(ob_build_instance_image(ctx_, group_, id), 0);
  }

  // A text and a member record in the pool of the group given (the
  // assembled one by default); their offsets.
  uint32_t text_const(const char* text, OB_GROUP* in = nullptr) {
    OB_GROUP* g = in ? in : group_;
    return ob_add_const_data(ctx_, g->conpool, text, OB_CONST_TEXT, 1, strlen(text) + 1) | OB_CONST_GROUP_BIT;
  }
  uint32_t record(const char* name, uint16_t index, OB_GROUP* in = nullptr) {
    OB_GROUP* g = in ? in : group_;
    uint8_t bytes[6];
    const uint32_t name_offset = text_const(name, g);
    memcpy(bytes, &name_offset, 4);
    memcpy(bytes + 4, &index, 2);
    return ob_add_const_data(ctx_, g->conpool, bytes, OB_CONST_TEXT, 1, sizeof bytes) | OB_CONST_GROUP_BIT;
  }
  // The name offset and index word of the record at a pool offset.
  struct Record {
    uint32_t name;
    uint16_t index;
  };
  Record record_at(uint32_t offset, OB_GROUP* in = nullptr) {
    Record r;
    const auto* bytes = static_cast<const uint8_t*>(ob_get_const(ctx_, in ? in : group_, offset));
    memcpy(&r.name, bytes, 4);
    memcpy(&r.index, bytes + 4, 2);
    return r;
  }
  // Gives the n-th instruction with a constant operand of the routine
  // ("class.routine") the offset.
  void patch(const std::string& routine, std::vector<uint32_t> offsets, const obtest::Assembly* in = nullptr) {
    const obtest::AsmRoutine* r = (in ? in : &asm_)->find(routine);
    ASSERT_NE(r, nullptr) << routine;
    uint16_t* code = r->code->code;
    const uint32_t words = r->code->code_length / 2;
    size_t next = 0;
    for (uint32_t at = 0; at < words; at += 1 + rt_semfun_args_index(code[at])) {
      const uint16_t op = code[at];
      const bool dot_call = op == SM_DOTFUNCCALL || op == SM_DOTFUNCCALL_DOUBLE || op == SM_DOTFUNCCALL_DEC ||
                            op == SM_DOTFUNCCALL_ANY;
      if (op != SM_PUSH_CONST_REF && op != SM_CREATE && op != SM_CREATE_EXT_OBJ && !dot_call) continue;
      ASSERT_LT(next, offsets.size()) << routine;
      code[at + 1] = static_cast<uint16_t>(offsets[next]);
      code[at + 2] = static_cast<uint16_t>(offsets[next] >> 16);
      ++next;
    }
    // The code is written again, as a load would write it.
    ob_group_generation_raise();
    EXPECT_EQ(next, offsets.size()) << routine;
  }
  // Makes the routine ("class.routine") a native function.
  void make_native(const std::string& routine, OB_NATIVE_FUNC fn) {
    const obtest::AsmRoutine* r = asm_.find(routine);
    ASSERT_NE(r, nullptr) << routine;
    OB_GROUP* g = group_;
    uint16_t id = r->class_id;
    OB_CLASS_DEF* d = ob_get_class_entry(ctx_, &g, id);
    OB_PROTOTYPE* p = d->proto_list[r->proto].record;
    p->flags = static_cast<uint16_t>((p->flags & ~OB_PROTO_KIND_MASK) | (OB_PKIND_NATIVE << OB_PROTO_KIND_SHIFT));
    d->proto_list[r->proto].native = reinterpret_cast<void*>(fn);
  }

  // A new u_item with its fields set.
  OB_OBJECT* new_item(int32_t count, const char* label, double ratio, const char* amount) {
    OB_OBJECT* inst = ob_create_obinst(ctx_, item_);
    EXPECT_NE(inst, nullptr);
    if (!inst) return nullptr;
    EXPECT_EQ(ob_set_long_field(ctx_, inst, kCount, count), 0);
    OT_DATA_NODE text{word(ob_dup_string(ctx_, label)), OB_FLD_FLAGS_STRING, OT_STRING};
    EXPECT_EQ(ob_set_field(ctx_, inst, kLabel, &text), 0);
    OT_DATA_NODE number{word(ob_dup_double(ctx_, &ratio)), OB_FLD_FLAGS_STRING, OT_DOUBLE};
    EXPECT_EQ(ob_set_field(ctx_, inst, kRatio, &number), 0);
    SH_DEC dec;
    ConvAsciiToDecimal(&dec, amount);
    OT_DATA_NODE decimal{word(ob_dup_dec(ctx_, &dec)), OB_FLD_FLAGS_STRING, OT_DECIMAL};
    EXPECT_EQ(ob_set_field(ctx_, inst, kAmount, &decimal), 0);
    return inst;
  }
  OT_DATA_NODE field_of(OB_OBJECT* inst, uint32_t index) {
    OT_DATA_NODE out{};
    inst->get_field(index, &out);
    return out;
  }

  // Runs the routine of the class ("class.routine") with the object as the
  // current one (none: called on the class); RT_EXEC_*.
  int32_t run(const std::string& routine, OB_OBJECT* object = nullptr, std::vector<OT_DATA_NODE> args = {},
              const obtest::Assembly* in = nullptr) {
    const obtest::Assembly& assembly = in ? *in : asm_;
    const obtest::AsmRoutine* r = assembly.find(routine);
    EXPECT_NE(r, nullptr) << routine;
    if (!r) return -1;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    const OB_CLASS_HNDL cls = OB_HNDL(assembly.group_id, r->class_id);
    const std::string name = routine.substr(routine.find('.') + 1);
    const uint32_t mode = object ? RT_MODE_CLASS_OBJECT : RT_MODE_CLASS;
    uint32_t slot = RT_NO_ROUTINE;
    EXPECT_EQ(rtRoutineSearch(ctx_, cls, object, mode, 0, name.c_str(),
                              args.empty() ? nullptr : args.data(), static_cast<uint32_t>(args.size()), 0, &slot),
              1)
        << routine;
    return rtRoutineExec(ctx_, cls, object, mode, 1, args.empty() ? nullptr : args.data(),
                         static_cast<uint32_t>(args.size()), slot, RT_KIND_FUNCTION, 1);
  }
  const OT_STACK_NODE& returned() {
    static OT_STACK_NODE none{};
    const OT_STACK_NODE* last = rtReturnValGet(ctx_);
    return last ? *last : none;
  }
  double returned_double() {
    double d = 0;
    memcpy(&d, ot_get_valptr(ctx_, &returned().item), sizeof d);
    return d;
  }
  std::string returned_decimal() {
    char text[64] = {};
    SH_DEC d;
    memcpy(&d, ot_get_valptr(ctx_, &returned().item), sizeof d);
    ConvDecimalToAscii(text, &d);
    return text;
  }

  // A new u_item (7, "abc", 2.5, "1.25") held by holder, u_item's group
  // the running one and the stack prepared: the start of tests that call
  // handlers on prepared stacks. let_go_of_item undoes it.
  void hold_item_on_stack(OB_OBJECT*& inst, uint32_t& holder) {
    inst = new_item(7, "abc", 2.5, "1.25");
    ASSERT_NE(inst, nullptr);
    holder = word(inst);
    ob_insert_instance_ref(ctx_, inst, &holder);
    ob_push_current_group(ctx_, group_);
    prepare_stack();
  }
  void let_go_of_item(uint32_t& holder) {
    ob_pop_current_group(ctx_, 1);
    ob_clear_instance_ref(ctx_, &holder);
  }
  // Handlers called one at a time: room for 20 nodes, none in use, as a
  // block's start leaves the stack.
  void prepare_stack() {
    uint16_t none = 0;
    OB_PCODE_BLK block{};
    block.code = &none;
    block.max_stack = 20;
    ASSERT_EQ(rt_run_pcode_block(ctx_, nullptr, &block), RT_LOOP_DONE);
    ctx_->expr_top = ctx_->expr_base;
  }
  OT_STACK_NODE* push(OT_DATA_NODE item, uint16_t group = OB_NO_GROUP) {
    OT_STACK_NODE* node = rt_stack_push(ctx_);
    *node = OT_STACK_NODE{};
    node->item = item;
    node->group = group;
    return node;
  }
  int32_t exec(std::vector<uint16_t> instruction) {
    ctx_->pc = static_cast<uint32_t>(instruction.size() * 2);
    return rt_pcode_handler(instruction[0])(ctx_, instruction.data(), ctx_, &result_, 0);
  }
  // The nodes of an object and a member record.
  void push_dot_operands(OB_OBJECT* inst, uint32_t record_offset) {
    push(OT_DATA_NODE{word(inst), OT_OWN_HEAP_FLAGS, OB_HNDL_CLASS(item_)});
    push(OT_DATA_NODE{record_offset, 0, OT_VOID});
  }

  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

  OT_STACK_NODE result_{};
  obtest::Assembly asm_;
  OB_GROUP* group_ = nullptr;
  OB_CLASS_HNDL item_ = 0;
};
