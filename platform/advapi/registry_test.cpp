/*
 * Exercises the registry calls through their public interface, in a key the fixture makes for the
 * running test. Small helpers wrap the long calls: a template walks enumerations of keys and of
 * values, others create keys and write or read text with its terminator counted. The tests pin
 * names and case, handle life, sizes, order, key information and deletion. The last two work as a
 * pair: the parent writes to a shared key, starts this same program again with a flag in its
 * environment, writes alongside it and then checks what both left behind.
 */
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "registry_fixture.h"

// POSIX leaves it to the program to declare this variable; the parent side copies it for the
// child.
extern char** environ;

namespace {

// The names an enumeration answers from index 0 up to ERROR_NO_MORE_ITEMS.
template <typename Enum>
std::vector<std::string> enumerate(Enum next) {
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Reset in each round, since the call replaces the room with the length of the name.
    DWORD n = sizeof name;
    LONG rc = next(i, name, &n);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(ERROR_SUCCESS, rc);
    // An unexpected error has to end the loop as well, or a call that fails the same way for every
    // index would keep it running.
    if (rc) break;
    // The length reported leaves out the terminator.
    EXPECT_EQ(strlen(name), n);
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> subkeys(HKEY key) {
  return enumerate([key](DWORD i, char* name, DWORD* n) {
    return RegEnumKeyExA(key, i, name, n, nullptr, nullptr, nullptr, nullptr);
  });
}

std::vector<std::string> value_names(HKEY key) {
  return enumerate([key](DWORD i, char* name, DWORD* n) {
    return RegEnumValueA(key, i, name, n, nullptr, nullptr, nullptr, nullptr);
  });
}

LONG create(HKEY base, const char* path, HKEY* out, DWORD* disposition = nullptr) {
  return RegCreateKeyExA(base, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, out, disposition);
}

std::string query_text(HKEY key, const char* name) {
  char buf[256];
  DWORD size = sizeof buf, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return "<none>";
  return std::string(buf, size);
}

LONG set_text(HKEY key, const char* name, const char* text) {
  // The size includes the terminator, so "x" is stored as 2 bytes.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), strlen(text) + 1);
}

TEST_F(RegistryTest, CreatesAndOpensKeysWithoutRegardToCase) {
  HKEY a, b;
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "Outer\\Inner", &a, &disposition));
  EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
  // Other case and a trailing '\' still lead to the same key; the value written through a and read
  // through b below confirms it.
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "OUTER\\inner\\", &b, &disposition));
  EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
  ASSERT_EQ(ERROR_SUCCESS, set_text(a, "v", "same key"));
  EXPECT_EQ(std::string("same key", 9), query_text(b, "V"));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(a));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(b));
  EXPECT_EQ(std::vector<std::string>{"Outer"}, subkeys(key_));  // the case it was created with

  // Starts as a value that is not NULL, so the check after the failed open shows that the call
  // itself cleared it.
  HKEY h = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(key_, "Outer\\Missing", 0, KEY_READ, &h));
  EXPECT_EQ(nullptr, h);
  // A leading '\' and a doubled one would both mean an empty name in the path and are refused,
  // whereas one at the end was accepted above.
  EXPECT_EQ(ERROR_BAD_PATHNAME, create(key_, "\\Lead", &h));
  EXPECT_EQ(ERROR_BAD_PATHNAME, create(key_, "a\\\\b", &h));
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, (path_ + "\\outer\\INNER").c_str(), 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
}

TEST_F(RegistryTest, NamesAreCodePage932) {
  // "\x83\x5C" (katakana SO) ends in the byte of '\'; "\x83\x41" and "\x83\x61"
  // differ only in a trail byte that looks like a letter.
  HKEY h;
  for (const char* name : {"\x83\x5C", "\x83\x41", "\x83\x61", "x\x83\x5Cy"}) {
    ASSERT_EQ(ERROR_SUCCESS, create(key_, name, &h)) << name;
    RegCloseKey(h);
  }
  // Compared byte by byte after upper-casing: 'X' is 58 and sorts before the lead byte 83, then
  // the trail bytes 41, 5C and 61 decide. Upper-casing single bytes would turn 61 into 41 and make
  // two of these names one key.
  EXPECT_EQ((std::vector<std::string>{"x\x83\x5Cy", "\x83\x41", "\x83\x5C", "\x83\x61"}), subkeys(key_));
  // The first 5C belongs to the character and the second is the separator, so the child lands
  // below the existing key.
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "\x83\x5C\\child", &h));
  RegCloseKey(h);
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key_, "\x83\x5C", 0, KEY_READ, &h));
  EXPECT_EQ(std::vector<std::string>{"child"}, subkeys(h));
  RegCloseKey(h);
}

