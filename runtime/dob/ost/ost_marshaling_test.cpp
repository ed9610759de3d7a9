// The request marshaller: its life and companions, and whole calls through
// the ORB client over IIOP to a recording server of the same library in
// this process. The client's marshaller writes the request of a script
// routine; the server reads the arguments by the typed operations the test
// names and answers with the values it names; the client's marshaller
// takes the reply back into the return value and the by-reference
// variables.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/obref.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "dob/api/smi.h"
#include "ob_session.h"
#include "ost_call_fixture.h"
#include "ost_local.h"
#include "ost_marshaling.h"
#include "ost_test_server.h"
#include "ost_tagged_stream.h"
#include "pasm.h"
#include "runtime_group.h"
#include "shdt.h"

namespace {

using osttest::TestOwner;
using osttest::TestProxy;
using osttest::TestSide;
using osttest::kRemoteClass;

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kKind = static_cast<int32_t>(0x80042001u);

uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
template <typename T>
T* ptr(uint32_t w) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(w));
}

// What the recording server does with one operation: the kinds of the
// values it reads, in the tagged stream's letters (s S l L f d b c o t),
// and the values it answers, each a letter and its text ("l42 t\"x\"").
struct Plan {
  std::string reads;
  std::string reply;
};

struct Recorder {
  std::map<std::string, Plan> plans;
  std::string operation;  // the last one served
  std::string seen;       // its values as the tagged listing writes them
  int requests = 0;
};

std::string read_one(OstStream* s, char kind) {
  const OstStreamOps& o = *s->ops;
  char buf[64];
  switch (kind) {
    case 's': { int16_t v = 0; o.read_short(s, &v); return std::to_string(v); }
    case 'S': { uint16_t v = 0; o.read_ushort(s, &v); return std::to_string(v); }
    case 'l': { int32_t v = 0; o.read_long(s, &v); return std::to_string(v); }
    case 'L': { uint32_t v = 0; o.read_ulong(s, &v); return std::to_string(v); }
    case 'f': { float v = 0; o.read_float(s, &v); snprintf(buf, sizeof buf, "%g", v); return buf; }
    case 'd': { double v = 0; o.read_double(s, &v); snprintf(buf, sizeof buf, "%.10g", v); return buf; }
    case 'b': { uint8_t v = 0; o.read_boolean(s, &v); return std::to_string(v); }
    case 'c': { char v = 0; o.read_char(s, &v); return std::to_string(static_cast<uint8_t>(v)); }
    case 't': {
      char* t = nullptr;
      uint32_t n = 0;
      o.read_string(s, &t, &n);
      std::string text = t ? "\"" + std::string(t, n) + "\"" : "?";
      OstMemory__free(t, 1);
      return text;
    }
    default: return "?";
  }
}

void write_one(OstStream* s, const std::string& token) {
  const OstStreamOps& o = *s->ops;
  const std::string value = token.substr(1);
  switch (token[0]) {
    case 's': { const int16_t v = static_cast<int16_t>(std::stoi(value)); o.write_short(s, &v); break; }
    case 'l': { const int32_t v = std::stoi(value); o.write_long(s, &v); break; }
    case 'L': { const uint32_t v = static_cast<uint32_t>(std::stoul(value)); o.write_ulong(s, &v); break; }
    case 'd': { const double v = std::stod(value); o.write_double(s, &v); break; }
    case 'b': { const uint8_t v = static_cast<uint8_t>(std::stoi(value)); o.write_boolean(s, &v); break; }
    case 't': {
      const std::string text = value.substr(1, value.size() - 2);
      const char* p = text.c_str();
      o.write_string(s, &p, nullptr);
      break;
    }
  }
}

void record(void* data, const char* operation, OstStream* s) {
  auto* r = static_cast<Recorder*>(data);
  r->requests++;
  r->operation = operation;
  r->seen.clear();
  auto plan = r->plans.find(operation);
  if (plan == r->plans.end()) {
    s->status = 5;  // BAD_OPERATION
    return;
  }
  for (char kind : plan->second.reads) {
    if (kind == ' ') continue;
    if (!r->seen.empty()) r->seen += ' ';
    r->seen += kind + read_one(s, kind);
  }
  s->ops->end_request(s);
  std::istringstream reply(plan->second.reply);
  for (std::string token; reply >> token;) write_one(s, token);
}

class OstMarshalingCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    obThis* ctx = session_.ctx();
    rt_vm_state(ctx)->error_no_box = 1;
    std::string error;
    assembly_ = pasm_assemble(ctx, std::string("group \"") + scratch_.file("remote.pbl") + "\" \"u_remote.udo\"\n" +
                                       kRemoteClass,
                              &error);
    ASSERT_TRUE(assembly_.ok) << error;
    cls_ = OB_HNDL(assembly_.group_id, assembly_.classes.at("u_remote"));
    local_ = ob_create_obinst(ctx, cls_);
    ASSERT_NE(local_, nullptr);
    server_.start("remote", "IDL:KvTest/Remote:1.0", record, &recorder_);
    ref_ = server_.ref();
    ASSERT_NE(ref_, nullptr);
    proxy_ = std::make_unique<TestProxy>(ob_inst_runtime_class(local_), ref_);
    factory_ = ost_new_marshaling_factory(&owner_, &side_);
    ASSERT_NE(factory_, nullptr);
  }
  void TearDown() override {
    if (factory_) factory_->Release();
    proxy_.reset();
    if (local_) ob_destroy_obinst(session_.ctx(), local_);
  }
  obThis* ctx() { return session_.ctx(); }

  uint16_t slot(const char* routine) { return osttest::remote_slot(ctx(), assembly_, routine); }

  // A call of the routine in the slot with the arguments: built, sent,
  // finished, by a new marshaller or the one given, to the fixture's proxy
  // or the target given. The marshaller, or null when a step failed (the
  // failing result in *result).
  OST_MARSHALING* call(uint16_t routine, std::vector<OT_DATA_NODE>& args, int32_t* result,
                       OST_MARSHALING* m = nullptr, OB_OBJECT* target = nullptr) {
    if (!m) {
      EXPECT_EQ(factory_->MakeMarshaling(&m), 0);
    }
    m->SetRequestKind(OST_REQUEST_INVOKE);
    m->SetTarget(target ? target : proxy_.get());
    m->SetRoutine(routine, 1);
    m->SetArguments(static_cast<uint16_t>(args.size()), args.data());
    *result = m->BuildRequest();
    if (*result) return m;
    OstStream* s = nullptr;
    if (m->GetStream(&s) == 0 && s) {
      s->ops->invoke(s);
      *result = m->FinishCall(0, nullptr);
    }
    return m;
  }
  OT_DATA_NODE text(const char* t) { return {word(ob_dup_string(ctx(), t)), 0x0D00, OT_STRING}; }
  // A by-reference argument to the variable.
  OT_DATA_NODE by_ref(OT_DATA_NODE* variable) {
    OT_REFPAK* packet = ot_build_simple_refpak(ctx(), variable, OB_NO_GROUP);
    packets_.push_back(packet);
    return {word(packet), OT_FLAG_BYREF, variable->type};
  }
  void free_values(std::vector<OT_DATA_NODE>& items) {
    for (OT_DATA_NODE& item : items)
      if (!ost_is_by_reference(item.flags)) ot_free_out_node(ctx(), &item);
  }
  ~OstMarshalingCalls() override {
    for (OT_REFPAK* p : packets_) ot_release_refpak(session_.ctx(), p);
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  OB_CLASS_HNDL cls_ = 0;
  OB_OBJECT* local_ = nullptr;
  TestOwner owner_;
  TestSide side_{session_.ctx()};
  Recorder recorder_;
  osttest::Server server_;
  OstObjectRef* ref_ = nullptr;
  std::unique_ptr<TestProxy> proxy_;
  OST_MARSHALING_FACTORY* factory_ = nullptr;
  std::vector<OT_REFPAK*> packets_;
};

TEST_F(OstMarshalingCalls, OperationsAreNamedByRoutineAndSignature) {
  recorder_.plans["of_get__LSI"] = {"t s", "l42"};
  recorder_.plans["KVEVT_clicked__L"] = {"", "l7"};
  struct Case {
    const char* routine;
    std::vector<OT_DATA_NODE> args;
    const char* operation;
    const char* seen;
    int32_t returned;
  } cases[] = {
      {"of_get", {text("key"), {5, 0x0500, OT_INTEGER}}, "of_get__LSI", "t\"key\" s5", 42},
      {"clicked", {}, "KVEVT_clicked__L", "", 7},
  };
  for (Case& c : cases) {
    int32_t result = 1;
    OST_MARSHALING* m = call(slot(c.routine), c.args, &result);
    EXPECT_EQ(result, 0) << c.routine;
    EXPECT_EQ(recorder_.operation, c.operation);
    EXPECT_EQ(recorder_.seen, c.seen) << c.routine;
    OT_DATA_NODE ret{};
    m->GetReturnValue(&ret);
    EXPECT_EQ(ret.type, OT_LONG) << c.routine;
    EXPECT_EQ(static_cast<int32_t>(ret.value), c.returned) << c.routine;
    m->FreeReferenceRecords();
    m->Release();
    free_values(c.args);
  }
}

