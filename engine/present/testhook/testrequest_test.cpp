// The test hook as a test tool drives it: its profile written into the
// Windows directory, the request answered into the output file it names;
// nothing at all while the hook is off or the session protected.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "present/api/rznotify.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "script_functions.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=number name=id dbname=\"id\") column=(type=char(10) name=nm dbname=\"nm\"))\r\n"
    "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";

std::string read_file(const std::string& path, bool* exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = in.good();
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TestHook : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_TRUE(in_ && in_->row_store);
    profile_ = std::string(kvplat_windows_dir()) + "/qmqarzi.ini";
    char pattern[] = "/tmp/kvrz_testhook_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    output_ = dir_ + "/answer.txt";
    std::filesystem::remove(output_);
    std::filesystem::remove(profile_);
    SetEnvironmentVariableA("KVRZ_TESTHOOK", "1");
    for (int32_t r = 0; r < 2; ++r) {
      auto* id = static_cast<double*>(kvstg_alc(in_->pool, sizeof(double), in_->sub));
      *id = 10 + r;
      ASSERT_EQ(rzLoadItem(in_->row_store, in_->pool, in_->sub, r, 1, id), 1);
    }
  }
  void TearDown() override {
    SetEnvironmentVariableA("KVRZ_TESTHOOK", nullptr);
    std::filesystem::remove(profile_);
    std::filesystem::remove_all(dir_);
    rzFree(in_);
  }
  void set(const char* section, const char* key, const std::string& value) {
    // A bare name, as the test tool gives it: the Windows directory's file.
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value.c_str(), "qmqarzi.ini"));
  }
  bool answered(std::string* text = nullptr) {
    bool exists = false;
    const std::string got = read_file(output_, &exists);
    if (text) *text = got;
    return exists;
  }

  RZ_INSTANCE* in_ = nullptr;
  std::string profile_, dir_, output_;
};

TEST_F(TestHook, RequestsAreAnsweredIntoTheOutputFile) {
  set("Output", "Filename", output_);
  // Describe: the answers to the request's properties.
  set("Describe", "Command", "id.x id.width");
  ASSERT_EQ(rzTestRequest(in_, 1), 0);
  std::string text;
  ASSERT_TRUE(answered(&text));
  EXPECT_EQ(text, "1\n40");
  // Any other number: an empty answer.
  std::filesystem::remove(output_);
  EXPECT_EQ(rzTestRequest(in_, 9), 0);
  ASSERT_TRUE(answered(&text));
  EXPECT_EQ(text, "");
  // Save as: the file is saved in the format given (type 2 with headings:
  // format -3, tab-separated text under a line of the column names), and an
  // empty answer written.
  std::filesystem::remove(output_);
  const std::string saved = dir_ + "/saved.txt";
  set("Save", "Filename", saved);
  set("Save", "Type", "1");
  set("Save", "Headings", "1");
  EXPECT_EQ(rzTestRequest(in_, 3), 0);
  EXPECT_TRUE(answered(&text));
  EXPECT_EQ(text, "");
  const std::string rows = read_file(saved);
  EXPECT_EQ(rows.substr(0, rows.find('\n')).find("id"), 0u) << rows;
  EXPECT_NE(rows.find("10"), std::string::npos) << rows;
  EXPECT_NE(rows.find("11"), std::string::npos) << rows;
}

// An item request reads the control's item: its text answered, a null
// item's code answered without output.
TEST_F(TestHook, AnItemIsAnsweredWithItsText) {
  auto* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
  ASSERT_TRUE(in && in->row_store);
  HWND window = rzCreateWindow(nullptr, "control", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, in);
  ASSERT_TRUE(window);
  for (int32_t r = 0; r < 2; ++r) {
    auto* id = static_cast<double*>(kvstg_alc(in->pool, sizeof(double), in->sub));
    *id = 20.5 + r;
    ASSERT_EQ(rzLoadItem(in->row_store, in->pool, in->sub, r, 1, id), 1);
  }
  ASSERT_EQ(rzLoadItem(in->row_store, in->pool, in->sub, 0, 2, kvstg_strdup(in->pool, "abc", in->sub)), 1);
  const struct {
    const char *row, *column;
    int32_t answer;
    const char* text;  // null: no output
  } cases[] = {
      {"2", "1", 0, "21.5"}, {"1", "2", 0, "abc"}, {"2", "2", -6, nullptr}, {"3", "1", -1, nullptr},
  };
  set("Output", "Filename", output_);
  for (const auto& c : cases) {
    std::filesystem::remove(output_);
    set("Item", "Row", c.row);
    set("Item", "Column", c.column);
    EXPECT_EQ(rzTestRequest(in, 2), c.answer) << c.row << "," << c.column;
    std::string text;
    EXPECT_EQ(answered(&text), c.text != nullptr) << c.row << "," << c.column;
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
  DestroyWindow(window);
}

TEST_F(TestHook, MissingKeysAnswerWithoutWriting) {
  const struct {
    int32_t request;
    const char *section, *key, *value;  // a key written besides the output
    bool output;
    int32_t answer;
  } cases[] = {
      {1, nullptr, nullptr, nullptr, true, -5},
      {2, "Item", "Column", "1", true, -5},  // row 0
      {2, "Item", "Row", "1", true, -5},     // column 0
      {3, nullptr, nullptr, nullptr, true, -1},
      {1, "Describe", "Command", "id.x", false, -1},
      {9, nullptr, nullptr, nullptr, false, -1},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(profile_);
    std::filesystem::remove(output_);
    if (c.output) set("Output", "Filename", output_);
    if (c.section) set(c.section, c.key, c.value);
    EXPECT_EQ(rzTestRequest(in_, c.request), c.answer) << c.request << " " << (c.key ? c.key : "");
    EXPECT_FALSE(answered()) << c.request;
  }
}

TEST_F(TestHook, OffOrProtectedTheHookReadsNothing) {
  set("Output", "Filename", output_);
  set("Describe", "Command", "id.x");
  for (const char* value : {static_cast<const char*>(nullptr), "0", "yes", "11"}) {
    SetEnvironmentVariableA("KVRZ_TESTHOOK", value);
    EXPECT_EQ(rzTestRequest(in_, 1), -1) << (value ? value : "unset");
    EXPECT_EQ(rzTestRequest(in_, 9), -1);
    EXPECT_FALSE(answered());
  }
  SetEnvironmentVariableA("KVRZ_TESTHOOK", "1");
  static rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  in_->runtime_context = session.ctx();
  session.protect(1);
  EXPECT_EQ(rzTestRequest(in_, 1), -1);
  EXPECT_EQ(rzTestRequest(in_, 9), -1);
  EXPECT_FALSE(answered());
  // The same session unprotected is answered.
  session.protect(0);
  EXPECT_EQ(rzTestRequest(in_, 9), 0);
  EXPECT_TRUE(answered());
  in_->runtime_context = nullptr;
}

}  // namespace
