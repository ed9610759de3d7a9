// Damaged libraries: every file of the library folder's testdata damages one
// field (a count, a length, an offset, a link, the header). Listing, lookup,
// reading, check-out records and updates on each answer the damaged-library
// code or refuse the open, never crash, and leave the file byte for byte as
// it was.
#include <sys/stat.h>

#include <map>

#include "lmitest.h"

using namespace lmitest;

namespace {

std::string fixture(const char* name) { return std::string(KV_SOURCE_DIR) + "/../library/testdata/" + name; }

std::string copy_fixture(const char* name) {
  std::string p = path(name);
  unlink(p.c_str());
  std::vector<unsigned char> b = file_bytes(fixture(name));
  EXPECT_FALSE(b.empty()) << name;
  put_bytes(p, b);
  return p;
}

int KVAPI collect(LMI_ENTRY_INFO* info, void* arg) {
  static_cast<std::vector<std::string>*>(arg)->push_back(info->name);
  return 0;
}

// The codes the read-only operations answer, the data of every listed entry
// read to its end.
std::vector<int> read_all(const std::string& p) {
  std::vector<int> codes;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  if (!lib) return codes;
  std::vector<std::string> names;
  codes.push_back(LMI_ListEntries(lib, ".*", collect, &names));
  names.push_back("w_entry037.srw");
  for (const std::string& n : names) {
    LMI_ENTRY_INFO info;
    codes.push_back(LMI_EntryInformation(lib, n.c_str(), &info));
    int rc = LMI_OpenEntry(lib, n.c_str(), LM_ENTRY_READ, nullptr);
    codes.push_back(rc);
    if (rc == 0) {
      char buf[4096];
      int got;
      while ((got = LMI_ReadEntry(lib, buf, sizeof buf)) > 0) {
      }
      codes.push_back(got);
      codes.push_back(LMI_CloseEntry(lib));
    }
  }
  char user[256], other[256];
  BYTE status;
  codes.push_back(LMI_IsEntryCheckedOut(lib, "w_entry037.srw", user, &status, other));
  std::vector<char> list(1 << 16);
  codes.push_back(LMI_GetCheckOutEntries(lib, list.data()));
  EXPECT_EQ(0, LMI_CloseLibrary(lib));
  return codes;
}

// The code of one update on an update open: an insert of a new entry, or
// the delete of the named one; 1 when the open is refused.
int update(const std::string& p, const char* deleted) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  if (!lib) return 1;
  int rc;
  if (deleted) {
    rc = LMI_DeleteEntry(lib, deleted);
  } else if ((rc = LMI_OpenEntry(lib, "added.srw", LM_ENTRY_WRITE, nullptr)) == 0) {
    rc = LMI_WriteEntry(lib, "new data", 8) < 0 ? -1 : 0;
    int c = LMI_CloseEntry(lib);
    if (!rc) rc = c;
  }
  LMI_CloseLibrary(lib);
  return rc;
}

bool has(const std::vector<int>& codes, int code) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

