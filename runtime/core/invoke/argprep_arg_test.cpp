// One argument prepared for its parameter by its passing form and the
// parameter's passing mode: what is converted, copied, freed or adopted,
// and the pool's accounting once everyone has released their part.
#include <gtest/gtest.h>
#include <string.h>

#include "kvstg.h"
#include "ob_session.h"
#include "core/api/obargprep.h"
#include "core/api/otvalue.h"

namespace {

class PrepareArg : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(ctx_, nullptr); }
  uint32_t blocks() {
    KVSTG_STAT st;
    kvstg_stat(session_.pool(), &st);
    return st.blocks_in_use;
  }
  void* alloc(uint32_t n) { return kvstg_alc(session_.pool(), n, ctx_->lvalue_subpool); }
  // A double of its own in the pool, as a variable holds it.
  OT_DATA_NODE heap_double(double d) {
    double* p = (double*)alloc(8);
    *p = d;
    return OT_DATA_NODE{(uint32_t)(uintptr_t)p, 0x0D00, OT_DOUBLE};
  }

  obtest::Session session_;
  obThis* ctx_ = session_.ctx();
};

constexpr uint32_t PLAIN = 0, REFPAK = 2, SHARED = 3;

OB_PARAM_DESC param(uint16_t type, uint32_t mode) {
  return OB_PARAM_DESC{OB_NO_INDEX, 0, type, (uint16_t)(mode << OB_PARM_MODE_SHIFT)};
}

