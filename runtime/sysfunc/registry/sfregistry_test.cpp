// Profile and registry functions: the values they read into variables and
// write, the roots of key paths, the files they never make, and their
// refusal in a protected session.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"
#include "winerror.h"
#include "winreg.h"

namespace {

// Tests of the profile and registry handlers, run against a scratch directory for the files and a
// scratch key under HKEY_CURRENT_USER, both removed in TearDown. Handlers are called with
// hand-made argument nodes; a Ref stands for a script variable passed by reference, and its var
// shows what the handler stored. Where the stored form matters, the test reads it with the
// registry functions directly, not through the handlers. Refs are dropped at the end of the test
// that made them.
class ProfileRegistry : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/sfregistry_XXXXXX";
    dir_ = mkdtemp(tmpl);
    // The process number keeps test runs at the same time from sharing a key.
    key_ = "HKEY_CURRENT_USER\\Software\\KvSfTest" + std::to_string(getpid());
  }
  void TearDown() override {
    uint32_t root = 0;
    const char* below = nullptr;
    FN_RegistryRootKey(key_.c_str(), &root, &below);
    HKEY k;
    // The key may not exist, as some tests never write to it. If it does, its sub-keys go first,
    // because a key that still has some cannot be deleted. Index 0 is asked for each time, since
    // every deletion moves the next sub-key there.
    if (RegOpenKeyExA((HKEY)(uintptr_t)root, below, 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
      char name[260];
      while (RegEnumKeyA(k, 0, name, sizeof name) == ERROR_SUCCESS) RegDeleteKeyA(k, name);
      RegCloseKey(k);
      RegDeleteKeyA((HKEY)(uintptr_t)root, below);
    }
    std::string rm = "rm -rf " + dir_;
    EXPECT_EQ(system(rm.c_str()), 0);
    HandlerTest::TearDown();
  }
  static OT_DATA_NODE ulongv(uint32_t v) { return OT_DATA_NODE{v, 0x1D00, OT_ULONG}; }
  std::string ini(const char* name, const char* text) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  std::string dir_, key_;
};

TEST_F(ProfileRegistry, RootsAreFullNamesOrBeginningsOnlyOneNameHas) {
  // A shortened root counts only if it fits a single name. HKEY_CURRENT_C can only be
  // HKEY_CURRENT_CONFIG, but HKEY_CURRENT also fits HKEY_CURRENT_USER, and HKEY_C fits
  // HKEY_CLASSES_ROOT too. A name with something added, such as HKEY_USERSX, fits none.
  struct Case {
    const char* path;
    uint32_t root;  // 0: unknown
    const char* below;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\X", (uint32_t)(uintptr_t)HKEY_LOCAL_MACHINE, "Software\\X"},
      {"hkey_current_user\\a", (uint32_t)(uintptr_t)HKEY_CURRENT_USER, "a"},
      {"HKEY_LOCAL\\a", (uint32_t)(uintptr_t)HKEY_LOCAL_MACHINE, "a"},
      {"HKEY_CURRENT_C\\a", (uint32_t)(uintptr_t)HKEY_CURRENT_CONFIG, "a"},
      {"HKEY_USERS", (uint32_t)(uintptr_t)HKEY_USERS, ""},
      {"HKEY_D\\", (uint32_t)(uintptr_t)HKEY_DYN_DATA, ""},
      {"H\\a", 0, nullptr},
      {"HKEY_C\\a", 0, nullptr},
      {"HKEY_CURRENT\\a", 0, nullptr},
      {"", 0, nullptr},
      {"\\a", 0, nullptr},
      {"HKEY_USERSX\\a", 0, nullptr},
      {"\x95\x5c\\a", 0, nullptr},  // the trail byte 0x5C ends no root
  };
  for (const Case& c : cases) {
    // The start values are no valid answers, so the test notices if the root is left untouched: an
    // unknown one must be set to 0.
    uint32_t root = 7;
    const char* below = "x";
    EXPECT_EQ(FN_RegistryRootKey(c.path, &root, &below), c.root ? 1 : 0) << c.path;
    EXPECT_EQ(root, c.root) << c.path;
    if (c.below) {
      EXPECT_STREQ(below, c.below) << c.path;
    }
  }
}

