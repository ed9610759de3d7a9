// A stand-in of the application server's dispatch library for the tests of
// the transaction context, built as "libodispatch.dll" into a folder of its
// own. It says the process runs inside the server, in a transaction that can
// still commit (a test may say it runs outside any transaction); it journals
// every vote and log line, and its object context has security on and puts the
// caller in the role "managers" only.
#include <string>

#include "kvapi.h"
#include "ole/api/txncontext.h"

namespace {

std::string g_journal;
int g_in_transaction = 1;

HRESULT STDMETHODCALLTYPE query(KV_OBJECT_CONTEXT*, const GUID*, void**) { return (HRESULT)0x80004002L; }
ULONG STDMETHODCALLTYPE add_ref(KV_OBJECT_CONTEXT*) { return 2; }
ULONG STDMETHODCALLTYPE release(KV_OBJECT_CONTEXT*) {
  g_journal += "Release;";
  return 1;
}
HRESULT STDMETHODCALLTYPE create(KV_OBJECT_CONTEXT*, const GUID*, const GUID*, void**) { return (HRESULT)0x80004001L; }
HRESULT STDMETHODCALLTYPE vote(KV_OBJECT_CONTEXT*) {
  g_journal += "ContextVote;";
  return 0;
}
BOOL STDMETHODCALLTYPE yes(KV_OBJECT_CONTEXT*) { return TRUE; }
HRESULT STDMETHODCALLTYPE in_role(KV_OBJECT_CONTEXT*, const char16_t* role, BOOL* answer) {
  const std::u16string given(role);
  g_journal += "IsCallerInRole(" + std::to_string(reinterpret_cast<const uint32_t*>(role)[-1]) + ");";
  *answer = given == u"managers" ? TRUE : FALSE;
  return 0;
}

const KV_OBJECT_CONTEXT_VTBL kContextMethods = {query, add_ref, release, create, vote, vote,
                                                vote,  vote,    yes,     yes,    in_role};
KV_OBJECT_CONTEXT g_context = {&kContextMethods};

int journal(const char* call) {
  g_journal += call;
  g_journal += ';';
  return 1;
}

}  // namespace

KVEXPORT int KVAPI OstInOstrel(void) { return 1; }
KVEXPORT int KVAPI OstInTransaction(void) { return g_in_transaction; }
KVEXPORT int KVAPI OstIsRollbackOnly(void) { return 0; }
KVEXPORT int KVAPI OstCompleteWork(void) { return journal("OstCompleteWork"); }
KVEXPORT int KVAPI OstRollbackWork(void) { return journal("OstRollbackWork"); }
KVEXPORT int KVAPI OstContinueWork(void) { return journal("OstContinueWork"); }
KVEXPORT int KVAPI OstDisallowCommit(void) { return journal("OstDisallowCommit"); }
KVEXPORT void KVAPI OstLog(int level, const char* line) {
  g_journal += "OstLog(" + std::to_string(level) + "," + line + ");";
}
KVEXPORT HRESULT KVAPI GetObjectContext(KV_OBJECT_CONTEXT** context) {
  *context = &g_context;
  return 0;
}

// What the library was asked since the last call, cleared.
KVEXPORT const char* KVAPI odispatch_journal(void) {
  static std::string taken;
  taken.swap(g_journal);
  g_journal.clear();
  return taken.c_str();
}

// Whether the process runs inside a server transaction from now on.
KVEXPORT void KVAPI odispatch_set_in_transaction(int in_transaction) { g_in_transaction = in_transaction; }
