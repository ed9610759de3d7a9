// The request marshaller against omniORB: calls of a script routine built
// by the client's marshaller travel through libocc to an object omniORB
// serves through its dynamic skeleton, which reads each value by the type
// the test declares for the operation and records it; the reply's values
// come back into the return value and the by-reference variables.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "core/api/otrefpak.h"
#include "core/api/rtvmstate.h"
#include "omni_peer.h"
#include "ost_call_fixture.h"
#include "ostocc.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

constexpr int32_t kKind = static_cast<int32_t>(0x80042001u);

uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class OstThroughDsi : public ::testing::Test {
 protected:
  // The peer's first line is the served object's reference.
  static void SetUpTestSuite() {
    peer_ = new kvtest::OmniPeerProcess(KV_OMNIPEER_DSI, {});
    started_ = peer_->started();
  }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(started_) << "the DSI peer printed no reference";
    ASSERT_TRUE(session_.opened());
    obThis* ctx = session_.ctx();
    rt_vm_state(ctx)->error_no_box = 1;
    std::string error;
    assembly_ = pasm_assemble(ctx, "group \"" + scratch_.file("remote.pbl") + "\" \"u_remote.udo\"\n" +
                                       osttest::kRemoteClass,
                              &error);
    ASSERT_TRUE(assembly_.ok) << error;
    local_ = ob_create_obinst(ctx, OB_HNDL(assembly_.group_id, assembly_.classes.at("u_remote")));
    ASSERT_NE(local_, nullptr);
    OstStatus st{};
    orb_ = new_OstORB(&st, nullptr, nullptr);
    ref_ = OstORB_string_to_object(&st, orb_, peer_->first_line().c_str());
    ASSERT_NE(ref_, nullptr);
    proxy_ = std::make_unique<osttest::TestProxy>(ob_inst_runtime_class(local_), ref_);
    factory_ = ost_new_marshaling_factory(&owner_, &side_);
  }
  void TearDown() override {
    if (factory_) factory_->Release();
    proxy_.reset();
    OstStatus st{};
    if (ref_) delete_OstObjectRef(&st, ref_);
    if (local_) ob_destroy_obinst(session_.ctx(), local_);
  }
  obThis* ctx() { return session_.ctx(); }

  // Tells the peer what the operation's parameters are and what it answers.
  void expect(const char* operation, const char* parameters, const char* reply) {
    OstStatus st{};
    OstStream* s = new_OstStream(&st, ref_, 0, "expect");
    ASSERT_NE(s, nullptr);
    for (const char* text : {operation, parameters, reply}) s->ops->write_string(s, &text, nullptr);
    EXPECT_EQ(s->ops->invoke(s), 0);
    s->ops->release(s);
  }
  // What the last request the peer served brought.
  std::string seen() {
    OstStatus st{};
    OstStream* s = new_OstStream(&st, ref_, 0, "seen");
    if (!s) return "?";
    std::string text = "?";
    if (s->ops->invoke(s) == 0) {
      char* t = nullptr;
      uint32_t n = 0;
      s->ops->read_string(s, &t, &n);
      if (t) text.assign(t, n);
      OstMemory__free(t, 1);
    }
    s->ops->release(s);
    return text;
  }
  // A call of the routine with the arguments, built, sent and finished;
  // the marshaller (released by the caller) and the results.
  OST_MARSHALING* call(const char* routine, std::vector<OT_DATA_NODE>& args, int32_t* built, int32_t* finished) {
    OST_MARSHALING* m = nullptr;
    EXPECT_EQ(factory_->MakeMarshaling(&m), 0);
    m->SetRequestKind(OST_REQUEST_INVOKE);
    m->SetTarget(proxy_.get());
    m->SetRoutine(osttest::remote_slot(ctx(), assembly_, routine), 1);
    m->SetArguments(static_cast<uint16_t>(args.size()), args.data());
    *built = m->BuildRequest();
    *finished = 1;
    OstStream* s = nullptr;
    if (*built == 0 && m->GetStream(&s) == 0 && s) {
      s->ops->invoke(s);
      *finished = m->FinishCall(0, nullptr);
    }
    return m;
  }
  OT_DATA_NODE text(const char* t) { return {word(ob_dup_string(ctx(), t)), 0x0D00, OT_STRING}; }

  static inline kvtest::OmniPeerProcess* peer_ = nullptr;
  static inline bool started_ = false;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  OB_OBJECT* local_ = nullptr;
  osttest::TestOwner owner_;
  osttest::TestSide side_{session_.ctx()};
  OstORB* orb_ = nullptr;
  OstObjectRef* ref_ = nullptr;
  std::unique_ptr<osttest::TestProxy> proxy_;
  OST_MARSHALING_FACTORY* factory_ = nullptr;
};

