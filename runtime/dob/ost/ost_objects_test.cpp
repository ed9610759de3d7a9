// Values of object type on the application server's stream: structures as
// their fields alone, absent objects by their declared class, objects that
// cannot be sent, and received references without a class context.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <string>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "dob/api/smi.h"
#include "ost_call_fixture.h"
#include "ost_local.h"
#include "ost_tagged_stream.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

class OstObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    obThis* ctx = session_.ctx();
    std::string error;
    assembly_ = pasm_assemble(ctx,
                              std::string("group \"") + scratch_.file("objects.pbl") +
                                  "\" \"u_pair.udo\"\n"
                                  "class u_pair : nonvisualobject\n"
                                  "  field integer ii_n\n"
                                  "  field string is_name\n"
                                  "endclass\n"
                                  "class u_plain : nonvisualobject\n"
                                  "endclass\n",
                              &error);
    ASSERT_TRUE(assembly_.ok) << error;
    pair_ = assembly_.classes.at("u_pair");
    plain_ = assembly_.classes.at("u_plain");
    // u_pair is a structure: an auto-instantiated class.
    OB_GROUP* group = assembly_.group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, pair_);
    ASSERT_NE(def, nullptr);
    def->record->flags |= OB_TREC_AUTOINST;
    table_.mode = OST_BIND_LINKED;
    ost_bind_client_table_from(&table_, nullptr);
    m_.ctx = ctx;
    m_.table = &table_;
    m_.stream = out_.stream();
  }
  void TearDown() override {
    ost_null_list_free(&m_.write_list);
    ost_null_list_free(&m_.read_list);
    if (m_.trace) m_.trace->Release();
  }
  obThis* ctx() { return session_.ctx(); }
  void read_back() {
    in_.bytes = out_.bytes;
    in_.next = 0;
    m_.stream = in_.stream();
  }
  // The DumpArgs lines of what follows go to the file.
  void trace_to(const std::string& log) {
    m_.trace = smi_new_trace();
    ASSERT_EQ(m_.trace->SetOptions(("Log=\"" + log + "\",DumpArgs=1").c_str()), 0);
  }
  std::string traced(const std::string& log) {
    m_.trace->SetOptions("");
    std::ifstream in(log);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  uint16_t pair_ = 0, plain_ = 0;
  OST_CLIENT_TABLE table_{};
  osttest::TaggedStream out_, in_;
  OstValueContext m_;
};

TEST_F(OstObjects, AStructureIsItsFieldsWithoutNameOrCount) {
  obThis* c = ctx();
  OB_OBJECT* pair = ob_create_obinst(c, OB_HNDL(assembly_.group_id, pair_));
  ASSERT_NE(pair, nullptr);
  // The class's own fields follow those it inherits; all of them travel.
  uint32_t own = 0;
  pair->get_first_own_field(&own);
  OT_DATA_NODE n{static_cast<uint32_t>(-3), 0x0500, OT_INTEGER};
  ASSERT_EQ(pair->set_field(own, &n), 0);
  OT_DATA_NODE name{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(c, "abc"))), 0x0D00, OT_STRING};
  ASSERT_EQ(pair->set_field(own + 1, &name), 0);
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pair)), 0x0C04, pair_};
  ASSERT_EQ(ost_write_value(&m_, &item, nullptr, 0), 0);
  const std::string wire = out_.listing();
  EXPECT_EQ(wire.substr(wire.size() - 10), "s-3 t\"abc\"") << wire;
  EXPECT_EQ(wire.find("u_pair"), std::string::npos) << wire;

  // Read back into an item of the class: a new instance with those fields.
  read_back();
  const uint16_t group = assembly_.group_id;
  OT_DATA_NODE target{0, 0x0C04, pair_};
  ASSERT_EQ(ost_read_value(&m_, &target, 0, &group), 0);
  auto* got = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(target.value));
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, pair);
  EXPECT_EQ(target.flags & 0x1C00, 0x0C00);
  OT_DATA_NODE field{};
  got->get_field(own, &field);
  EXPECT_EQ(static_cast<int16_t>(field.value), -3);
  got->get_field(own + 1, &field);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(field.value)), "abc");
  EXPECT_TRUE(in_.at_end());
  ob_destroy_obinst(c, got);
  ob_destroy_obinst(c, pair);
}

