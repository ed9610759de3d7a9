// Commits of an update open: a writer (a child process) that dies at any of
// its writes (before the write, halfway through it, or as in a loss of power
// that also loses writes not yet flushed to the disk) leaves the library as
// last committed; the checker and a reader see that library whole, and the
// next update open puts the file back. A reader in another process sees
// every commit whole while a writer commits again and again.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "libtest.h"

using namespace libtest;

namespace {

namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;
// A session's changes in order: data to write, or none to delete.
using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

std::string data_for(const std::string& name, int version, size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 7 + name[1] * 13 + name[3] * 5 + version * 31) & 0xFF);
  return s;
}

std::string name_of(const char* kind, int i) {
  char buf[24];
  snprintf(buf, sizeof buf, "%s%03d.rzo", kind, i);
  return buf;
}

// Every entry of the library, read through a read-only open.
Contents read_all(const std::string& path) {
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  if (!lib) return {{"<no open>", ""}};
  Contents got;
  for (const std::string& name : list_names(lib))
    if (!read_entry(lib, name, &got[name])) got[name] = "<read failed>";
  LM_CloseFile(lib);
  return got;
}

int change(LMI_LIBRARY* lib, const Changes& changes) {
  for (const auto& [name, data] : changes)
    if (int rc = data ? write_entry(lib, name, *data) : delete_entry(lib, name)) return rc;
  return 0;
}

void change(Contents& c, const Changes& changes) {
  for (const auto& [name, data] : changes)
    if (data)
      c[name] = *data;
    else
      c.erase(name);
}

// The committed library: entries over a tree of several nodes.
Contents make_base(const std::string& path) {
  Contents base;
  Changes fill;
  for (int i = 0; i < 240; ++i) {
    std::string name = name_of("e", (i * 97) % 240);
    fill.emplace_back(name, data_for(name, 0, 300 + (i * 53) % 1700));
  }
  change(base, fill);
  EXPECT_EQ(0, LM_CreateFile(path.c_str(), "base"));
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  EXPECT_NE(nullptr, lib);
  if (!lib) return base;
  EXPECT_EQ(0, change(lib, fill));
  EXPECT_EQ(0, LM_CloseFile(lib));
  return base;
}

// Session `round` (1 or 2): new entries in several nodes, replaced ones
// (new chains, the old released) and deleted ones.
Changes session_changes(int round) {
  Changes c;
  for (int i = 0; i < 10; ++i) {
    std::string name = name_of("e", i * 23 + round) + "x";
    c.emplace_back(name, data_for(name, round, 700 + i * 900));
  }
  for (int i : {5, 60, 130, 200}) c.emplace_back(name_of("e", i + round), data_for(name_of("e", i), 2, 2500));
  for (int i : {7, 77, 177}) c.emplace_back(name_of("e", i + round * 2), std::nullopt);
  return c;
}

// Runs the sessions one after the other in a child process whose writes
// end at write n (kind LM_FAULT_*): true when the process ended there,
// false when it closed the library after the last session.
bool sessions_in_child(const std::string& path, const std::vector<Changes>& sessions, int n, int kind) {
  pid_t child = fork();
  if (child == 0) {
    LM_TestFailWrite(n, kind);
    for (const Changes& changes : sessions) {
      LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
      if (!lib) _exit(2);
      int rc = change(lib, changes);
      if (LM_CloseFile(lib) || rc) _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == LM_FAULT_EXIT)) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == LM_FAULT_EXIT;
}

}  // namespace

