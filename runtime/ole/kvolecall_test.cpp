// Member access through a connected client object: names to DISPIDs once,
// the locale falling back, arguments in reverse order, the retry order of
// a method call, by-reference write-back, subscripts, exceptions.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/types/class_test_support.h"
#include "ole/api/kvolecall.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvolevariant.h"
#include "kvroi.h"
#include <comclass.h>
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"

namespace {

// A server: Add (1) adds two longs; Value (2) a property, indexed reads
// answering their subscripts; Fill (3) writes 42 through a by-reference
// argument; OnlyPut (4) takes only a put; Throw (5) throws a C++
// exception; Word (6) fails as a certain word processor does when a result
// is asked for. Names resolve only in the locales it knows.
struct Server {
  IDispatch dispatch;
  ULONG refs = 1;
  LCID known = 2048;
  int lookups = 0;
  LONG value = 7;
  std::vector<LONG> last_subscripts;
  WORD last_flags = 0;
  int invokes = 0;
};
Server* of(IDispatch* d) { return reinterpret_cast<Server*>(d); }

HRESULT STDMETHODCALLTYPE query(IDispatch* self, const IID* iid, void** out) {
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDispatch)) return E_NOINTERFACE;
  *out = self;
  ++of(self)->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE add_ref(IDispatch* self) { return ++of(self)->refs; }
ULONG STDMETHODCALLTYPE release(IDispatch* self) { return --of(self)->refs; }
HRESULT STDMETHODCALLTYPE type_count(IDispatch*, UINT* n) {
  *n = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE type_info(IDispatch*, UINT, LCID, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ids(IDispatch* self, const IID*, LPOLESTR* names, UINT, LCID lcid, DISPID* id) {
  Server* s = of(self);
  ++s->lookups;
  if (lcid != s->known) return DISP_E_UNKNOWNNAME;
  static const char16_t* kNames[] = {u"Add", u"Value", u"Fill", u"OnlyPut", u"Throw", u"Word"};
  for (int i = 0; i < 6; ++i)
    if (std::u16string(reinterpret_cast<const char16_t*>(names[0])) == kNames[i]) {
      *id = i + 1;
      return S_OK;
    }
  return DISP_E_UNKNOWNNAME;
}
HRESULT STDMETHODCALLTYPE call(IDispatch* self, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* p,
                               VARIANT* result, void* exception, UINT*) {
  auto* info = static_cast<EXCEPINFO*>(exception);
  Server* s = of(self);
  s->last_flags = flags;
  ++s->invokes;
  switch (id) {
    case 1:
      if (p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      if (p->rgvarg[0].vt != VT_I4 || p->rgvarg[1].vt != VT_I4) return DISP_E_TYPEMISMATCH;
      if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
      result->vt = VT_I4;
      result->lVal = p->rgvarg[1].lVal * 10 + p->rgvarg[0].lVal;  // the first script argument is the last
      return S_OK;
    case 2:
      if (flags & DISPATCH_PROPERTYPUT) {
        s->value = p->rgvarg[0].lVal;
        return S_OK;
      }
      s->last_subscripts.clear();
      for (UINT i = 0; i < p->cArgs; ++i) s->last_subscripts.push_back(p->rgvarg[i].lVal);
      result->vt = VT_I4;
      result->lVal = s->value;
      return S_OK;
    case 3:
      if (p->cArgs != 1 || p->rgvarg[0].vt != (VT_VARIANT | VT_BYREF)) return DISP_E_TYPEMISMATCH;
      VariantClear(p->rgvarg[0].pvarVal);
      p->rgvarg[0].pvarVal->vt = VT_I4;
      p->rgvarg[0].pvarVal->lVal = 42;
      return S_OK;
    case 4:
      if (flags != DISPATCH_PROPERTYPUT || p->cNamedArgs != 1 || p->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_MEMBERNOTFOUND;
      s->value = p->rgvarg[0].lVal;
      return S_OK;
    case 5:
      throw std::runtime_error("server fault");
    case 6:
      if (result != nullptr) {
        info->wCode = 5007;
        info->bstrSource = SysAllocString(reinterpret_cast<const OLECHAR*>(u"microsoft word"));
        return DISP_E_EXCEPTION;
      }
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
const IDispatchVtbl kTable = {query, add_ref, release, type_count, type_info, ids, call};

class OleCallTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    ASSERT_EQ(0, KVROI_Init());
    server_.dispatch.lpVtbl = &kTable;
    ASSERT_EQ(0, KvOleCreateDispatcher(ctx_, nullptr, &d_));
    ASSERT_EQ(0, KvOleDispatcher_AttachDispatch(d_, &server_.dispatch));
    // The call level whose return slot the results go to.
    ctx_->return_slot = &slot_;
  }
  void TearDown() override {
    KvOleDispatcher_Release(d_);
    ctx_->return_slot = nullptr;
    EXPECT_EQ(1u, server_.refs);
    EXPECT_EQ(0, KVROI_Term());
    ClassTest::TearDown();
  }
  // What the call left in the return slot.
  int32_t returned() {
    const int32_t value = static_cast<int32_t>(slot_.item.value);
    slot_ = OT_STACK_NODE{};
    return value;
  }
  Server server_;
  KvOleDispatcher* d_ = nullptr;
  OT_STACK_NODE slot_{};
};

TEST_F(OleCallTest, AMethodTakesItsArgumentsLastFirstAndItsNameOnce) {
  OT_DATA_NODE args[2] = {{1, 0x1D00, OT_LONG}, {2, 0x1D00, OT_LONG}};
  const KVOLE_CALL add{"Add", args, 2, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &add));
  EXPECT_EQ(12, returned());
  const int lookups = server_.lookups;
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &add));
  EXPECT_EQ(lookups, server_.lookups) << "the DISPID comes from the cache";
  const KVOLE_CALL unknown{"Nothing", args, 2, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_UNKNOWN, KvOleDispatcher_CallMethod(d_, &unknown));
  EXPECT_EQ(20532, KVOLE_AccessError(KVOLE_ACCESS_CALL, KVOLE_E_CALL_UNKNOWN));
  // One argument too few: the three forms are tried and the count stands.
  const KVOLE_CALL short_call{"Add", args, 1, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_COUNT, KvOleDispatcher_CallMethod(d_, &short_call));
  EXPECT_EQ(20534, KVOLE_AccessError(KVOLE_ACCESS_CALL, KVOLE_E_CALL_COUNT));
  OT_DATA_NODE text{reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "x")), 0x0D00, OT_STRING};
  OT_DATA_NODE mixed[2] = {text, args[1]};
  const KVOLE_CALL wrong{"Add", mixed, 2, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_TYPE, KvOleDispatcher_CallMethod(d_, &wrong));
}