TEST_F(ProfileRegistry, StringAndTypedValuesRoundTrip) {
  // RegistrySet's string form, RegistryGet's string form.
  EXPECT_EQ(int_of(fnRegistrySet, {stringv(key_.c_str()), stringv("s"), stringv("text")}), 1);
  // The variable starts with another text, so finding "text" in it proves that it was assigned.
  Ref s = ref(stringv("old"));
  EXPECT_EQ(int_of(fnRegistryGet, {stringv(key_.c_str()), stringv("s"), s.arg()}), 1);
  EXPECT_STREQ(at<char>(s.var.value), "text");

  // A type-4 value: the string form refuses it and leaves the variable; the
  // typed form assigns the number.
  EXPECT_EQ(int_of(fnRegistrySet2, {stringv(key_.c_str()), stringv("n"), i(REG_DWORD), ulongv(0x12345678)}), 1);
  EXPECT_EQ(int_of(fnRegistryGet, {stringv(key_.c_str()), stringv("n"), s.arg()}), -1);
  EXPECT_STREQ(at<char>(s.var.value), "text");
  Ref n = ref(ulongv(0));
  // REG_SZ is passed on purpose although a number is stored: the type argument does not steer the
  // read, and the number still arrives.
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("n"), i(REG_SZ), n.arg()}), 1);
  EXPECT_EQ(n.var.value, 0x12345678u);
  // A variable of another kind than the value's takes nothing: the number
  // is not written into the string, nor the text into the number.
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("n"), i(REG_DWORD), s.arg()}), -1);
  EXPECT_STREQ(at<char>(s.var.value), "text");
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("s"), i(REG_SZ), n.arg()}), -1);
  EXPECT_EQ(n.var.value, 0x12345678u);
  // Big-endian type: the bytes as given, the same number back.
  EXPECT_EQ(int_of(fnRegistrySet2, {stringv(key_.c_str()), stringv("be"), i(REG_DWORD_BIG_ENDIAN), ulongv(0xA1B2C3D4)}), 1);
  // Asked for as REG_DWORD, the value comes back unswapped, because neither writing nor reading
  // turns its bytes round.
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("be"), i(REG_DWORD), n.arg()}), 1);
  EXPECT_EQ(n.var.value, 0xA1B2C3D4u);

  // A blob, and a blob of length 0 that sets nothing.
  Ref b = ref(blob("x"));
  EXPECT_EQ(int_of(fnRegistrySet2, {stringv(key_.c_str()), stringv("b"), i(REG_BINARY), blob(std::string("\0\1\2", 3))}), 1);
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("b"), i(REG_BINARY), b.arg()}), 1);
  // The first four bytes of the blob hold its length, and the data follows. Both sides are
  // compared with explicit lengths, since the data begins with a zero byte.
  EXPECT_EQ(std::string(at<char>(b.var.value) + 4, *at<uint32_t>(b.var.value)), std::string("\0\1\2", 3));
  EXPECT_EQ(int_of(fnRegistrySet2, {stringv(key_.c_str()), stringv("b0"), i(REG_BINARY), blob("")}), -1);

  // A list of strings: stored as "a\0b\0\0", read back as an unbounded array.
  Ref list = ref(string_array());
  ASSERT_EQ(texts_of(list.var), std::vector<std::string>{});
  // The array starts out empty; asking for items 0 and 1 makes it grow to hold them.
  OT_DATA_NODE* first = ot_array_index(ctx_, at<OB_NARRAY>(list.var.value), 0);
  OT_DATA_NODE a = stringv("a"), bb = stringv("b");
  ot_assign_lvalue_any(ctx_, first, &a, OT_STRING);
  ot_assign_lvalue_any(ctx_, ot_array_index(ctx_, at<OB_NARRAY>(list.var.value), 1), &bb, OT_STRING);
  EXPECT_EQ(int_of(fnRegistrySet2, {stringv(key_.c_str()), stringv("m"), i(REG_MULTI_SZ), list.arg()}), 1);
  uint32_t root;
  const char* below;
  ASSERT_TRUE(FN_RegistryRootKey(key_.c_str(), &root, &below));
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA((HKEY)(uintptr_t)root, below, 0, KEY_QUERY_VALUE, &k), ERROR_SUCCESS);
  // The value is read past the handlers to see the bytes as they are stored. Five are expected, so
  // 16 are enough.
  char raw[16];
  DWORD type = 0, size = sizeof raw;
  ASSERT_EQ(RegQueryValueExA(k, "m", nullptr, &type, (LPBYTE)raw, &size), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(type, (DWORD)REG_MULTI_SZ);
  // The explicit length of 5 takes in both closing zeros, one for "b" and one for the list.
  EXPECT_EQ(std::string(raw, size), std::string("a\0b\0\0", 5));
  Ref back = ref(string_array());
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("m"), i(REG_MULTI_SZ), back.arg()}), 1);
  EXPECT_EQ(texts_of(back.var), (std::vector<std::string>{"a", "b"}));

  // Unknown roots, missing values, null arguments.
  bool null = false;
  EXPECT_EQ(int_of(fnRegistryGet, {stringv("HKEY_C\\x"), stringv("s"), s.arg()}), -1);
  EXPECT_EQ(int_of(fnRegistrySet, {stringv("H\\x"), stringv("s"), stringv("v")}), -1);
  EXPECT_EQ(int_of(fnRegistrySet, {stringv(""), stringv("s"), stringv("v")}), -1);
  EXPECT_EQ(int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("none"), i(REG_SZ), s.arg()}), -1);
  // Type 9 lies outside the range from REG_SZ to REG_MULTI_SZ, so nothing is written even though
  // the value is a valid string.
  EXPECT_EQ(int_of(fnRegistrySet2, {stringv(key_.c_str()), stringv("t"), i(9), stringv("v")}), -1);
  int_of(fnRegistryGet, {nullv(OT_STRING), stringv("s"), s.arg()}, &null);
  EXPECT_TRUE(null);
  // A null type makes the answer null, although a type that is not null would have no influence on
  // the result.
  int_of(fnRegistryGet2, {stringv(key_.c_str()), stringv("s"), nullv(OT_INTEGER), s.arg()}, &null);
  EXPECT_TRUE(null);
  // After all the refused reads the variable still holds the text of the one successful read.
  EXPECT_STREQ(at<char>(s.var.value), "text");
  for (Ref* r : {&s, &n, &b, &list, &back}) drop(*r);
}

