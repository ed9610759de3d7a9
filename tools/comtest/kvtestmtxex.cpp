// The stand-in of MTS's library (kvtesttxn.h): an object context with
// recorded votes, and the transaction-context class.
#include "comkit.h"
#include "kvtesttxn.h"

namespace {

// Hands every caller of GetObjectContext the same static object context, and serves one creatable
// class, the transaction context, through DllGetClassObject. Both kinds of context append the
// calls they record to the single text that KvTestTxn_Calls returns and clears, so a test sees
// them in one sequence. A vote, Commit or Abort changes nothing beyond that text. Each Transaction
// is given g_objects and the class factory g_locks, the two counters that DllCanUnloadNow reads.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};

const IID kObjectContext = {0x51372AE0, 0xCAE7, 0x11CF, {0xBE, 0x81, 0x00, 0xAA, 0x00, 0xA2, 0xFA, 0x25}};
const IID kTxnContextEx = {0x7999FC22, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};
const CLSID kTxnContextClass = {0x7999FC25, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};

// IObjectContext: CreateInstance, the four votes, IsInTransaction,
// IsSecurityEnabled, IsCallerInRole.
struct ObjectContext;
// Callers reach these entries by position, so order, signatures and calling convention must stay
// as the interface lays them out, with IUnknown's three first. kObjectContextTable is filled in
// the same order.
struct ObjectContextVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(ObjectContext*, const IID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(ObjectContext*);
  ULONG(STDMETHODCALLTYPE* Release)(ObjectContext*);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(ObjectContext*, const CLSID*, const IID*, void**);
  HRESULT(STDMETHODCALLTYPE* SetComplete)(ObjectContext*);
  HRESULT(STDMETHODCALLTYPE* SetAbort)(ObjectContext*);
  HRESULT(STDMETHODCALLTYPE* EnableCommit)(ObjectContext*);
  HRESULT(STDMETHODCALLTYPE* DisableCommit)(ObjectContext*);
  BOOL(STDMETHODCALLTYPE* IsInTransaction)(ObjectContext*);
  BOOL(STDMETHODCALLTYPE* IsSecurityEnabled)(ObjectContext*);
  HRESULT(STDMETHODCALLTYPE* IsCallerInRole)(ObjectContext*, const char16_t*, BOOL*);
};
struct ObjectContext {
  const ObjectContextVtbl* lpVtbl;
};
HRESULT STDMETHODCALLTYPE OcQuery(ObjectContext* self, const IID* iid, void** out) {
  *out = nullptr;
  // Any other id leaves the caller with the null stored above. A match takes no reference, as the
  // context is static and keeps no count.
  if (!comkit::same(iid, IID_IUnknown) && !comkit::same(iid, kObjectContext)) return E_NOINTERFACE;
  *out = self;
  return S_OK;
}
// Fixed answers instead of a count: Release never reports 0 and nothing is freed, however often a
// caller releases.
ULONG STDMETHODCALLTYPE OcAddRef(ObjectContext*) { return 2; }
ULONG STDMETHODCALLTYPE OcRelease(ObjectContext*) { return 1; }
HRESULT STDMETHODCALLTYPE OcCreate(ObjectContext*, const CLSID* clsid, const IID* iid, void** out) {
  kvtesttxn::record("CreateInstance");
  // The call is recorded before the attempt, so a failed creation shows in the text too. The
  // object is made without an outer object, and the result is CoCreateInstance's own.
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}
HRESULT STDMETHODCALLTYPE OcComplete(ObjectContext*) { return kvtesttxn::record("SetComplete"), S_OK; }
HRESULT STDMETHODCALLTYPE OcAbort(ObjectContext*) { return kvtesttxn::record("SetAbort"), S_OK; }
HRESULT STDMETHODCALLTYPE OcEnable(ObjectContext*) { return kvtesttxn::record("EnableCommit"), S_OK; }
HRESULT STDMETHODCALLTYPE OcDisable(ObjectContext*) { return kvtesttxn::record("DisableCommit"), S_OK; }
// Stays TRUE after any vote, SetAbort included.
BOOL STDMETHODCALLTYPE OcInTxn(ObjectContext*) { return kvtesttxn::record("IsInTransaction"), TRUE; }
// This and IsCallerInRole leave no record, so a test comparing the call text must not expect them
// there.
BOOL STDMETHODCALLTYPE OcSecure(ObjectContext*) { return FALSE; }
HRESULT STDMETHODCALLTYPE OcRole(ObjectContext*, const char16_t*, BOOL* in) {
  if (in) *in = FALSE;
  return S_OK;
}
const ObjectContextVtbl kObjectContextTable = {OcQuery,  OcAddRef,  OcRelease, OcCreate, OcComplete, OcAbort,
                                               OcEnable, OcDisable, OcInTxn,   OcSecure, OcRole};
ObjectContext g_context{&kObjectContextTable};

// ITransactionContextEx: CreateInstance, Commit, Abort.
struct TxnContextEx {
  // Untyped because the table type follows below; the constructor can store &kTxnTable here
  // without a cast.
  const void* lpVtbl;
};
struct TxnContextExVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(TxnContextEx*, const IID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(TxnContextEx*);
  ULONG(STDMETHODCALLTYPE* Release)(TxnContextEx*);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(TxnContextEx*, const CLSID*, const IID*, void**);
  HRESULT(STDMETHODCALLTYPE* Commit)(TxnContextEx*);
  HRESULT(STDMETHODCALLTYPE* Abort)(TxnContextEx*);
};
// The counted object behind a transaction context. Clients hold only face_.iface; its table leads
// to the Tx functions, which go back to this object for query and reference counting. face()
// yields null for an id it does not offer.
struct Transaction : comkit::Object {
  comkit::Face<TxnContextEx> face_;
  Transaction();
  void* face(const IID* iid) override {
    return comkit::same(iid, IID_IUnknown) || comkit::same(iid, kTxnContextEx) ? &face_ : nullptr;
  }
};
HRESULT STDMETHODCALLTYPE TxQuery(TxnContextEx* self, const IID* iid, void** out) {
  return comkit::owner_of(self)->query(iid, out);
}
ULONG STDMETHODCALLTYPE TxAddRef(TxnContextEx* self) { return comkit::owner_of(self)->add_ref(); }
ULONG STDMETHODCALLTYPE TxRelease(TxnContextEx* self) { return comkit::owner_of(self)->release(); }
HRESULT STDMETHODCALLTYPE TxCreate(TxnContextEx*, const CLSID* clsid, const IID* iid, void** out) {
  kvtesttxn::record("CreateInstance");
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}
HRESULT STDMETHODCALLTYPE TxCommit(TxnContextEx*) { return kvtesttxn::record("Commit"), S_OK; }
// S_FALSE is a success code, so SUCCEEDED accepts it; only a comparison with S_OK tells this
// answer from Commit's.
HRESULT STDMETHODCALLTYPE TxAbort(TxnContextEx*) { return kvtesttxn::record("Abort"), S_FALSE; }
const TxnContextExVtbl kTxnTable = {TxQuery, TxAddRef, TxRelease, TxCreate, TxCommit, TxAbort};
Transaction::Transaction() : comkit::Object(&g_objects) { face_.iface.lpVtbl = &kTxnTable, face_.owner = this; }

comkit::Object* make_transaction() { return new Transaction; }
// One entry per creatable class; the count that DllGetClassObject passes must equal the length of
// this array.
comkit::Factory g_factories[] = {{{&comkit::kFactoryTable}, kTxnContextClass, make_transaction, &g_locks}};

}  // namespace

KVTESTTXN_CALLS_EXPORT

KVTESTTXN_EXPORT HRESULT WINAPI GetObjectContext(void** out) {
  // Recorded ahead of the null check, so a call refused with E_POINTER still appears in the text.
  kvtesttxn::record("GetObjectContext");
  if (!out) return E_POINTER;
  *out = &g_context;
  return S_OK;
}

KVTESTTXN_EXPORT HRESULT WINAPI DllGetClassObject(REFCLSID clsid, const IID* iid, void** out) {
  return comkit::class_object(g_factories, 1, clsid, iid, out);
}

KVTESTTXN_EXPORT HRESULT WINAPI DllCanUnloadNow(void) { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }
