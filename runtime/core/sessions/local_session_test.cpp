// Local sessions: one per context, its numbered instance handles, objects
// created in it by class name, links between sessions and their
// announcement on the other session's thread, and the end of its life.
#include <atomic>
#include <thread>
#include <vector>

#include "ob_session.h"
#include "session_world.h"
#include "core/api/obcall.h"
#include "core/api/obsession.h"
#include "core/api/rtvmstate.h"

namespace {

class LocalSessionTest : public TwoWorldTest {
 protected:
  // Serves what is queued for B on this thread (B has no thread of its own).
  void drain_b() { ob_run_dispatch_loop(b_->ctx, 0, 1); }
};

// Threads asking a fresh context for its local session at once all get the
// one object, holding the context's single reference (the making is
// serialised by the object manager's lock).
TEST(LocalSessionMaking, FirstAskersAtOnceShareOneSession) {
  for (int round = 0; round < 20; ++round) {
    obtest::Session session;
    OB_LOCAL_SESSION* const before = session.ctx()->local_session;  // a packed field: copied first
    ASSERT_EQ(before, nullptr);
    const int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<OB_LOCAL_SESSION*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        while (ready.load() < kThreads) {
        }
        got[t] = ob_get_local_session(session.ctx());
      });
    for (auto& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (OB_LOCAL_SESSION* ls : got) EXPECT_EQ(ls, got[0]) << "round " << round;
    EXPECT_EQ(got[0]->refs, 1u) << "the context's reference only";
    OB_LOCAL_SESSION* const kept = session.ctx()->local_session;
    EXPECT_EQ(kept, got[0]);
  }
}

TEST_F(LocalSessionTest, OneLocalSessionPerContextAnsweringItsInterfaces) {
  OB_LOCAL_SESSION* ls = a_->local();
  ASSERT_NE(ls, nullptr);
  EXPECT_EQ(a_->local(), ls);
  EXPECT_NE(b_->local(), ls);
  EXPECT_EQ(ls->GetContext(), a_->ctx);
  const struct {
    const uint8_t* iid;
    void* expected;
    int32_t status;
  } cases[] = {{OB_IID_SESSION, static_cast<OB_SESSION*>(ls), 0},
               {OB_IID_CALL_FACTORY, ls->factory, 0},
               {OB_IID_REMOTE_OBJECT, nullptr, OB_E_NOINTERFACE}};
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ls->QueryInterface(c.iid, &out), c.status);
    EXPECT_EQ(out, c.expected);
  }
  ls->factory->Release();  // the factory's interface reference
  EXPECT_EQ(ls->refs, 2u) << "the context's and the interface's";
  ls->Release();
  EXPECT_EQ(ls->GetState(), OB_LSESSION_OPEN) << "the context's reference keeps it open";
}

TEST_F(LocalSessionTest, CallFactoryMakesCallDataBoundToBothSessions) {
  void* iface = nullptr;
  ASSERT_EQ(b_->local()->QueryInterface(OB_IID_CALL_FACTORY, &iface), 0);
  auto* factory = static_cast<OB_CALL_FACTORY*>(iface);
  OB_CALL_DATA* call = nullptr;
  ASSERT_EQ(factory->Create(a_->local(), &call), 0);
  factory->Release();
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->refs, 1u);
  EXPECT_EQ(call->serving, b_->local());
  EXPECT_EQ(call->calling, a_->local());
  EXPECT_EQ(call->serving_ctx, b_->ctx);
  EXPECT_EQ(b_->local()->refs, 2u) << "the call data holds the serving session";
  call->Release();
  EXPECT_EQ(b_->local()->refs, 1u);
}

TEST_F(LocalSessionTest, CreateObjectMakesTheInstanceInThatSession) {
  OB_OBJECT* made = nullptr;
  ASSERT_EQ(b_->local()->CreateObject("n_calc", &made), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<OB_OBJECT_LOCAL*>(made)->session, b_->ctx);
  ob_destroy_obinst(b_->ctx, made);
  made = reinterpret_cast<OB_OBJECT*>(1);
  rt_vm_state(b_->ctx)->error_no_box = 1;  // the failed creation raises its runtime error
  EXPECT_LT(b_->local()->CreateObject("n_nosuchclass", &made), 0);
  EXPECT_EQ(made, nullptr);
}

