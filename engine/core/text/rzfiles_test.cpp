// Temporary files, deletion by a wide name and whole files, in a directory
// of the test's own.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/api/rztext.h"
#include "scoped_env.h"

namespace {

struct Files : ::testing::Test {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  std::string dir;
  void SetUp() override {
    char templ[] = "/tmp/rzfilesXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
  }
  void TearDown() override {
    kvstg_end(pool);
    std::string cmd = "rm -rf '" + dir + "'";
    (void)system(cmd.c_str());
  }
  bool exists(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0;
  }
  std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
};

TEST_F(Files, ATemporaryFileIsMadeInTheTemporaryDirectory) {
  ScopedEnv tmp("TMP", dir);
  char* name = rzTempFileName(pool, sub);
  ASSERT_NE(name, nullptr);
  const std::string n(name);
  // The file exists under the directory's Windows form; the prefix keeps
  // its first three letters, as temporary names do.
  const std::string file = n.substr(n.find_last_of("\\/") + 1);
  EXPECT_EQ(file.rfind("KVR", 0), 0u) << n;
  EXPECT_TRUE(exists(dir + "/" + file)) << n;
  EXPECT_STRNE(rzTempFileName(pool, sub), name);
}

TEST_F(Files, NoTemporaryFileWithoutATemporaryDirectory) {
  {
    ScopedEnv tmp("TMP", dir + "/missing");
    EXPECT_EQ(rzTempFileName(pool, sub), nullptr);
  }
  // A directory whose name is longer than 259 bytes cannot be told, though
  // it exists.
  const std::string outer = dir + "/" + std::string(200, 'd'), inner = outer + "/" + std::string(100, 'e');
  ASSERT_EQ(mkdir(outer.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
  ScopedEnv tmp("TMP", inner);
  EXPECT_EQ(rzTempFileName(pool, sub), nullptr);
}

TEST_F(Files, RemovingByAWideNameRefusesANameThatDoesNotFit) {
  const std::string file = dir + "/gone.txt";
  ASSERT_TRUE(rzWriteWholeFile(pool, sub, file.c_str(), "x", 1));
  EXPECT_EQ(rzRemoveFileWide(wide(file).c_str()), 0);
  EXPECT_FALSE(exists(file));
  EXPECT_EQ(rzRemoveFileWide(wide(file).c_str()), -1);
  // A long name whose first 299 bytes name an existing file: nothing is
  // deleted (a host name has at most 255 bytes a part: two parts).
  const std::string sub_dir = dir + "/" + std::string(150, 's');
  ASSERT_EQ(mkdir(sub_dir.c_str(), 0700), 0);
  const std::string prefix = sub_dir + "/" + std::string(299 - sub_dir.size() - 1, 'p');
  ASSERT_EQ(prefix.size(), 299u);
  FILE* made = fopen(prefix.c_str(), "w");
  ASSERT_NE(made, nullptr);
  fclose(made);
  EXPECT_EQ(rzRemoveFileWide(wide(prefix + "q").c_str()), -1);
  EXPECT_TRUE(exists(prefix));
  EXPECT_EQ(rzRemoveFileWide(wide(prefix).c_str()), 0);
}

TEST_F(Files, WholeFilesWrittenAndReadBack) {
  const std::string file = dir + "/whole.bin";
  const char data[] = "ab\0cd\r\n";
  ASSERT_EQ(rzWriteWholeFile(pool, sub, file.c_str(), data, sizeof data), 1);
  uint32_t* block = rzReadWholeFile(pool, sub, file.c_str());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], sizeof data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 1), block[0]), std::string(data, sizeof data));
  // An empty file and a missing one give null; a file in a missing
  // directory cannot be written.
  const std::string empty = dir + "/empty.bin";
  ASSERT_EQ(rzWriteWholeFile(pool, sub, empty.c_str(), "", 0), 1);
  EXPECT_TRUE(exists(empty));
  EXPECT_EQ(rzReadWholeFile(pool, sub, empty.c_str()), nullptr);
  EXPECT_EQ(rzReadWholeFile(pool, sub, (dir + "/none").c_str()), nullptr);
  EXPECT_EQ(rzWriteWholeFile(pool, sub, (dir + "/none/x").c_str(), "x", 1), 0);
}

}  // namespace
