// Written syntax compiles to itself: each source of the corpus (releases 2
// to 7, one theme each) is compiled, written, compiled and written again,
// and both texts must be equal. The independent reader (tools/rzsyntax)
// must see the same object in the source and in the first text, apart from
// what the writer changes by design (formdiff.py), and no escape before a
// trail byte.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/rzwriter.h"
#include "kvstg.h"
#include "mail_folders.h"  // output_of: a command's output and exit status
#include "rzcompile_fixture.h"
#include "state_dir.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> corpus() {
  std::vector<std::string> names;
  if (DIR* d = opendir(KV_SOURCE_DIR "/testdata")) {
    while (dirent* e = readdir(d))
      if (strstr(e->d_name, ".rzs")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {
 public:
  void SetUp() override { out_pool_ = kvstg_begin(0); }
  void TearDown() override { kvstg_end(out_pool_); }

  // The syntax compiled and written back; the compile error, if any, in
  // the failure message.
  std::string compileAndWrite(const std::string& text) {
    rztest::Compiled c(text.c_str());
    if (c.instance == nullptr) {
      ADD_FAILURE() << "does not compile: " << c.error << "\n" << text;
      return "";
    }
    RZ_SYNTAX_WRITER w = {};
    w.temp_pool = c.instance->pool;
    w.instance = c.instance;
    w.out_pool = out_pool_;
    rzWriteSyntax(&w);
    return std::string(w.text, w.length);
  }

  KVSTG_POOL* out_pool_ = nullptr;
};

TEST_P(RoundTrip, WrittenSyntaxCompilesToItself) {
  const std::string source = KV_SOURCE_DIR "/testdata/" + GetParam();
  std::string first = compileAndWrite(readFile(source));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.rfind("release 7;\r\n", 0), 0u) << "every object is written as release 7";
  EXPECT_EQ(compileAndWrite(first), first);

  // The test's own state directory: parallel runs never share the file.
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string written = dir + "/written_" + GetParam();
  std::ofstream(written, std::ios::binary) << first;
  EXPECT_EQ(mailtest::output_of("python3 " KV_SOURCE_DIR "/formdiff.py '" + source + "' '" + written + "'"), "") << first;
  EXPECT_EQ(mailtest::output_of("python3 " KV_TOOLS_DIR "/rzsyntax/rzsyntax.py --check-escapes '" + written + "'"), "");
  remove(written.c_str());
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTrip, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           return i.param.substr(0, i.param.find('.'));
                         });

}  // namespace