TEST_F(RegistryTest, HandlesAreCheckedAndOutliveNoKey) {
  HKEY h, sub;
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "gone", &h));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(key_, "gone"));
  // The handle stays in the table after its key is deleted: its use reports the deleted key, and
  // it still has to be closed once.
  EXPECT_EQ(ERROR_KEY_DELETED, set_text(h, "v", "x"));
  EXPECT_EQ(ERROR_KEY_DELETED, create(h, "child", &sub));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
  // No handle was opened since the close, so the slot has not been given out again and the old
  // value is unknown.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(h));
  // 0x1234 lies below the first value the handle table gives out.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &sub));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExA(HKEY_PERFORMANCE_DATA, nullptr, 0, KEY_READ, &sub));
  // Closing a predefined root has no effect; the loop below opens the same root again.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG}) {
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(root, "", 0, KEY_READ, &h));
    EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(h));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
  }
  // The older forms answer the key itself for an empty sub-key.
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(key_, nullptr, &h));
  // This is the same handle and not a second one, so it must not be closed here: that would close
  // key_ under the rest of the test.
  EXPECT_EQ(key_, h);
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyA(key_, "older", &h));
  EXPECT_NE(key_, h);
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(key_, "OLDER", &h));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
}

TEST_F(RegistryTest, ValuesKeepTypeAndSize) {
  // given is what is written and stored what must come back. Text without its terminator gains
  // one, so "abc" grows from 3 to 4 bytes; a multi-string gains the second NUL if it lacks it,
  // here from 5 to 6; binary data stays as it is.
  struct Case {
    const char* name;
    DWORD type;
    std::string given;
    std::string stored;
  } cases[] = {
      {"sz", REG_SZ, std::string("abc", 4), std::string("abc", 4)},
      {"sz unterminated", REG_SZ, "abc", std::string("abc", 4)},
      {"sz empty", REG_SZ, "", std::string(1, '\0')},
      {"expand", REG_EXPAND_SZ, std::string("%TEMP%\\x", 9), std::string("%TEMP%\\x", 9)},
      {"multi", REG_MULTI_SZ, std::string("a\0bc\0", 5), std::string("a\0bc\0\0", 6)},
      {"multi done", REG_MULTI_SZ, std::string("a\0\0", 3), std::string("a\0\0", 3)},
      {"binary", REG_BINARY, std::string("\x01\x00\xff", 3), std::string("\x01\x00\xff", 3)},
      {"dword", REG_DWORD, std::string("\x0a\x00\x00\x00", 4), std::string("\x0a\x00\x00\x00", 4)},
      {"", REG_SZ, std::string("default", 8), std::string("default", 8)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.given.data()),
                                            c.given.size()));
    DWORD type = 0, size = 0;
    // A NULL buffer makes this a size query, which succeeds and answers type and size.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key_, c.name, nullptr, &type, nullptr, &size)) << c.name;
    EXPECT_EQ(c.type, type) << c.name;
    EXPECT_EQ(c.stored.size(), size) << c.name;
    // Four bytes more than needed, so the size that comes back must shrink to the true one and
    // cannot pass by being left alone.
    std::vector<BYTE> buf(size + 4, 0xEE);
    size = buf.size();
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key_, c.name, nullptr, nullptr, buf.data(), &size)) << c.name;
    EXPECT_EQ(c.stored, std::string(reinterpret_cast<char*>(buf.data()), size)) << c.name;
    // With size 0 the subtraction would wrap around to a huge room.
    if (size > 0) {
      // One byte short: the call must fail and yet report the full size and the type, so that a
      // caller can allocate and try again.
      DWORD small = size - 1;
      type = 0;
      EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key_, c.name, nullptr, &type, buf.data(), &small)) << c.name;
      EXPECT_EQ(size, small) << c.name;
      EXPECT_EQ(c.type, type) << c.name;
    }
  }
  EXPECT_EQ(std::string("default", 8), query_text(key_, nullptr));  // NULL and "" name the default value
  // With no outputs at all the call just tells whether the value exists.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key_, "dword", nullptr, nullptr, nullptr, nullptr));
  BYTE b[4];
  // A buffer without a size gives no limit for the copy and is refused.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExA(key_, "dword", nullptr, nullptr, b, nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key_, "missing", nullptr, nullptr, nullptr, nullptr));
  // Four bytes announced but no data to read them from.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(key_, "x", 0, REG_BINARY, nullptr, 4));
}