TEST_F(PrepareArg, OwnershipByPassingFormAndMode) {
  struct Case {
    uint32_t form;       // of the argument, whose value is the caller's double 2.5
    uint32_t mode;       // of the parameter
    uint16_t declared;
    int ok;
    uint8_t ownership;
    uint16_t type;       // of the prepared argument
    uint32_t out_form;
    bool caller_keeps;   // the caller's double is still allocated
  } cases[] = {
      {PLAIN, OB_PASS_VALUE, OT_LONG, 1, OB_ARG_ADOPTED, OT_LONG, PLAIN, false},
      {PLAIN, OB_PASS_READONLY, OT_LONG, 1, OB_ARG_TEMPORARY, OT_LONG, SHARED, false},
      {PLAIN, OB_PASS_REF, OT_LONG, 0, 0, OT_DOUBLE, PLAIN, true},
      {PLAIN, OB_PASS_VALUE, OT_DOUBLE, 1, OB_ARG_ADOPTED, OT_DOUBLE, PLAIN, false},
      {PLAIN, OB_PASS_READONLY, OT_DOUBLE, 1, OB_ARG_TEMPORARY, OT_DOUBLE, SHARED, false},
      {PLAIN, OB_PASS_VARARGS, OT_DOUBLE, 1, OB_ARG_TEMPORARY, OT_DOUBLE, SHARED, false},
      {SHARED, OB_PASS_VALUE, OT_LONG, 1, OB_ARG_ADOPTED, OT_LONG, PLAIN, true},
      {SHARED, OB_PASS_VALUE, OT_DOUBLE, 1, OB_ARG_ADOPTED, OT_DOUBLE, PLAIN, true},
      {SHARED, OB_PASS_READONLY, OT_LONG, 1, OB_ARG_TEMPORARY, OT_LONG, SHARED, true},
      {SHARED, OB_PASS_READONLY, OT_DOUBLE, 1, OB_ARG_CALLER, OT_DOUBLE, SHARED, true},
      {SHARED, OB_PASS_REF, OT_LONG, 0, 0, OT_DOUBLE, SHARED, true},
      {REFPAK, OB_PASS_VALUE, OT_LONG, 1, OB_ARG_ADOPTED, OT_LONG, PLAIN, true},
      {REFPAK, OB_PASS_VALUE, OT_DOUBLE, 1, OB_ARG_ADOPTED, OT_DOUBLE, PLAIN, true},
      {REFPAK, OB_PASS_READONLY, OT_LONG, 1, OB_ARG_TEMPORARY, OT_LONG, SHARED, true},
      {REFPAK, OB_PASS_READONLY, OT_DOUBLE, 1, OB_ARG_CALLER, OT_DOUBLE, SHARED, true},
      {REFPAK, OB_PASS_REF, OT_DOUBLE, 1, OB_ARG_CALLER, OT_DOUBLE, REFPAK, true},
      {REFPAK, OB_PASS_REF, OT_LONG, 0, 0, OT_DOUBLE, REFPAK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " mode " << c.mode << " type " << c.declared);
    const uint32_t start = blocks();
    OT_DATA_NODE variable = heap_double(2.5);
    OT_REFPAK packet{OT_REFPAK_VARIABLE, OB_NO_GROUP, &variable, nullptr, 0, 0, 0, 0, nullptr, nullptr};
    OT_DATA_NODE* args = (OT_DATA_NODE*)kvstg_alc(session_.pool(), 8, ctx_->value_subpool);
    uint8_t* owners = (uint8_t*)kvstg_alc(session_.pool(), 1, ctx_->value_subpool);
    args[0] = variable;
    if (c.form == REFPAK) args[0] = OT_DATA_NODE{(uint32_t)(uintptr_t)&packet, OT_PASS_REFPAK, OT_DOUBLE};
    if (c.form == SHARED) args[0].flags |= OT_PASS_SHARED;
    owners[0] = 0xEE;
    const OB_PARAM_DESC p = param(c.declared, c.mode);
    ASSERT_EQ(ob_prepare_arg(ctx_, &args[0], nullptr, &p, OB_NO_GROUP, &owners[0]), c.ok);
    EXPECT_EQ(args[0].type, c.type);
    EXPECT_EQ((args[0].flags & OT_FLAG_REFMASK) >> 6, c.out_form);
    if (c.ok) {
      EXPECT_EQ(owners[0], c.ownership);
      if (c.type == OT_LONG) {
        EXPECT_EQ(args[0].value, 2u);
      }
      if (c.type == OT_DOUBLE && c.out_form != REFPAK) {
        EXPECT_EQ(*(double*)(uintptr_t)args[0].value, 2.5);
      }
    }
    // the routine frees what it adopted; a value the caller kept was copied
    if (c.ok && c.ownership == OB_ARG_ADOPTED) {
      if (c.caller_keeps && c.type == OT_DOUBLE) {
        EXPECT_NE(args[0].value, variable.value);
      }
      ot_free_val_ptr(ctx_, &args[0]);
    }
    ob_free_invoke_args(ctx_, 1, args, c.ok ? owners : nullptr);
    if (!c.ok) kvstg_fee(session_.pool(), owners);
    if (c.caller_keeps) {
      EXPECT_EQ(*(double*)(uintptr_t)variable.value, 2.5);
      ot_free_val_ptr(ctx_, &variable);
    }
    EXPECT_EQ(blocks(), start) << "every block given back";
  }
}

TEST_F(PrepareArg, TemporaryConversionsAreFreedAfterTheCall) {
  const uint32_t start = blocks();
  OT_DATA_NODE* args = (OT_DATA_NODE*)kvstg_alc(session_.pool(), 16, ctx_->value_subpool);
  uint8_t* owners = (uint8_t*)kvstg_alc(session_.pool(), 2, ctx_->value_subpool);
  // an integer the caller shares read-only becomes a new double; a NULL
  // argument passes unchanged, its flag kept
  args[0] = OT_DATA_NODE{7, 0x05C0, OT_INTEGER};
  args[1] = OT_DATA_NODE{0, 0x0D01, OT_STRING};
  const OB_PARAM_DESC to_double = param(OT_DOUBLE, OB_PASS_READONLY);
  const OB_PARAM_DESC to_char = param(OT_CHARACTER, OB_PASS_VALUE);
  ASSERT_EQ(ob_prepare_arg(ctx_, &args[0], nullptr, &to_double, OB_NO_GROUP, &owners[0]), 1);
  ASSERT_EQ(ob_prepare_arg(ctx_, &args[1], nullptr, &to_char, OB_NO_GROUP, &owners[1]), 1);
  EXPECT_EQ(owners[0], OB_ARG_TEMPORARY);
  EXPECT_EQ(args[0].type, OT_DOUBLE);
  EXPECT_EQ(*(double*)(uintptr_t)args[0].value, 7.0);
  EXPECT_EQ(blocks(), start + 3);
  EXPECT_EQ(args[1].type, OT_STRING);
  EXPECT_EQ(args[1].flags, 0x0D01);
  EXPECT_EQ(owners[1], OB_ARG_ADOPTED);
  ob_free_invoke_args(ctx_, 2, args, owners);
  EXPECT_EQ(blocks(), start);
}

