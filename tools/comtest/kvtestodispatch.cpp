// The stand-in of the application server's dispatch library (kvtesttxn.h).
#include "kvtesttxn.h"

namespace {
// Answers questions about the server with constants, apart from OstInOstrel, which returns this
// flag: 1 until KvTestTxn_Set replaces it. The work functions only record themselves, so
// OstIsRollbackOnly still answers 0 after OstRollbackWork.
LONG g_in_server = 1;
}

KVTESTTXN_CALLS_EXPORT

KVTESTTXN_EXPORT void WINAPI KvTestTxn_Set(LONG value) { g_in_server = value; }

KVTESTTXN_EXPORT int WINAPI OstInOstrel(void) {
  kvtesttxn::record("OstInOstrel");
  return g_in_server;
}
KVTESTTXN_EXPORT int WINAPI OstInTransaction(void) { return kvtesttxn::record("OstInTransaction"), 1; }
KVTESTTXN_EXPORT int WINAPI OstIsRollbackOnly(void) { return kvtesttxn::record("OstIsRollbackOnly"), 0; }
KVTESTTXN_EXPORT int WINAPI OstCompleteWork(void) { return kvtesttxn::record("OstCompleteWork"), 0; }
KVTESTTXN_EXPORT int WINAPI OstRollbackWork(void) { return kvtesttxn::record("OstRollbackWork"), 0; }
KVTESTTXN_EXPORT int WINAPI OstContinueWork(void) { return kvtesttxn::record("OstContinueWork"), 0; }
KVTESTTXN_EXPORT int WINAPI OstDisallowCommit(void) { return kvtesttxn::record("OstDisallowCommit"), 0; }
KVTESTTXN_EXPORT HRESULT WINAPI GetObjectContext(void** out) {
  kvtesttxn::record("GetObjectContext");
  // The request fails on every call; a caller that passed a pointer finds null in it.
  if (out) *out = nullptr;
  return E_FAIL;
}
