// Preparing calls of class routines: resolution by name, access of the
// caller, argument counts with variable lists, conversion of the
// arguments, and nothing left allocated when a call cannot be made.
#include <string>

#include "core/types/overload_fixture.h"
#include "core/api/obargprep.h"
#include "core/api/obinvoke.h"
#include "core/api/otvalue.h"

namespace {

class PrepareInvoke : public OverloadTest {
 protected:
  void SetUp() override {
    OverloadTest::SetUp();
    const OB_PARAM_DESC varargs = param(OT_ANY, OB_PASS_VARARGS);
    functions(base_, {{"of_long", {param(OT_LONG)}},
                      {"of_ref", {param(OT_LONG, OB_PASS_REF)}},
                      {"of_two", {param(OT_LONG), param(OT_LONG)}},
                      {"of_var", {param(OT_LONG), varargs}},
                      {"of_chars", {param(OT_CHARACTER)}},
                      {"of_priv", {}, OB_LEVEL_PRIVATE},
                      {"of_prot", {}, OB_LEVEL_PROTECTED},
                      {"of_pub", {}}});
    give_routines(child_);
    give_routines(other_);
  }
  uint32_t blocks() {
    KVSTG_STAT st;
    kvstg_stat(pool_, &st);
    return st.blocks_in_use;
  }
  // The caller's class (0xC000: none).
  void caller(OB_CLASS_HNDL h) {
    ctx_->run_group = OB_HNDL_GROUP(h);
    ctx_->run_class = OB_HNDL_CLASS(h);
  }
  uint16_t slot_of(const char* name) {
    OB_CLASS_DEF* d = def(base_);
    for (uint16_t k = 0; k < d->header->protos; k++)
      if (!strcmp((const char*)OB_CONST_ADDR(app_->type_table->proto_names, d->proto_list[k].record->name), name))
        return d->proto_list[k].record->slot;
    return OB_NO_INDEX;
  }

  // Prepares a call of the child by slot with one long argument and frees
  // its arguments again: the class and routine the preparation found.
  struct Prepared {
    uint16_t cls;
    OB_PROTO_ENTRY* routine;
  };
  Prepared prepare_by_slot(uint16_t slot) {
    OB_GROUP* g = group_of(child_);
    uint16_t cls = OB_HNDL_CLASS(child_);
    uint16_t at = slot;
    const char* name = nullptr;
    uint32_t mode = OB_CALL_FUNCTION, kind = 0;
    OB_PROTO_ENTRY* routine = nullptr;
    OT_DATA_NODE one{1, 0x1D00, OT_LONG};
    OT_DATA_NODE* args = nullptr;
    uint8_t* owners = nullptr;
    EXPECT_EQ(ob_prepare_invoke(ctx_, &g, &cls, &at, &name, &mode, &kind, &routine, &one, 1, 1, 0, &args, &owners,
                                nullptr),
              OB_S_OK);
    ob_free_invoke_args(ctx_, 1, args, owners);
    return {cls, routine};
  }