TEST_F(ProfileRegistry, KeysValuesAndDeletion) {
  const std::string sub = key_ + "\\child";
  // Writing a value below the child also creates the missing keys above it, so the test key needs
  // no set-up of its own and then lists "child".
  EXPECT_EQ(int_of(fnRegistrySet, {stringv(sub.c_str()), stringv("v1"), stringv("1")}), 1);
  EXPECT_EQ(int_of(fnRegistrySet, {stringv(sub.c_str()), stringv("v2"), stringv("2")}), 1);
  Ref keys = ref(string_array()), values = ref(string_array()), none = ref(string_array());
  EXPECT_EQ(int_of(fnRegistryKeys, {stringv(key_.c_str()), keys.arg()}), 1);
  EXPECT_EQ(texts_of(keys.var), std::vector<std::string>{"child"});
  EXPECT_EQ(int_of(fnRegistryValues, {stringv(sub.c_str()), values.arg()}), 1);
  EXPECT_EQ(texts_of(values.var), (std::vector<std::string>{"v1", "v2"}));
  EXPECT_EQ(int_of(fnRegistryKeys, {stringv(sub.c_str()), none.arg()}), 1);  // no sub-keys: an empty array
  EXPECT_EQ(texts_of(none.var), std::vector<std::string>{});
  EXPECT_EQ(int_of(fnRegistryKeys, {stringv((key_ + "\\missing").c_str()), none.arg()}), -1);

  // A name deletes only that value; an empty name the key itself.
  EXPECT_EQ(int_of(fnRegistryDelete, {stringv(sub.c_str()), stringv("v1")}), 1);
  // The array already holds "v1" and "v2" from the first listing. The result of just "v2" shows
  // that a listing replaces the old contents and does not append to them.
  EXPECT_EQ(int_of(fnRegistryValues, {stringv(sub.c_str()), values.arg()}), 1);
  EXPECT_EQ(texts_of(values.var), std::vector<std::string>{"v2"});
  // The value is already gone, and deleting it again is reported as a failure.
  EXPECT_EQ(int_of(fnRegistryDelete, {stringv(sub.c_str()), stringv("v1")}), -1);
  // The key goes although "v2" is still in it: values do not stand in the way of deleting a key,
  // only sub-keys do.
  EXPECT_EQ(int_of(fnRegistryDelete, {stringv(sub.c_str()), stringv("")}), 1);
  EXPECT_EQ(int_of(fnRegistryValues, {stringv(sub.c_str()), values.arg()}), -1);
  for (Ref* r : {&keys, &values, &none}) drop(*r);
}

