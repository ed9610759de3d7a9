// Push instructions run in assembled routines: every form of every kind of
// variable, the constants of each kind, the objects of the containment
// chain, the class of a function and the call-result node.
#include <vector>

#include "asm_run_fixture.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obroutine.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

using asmtest::pointer_of;
using asmtest::word_of;

// The locals every case routine has, in index order (the argument first).
const char* const kLocals =
    "    local long ll_n\n"
    "    local string ls_s\n"
    "    local double ld_d\n"
    "    local decimal ldc\n"
    "    local double ld_null\n"
    "    local decimal ldc_null\n"
    "    local blob lb\n"
    "    local date ldt\n"
    "    local string ls_null\n"
    "    local string la\n";  // holds an array of strings
enum Local : uint16_t { kRef, kLong, kText, kDouble, kDec, kNullDouble, kNullDec, kBlob, kDate, kNullText, kArray };

// What a pushed node must hold, given the variable it was pushed from.
enum class Shape {
  Shared,    // the variable's value, flag and type words
  Double,    // its double in the node's room (0.0 and the NULL flag for NULL)
  Decimal,   // its decimal in the room (the zero decimal for NULL)
  OwnCopy,   // its data copied into the lvalue sub-pool, flags 0x0D00
  ArrayCopy, // a deep copy of its array, its flags kept
  Address,   // the address of its item with its flag and type words
  NewPacket, // a new reference packet over its item
  ArgEntry,  // the argument's own entry (the caller's packet)
  ArgPacket, // the caller's packet as a reference node
};

class Push : public asmtest::AsmRun {
 protected:
  // One case routine c<n> per instruction text, each with the same locals.
  void assemble_cases(const std::vector<std::string>& codes) {
    std::string text = "class u_push : nonvisualobject\n";
    for (size_t i = 0; i < codes.size(); ++i)
      text += "  function long c" + std::to_string(i) + "(ref string as_r)\n" + kLocals + "    " + codes[i] +
              "\n  end\n";
    assemble(text + "endclass\n");
  }
  std::string name(size_t i) { return "u_push.c" + std::to_string(i); }

