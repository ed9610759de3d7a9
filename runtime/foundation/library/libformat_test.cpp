// The stored format of a library: a new library, data chains, the chained
// free-space bitmaps and the shrinking of the file.
#include <ctime>
#include <set>

#include "libtest.h"

using namespace libtest;

namespace {

void put32(std::vector<unsigned char>& b, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put_text(std::vector<unsigned char>& b, size_t at, const char* s) {
  for (size_t i = 0; s[i]; ++i) b[at + i] = static_cast<unsigned char>(s[i]);
}

std::string path_of(const char* name) { return dir() + "/" + name; }

// A new, empty library opened for update.
LMI_LIBRARY* create_and_open(const std::string& path) {
  if (LM_CreateFile(path.c_str(), nullptr) != 0) return nullptr;
  return LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
}

std::string pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return s;
}

}  // namespace

// A new library, field by field from the format's tables.
TEST(LibraryFormat, NewLibraryIsTheHandMadeImage) {
  std::string path = path_of("new.kvl");  // comment: テスト in code page 932
  unsigned before = static_cast<unsigned>(time(nullptr));
  ASSERT_EQ(0, LM_CreateFile(path.c_str(), "\x83\x65\x83\x58\x83\x67 comment"));
  unsigned after = static_cast<unsigned>(time(nullptr));
  std::vector<unsigned char> got = file_bytes(path);
  ASSERT_EQ(4096u, got.size());

  std::vector<unsigned char> want(4096, 0);
  put_text(want, 0, "HDR*");
  put_text(want, 4, "Korvanthemis");
  put_text(want, 18, "0600");
  unsigned created = u32_at(got, 22);
  EXPECT_GE(created, before);
  EXPECT_LE(created, after);
  put32(want, 22, created);
  put_text(want, 28, "\x83\x65\x83\x58\x83\x67 comment");
  put_text(want, 512, "FRE*");
  want[520] = 0xFF;  // blocks 1 to 8 in use
  put_text(want, 1024, "NOD*");
  put16(want, 1024 + 16, 3040);
  EXPECT_TRUE(got == want);
  EXPECT_EQ("", check(path));
  // The checker sees a root node block marked free.
  want[520] = 0xFE;
  put_file(path + ".bad", want);
  EXPECT_NE("", check(path + ".bad"));
  EXPECT_EQ(-2, LM_CreateFile(path.c_str(), ""));
}

// Chains, the second bitmap and the shrinking, in one growing library.
TEST(LibraryFormat, ChainsBitmapsAndShrinking) {
  std::string path = path_of("grow.kvl");
  LMI_LIBRARY* lib = create_and_open(path);
  ASSERT_NE(nullptr, lib);

  // 2950 bytes: five full blocks and one of 440, behind the empty library.
  std::string small = pattern(2950, 1);
  ASSERT_EQ(0, write_entry(lib, "small", small));
  EXPECT_EQ(4096 + 6 * 512, file_size(path));
  {
    std::vector<unsigned char> b = file_bytes(path);
    unsigned at = 4096, blocks = 0, bytes = 0;
    while (at) {
      ASSERT_EQ(0, memcmp(&b[at], "DAT*", 4));
      unsigned used = b[at + 8] | b[at + 9] << 8;
      EXPECT_EQ(++blocks < 6 ? 502u : 440u, used);
      bytes += used;
      at = u32_at(b, at + 4);
    }
    EXPECT_EQ(6u, blocks);
    EXPECT_EQ(2950u, bytes);
  }

  // Past 4032 blocks: a second free-space block, linked from the first,
  // at the first block of its range (in the file once the close commits).
  std::string big = pattern(2100000, 2);
  ASSERT_EQ(0, write_entry(lib, "big", big));
  ASSERT_EQ(0, LM_CloseFile(lib));
  std::vector<unsigned char> b = file_bytes(path);
  unsigned second = u32_at(b, 512 + 4);
  EXPECT_EQ(4032u * 512, second);
  ASSERT_GT(b.size(), second + 512);
  EXPECT_EQ(0, memcmp(&b[second], "FRE*", 4));
  EXPECT_EQ(0u, u32_at(b, second + 4));
  EXPECT_EQ(0x80, b[second + 8] & 0x80);
  EXPECT_EQ("", check(path));

  lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  std::string back;
  ASSERT_TRUE(read_entry(lib, "big", &back));
  EXPECT_TRUE(back == big);
  ASSERT_TRUE(read_entry(lib, "small", &back));
  EXPECT_TRUE(back == small);

  // Deleting the last entry and closing cuts the file behind the last used
  // block: here the second free-space block, which stays.
  ASSERT_EQ(0, delete_entry(lib, "big"));
  ASSERT_EQ(0, LM_CloseFile(lib));
  EXPECT_EQ(4033LL * 512, file_size(path));
  EXPECT_EQ("", check(path));
  lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, lib);
  ASSERT_TRUE(read_entry(lib, "small", &back));
  EXPECT_TRUE(back == small);
  EXPECT_FALSE(read_entry(lib, "big", &back));
  EXPECT_EQ(0, LM_CloseFile(lib));
}