  struct Call {
    int32_t code;
    OT_DATA_NODE* args = nullptr;
    uint8_t* owners = nullptr;
    uint16_t slot = OB_NO_INDEX;
  };
  // room: the caller's room for the arrays, null for none.
  Call call(OB_CLASS_HNDL target, const char* name, std::vector<OT_DATA_NODE> args, bool convert = true,
            uint16_t slot = OB_VTABLE_BY_NAME, OB_INVOKE_ROOM* room = nullptr) {
    Call c;
    OB_GROUP* g = group_of(target);
    uint16_t cls = OB_HNDL_CLASS(target);
    c.slot = slot;
    uint32_t mode = OB_CALL_FUNCTION, kind = 0;
    OB_PROTO_ENTRY* routine = nullptr;
    uint16_t* ids = nullptr;
    c.code = ob_prepare_invoke_in(room, ctx_, &g, &cls, &c.slot, &name, &mode, &kind, &routine, args.data(),
                                  (uint16_t)args.size(), convert, 0, &c.args, &c.owners, &ids);
    EXPECT_EQ(ids, nullptr);
    return c;
  }
  void release(Call& c, uint16_t count, const OB_INVOKE_ROOM* room = nullptr) {
    ob_free_invoke_args_in(room, ctx_, count, c.args, c.owners);
  }
};

TEST_F(PrepareInvoke, AccessOfTheCallingClass) {
  struct Case {
    const char* name;
    OB_CLASS_HNDL from;  // 0: no calling class
    int32_t code;
  } cases[] = {
      {"of_priv", child_, OB_E_ACCESS}, {"of_prot", base_, OB_S_OK}, {"of_pub", other_, OB_S_OK},
      {"of_priv", base_, OB_S_OK},      {"of_prot", other_, OB_E_ACCESS},
      // a call without a calling class reaches public routines only
      {"of_priv", 0, OB_E_ACCESS},      {"of_prot", 0, OB_E_ACCESS}, {"of_pub", 0, OB_S_OK},
  };
  for (const Case& c : cases) {
    if (c.from)
      caller(c.from);
    else
      caller(OB_HNDL(0, OB_NO_CLASS));
    const uint32_t start = blocks();
    Call r = call(child_, c.name, {});
    EXPECT_EQ(r.code, c.code) << c.name << " from " << c.from;
    EXPECT_EQ(r.args, nullptr) << "no array without arguments";
    release(r, 0);
    EXPECT_EQ(blocks(), start);
  }
}

TEST_F(PrepareInvoke, ArgumentCountsAndVariableLists) {
  caller(base_);
  const OT_DATA_NODE one{1, 0x1D00, OT_LONG};
  struct Case {
    const char* name;
    size_t count;
    int32_t by_name, by_slot;
  } cases[] = {
      {"of_two", 2, OB_S_OK, OB_S_OK},
      {"of_two", 1, OB_E_ARGCOUNT, OB_E_FAIL},
      {"of_two", 3, OB_E_ARGCOUNT, OB_E_FAIL},
      {"of_long", 2, OB_E_ARGCOUNT, OB_E_FAIL},
      {"of_var", 1, OB_S_OK, OB_S_OK},
      {"of_var", 2, OB_S_OK, OB_S_OK},
      {"of_var", 4, OB_S_OK, OB_S_OK},
      {"of_pub", 1, OB_E_ARGCOUNT, OB_E_FAIL},
  };
  for (const Case& c : cases) {
    std::vector<OT_DATA_NODE> args(c.count, one);
    const uint32_t start = blocks();
    Call r = call(child_, c.name, args);
    EXPECT_EQ(r.code, c.by_name) << c.name << " " << c.count;
    release(r, (uint16_t)c.count);
    Call s = call(child_, c.name, args, true, slot_of(c.name));
    EXPECT_EQ(s.code, c.by_slot) << c.name << " " << c.count << " by slot";
    if (s.code == OB_S_OK) {
      ASSERT_NE(s.args, nullptr);
      for (size_t i = 0; i < c.count; i++) EXPECT_EQ(s.args[i].value, 1u);
    } else {
      EXPECT_EQ(s.args, nullptr);
    }
    release(s, (uint16_t)c.count);
    EXPECT_EQ(blocks(), start) << c.name << " " << c.count;
  }
}

TEST_F(PrepareInvoke, ArgumentsConvertedToTheDeclaredTypes) {
  caller(base_);
  const uint32_t start = blocks();
  // an integer for a long parameter, converted in place
  Call r = call(child_, "of_long", {OT_DATA_NODE{0xFFFE, 0x0500, OT_INTEGER}});
  ASSERT_EQ(r.code, OB_S_OK);
  EXPECT_EQ(r.args[0].type, OT_LONG);
  EXPECT_EQ(r.args[0].value, 0xFFFFFFFEu);
  EXPECT_EQ(r.owners[0], OB_ARG_ADOPTED);
  release(r, 1);
  // a double the caller hands over: converted, the double freed
  double* d = (double*)kvstg_alc(pool_, 8, ctx_->lvalue_subpool);
  *d = -2.7;
  r = call(child_, "of_long", {OT_DATA_NODE{(uint32_t)(uintptr_t)d, 0x0D00, OT_DOUBLE}});
  ASSERT_EQ(r.code, OB_S_OK);
  EXPECT_EQ((int32_t)r.args[0].value, -2);
  release(r, 1);
  // a string for a character parameter; a NULL argument passes unchanged
  r = call(child_, "of_chars", {OT_DATA_NODE{0, 0x0D01, OT_STRING}});
  ASSERT_EQ(r.code, OB_S_OK);
  EXPECT_EQ(r.args[0].type, OT_STRING);
  EXPECT_EQ(r.args[0].flags, 0x0D01);
  release(r, 1);
  EXPECT_EQ(blocks(), start);
}

TEST_F(PrepareInvoke, ArgumentsThatCannotBePreparedFailTheCall) {
  caller(base_);
  const uint32_t start = blocks();
  const OT_DATA_NODE value{5, 0x1D00, OT_LONG};
  // by name a plain value for a by-reference parameter is a resolution failure
  Call r = call(child_, "of_ref", {value});
  EXPECT_EQ(r.code, OB_E_REFERENCE);
  EXPECT_EQ(r.args, nullptr);
  // by slot the preparation refuses it: nothing runs, nothing stays allocated
  r = call(child_, "of_ref", {value}, true, slot_of("of_ref"));
  EXPECT_EQ(r.code, OB_E_FAIL);
  EXPECT_EQ(r.args, nullptr);
  EXPECT_EQ(r.owners, nullptr);
  // a converted first argument is freed again when the second fails
  r = call(child_, "of_two", {OT_DATA_NODE{3, 0x0500, OT_INTEGER}, OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}}, true,
           slot_of("of_two"));
  EXPECT_EQ(r.code, OB_E_FAIL);
  EXPECT_EQ(blocks(), start);
  // without conversion the arguments are passed as they are
  r = call(child_, "of_long", {OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}}, false, slot_of("of_long"));
  ASSERT_EQ(r.code, OB_S_OK);
  EXPECT_EQ(r.args[0].type, OT_BOOLEAN);
  EXPECT_EQ(r.owners, nullptr);
  release(r, 1);
  EXPECT_EQ(blocks(), start);
}