TEST_F(OstThroughDsi, EachCaseOfTheRequestTravelsAsItsTypedValues) {
  expect("of_get__LSI", "it is", "l42");
  expect("KVEVT_clicked__L", "", "l7");
  expect("of_longs__LL", "iL il il il", "l0");
  expect("of_values__LSYW", "it id id id", "l0");
  expect("of_pair__N", "il it iL ib ib ib oL ob ob ob", "l0 L3 b0 b0 b0");
  OB_NARRAY* unbounded = osttest::longs_unbounded(ctx(), {1, 2, 3});
  struct Case {
    const char* routine;
    std::vector<OT_DATA_NODE> args;
    const char* seen;
    int32_t returned;
  } cases[] = {
      // Operation names from the routine and its signature text.
      {"of_get", {text("key"), {5, 0x0500, OT_INTEGER}}, "of_get__LSI:t\"key\" s5", 42},
      {"clicked", {}, "KVEVT_clicked__L:", 7},
      // An unbounded array: its count, then its elements.
      {"of_longs", {{word(unbounded), 0x2D00, OT_LONG}}, "of_longs__LL:L3 l1 l2 l3", 0},
      // A null string is one blank; a null date is day 15020, a null
      // date-time that day at 0.
      {"of_values", {{0, 0x0D01, OT_STRING}, {0, 0x0D01, OT_DATE}, {0, 0x0D01, OT_DATETIME}},
       "of_values__LSYW:t\" \" d15020 d15020 d0", 0},
      // "__N": the argument count + 1, the return value's 0, each NULL bit.
      {"of_pair", {{1, 0x1D00, OT_LONG}, {0, 0x0D01, OT_STRING}}, "of_pair__N:l1 t\" \" L3 b0 b0 b1", 0},
  };
  for (Case& c : cases) {
    int32_t built = 1, finished = 1;
    OST_MARSHALING* m = call(c.routine, c.args, &built, &finished);
    EXPECT_EQ(built, 0) << c.routine;
    EXPECT_EQ(finished, 0) << c.routine;
    EXPECT_EQ(seen(), c.seen) << c.routine;
    OT_DATA_NODE ret{};
    m->GetReturnValue(&ret);
    EXPECT_EQ(static_cast<int32_t>(ret.value), c.returned) << c.routine;
    m->FreeReferenceRecords();
    m->Release();
  }
  // A bounded [1..2, 1..3] array: its elements alone, first dimension
  // slowest.
  expect("of_longs__LL", "il il il il il il", "l0");
  OB_NARRAY* grid = osttest::longs_grid(ctx());
  std::vector<OT_DATA_NODE> args = {{word(grid), 0x2D00, OT_LONG}};
  int32_t built = 1, finished = 1;
  OST_MARSHALING* m = call("of_longs", args, &built, &finished);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(seen(), "of_longs__LL:l11 l12 l13 l21 l22 l23");
  m->Release();
  for (OB_NARRAY* a : {unbounded, grid}) {
    OT_DATA_NODE item{word(a), 0x2D00, OT_LONG};
    ot_free_out_node(ctx(), &item);
  }
  for (Case& c : cases)
    for (OT_DATA_NODE& a : c.args)
      if (a.type == OT_STRING) ot_free_out_node(ctx(), &a);
}

TEST_F(OstThroughDsi, AnOutOnlyArgumentIsNotSentButWrittenBack) {
  expect("of_fill__LRLRS", "bl ot", "l1 l8 t\"filled\"");
  OT_DATA_NODE in{7, 0x1D00, OT_LONG};
  OT_DATA_NODE out = text("before");
  OT_REFPAK* p1 = ot_build_simple_refpak(ctx(), &in, OB_NO_GROUP);
  OT_REFPAK* p2 = ot_build_simple_refpak(ctx(), &out, OB_NO_GROUP);
  std::vector<OT_DATA_NODE> args = {{word(p1), OT_FLAG_BYREF, OT_LONG}, {word(p2), OT_FLAG_BYREF, OT_STRING}};
  int32_t built = 1, finished = 1;
  OST_MARSHALING* m = call("of_fill", args, &built, &finished);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(seen(), "of_fill__LRLRS:l7");
  EXPECT_EQ(static_cast<int32_t>(in.value), 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(out.value)), "filled");
  m->FreeReferenceRecords();
  m->Release();
  ot_release_refpak(ctx(), p1);
  ot_release_refpak(ctx(), p2);
  ot_free_out_node(ctx(), &out);
}

TEST_F(OstThroughDsi, TheTypeTestAndAnUnknownKindSendNothing) {
  expect("KVEVT_clicked__L", "", "l7");
  std::vector<OT_DATA_NODE> none;
  int32_t built = 1, finished = 1;
  call("clicked", none, &built, &finished)->Release();
  ASSERT_EQ(seen(), "KVEVT_clicked__L:");
  // "_is_a__BXS" is answered by the ORB client: the peer serves no request
  // of that name (its own "_is_a" answers the ORB, which asks only when the
  // reference's type is another).
  std::vector<OT_DATA_NODE> args = {text("KvTest/Remote")};
  OST_MARSHALING* m = call("_is_a", args, &built, &finished);
  EXPECT_EQ(built, 0);
  OT_DATA_NODE ret{};
  m->GetReturnValue(&ret);
  EXPECT_EQ(ret.value, 1u);
  m->Release();
  EXPECT_EQ(seen(), "KVEVT_clicked__L:");
  ot_free_out_node(ctx(), &args[0]);
  // A request of kind 7 is no request.
  ASSERT_EQ(factory_->MakeMarshaling(&m), 0);
  m->SetRequestKind(7);
  m->SetTarget(proxy_.get());
  EXPECT_EQ(m->BuildRequest(), kKind);
  m->Release();
  EXPECT_EQ(seen(), "KVEVT_clicked__L:");
}

}  // namespace
