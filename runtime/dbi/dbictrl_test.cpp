// The database control object: its count, the references it takes and gives
// back on every interface it holds, its kinds, and the results of null
// arguments; the debug view's entry points.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "kvdbctrl.h"

namespace {

// An interface that counts its references.
struct Counted {
  const IUnknownVtbl* vtbl;
  LONG refs;
};
HRESULT STDMETHODCALLTYPE counted_query(IUnknown*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE counted_addref(IUnknown* u) { return (ULONG)++reinterpret_cast<Counted*>(u)->refs; }
ULONG STDMETHODCALLTYPE counted_release(IUnknown* u) { return (ULONG)--reinterpret_cast<Counted*>(u)->refs; }
const IUnknownVtbl kCountedVtbl = {counted_query, counted_addref, counted_release};

class DBControl : public ::testing::Test {
 protected:
  IUnknown* iface(Counted& c) { return reinterpret_cast<IUnknown*>(&c); }
  Counted a_{&kCountedVtbl, 1}, b_{&kCountedVtbl, 1}, p_{&kCountedVtbl, 1}, q_{&kCountedVtbl, 1};
};

std::string text_of(IValueString* s) {
  if (!s) return "(null)";
  LPCSTR text = nullptr;
  s->lpVtbl->GetText(s, &text);
  std::string out = text;
  s->lpVtbl->Release(s);
  return out;
}

TEST_F(DBControl, CountsStartAtOneAndTheLastReleaseFreesEverythingHeld) {
  IKVDBControl* c = nullptr;
  ASSERT_EQ(KV_CreateDBControl(7, "server", nullptr, &c), S_OK);
  const IKVDBControlVtbl* v = c->lpVtbl;
  EXPECT_EQ(v->AddRef(c), 2u);
  EXPECT_EQ(v->SetParent(c, iface(p_)), S_OK);
  EXPECT_EQ(v->SetParent(c, iface(q_)), S_OK);  // the first parent is let go
  EXPECT_EQ(p_.refs, 1);
  EXPECT_EQ(v->SetObjectPair(c, 9, iface(a_), iface(b_)), S_OK);
  EXPECT_EQ(a_.refs + b_.refs + q_.refs, 6);
  EXPECT_EQ(v->Release(c), 1u);
  EXPECT_EQ(a_.refs + b_.refs + q_.refs, 6);
  EXPECT_EQ(v->Release(c), 0u);
  EXPECT_EQ(a_.refs + b_.refs + q_.refs, 3);
}

TEST_F(DBControl, GettersHandOutWhatItHoldsWithAReference) {
  IKVDBControl* c = nullptr;
  ASSERT_EQ(KV_CreateDBControl(5, "first", "second", &c), S_OK);
  const IKVDBControlVtbl* v = c->lpVtbl;
  LONG kind = 0;
  EXPECT_EQ(v->GetKind(c, &kind), S_OK);
  EXPECT_EQ(kind, 5);
  IValueString* s = nullptr;
  EXPECT_EQ(v->GetFirstText(c, &s), S_OK);
  EXPECT_EQ(text_of(s), "first");
  EXPECT_EQ(v->GetSecondText(c, &s), S_OK);
  EXPECT_EQ(text_of(s), "second");
  IUnknown* u = iface(a_);
  EXPECT_EQ(v->GetParent(c, &u), S_OK);  // none: null
  EXPECT_EQ(u, nullptr);
  EXPECT_EQ(v->GetObject(c, &u), S_OK);
  EXPECT_EQ(u, nullptr);

  // Each setter sets its kind; a refused one leaves the kind as it was.
  IKVDBControl* d = nullptr;
  KV_CreateDBControl(5, nullptr, nullptr, &d);
  struct Step {
    const char* what;
    std::function<HRESULT()> run;
    HRESULT result;
    LONG kind;
  } steps[] = {
      {"handle 0", [&] { return v->SetHandle(d, 0); }, E_INVALIDARG, 5},
      {"object", [&] { return v->SetObject(d, iface(a_)); }, S_OK, KVDBCONTROL_OBJECT},
      {"null object", [&] { return v->SetObject(d, nullptr); }, E_INVALIDARG, KVDBCONTROL_OBJECT},
      {"handle", [&] { return v->SetHandle(d, 0x1234); }, S_OK, KVDBCONTROL_HANDLE},
      {"pair without second", [&] { return v->SetObjectPair(d, 3, iface(b_), nullptr); }, S_OK, KVDBCONTROL_OBJECT_PAIR},
      {"null pair", [&] { return v->SetObjectPair(d, 4, nullptr, iface(a_)); }, E_INVALIDARG, KVDBCONTROL_OBJECT_PAIR},
      {"null parent", [&] { return v->SetParent(d, nullptr); }, E_INVALIDARG, KVDBCONTROL_OBJECT_PAIR},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.run(), step.result);
    EXPECT_EQ(v->GetKind(d, &kind), S_OK);
    EXPECT_EQ(kind, step.kind);
  }
  DWORD handle = 0, value = 0;
  EXPECT_EQ(v->GetHandle(d, &handle), S_OK);
  EXPECT_EQ(handle, 0x1234u);
  IUnknown *o1 = nullptr, *o2 = iface(q_);
  EXPECT_EQ(v->GetObjectPair(d, &value, &o1, &o2), S_OK);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(o1, iface(b_));
  EXPECT_EQ(o2, nullptr);
  EXPECT_EQ(b_.refs, 3);  // the object's own, the control's, the one handed out
  o1->lpVtbl->Release(o1);
  EXPECT_EQ(v->GetObject(d, &u), S_OK);
  EXPECT_EQ(u, iface(b_));
  u->lpVtbl->Release(u);
  v->Release(d);
  v->Release(c);
  EXPECT_EQ(a_.refs, 1);
  EXPECT_EQ(b_.refs, 1);
}

TEST_F(DBControl, NullOutPointersAndUnknownIdentifiersAreRefused) {
  IKVDBControl* c = nullptr;
  ASSERT_EQ(KV_CreateDBControl(0, nullptr, nullptr, &c), S_OK);
  const IKVDBControlVtbl* v = c->lpVtbl;
  DWORD value = 0;
  IUnknown* u = nullptr;
  IValueString* s = nullptr;
  const HRESULT results[] = {v->GetParent(c, nullptr),     v->GetKind(c, nullptr),
                             v->GetFirstText(c, nullptr),  v->GetSecondText(c, nullptr),
                             v->GetObject(c, nullptr),     v->GetHandle(c, nullptr),
                             v->GetObjectPair(c, nullptr, &u, &u), v->GetObjectPair(c, &value, nullptr, &u),
                             v->GetObjectPair(c, &value, &u, nullptr)};
  for (HRESULT r : results) EXPECT_EQ(r, E_INVALIDARG);
  EXPECT_EQ(v->GetFirstText(c, &s), S_OK);
  EXPECT_EQ(s, nullptr);
  // Either identifier gives the object itself with a reference.
  for (const IID* iid : {&IID_IUnknown, &IID_IKVDBControl}) {
    void* out = nullptr;
    EXPECT_EQ(v->QueryInterface(c, iid, &out), S_OK);
    EXPECT_EQ(out, c);
    EXPECT_EQ(v->Release(c), 1u);
  }
  void* out = c;
  EXPECT_EQ(v->QueryInterface(c, &IID_IValueString, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(v->Release(c), 0u);
}

TEST(DebugView, EntryPointsDoNothingAndTheDialogProcedureAnswersZero) {
  DBGVW_AddINT();
  DBGVW_AddLPTSTR();
  DBGVW_Remove();
  DBGVW_Show();
  EXPECT_EQ(DBGVW_DlgProc(nullptr, 0x0110, 1, 2), 0);
}

}  // namespace