TEST_F(RegistryTest, DefaultValueForms) {
  char buf[64];
  LONG size = sizeof buf;
  // This older form takes REG_SZ alone.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueA(key_, "sub", REG_DWORD, "x", 1));
  // Creates both keys of the path on the way. The length of 0 is ignored, and "text" is stored
  // with its terminator.
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueA(key_, "sub\\deeper", REG_SZ, "text", 0));  // the length is the text's
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(key_, "SUB\\Deeper", buf, &size));
  EXPECT_EQ(5, size);
  EXPECT_STREQ("text", buf);
  size = sizeof buf;
  // "sub" came into being merely as a parent. The answer is success with an empty text, whose
  // terminator makes the size 1, and not an error.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(key_, "sub", buf, &size));  // a key without default value
  EXPECT_EQ(1, size);
  EXPECT_STREQ("", buf);
  // Room for 2 of 5 bytes: the call fails but replaces size with the 5 it needs.
  size = 2;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueA(key_, "sub\\deeper", buf, &size));
  EXPECT_EQ(5, size);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueA(key_, "nosuch", buf, &size));
}

TEST_F(RegistryTest, EnumeratesKeysByNameAndValuesByFirstSetting) {
  HKEY h;
  for (const char* name : {"b", "A", "_x", "c"}) {
    ASSERT_EQ(ERROR_SUCCESS, create(key_, name, &h));
    RegCloseKey(h);
  }
  // Names compare upper-cased, so '_' (after 'Z') comes after the letters.
  EXPECT_EQ((std::vector<std::string>{"A", "b", "c", "_x"}), subkeys(key_));
  char name[8];
  // "_x" takes 3 bytes with its terminator, so a room of 3 is just enough and 2 is not.
  EXPECT_EQ(ERROR_SUCCESS, RegEnumKeyA(key_, 3, name, 3));
  EXPECT_STREQ("_x", name);
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyA(key_, 3, name, 2));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyA(key_, 4, name, sizeof name));

  for (const char* v : {"zeta", "Alpha", "mid"}) ASSERT_EQ(ERROR_SUCCESS, set_text(key_, v, v));
  ASSERT_EQ(ERROR_SUCCESS, set_text(key_, "ALPHA", "changed"));  // keeps its place and spelling
  EXPECT_EQ((std::vector<std::string>{"zeta", "Alpha", "mid"}), value_names(key_));
  // "Alpha" fits into the 8 bytes for the name, but "changed" needs 8 bytes of data and has room
  // for 3, so the failure comes from the data and size reports 8.
  DWORD n = sizeof name, type = 0, size = 3;
  BYTE data[16];
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(key_, 1, name, &n, nullptr, &type, data, &size));
  EXPECT_EQ(8u, size);
  // The name has 5 characters and needs a sixth byte for the terminator.
  n = 5;
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(key_, 1, name, &n, nullptr, nullptr, nullptr, nullptr));
  // Both sizes are set again because the calls before have used them for their answers.
  n = sizeof name;
  size = sizeof data;
  EXPECT_EQ(ERROR_SUCCESS, RegEnumValueA(key_, 1, name, &n, nullptr, &type, data, &size));
  EXPECT_EQ(5u, n);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_STREQ("changed", reinterpret_cast<char*>(data));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValueA(key_, 3, name, &n, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegistryTest, DescribesKeys) {
  HKEY h;
  char cls[] = "Application Global Data";
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key_, "classy", 0, cls, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "longer name", &h));
  ASSERT_EQ(ERROR_SUCCESS, set_text(key_, "v", "12345"));
  ASSERT_EQ(ERROR_SUCCESS, set_text(key_, "value name", "1"));
  DWORD subkeys = 0, max_subkey = 0, max_class = 0, values = 0, max_name = 0, max_value = 0;
  FILETIME ft{0, 0};
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, &subkeys, &max_subkey, &max_class,
                                            &values, &max_name, &max_value, nullptr, &ft));
  // The longest sub-key name is "longer name" with 11 characters, the longest class has 23 and the
  // longest value name 10, none counting a terminator. The longest data is "12345" with its
  // terminator counted, hence 6.
  EXPECT_EQ(2u, subkeys);
  EXPECT_EQ(11u, max_subkey);
  EXPECT_EQ(23u, max_class);
  EXPECT_EQ(2u, values);
  EXPECT_EQ(10u, max_name);
  EXPECT_EQ(6u, max_value);
  EXPECT_GT(ft.dwHighDateTime, 0x01D00000u);  // a time after 2014
  char buf[64];
  DWORD len = sizeof buf;
  // One buffer serves twice, with the name at its start and the class from offset 32. subkeys has
  // been checked by now and is reused as the in-out size of the class. Index 0 is "classy", which
  // sorts before "longer name".
  ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExA(key_, 0, buf, &len, nullptr, buf + 32, &(subkeys = 32), nullptr));
  EXPECT_STREQ("classy", buf);
  EXPECT_STREQ(cls, buf + 32);
}