TEST_F(PrepareInvoke, ArgumentsFromTheExpressionStack) {
  caller(base_);
  // the last argument on top (the stack's top is the next free node);
  // entries are read in place, not popped
  OT_STACK_NODE stack[4] = {};
  stack[1].item = OT_DATA_NODE{7, 0x0500, OT_INTEGER};
  stack[1].group = 11;
  stack[2].item = OT_DATA_NODE{9, 0x1D00, OT_LONG};
  stack[2].group = 12;
  ctx_->expr_top = &stack[3];
  const uint32_t start = blocks();
  OB_GROUP* g = group_of(child_);
  uint16_t cls = OB_HNDL_CLASS(child_), slot = slot_of("of_two");
  const char* name = nullptr;
  uint32_t mode = OB_CALL_FUNCTION, kind = 0;
  OB_PROTO_ENTRY* routine = nullptr;
  OT_DATA_NODE* args = nullptr;
  uint8_t* owners = nullptr;
  uint16_t* ids = nullptr;
  ASSERT_EQ(ob_prepare_invoke(ctx_, &g, &cls, &slot, &name, &mode, &kind, &routine, nullptr, 2, 1, 1, &args,
                              &owners, &ids),
            OB_S_OK);
  EXPECT_EQ(+ctx_->expr_top, (void*)&stack[3]);
  EXPECT_STREQ(name, "of_two");
  EXPECT_EQ(cls, OB_HNDL_CLASS(base_)) << "moved to the implementing class";
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args[0].type, OT_LONG);
  EXPECT_EQ(args[0].value, 7u);
  EXPECT_EQ(args[1].value, 9u);
  ASSERT_NE(ids, nullptr) << "a posted call keeps the argument groups";
  EXPECT_EQ(ids[0], 11);
  EXPECT_EQ(ids[1], 12);
  ob_free_invoke_args(ctx_, 2, args, owners);
  kvstg_fee(pool_, ids);
  EXPECT_EQ(blocks(), start);
}