// Each file with what reading reports (a damaged free-space bitmap does not
// hinder reading, and a chain read stops at its recorded length) and the updates that touch the damage: a damaged header,
// free space or root refuses every update, a damaged data chain the delete of
// its entry.
TEST(LmiDamaged, EachDamageIsRefusedAndChangesNothing) {
  const struct {
    const char* file;
    bool reads_report;
    bool every_update;
    const char* damaged_entry;
  } cases[] = {
      {"bitmap_header_free.kvl", false, true, "w_entry037.srw"},
      {"chain_self_loop.kvl", false, false, "w_entry037.srw"},
      {"chain_loop_within_length.kvl", true, false, "w_entry037.srw"},
      {"checkout_length_huge.kvl", true, true, "w_entry365.srw"},
      {"checkout_length_past_chain.kvl", true, true, "w_entry037.srw"},
      {"checkout_short_chain_on_delete.kvl", true, false, "w_entry037.srw"},
      {"length_larger_than_chain.kvl", true, false, "w_entry037.srw"},
      {"lowest_name_past_node.kvl", true, true, "w_entry185.srw"},
      {"name_length_too_large.kvl", true, true, "w_entry037.srw"},
      {"node_name_twice.kvl", true, true, "w_entry037.srw"},
      {"node_names_out_of_order.kvl", true, true, "w_entry037.srw"},
      {"no_valid_header.kvl", true, true, "w_entry037.srw"},
      {"node_count_too_large.kvl", true, true, "w_entry037.srw"},
      {"node_free_too_large.kvl", true, true, "w_entry037.srw"},
      {"record_offset_overflow.kvl", true, true, "w_entry037.srw"},
      {"record_past_node_on_delete.kvl", true, true, "w_entry037.srw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string p = copy_fixture(c.file);
    const std::vector<unsigned char> before = file_bytes(p);
    std::vector<int> reads = read_all(p);
    // Opened: the damage is reported; a refused open has nothing to report.
    if (c.reads_report) {
      EXPECT_TRUE(reads.empty() || has(reads, LMI_E_DAMAGED));
    }
    std::vector<int> updates = {update(p, c.damaged_entry)};
    if (c.every_update) updates.push_back(update(p, nullptr));
    for (int u : updates) EXPECT_TRUE(u == 1 || u == LMI_E_DAMAGED) << u;
    EXPECT_TRUE(before == file_bytes(p));
  }
}

namespace {

// Every listed entry's data as it reads ("<code>" where it fails), by name;
// empty when the library does not open.
std::map<std::string, std::string> entries_read(const std::string& p) {
  std::map<std::string, std::string> out;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  if (!lib) return out;
  std::vector<std::string> names;
  LMI_ListEntries(lib, ".*", collect, &names);
  for (const std::string& n : names) out[n] = read_entry(lib, n);
  EXPECT_EQ(0, LMI_CloseLibrary(lib));
  return out;
}

}  // namespace

// Libraries whose blocks disagree with their directory (found by fuzzing:
// each update answered 0 and lost an entry): a file cut short within an
// entry's chain, which an insert would append over and the delete of that
// entry then free; a block in use that the bitmap marks free, which the
// allocator would give to a new entry; a node whose lowest name field names
// another record and a child out of tree order, where inserts would go to
// the wrong node; a node holding one name twice, where the delete would take
// one and leave the other. Two inserts, then a delete, on one update open:
// either each answers 0 and every other entry reads as before, or each is
// refused with the damaged-library code and the file keeps its bytes.
TEST(LmiDamaged, UpdatesOverBlocksAtOddsWithTheDirectoryWriteNothing) {
  const struct {
    const char* file;
    const char* deleted;
  } cases[] = {
      {"chain_past_cut_end.kvl", "f_func111.srw"},        {"small_chain_past_cut_end.kvl", "w_entry148.win"},
      {"used_block_marked_free.kvl", "w_entry185.srw"},   {"first_block_marked_free.kvl", "w_entry185.srw"},
      {"node_names_out_of_order.kvl", "w_entry037.srw"}, {"node_name_twice.kvl", "w_entry037.srw"},
  };
  const std::string added(1200, 'n'), small(30, 's');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string p = copy_fixture(c.file);
    const std::vector<unsigned char> before = file_bytes(p);
    const std::map<std::string, std::string> read_before = entries_read(p);
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
    ASSERT_NE(nullptr, lib);
    const int codes[] = {write_entry(lib, "zz_new_entry", added), write_entry(lib, "aa_new", small),
                         LMI_DeleteEntry(lib, c.deleted)};
    EXPECT_EQ(0, LMI_CloseLibrary(lib));
    if (codes[0] || codes[1] || codes[2]) {
      for (int code : codes) EXPECT_EQ(LMI_E_DAMAGED, code);
      EXPECT_TRUE(before == file_bytes(p)) << "a refused update changed the file";
      continue;
    }
    std::map<std::string, std::string> read_after = entries_read(p);
    EXPECT_EQ(added, read_after["zz_new_entry"]);
    EXPECT_EQ(small, read_after["aa_new"]);
    EXPECT_EQ(0u, read_after.count(c.deleted));
    for (const auto& [name, data] : read_before)
      if (name != c.deleted) {
        EXPECT_EQ(data, read_after[name]) << name << " changed by the update";
      }
  }
}

namespace {

using Bytes = std::vector<unsigned char>;

unsigned u32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | unsigned(b[at + 3]) << 24; }
unsigned u16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
void set_u32(Bytes& b, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> 8 * i);
}
void set_u16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// The file offset of the record of the name.
size_t record_of(const Bytes& b, const std::string& name) {
  for (size_t at = 0; at + 24 + name.size() < b.size(); ++at)
    if (memcmp(&b[at], "ENT*", 4) == 0 && memcmp(&b[at + 24], name.c_str(), name.size() + 1) == 0) return at;
  ADD_FAILURE() << "no record " << name;
  return 0;
}

// A library whose entries a.srw (two blocks), b.srw (one), c.srw (two) and
// d.srw (none) lie on the blocks from 9 on; with `more`, a further 200
// entries that fill several directory nodes.
Bytes small_library(const std::string& p, bool more) {
  unlink(p.c_str());
  EXPECT_EQ(0, LMI_CreateLibrary(pool(), p.c_str(), "odds"));
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  EXPECT_NE(nullptr, lib);
  if (!lib) return {};
  EXPECT_EQ(0, write_entry(lib, "a.srw", std::string(600, 'a')));
  EXPECT_EQ(0, write_entry(lib, "b.srw", std::string(100, 'b')));
  EXPECT_EQ(0, write_entry(lib, "c.srw", std::string(1000, 'c')));
  EXPECT_EQ(0, write_entry(lib, "d.srw", ""));
  for (int i = 0; more && i < 200; ++i) {
    char name[16];
    snprintf(name, sizeof name, "e%03d.srw", i);
    EXPECT_EQ(0, write_entry(lib, name, name));
  }
  EXPECT_EQ(0, LMI_CloseLibrary(lib));
  return file_bytes(p);
}

