// Test support of the window layer's tests: a session that reads the system
// type group from the built runtime library, with its window layer started.
#pragma once

#include <gtest/gtest.h>

#include "fnrtctx.h"
#include "libhooks.h"
#include "ob_session.h"
#include "obloader.h"
#include "windows.h"

class WindowLayerTest : public ::testing::Test {
 protected:
  WindowLayerTest() : session_(KV_BIN_DIR "/kvvm70j.dll") {}
  void SetUp() override {
    FN_LibAttach(GetModuleHandleA(nullptr));
    C = session_.ctx();
    const char* libraries[] = {""};
    ASSERT_EQ(ob_set_liblist(C, libraries, 1), 1);
    ASSERT_TRUE(ob_open_system_type_group(C));
    rt_ = FN_Init(C, session_.pool(), nullptr, 1);
    ASSERT_NE(rt_, nullptr);
  }
  void TearDown() override { FN_Uninit(C); }

  obtest::Session session_;
  obThis* C = nullptr;
  FN_RTCONTEXT* rt_ = nullptr;
};
