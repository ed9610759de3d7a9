// Many random inserts, replacements and deletes of entries: the library
// stays sound for the independent checker, every entry reads back as it was
// written, and a listing names each entry once.
#include <map>
#include <random>

#include "libtest.h"

using namespace libtest;

TEST(LibraryRandom, TenThousandOperations) {
  std::string path = dir() + "/random.kvl";
  ASSERT_EQ(0, LM_CreateFile(path.c_str(), "random"));
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  std::mt19937 rng(20261221);
  std::map<std::string, std::string> model;
  auto random_name = [&] {
    std::string name;
    int parts = 1 + rng() % 4;
    for (int i = 0; i < parts; ++i) {
      if (rng() % 3 == 0) {
        static const char* const kanji[] = {"\x8a\xbf", "\x8e\x9a", "\x83\x65", "\x83\x5c", "\x95\x5c", "\x88\xea"};
        name += kanji[rng() % 6];  // double-byte characters, trail bytes such as 0x5C among them
      } else {
        name += static_cast<char>('a' + rng() % 26);
      }
    }
    // Long names too, so that the tree has many nodes to split and merge.
    if (rng() % 2) name += std::string(rng() % 60, static_cast<char>('a' + rng() % 26));
    return name + (rng() % 2 ? ".pbd" : "");
  };
  std::bernoulli_distribution small(0.3);
  int with_children = 0;  // checkpoints at which the root had subtrees
  for (int op = 1; op <= 10000; ++op) {
    bool remove = !model.empty() && (model.size() > 250 || rng() % 5 < 2);
    if (remove) {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      ASSERT_EQ(0, delete_entry(lib, it->first)) << "op " << op;
      model.erase(it);
    } else {
      std::string name = random_name();
      size_t size = small(rng) ? rng() % 600 : rng() % 102401;
      std::string data(size, '\0');
      for (char& c : data) c = static_cast<char>(rng());
      ASSERT_EQ(0, write_entry(lib, name, data)) << "op " << op;
      model[name] = data;
    }
    if (op % 500) continue;
    const LM_NODE* root = reinterpret_cast<const LM_NODE*>(lib->area + LM_ROOT_OFFSET);
    with_children += root->left && root->right;
    ASSERT_EQ(0, LM_FlushFreeSpace(lib));
    ASSERT_EQ("", check(path)) << "after op " << op;
    for (const auto& [name, data] : model) {
      std::string back;
      ASSERT_TRUE(read_entry(lib, name, &back)) << name;
      ASSERT_TRUE(back == data) << name;
    }
    std::vector<std::string> listed = list_names(lib);
    std::map<std::string, int> seen;
    for (const std::string& n : listed) seen[n]++;
    ASSERT_EQ(model.size(), listed.size());
    for (const auto& [name, data] : model) ASSERT_EQ(1, seen[name]) << name;
  }
  EXPECT_GT(with_children, 10);
  ASSERT_EQ(0, LM_CloseFile(lib));
  EXPECT_EQ("", check(path));
}

// Names that arrive in nearly sorted order (as a build writes them) fill the
// nodes: a full node gives half of its records to a new node, so the tree
// has few nodes and short search paths.
TEST(LibraryRandom, SplitsKeepNodesFull) {
  std::string path = dir() + "/sorted.kvl";
  ASSERT_EQ(0, LM_CreateFile(path.c_str(), nullptr));
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  constexpr int kNames = 3000;
  DWORD record_bytes = 0;
  for (int i = 0; i < kNames; ++i) {
    std::string name = "entry" + std::to_string(i) + (i % 2 ? ".rzo" : ".srj");
    record_bytes += static_cast<DWORD>(LM_ENTRY_HEAD + name.size() + 1);
    ASSERT_GE(LM_DirSearch(lib, name.c_str()), LM_IN_NODE);
    ASSERT_EQ(0, LM_DirPlace(lib, name.c_str())) << name;
  }
  ASSERT_EQ(0, LM_CloseFile(lib));
  EXPECT_EQ("", check(path));
  // Entries without data: the file is the first blocks and the nodes.
  long long nodes = (file_size(path) - LM_NEW_LIBRARY_SIZE) / 3072 + 1;
  EXPECT_LE(nodes, record_bytes / (3040 / 2) + 2) << "nodes are less than half full";

  LMI_LIBRARY* reader = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, reader);
  DWORD longest = 0;
  for (int i = 0; i < kNames; i += 7) {
    std::string name = "entry" + std::to_string(i) + (i % 2 ? ".rzo" : ".srj");
    LM_CloseHandle(reader);
    ASSERT_EQ(0, LM_ReopenFile(reader));  // an empty node cache: the path is read
    DWORD before = reader->node_reads;
    ASSERT_EQ(LM_FOUND, LM_DirSearch(reader, name.c_str())) << name;
    longest = std::max(longest, reader->node_reads - before);
  }
  EXPECT_LE(longest, static_cast<DWORD>(nodes / 2)) << "the tree is a chain";
  EXPECT_EQ(0, LM_CloseFile(reader));
}
