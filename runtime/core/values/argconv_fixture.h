// A session for the converter tests whose pool must hold as many blocks
// at the end of each test as at its start.
#ifndef KV_ARGCONV_FIXTURE_H
#define KV_ARGCONV_FIXTURE_H

#include <gtest/gtest.h>

#include "kvstg.h"
#include "ob_session.h"

class ArgconvSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = session_.ctx();
    ASSERT_NE(ctx_, nullptr);
    kvstg_stat(session_.pool(), &before_);
  }
  void TearDown() override {
    KVSTG_STAT after;
    kvstg_stat(session_.pool(), &after);
    EXPECT_EQ(after.blocks_in_use, before_.blocks_in_use) << "every block given back";
  }

  obtest::Session session_;
  obThis* ctx_ = nullptr;
  KVSTG_STAT before_{};
};

#endif
