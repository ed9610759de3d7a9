// Values of object type on the application server's stream: structures as
// their fields alone, absent objects by their declared class, objects that
// cannot be sent, and received references without a class context.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "dob/api/smi.h"
#include "kvresultset.h"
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
    ASSERT_TRUE(session_.from_program());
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

// A tabular-data writer served in the test: what write__ResultSet brought,
// as "<rows>x<columns>:<first cell>".
struct TdsServer {
  OstServer* server = nullptr;
  OstObjectRef* writer = nullptr;
  OstObjectRef* other = nullptr;
  std::thread thread;
  std::string received;
  std::atomic<int> calls{0};

  TdsServer() {
    OstStatus st{};
    server = new_OstServer(&st, default_OstORB(&st), nullptr, 0);
    if (!server) return;
    writer = OstServer_activate(&st, server, "Ostrel/TDS", "IDL:TDS/Writer:1.0", serve, this);
    other = OstServer_activate(&st, server, "other", "IDL:Other:1.0", serve, this);
    thread = std::thread([this] {
      OstStatus s{};
      OstServer_serve(&s, server, 0);
    });
  }
  ~TdsServer() {
    OstStatus st{};
    if (!server) return;
    OstServer_stop(server);
    thread.join();
    delete_OstObjectRef(&st, writer);
    delete_OstObjectRef(&st, other);
    delete_OstServer(server);
  }
  static void serve(void* data, const char* operation, OstStream* s) {
    auto* self = static_cast<TdsServer*>(data);
    self->calls++;
    uint32_t handle = 0;
    if (strcmp(operation, "write__ResultSet") != 0 || ostcomp_read_resultset(&handle, s) != 0 || !handle) {
      s->status = 5;
      return;
    }
    auto* rs = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle));
    ULONG rows = 0, columns = 0, null = 0;
    double first = 0;
    rs->lpVtbl->RowCount(rs, &rows);
    rs->lpVtbl->ColumnCount(rs, &columns);
    rs->lpVtbl->ItemNumber(rs, 1, 1, &first, &null);
    self->received = std::to_string(rows) + "x" + std::to_string(columns) + ":" + std::to_string(int(first));
    rs->lpVtbl->Release(rs);
  }
};

// A result set of one long column "qty" holding 7, as the host's handle.
uint32_t one_cell_result_set() {
  OstStatus st{};
  OstStream* s = new_OstMemoryStream(&st);
  const uint32_t one = 1, zero = 0, size = 4;
  const int32_t sql_long = 4, seven = 7;
  const char* name = "qty";
  const char* label = "";
  const uint8_t not_null = 0;
  s->ops->write_ulong(s, &one);
  s->ops->write_ulong(s, &one);
  s->ops->write_ulong(s, &zero);
  s->ops->write_ulong(s, &size);
  s->ops->write_ulong(s, &zero);
  s->ops->write_string(s, &name, nullptr);
  s->ops->write_string(s, &label, nullptr);
  s->ops->write_long(s, &sql_long);
  s->ops->write_ulong(s, &one);
  s->ops->write_long(s, &seven);
  s->ops->write_ulong(s, &one);
  s->ops->write_boolean(s, &not_null);
  OstMemoryStream_rewind(s);
  uint32_t handle = 0;
  EXPECT_EQ(ostcomp_read_resultset(&handle, s), 0);
  EXPECT_EQ(s->status, 0);
  s->ops->release(s);
  return handle;
}

// A result set written on a stream without an ORB goes to the writer that
// "Ostrel/TDS" names, and nothing of it onto the stream; a name that is
// no writer fails with the system exception on the stream; a stream with
// an ORB takes the rows itself.
TEST_F(OstObjects, AResultSetGoesToTheTabularDataWriterWhenTheStreamHasNoOrb) {
  TdsServer tds;
  ASSERT_NE(tds.writer, nullptr);
  obThis* c = ctx();
  OT_DATA_NODE made{};
  ASSERT_EQ(ob_create_object_using(c, &made, nullptr, "ResultSet"), 0);
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(made.value));
  const uint32_t handle = one_cell_result_set();
  ASSERT_NE(handle, 0u);
  ASSERT_EQ(ob_set_ulong_field(c, object, 1, handle), 0);
  const OT_DATA_NODE item{made.value, 0x0C00, made.type};
  OstStatus st{};
  OstORB* orb = default_OstORB(&st);

  ASSERT_EQ(OstORB_register_initial_reference(&st, orb, "Ostrel/TDS", tds.writer), 0);
  EXPECT_EQ(ost_write_value(&m_, &item, "resultset", 0), 0);
  EXPECT_EQ(out_.listing(), "");
  EXPECT_EQ(out_.base.status, 0);
  EXPECT_EQ(tds.received, "1x1:7");
  EXPECT_EQ(tds.calls.load(), 1);

  // Narrowing asks the object, which is no writer: INV_OBJREF.
  ASSERT_EQ(OstORB_register_initial_reference(&st, orb, "Ostrel/TDS", tds.other), 0);
  EXPECT_EQ(ost_write_value(&m_, &item, "resultset", 0), kFail);
  EXPECT_EQ(out_.base.status, 15);
  EXPECT_EQ(out_.listing(), "");
  EXPECT_EQ(tds.calls.load(), 1);

  // The stream's own ORB carries the rows: no writer is asked.
  out_.base.status = 0;
  out_.base.orb = orb;
  EXPECT_EQ(ost_write_value(&m_, &item, "resultset", 0), 0);
  EXPECT_EQ(out_.listing().substr(0, 11), "L1 L1 L0 L4") << out_.listing();
  EXPECT_EQ(tds.calls.load(), 1);
  out_.base.orb = nullptr;
  ASSERT_EQ(OstORB_register_initial_reference(&st, orb, "Ostrel/TDS", tds.writer), 0);
  // The object's end releases the result set.
  ob_destroy_obinst(c, object);
}

}  // namespace