  // Gives the routine's variables their values; the by-reference argument
  // gets a packet over target_ (a string) with group word 77.
  void set_variables(const std::string& routine) {
    OT_DATA_NODE values[] = {{}, {7, 0x1D00, OT_LONG}, text_item("text"), double_item(2.5), dec_item("1.25"),
                             null_of(OT_DOUBLE), null_of(OT_DECIMAL), blob_item("abc"),
                             time_item(OT_DATE, 40), null_of(OT_STRING)};
    target_ = text_item("ref");
    packet_ = ot_build_simple_refpak(ctx_, &target_, 77);
    packet_->group_id = 77;  // as for a class-typed argument
    values[kRef] = {word_of(packet_), 0x0D80, OT_STRING};
    for (uint16_t i = 0; i < sizeof values / sizeof values[0]; ++i) local(routine, i) = values[i];
    OB_ARRAY_DIM bounds{1, 2};
    OB_NARRAY* array = ot_array_create_bounded(ctx_, 2, OB_HNDL(OB_NO_GROUP, OT_STRING), 0x0C00, 1, &bounds);
    *ot_array_index(ctx_, array, 0) = text_item("one");
    *ot_array_index(ctx_, array, 1) = text_item("two");
    local(routine, kArray) = {word_of(array), 0x2D00, OT_STRING};
  }
  void free_variables(const std::string& routine) {
    for (uint16_t i = kLong; i <= kNullText; ++i) ot_free_val_ptr(ctx_, &local(routine, i));
    ot_free_out_node(ctx_, &local(routine, kArray));
    ot_release_refpak(ctx_, packet_);
    ot_free_val_ptr(ctx_, &target_);
  }
  // Shared variable 0 a double, 1 a string; global reference 0 leads to
  // shared variable 1.
  void declare_shared() {
    ctx_->current_routine = nullptr;
    int status = 0;
    ASSERT_EQ(ob_local_var_declare(ctx_, asm_.group, "sd_d", OT_DOUBLE, 0, 0x0C00, &status), 0);
    ASSERT_EQ(ob_local_var_declare(ctx_, asm_.group, "ss_s", OT_STRING, 0, 0x0C00, &status), 1);
    shared(0) = double_item(4.5);
    shared(1) = text_item("shared");
    const uint16_t ref = ob_add_glbsym_var(ctx_, asm_.group, "gs_s", 0, OT_STRING, 1);
    ASSERT_EQ(ref, 0);
    OB_GLBSYM_ENTRY& entry = asm_.group->glbsym->entries[ref];
    entry.flags = static_cast<uint16_t>((entry.flags & ~OB_GLB_STATE_MASK) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
    entry.group = asm_.group_id;
    entry.word8 = 1;
  }
  OT_DATA_NODE& shared(uint16_t index) { return ob_group_var_table(ctx_, asm_.group)->lookup->entries[index].value; }

  // Checks the top node against the shape of the source item, then frees
  // what the push gave the node.
  void expect_shape(Shape shape, const OT_DATA_NODE* source, uint16_t group, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    OT_STACK_NODE* node = rt_stack_node(ctx_, 1);
    const bool null = source->flags & OT_FLAG_NULL;
    switch (shape) {
      case Shape::Shared: {
        // A double, decimal, text, blob, date or time held by pointer is
        // marked as shared data, so that no one frees the variable's block
        // through the node.
        const bool by_pointer = source->type == OT_DOUBLE || source->type == OT_DECIMAL ||
                                source->type == OT_STRING || source->type == OT_BLOB || source->type == OT_DATE ||
                                source->type == OT_TIME || source->type == OT_DATETIME;
        const bool heap_number = by_pointer && !null &&
            !(source->flags & (OT_FLAG_ARRAY | OT_FLAG_REFMASK)) && OT_STYLE(source->flags) == OT_STYLE_HEAP;
        EXPECT_EQ(+node->item.value, +source->value);
        EXPECT_EQ(+node->item.flags, source->flags | (heap_number ? 0x00C0u : 0u));
        EXPECT_EQ(+node->item.type, +source->type);
        EXPECT_EQ(+node->group, group);
        break;
      }
      case Shape::Double:
      case Shape::Decimal: {
        const bool dbl = shape == Shape::Double;
        EXPECT_EQ(+node->item.value, word_of(node->room));
        EXPECT_EQ(+node->item.flags, null ? 0x0101u : 0x0100u);
        EXPECT_EQ(+node->item.type, dbl ? OT_DOUBLE : OT_DECIMAL);
        uint8_t want[16] = {};
        if (!dbl && null) ZeroDecimal(reinterpret_cast<SH_DEC*>(want));
        if (!null) memcpy(want, pointer_of(source->value), dbl ? 8 : 16);
        EXPECT_EQ(memcmp(node->room, want, dbl ? 8 : 16), 0);
        break;
      }
      case Shape::OwnCopy: {
        EXPECT_EQ(+node->item.flags, 0x0D00u);
        EXPECT_EQ(+node->item.type, +source->type);
        EXPECT_EQ(+node->group, group);
        ASSERT_NE(+node->item.value, 0u);
        EXPECT_NE(+node->item.value, +source->value);
        const uint32_t size = ot_data_size(source->type, pointer_of(source->value));
        EXPECT_EQ(memcmp(pointer_of(node->item.value), pointer_of(+source->value), size), 0);
        ot_free_val_ptr(ctx_, &node->item);
        break;
      }
      case Shape::ArrayCopy: {
        EXPECT_EQ(+node->item.flags, +source->flags);
        EXPECT_EQ(+node->group, group);
        ASSERT_NE(+node->item.value, +source->value);
        OB_NARRAY* copy = pointer_of<OB_NARRAY>(node->item.value);
        OB_NARRAY* original = pointer_of<OB_NARRAY>(source->value);
        for (uint32_t i = 0; i < 2; ++i) {
          const OT_DATA_NODE* a = ot_array_index(ctx_, copy, i);
          const OT_DATA_NODE* b = ot_array_index(ctx_, original, i);
          EXPECT_NE(+a->value, +b->value) << i;
          EXPECT_STREQ(pointer_of<const char>(a->value), pointer_of<const char>(b->value)) << i;
        }
        ot_free_out_node(ctx_, &node->item);
        break;
      }
      case Shape::Address:
        EXPECT_EQ(+node->item.value, word_of(source));
        EXPECT_EQ(+node->item.flags, +source->flags);
        EXPECT_EQ(+node->item.type, +source->type);
        EXPECT_EQ(+node->group, group);
        break;
      case Shape::NewPacket:
      case Shape::ArgPacket: {
        OT_REFPAK* packet = pointer_of<OT_REFPAK>(node->item.value);
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(+packet->kind, OT_REFPAK_VARIABLE);
        EXPECT_EQ(+packet->item, source);
        EXPECT_EQ(+node->item.flags, (+source->flags & ~0x0040u) | 0x0080u);
        EXPECT_EQ(+node->item.type, +source->type);
        EXPECT_EQ(+node->group, +packet->group_id);
        EXPECT_EQ(+packet->group_id, group);
        if (shape == Shape::NewPacket) {
          EXPECT_NE(packet, packet_);
          ot_release_refpak(ctx_, packet);
        } else {
          EXPECT_EQ(packet, packet_);
        }
        break;
      }
      case Shape::ArgEntry:
        EXPECT_EQ(memcmp(&node->item, source, sizeof *source), 0);
        EXPECT_EQ(+node->group, group);
        break;
    }
    clear_stack();
  }

  OT_DATA_NODE target_ = {};
  OT_REFPAK* packet_ = nullptr;
};

TEST_F(Push, EveryFormOfEveryKindOfVariable) {
  enum Source { LocalVar, Shared0, Shared1, Target, ArgEntry };
  const struct {
    const char* code;
    Source source;
    uint16_t local;  // of LocalVar
    Shape shape;
    uint16_t group;  // expected group word; 0 = the assembled group's
  } cases[] = {
      {"push_local_var ls_s", LocalVar, kText, Shape::Shared, 0},
      {"push_local_var ls_null", LocalVar, kNullText, Shape::Shared, 0},
      {"push_local_var ld_d", LocalVar, kDouble, Shape::Shared, 0},
      {"push_local_var ldc", LocalVar, kDec, Shape::Shared, 0},
      {"push_local_var ld_null", LocalVar, kNullDouble, Shape::Shared, 0},
      {"push_local_var lb", LocalVar, kBlob, Shape::Shared, 0},
      {"push_local_var ldt", LocalVar, kDate, Shape::Shared, 0},
      {"push_local_var_double ld_d", LocalVar, kDouble, Shape::Double, 0},
      {"push_local_var_double ld_null", LocalVar, kNullDouble, Shape::Double, 0},
      {"push_local_var_dec ldc", LocalVar, kDec, Shape::Decimal, 0},
      {"push_local_var_dec ldc_null", LocalVar, kNullDec, Shape::Decimal, 0},
      {"push_local_var_any ls_s", LocalVar, kText, Shape::OwnCopy, 0},
      {"push_local_var_any lb", LocalVar, kBlob, Shape::OwnCopy, 0},
      {"push_local_var_any ldt", LocalVar, kDate, Shape::OwnCopy, 0},
      {"push_local_var_any ls_null", LocalVar, kNullText, Shape::Shared, 0},
      {"push_local_var_any ll_n", LocalVar, kLong, Shape::Shared, 0},
      {"push_local_var_any ld_d", LocalVar, kDouble, Shape::Double, 0},
      {"push_local_var_any ld_null", LocalVar, kNullDouble, Shape::Double, 0},
      {"push_local_var_any ldc_null", LocalVar, kNullDec, Shape::Decimal, 0},
      {"push_local_var_any la", LocalVar, kArray, Shape::ArrayCopy, 0},
      {"push_local_var_lv ls_s", LocalVar, kText, Shape::Address, 0},
      {"push_local_var_rp ll_n", LocalVar, kLong, Shape::NewPacket, 0xFFFF},
      {"push_shared_var 0", Shared0, 0, Shape::Shared, 0},
      {"push_shared_var_double 0", Shared0, 0, Shape::Double, 0},
      {"push_shared_var_any 1", Shared1, 0, Shape::OwnCopy, 0},
      {"push_shared_var_lv 1", Shared1, 0, Shape::Address, 0},
      {"push_shared_var_rp 1", Shared1, 0, Shape::NewPacket, 0xFFFF},
      {"push_local_globref 0", Shared1, 0, Shape::Shared, 0},
      {"push_local_globref_any 0", Shared1, 0, Shape::OwnCopy, 0},
      {"push_local_globref_lv 0", Shared1, 0, Shape::Address, 0},
      {"push_local_globref_rp 0", Shared1, 0, Shape::NewPacket, 0xFFFF},
      {"push_shared_globref 0", Shared1, 0, Shape::Shared, 0},
      {"push_shared_globref_lv 0", Shared1, 0, Shape::Address, 0},
      {"push_local_argref as_r", Target, 0, Shape::Shared, 77},
      {"push_local_argref_any as_r", Target, 0, Shape::OwnCopy, 77},
      {"push_local_argref_lv as_r", ArgEntry, 0, Shape::ArgEntry, 0},
      {"push_local_argref_rp as_r", Target, 0, Shape::ArgPacket, 77},
  };
  std::vector<std::string> codes;
  for (const auto& c : cases) codes.push_back(c.code);
  assemble_cases(codes);
  declare_shared();
  empty_stack();
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    set_variables(name(i));
    const DWORD before = bytes_in_use();
    ASSERT_EQ(run(name(i)), RT_LOOP_DONE) << c.code;
    const OT_DATA_NODE* source = nullptr;
    switch (c.source) {
      case LocalVar:
        source = &local(name(i), c.local);
        break;
      case Shared0:
        source = &shared(0);
        break;
      case Shared1:
        source = &shared(1);
        break;
      case Target:
        source = &target_;
        break;
      case ArgEntry:
        source = &local(name(i), kRef);
        break;
    }
    expect_shape(c.shape, source, c.group ? c.group : asm_.group_id, c.code);
    EXPECT_EQ(bytes_in_use(), before) << c.code << ": what the push owns is freed with it";
    free_variables(name(i));
  }
  ot_free_val_ptr(ctx_, &shared(0));
  ot_free_val_ptr(ctx_, &shared(1));
}