TEST_F(RegistryTest, DeletesLikeWindowsNt) {
  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "parent\\child", &h));
  ASSERT_EQ(ERROR_SUCCESS, set_text(h, "v", "x"));
  RegCloseKey(h);
  // A key with children is refused, so the child has to go first.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(key_, "parent"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(key_, "PARENT\\child"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(key_, "parent\\child"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(key_, "parent"));
  ASSERT_EQ(ERROR_SUCCESS, create(key_, "parent\\child", &h));
  // The key is created again under its old name; finding "v" would mean that its values had
  // outlived the first deletion.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(h, "v", nullptr, nullptr, nullptr, nullptr));  // values went too
  RegCloseKey(h);

  ASSERT_EQ(ERROR_SUCCESS, set_text(key_, "v", "x"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(key_, "V"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(key_, "v"));
  // An empty sub-key names the base itself, here a root, which cannot be deleted.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CURRENT_USER, ""));
}

// The other side of SecondProcessSeesCommittedChanges; runs only as its child.
TEST_F(RegistryTest, ChildProcessSide) {
  // In a normal run the flag is not set and the test skips, because the parent's values would not
  // be there.
  if (!getenv(kChildFlag)) GTEST_SKIP() << "runs as a child process only";
  HKEY h;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KvTest\\Shared", 0, KEY_ALL_ACCESS, &h));
  // The parent stored this before it started the child, so it must be visible at once.
  EXPECT_EQ(std::string("from the parent", 16), query_text(h, "parent"));
  ASSERT_EQ(ERROR_SUCCESS, set_text(h, "child", "from the child"));
  // Each write is a call of its own, which leaves the parent many chances to get in between; a
  // failure under this contention ends the test.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(ERROR_SUCCESS, set_text(h, ("c" + std::to_string(i)).c_str(), "c"));
  RegCloseKey(h);
}

TEST_F(RegistryTest, SecondProcessSeesCommittedChanges) {
  // Keeps a flagged process from starting a child of its own.
  if (getenv(kChildFlag)) GTEST_SKIP() << "the parent side";
  HKEY h;
  // A fixed path and not key_, whose name depends on the running test and so differs between the
  // two processes.
  ASSERT_EQ(ERROR_SUCCESS, create(HKEY_CURRENT_USER, "Software\\KvTest\\Shared", &h));
  ASSERT_EQ(ERROR_SUCCESS, set_text(h, "parent", "from the parent"));

  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.push_back(*e);
  env_text.push_back(std::string(kChildFlag) + "=1");
  std::vector<char*> envp;
  // Pointers are taken once env_text is complete, since a further push_back could move the strings
  // and leave them dangling.
  for (std::string& s : env_text) envp.push_back(s.data());
  // posix_spawn finds the end of both lists by a null pointer.
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=RegistryTest.ChildProcessSide";
  // On Linux this link names the running program, so the child is the same test binary wherever it
  // was built.
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, filter.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(0, posix_spawn(&pid, exe, nullptr, nullptr, argv, envp.data()));
  // Both processes write at the same time.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ERROR_SUCCESS, set_text(h, ("p" + std::to_string(i)).c_str(), "p"));
  int status = 0;
  // Waiting comes before the checks below, as the child may still be writing until it exits.
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  // A failed expectation in the child gives a nonzero exit status, which is how its result gets
  // here.
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(std::string("from the child", 15), query_text(h, "child"));
  DWORD values = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                            nullptr, nullptr, nullptr));
  // One text from each side and 50 numbered values from each: 1 + 1 + 50 + 50. A smaller count
  // would mean that a write was lost.
  EXPECT_EQ(102u, values);
  RegCloseKey(h);
}

}  // namespace
