// The message formatter over the engine's string table and over a module of
// templates with every argument form.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "kvplat_base.h"
#include "windows.h"

namespace {

// A text of the sources in the code page of the system's texts.
std::string cp932(const char* utf8) {
  char out[512];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return std::string(out, n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

class FormatMessage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  void SetUp() override { pool_ = kvstg_begin_nofast(0); }
  void TearDown() override { kvstg_end(pool_); }

  // The result as a string, freed; "<null>" for no text.
  std::string take(char* text) {
    if (!text) return "<null>";
    std::string s = text;
    EXPECT_EQ(kvstg_fee(pool_, text), 1);
    return s;
  }

  KVSTG_POOL* pool_ = nullptr;
};

TEST_F(FormatMessage, EngineTable) {
  // Message 7 byte for byte as the system shows it.
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 7, "dept")),
            " dept \x82\xcd\x95s\x93K\x90\xd8\x82\xc8\x83J\x83\x89\x83\x80\x82\xc5\x82\xb7\x81"
            "B");
  // "%d" writes the low 16 bits of its slot as a signed number.
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 93, 65535, 70000)),
            cp932("-1 行 カラム 4464: 不適切な構文です。"));
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 152)), cp932("NULL 式は適切ではありません。"));
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 11)), cp932("関数名の後に'(' が必要です。"));
}

TEST_F(FormatMessage, MissingIdGivesTheEnglishText) {
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 9999, "ignored")), "Message 9999 not in resource file.");
  // The id goes through "%d" as any argument does.
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 40000)), "Message -25536 not in resource file.");
}

TEST_F(FormatMessage, OutOfMemoryMessageMakesNoText) {
  EXPECT_EQ(rzFormatMessage(pool_, nullptr, 1), nullptr);
}

TEST_F(FormatMessage, TextInSubPool) {
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool_);
  char* text = rzFormatMessage(pool_, sub, 151);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), cp932("正しい式です。"));
  // Shrunk to its length.
  EXPECT_GE(kvstg_sz(pool_, text), strlen(text) + 1);
  EXPECT_LT(kvstg_sz(pool_, text), 64u);
  kvstg_free_pool(pool_, sub);
}

// The forms of the arguments, over templates of a module of their own.
class FormatForms : public FormatMessage {
 protected:
  void SetUp() override {
    FormatMessage::SetUp();
    forms_ = LoadLibraryA(KV_RZMESSAGE_FORMS);
    ASSERT_NE(forms_, nullptr);
    engine_ = rzLibrary()->module;
    rzLibrary()->module = forms_;
  }
  void TearDown() override {
    rzLibrary()->module = engine_;
    if (forms_) FreeLibrary(forms_);
    FormatMessage::TearDown();
  }
  HINSTANCE forms_ = nullptr, engine_ = nullptr;
};

TEST_F(FormatForms, ArgumentForms) {
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 500, 70000, 70000, "x")), "a=70000 b=4464 c=x");
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 506, -5, 0x80000000u)), "-5 -2147483648");
  // "%l" or "%" with another character is copied and takes no slot: the
  // one argument given is the one "%s" of 502 takes.
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 501)), "[%lu][%x][%%][%l%d]");
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 502, "t")), "%xt");
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 503, static_cast<const char*>(nullptr), "b")), "|b");
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 504)), "end%");
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 505)), "end%l");
  // Id 1 makes no text even where the table has one.
  EXPECT_EQ(rzFormatMessage(pool_, nullptr, 1), nullptr);
}

TEST_F(FormatForms, TemplateTakesAtMost255Bytes) {
  EXPECT_EQ(take(rzFormatMessage(pool_, nullptr, 507)), std::string(255, 'a'));
}

}  // namespace
