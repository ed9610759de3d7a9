// Length-prefixed strings, VARIANT clearing and an object's running state.
#include <gtest/gtest.h>
#include <string.h>

#include "oleauto.h"
#include "ole2.h"

namespace {

TEST(Bstr, CarriesItsByteLengthBeforeTheCharactersAndEndsWithANul) {
  const char16_t text[] = u"Cells";
  BSTR b = SysAllocString(text);
  ASSERT_NE(nullptr, b);
  DWORD bytes;
  memcpy(&bytes, (const BYTE*)b - 4, 4);
  // The prefix counts bytes without the terminator: five characters of two bytes give 10, while
  // sizeof text is 12.
  EXPECT_EQ(10u, bytes);
  EXPECT_EQ(5u, SysStringLen(b));
  EXPECT_EQ(0, memcmp(b, text, sizeof text));  // terminator included
  SysFreeString(b);

  BSTR zeros = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(nullptr, zeros);
  EXPECT_EQ(3u, SysStringLen(zeros));
  // Index 3 is the terminator behind the three characters, so four elements must be zero.
  EXPECT_EQ(0, zeros[0] | zeros[1] | zeros[2] | zeros[3]);
  SysFreeString(zeros);

  // An explicit length takes just the first two characters of "Cells", and the terminator must
  // follow them at index 2.
  BSTR cut = SysAllocStringLen(text, 2);
  EXPECT_EQ(2u, SysStringLen(cut));
  EXPECT_EQ(0, cut[2]);
  SysFreeString(cut);

  EXPECT_EQ(nullptr, SysAllocString(nullptr));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(nullptr);
}

// An object whose running state is a flag; its interfaces are counted so a
// leaked reference shows.
struct Server {
  // Has to stay the first member: of_runnable casts the interface pointer straight to Server.
  IRunnableObject runnable;
  IUnknown unknown;  // the object's IUnknown (answers IRunnableObject when offered)
  bool offers_runnable = true;
  bool running = false;
  // Shared by both interfaces and starting at 0, with no reference for the test itself. A call
  // that releases whatever it acquired brings it back to 0.
  int refs = 0;
  int runs = 0;
  HRESULT run_answer = S_OK;
};
Server* of_runnable(IRunnableObject* r) { return reinterpret_cast<Server*>(r); }
// The IUnknown is not at the start of Server, so its offset is subtracted to get from the
// interface pointer back to the object.
Server* of_unknown(IUnknown* u) { return reinterpret_cast<Server*>(reinterpret_cast<BYTE*>(u) - offsetof(Server, unknown)); }

HRESULT STDMETHODCALLTYPE unk_qi(IUnknown* self, const IID* iid, void** out) {
  Server* s = of_unknown(self);
  *out = nullptr;
  if (!s->offers_runnable || memcmp(iid, &IID_IRunnableObject, sizeof *iid) != 0) return E_NOINTERFACE;
  // The reference is counted here and taken off again by run_release, through the other interface.
  ++s->refs;
  *out = &s->runnable;
  return S_OK;
}
ULONG STDMETHODCALLTYPE unk_addref(IUnknown* self) { return ++of_unknown(self)->refs; }
ULONG STDMETHODCALLTYPE unk_release(IUnknown* self) { return --of_unknown(self)->refs; }
// Answers nothing, since the functions under test query only the object's IUnknown and then just
// call and release the runnable interface.
HRESULT STDMETHODCALLTYPE run_qi(IRunnableObject*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE run_addref(IRunnableObject* self) { return ++of_runnable(self)->refs; }
ULONG STDMETHODCALLTYPE run_release(IRunnableObject* self) { return --of_runnable(self)->refs; }
HRESULT STDMETHODCALLTYPE run_class(IRunnableObject*, CLSID*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE run_run(IRunnableObject* self, void* bind) {
  Server* s = of_runnable(self);
  // OleRun has no bind context to hand on, so null is expected.
  EXPECT_EQ(nullptr, bind);
  ++s->runs;
  // A failing answer leaves the flag alone, so OleIsRunning goes on reporting a stopped server.
  if (SUCCEEDED(s->run_answer)) s->running = true;
  return s->run_answer;
}
BOOL STDMETHODCALLTYPE run_is(IRunnableObject* self) { return of_runnable(self)->running; }
HRESULT STDMETHODCALLTYPE run_lock(IRunnableObject*, BOOL, BOOL) { return S_OK; }
HRESULT STDMETHODCALLTYPE run_contained(IRunnableObject*, BOOL) { return S_OK; }

// Both tables are filled by position, so the entries must follow the order of the interface's
// methods.
const IUnknownVtbl kUnknown = {unk_qi, unk_addref, unk_release};
const IRunnableObjectVtbl kRunnable = {run_qi, run_addref, run_release, run_class,
                                       run_run, run_is, run_lock, run_contained};

struct ServerFixture : ::testing::Test {
  Server s;
  void SetUp() override {
    s.runnable.lpVtbl = &kRunnable;
    s.unknown.lpVtbl = &kUnknown;
  }
  // What lies behind the pointer is a table with just the three IUnknown methods. That is enough
  // for OleIsRunning, which calls only QueryInterface on it; calling a real IOleObject method
  // would read past the table.
  IOleObject* as_object() { return reinterpret_cast<IOleObject*>(&s.unknown); }
};

TEST_F(ServerFixture, OleRunStartsTheServerOnceAndOleIsRunningSeesIt) {
  EXPECT_FALSE(OleIsRunning(as_object()));
  EXPECT_EQ(S_OK, OleRun(&s.unknown));
  EXPECT_EQ(1, s.runs);
  EXPECT_TRUE(OleIsRunning(as_object()));
  // OleRun and both OleIsRunning calls each took a reference; 0 shows that all three gave it back.
  EXPECT_EQ(0, s.refs);
}

TEST_F(ServerFixture, OleRunPassesTheServersFailureOn) {
  s.run_answer = E_FAIL;
  EXPECT_EQ(E_FAIL, OleRun(&s.unknown));
  EXPECT_FALSE(OleIsRunning(as_object()));
  EXPECT_EQ(0, s.refs);
}

TEST_F(ServerFixture, AnObjectWithoutTheRunnableInterfaceCountsAsRunning) {
  s.offers_runnable = false;
  EXPECT_TRUE(OleIsRunning(as_object()));
  EXPECT_EQ(S_OK, OleRun(&s.unknown));
  // The success above came without starting anything.
  EXPECT_EQ(0, s.runs);
  EXPECT_EQ(E_INVALIDARG, OleRun(nullptr));
  EXPECT_FALSE(OleIsRunning(nullptr));
}

TEST_F(ServerFixture, VariantClearFreesAStringAndReleasesAnInterface) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(VT_EMPTY, v.vt);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"x");
  EXPECT_EQ(S_OK, VariantClear(&v));  // ASan shows a leak otherwise
  EXPECT_EQ(VT_EMPTY, v.vt);
  // Stands for the reference the VARIANT owns; VariantClear must give back exactly this one.
  s.refs = 1;
  v.vt = VT_UNKNOWN;
  v.punkVal = &s.unknown;
  EXPECT_EQ(S_OK, VariantClear(&v));
  EXPECT_EQ(0, s.refs);
  EXPECT_EQ(E_INVALIDARG, VariantClear(nullptr));
}

TEST(OleIids, AreTheStandardIdentifiers) {
  const struct {
    const IID* iid;
    DWORD data1;
  } cases[] = {{&IID_IDataObject, 0x10E}, {&IID_IOleObject, 0x112}, {&IID_IRunnableObject, 0x126},
               {&IID_IDispatch, 0x20400}};
  // The listed identifiers share these last eight bytes and have zero in Data2 and Data3, so they
  // differ in Data1 alone.
  const BYTE tail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  for (const auto& c : cases) {
    EXPECT_EQ(c.data1, c.iid->Data1);
    EXPECT_EQ(0, c.iid->Data2 | c.iid->Data3);
    EXPECT_EQ(0, memcmp(c.iid->Data4, tail, 8));
  }
  const IID zero{};
  EXPECT_EQ(0, memcmp(&IID_NULL, &zero, sizeof zero));
}

}  // namespace