TEST_F(OstObjects, AbsentObjectsAreSentByTheirDeclaredClass) {
  const std::string log = scratch_.file("objects.log");
  trace_to(log);
  struct Case {
    uint16_t flags;
    const char* declared;
    const char* wire;
    const char* line;
  } cases[] = {
      {0x0C01, "resultset", "L0 L0", "Write ResultSet: NULL"},
      {0x0C00, "resultset", "L0 L0", "Write ResutlSet: UNDEFINED"},
      {0x0C01, "resultsets", "L0", "Write ResultSets: NULL"},
      {0x0C00, "u_plain", "rnil", "Write Object Reference: UNDEFINED"},
      {0x0C01, nullptr, "rnil", "Write Object Reference: NULL"},
  };
  for (const Case& c : cases) {
    out_.bytes.clear();
    OT_DATA_NODE item{0, c.flags, plain_};
    EXPECT_EQ(ost_write_value(&m_, &item, c.declared, 0), 0) << c.line;
    EXPECT_EQ(out_.listing(), c.wire) << c.line;
  }
  const std::string text = traced(log);
  for (const Case& c : cases) EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
}

TEST_F(OstObjects, AnObjectWithoutAReferenceIsNotSent) {
  const std::string log = scratch_.file("refused.log");
  trace_to(log);
  OB_OBJECT* plain = ob_create_obinst(ctx(), OB_HNDL(assembly_.group_id, plain_));
  ASSERT_NE(plain, nullptr);
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(plain)), 0x0C00, plain_};
  EXPECT_EQ(ost_write_value(&m_, &item, "u_plain", 0), kFail);
  EXPECT_EQ(out_.listing(), "");
  EXPECT_NE(traced(log).find("Write Object Reference: Object type error"), std::string::npos);
  ob_destroy_obinst(ctx(), plain);
}

TEST_F(OstObjects, AReceivedNilOrContextlessReferenceGivesANullObject) {
  OstObjectRef* nil = nullptr;
  out_.stream()->ops->write_objref(out_.stream(), &nil);
  read_back();
  const uint16_t group = assembly_.group_id;
  OT_DATA_NODE target{77, 0x0C00, plain_};
  ASSERT_EQ(ost_read_value(&m_, &target, 0, &group), 0);
  EXPECT_EQ(target.value, 0u);
  EXPECT_EQ(target.flags, 0x0D00);
  EXPECT_TRUE(in_.at_end());
  // A stream that fails the read leaves the target as it was.
  in_.next = in_.bytes.size();
  target = OT_DATA_NODE{77, 0x0C00, plain_};
  EXPECT_EQ(ost_read_value(&m_, &target, 0, &group), kFail);
  EXPECT_EQ(target.value, 77u);
}

TEST_F(OstObjects, ResultSetsReplaceTheReturnValueOnceSwitchedOn) {
  obThis* c = ctx();
  OST_SESSION_STATE* state = ost_session_state(c);
  ASSERT_NE(state, nullptr);
  // Without a current return item nothing is switched.
  EXPECT_EQ(obOstResultsetNotify(c), kFail);
  EXPECT_EQ(state->flags & OST_SESSION_RESULTSETS, 0u);
  OT_DATA_NODE plain_item{0, 0x0C00, plain_};
  state->return_item = &plain_item;
  EXPECT_EQ(obOstResultsetNotify(c), 0);
  EXPECT_EQ(obOstResultsetNotify(c), 0);
  EXPECT_EQ(state->flags & OST_SESSION_RESULTSETS, OST_SESSION_RESULTSETS);
  // A reply whose return item is no result set is a marshalling failure.
  osttest::TestOwner owner;
  osttest::TestSide side(c);
  OST_MARSHALING* m = ost_new_server_marshaling(&owner, &side, nullptr, out_.stream());
  ASSERT_NE(m, nullptr);
  m->SetReplyState(assembly_.group_id, 1);
  OT_DATA_NODE ret{0, 0x0C00, plain_};
  EXPECT_EQ(m->WriteReply(&ret), kFail);
  EXPECT_EQ(out_.stream()->status, 18);
  EXPECT_EQ(out_.listing(), "");
  m->Release();
  // A result set object passes, and its value is not written.
  out_.base.status = 0;
  OT_DATA_NODE made{};
  ASSERT_EQ(ob_create_object_using(c, &made, nullptr, "ResultSet"), 0);
  state->return_item = &made;
  m = ost_new_server_marshaling(&owner, &side, nullptr, out_.stream());
  m->SetReplyState(assembly_.group_id, 1);
  OT_DATA_NODE copy = made;
  EXPECT_EQ(m->WriteReply(&copy), 0);
  EXPECT_EQ(out_.listing(), "");
  m->Release();
  state->return_item = nullptr;
  state->flags = 0;
}

}  // namespace