// Within the first range the file shrinks back to the last used block.
TEST(LibraryFormat, DeletingTheLastEntryShrinks) {
  std::string path = path_of("shrink.kvl");
  LMI_LIBRARY* lib = create_and_open(path);
  ASSERT_NE(nullptr, lib);
  ASSERT_EQ(0, write_entry(lib, "first", pattern(1000, 4)));
  ASSERT_EQ(0, write_entry(lib, "last", pattern(30000, 5)));
  EXPECT_EQ(4096 + 2 * 512 + 60 * 512, file_size(path));
  ASSERT_EQ(0, delete_entry(lib, "last"));
  ASSERT_EQ(0, LM_CloseFile(lib));
  EXPECT_EQ(4096 + 2 * 512, file_size(path));
  EXPECT_EQ("", check(path));
}

// A node allocation that crosses into a range without a free-space block:
// the new free-space block stands at its range's first block and the node
// stays on consecutive blocks behind it.
TEST(LibraryFormat, NodeAllocationAcrossARangeBoundary) {
  std::string path = path_of("boundary.kvl");
  LMI_LIBRARY* lib = create_and_open(path);
  ASSERT_NE(nullptr, lib);
  // Data up to block 4030, so that the next six blocks span the boundary.
  ASSERT_EQ(0, write_entry(lib, "m", pattern((4030 - 8) * 502, 3)));
  EXPECT_EQ(4030LL * 512, file_size(path));
  // Names that fill the root, then one above its highest: a new right child.
  for (int i = 0;; ++i) {
    std::string name = "m" + std::to_string(100000 + i) + std::string(60, 'x');
    int free = lib->area[1024 + 16] | lib->area[1024 + 17] << 8;
    if (free < 24 + static_cast<int>(name.size()) + 1) break;
    ASSERT_EQ(0, write_entry(lib, name, ""));
  }
  ASSERT_EQ(0, write_entry(lib, "z" + std::string(70, 'z'), "above"));
  ASSERT_EQ(0, LM_CloseFile(lib));
  std::vector<unsigned char> b = file_bytes(path);
  unsigned right = u32_at(b, 1024 + 12);
  EXPECT_EQ(4032u * 512, u32_at(b, 512 + 4));
  EXPECT_EQ(4033u * 512, right);
  EXPECT_EQ(0, memcmp(&b[right], "NOD*", 4));
  EXPECT_EQ(1024u, u32_at(b, right + 8));
  EXPECT_EQ("", check(path));
  lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, lib);
  std::string back;
  ASSERT_TRUE(read_entry(lib, "z" + std::string(70, 'z'), &back));
  EXPECT_EQ("above", back);
  EXPECT_EQ(0, LM_CloseFile(lib));
}

