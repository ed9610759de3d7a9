// The node cache of a read-only open: nodes are read from the file once while
// it is unchanged, and a change made by another process (a real one, forked)
// is seen at the next directory operation, also when it leaves the file's
// size as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "libtest.h"

using namespace libtest;

namespace {

namespace fs = std::filesystem;

std::string data_for(const std::string& name, int version) {
  std::string s(300 + (name.size() * 37 + version * 101) % 1700, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 7 + name[1] * 13 + version * 31) & 0xFF);
  return s;
}

std::string name_of(char kind, int i) {
  char buf[16];
  snprintf(buf, sizeof buf, "%c%04d.rzo", kind, i);
  return buf;
}

// Runs the change in a child process that opens the library for update.
void in_other_process(const std::string& path, const std::function<void(LMI_LIBRARY*)>& change) {
  pid_t child = fork();
  if (child == 0) {
    LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
    if (!lib) _exit(2);
    change(lib);
    _exit(LM_CloseFile(lib) == 0 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed: " << status;
}

// Every entry the reader is expected to hold, read through the reader.
void expect_contents(LMI_LIBRARY* reader, const std::map<std::string, std::string>& want,
                     const std::vector<std::string>& gone) {
  for (const auto& [name, data] : want) {
    std::string got;
    ASSERT_TRUE(read_entry(reader, name, &got)) << name;
    ASSERT_EQ(data, got) << name;
  }
  for (const std::string& name : gone) EXPECT_NE(LM_FOUND, LM_DirSearch(reader, name.c_str())) << name;
}

// A library of several hundred entries over a tree of several nodes.
std::map<std::string, std::string> fill(const std::string& path, int n) {
  std::map<std::string, std::string> all;
  EXPECT_EQ(0, LM_CreateFile(path.c_str(), nullptr));
  LMI_LIBRARY* lib = LM_OpenFile(pool(), path.c_str(), LM_MODE_UPDATE, 0);
  EXPECT_NE(nullptr, lib);
  if (!lib) return all;
  for (int i = 0; i < n; ++i) {
    std::string name = name_of('e', (i * 7919) % n);
    all[name] = data_for(name, 0);
    EXPECT_EQ(0, write_entry(lib, name, all[name]));
  }
  EXPECT_EQ(0, LM_CloseFile(lib));
  return all;
}

// The other process replaces an entry by one of a name of the same length
// and data of the same length: the file keeps its size. The write is an
// open of its own, so that it takes the blocks the delete released.
void swap_entry(const std::string& path, std::map<std::string, std::string>& all, const std::string& from,
                const std::string& to) {
  std::string data = all[from];
  in_other_process(path, [&](LMI_LIBRARY* lib) {
    if (delete_entry(lib, from)) _exit(4);
  });
  in_other_process(path, [&](LMI_LIBRARY* lib) {
    if (write_entry(lib, to, data)) _exit(4);
  });
  all.erase(from);
  all[to] = data;
}

}  // namespace

// A reader whose file has been quiet reads each node once; another process's
// changes (one that keeps the size, then growth that splits nodes and changes
// the root, rewrites and deletions) are all seen.
TEST(LibraryNodeCache, ReaderSeesAnotherProcessesChanges) {
  std::string path = dir() + "/shared.kvl";
  std::map<std::string, std::string> all = fill(path, 400);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  LMI_LIBRARY* reader = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, reader);
  expect_contents(reader, all, {});
  DWORD first_pass = reader->node_reads;
  EXPECT_GT(first_pass, 0u);
  expect_contents(reader, all, {});
  EXPECT_EQ(first_pass, reader->node_reads) << "the second pass read nodes from the file";

  long long size = file_size(path);
  swap_entry(path, all, name_of('e', 17), name_of('f', 17));
  ASSERT_EQ(size, file_size(path));
  expect_contents(reader, all, {name_of('e', 17)});

  in_other_process(path, [&](LMI_LIBRARY* lib) {
    for (int i = 0; i < 300; ++i)
      if (write_entry(lib, name_of(static_cast<char>('a' + i % 3), i), data_for(name_of(static_cast<char>('a' + i % 3), i), 1))) _exit(4);
    for (int i = 0; i < 400; i += 3)
      if (write_entry(lib, name_of('e', i), data_for(name_of('e', i), 2))) _exit(4);
    for (int i = 1; i < 400; i += 5)
      if (delete_entry(lib, name_of('e', i))) _exit(4);
  });
  std::vector<std::string> gone;
  for (int i = 0; i < 300; ++i) all[name_of(static_cast<char>('a' + i % 3), i)] = data_for(name_of(static_cast<char>('a' + i % 3), i), 1);
  for (int i = 0; i < 400; i += 3) all[name_of('e', i)] = data_for(name_of('e', i), 2);
  for (int i = 1; i < 400; i += 5)
    if (all.erase(name_of('e', i))) gone.push_back(name_of('e', i));
  expect_contents(reader, all, gone);
  std::vector<std::string> listed = list_names(reader);
  EXPECT_EQ(all.size(), listed.size());
  EXPECT_EQ("", check(path));
  EXPECT_EQ(0, LM_CloseFile(reader));
}

// A write time that is not yet well in the past could hide a later write in
// the same time step: nodes read then are not kept past the operation. The
// write time lies ahead (as on a server whose clock is ahead, and so for as
// long as the test runs); the other process's change keeps the size, and the
// write time is put back to what the reader saw.
TEST(LibraryNodeCache, RecentWriteTimeIsNotTrusted) {
  std::string path = dir() + "/recent.kvl";
  std::map<std::string, std::string> all = fill(path, 300);
  fs::file_time_type seen = fs::file_time_type::clock::now() + std::chrono::hours(1);
  fs::last_write_time(path, seen);
  LMI_LIBRARY* reader = LM_OpenFile(pool(), path.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, reader);
  expect_contents(reader, all, {});

  long long size = file_size(path);
  swap_entry(path, all, name_of('e', 5), name_of('f', 5));
  ASSERT_EQ(size, file_size(path));
  fs::last_write_time(path, seen);
  expect_contents(reader, all, {name_of('e', 5)});
  EXPECT_EQ(0, LM_CloseFile(reader));
}
