// Damaged libraries: every file of the library folder's testdata damages one
// field (a count, a length, an offset, a link, the header). Listing, lookup,
// reading, check-out records and updates on each answer the damaged-library
// code or refuse the open, never crash, and leave the file byte for byte as
// it was.
#include <sys/stat.h>

#include "lmitest.h"

using namespace lmitest;

namespace {

std::string fixture(const char* name) { return std::string(KV_SOURCE_DIR) + "/../library/testdata/" + name; }

std::string copy_fixture(const char* name) {
  std::string p = path(name);
  unlink(p.c_str());
  std::vector<unsigned char> b = file_bytes(fixture(name));
  EXPECT_FALSE(b.empty()) << name;
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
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
