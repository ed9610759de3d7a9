/*
 * Drives the profile calls against real files and checks both the values they answer and the exact
 * bytes they leave on disk. The fixture points KVROOT at a new directory for each test; most tests
 * then put raw text into test.ini, go through the public calls and compare. The first tests cover
 * reading and cutting to the buffer size, the next ones the layout kept by rewrites. The last ones
 * cover the cache, concurrent writers and the change counter, which has to move for changes made
 * by this process, by plain system calls and by other processes.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kvplat_base.h"
#include "winprofile.h"
#include "hostfile.h"

namespace {

// Every test gets a fresh state directory and a file path inside it.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvprofile.XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    // Set before the settings are reset and the cache is flushed, so that nothing from the
    // previous test's directory carries over into this one.
    setenv("KVROOT", dir_.c_str(), 1);
    kvplat_reset_settings();
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    file_ = dir_ + "/test.ini";
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(0, system(cmd.c_str()));
  }
  void put(const std::string& text) { kvtest::write_file(file_, text); }
  std::string contents(const std::string& path) { return kvtest::read_file(path); }
  std::string get(const char* app, const char* key, const char* def = "dflt", DWORD size = 256) {
    // The 'X' filling leaves no stray NUL in the buffer, so the strlen check below ties the
    // answered count to the place where the terminator was really written. That holds for single
    // values only: a list has NULs inside it.
    std::vector<char> buf(size + 1, 'X');
    DWORD n = GetPrivateProfileStringA(app, key, def, buf.data(), size, file_.c_str());
    EXPECT_EQ(strlen(buf.data()), n);
    return std::string(buf.data(), n);
  }
  // A NUL-separated list answer as its items.
  std::vector<std::string> items(const char* p, DWORD n) {
    std::vector<std::string> out;
    // Steps over each text and its NUL: for "k1\0k2\0" with n = 6, i takes the values 0 and 3 and
    // the loop ends at 6. The closing extra NUL is not part of n, so it adds no empty item.
    for (DWORD i = 0; i < n; i += strlen(p + i) + 1) out.push_back(p + i);
    return out;
  }

  std::string dir_;
  std::string file_;
};

// "\x83\x41" is katakana A, whose trail byte is 'A'; "\x83\x61" (katakana MU)
// has the trail byte 'a': folding trail bytes would make them one name.
// "\x83\x5D" (katakana ZO) has the trail byte ']'.
const char kIni[] =
    "; leading comment\r\n"
    "[Main]\r\n"
    "plain = some value  \r\n"
    "dq=\"a\"\r\n"
    "sq='a'\r\n"
    "open=\"a\r\n"
    "mixed=\"a'\r\n"
    "inner=\"  spaced  \"\r\n"
    "empty=\r\n"
    ";hidden=1\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "\x83\x41=upper\r\n"
    "\x83\x61=lower\r\n"
    "noequals\r\n"
    "\r\n"
    "[main]\r\n"
    "plain=from the second section\r\n"
    "only2=x\r\n"
    "[\x83\x5D]\r\n"
    "k=zo\r\n";

// Quotes go only when both ends carry the same one: dq and sq lose theirs, open and mixed keep
// them. Blanks at the end of a line are trimmed before that, which is why the spaces inside the
// quotes of inner survive.
TEST_F(Profile, ReadsValuesByWindowsRules) {
  put(kIni);
  struct Case {
    const char* app;
    const char* key;
    // Used when the section, key or file is missing, with its trailing blanks trimmed: "def  "
    // answers "def", and nullptr answers an empty text. A key that exists with an empty value does
    // not fall back to it.
    const char* def;
    const char* expect;
  } cases[] = {
      {"Main", "plain", "d", "some value"},
      {"MAIN", "PLAIN", "d", "some value"},  // case-insensitive, first section wins
      {"Main", "dq", "d", "a"},
      {"Main", "sq", "d", "a"},
      {"Main", "open", "d", "\"a"},
      {"Main", "mixed", "d", "\"a'"},
      {"Main", "inner", "d", "  spaced  "},
      {"Main", "empty", "d", ""},
      {"Main", ";hidden", "d", "d"},
      {"Main", "dup", "d", "first"},
      {"Main", "\x83\x41", "d", "upper"},
      {"Main", "\x83\x61", "d", "lower"},
      {"Main", "noequals", "d", ""},
      {"Main", "only2", "d", "d"},  // a later section of the same name is never read
      {"Main", "missing", "def  ", "def"},
      {"Main", "missing", nullptr, ""},
      {"Nope", "plain", "d", "d"},
      {"\x83\x5D", "k", "d", "zo"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expect, get(c.app, c.key, c.def)) << c.app << "/" << c.key;
  // get reads through file_, so changing it here aims the next call at a file that does not exist.
  file_ = dir_ + "/missing.ini";
  EXPECT_EQ("dflt", get("Main", "plain"));
}

TEST_F(Profile, AcceptsLfLinesAndALastLineWithoutEnd) {
  put("[a]\nx=1\ny=2");
  EXPECT_EQ("1", get("a", "x"));
  EXPECT_EQ("2", get("a", "y"));
}

TEST_F(Profile, ReadsIntegersAsLeadingDecimalNumbers) {
  // Digits are read up to the first other character, so 12abc gives 12 and 0x10 gives 0. A value
  // without digits such as abc is still a value and gives 0, whereas an empty one gives the
  // default 99. Quotes are removed first, so "42" reads as 42.
  put("[n]\na=12abc\nb=-5\nc=0x10\nd=abc\ne=\nf=\"42\"\ng=+7\n");
  struct Case {
    const char* key;
    int expect;
  } cases[] = {{"a", 12}, {"b", -5}, {"c", 0}, {"d", 0}, {"e", 99}, {"f", 42}, {"g", 7}, {"missing", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(c.expect, static_cast<int>(GetPrivateProfileIntA("n", c.key, 99, file_.c_str()))) << c.key;
  EXPECT_EQ(77, static_cast<int>(GetPrivateProfileIntA("n", "a", 77, (dir_ + "/none.ini").c_str())));
}

TEST_F(Profile, CutsValuesAndListsThatDoNotFit) {
  put("[s1]\nlong=abcdef\nk2=v\n[s2]\n[s3]\n");
  EXPECT_EQ("abc", get("s1", "long", "", 4));        // nSize-1
  EXPECT_EQ("abcdef", get("s1", "long", "", 7));
  EXPECT_EQ("dfl", get("s1", "missing", "dflt", 4));  // the default is cut too

  char buf[64];
  memset(buf, 'X', sizeof buf);
  // Without a section name the call lists the section names. Three names of two letters with their
  // NULs make 9 bytes; the closing NUL is not counted, so the comparison covers 10.
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, file_.c_str());
  EXPECT_EQ(9u, n);
  EXPECT_EQ(0, memcmp(buf, "s1\0s2\0s3\0\0", 10));
  memset(buf, 'X', sizeof buf);
  // The whole list needs 10 bytes. With 6, the text is cut to 4, in the middle of the second name,
  // to leave room for both closing NULs.
  n = GetPrivateProfileSectionNamesA(buf, 6, file_.c_str());
  EXPECT_EQ(4u, n);  // nSize-2, still ended by two NULs
  EXPECT_EQ(0, memcmp(buf, "s1\0s\0\0", 6));

  memset(buf, 'X', sizeof buf);
  n = GetPrivateProfileStringA("S1", nullptr, "", buf, sizeof buf, file_.c_str());
  EXPECT_EQ((std::vector<std::string>{"long", "k2"}), items(buf, n));
  memset(buf, 'X', sizeof buf);
  // The same cut applies to key lists: 5 - 2 = 3 bytes of "long" remain.
  n = GetPrivateProfileStringA("s1", nullptr, "", buf, 5, file_.c_str());
  EXPECT_EQ(3u, n);
  EXPECT_EQ(0, memcmp(buf, "lon\0\0", 5));

  // Missing sections and files give empty lists, not the default.
  memset(buf, 'X', sizeof buf);
  EXPECT_EQ(0u, GetPrivateProfileStringA("nope", nullptr, "dflt", buf, sizeof buf, file_.c_str()));
  EXPECT_EQ(0, memcmp(buf, "\0\0", 2));
  EXPECT_EQ(0u, GetPrivateProfileSectionNamesA(buf, sizeof buf, (dir_ + "/none.ini").c_str()));
  EXPECT_EQ(0, buf[0]);
}

TEST_F(Profile, ListsKeysAndEntriesOfTheFirstSection) {
  put(kIni);
  char buf[512];
  DWORD n = GetPrivateProfileStringA("main", nullptr, "", buf, sizeof buf, file_.c_str());
  // The list follows the file: both spellings of dup appear although a lookup reaches only the
  // first, the commented-out key is absent, and the keys of the second [main] are not merged in.
  EXPECT_EQ((std::vector<std::string>{"plain", "dq", "sq", "open", "mixed", "inner", "empty", "Dup", "dup",
                                      "\x83\x41", "\x83\x61", "noequals"}),
            items(buf, n));
  n = GetPrivateProfileSectionNamesA(buf, sizeof buf, file_.c_str());
  // Section names are not merged either, so Main and main are both listed.
  EXPECT_EQ((std::vector<std::string>{"Main", "main", "\x83\x5D"}), items(buf, n));
  n = GetPrivateProfileSectionA("MAIN", buf, sizeof buf, file_.c_str());
  std::vector<std::string> lines = items(buf, n);
  // The checks below index up to lines[11], so a shorter list has to end the test here.
  ASSERT_EQ(12u, lines.size());
  // Entries are rebuilt as name=value, so the blanks around the equals sign and at the end are
  // gone.
  EXPECT_EQ("plain=some value", lines[0]);
  // Quotes stay in a section listing, unlike in a single value, where they are removed.
  EXPECT_EQ("dq=\"a\"", lines[1]);
  EXPECT_EQ("noequals", lines[11]);
  n = GetPrivateProfileSectionA("Main", buf, 8, file_.c_str());
  // 8 - 2 = 6 bytes, just enough for "plain=".
  EXPECT_EQ(6u, n);
  EXPECT_EQ(0, memcmp(buf, "plain=\0\0", 8));
}

TEST_F(Profile, WritesKeepTheRestOfTheFile) {
  put("; about the file\n"
      "[First]\n"
      "Alpha = 1\n"
      "; closing remark of First\n"
      "\n"
      "[Second]\n"
      "gamma=3\n");
  // The key is matched without regard to case and keeps the spelling in the file: Alpha, not
  // ALPHA.
  EXPECT_TRUE(WritePrivateProfileStringA("first", "ALPHA", "one", file_.c_str()));
  // A new key goes after the section's last entry, so it lands above the closing remark and the
  // blank line.
  EXPECT_TRUE(WritePrivateProfileStringA("FIRST", "beta", "two", file_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Third", "delta", "4", file_.c_str()));
  // The input had bare LF ends; a rewrite puts CRLF on each line, also on those it did not edit.
  // The new section is set off by a blank line.
  EXPECT_EQ("; about the file\r\n"
            "[First]\r\n"
            "Alpha=one\r\n"
            "beta=two\r\n"
            "; closing remark of First\r\n"
            "\r\n"
            "[Second]\r\n"
            "gamma=3\r\n"
            "\r\n"
            "[Third]\r\n"
            "delta=4\r\n",
            contents(file_));

  // A null value deletes the key, and a null key deletes the whole section.
  EXPECT_TRUE(WritePrivateProfileStringA("first", "alpha", nullptr, file_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("second", nullptr, nullptr, file_.c_str()));
  // The section is already gone by now: deleting something absent succeeds and leaves the text as
  // it was.
  EXPECT_TRUE(WritePrivateProfileStringA("second", "nokey", nullptr, file_.c_str()));
  EXPECT_EQ("; about the file\r\n"
            "[First]\r\n"
            "beta=two\r\n"
            "; closing remark of First\r\n"
            "\r\n"
            "[Third]\r\n"
            "delta=4\r\n",
            contents(file_));
  EXPECT_EQ("two", get("first", "beta"));
  EXPECT_EQ("dflt", get("first", "alpha"));
  EXPECT_EQ("dflt", get("second", "gamma"));
}

TEST_F(Profile, ReplacesAndDeletesWholeSections) {
  put("[a]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[b]\r\nz=3\r\n");
  // The list ends with an empty text; the literal's own terminator supplies that second NUL. The
  // new lines replace the old entries and the note between them, while the blank line before [b]
  // stays.
  EXPECT_TRUE(WritePrivateProfileSectionA("A", "p=1\0q=2\0", file_.c_str()));
  EXPECT_TRUE(WritePrivateProfileSectionA("c", "r=3\0", file_.c_str()));
  EXPECT_EQ("[a]\r\np=1\r\nq=2\r\n\r\n[b]\r\nz=3\r\n\r\n[c]\r\nr=3\r\n", contents(file_));
  // A null list removes the section with its header, and a single blank line is left between the
  // neighbours.
  EXPECT_TRUE(WritePrivateProfileSectionA("b", nullptr, file_.c_str()));
  EXPECT_EQ("[a]\r\np=1\r\nq=2\r\n\r\n[c]\r\nr=3\r\n", contents(file_));
}

TEST_F(Profile, CreatesFilesOnlyToStoreAValue) {
  std::string missing = dir_ + "/new.ini";
  // Deleting from a missing file counts as done and must not leave an empty file behind.
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", nullptr, missing.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("s", nullptr, nullptr, missing.c_str()));
  EXPECT_NE(0, access(missing.c_str(), F_OK));
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "v", missing.c_str()));
  EXPECT_EQ("[s]\r\nk=v\r\n", contents(missing));
  // Only the file is created, not the directories above it.
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", (dir_ + "/no/such/dir.ini").c_str()));
}

TEST_F(Profile, PlainNamesLiveInTheWindowsDirectory) {
  std::string windir = kvplat_windows_dir();
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "v", "app.ini"));
  EXPECT_EQ("[s]\r\nk=v\r\n", contents(windir + "/app.ini"));
  char buf[32];
  // Written as app.ini and read as APP.INI: the file name is matched without regard to case, even
  // on a host file system that tells them apart.
  EXPECT_EQ(1u, GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, "APP.INI"));
  EXPECT_STREQ("v", buf);

  EXPECT_TRUE(WriteProfileStringA("intl", "sDate", "/"));
  EXPECT_TRUE(WriteProfileStringA("intl", "iDate", "2"));
  // The calls without a file name work on win.ini in the same directory.
  EXPECT_EQ("[intl]\r\nsDate=/\r\niDate=2\r\n", contents(windir + "/win.ini"));
  EXPECT_EQ(1u, GetProfileStringA("INTL", "sdate", "", buf, sizeof buf));
  EXPECT_STREQ("/", buf);
  EXPECT_EQ(2u, GetProfileIntA("intl", "idate", 0));
}

TEST_F(Profile, ValuesAreWrittenUpToTheirFirstLineBreak) {
  // Written whole, this value would add a section [x] and a key y to the file.
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "a\r\n[x]\r\ny=1", file_.c_str()));
  EXPECT_EQ("[s]\r\nk=a\r\n", contents(file_));
}

TEST_F(Profile, ReadsSeeChangesMadeBehindTheirBack) {
  put("[s]\nk=old\n");
  EXPECT_EQ("old", get("s", "k"));
  put("[s]\nk=longer\n");  // another size
  EXPECT_EQ("longer", get("s", "k"));
  // The same size within the clock's resolution can look unchanged; the
  // flush call makes the next read take the file as it is.
  {
    std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
    // Offset 6 is just behind "[s]\nk=", and the new text has the same six bytes as "longer", so
    // neither size nor inode changes. The stream closes at the end of this block, which puts the
    // bytes in the file before the flush.
    f.seekp(6);
    f << "LONGER";
  }
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file_.c_str()));
  EXPECT_EQ("LONGER", get("s", "k"));
  unlink(file_.c_str());
  // No flush is needed here: load finds no regular file, drops its cached copy and answers
  // nullptr.
  EXPECT_EQ("dflt", get("s", "k"));
}

TEST_F(Profile, ConcurrentWritersNeverLoseOrBreakTheFile) {
  // [z] stands behind the section all threads grow, so its entry is present only in a complete
  // file.
  put("[s]\r\n\r\n[z]\r\nend=1\r\n");
  constexpr int kThreads = 8, kKeys = 25;
  std::vector<std::thread> threads;
  std::atomic<int> torn{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        // Every thread has its own key names, so no write may overwrite another: thread 3 stores
        // 3007 under t3k7. A writer that started from stale text would lose such keys.
        std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
        WritePrivateProfileStringA("s", key.c_str(), std::to_string(t * 1000 + k).c_str(), file_.c_str());
        // The last section is written last: a torn file would lack it.
        if (GetPrivateProfileIntA("z", "end", 0, file_.c_str()) != 1) ++torn;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(0, torn.load());
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
      // The default -1 reads back as the largest UINT, far above the highest stored value 7024, so
      // a lost key cannot pass for a stored one.
      EXPECT_EQ(static_cast<UINT>(t * 1000 + k), GetPrivateProfileIntA("s", key.c_str(), -1, file_.c_str())) << key;
    }
  // No temporary file is left behind.
  std::vector<std::string> names;
  // readdir also lists names that begin with a dot, as the temporary files of a rewrite do.
  DIR* d = opendir(dir_.c_str());
  while (struct dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..") && strcmp(e->d_name, "windows")) names.push_back(e->d_name);
  closedir(d);
  EXPECT_EQ(std::vector<std::string>{"test.ini"}, names);
}

// Polls the change counter of the file until it differs from before, for at
// most 10 seconds; false when it never did.
bool moves_from(DWORD before, const char* file) {
  // Changes by others are reported some time after they happen, so this polls once a millisecond
  // instead of testing once.
  for (int waited = 0; waited < 10000; ++waited) {
    if (kvplat_profile_generation(file) != before) return true;
    usleep(1000);
  }
  return false;
}

// Writes text to path with plain system calls, as another program would.
void write_plain(const std::string& path, const std::string& text, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
  // With the default flags the old text is cut off first. Passing O_WRONLY alone overwrites from
  // the start and leaves the rest of the file in place.
  int fd = open(path.c_str(), flags, 0644);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
  close(fd);
}

TEST_F(Profile, ChangeCounterMovesOnOwnWritesAtOnce) {
  const char* file = file_.c_str();
  DWORD g = kvplat_profile_generation(file);
  // Compares with the value of the previous call and stores the new one, so each call asks about
  // the time since the last.
  auto moved = [&] {
    DWORD now = kvplat_profile_generation(file);
    bool changed = now != g;
    g = now;
    return changed;
  };
  // Asking alone must not move the counter, even while the file does not exist yet.
  EXPECT_FALSE(moved());
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "v", file));
  EXPECT_TRUE(moved());
  EXPECT_TRUE(WritePrivateProfileSectionA("t", "a=1\0", file));
  EXPECT_TRUE(moved());
  EXPECT_TRUE(WritePrivateProfileStringA("s", nullptr, nullptr, file));
  EXPECT_TRUE(moved());
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file));  // a flush counts as a change
  EXPECT_TRUE(moved());
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(moved());

  // win.ini under each of its names, also before the file exists.
  DWORD by_null = kvplat_profile_generation(nullptr), by_upper = kvplat_profile_generation("WIN.INI");
  EXPECT_NE(g, by_null);  // values never repeat, also across files
  EXPECT_TRUE(WriteProfileStringA("intl", "iDate", "1"));
  // nullptr and WIN.INI name the same file, so one write has to move the counter under both.
  EXPECT_NE(by_null, kvplat_profile_generation(nullptr));
  EXPECT_NE(by_upper, kvplat_profile_generation("WIN.INI"));
}

// Each step of the file's life made by plain system calls, behind the
// layer's back, moves the counter once the directory's watch reports it.
TEST_F(Profile, ChangeCounterSeesChangesMadeBehindItsBack) {
  const char* file = file_.c_str();
  std::string other = dir_ + "/other.ini", moved = dir_ + "/moved.ini";
  struct Step {
    const char* what;
    std::function<void()> change;
    // The rewrite in place covers the first three bytes of "[s]\nk=1\n" and leaves "k=2\nk=1\n",
    // which has no section, hence the default. Each step builds on the last: renaming back brings
    // the 3 again.
    const char* value;  // of s/k afterwards
  } steps[] = {
      {"created", [&] { write_plain(file_, "[s]\nk=1\n"); }, "1"},
      {"rewritten in place, same size", [&] { write_plain(file_, "k=2", O_WRONLY); }, "dflt"},
      {"replaced by a rename",
       [&] {
         write_plain(other, "[s]\nk=3\n");
         rename(other.c_str(), file);
       },
       "3"},
      {"renamed away", [&] { rename(file, moved.c_str()); }, "dflt"},
      {"renamed back", [&] { rename(moved.c_str(), file); }, "3"},
      {"truncated", [&] { ASSERT_EQ(0, truncate(file, 0)); }, "dflt"},
      {"deleted", [&] { unlink(file); }, "dflt"},
  };
  for (const Step& step : steps) {
    // Taken before the change; read afterwards, it could already include the change and the wait
    // would run out.
    DWORD before = kvplat_profile_generation(file);
    step.change();
    EXPECT_TRUE(moves_from(before, file)) << step.what;
    // Has to follow the wait, because a flush moves the counter by itself and would hide a change
    // that went unreported.
    EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file));  // same size, same clock tick
    EXPECT_EQ(step.value, get("s", "k")) << step.what;
  }
}

TEST_F(Profile, ChangeCounterSeesWritesOfOtherProcesses) {
  const char* file = file_.c_str();
  put("[s]\r\nk=parent\r\n");
  DWORD before = kvplat_profile_generation(file);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the rest of the tests or the fixture's cleanup, which
  // would delete the directory the parent still uses.
  if (child == 0) _exit(WritePrivateProfileStringA("s", "k", "child", file) ? 0 : 1);
  int status = -1;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_EQ(0, status);
  EXPECT_TRUE(moves_from(before, file));
  EXPECT_EQ("child", get("s", "k"));

  // A child made by fork has no watcher of its own and still sees changes.
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child compares two direct readings around its own rename, without polling: the second
    // call has to see the new file at once.
    DWORD seen = kvplat_profile_generation(file);
    std::string tmp = file_ + ".new";
    FILE* f = fopen(tmp.c_str(), "wb");
    fputs("[s]\r\nk=replaced\r\n", f);
    fclose(f);
    rename(tmp.c_str(), file);
    _exit(kvplat_profile_generation(file) != seen ? 0 : 1);
  }
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_EQ(0, status);
}

// Where the directory cannot be watched the counter follows the file's
// status on each call: at once, without waiting for a watch.
TEST_F(Profile, ChangeCounterWithoutAWatchChecksTheFileOnEachCall) {
  std::string missing_dir = dir_ + "/later", in_missing_dir = missing_dir + "/p.ini";
  std::string target_dir = dir_ + "/target", link = dir_ + "/link.ini";
  ASSERT_EQ(0, mkdir(target_dir.c_str(), 0700));
  write_plain(target_dir + "/p.ini", "[s]\nk=1\n");
  // The replacement happens in the target's directory, so nothing changes in the directory that
  // holds the link.
  ASSERT_EQ(0, symlink((target_dir + "/p.ini").c_str(), link.c_str()));
  struct Case {
    const char* what;
    std::string file;
    std::function<void()> change;
  } cases[] = {
      {"a file in a directory made later", in_missing_dir,
       [&] {
         mkdir(missing_dir.c_str(), 0700);
         write_plain(in_missing_dir, "[s]\nk=1\n");
       }},
      {"a symbolic link whose target is replaced", link,
       [&] {
         write_plain(target_dir + "/p.new", "[s]\nk=2\n");
         rename((target_dir + "/p.new").c_str(), (target_dir + "/p.ini").c_str());
       }},
  };
  for (const Case& c : cases) {
    DWORD before = kvplat_profile_generation(c.file.c_str());
    // Two calls with nothing in between have to agree, or the check after the change would prove
    // nothing.
    EXPECT_EQ(before, kvplat_profile_generation(c.file.c_str())) << c.what;
    c.change();
    // No moves_from here: the very next call has to show the change.
    EXPECT_NE(before, kvplat_profile_generation(c.file.c_str())) << c.what;
  }
}

}  // namespace