// Two sessions, each committed at its close: an end at any write leaves
// the library as it was before the first, between them, or after the
// second, and an end at a later write never an older one.
TEST(LibraryCommit, WriterEndingAtAnyWriteLeavesTheLastCommit) {
  std::string base_path = dir() + "/crash-base.kvl", path = dir() + "/crash.kvl";
  const std::vector<Changes> sessions{session_changes(1), session_changes(2)};
  std::vector<Contents> states{make_base(base_path)};
  for (const Changes& c : sessions) {
    states.push_back(states.back());
    change(states.back(), c);
  }

  const struct {
    int kind;
    const char* label;
  } kinds[] = {{LM_FAULT_END_BEFORE, "ends before write "},
               {LM_FAULT_END_HALF, "ends halfway through write "},
               {LM_FAULT_LOSE_UNFLUSHED, "loses power, and the writes not flushed, at write "},
               {LM_FAULT_LOSE_EARLIER, "loses power, and the writes not flushed but the newest, at write "}};
  for (const auto& k : kinds) {
    size_t committed = 0;
    int journals = 0, n = 1;
    // The files as the writer left them (with their journals) and as the
    // next update open put them back, for the checker's one run over each.
    std::vector<std::string> left, put_back;
    for (;; ++n) {
      ASSERT_LT(n, 500) << "the session never closed";
      fs::copy_file(base_path, path, fs::copy_options::overwrite_existing);
      fs::remove(path + "-journal");
      bool ended = sessions_in_child(path, sessions, n, k.kind);
      std::string copy = dir() + "/left" + std::to_string(n) + ".kvl";
      fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
      fs::remove(copy + "-journal");
      if (fs::exists(path + "-journal")) {
        fs::copy_file(path + "-journal", copy + "-journal");
        ++journals;
      }
      left.push_back(copy);
      // Read as it was left: through a journal left behind, if any.
      Contents got = read_all(path);
      size_t state = std::find(states.begin(), states.end(), got) - states.begin();
      ASSERT_LT(state, states.size()) << k.label << n << ": no committed library";
      // Once a commit is on the disk, a later end keeps it.
      ASSERT_GE(state, committed) << k.label << n;
      committed = state;
      // The next update open puts the file back and removes the journal.
      LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
      ASSERT_NE(nullptr, lib) << k.label << n;
      ASSERT_EQ(0, LM_CloseFile(lib));
      EXPECT_FALSE(fs::exists(path + "-journal")) << k.label << n;
      ASSERT_TRUE(got == read_all(path)) << k.label << n;
      put_back.push_back(dir() + "/back" + std::to_string(n) + ".kvl");
      fs::copy_file(path, put_back.back(), fs::copy_options::overwrite_existing);
      if (!ended) break;
    }
    EXPECT_EQ("", check(left)) << k.label;
    EXPECT_EQ("", check(put_back)) << k.label;
    for (const std::string& p : left) fs::remove(p + "-journal");
    for (const auto* files : {&left, &put_back})
      for (const std::string& p : *files) fs::remove(p);
    EXPECT_EQ(2u, committed) << k.label;
    // The sessions' data blocks, their commits' new blocks, the journals,
    // the pages in place and the journals' ends are writes of their own.
    EXPECT_GT(n, 40) << k.label;
    EXPECT_GT(journals, 3) << k.label << ": no end fell between a journal and its removal";
  }
}

namespace {

std::vector<std::string> names_of(const Contents& c) {
  std::vector<std::string> names;
  for (const auto& [name, data] : c) names.push_back(name);
  return names;
}

}  // namespace