// A full root gets a left child for a name below its lowest, a right child
// for one above its highest; names equal to the lowest and highest are found.
TEST(LibraryDirectory, FullRootGrowsChildren) {
  std::string path = path_of("tree.kvl");
  LMI_LIBRARY* lib = create_and_open(path);
  ASSERT_NE(nullptr, lib);
  const std::string low = "a" + std::string(50, 'a'), high = "z" + std::string(50, 'z');
  const std::string mid = "k1005" + std::string(40, 'q') + "z";
  std::set<std::string> names;
  for (int i = 0;; ++i) {
    std::string name = "k" + std::to_string(1000 + i) + std::string(40, 'q');
    int free = lib->area[1024 + 16] | lib->area[1024 + 17] << 8;
    if (free < 24 + static_cast<int>(name.size()) + 1) break;
    ASSERT_EQ(0, write_entry(lib, name, name));
    names.insert(name);
  }
  LM_NODE* root = reinterpret_cast<LM_NODE*>(lib->area + 1024);
  EXPECT_EQ(0u, root->left);
  EXPECT_EQ(LM_FOUND, LM_DirSearch(lib, names.begin()->c_str()));
  EXPECT_EQ(LM_FOUND, LM_DirSearch(lib, names.rbegin()->c_str()));
  EXPECT_EQ(LM_BELOW, LM_DirSearch(lib, low.c_str()));
  ASSERT_EQ(0, write_entry(lib, low, "a"));
  EXPECT_NE(0u, root->left);
  EXPECT_EQ(LM_ABOVE, LM_DirSearch(lib, high.c_str()));
  ASSERT_EQ(0, write_entry(lib, high, "z"));
  EXPECT_NE(0u, root->right);
  // A name inside the full root's range: room is made below it.
  ASSERT_EQ(0, write_entry(lib, mid, "mid"));
  names.insert({low, high, mid});
  EXPECT_EQ("", check(path));
  std::vector<std::string> listed = list_names(lib);
  EXPECT_EQ(names, std::set<std::string>(listed.begin(), listed.end()));
  EXPECT_EQ(names.size(), listed.size());

  // Emptying the leaf on the right releases it; emptying the root's
  // entries moves a child's content into the root.
  ASSERT_EQ(0, delete_entry(lib, high));
  EXPECT_EQ(0u, root->right);
  for (const std::string& n : names) {
    if (n != high && n != low) {
      ASSERT_EQ(0, delete_entry(lib, n)) << n;
    }
  }
  std::string back;
  ASSERT_TRUE(read_entry(lib, low, &back));
  EXPECT_EQ("a", back);
  EXPECT_EQ("", check(path));
  EXPECT_EQ(std::vector<std::string>{low}, list_names(lib));
  EXPECT_EQ(0, LM_CloseFile(lib));
}

// A library of the old version "0100" has 1024-byte nodes: its data may
// begin at S + 2048, and new nodes take two blocks.
TEST(LibraryFormat, OldVersionHasSmallNodes) {
  std::vector<unsigned char> img(2048, 0);
  put_text(img, 0, "HDR*");
  put_text(img, 4, "Korvanthemis");
  put_text(img, 18, "0100");
  put_text(img, 512, "FRE*");
  img[520] = 0xF0;  // header, free-space block, the root's two blocks
  put_text(img, 1024, "NOD*");
  put16(img, 1024 + 16, 992);
  std::string path = path_of("old.kvl");
  put_file(path, img);
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  EXPECT_EQ(1024u, lib->node_size);
  EXPECT_EQ(992u, lib->record_area);
  ASSERT_EQ(0, write_entry(lib, "one", "x"));
  std::set<std::string> names{"one"};
  for (int i = 0; i < 40; ++i) {
    std::string name = "n" + std::to_string(100 + i) + std::string(30, 'o');
    ASSERT_EQ(0, write_entry(lib, name, name));
    names.insert(name);
  }
  std::vector<std::string> listed = list_names(lib);
  EXPECT_EQ(names, std::set<std::string>(listed.begin(), listed.end()));
  EXPECT_EQ(names.size(), listed.size());
  EXPECT_EQ(0, LM_CloseFile(lib));
  std::vector<unsigned char> b = file_bytes(path);
  EXPECT_NE(0u, u32_at(b, 1024 + 4) | u32_at(b, 1024 + 12));  // the full root got a child
  EXPECT_EQ(0, memcmp(&b[2048], "DAT*", 4));
  EXPECT_EQ("", check(path));
}

