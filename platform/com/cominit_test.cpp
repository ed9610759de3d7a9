// COM and OLE initialisation counts per thread.
#include <gtest/gtest.h>

#include <thread>

#include "ole2.h"

namespace {

// Initialisation counts are kept per thread, so each test here runs its steps on a new thread,
// which starts at zero whatever ran before. S_OK marks a step from zero to one and S_FALSE a
// nested one, which lets the results reveal the hidden count.
TEST(ComInit, FirstInitialisationOfAThreadIsOkLaterOnesAreFalse) {
  std::thread([] {
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    EXPECT_EQ(S_FALSE, OleInitialize(nullptr));
    OleUninitialize();
    CoUninitialize();
    CoUninitialize();
    // All uninitialised: the thread starts over.
    EXPECT_EQ(S_OK, OleInitialize(nullptr));
    OleUninitialize();
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
  }).join();
}

TEST(ComInit, CountsBelongToTheThread) {
  std::thread([] {
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    std::thread([] {
      EXPECT_EQ(S_OK, OleInitialize(nullptr));
      OleUninitialize();
    }).join();
    // S_FALSE shows that this thread's count survived the inner thread's going to zero.
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
    CoUninitialize();
    OleUninitialize();
  }).join();
}

TEST(ComInit, RefusesAnotherModelAndReservedArgument) {
  std::thread([] {
    EXPECT_EQ(E_INVALIDARG, CoInitializeEx((LPVOID)1, COINIT_MULTITHREADED));
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(RPC_E_CHANGED_MODE, OleInitialize(nullptr));
    // The refused OleInitialize is not counted: this does not uninitialise COM.
    OleUninitialize();
    // S_FALSE means the count was still 1. It is now 2, which the next two calls undo.
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
    CoUninitialize();
    // Extra uninitialisations are harmless.
    CoUninitialize();
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    CoUninitialize();
  }).join();
}

}  // namespace
