// The context object: services found in the own table or the parent's,
// one reference held per registered interface, revocation, the parent
// asked for what a nested context lacks, and the close that tells the
// listeners before the services are let go.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kvcontext.h"

namespace {

std::string g_log;

// A service or listener that counts its references and writes its close
// and its end into the log.
struct Probe {
  KvContextListener face;
  LONG refs = 1;
  char name;
};
Probe* probe(KvContextListener* l) { return reinterpret_cast<Probe*>(l); }
HRESULT STDMETHODCALLTYPE probe_query(KvContextListener* l, const IID*, void** out) {
  *out = l;
  ++probe(l)->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE probe_add(KvContextListener* l) { return static_cast<ULONG>(++probe(l)->refs); }
ULONG STDMETHODCALLTYPE probe_release(KvContextListener* l) {
  const LONG left = --probe(l)->refs;
  if (left == 1) g_log += std::string("-") + probe(l)->name;  // the context's reference given back
  return static_cast<ULONG>(left);
}
HRESULT STDMETHODCALLTYPE probe_closing(KvContextListener* l) {
  g_log += std::string("!") + probe(l)->name;
  return S_OK;
}
const KvContextListenerVtbl kProbeTable = {probe_query, probe_add, probe_release, probe_closing};

IUnknown* unknown(Probe* p) { return reinterpret_cast<IUnknown*>(&p->face); }

IID service(uint32_t n) { return IID{n, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}; }

// The service found under the identifier, its reference given back.
void* found(KvContext* c, const IID& id) {
  void* out = nullptr;
  if (FAILED(c->lpVtbl->QueryService(c, &id, &out)) || !out) return nullptr;
  static_cast<IUnknown*>(out)->lpVtbl->Release(static_cast<IUnknown*>(out));
  return out;
}

TEST(ContextObject, ANestedContextAsksItsParentForWhatItLacks) {
  KvContext* root = nullptr;
  KvContext* nested = nullptr;
  ASSERT_EQ(S_OK, KV_CreateContext(&root));
  ASSERT_EQ(S_OK, KV_CreateNestedContext(root, &nested));
  Probe first{{&kProbeTable}, 1, 'a'}, second{{&kProbeTable}, 1, 'b'}, own{{&kProbeTable}, 1, 'c'};
  const IID id = service(1);
  EXPECT_EQ(S_OK, root->lpVtbl->RegisterService(root, &id, unknown(&first)));
  EXPECT_EQ(&first, found(nested, id)) << "found in the parent";
  EXPECT_EQ(S_OK, root->lpVtbl->RegisterService(root, &id, unknown(&second)));
  EXPECT_EQ(&second, found(nested, id)) << "the parent's new interface";
  EXPECT_EQ(1, first.refs) << "the replaced interface let go of";
  EXPECT_EQ(S_OK, nested->lpVtbl->RegisterService(nested, &id, unknown(&own)));
  EXPECT_EQ(&own, found(nested, id)) << "the own table first";
  EXPECT_EQ(&second, found(root, id));
  void* none = &own;
  const IID unknown_id = service(99);
  EXPECT_EQ(E_FAIL, nested->lpVtbl->QueryService(nested, &unknown_id, &none)) << "the root's answer";
  KvContext* parent = nullptr;
  EXPECT_EQ(S_OK, nested->lpVtbl->GetParent(nested, &parent));
  EXPECT_EQ(root, parent);
  parent->lpVtbl->Release(parent);
  EXPECT_EQ(E_FAIL, root->lpVtbl->GetParent(root, &parent));
  EXPECT_EQ(nullptr, parent);
  // The context answers IUnknown and its own identifier only.
  void* out = nullptr;
  EXPECT_EQ(S_OK, root->lpVtbl->QueryInterface(root, &IID_KvContext, &out));
  EXPECT_EQ(root, out);
  root->lpVtbl->Release(root);
  const IID other = service(7);
  EXPECT_EQ(E_NOINTERFACE, root->lpVtbl->QueryInterface(root, &other, &out));
  EXPECT_EQ(nullptr, out);
  // The nested context holds its parent: the root lives while it does.
  const IID root_only = service(2);
  EXPECT_EQ(S_OK, root->lpVtbl->RegisterService(root, &root_only, unknown(&first)));
  EXPECT_EQ(1u, root->lpVtbl->Release(root));
  EXPECT_EQ(&first, found(nested, root_only));
  EXPECT_EQ(0u, nested->lpVtbl->Release(nested));
  EXPECT_EQ(1, first.refs);
  EXPECT_EQ(1, second.refs);
  EXPECT_EQ(1, own.refs);
}

TEST(ContextObject, RegistrationsHoldOneReferenceAndRevocationsOnlyWhatIsHeld) {
  KvContext* c = nullptr;
  ASSERT_EQ(S_OK, KV_CreateContext(&c));
  Probe p{{&kProbeTable}, 1, 'p'};
  const IID id = service(5);
  EXPECT_EQ(S_OK, c->lpVtbl->RegisterService(c, &id, unknown(&p)));
  EXPECT_EQ(S_OK, c->lpVtbl->RegisterService(c, &id, unknown(&p)));
  EXPECT_EQ(2, p.refs) << "the same interface twice: one reference";
  const IID absent = service(6);
  EXPECT_EQ(E_FAIL, c->lpVtbl->RevokeService(c, &absent));
  EXPECT_EQ(2, p.refs) << "nothing changed";
  // More services than buckets: each is found in its chain.
  Probe many[40];
  for (uint32_t k = 0; k < 40; ++k) {
    many[k] = Probe{{&kProbeTable}, 1, 'm'};
    const IID each = service(100 + k * 17);  // identifiers that share buckets
    ASSERT_EQ(S_OK, c->lpVtbl->RegisterService(c, &each, unknown(&many[k])));
  }
  for (uint32_t k = 0; k < 40; ++k) EXPECT_EQ(&many[k], found(c, service(100 + k * 17))) << k;
  const IID middle = service(100 + 20 * 17);
  EXPECT_EQ(S_OK, c->lpVtbl->RevokeService(c, &middle));
  EXPECT_EQ(1, many[20].refs);
  EXPECT_EQ(nullptr, found(c, middle));
  EXPECT_EQ(&many[21], found(c, service(100 + 21 * 17))) << "the chain after it kept";
  EXPECT_EQ(S_OK, c->lpVtbl->RevokeService(c, &id));
  EXPECT_EQ(1, p.refs);
  EXPECT_EQ(S_OK, c->lpVtbl->Lock(c));
  EXPECT_EQ(S_OK, c->lpVtbl->Unlock(c));
  c->lpVtbl->Release(c);
  for (const Probe& m : many) EXPECT_EQ(1, m.refs);
}

TEST(ContextObject, ClosingTellsTheListenersBeforeTheServicesGo) {
  KvContext* c = nullptr;
  ASSERT_EQ(S_OK, KV_CreateContext(&c));
  Probe listener{{&kProbeTable}, 1, 'L'}, left{{&kProbeTable}, 1, 'R'}, svc{{&kProbeTable}, 1, 'S'};
  EXPECT_EQ(S_OK, c->lpVtbl->AddListener(c, &listener.face));
  EXPECT_EQ(S_OK, c->lpVtbl->AddListener(c, &left.face));
  EXPECT_EQ(S_OK, c->lpVtbl->RemoveListener(c, &left.face));
  const IID id = service(3);
  EXPECT_EQ(S_OK, c->lpVtbl->RegisterService(c, &id, unknown(&svc)));
  g_log.clear();
  // An early close: the context stays usable with an empty table.
  EXPECT_EQ(S_OK, c->lpVtbl->Close(c));
  EXPECT_EQ("!L-S", g_log);
  EXPECT_EQ(nullptr, found(c, id));
  EXPECT_EQ(S_OK, c->lpVtbl->RegisterService(c, &id, unknown(&svc)));
  EXPECT_EQ(&svc, found(c, id));
  // The end: listeners told again, each service let go of once.
  g_log.clear();
  EXPECT_EQ(0u, c->lpVtbl->Release(c));
  EXPECT_EQ("!L-S-L", g_log) << "the listener list goes last";
  EXPECT_EQ(1, listener.refs);
  EXPECT_EQ(1, left.refs);
  EXPECT_EQ(1, svc.refs);
}

}  // namespace