// A handle whose file was closed opens it again read-only and sees what a
// writer added meanwhile.
TEST(LibraryFormat, ReopenReadsTheLibraryAgain) {
  std::string path = path_of("reopen.kvl");
  LMI_LIBRARY* writer = create_and_open(path);
  ASSERT_NE(nullptr, writer);
  ASSERT_EQ(0, write_entry(writer, "before", "1"));
  ASSERT_EQ(0, LM_CloseFile(writer));
  LMI_LIBRARY* cached = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, cached);
  ASSERT_EQ(0, LM_CloseHandle(cached));
  writer = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, writer);
  std::string later = pattern(9000, 6);
  ASSERT_EQ(0, write_entry(writer, "later", later));
  ASSERT_EQ(0, LM_CloseFile(writer));
  ASSERT_EQ(0, LM_ReopenFile(cached));
  std::string back;
  ASSERT_TRUE(read_entry(cached, "later", &back));
  EXPECT_TRUE(back == later);
  ASSERT_TRUE(read_entry(cached, "before", &back));
  EXPECT_EQ("1", back);
  EXPECT_EQ(0, LM_CloseFile(cached));
}

// The tolerant search finds a record that lies in the root's left child
// although its name falls into the root's range; the normal search does not.
TEST(LibraryDirectory, TolerantSearchLooksIntoTheRootsChildren) {
  std::vector<unsigned char> img(4096 + 3072, 0);
  put_text(img, 0, "HDR*");
  put_text(img, 4, "Korvanthemis");
  put_text(img, 18, "0600");
  put_text(img, 512, "FRE*");
  img[520] = 0xFF;
  img[521] = 0xFC;  // the child's six blocks 9 to 14
  auto node = [&](size_t at, unsigned parent, unsigned left, std::vector<const char*> names) {
    put_text(img, at, "NOD*");
    put32(img, at + 4, left);
    put32(img, at + 8, parent);
    size_t pos = 32;
    for (const char* n : names) {
      put_text(img, at + pos, "ENT*");
      put_text(img, at + pos + 4, "0600");
      put16(img, at + pos + 22, static_cast<unsigned>(strlen(n) + 1));
      put_text(img, at + pos + 24, n);
      pos += 24 + strlen(n) + 1;
    }
    put16(img, at + 16, static_cast<unsigned>(3072 - pos));
    put16(img, at + 18, static_cast<unsigned>(32 + 24 + (names.size() - 1) * 26));  // one-letter names
    put16(img, at + 20, static_cast<unsigned>(names.size()));
    put16(img, at + 22, 32 + 24);
  };
  node(1024, 0, 4096, {"a", "z"});
  node(4096, 1024, 0, {"k"});
  std::string path = path_of("tolerant.kvl");
  put_file(path, img);
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, lib);
  EXPECT_EQ(LM_IN_NODE, LM_DirSearch(lib, "k"));
  EXPECT_EQ(LM_FOUND, LM_DirSearchTolerant(lib, "k"));
  EXPECT_STREQ("k", LM_DirRecord(lib)->name);
  EXPECT_EQ(LM_FOUND, LM_DirSearchTolerant(lib, "z"));
  EXPECT_NE(LM_FOUND, LM_DirSearchTolerant(lib, "m"));
  EXPECT_EQ(0, LM_CloseFile(lib));
}