TEST_F(PrepareInvoke, PostedCallsCopyWhatTheCallerShares) {
  caller(base_);
  functions(other_, {{"of_real", {param(OT_DOUBLE, OB_PASS_READONLY)}}, {"of_out", {param(OT_LONG, OB_PASS_REF)}}});
  double* shared = (double*)kvstg_alc(pool_, 8, ctx_->lvalue_subpool);
  *shared = 1.25;
  OT_DATA_NODE variable{5, 0x1D00, OT_LONG};
  OT_REFPAK packet{OT_REFPAK_VARIABLE, OB_NO_GROUP, &variable, nullptr, 0, 0, 0, 0, nullptr, nullptr};
  struct Case {
    const char* name;
    OT_DATA_NODE arg;
    bool reference;
  } cases[] = {
      {"of_real", {(uint32_t)(uintptr_t)shared, 0x0DC0, OT_DOUBLE}, false},
      {"of_out", {(uint32_t)(uintptr_t)&packet, 0x0080, OT_LONG}, true},
  };
  for (const Case& c : cases) {
    const uint32_t start = blocks();
    OB_GROUP* g = group_of(other_);
    uint16_t cls = OB_HNDL_CLASS(other_), slot = OB_VTABLE_BY_NAME;
    const char* name = c.name;
    uint32_t mode = OB_CALL_FUNCTION, kind = 0;
    OB_PROTO_ENTRY* routine = nullptr;
    OT_DATA_NODE* args = nullptr;
    uint16_t* ids = nullptr;
    ASSERT_EQ(ob_prepare_invoke(ctx_, &g, &cls, &slot, &name, &mode, &kind, &routine, &c.arg, 1, 0, 1, &args,
                                nullptr, &ids),
              OB_S_OK)
        << c.name;
    // the call gets data of its own that outlives the caller's
    EXPECT_NE(args[0].value, c.arg.value) << c.name;
    if (c.reference) {
      EXPECT_EQ(args[0].flags, OT_PASS_REFPAK);
      EXPECT_EQ(((OT_REFPAK*)(uintptr_t)args[0].value)->item, &variable);
      kvstg_fee(pool_, (void*)(uintptr_t)args[0].value);
    } else {
      EXPECT_EQ(*(double*)(uintptr_t)args[0].value, 1.25);
      kvstg_fee(pool_, (void*)(uintptr_t)args[0].value);
    }
    ob_free_invoke_args(ctx_, 1, args, nullptr);
    kvstg_fee(pool_, ids);
    EXPECT_EQ(blocks(), start) << c.name;
  }
  kvstg_fee(pool_, shared);
}

}  // namespace