// A writer that waits at one of its writes, for each of them in turn, while
// a reader in this process lists the library again and again: every listing
// shows the library before the session or after it, also when the writer
// waits between two of its writes in place (the reader waits for the commit).
TEST(LibraryCommit, ReaderNeverSeesACommitHalfWritten) {
  std::string base_path = dir() + "/pause-base.kvl", path = dir() + "/pause.kvl";
  const Changes changes = session_changes(1);
  Contents after = make_base(base_path);
  const std::vector<std::string> before_names = names_of(after);
  change(after, changes);
  const std::vector<std::string> after_names = names_of(after);
  int listings = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 500) << "the session never closed";
    fs::copy_file(base_path, path, fs::copy_options::overwrite_existing);
    LMI_LIBRARY* reader = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
    ASSERT_NE(nullptr, reader);
    pid_t child = fork();
    if (child == 0) {
      LM_TestFailWrite(n, LM_FAULT_PAUSE);
      LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
      if (!lib) _exit(2);
      int rc = change(lib, changes);
      // 1 when the session had fewer writes than n: every write was tried.
      _exit(LM_CloseFile(lib) || rc ? 3 : LM_TestWritesLeft() > 0);
    }
    int status = 0;
    for (bool done = false; !done;) {
      done = waitpid(child, &status, WNOHANG) == child;
      std::vector<std::string> names = list_names(reader);
      std::sort(names.begin(), names.end());
      ASSERT_TRUE(names == before_names || names == after_names) << "write " << n << ": a listing of neither library";
      ++listings;
    }
    std::vector<std::string> names = list_names(reader);
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(names == after_names) << "write " << n;
    LM_CloseFile(reader);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
    if (WEXITSTATUS(status) == 1) break;
  }
  EXPECT_GT(listings, 2 * 20);
}

namespace {

struct Listing {
  std::map<std::string, DWORD> lengths;
};

int KVAPI collect_length(LMI_LIBRARY*, const LM_ENTRY* e, void* arg) {
  static_cast<Listing*>(arg)->lengths[e->name] = e->length;
  return 0;
}

}  // namespace

// Commit v rewrites every "g" entry with data of 1000 + v bytes and adds
// entry "v" number v: a listing that sees a commit only in part shows two
// lengths, or a count of "v" entries that does not match them.
TEST(LibraryCommit, ReaderInAnotherProcessSeesEachCommitWhole) {
  std::string path = dir() + "/shared-commits.kvl";
  constexpr int kEntries = 40, kCommits = 30;
  ASSERT_EQ(0, LM_CreateFile(path.c_str(), nullptr));
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, lib);
  for (int i = 0; i < kEntries; ++i) ASSERT_EQ(0, write_entry(lib, name_of("g", i), data_for(name_of("g", i), 0, 1000)));
  ASSERT_EQ(0, LM_CloseFile(lib));

  pid_t writer = fork();
  if (writer == 0) {
    for (int v = 1; v <= kCommits; ++v) {
      LMI_LIBRARY* w = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
      if (!w) _exit(2);
      for (int i = 0; i < kEntries; ++i)
        if (write_entry(w, name_of("g", i), data_for(name_of("g", i), v, 1000 + v))) _exit(3);
      if (write_entry(w, name_of("v", v), "v")) _exit(3);
      if (LM_CloseFile(w)) _exit(4);
    }
    _exit(0);
  }
  LMI_LIBRARY* reader = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, reader);
  int last = 0, passes = 0, status = 0;
  for (bool done = false; !done;) {
    done = waitpid(writer, &status, WNOHANG) == writer;
    Listing l;
    ASSERT_EQ(0, LM_DirList(reader, collect_length, &l));
    ++passes;
    ASSERT_EQ(1u, l.lengths.count(name_of("g", 0)));
    int v = static_cast<int>(l.lengths[name_of("g", 0)]) - 1000;
    ASSERT_GE(v, last) << "an older commit after a newer one";
    last = v;
    ASSERT_EQ(static_cast<size_t>(kEntries + v), l.lengths.size()) << "pass " << passes;
    for (int i = 0; i < kEntries; ++i) ASSERT_EQ(static_cast<DWORD>(1000 + v), l.lengths[name_of("g", i)]) << i;
    for (int k = 1; k <= v; ++k) ASSERT_EQ(1u, l.lengths.count(name_of("v", k))) << k;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(kCommits, last);
  for (int i = 0; i < kEntries; ++i) {
    std::string got;
    ASSERT_TRUE(read_entry(reader, name_of("g", i), &got));
    EXPECT_TRUE(got == data_for(name_of("g", i), kCommits, 1000 + kCommits)) << i;
  }
  EXPECT_EQ(0, LM_CloseFile(reader));
  EXPECT_EQ("", check(path));
}