// A record of the child of the root moved across the root's range: the
// left child's highest name made to sort above the root's lowest, or the
// right child's lowest below the root's highest. Each node stays sound on
// its own.
void child_out_of_order(Bytes& b) {
  const size_t root = 1024;
  unsigned left = u32(b, root + 4), right = u32(b, root + 12);
  ASSERT_TRUE(left || right) << "the entries fill one node";
  size_t child = left ? left : right;
  size_t name = child + u16(b, child + (left ? 18 : 22));
  ASSERT_EQ('e', b[name]);
  b[name] = left ? 'z' : 'a';
}

// The child of the root, whose parent link is made to name the child itself.
void child_parent_itself(Bytes& b) {
  unsigned child = u32(b, 1024 + 4) ? u32(b, 1024 + 4) : u32(b, 1024 + 12);
  ASSERT_NE(0u, child) << "the entries fill one node";
  set_u32(b, child + 8, child);
}

// The root emptied of its records while it keeps its children.
void root_empty_with_children(Bytes& b) {
  ASSERT_TRUE(u32(b, 1024 + 4) || u32(b, 1024 + 12)) << "the entries fill one node";
  set_u16(b, 1024 + 16, 3040);
  set_u16(b, 1024 + 18, 0);
  set_u16(b, 1024 + 20, 0);
  set_u16(b, 1024 + 22, 0);
  memset(&b[1024 + 32], 0, 3040);
}

}  // namespace

// Blocks at odds with the directory, and names out of order, each made on
// a sound library: an update open opens and reads, but every change (an
// insert, a replacement, a delete) answers the damaged-library code and
// the file keeps its bytes. Where the damage lies in the blocks, entries
// still read through the update open.
TEST(LmiDamaged, ChangesAreRefusedBeforeTheFirstWrite) {
  const struct {
    const char* what;
    bool more;
    void (*damage)(Bytes&);
    bool blocks;  // the damage lies in the blocks, not the directory
  } cases[] = {
      {"b's block marked free", false, [](Bytes& b) { b[512 + 8 + 1] &= ~0x20; }, true},
      {"c's chain on b's block", false,
       [](Bytes& b) {
         size_t bb = record_of(b, "b.srw"), cc = record_of(b, "c.srw");
         set_u32(b, cc + 8, u32(b, bb + 8));
         set_u32(b, cc + 12, u32(b, bb + 12));
       },
       true},
      {"file cut within c's chain", false, [](Bytes& b) { b.resize(4096 + 4 * 512); }, true},
      {"lowest field naming the highest record", false, [](Bytes& b) { set_u16(b, 1024 + 22, u16(b, 1024 + 18)); },
       false},
      {"a name twice", false, [](Bytes& b) { memcpy(&b[record_of(b, "c.srw") + 24], "b.srw", 5); }, false},
      {"a child's name across the root's range", true, child_out_of_order, false},
      {"a child's parent link naming itself", true, child_parent_itself, false},
      {"an empty root with children", true, root_empty_with_children, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("odds.kvl");
    Bytes b = small_library(p, c.more);
    ASSERT_FALSE(b.empty());
    c.damage(b);
    put_bytes(p, b);
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
    ASSERT_NE(nullptr, lib);
    if (c.blocks) {
      EXPECT_EQ(std::string(600, 'a'), read_entry(lib, "a.srw"));
    }
    // An entry the damage leaves in the directory, the last one written;
    // where the root is empty a search finds none.
    const char* kept = c.more ? "e199.srw" : "d.srw";
    const int deleted = c.damage == root_empty_with_children ? LMI_E_NOTFOUND : LMI_E_DAMAGED;
    EXPECT_EQ(LMI_E_DAMAGED, write_entry(lib, "new.srw", "new"));
    EXPECT_EQ(LMI_E_DAMAGED, write_entry(lib, kept, "replaced"));
    EXPECT_EQ(deleted, LMI_DeleteEntry(lib, kept));
    EXPECT_EQ(deleted, LMI_DeleteEntry(lib, "c.srw"));
    if (c.blocks) {
      EXPECT_EQ(std::string(600, 'a'), read_entry(lib, "a.srw"));
    }
    EXPECT_EQ(0, LMI_CloseLibrary(lib));
    // The comment of a write-only open, whose refusal leaves the open's
    // header as it was.
    lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_WRITE, 0);
    ASSERT_NE(nullptr, lib);
    LMI_LIBRARY_INFO info = {0, 0, "changed"};
    EXPECT_EQ(LMI_E_DAMAGED, LMI_ModifyLibrary(lib, &info));
    EXPECT_EQ(0, LMI_LibraryInformation(lib, &info));
    EXPECT_STREQ("odds", info.comment);
    EXPECT_EQ(0, LMI_CloseLibrary(lib));
    EXPECT_TRUE(b == file_bytes(p)) << "a refused change wrote";
  }
}