namespace {

// A call by slot is routed to the class that implements the slot, also
// after the routine table changed: a routine table built again raises the
// group generation, and the route kept for the slot is worked out anew.
TEST_F(PrepareInvoke, CallsBySlotFollowARoutineTableBuiltAgain) {
  caller(base_);
  const uint16_t slot = slot_of("of_long");
  ASSERT_NE(slot, OB_NO_INDEX);
  const auto implementing_class = [&] { return prepare_by_slot(slot).cls; };
  const uint32_t before = ob_group_generation();
  EXPECT_EQ(implementing_class(), OB_HNDL_CLASS(base_));
  EXPECT_EQ(implementing_class(), OB_HNDL_CLASS(base_));
  functions(child_, {{"of_long", {param(OT_LONG)}}});  // the child's own routine in the slot
  EXPECT_NE(ob_group_generation(), before);
  EXPECT_EQ(implementing_class(), OB_HNDL_CLASS(child_));
}

// The class tables move when they grow: a call by slot prepared before
// and after finds its routine in the tables as they are now (a sanitizer
// build sees any read of the tables that moved away).
TEST_F(PrepareInvoke, CallsBySlotFollowClassTablesThatMoved) {
  caller(base_);
  const uint16_t slot = slot_of("of_long");
  ASSERT_NE(slot, OB_NO_INDEX);
  const auto prepared = [&] { return prepare_by_slot(slot).routine; };
  OB_PROTO_ENTRY* first = prepared();
  ASSERT_NE(first, nullptr);
  const OB_CLASS_DEF* old_tables = app_->type_table->descript->defs;
  const uint32_t before = ob_group_generation();
  for (int i = 0; app_->type_table->descript->defs == old_tables && i < 200; ++i)
    declare(("u_more" + std::to_string(i)).c_str(), system("nonvisualobject"));
  ASSERT_NE(app_->type_table->descript->defs, old_tables) << "the class tables never grew";
  EXPECT_NE(ob_group_generation(), before);
  OB_PROTO_ENTRY* again = prepared();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->record, first->record);
  EXPECT_EQ(again, &def(base_)->proto_list[again - def(base_)->proto_list]);
  EXPECT_STREQ(reinterpret_cast<const char*>(OB_CONST_ADDR(app_->type_table->proto_names, again->record->name)),
               "of_long");
}

// A preparation in the caller's room puts the arrays there when the
// arguments fit, in blocks of the pool when they do not; released with the
// same room, nothing of either is left, and a call that cannot be made
// leaves nothing either. Converted arguments read as in a preparation of
// its own.
TEST_F(PrepareInvoke, PreparationInTheCallersRoom) {
  caller(base_);
  const OT_DATA_NODE one{1, 0x1D00, OT_LONG};
  const OT_DATA_NODE small{0xFFFE, 0x0500, OT_INTEGER};  // converted to long
  const struct {
    const char* name;
    uint16_t count;
    OT_DATA_NODE arg;
    int32_t code;
  } cases[] = {{"of_var", 1, one, OB_S_OK},
               {"of_var", OB_INVOKE_ROOM_ARGS, one, OB_S_OK},
               {"of_var", OB_INVOKE_ROOM_ARGS + 1, one, OB_S_OK},
               {"of_two", 3, one, OB_E_ARGCOUNT},
               {"of_long", 1, small, OB_S_OK}};
  for (const auto& c : cases) {
    const std::vector<OT_DATA_NODE> given(c.count, c.arg);
    const uint32_t before = blocks();
    OB_INVOKE_ROOM room;
    Call in_room = call(child_, c.name, given, true, OB_VTABLE_BY_NAME, &room);
    EXPECT_EQ(in_room.code, c.code) << c.name << c.count;
    if (c.code == OB_S_OK) {
      const bool fits = c.count <= OB_INVOKE_ROOM_ARGS;
      EXPECT_EQ(in_room.args == room.args, fits) << c.count;
      EXPECT_EQ(in_room.owners == room.ownership, fits) << c.count;
      Call own = call(child_, c.name, given);
      ASSERT_EQ(own.code, OB_S_OK);
      for (uint16_t i = 0; i < c.count; ++i) {
        EXPECT_EQ(in_room.args[i].type, own.args[i].type) << c.name << i;
        EXPECT_EQ(in_room.args[i].flags, own.args[i].flags) << c.name << i;
        EXPECT_EQ(in_room.owners[i], own.owners[i]) << c.name << i;
      }
      release(own, c.count);
    } else {
      EXPECT_EQ(in_room.args, nullptr);
    }
    release(in_room, c.count, &room);
    EXPECT_EQ(blocks(), before) << c.name << c.count;
  }
}

}  // namespace
