// Randomly damaged copies of a sound library (bytes changed, the file cut
// short or lengthened, blocks swapped; a fixed seed, so that a failure comes
// back) through listing, reading, an insert and a delete. Every operation
// answers a code; an update that answers 0 reads back what it did, keeps
// every other entry as it read before, and leaves a library that the
// independent checker accepts when it accepted the copy before; a refused
// update leaves the file byte for byte as it was.
#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "lmitest.h"

using namespace lmitest;

namespace {

using Bytes = std::vector<unsigned char>;
using Reads = std::map<std::string, std::string>;

std::string entry_name(int i) { return "m_entry" + std::to_string(i) + ".srw"; }

// A sound library of many entries: empty ones, one-block and multi-block
// chains, comments, enough names for several directory nodes, and a
// check-out list.
Bytes sound_library(const std::string& p, int entries) {
  unlink(p.c_str());
  EXPECT_EQ(0, LMI_CreateLibrary(pool(), p.c_str(), "mutants"));
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  EXPECT_NE(nullptr, lib);
  if (!lib) return {};
  std::mt19937 rng(7);
  for (int i = 0; i < entries; ++i) {
    size_t size = i % 7 == 0 ? 0 : i % 10 == 0 ? 600 + rng() % 1500 : rng() % 300;
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    EXPECT_EQ(0, write_entry(lib, entry_name(i), data, i % 3 ? nullptr : "a comment")) << i;
  }
  EXPECT_EQ(0, LMI_CloseLibrary(lib));
  EXPECT_EQ(0, LMI_CheckRegisterEntry(pool(), p.c_str(), entry_name(3).c_str()));
  return file_bytes(p);
}

// One damaged copy: `kind` 0 changes 1 to 4 bytes (each within the header
// area, where the root node and free space lie, or anywhere), 1 cuts the
// file, 2 lengthens it (by whole zero blocks, or by bytes of one value),
// 3 swaps two blocks.
Bytes mutate(const Bytes& base, int kind, std::mt19937& rng) {
  Bytes b = base;
  switch (kind) {
    case 0: {
      int n = 1 + rng() % 4;
      for (int i = 0; i < n; ++i) {
        size_t at = rng() % 3 ? rng() % b.size() : rng() % 4096;
        b[at] = rng() % 3 ? static_cast<unsigned char>(b[at] ^ (1u << rng() % 8)) : static_cast<unsigned char>(rng());
      }
      break;
    }
    case 1:
      b.resize(rng() % 2 ? rng() % b.size() / 512 * 512 : rng() % b.size());
      break;
    case 2:
      if (rng() % 2)
        b.resize(b.size() + 512 * (1 + rng() % 6), 0);
      else
        b.resize(b.size() + 1 + rng() % 3000, static_cast<unsigned char>(rng()));
      break;
    default: {
      size_t blocks = b.size() / 512;
      size_t x = rng() % blocks, y = rng() % blocks;
      std::swap_ranges(b.begin() + x * 512, b.begin() + x * 512 + 512, b.begin() + y * 512);
      break;
    }
  }
  return b;
}

int KVAPI collect(LMI_ENTRY_INFO* info, void* arg) {
  static_cast<std::vector<std::string>*>(arg)->push_back(info->name);
  return 0;
}

// What each named entry reads ("<code>" where it fails), "<listed>" for
// every other name the listing gives (a damaged name, which a search may or
// may not find where it stands out of order), and the listing's code under
// the empty name; empty when the library does not open.
Reads read_all(const std::string& p, const std::vector<std::string>& names) {
  Reads out;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  if (!lib) return out;
  std::vector<std::string> listed;
  out[""] = std::to_string(LMI_ListEntries(lib, ".*", collect, &listed));
  for (const std::string& n : names) out[n] = read_entry(lib, n);
  for (const std::string& n : listed)
    if (!out.count(n)) out[n] = "<listed>";
  LMI_ENTRY_INFO info;
  EXPECT_LE(LMI_EntryInformation(lib, names[0].c_str(), &info), 0);
  EXPECT_EQ(0, LMI_CloseLibrary(lib));
  return out;
}

// An insert (delete empty) or the delete of the named entry on an update
// open: its code, 1 when the open is refused.
int update(const std::string& p, const std::string& deleted, const std::string& added) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  if (!lib) return 1;
  int rc = deleted.empty() ? write_entry(lib, "added.srw", added) : LMI_DeleteEntry(lib, deleted.c_str());
  int c = LMI_CloseLibrary(lib);
  return rc ? rc : c;
}