TEST_F(PrepareArg, TypeCheckRejectsWhatCannotBeConverted) {
  struct Case {
    OT_DATA_NODE arg;
    uint16_t declared;
  } cases[] = {
      {{1, 0x0500, OT_BOOLEAN}, OT_INTEGER},
      {{5, 0x1D00, OT_LONG}, OT_STRING},
      {{0, 0x2D00, OT_LONG}, OT_LONG},
  };
  for (const Case& c : cases) {
    const uint32_t start = blocks();
    OT_DATA_NODE a = c.arg;
    uint8_t owner = 0;
    const OB_PARAM_DESC p = param(c.declared, OB_PASS_VALUE);
    EXPECT_EQ(ob_prepare_arg(ctx_, &a, nullptr, &p, OB_NO_GROUP, &owner), 0) << c.arg.type << " -> " << c.declared;
    EXPECT_EQ(a.type, c.arg.type);
    EXPECT_EQ(blocks(), start);
  }
}

}  // namespace

namespace {

// The group, type and array shape of an argument by its form: a plain
// value of a plain type has no group, whatever its passing form; a value
// typed by a system enumeration has the system group; a reference packet
// answers for its target, which a plain look at the packet's own item
// would miss.
TEST_F(PrepareArg, ValueClassByForm) {
  constexpr uint16_t kSystemEnum = (OB_KIND_SYSTEM << 14) | 0x56;
  OT_DATA_NODE long_var{7, 0x0500, OT_LONG}, enum_var{3, 0x0500, kSystemEnum};
  OT_REFPAK to_long{}, to_enum{};
  to_long.kind = to_enum.kind = OT_REFPAK_VARIABLE;
  to_long.group_id = to_enum.group_id = 0xFFFF;
  to_long.item = &long_var;
  to_enum.item = &enum_var;
  const uint16_t refpak_flags = (uint16_t)(0x0500 | REFPAK << 6), shared_flags = (uint16_t)(0x0D00 | SHARED << 6);
  const struct Case {
    const char* what;
    OT_DATA_NODE value;
    uint16_t group, type;
  } cases[] = {
      {"plain long", {5, 0x0500, OT_LONG}, OB_NO_GROUP, OT_LONG},
      {"shared text", {0, shared_flags, OT_STRING}, OB_NO_GROUP, OT_STRING},
      {"system enumeration", {2, 0x0500, kSystemEnum}, ctx_->system_group_id, kSystemEnum},
      {"packet to a long", {(uint32_t)(uintptr_t)&to_long, refpak_flags, OT_LONG}, OB_NO_GROUP, OT_LONG},
      {"packet to an enumeration", {(uint32_t)(uintptr_t)&to_enum, refpak_flags, OT_LONG}, ctx_->system_group_id,
       kSystemEnum},
  };
  for (const Case& c : cases) {
    uint16_t group = 0, type = 0;
    int array = -1;
    ob_get_value_class(ctx_, &c.value, 9, &group, &type, &array);
    EXPECT_EQ(group, c.group) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(array, 0) << c.what;
  }
}

}  // namespace