TEST_F(OleCallTest, ByReferenceArgumentsTakeBackWhatTheServerWrote) {
  OT_DATA_NODE variable{5, 0x1D00, OT_LONG};
  OT_DATA_NODE packet{0, 0, 0};
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &packet, &variable));
  const KVOLE_CALL fill{"Fill", &packet, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &fill));
  EXPECT_EQ(42u, variable.value);
  EXPECT_EQ(OT_LONG, variable.type);
  rtReferenceArgFree(ctx_, &packet);
}

TEST_F(OleCallTest, AWriteOnlyMemberIsReachedByThePutForm) {
  OT_DATA_NODE value{99, 0x1D00, OT_LONG};
  const KVOLE_CALL put{"OnlyPut", &value, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &put));
  EXPECT_EQ(99, server_.value);
  EXPECT_EQ(DISPATCH_PROPERTYPUT, server_.last_flags);
}

TEST_F(OleCallTest, PropertiesReadAndWriteWithSubscriptsLastFirst) {
  OT_DATA_NODE value{31, 0x1D00, OT_LONG};
  const int32_t subscripts[2] = {2, 3};
  const KVOLE_CALL write{"Value", &value, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_SetProperty(d_, &write));
  EXPECT_EQ(31, server_.value);
  const KVOLE_CALL read{"Value", nullptr, 0, subscripts, 2};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &read));
  EXPECT_EQ(31, returned());
  EXPECT_EQ((std::vector<LONG>{3, 2}), server_.last_subscripts);
  const KVOLE_CALL missing{"Missing", nullptr, 0, nullptr, 0};
  EXPECT_EQ(KVOLE_E_GET_UNKNOWN, KvOleDispatcher_GetProperty(d_, &missing));
  EXPECT_EQ(20536, KVOLE_AccessError(KVOLE_ACCESS_GET, KVOLE_E_GET_UNKNOWN));
  const KVOLE_CALL missing_put{"Missing", &value, 1, nullptr, 0};
  EXPECT_EQ(KVOLE_E_PUT_UNKNOWN, KvOleDispatcher_SetProperty(d_, &missing_put));
}

TEST_F(OleCallTest, ExceptionsTheWordRetryAndTheLocaleFallback) {
  const KVOLE_CALL thrower{"Throw", nullptr, 0, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_FAILED, KvOleDispatcher_CallMethod(d_, &thrower));
  EXPECT_EQ(20535, KVOLE_AccessError(KVOLE_ACCESS_CALL, KVOLE_E_CALL_FAILED));
  // Asked again without a result request, it succeeds as a statement.
  const KVOLE_CALL word{"Word", nullptr, 0, nullptr, 0};
  const int before = server_.invokes;
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &word));
  EXPECT_EQ(before + 2, server_.invokes);
  EXPECT_EQ(0, returned());
  // A server that knows English names only: the locale falls back to 9
  // and stays there.
  server_.known = 9;
  OT_DATA_NODE args[2] = {{4, 0x1D00, OT_LONG}, {5, 0x1D00, OT_LONG}};
  const KVOLE_CALL add{"Add", args, 2, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &add));
  EXPECT_EQ(9u, d_->lcid);
  EXPECT_EQ(45, returned());
  // Without a connection nothing is called.
  KvOleDispatcher_Disconnect(d_);
  EXPECT_EQ(KVOLE_E_CALL_NOTCONNECTED, KvOleDispatcher_CallMethod(d_, &add));
}

}  // namespace