// A push of a variable that is not there pushes nothing and stops the loop.
TEST_F(Push, MissingVariablesStopWithoutPushing) {
  assemble_cases({"push_shared_var_lv 3", "push_local_globref 5", "push_local_argref_rp ll_n", "push_local_var ll_n"});
  for (size_t i = 0; i < 3; ++i) {
    local(name(i), kLong) = {7, 0x1D00, OT_LONG};  // no packet: not a by-reference argument
    EXPECT_EQ(run(name(i)), RT_LOOP_STOPPED) << i;
    EXPECT_EQ(rt_stack_depth(ctx_), 0u) << i;
  }
  ctx_->current_routine = routine(name(3)).routine;  // eleven locals
  EXPECT_EQ(exec({SM_PUSH_LOCAL_VAR_DEC, 11}), 0);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(Push, ConstantsOfEachKind) {
  const struct {
    const char* code;
    uint32_t value;  // compared unless the constant is in the room or a pool
    uint16_t flags, type;
    bool group_word;  // the group word is the current group's
  } cases[] = {
      {"push_const_int -1", 0xFFFF, 0x0500, OT_INTEGER, false},  // zero-extended
      {"push_const_uint 65535", 0xFFFF, 0x0500, OT_UINT, false},
      {"push_const_bool true", 1, 0x0500, OT_BOOLEAN, false},
      {"push_const_long -70000", static_cast<uint32_t>(-70000), 0x1D00, OT_LONG, false},
      {"push_const_ulong 4000000000", 4000000000u, 0x1D00, OT_ULONG, false},
      {"push_const_float 1.25", 0x3FA00000, 0x0900, OT_REAL, false},
      {"push_const_ref 0x5678, 0x1234", 0x12345678, 0x0000, OT_VOID, true},
      {"push_null 6", 0, 0x0001, OT_STRING, true},
  };
  std::vector<std::string> codes;
  for (const auto& c : cases) codes.push_back(c.code);
  assemble_cases(codes);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    ASSERT_EQ(run(name(i)), RT_LOOP_DONE) << c.code;
    ASSERT_EQ(rt_stack_depth(ctx_), 1u) << c.code;
    const OT_STACK_NODE* node = rt_stack_pop(ctx_);
    EXPECT_EQ(+node->item.value, c.value) << c.code;
    EXPECT_EQ(+node->item.flags, c.flags) << c.code;
    EXPECT_EQ(+node->item.type, c.type) << c.code;
    if (c.group_word) {
      EXPECT_EQ(+node->group, asm_.group_id) << c.code;
    }
  }
}