TEST_F(LocalSessionTest, InstanceHandlesAreNumberedFoundReusedAndReleased) {
  OB_LOCAL_SESSION* ls = a_->local();
  OB_OBJECT* first = a_->create(a_->calc);
  OB_OBJECT* second = a_->create(a_->calc);
  OB_INSTANCE_HANDLE *h1 = nullptr, *h1_again = nullptr, *h2 = nullptr;
  ASSERT_EQ(ls->GetInstanceHandle(first, &h1, OB_HANDLE_KIND_PLAIN), 0);
  ASSERT_EQ(ls->GetInstanceHandle(first, &h1_again, OB_HANDLE_KIND_PLAIN), 0);
  ASSERT_EQ(ls->GetInstanceHandle(second, &h2, OB_HANDLE_KIND_PLAIN), 0);
  EXPECT_EQ(h1, h1_again);
  EXPECT_NE(h1, h2);
  EXPECT_NE(h1->GetNumber(), h2->GetNumber());
  EXPECT_EQ(h1->refs, 2u);
  EXPECT_EQ(h2->GetInstance(), second);

  OB_INSTANCE_HANDLE* found = nullptr;
  ASSERT_EQ(ls->FindInstanceHandle(h2->GetNumber(), &found), 0);
  EXPECT_EQ(found, h2);
  found->Release();
  const uint32_t n2 = h2->GetNumber();
  h2->Release();
  found = reinterpret_cast<OB_INSTANCE_HANDLE*>(1);
  EXPECT_EQ(ls->FindInstanceHandle(n2, &found), OB_E_NOHANDLE);
  EXPECT_EQ(found, nullptr);

  // Destroying an exported instance leaves its handle without instance.
  ob_destroy_obinst(a_->ctx, first);
  EXPECT_EQ(h1->GetInstance(), nullptr);
  EXPECT_EQ(h1->DestroyInstance(), 0);
  h1->Release();
  h1->Release();
  ob_destroy_obinst(a_->ctx, second);
}

TEST_F(LocalSessionTest, LinkIsAnnouncedToItsTargetAndWithdrawnWhenDropped) {
  OB_LOCAL_SESSION* a = a_->local();
  OB_LOCAL_SESSION* b = b_->local();
  a->AddRef();
  b->AddRef();
  OB_SESSION_LINK *link = nullptr, *again = nullptr;
  ASSERT_EQ(a->GetLink(b, &link), 0);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(a->GetLink(b, &again), 0);
  EXPECT_EQ(link, again);
  EXPECT_EQ(link->GetTarget(), b);
  EXPECT_EQ(a->links.count, 1u);
  EXPECT_EQ(b->clients.count, 0u) << "the target learns of it on its own thread";
  drain_b();
  ASSERT_EQ(b->clients.count, 1u);
  EXPECT_EQ(b->clients.head->item, static_cast<OB_SESSION*>(a));

  void* factory = nullptr;
  ASSERT_EQ(link->QueryInterface(OB_IID_CALL_FACTORY, &factory), 0);
  EXPECT_EQ(factory, b->factory);
  b->factory->Release();

  again->Release();
  drain_b();
  EXPECT_EQ(b->clients.count, 1u) << "a link still held stays";
  link->Release();
  EXPECT_EQ(a->links.count, 0u);
  drain_b();
  EXPECT_EQ(b->clients.count, 0u);
  a->Release();
  b->Release();
}

TEST_F(LocalSessionTest, LinkToAnObjectWithoutTheSessionInterfaceIsNotMade) {
  // A link is itself a session object whose interfaces are its target's:
  // a target that answers no session interface gets no link.
  class Mute : public OB_SESSION {
   public:
    int32_t KVAPI QueryInterface(const uint8_t*, void** out) override {
      *out = nullptr;
      return OB_E_NOINTERFACE;
    }
    uint32_t KVAPI AddRef() override { return 1; }
    uint32_t KVAPI Release() override { return 0; }
    OB_SESSION* KVAPI Self() override { return this; }
    int32_t KVAPI IsBusy() override { return 0; }
    int32_t KVAPI Close() override { return 0; }
    int32_t KVAPI CreateObject(const char*, OB_OBJECT**) override { return OB_E_FAIL; }
    int32_t KVAPI AddRequest(OB_REQUEST*) override { return OB_E_FAIL; }
    int32_t KVAPI CompleteCall() override { return 0; }
    int32_t KVAPI RegisterObject(OB_OBJECT*) override { return 0; }
    int32_t KVAPI UnregisterObject(OB_OBJECT*) override { return 0; }
  } mute;
  OB_SESSION_LINK* link = reinterpret_cast<OB_SESSION_LINK*>(1);
  EXPECT_EQ(a_->local()->GetLink(&mute, &link), 0);
  EXPECT_EQ(link, reinterpret_cast<OB_SESSION_LINK*>(1));
  EXPECT_EQ(a_->local()->links.count, 0u);
}

TEST_F(LocalSessionTest, DetachWithReferencesLeftDefersTheDeleteToTheLastRelease) {
  OB_LOCAL_SESSION* ls = a_->local();
  ls->AddRef();
  EXPECT_EQ(ls->Close(), 0);
  EXPECT_EQ(ls->GetState(), OB_LSESSION_CLOSED);
  EXPECT_EQ(ls->Close(), 0);
  EXPECT_EQ(ls->GetState(), OB_LSESSION_CLOSED);
  ob_detach_local_session(a_->ctx);
  EXPECT_EQ(ls->GetState(), OB_LSESSION_DETACHED);
  EXPECT_EQ(+a_->ctx->local_session, nullptr);
  EXPECT_EQ(ls->refs, 1u) << "the context gave its reference back";
  // What is left of the object reaches no runtime.
  OB_OBJECT* made = reinterpret_cast<OB_OBJECT*>(1);
  EXPECT_EQ(ls->CreateObject("n_calc", &made), OB_E_FAIL);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(ls->AddRequest(nullptr), OB_E_FAIL);
  EXPECT_EQ(ls->IsBusy(), 0);
  ls->Release();  // deletes it (the sanitizer build sees a leak or a double free)
  OB_LOCAL_SESSION* fresh = a_->local();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetState(), OB_LSESSION_OPEN);
}

}  // namespace
