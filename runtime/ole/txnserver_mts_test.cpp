// Under a transaction server of the MTS kind (the stand-in component
// services library loaded): the kind found once the library offers an
// object context, the votes passed to that context, objects created
// through it, and a server session's client marked as having no user
// interface. The kind holds for the rest of a process, so each case runs
// in a child process of its own.
#include <windows.h>

#include "child_process.h"
#include "core/types/class_test_support.h"
#include "kvroi.h"
#include "kvtestcomsvcs.h"
#include "ole/api/kvoledispatcher_exports.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroimodule.h"
#include "ole/server_local.h"
#include "testauto_server.h"

#ifndef KVTESTCOMSVCS_LIBRARY
#error "the test program is built without the path of the component services stand-in"
#endif

namespace {

KVTESTCOMSVCS_COUNTS counts(HMODULE library) {
  KVTESTCOMSVCS_COUNTS c{};
  auto read = reinterpret_cast<KvTestComsvcsCountsFn>(reinterpret_cast<void*>(GetProcAddress(library, KVTESTCOMSVCS_COUNTS_NAME)));
  if (read) read(&c);
  return c;
}

using MtsRoad = ClassTest;

TEST_F(MtsRoad, TheKindComesFromTheLoadedLibrarysObjectContextAndTheVotesReachIt) {
  kvtest::in_child([&] {
    ASSERT_EQ(TXN_SERVER_NONE, KVROI_TxnServerWhich());
    HMODULE library = LoadLibraryA(KVTESTCOMSVCS_LIBRARY);
    ASSERT_NE(nullptr, library);
    auto offer = reinterpret_cast<KvTestComsvcsOfferFn>(reinterpret_cast<void*>(GetProcAddress(library, KVTESTCOMSVCS_OFFER_NAME)));
    ASSERT_NE(nullptr, offer);
    // Loaded, but no object context: no transaction server.
    offer(FALSE);
    KVROI_TxnServerFigureOutWhich();
    EXPECT_EQ(TXN_SERVER_NONE, KVROI_TxnServerWhich());
    EXPECT_EQ(0, KVROI_TxnServerSetComplete());
    offer(TRUE);
    KVROI_TxnServerFigureOutWhich();
    ASSERT_EQ(TXN_SERVER_MTS, KVROI_TxnServerWhich());
    EXPECT_EQ(1, KVROI_TxnServerIsInTxn());
    EXPECT_EQ(1, KVROI_TxnServerSetComplete());
    EXPECT_EQ(1, KVROI_TxnServerSetAbort());
    EXPECT_EQ(1, KVROI_TxnServerEnableCommit());
    EXPECT_EQ(1, KVROI_TxnServerDisableCommit());
    const KVTESTCOMSVCS_COUNTS c = counts(library);
    EXPECT_EQ(1, c.complete);
    EXPECT_EQ(1, c.abort);
    EXPECT_EQ(1, c.enable);
    EXPECT_EQ(1, c.disable);
    KV_OBJECT_CONTEXT* context = nullptr;
    ASSERT_EQ(S_OK, KVROI_TxnServerObjectContext(&context));
    ASSERT_NE(nullptr, context);
    context->vtbl->Release(context);
    // The context gone again: the votes find none.
    offer(FALSE);
    EXPECT_EQ(0, KVROI_TxnServerSetComplete());
    EXPECT_EQ(0, KVROI_TxnServerIsInTxn());
  });
}

TEST_F(MtsRoad, ObjectsAreCreatedThroughTheContextAndSessionsHaveNoUserInterface) {
  kvtest::in_child([&] {
    ASSERT_NO_FATAL_FAILURE(register_test_auto());
    HMODULE library = LoadLibraryA(KVTESTCOMSVCS_LIBRARY);
    ASSERT_NE(nullptr, library);
    KVROI_TxnServerFigureOutWhich();
    ASSERT_EQ(TXN_SERVER_MTS, KVROI_TxnServerWhich());
    KvOleDispatcher* d = nullptr;
    ASSERT_EQ(0, KVROI_DispatcherCreate(&d));
    const KVOLE_CONNECT_ARGS server{KVTESTAUTO_PROGID, nullptr, nullptr};
    ASSERT_EQ(0, KVROI_DispatcherOpenNew(d, &server));
    EXPECT_NE(nullptr, d->dispatch);
    EXPECT_EQ(1, counts(library).created);
    EXPECT_EQ(0, KVROI_DispatcherDestroy(d));
    // A server session's runtime serves a client without user interface.
    KVOLEKORVANTHEMISSESSION session{};
    kvole_session_construct(&session, KVROI_GetOleState());
    session.runtime = ctx_;
    kvole_session_install_runtime(&session);
    EXPECT_EQ(1, int32_t{ctx_->no_user_interface});
    EXPECT_NE(0u, uint32_t{ctx_->host_flags} & OB_HOST_AUTOMATION_SERVER);
    ctx_->error_hook = nullptr;
    KVROI_RefTableDelete(session.objects);
    KVROI_Term();
  });
}

}  // namespace