// The checker's verdict on each file, in one run: the problems of each file
// it rejects.
std::map<std::string, std::string> rejected_by_checker(const std::vector<std::string>& files) {
  std::map<std::string, std::string> rejected;
  if (files.empty()) return rejected;
  std::string list = path("checker_files.txt");
  {
    std::ofstream out(list);
    for (const std::string& f : files) out << f << '\n';
  }
  std::string cmd = "xargs -a '" + list + "' python3 '" + std::string(KV_SOURCE_DIR) +
                    "/../../../tools/libcheck/libcheck.py' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  EXPECT_NE(nullptr, pipe);
  if (!pipe) return rejected;
  std::set<std::string> seen;
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::string s = line;
    size_t colon = s.find(": ");
    EXPECT_NE(std::string::npos, colon) << s;
    if (colon == std::string::npos) continue;
    std::string file = s.substr(0, colon);
    seen.insert(file);
    if (s.compare(colon, std::string::npos, ": ok\n") != 0) rejected[file] += s.substr(colon + 2);
  }
  pclose(pipe);
  EXPECT_EQ(seen.size(), files.size()) << "the checker did not judge every file";
  return rejected;
}

// Scratch room for the copies: memory when there is some, since the
// library writes through to the disk.
std::string scratch_folder() {
  std::string f = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : dir()) + "/lmi_mutants." +
                  std::to_string(getpid());
  std::filesystem::create_directories(f);
  return f;
}

}  // namespace

TEST(LmiMutants, DamagedCopiesAnswerCodesAndUpdatesKeepTheOtherEntries) {
  const int kEntries = 90, kMutants = 2000;
  const std::string folder = scratch_folder();
  const Bytes base = sound_library(path("mutant_base.kvl"), kEntries);
  ASSERT_FALSE(base.empty());
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) names.push_back(entry_name(i));
  names.push_back("added.srw");

  // Every copy first, so that the checker judges them all in one run.
  std::mt19937 rng(20261227);
  std::vector<std::string> copies;
  for (int m = 0; m < kMutants; ++m) {
    copies.push_back(folder + "/m" + std::to_string(m) + ".kvl");
    put_bytes(copies.back(), mutate(base, m % 4, rng));
  }
  const std::map<std::string, std::string> rejected_before = rejected_by_checker(copies);
  EXPECT_LT(rejected_before.size(), copies.size()) << "no copy is sound: the mutations test nothing";

  std::vector<std::string> to_check;  // updated copies the checker accepted before
  int updated = 0, refused = 0;
  for (int m = 0; m < kMutants; ++m) {
    const std::string& p = copies[m];
    SCOPED_TRACE(p);
    const Bytes before = file_bytes(p);
    const Reads reads = read_all(p, names);
    std::string deleted = m % 2 ? entry_name(static_cast<int>(rng() % kEntries)) : std::string();
    std::string added(static_cast<size_t>(rng() % 1500), static_cast<char>('a' + m % 26));
    int rc = update(p, deleted, added);
    if (rc != 0) {
      ++refused;
      EXPECT_TRUE(rc == 1 || rc < 0) << rc;
      EXPECT_TRUE(before == file_bytes(p)) << "a refused update (" << rc << ") changed the file";
      continue;
    }
    ++updated;
    Reads after = read_all(p, names);
    const std::string touched = deleted.empty() ? "added.srw" : deleted;
    // A deleted entry is not found (or, where the search now goes past its
    // old node into a damaged one, reported damaged).
    if (deleted.empty())
      EXPECT_EQ(added, after[touched]);
    else
      EXPECT_TRUE(after[touched] == "<" + std::to_string(LMI_E_NOTFOUND) + ">" ||
                  after[touched] == "<" + std::to_string(LMI_E_DAMAGED) + ">")
          << after[touched].size() << " bytes read";
    auto damage = rejected_before.find(p);
    for (const auto& [name, data] : reads) {
      if (name == touched) continue;
      EXPECT_TRUE(after.count(name) && after[name] == data) << name << " changed by the update";
    }
    if (damage == rejected_before.end()) to_check.push_back(p);
  }
  // Both kinds of outcome occur, so that the test has something to compare.
  RecordProperty("updated", updated);
  RecordProperty("refused", refused);
  RecordProperty("sound_before", static_cast<int>(copies.size() - rejected_before.size()));
  EXPECT_GT(updated, 0);
  EXPECT_GT(refused, 0);
  for (const auto& [file, problems] : rejected_by_checker(to_check))
    ADD_FAILURE() << file << ": rejected after an update that answered 0:\n" << problems;
  std::filesystem::remove_all(folder);
}