TEST_F(ProfileRegistry, ValuesAreReadBackByAnotherProcess) {
  EXPECT_EQ(int_of(fnRegistrySet, {stringv(key_.c_str()), stringv("shared"), stringv("seen")}), 1);
  // The child opens the key anew and reads it with the registry functions, without using the
  // handlers.
  pid_t pid = fork();
  if (pid == 0) {
    uint32_t root;
    const char* below;
    HKEY k;
    char buf[16];
    DWORD size = sizeof buf;
    bool ok = FN_RegistryRootKey(key_.c_str(), &root, &below) &&
              RegOpenKeyExA((HKEY)(uintptr_t)root, below, 0, KEY_QUERY_VALUE, &k) == ERROR_SUCCESS &&
              RegQueryValueExA(k, "shared", nullptr, nullptr, (LPBYTE)buf, &size) == ERROR_SUCCESS &&
              std::string(buf) == "seen";
    // The child reports through its exit status, because its test results would not reach the
    // parent. _exit also keeps it from running the parent's clean-up a second time.
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  // Waiting here ensures that the child has finished reading before TearDown deletes the key.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ProfileRegistry, ProfilesReadWriteAndNeverMakeAFile) {
  std::string path = ini("app.ini", "[s]\nbig=70000\nname=value\n");
  // The answer is a 16-bit integer, so only the low bits of 70000 are left: 70000 - 65536 = 4464.
  EXPECT_EQ(int_of(fnProfileInt, {stringv(path.c_str()), stringv("s"), stringv("big"), i(5)}), 4464);
  EXPECT_EQ(int_of(fnProfileInt, {stringv(path.c_str()), stringv("s"), stringv("none"), i(5)}), 5);
  // The default is 6 here and 5 above, so the answer can only come from this call. A missing file
  // counts like a missing key.
  EXPECT_EQ(int_of(fnProfileInt, {stringv((dir_ + "/missing.ini").c_str()), stringv("s"), stringv("big"), i(6)}), 6);
  EXPECT_EQ(text(fnProfileString, {stringv(path.c_str()), stringv("s"), stringv("name"), stringv("d")}), "value");
  EXPECT_EQ(text(fnProfileString, {stringv(path.c_str()), stringv("s"), stringv("none"), stringv("d")}), "d");
  EXPECT_EQ(text(fnProfileString, {stringv((dir_ + "/missing.ini").c_str()), stringv("s"), stringv("name"), stringv("d")}), "d");
  // A null file name gives null, even though a default is there to fall back on.
  EXPECT_EQ(text(fnProfileString, {nullv(OT_STRING), stringv("s"), stringv("name"), stringv("d")}), "<null>");
  bool null = false;
  int_of(fnProfileInt, {stringv(path.c_str()), nullv(OT_STRING), stringv("big"), i(5)}, &null);
  EXPECT_TRUE(null);

  EXPECT_EQ(int_of(fnSetProfileString, {stringv(path.c_str()), stringv("s"), stringv("name"), stringv("new")}), 1);
  // Reading the name again shows that the new text has replaced the old one in the file.
  EXPECT_EQ(text(fnProfileString, {stringv(path.c_str()), stringv("s"), stringv("name"), stringv("d")}), "new");
  std::string missing = dir_ + "/made.ini";
  // Writing needs a file that already exists; the check below makes sure that the failed call has
  // not left an empty one.
  EXPECT_EQ(int_of(fnSetProfileString, {stringv(missing.c_str()), stringv("s"), stringv("k"), stringv("v")}), -1);
  EXPECT_NE(access(missing.c_str(), F_OK), 0);

  // A relative name: found in the current directory.
  // The process's current directory, as the platform keeps it.
  char cwd[MAX_PATH];
  // The current directory belongs to the whole process, so it is kept and set back at the end.
  // Otherwise later tests would run in a directory that TearDown has removed.
  ASSERT_NE(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  // "new" was written above through the full path, so the relative name must have led to the same
  // file.
  EXPECT_EQ(text(fnProfileString, {stringv("app.ini"), stringv("s"), stringv("name"), stringv("d")}), "new");
  EXPECT_EQ(int_of(fnSetProfileString, {stringv("other.ini"), stringv("s"), stringv("k"), stringv("v")}), -1);
  EXPECT_NE(access("other.ini", F_OK), 0);
  ASSERT_TRUE(SetCurrentDirectoryA(cwd));
}

TEST_F(ProfileRegistry, EachFunctionIsRefusedInAProtectedSession) {
  // The typed forms are refused under the same names as the plain ones, because a script knows
  // both as one function with different arguments.
  expect_refusals({{fnProfileInt, "ProfileInt"},
                   {fnProfileString, "ProfileString"},
                   {fnSetProfileString, "SetProfileString"},
                   {fnRegistryGet, "RegistryGet"},
                   {fnRegistryGet2, "RegistryGet"},
                   {fnRegistrySet, "RegistrySet"},
                   {fnRegistrySet2, "RegistrySet"},
                   {fnRegistryDelete, "RegistryDelete"},
                   {fnRegistryKeys, "RegistryKeys"},
                   {fnRegistryValues, "RegistryValues"}});
}

}  // namespace