TEST_F(OstMarshalingCalls, ArraysNullsAndTrailersGoOnTheWireInTheirOrder) {
  obThis* c = ctx();
  // Unbounded: the count, then the elements; bounded [1..2, 1..3]: the
  // elements alone, first dimension slowest.
  OB_NARRAY* unbounded = osttest::longs_unbounded(c, {1, 2, 3});
  OB_NARRAY* bounded = osttest::longs_grid(c);
  recorder_.plans["of_longs__LL"] = {"L l l l", "l0"};
  recorder_.plans["of_values__LSYW"] = {"t d d d", "l0"};
  recorder_.plans["of_pair__N"] = {"l t L b b b", "l0 L3 b0 b0 b0"};
  struct Case {
    const char* routine;
    std::vector<OT_DATA_NODE> args;
    const char* seen;
  } cases[] = {
      {"of_longs", {{word(unbounded), 0x2D00, OT_LONG}}, "L3 l1 l2 l3"},
      {"of_values", {{0, 0x0D01, OT_STRING}, {0, 0x0D01, OT_DATE}, {0, 0x0D01, OT_DATETIME}},
       "t\" \" d15020 d15020 d0"},
      {"of_pair", {{1, 0x1D00, OT_LONG}, {0, 0x0D01, OT_STRING}}, "l1 t\" \" L3 b0 b0 b1"},
  };
  for (Case& cs : cases) {
    const uint16_t routine = slot(cs.routine);
    int32_t result = 1;
    OST_MARSHALING* m = call(routine, cs.args, &result);
    EXPECT_EQ(result, 0) << cs.routine << " " << recorder_.operation;
    EXPECT_EQ(recorder_.seen, cs.seen) << cs.routine << " " << recorder_.operation;
    m->FreeReferenceRecords();
    m->Release();
  }
  // The bounded array goes through the same writer with its six elements.
  recorder_.plans["of_longs__LL"] = {"l l l l l l", "l0"};
  std::vector<OT_DATA_NODE> args = {{word(bounded), 0x2D00, OT_LONG}};
  int32_t result = 1;
  OST_MARSHALING* m = call(slot("of_longs"), args, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(recorder_.seen, "l11 l12 l13 l21 l22 l23");
  m->Release();
  OT_DATA_NODE u{word(unbounded), 0x2D00, OT_LONG}, b{word(bounded), 0x2D00, OT_LONG};
  ot_free_out_node(c, &u);
  ot_free_out_node(c, &b);
}

// One marshaller recycled between calls of every shape: each call is
// written and read as by a new one (no null-flag trailer, by-reference
// record, return value or stream of the call before it).
TEST_F(OstMarshalingCalls, ARecycledMarshallerCallsAsANewOne) {
  OT_DATA_NODE in{7, 0x1D00, OT_LONG};
  OT_DATA_NODE out = text("before");
  recorder_.plans["of_pair__N"] = {"l t L b b b", "l0 L3 b0 b0 b0"};
  recorder_.plans["of_get__LSI"] = {"t s", "l42"};
  recorder_.plans["of_fill__LRLRS"] = {"l", "l1 l8 t\"filled\""};
  recorder_.plans["KVEVT_clicked__L"] = {"", "l7"};
  struct Case {
    const char* routine;
    std::vector<OT_DATA_NODE> args;
    const char* seen;
    int32_t returned;
  } cases[] = {
      {"of_pair", {{1, 0x1D00, OT_LONG}, {0, 0x0D01, OT_STRING}}, "l1 t\" \" L3 b0 b0 b1", 0},
      {"of_get", {text("key"), {5, 0x0500, OT_INTEGER}}, "t\"key\" s5", 42},
      {"of_fill", {by_ref(&in), by_ref(&out)}, "l7", 1},
      {"clicked", {}, "", 7},
      {"of_get", {text("again"), {6, 0x0500, OT_INTEGER}}, "t\"again\" s6", 42},
  };
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  auto* kept = static_cast<OstMarshaling*>(m);
  for (Case& c : cases) {
    int32_t result = 1;
    ASSERT_EQ(call(slot(c.routine), c.args, &result, m), m);
    EXPECT_EQ(result, 0) << c.routine;
    EXPECT_EQ(recorder_.seen, c.seen) << c.routine << " " << recorder_.operation;
    OT_DATA_NODE ret{};
    m->GetReturnValue(&ret);
    EXPECT_EQ(static_cast<int32_t>(ret.value), c.returned) << c.routine;
    m->FreeReferenceRecords();
    ASSERT_TRUE(kept->Recycle()) << c.routine;
    OstStream* stream = nullptr;
    EXPECT_NE(m->GetStream(&stream), 0) << c.routine;
    EXPECT_EQ(kept->v.null_flag_mode, 0) << c.routine;
    EXPECT_EQ(kept->v.record_count, 0u) << c.routine;
    EXPECT_EQ(kept->return_present, 0) << c.routine;
    kept->Reissue();
    free_values(c.args);
  }
  EXPECT_EQ(static_cast<int32_t>(in.value), 8);
  EXPECT_STREQ(ptr<char>(out.value), "filled");
  m->Release();
  ot_free_out_node(ctx(), &out);
}

TEST_F(OstMarshalingCalls, ByReferenceValuesComeBackAndOutOnlyOnesAreNotSent) {
  const std::string log = scratch_.file("call.log");
  owner_.trace = smi_new_trace();
  ASSERT_EQ(owner_.trace->SetOptions(("Log=\"" + log + "\",DumpArgs=1").c_str()), 0);
  OT_DATA_NODE in{7, 0x1D00, OT_LONG};
  OT_DATA_NODE out = text("before");
  std::vector<OT_DATA_NODE> args = {by_ref(&in), by_ref(&out)};
  // The server reads only the first; its reply is the return value, then
  // each by-reference argument's new value in order.
  recorder_.plans["of_fill__LRLRS"] = {"l", "l1 l8 t\"filled\""};
  int32_t result = 1;
  OST_MARSHALING* m = call(slot("of_fill"), args, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(recorder_.operation, "of_fill__LRLRS");
  EXPECT_EQ(recorder_.seen, "l7");
  EXPECT_EQ(static_cast<int32_t>(in.value), 8);
  EXPECT_STREQ(ptr<char>(out.value), "filled");
  OT_DATA_NODE ret{};
  m->GetReturnValue(&ret);
  EXPECT_EQ(ret.value, 1u);
  m->FreeReferenceRecords();
  m->Release();
  // The DumpArgs trace in order: the sent value inside its reference, the
  // out-only one not sent, then the reply's values.
  owner_.trace->SetOptions("");
  owner_.trace->Release();
  owner_.trace = nullptr;
  std::ifstream file(log);
  const std::string traced((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t at = 0;
  for (const char* line : {"Write Reference:", "Write LONG: value(7)", "Write Reference:", "Read Invoke Reply:",
                           "Read LONG: value(1)", "Read LONG: value(8)", "Read STRING: value(filled)"}) {
    const size_t found = traced.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << traced;
    at = found + 1;
  }
  EXPECT_EQ(traced.find("Write STRING"), std::string::npos) << traced;
  ot_free_out_node(ctx(), &out);
}

TEST_F(OstMarshalingCalls, LocalAnswersAndRefusedRequestsSendNothing) {
  // The type test asks the ORB (our reference's own type answers at once).
  std::vector<OT_DATA_NODE> args = {text("KvTest/Remote")};
  int32_t result = 1;
  OST_MARSHALING* m = call(slot("_is_a"), args, &result);
  EXPECT_EQ(result, 0);
  OT_DATA_NODE ret{};
  m->GetReturnValue(&ret);
  EXPECT_EQ(ret.type, OT_BOOLEAN);
  EXPECT_EQ(ret.value, 1u);
  m->Release();
  free_values(args);
  args = {text("idl:Other/Iface:1.0")};
  m = call(slot("_is_a"), args, &result);
  m->GetReturnValue(&ret);
  EXPECT_EQ(ret.value, 0u);
  m->Release();
  free_values(args);
  // A null interface name is refused.
  args = {{0, 0x0D01, OT_STRING}};
  m = call(slot("_is_a"), args, &result);
  EXPECT_EQ(result, kFail);
  m->Release();
  EXPECT_EQ(recorder_.requests, 0) << recorder_.operation;

  // A routine set by name cannot be sent; a kind of request there is not.
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  m->SetRequestKind(OST_REQUEST_INVOKE);
  m->SetTarget(proxy_.get());
  m->SetRoutineByName("of_get", 1);
  m->SetArguments(0, nullptr);
  ctx()->rt_error_id = 0;
  EXPECT_EQ(m->BuildRequest(), kFail);
  const int32_t raised = ctx()->rt_error_id;  // a packed field: copied first
  EXPECT_EQ(raised, 20565);
  m->SetRequestKind(7);
  EXPECT_EQ(m->BuildRequest(), kKind);
  // Without a connection no stream is made.
  owner_.connected = false;
  m->SetRequestKind(OST_REQUEST_INVOKE);
  m->SetRoutine(slot("clicked"), 1);
  EXPECT_EQ(m->BuildRequest(), kFail);
  m->Release();
  EXPECT_EQ(recorder_.requests, 0);
}

TEST_F(OstMarshalingCalls, RemoteFailuresReachTheOwnersErrorHandling) {
  // No plan: the server answers BAD_OPERATION (5).
  std::vector<OT_DATA_NODE> args;
  int32_t result = 1;
  OST_MARSHALING* m = call(slot("clicked"), args, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(owner_.errors.size(), 1u);
  EXPECT_EQ(owner_.errors[0].substr(0, 6), "20594 ");
  EXPECT_NE(owner_.errors[0].find("CORBA_BAD_OPERATION"), std::string::npos) << owner_.errors[0];
  m->Release();
}

// --- the marshaller's life, without a server ---

class OstMarshalingLife : public ::testing::Test {
 protected:
  OstMarshalingLife() {
    trace_ = smi_new_trace();
    owner_.trace = trace_;
    factory_ = ost_new_marshaling_factory(&owner_, &side_);
  }
  ~OstMarshalingLife() override {
    factory_->Release();
    trace_->Release();
  }
  // The marshaller's last release, then the trace's log read back, with
  // the count lines of its making and of its end.
  struct CountLog {
    std::string all, made, ended;
  };
  CountLog release_and_read(OST_MARSHALING* m, const std::string& log) {
    char address[16];
    snprintf(address, sizeof address, "%08X", word(m));
    EXPECT_EQ(m->Release(), 0u);
    trace_->SetOptions("");
    std::ifstream in(log);
    CountLog read;
    read.all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    read.made = std::string("SMI   AddRef  OST_MARSHALING(") + address + ") refCount(1)";
    read.ended = std::string("SMI   Release OST_MARSHALING(") + address + ") refCount(0)";
    return read;
  }
  obtest::Session session_;
  obtest::Scratch scratch_;
  TestOwner owner_;
  TestSide side_{session_.ctx()};
  SMI_TRACE* trace_ = nullptr;
  OST_MARSHALING_FACTORY* factory_ = nullptr;
};

TEST_F(OstMarshalingLife, MakingAndReleasingWritesOneCountLineEach) {
  const std::string log = scratch_.file("ref.log");
  ASSERT_EQ(trace_->SetOptions(("Log=\"" + log + "\",RefCount=1").c_str()), 0);
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  const CountLog read = release_and_read(m, log);
  const std::string& all = read.all;
  EXPECT_NE(all.find(read.made), std::string::npos) << all;
  EXPECT_NE(all.find(read.ended), std::string::npos) << all;
  size_t lines = 0;
  for (size_t at = all.find("OST_MARSHALING"); at != std::string::npos; at = all.find("OST_MARSHALING", at + 1)) lines++;
  EXPECT_EQ(lines, 2u) << all;
}

// Recycling ends the marshaller's call and begins the next with the count
// lines of a release and a making; it is refused, and changes nothing,
// while the marshaller or its reply companion is held by another.
TEST_F(OstMarshalingLife, RecyclingWritesTheCountLinesAndWaitsForOtherHolders) {
  const std::string log = scratch_.file("recycle.log");
  ASSERT_EQ(trace_->SetOptions(("Log=\"" + log + "\",RefCount=1").c_str()), 0);
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  auto* kept = static_cast<OstMarshaling*>(m);
  void* companion = nullptr;
  ASSERT_EQ(m->QueryInterface(&KVDOB_GUID_OSTMARSHALING, &companion), 0);
  EXPECT_FALSE(kept->Recycle());
  static_cast<OST_REPLY_SINK*>(companion)->Release();
  m->AddRef();
  EXPECT_FALSE(kept->Recycle());
  m->Release();
  m->SetRoutine(3, 1);
  ASSERT_TRUE(kept->Recycle());
  uint16_t routine = 0;
  int32_t expected = 0;
  kept->accessor = kept->request_read = 1;  // the getters' gate, as a server's
  m->GetRoutine(&routine, &expected);
  EXPECT_EQ(routine, 0xFFFF);
  kept->accessor = kept->request_read = 0;
  kept->Reissue();
  // The companion made first still answers for the marshaller.
  ASSERT_EQ(m->QueryInterface(&KVDOB_GUID_OSTMARSHALING, &companion), 0);
  OST_MARSHALING* back = nullptr;
  static_cast<OST_REPLY_SINK*>(companion)->GetMarshaling(&back);
  EXPECT_EQ(back, m);
  if (back) back->Release();
  static_cast<OST_REPLY_SINK*>(companion)->Release();
  const CountLog read = release_and_read(m, log);
  size_t at = 0;
  for (const std::string& line : {read.made, read.ended, read.made, read.ended}) {
    const size_t found = read.all.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << read.all;
    at = found + 1;
  }
}

// A held target that ends first clears the marshaller's holder word: the
// marshaller then leaves it alone (the sanitizer build shows a touch of the
// freed object). A target its caller keeps gets no holder at all.
TEST_F(OstMarshalingLife, ATargetThatWentIsNotTouchedAgain) {
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  auto* kept = static_cast<OstMarshaling*>(m);
  auto gone = std::make_unique<TestProxy>(nullptr, nullptr);
  m->SetTarget(gone.get());
  EXPECT_EQ(kept->target_holder, word(gone.get()));
  EXPECT_EQ(gone->references, 1);
  // The holders let go as an instance's destruction lets them go.
  ob_inst_reflist_release(gone.get());
  gone.reset();
  EXPECT_EQ(kept->target_holder, 0u) << "the target's end cleared the holder";
  TestProxy next(nullptr, nullptr);
  kept->SetKeptTarget(&next);
  EXPECT_EQ(kept->target, &next);
  EXPECT_EQ(kept->target_holder, 0u);
  EXPECT_EQ(next.references, 0) << "a kept target has no holder registered";
  m->SetTarget(&next);
  EXPECT_EQ(next.references, 1);
  m->Release();
  EXPECT_EQ(next.references, 0) << "the marshaller's end let go of its holder";
}

TEST_F(OstMarshalingLife, TheReplyCompanionAnswersForTheMarshaller) {
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  void* out = nullptr;
  const GUID other{};
  EXPECT_EQ(m->QueryInterface(&other, &out), static_cast<int32_t>(0x80004002u));
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(m->QueryInterface(&KVDOB_GUID_OSTMARSHALING, &out), 0);
  auto* sink = static_cast<OST_REPLY_SINK*>(out);
  EXPECT_NE(static_cast<void*>(sink), static_cast<void*>(m));
  EXPECT_EQ(sink->QueryInterface(&KVDOB_GUID_OSTMARSHALING, &out), static_cast<int32_t>(0x80004002u));
  OST_MARSHALING* back = nullptr;
  ASSERT_EQ(sink->GetMarshaling(&back), 0);
  EXPECT_EQ(back, m);
  EXPECT_EQ(m->AddRef(), 3u);  // the make, GetMarshaling, this one
  m->Release();
  back->Release();
  sink->Release();
  OstStream* s = reinterpret_cast<OstStream*>(1);
  EXPECT_EQ(m->GetStream(&s), kFail);  // still alive, no stream yet
  EXPECT_EQ(s, nullptr);
  // A companion held past the marshaller's end answers failures.
  ASSERT_EQ(m->QueryInterface(&KVDOB_GUID_OSTMARSHALING, &out), 0);
  sink = static_cast<OST_REPLY_SINK*>(out);
  m->Release();
  EXPECT_EQ(sink->GetMarshaling(&back), kFail);
  EXPECT_EQ(sink->ReplyReceived(0, nullptr), kFail);
  sink->Release();
}

TEST_F(OstMarshalingLife, AClientAnswersNoServerGetters) {
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  OT_DATA_NODE args[] = {{1, 0x1D00, OT_LONG}};
  ASSERT_EQ(m->SetArguments(1, args), 0);
  uint16_t count = 99;
  OT_DATA_NODE* taken = args;
  uint16_t id = 7;
  m->GetArgumentCount(&count);
  m->TakeArguments(&taken);
  m->GetRoutine(&id, nullptr);
  EXPECT_EQ(count, 99);
  EXPECT_EQ(taken, args);
  EXPECT_EQ(id, 7);
  m->Release();
}

// A stream that counts its releases.
struct CountedStream {
  osttest::TaggedStream tagged;
  OstStreamOps ops;
  static int releases;
  CountedStream() {
    ops = *tagged.base.ops;
    ops.release = [](OstStream*) { releases++; };
    tagged.base.ops = &ops;
  }
};
int CountedStream::releases = 0;

TEST_F(OstMarshalingLife, AServerReadsTheRequestIntoItsArgumentsAndHandsThemOverOnce) {
  obThis* ctx = session_.ctx();
  CountedStream request;
  const int32_t l = 5;
  const char* t = "abc";
  request.tagged.base.ops->write_long(&request.tagged.base, &l);
  request.tagged.base.ops->write_string(&request.tagged.base, &t, nullptr);
  request.tagged.next = 0;
  OST_MARSHALING* m = ost_new_server_marshaling(&owner_, &side_, nullptr, &request.tagged.base);
  ASSERT_NE(m, nullptr);
  auto* args = static_cast<OT_DATA_NODE*>(calloc(2, sizeof(OT_DATA_NODE)));
  args[0] = {0, 0x1D00, OT_LONG};
  args[1] = {0, OT_FLAG_BYREF | 0x0D00, OT_STRING};
  ASSERT_EQ(m->SetArguments(2, args), 0);
  // Before the request is read the getters answer nothing.
  uint16_t count = 99;
  m->GetArgumentCount(&count);
  EXPECT_EQ(count, 99);
  ASSERT_EQ(m->ReadRequest(OST_REQUEST_INVOKE, nullptr, "of_x__LL_RS", nullptr), 0);
  const char* operation = nullptr;
  m->GetOperationName(&operation);
  EXPECT_STREQ(operation, "of_x__LL_RS");
  m->GetArgumentCount(&count);
  EXPECT_EQ(count, 2);
  OT_DATA_NODE* taken = nullptr;
  m->TakeArguments(&taken);
  EXPECT_EQ(taken, args);
  m->TakeArguments(&taken);
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(args[0].value, 5u);
  // The by-reference argument now leads to the value read.
  ASSERT_EQ(args[1].flags, OT_FLAG_BYREF);
  OT_DATA_NODE* value = ot_refpak_target(ctx, ptr<OT_REFPAK>(args[1].value));
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(ptr<char>(value->value), "abc");
  // The reply: the return value, then the by-reference value as it is now.
  ot_assign_ref_string(ctx, ptr<OT_REFPAK>(args[1].value), ob_dup_string(ctx, "xyz"), 0);
  request.tagged.bytes.clear();
  m->SetReplyState(OB_NO_GROUP, 1);
  OT_DATA_NODE ret{9, 0x1D00, OT_LONG};
  ASSERT_EQ(m->WriteReply(&ret), 0);
  EXPECT_EQ(request.tagged.listing(), "l9 t\"xyz\"");
  m->FreeReferenceRecords();
  const int before = CountedStream::releases;
  m->Release();
  EXPECT_EQ(CountedStream::releases, before);  // the host's stream
  free(args);
}

TEST_F(OstMarshalingLife, AServersNullFlagReplyGivesEachByReferenceArgumentItsPlace) {
  obThis* ctx = session_.ctx();
  osttest::TaggedStream request;
  OstStream* s = request.stream();
  const int32_t a = 1, b = 2;
  const char* t = "x";
  s->ops->write_long(s, &a);
  s->ops->write_long(s, &b);
  s->ops->write_string(s, &t, nullptr);
  // The trailer: the return value's entry, then arguments 1 (null), 2, 3.
  const uint32_t entries = 4;
  s->ops->write_ulong(s, &entries);
  for (uint8_t bit : {0, 1, 0, 0}) s->ops->write_boolean(s, &bit);
  OST_MARSHALING* m = ost_new_server_marshaling(&owner_, &side_, nullptr, s);
  ASSERT_NE(m, nullptr);
  OT_DATA_NODE args[] = {{0, 0x1D00, OT_LONG}, {0, OT_FLAG_BYREF | 0x1D00, OT_LONG}, {0, OT_FLAG_BYREF | 0x0D00, OT_STRING}};
  ASSERT_EQ(m->SetArguments(3, args), 0);
  ASSERT_EQ(m->ReadRequest(OST_REQUEST_INVOKE, nullptr, "of_x__N", nullptr), 0);
  EXPECT_TRUE(request.at_end());
  EXPECT_EQ(args[0].flags & OT_FLAG_NULL, OT_FLAG_NULL);
  // The routine makes the second by-reference value null.
  OT_DATA_NODE* text = ot_refpak_target(ctx, ptr<OT_REFPAK>(args[2].value));
  ASSERT_NE(text, nullptr);
  ot_assign_ref_string(ctx, ptr<OT_REFPAK>(args[2].value), ob_dup_string(ctx, "y"), 1);
  request.bytes.clear();
  m->SetReplyState(OB_NO_GROUP, 1);
  OT_DATA_NODE ret{9, 0x1D00, OT_LONG};
  ASSERT_EQ(m->WriteReply(&ret), 0);
  // Return value, the by-reference values, then the trailer: the return
  // value's bit, argument 1's as it came, the new bits of arguments 2, 3.
  const std::string wire = request.listing();
  EXPECT_EQ(wire.substr(0, 4), "l9 l");
  EXPECT_EQ(wire.substr(wire.find(" L4")), " L4 b0 b1 b0 b1") << wire;
  m->FreeReferenceRecords();
  m->Release();
}

TEST_F(OstMarshalingCalls, AComponentsScriptErrorReachesTheCallerWithItsNumberAndLine) {
  // The server side of "of_get": the component's routine ended with a
  // script error, which its marshaller writes as the user exception.
  struct Host {
    OST_MARSHAL_OWNER* owner;
    OST_SESSION_SIDE* side;
  } host{&owner_, &side_};
  recorder_.plans.clear();
  osttest::Server failing;
  failing.start(
      "failing", "IDL:KvTest/Remote:1.0",
      [](void* data, const char*, OstStream* s) {
        auto* h = static_cast<Host*>(data);
        OST_MARSHALING* server = ost_new_server_marshaling(h->owner, h->side, nullptr, s);
        char message[] = "割り算エラー", window[] = "w_main", object[] = "cb_ok", event[] = "clicked";
        RT_ERROR_STRUCT record{nullptr, message, 22, 7, window, object, event};
        ost_write_user_exception(server, &record);
        // A second error of the same call writes nothing more.
        char other[] = "other";
        RT_ERROR_STRUCT second{nullptr, other, 23, 8, window, object, event};
        ost_write_user_exception(server, &second);
        ost_session_state(h->side->GetContext())->flags = 0;
        server->Release();
      },
      &host);
  ASSERT_NE(failing.ref(), nullptr);
  TestProxy remote(ob_inst_runtime_class(local_), failing.ref());
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  m->SetRequestKind(OST_REQUEST_INVOKE);
  m->SetTarget(&remote);
  m->SetRoutine(slot("clicked"), 1);
  m->SetArguments(0, nullptr);
  ASSERT_EQ(m->BuildRequest(), 0);
  OstStream* s = nullptr;
  ASSERT_EQ(m->GetStream(&s), 0);
  s->ops->invoke(s);
  EXPECT_EQ(s->status, 1);
  EXPECT_EQ(m->FinishCall(0, nullptr), 0);
  ASSERT_EQ(owner_.errors.size(), 1u);
  EXPECT_EQ(owner_.errors[0], "22 7 割り算エラー");
  m->Release();
}

TEST_F(OstMarshalingCalls, PropertiesAreSetAndGotUnderTheFieldsName) {
  uint32_t field = 0;
  local_->get_first_own_field(&field);
  recorder_.plans["_set_il_count"] = {"l", ""};
  recorder_.plans["_get_il_count"] = {"", "l41"};
  // Set: the new value, the request ready for the owner to send.
  OST_MARSHALING* m = nullptr;
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  m->SetRequestKind(OST_REQUEST_SET_PROPERTY);
  m->SetTarget(proxy_.get());
  m->SetFieldIndex(static_cast<uint16_t>(field));
  OT_DATA_NODE value[] = {{12, 0x1D00, OT_LONG}};
  m->SetArguments(1, value);
  ASSERT_EQ(m->BuildRequest(), 0);
  EXPECT_EQ(owner_.ready, 1);
  OstStream* s = nullptr;
  ASSERT_EQ(m->GetStream(&s), 0);
  s->ops->invoke(s);
  EXPECT_EQ(m->FinishCall(0, nullptr), 0);
  EXPECT_EQ(recorder_.operation, "_set_il_count");
  EXPECT_EQ(recorder_.seen, "l12");
  m->Release();
  // Get: nothing sent, the reply's value is the return value.
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  m->SetRequestKind(OST_REQUEST_GET_PROPERTY);
  m->SetTarget(proxy_.get());
  m->SetFieldIndex(static_cast<uint16_t>(field));
  m->SetArguments(0, nullptr);
  ASSERT_EQ(m->BuildRequest(), 0);
  EXPECT_EQ(owner_.ready, 2);
  ASSERT_EQ(m->GetStream(&s), 0);
  s->ops->invoke(s);
  EXPECT_EQ(m->FinishCall(0, nullptr), 0);
  EXPECT_EQ(recorder_.operation, "_get_il_count");
  EXPECT_EQ(recorder_.seen, "");
  OT_DATA_NODE ret{};
  m->GetReturnValue(&ret);
  EXPECT_EQ(ret.type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(ret.value), 41);
  m->Release();
  // A field the class does not have is no request.
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  m->SetRequestKind(OST_REQUEST_GET_PROPERTY);
  m->SetTarget(proxy_.get());
  m->SetFieldIndex(999);
  m->SetArguments(0, nullptr);
  EXPECT_EQ(m->BuildRequest(), kFail);
  m->Release();
}

// A held target destroyed after the call named it (its holder word
// cleared) is not touched again: before the request is built, or while the
// marshaller asks its owner for the connection (after the routine was
// found), every kind of request fails as one without a stream, nothing
// reaches the server, and the marshaller ends cleanly. The sanitizer build
// shows a touch of the freed target.
TEST_F(OstMarshalingCalls, ATargetDestroyedMidCallFailsTheRequestCleanly) {
  uint32_t field = 0;
  local_->get_first_own_field(&field);
  recorder_.plans["of_get__LSI"] = {"t s", "l42"};
  recorder_.plans["_set_il_count"] = {"l", ""};
  recorder_.plans["_get_il_count"] = {"", "l41"};
  enum Moment { kBeforeBuild, kWhileAskingTheOwner };
  struct Case {
    uint32_t kind;
    const char* routine;  // invoke: the routine; else the class's field
    Moment moment;
  } cases[] = {
      {OST_REQUEST_INVOKE, "of_get", kBeforeBuild},
      {OST_REQUEST_INVOKE, "of_get", kWhileAskingTheOwner},
      {OST_REQUEST_INVOKE, "_is_a", kBeforeBuild},
      {OST_REQUEST_SET_PROPERTY, nullptr, kBeforeBuild},
      {OST_REQUEST_SET_PROPERTY, nullptr, kWhileAskingTheOwner},
      {OST_REQUEST_GET_PROPERTY, nullptr, kBeforeBuild},
      {OST_REQUEST_GET_PROPERTY, nullptr, kWhileAskingTheOwner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + (c.routine ? c.routine : "il_count") + " moment " +
                 std::to_string(c.moment));
    auto* target = new TestProxy(ob_inst_runtime_class(local_), ref_);
    // As an instance's destruction lets its holders go, then frees it.
    auto destroy = [target] {
      ob_inst_reflist_release(target);
      delete target;
    };
    OST_MARSHALING* m = nullptr;
    ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
    m->SetRequestKind(c.kind);
    m->SetTarget(target);
    std::vector<OT_DATA_NODE> args;
    if (c.kind == OST_REQUEST_INVOKE) {
      m->SetRoutine(slot(c.routine), 1);
      args = c.routine[0] == '_' ? std::vector<OT_DATA_NODE>{text("IDL:KvTest/Remote:1.0")}
                                 : std::vector<OT_DATA_NODE>{text("key"), {5, 0x0500, OT_INTEGER}};
    } else {
      m->SetFieldIndex(static_cast<uint16_t>(field));
      if (c.kind == OST_REQUEST_SET_PROPERTY) args = {{12, 0x1D00, OT_LONG}};
    }
    m->SetArguments(static_cast<uint16_t>(args.size()), args.data());
    if (c.moment == kBeforeBuild)
      destroy();
    else
      owner_.during_kind = destroy;
    const int ready = owner_.ready;
    EXPECT_EQ(m->BuildRequest(), kFail);
    EXPECT_FALSE(owner_.during_kind) << "the owner was asked";
    OstStream* s = reinterpret_cast<OstStream*>(1);
    EXPECT_EQ(m->GetStream(&s), kFail);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(owner_.ready, ready) << "no request was ready";
    m->FreeReferenceRecords();
    m->Release();
    free_values(args);
  }
  EXPECT_EQ(recorder_.requests, 0) << recorder_.operation;
  // The same calls to a target that stays reach the server.
  int32_t result = 1;
  std::vector<OT_DATA_NODE> args{text("key"), {5, 0x0500, OT_INTEGER}};
  OST_MARSHALING* m = call(slot("of_get"), args, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(recorder_.operation, "of_get__LSI");
  m->FreeReferenceRecords();
  m->Release();
  free_values(args);
}

}  // namespace

// A proxy's routine is looked up once while the session's groups stay as
// they are: a class whose library left the library list and came back
// changed is called by the routine its slot holds now.
TEST_F(OstMarshalingCalls, AClassWhoseLibraryCameBackChangedIsCalledByItsNewRoutine) {
  obThis* c = ctx();
  const std::string library = scratch_.file("changing.kvl");
  recorder_.plans["of_first__LL"] = {"l", "l1"};
  recorder_.plans["of_second__LL"] = {"l", "l2"};
  // Builds u_changing with the one function into the library and lists
  // it; the slot of the function.
  auto list_with = [&](const char* routine) -> uint16_t {
    std::string error;
    const obtest::Assembly a = pasm_assemble(c,
                                             "group \"" + library + "\" \"u_changing.udo\"\n" +
                                                 "class u_changing : nonvisualobject\n  function long " + routine +
                                                 "(long al_n)\n    push_const_long 0\n    return 1, 0\n  end\n"
                                                 "endclass\n",
                                             &error);
    EXPECT_TRUE(a.ok) << error;
    if (!a.ok) return 0xFFFF;
    const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("u_changing"));
    EXPECT_NE(ob_add_glbsym_class(c, a.group, "u_changing", OB_GLB_DECL, 0, a.group_id, a.classes.at("u_changing"),
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    EXPECT_EQ(pasm_write_library(c, a.group_id), 0);
    const char* libraries[] = {library.c_str()};
    EXPECT_EQ(ob_set_liblist(c, libraries, 1), 1);
    return ob_get_vtable_id_from_proto_id(c, cls, a.routines.at(std::string("u_changing.") + routine).proto);
  };
  // Two calls of the slot through a proxy of the listed class: the
  // operations the server saw and the answers.
  auto call_twice = [&](uint16_t slot) {
    int enumeration = 0;
    OB_OBJECT* local = ob_create_obinst(c, ob_get_class_from_name(c, "u_changing", &enumeration));
    EXPECT_NE(local, nullptr);
    std::string seen;
    if (!local) return seen;
    TestProxy proxy(ob_inst_runtime_class(local), ref_);
    for (int i = 0; i < 2; i++) {
      std::vector<OT_DATA_NODE> args = {{static_cast<uint32_t>(i), 0x1D00, OT_LONG}};
      int32_t result = 1;
      OST_MARSHALING* m = call(slot, args, &result, nullptr, &proxy);
      OT_DATA_NODE ret{};
      m->GetReturnValue(&ret);
      seen += recorder_.operation + "=" + std::to_string(result ? -1 : static_cast<int32_t>(ret.value)) + " ";
      m->Release();
    }
    ob_destroy_obinst(c, local);
    return seen;
  };
  const uint16_t first = list_with("of_first");
  EXPECT_EQ(call_twice(first), "of_first__LL=1 of_first__LL=1 ");
  // The library leaves the list, its class changes, it comes back.
  const char* none[] = {""};
  ASSERT_EQ(ob_set_liblist(c, none, 1), 1);
  const uint16_t second = list_with("of_second");
  ASSERT_EQ(second, first) << "the changed class's function is in the same slot";
  EXPECT_EQ(call_twice(second), "of_second__LL=2 of_second__LL=2 ");
}
