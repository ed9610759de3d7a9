#include <gtest/gtest.h>

#include <thread>

#include <ole2.h>
#include <windows.h>

#include "ole/api/kvroimodule.h"
#include "ole/api/kvroiapp.h"
#include "shell/api/libhooks.h"
#include "core/api/rthooks.h"

namespace {

HINSTANCE module_handle() { return reinterpret_cast<HINSTANCE>(0x20000000); }

TEST(OleModule, StartMakesAnEmptyThreadTableAndEndFreesIt) {
  ASSERT_EQ(1, KVROI_ModuleInit(module_handle()));
  int count = -1;
  KVROI_THREAD_ENTRY* table = KVROI_ThreadTable(&count);
  ASSERT_NE(nullptr, table);
  ASSERT_EQ(50, count);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(0u, table[i].thread_id);
    EXPECT_EQ(nullptr, table[i].app);
  }
  // The mutex is free after start-up: another thread takes and gives it back.
  bool other_thread_done = false;
  std::thread([&] {
    KVROI_ModuleLock();
    KVROI_ModuleUnlock();
    other_thread_done = true;
  }).join();
  EXPECT_TRUE(other_thread_done);
  // No transaction-server library is loaded in this process.
  EXPECT_EQ(TXN_SERVER_NONE, KVROI_TxnServerWhich());
  // The virtual machine asks the module for the server through the hook
  // that start-up installed, and end removes.
  RT_TXN_SERVER_FN installed = rt_set_txn_server_hook(nullptr);
  EXPECT_EQ(installed, &KVROI_TxnServerWhich);
  rt_set_txn_server_hook(installed);

  KVROI_ModuleTerm(0);
  EXPECT_EQ(rt_set_txn_server_hook(nullptr), nullptr);
  EXPECT_EQ(nullptr, KVROI_ThreadTable(&count));
  EXPECT_EQ(0, count);
  // Lock and unlock do nothing without a mutex.
  KVROI_ModuleLock();
  KVROI_ModuleUnlock();
}

}  // namespace

namespace {

TEST(OleThreadState, MadeOnceForEachThread) {
  std::thread([] {
    EXPECT_EQ(0, KVROI_Init());
    EXPECT_EQ(0, KVROI_Init());
    // One OLE initialisation only: undoing it leaves the thread without COM.
    OleUninitialize();
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    CoUninitialize();
    // The record's initialisation given back, both entries leave again and
    // the record ends with the second.
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    EXPECT_EQ((1 << 16) | 0x63, KVROI_Term());  // one entry left
    EXPECT_NE(nullptr, KVROI_ThreadTableFind());
    EXPECT_EQ(0, KVROI_Term());
    EXPECT_EQ(nullptr, KVROI_ThreadTableFind());
  }).join();
}

TEST(OleThreadState, AThreadInAnotherModelAnswersTheFailureAndTriesAgainLater) {
  std::thread([] {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // OleInitialize failed: -6003 packed, and no record is left behind.
    const int packed = KVROI_Init();
    EXPECT_LT(packed, 0);
    EXPECT_EQ(static_cast<int16_t>(-6003), static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16));
    EXPECT_EQ(0xFF9Du, static_cast<uint32_t>(packed) & 0xFFFFu);
    EXPECT_EQ(nullptr, KVROI_ThreadTableFind());
    EXPECT_EQ(nullptr, KVROI_GetOleState());
    CoUninitialize();
    EXPECT_EQ(0, KVROI_Init());
    EXPECT_EQ(0, KVROI_Term());
  }).join();
}

}  // namespace