// Pooled constants: doubles and decimals are copied into the node's room,
// texts, dates and times stay in the pool and the node points at them.
TEST_F(Push, PooledConstants) {
  assemble_cases({"push_const_double 0.5", "push_const_dec 12.50", "push_const_string \"abc\"",
                  "push_const_date date 2024-01-31", "push_const_time time 13:45:07.250000",
                  "push_const_enum 3, 0x4010"});
  ASSERT_EQ(run(name(0)), RT_LOOP_DONE);
  OT_STACK_NODE* node = rt_stack_pop(ctx_);
  EXPECT_EQ(+node->item.value, word_of(node->room));
  EXPECT_EQ(+node->item.flags, 0x0100u);
  EXPECT_EQ(rt_node_get_double(node), 0.5);

  ASSERT_EQ(run(name(1)), RT_LOOP_DONE);
  node = rt_stack_pop(ctx_);
  EXPECT_EQ(+node->item.value, word_of(node->room));
  EXPECT_EQ(+node->item.type, OT_DECIMAL);
  SH_DEC want{};
  ConvAsciiToDecimal(&want, "12.50");
  EXPECT_EQ(CompareDecimal(reinterpret_cast<const SH_DEC*>(node->room), &want), 0);

  const struct {
    size_t routine;
    uint16_t type;
  } pooled[] = {{2, OT_STRING}, {3, OT_DATE}, {4, OT_TIME}};
  for (const auto& p : pooled) {
    // Two runs push the same constant: the nodes share its address.
    ASSERT_EQ(run(name(p.routine)), RT_LOOP_DONE);
    ASSERT_EQ(run(name(p.routine)), RT_LOOP_DONE);
    ASSERT_EQ(rt_stack_depth(ctx_), 2u);
    const OT_STACK_NODE* second = rt_stack_pop(ctx_);
    const OT_STACK_NODE* first = rt_stack_pop(ctx_);
    EXPECT_EQ(+first->item.flags, 0x0D00u) << p.type;
    EXPECT_EQ(+first->item.type, p.type);
    EXPECT_NE(+first->item.value, 0u);
    EXPECT_EQ(+first->item.value, +second->item.value);
    if (p.type == OT_STRING) {
      EXPECT_STREQ(pointer_of<const char>(first->item.value), "abc");
    }
  }

  ASSERT_EQ(run(name(5)), RT_LOOP_DONE);
  node = rt_stack_pop(ctx_);
  EXPECT_EQ(+node->item.value, 3u);
  EXPECT_EQ(+node->item.flags, 0x0502u);
  EXPECT_EQ(+node->item.type, 0x4010u);
  EXPECT_EQ(+node->group, +ctx_->system_group_id);
}

