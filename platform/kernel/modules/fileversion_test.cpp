// Version resources of a module read as data: the fixed information, the
// translation, texts in code page 932, names without regard to case, and
// blocks that name nothing or are malformed.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "kvplat_base.h"
#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "module_testing.h"
#include "winerror.h"
#include "winver.h"

namespace {

std::string cp932(const char* utf8) {
  char out[128];
  const int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return std::string(out, n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

class FileVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD handle = 77;
    const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    block_.assign(size, 0xCD);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), handle, size, block_.data()));
  }
  bool query(const char* path, std::string* out) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block_.data(), path, &value, &length)) return false;
    out->assign(static_cast<const char*>(value), length);
    return true;
  }
  std::string path_ = kvmod_testing::win_path(KVMOD_TEST_MODULE);
  std::vector<unsigned char> block_;
};

TEST_F(FileVersion, ReadsTheFixedInformationAndTheTranslation) {
  std::string fixed, translation;
  ASSERT_TRUE(query("\\", &fixed));
  ASSERT_EQ(fixed.size(), sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO info;
  memcpy(&info, fixed.data(), sizeof info);
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwFileVersionMS, 0x00070000u);
  EXPECT_EQ(info.dwFileVersionLS, 0x0002001Fu);
  EXPECT_EQ(info.dwProductVersionMS, 0x00070000u);
  EXPECT_EQ(info.dwFileType, 2u);
  ASSERT_TRUE(query("\\VarFileInfo\\Translation", &translation));
  ASSERT_EQ(translation.size(), 4u);
  WORD words[2];
  memcpy(words, translation.data(), sizeof words);
  EXPECT_EQ(words[0], 0x0411);
  EXPECT_EQ(words[1], 1200);
}

TEST_F(FileVersion, AnswersTextsInTheSystemCodePage) {
  const struct {
    const char* path;
    bool found;
    std::string text;  // with its terminator
  } cases[] = {
      {"\\StringFileInfo\\041104B0\\FileDescription", true, cp932("試験モジュール") + '\0'},
      {"\\stringfileinfo\\041104b0\\filedescription", true, cp932("試験モジュール") + '\0'},
      {"\\StringFileInfo\\041104B0\\OLESelfRegister", true, std::string(1, '\0')},
      {"\\StringFileInfo\\040904B0\\OLESelfRegister", false, ""},
      {"\\StringFileInfo\\041104B0\\CompanyName", false, ""},
      {"\\StringFileInfo\\041104B0\\FileDescription\\More", false, ""},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(query(c.path, &text), c.found) << c.path;
    if (c.found) {
      EXPECT_EQ(text, c.text) << c.path;
    }
  }
}

TEST_F(FileVersion, FindsNothingInAMalformedBlock) {
  // A child longer than its parent, then a parent longer than the block.
  std::vector<unsigned char> copy = block_;
  const size_t at = std::string(copy.begin(), copy.end()).find(std::string("S\0t\0r\0i\0n\0g\0F", 13));
  ASSERT_NE(at, std::string::npos);
  copy[at - 6] = 0xFF;
  copy[at - 5] = 0xFF;
  void* value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueA(copy.data(), "\\StringFileInfo\\041104B0\\OLESelfRegister", &value, &length));
  copy = block_;
  copy[0] = 4;
  copy[1] = 0;
  EXPECT_FALSE(VerQueryValueA(copy.data(), "\\", &value, &length));
}

TEST(FileVersionMissing, AnswersZeroWithoutAFile) {
  DWORD handle = 5;
  EXPECT_EQ(GetFileVersionInfoSizeA("no-such-module.dll", &handle), 0u);
  EXPECT_EQ(handle, 0u);
  char buffer[16];
  EXPECT_FALSE(GetFileVersionInfoA("no-such-module.dll", 0, sizeof buffer, buffer));
}

}  // namespace
