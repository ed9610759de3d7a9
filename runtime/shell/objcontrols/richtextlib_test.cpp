// The rich-text library: found along the library search path, loaded once,
// looked for again while missing, and freed.
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "fnrtlib.h"
#include "libloaderapi.h"

namespace {

class RichTextLib : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = getenv("KVPATH");
    saved_ = path ? path : "";
    had_ = path != nullptr;
  }
  void TearDown() override {
    FN_RichTextLibFree();
    if (had_)
      setenv("KVPATH", saved_.c_str(), 1);
    else
      unsetenv("KVPATH");
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(RichTextLib, LoadsOnceWhenFoundAndIsLookedForAgainWhileMissing) {
  setenv("KVPATH", "/nonexistent-richtext", 1);
  FN_RichTextLibLoad();
  EXPECT_EQ(GetModuleHandleA("kvrtc70j.dll"), nullptr);
  setenv("KVPATH", KV_STANDIN_DIR, 1);
  FN_RichTextLibLoad();
  HMODULE loaded = GetModuleHandleA("kvrtc70j.dll");
  ASSERT_NE(loaded, nullptr);
  // A second load takes no second reference: one free unloads it.
  FN_RichTextLibLoad();
  FN_RichTextLibFree();
  EXPECT_EQ(GetModuleHandleA("kvrtc70j.dll"), nullptr);
  // Freeing what is not loaded does nothing; a later load finds it again.
  FN_RichTextLibFree();
  FN_RichTextLibLoad();
  EXPECT_NE(GetModuleHandleA("kvrtc70j.dll"), nullptr);
}

}  // namespace