// The current object and the objects that contain it: top contains
// middle, which contains bottom.
TEST_F(Push, ObjectsOfTheContainmentChain) {
  assemble_cases({"push_this", "push_parent", "push_nth_parent 0", "push_nth_parent 2", "push_nth_parent 3",
                  "push_primary"});
  const uint16_t class_id = asm_.classes.at("u_push");
  OB_OBJECT *top = nullptr, *middle = nullptr, *bottom = nullptr;
  ASSERT_EQ(OB_OBJECT_LOCAL::create(ctx_, asm_.group, class_id, nullptr, &top), 0);
  ASSERT_EQ(OB_OBJECT_LOCAL::create(ctx_, asm_.group, class_id, top, &middle), 0);
  ASSERT_EQ(OB_OBJECT_LOCAL::create(ctx_, asm_.group, class_id, middle, &bottom), 0);
  OB_OBJECT* none = nullptr;
  const struct {
    size_t routine;
    OB_OBJECT* current;
    int absorbed;
    int32_t answer;
    int error;
    OB_OBJECT** pushed;  // null: nothing pushed
  } cases[] = {
      {0, bottom, 0, RT_LOOP_DONE, 0, &bottom},
      {0, nullptr, 0, RT_LOOP_DONE, 0, &none},  // the zero reference, no error
      {1, bottom, 0, RT_LOOP_DONE, 0, &middle},
      {1, nullptr, 1, RT_LOOP_STOPPED, RT_ERR_NULL_OBJECT, nullptr},
      {1, top, 0, RT_LOOP_STOPPED, RT_ERR_NO_PARENT, nullptr},
      {1, top, 1, RT_LOOP_DONE, RT_ERR_NO_PARENT, &none},  // absorbed: a NULL object keeps the depth
      {2, bottom, 0, RT_LOOP_DONE, 0, &bottom},
      {3, bottom, 0, RT_LOOP_DONE, 0, &top},
      {4, bottom, 1, RT_LOOP_STOPPED, RT_ERR_NULL_OBJECT, nullptr},
      {5, bottom, 0, RT_LOOP_DONE, 0, &top},
      {5, top, 0, RT_LOOP_DONE, 0, &top},
      {5, nullptr, 1, RT_LOOP_STOPPED, RT_ERR_NULL_OBJECT, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case routine " << c.routine << " absorbed " << c.absorbed);
    ctx_->curr_rtinst = c.current;
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    EXPECT_EQ(run(name(c.routine)), c.answer);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    if (!c.pushed) {
      EXPECT_EQ(rt_stack_depth(ctx_), 0u);
      continue;
    }
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* node = rt_stack_pop(ctx_);
    OB_OBJECT* want = *c.pushed;
    EXPECT_EQ(+node->item.value, word_of(want));
    EXPECT_EQ(+node->item.flags, c.error ? 0x0D01u : 0x0D00u);
    EXPECT_EQ(+node->item.type, want ? class_id : OB_NO_CLASS);
    EXPECT_EQ(+node->group, want ? asm_.group_id : OB_NO_GROUP);
  }
  ctx_->curr_rtinst = nullptr;
  ob_destroy_obinst(ctx_, bottom);
  ob_destroy_obinst(ctx_, middle);
  ob_destroy_obinst(ctx_, top);
}

// The class entry that defines a function of the running class, for a
// class call.
TEST_F(Push, FunctionClassOfTheRunningClass) {
  assemble_cases({"push_func_class u_push.c0"});
  ASSERT_EQ(run(name(0)), RT_LOOP_DONE);
  ASSERT_EQ(rt_stack_depth(ctx_), 1u);
  const OT_STACK_NODE* node = rt_stack_pop(ctx_);
  OB_GROUP* group = asm_.group;
  EXPECT_EQ(+node->item.value, word_of(ob_get_class_entry(ctx_, &group, asm_.classes.at("u_push"))));
  EXPECT_EQ(+node->item.flags, 0x0D00u);
  EXPECT_EQ(+node->item.type, routine(name(0)).symbol);
  EXPECT_EQ(+node->group, asm_.group_id);
}

// The call-result node is copied whole; a double or decimal in it then
// points into the new node's own room.
TEST_F(Push, ResultNodeIsCopiedWithItsRoom) {
  empty_stack();
  const struct {
    OT_DATA_NODE item;
    bool own_room;
  } cases[] = {
      {{0, 0x0D00, OT_DECIMAL}, true},
      {{0, 0x0D01, OT_DOUBLE}, true},
      {{0x4444, 0x2D00, OT_DOUBLE}, false},  // an array keeps its descriptor
      {{0x5555, 0x0D00, OT_STRING}, false},
  };
  for (const auto& c : cases) {
    result_ = OT_STACK_NODE{};
    result_.item = c.item;
    ConvAsciiToDecimal(reinterpret_cast<SH_DEC*>(result_.room), "9.75");
    if (c.own_room) result_.item.value = word_of(result_.room);
    result_.group = 12;
    EXPECT_EQ(exec({SM_PUSH_RESULT}), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    OT_STACK_NODE* node = rt_stack_pop(ctx_);
    EXPECT_EQ(+node->item.value, c.own_room ? word_of(node->room) : +c.item.value);
    EXPECT_EQ(+node->item.flags, +c.item.flags);
    EXPECT_EQ(+node->item.type, +c.item.type);
    EXPECT_EQ(+node->group, 12u);
    EXPECT_EQ(memcmp(node->room, result_.room, sizeof node->room), 0);
  }
}

}  // namespace
