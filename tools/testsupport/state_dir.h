// Test support: the state directory CTest gives each test in KVROOT, where
// a test writes its scratch files. A test that needs it, run without it
// (its program started by hand), fails and names the setting.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

// *dir becomes the directory; a fatal failure when KVROOT is not set.
// ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir)) stops the test there.
inline void test_state_dir(std::string* dir) {
  const char* root = getenv("KVROOT");
  ASSERT_TRUE(root && *root) << "KVROOT is not set: CTest names each test's own state directory there; "
                                "run the test through ctest, or set KVROOT to an empty directory";
  *dir = root;
}
