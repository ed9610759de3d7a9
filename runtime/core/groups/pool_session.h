// Test support of the pool, lookup and value tests: a session (the
// section-test session with its library files and checker) with the
// platform's state in the test's directory and a sub-pool of its own, and
// v(), which reads a field of a packed record by value so that no
// reference binds to a misaligned field.
#ifndef KV_POOL_SESSION_H
#define KV_POOL_SESSION_H

#include <stdlib.h>

#include "ob_section_test.h"
#include "kvstg.h"

template <class T>
T v(T field) {
  return field;
}

class PoolSession : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    setenv("KVROOT", (dir_ + "/root").c_str(), 1);
    sub_ = kvstg_new_pool(pool_);
    ASSERT_NE(sub_, nullptr);
  }
  KVSTG_SUBPOOL* sub_ = nullptr;
};

#endif
