/*
 * Runs the temporary record store against real files and checks both its results and what lies on
 * disk. The fixture gives each test a scratch directory with its own platform root and TMP
 * directory, and a pool from which the stores take their memory. Tests reach the file behind a
 * store by turning its platform path into a host path, then inspect, delete or shorten it with
 * plain system calls. Offsets and end values are written out as numbers, so they pin the record
 * layout of a four-byte length followed by the data.
 */
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fileapi.h"
#include "kvplat_base.h"
#include "scoped_env.h"
#include "shtmpstore.h"

namespace {

class TmpStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tmpstore_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    mkdir((dir_ + "/root").c_str(), 0755);
    mkdir((dir_ + "/tmp").c_str(), 0755);
    // Both variables must be set before a store is begun, since kvfstg_begin asks the platform for
    // the temporary directory at that moment.
    root_.emplace("KVROOT", dir_ + "/root");
    tmp_.emplace("TMP", dir_ + "/tmp");
    pool_ = kvstg_begin(0);
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    kvstg_end(pool_);
    tmp_.reset();
    root_.reset();
    ASSERT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string host(const KVFSTG* store) const {
    char out[4096];
    EXPECT_GT(kvplat_path_to_host(store->path, out, sizeof out), 0);
    return out;
  }

  std::string dir_;
  KVSTG_POOL* pool_ = nullptr;

 private:
  std::optional<ScopedEnv> root_, tmp_;
};

TEST_F(TmpStoreTest, FileIsPrivateNewAndInTheTemporaryDirectory) {
  KVFSTG* a = kvfstg_begin(pool_, nullptr);
  KVFSTG* b = kvfstg_begin(pool_, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->end, 0u);
  std::string ha = host(a), hb = host(b);
  EXPECT_NE(ha, hb);
  for (const std::string& h : {ha, hb}) {
    // The 5 is the length of "/tmp/".
    EXPECT_EQ(h.substr(0, dir_.size() + 5), dir_ + "/tmp/") << h;
    // The service keeps the first three characters of the prefix "KVTP".
    EXPECT_EQ(h.substr(dir_.size() + 5, 3), "KVT") << h;
    EXPECT_EQ(h.substr(h.size() - 4), ".TMP") << h;
    struct stat st;
    ASSERT_EQ(lstat(h.c_str(), &st), 0) << h;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << h;
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_EQ(kvfstg_end(a), 1);
  EXPECT_EQ(access(ha.c_str(), F_OK), -1);
  EXPECT_EQ(kvfstg_end(b), 1);
  EXPECT_EQ(access(hb.c_str(), F_OK), -1);
}

TEST_F(TmpStoreTest, RecordsByOffset) {
  KVFSTG* s = kvfstg_begin(pool_, nullptr);
  ASSERT_NE(s, nullptr);
  const std::string r10(10, 'a'), r20 = "0123456789abcdefghij", r0;
  // Offsets follow from the length words: 0 + 4 + 10 = 14, 14 + 4 + 20 = 38, and 38 + 4 + 0 = 42
  // for the empty record.
  EXPECT_EQ(kvfstg_alloc(s, r10.data(), 10), 0u);
  EXPECT_EQ(s->end, 14u);
  EXPECT_EQ(kvfstg_alloc(s, r20.data(), 20), 14u);
  EXPECT_EQ(kvfstg_alloc(s, r0.data(), 0), 38u);
  EXPECT_EQ(s->end, 42u);

  // Offset 40 leaves two bytes, too few for a length word. Offset 4 lies inside the first record,
  // where "aaaa" is read as a length far beyond the end.
  const struct {
    DWORD offset;
    const std::string* record;
  } cases[] = {{0, &r10}, {14, &r20}, {38, &r0}, {42, nullptr}, {1000, nullptr},
               {40, nullptr}, {4, nullptr}};
  for (const auto& c : cases) {
    char* got = (char*)kvfstg_get(s, c.offset);
    if (c.record == nullptr) {
      EXPECT_EQ(got, nullptr) << c.offset;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.offset;
    EXPECT_EQ(std::string(got, c.record->size()), *c.record) << c.offset;
    kvstg_fee(pool_, got);
  }
  EXPECT_EQ(kvfstg_free(s, 14), 1);
  char* again = (char*)kvfstg_get(s, 14);  // not reclaimed
  ASSERT_NE(again, nullptr);
  kvstg_fee(pool_, again);

  // The file holds the length words and the bytes one behind the other.
  std::ifstream in(host(s), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 42u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x0a\0\0\0", 4));
  EXPECT_EQ(bytes.substr(14, 4), std::string("\x14\0\0\0", 4));
  EXPECT_EQ(bytes.substr(18, 20), r20);
  kvfstg_end(s);
}

TEST_F(TmpStoreTest, MissingFileFailsAndKeepsTheEnd) {
  KVFSTG* s = kvfstg_begin(pool_, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(kvfstg_alloc(s, "abc", 3), 0u);
  unlink(host(s).c_str());
  // This 0 is the failure result, unlike the 0 above, which is the offset of the first record; the
  // end staying at 7 (4 + 3) tells them apart.
  EXPECT_EQ(kvfstg_alloc(s, "defg", 4), 0u);
  EXPECT_EQ(s->end, 7u);
  EXPECT_EQ(kvfstg_get(s, 0), nullptr);
  EXPECT_EQ(kvfstg_end(s), 1);
}

TEST_F(TmpStoreTest, TruncatedRecordIsNull) {
  KVFSTG* s = kvfstg_begin(pool_, nullptr);
  ASSERT_NE(s, nullptr);
  kvfstg_alloc(s, "0123456789", 10);
  // Eight bytes keep the length word and four of the ten data bytes. The store's end is still 14,
  // so the length passes its check and the short read gives the null.
  ASSERT_EQ(truncate(host(s).c_str(), 8), 0);
  EXPECT_EQ(kvfstg_get(s, 0), nullptr);
  kvfstg_end(s);
}

}  // namespace
