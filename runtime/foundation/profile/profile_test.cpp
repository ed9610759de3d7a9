#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvplat_base.h"
#include "libloaderapi.h"
#include "settings.h"
#include "shprofile.h"
#include "winerror.h"
#include "winprofile.h"
#include "winreg.h"
#include "hostfile.h"
#include "scoped_env.h"

namespace {

const char kKey[] = "Software\\Tamrel\\Korvanthemis\\7.0";

// Every test starts from a platform root of its own (registry, win.ini) and
// with no kept initialization-file name; the root setting is given back when
// the test ends.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh_root(); }
  void TearDown() override {
    kvprof::forget_ini_name();
    root_env_.reset();
    for (const std::string& d : dirs_) std::filesystem::remove_all(d);
  }

  void fresh_root() {
    kvprof::forget_ini_name();
    root_ = make_dir();
    root_env_.reset();
    root_env_.emplace("KVROOT", root_);
  }
  // A new host directory; answers it.
  std::string make_dir() {
    char dir[] = "/tmp/kvprof_test.XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    dirs_.push_back(dir);
    return dir;
  }
  static std::string win(const std::string& host) {
    char out[MAX_PATH];
    EXPECT_GT(kvplat_path_from_host(host.c_str(), out, sizeof out), 0);
    return out;
  }
  // A directory holding an empty kv.ini, in Windows form.
  std::string dir_with_ini() {
    std::string d = make_dir();
    std::ofstream(d + "/kv.ini").flush();
    return win(d);
  }
  static std::string program_dir() {
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string s = module;
    return s.substr(0, s.find_last_of('\\'));
  }
  static void set_registry(const char* value, const char* key = kKey) {
    HKEY hk;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hk, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(hk, "InitPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), strlen(value) + 1),
              ERROR_SUCCESS);
    RegCloseKey(hk);
  }
  // The recorded value, or "<none>".
  static std::string registry() {
    HKEY hk;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &hk) != ERROR_SUCCESS) return "<none>";
    char buf[MAX_PATH];
    DWORD type = 0, size = sizeof buf;
    LONG rc = RegQueryValueExA(hk, "InitPath", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(hk);
    return rc == ERROR_SUCCESS ? std::string(buf) : "<none>";
  }
  static std::string ini_file(int creating = 0, int size = MAX_PATH) {
    std::vector<char> buf(size + 1, 'X');
    int n = UtilIniFile(buf.data(), size, creating);
    EXPECT_EQ(n, (int)strlen(buf.data()));
    return buf.data();
  }
  static std::string init_path(const char* name = nullptr, int size = MAX_PATH) {
    char buf[MAX_PATH + 1];
    int n = OS_UtilGetInitPath(buf, size, name);
    EXPECT_EQ(n, (int)strlen(buf));
    return buf;
  }

  std::string root_;
  std::optional<ScopedEnv> root_env_;
  std::vector<std::string> dirs_;
};

// Where the init path comes from: the registry, then the system profile's
// product section (InitPath70, then InitPath), then the program directory.
TEST_F(ProfileTest, InitPathSources) {
  struct Case {
    const char* reg;
    const char* init70;
    const char* init;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, program_dir() + "\\"},
      {"C:\\apps", nullptr, nullptr, "C:\\apps\\"},
      {"C:\\apps\\", "C:\\p70", nullptr, "C:\\apps\\"},
      {"D:", nullptr, nullptr, "D:"},
      {"C:\\\x95\x5c", nullptr, nullptr, "C:\\\x95\x5c\\"},  // ends in a trail byte 0x5C
      {nullptr, "C:\\p70", "C:\\p", "C:\\p70\\"},
      {nullptr, nullptr, "C:\\p", "C:\\p\\"},
  };
  for (const Case& c : cases) {
    fresh_root();
    if (c.reg) set_registry(c.reg);
    if (c.init70) {
      ASSERT_TRUE(WriteProfileStringA("Korvanthemis", "InitPath70", c.init70));
    }
    if (c.init) {
      ASSERT_TRUE(WriteProfileStringA("Korvanthemis", "InitPath", c.init));
    }
    EXPECT_EQ(init_path(), c.expected) << (c.reg ? c.reg : "-");
    EXPECT_EQ(ini_file(), c.expected + "kv.ini") << (c.reg ? c.reg : "-");
  }
}

TEST_F(ProfileTest, GetInitPathWithFileName) {
  set_registry("C:\\apps");  // init path of 8 bytes
  struct Case {
    const char* name;
    int size;
    const char* expected;
  };
  const Case cases[] = {
      {"kv.ini", 20, "C:\\apps\\kv.ini"},  // 8 + 6 + 4 < 19
      {"kv.ini", 19, "kv.ini"},
      {"kv.ini", 5, "kv.i"},
      {"\x95\x5c\x95\x5c", 4, "\x95\x5c"},  // cut at a whole character
      {nullptr, 6, "C:\\ap"},
  };
  for (const Case& c : cases) EXPECT_EQ(init_path(c.name, c.size), c.expected) << c.size;
}

TEST_F(ProfileTest, IniFileNameIsKeptUntilAnInitPathIsRecorded) {
  set_registry("C:\\first");
  EXPECT_EQ(ini_file(), "C:\\first\\kv.ini");
  set_registry("C:\\second");
  EXPECT_EQ(ini_file(), "C:\\first\\kv.ini");
  EXPECT_EQ(init_path(), "C:\\second\\");  // computed anew
  std::string dir = dir_with_ini();
  ASSERT_EQ(OS_UtilPutInitPath(dir.c_str()), 1);
  EXPECT_EQ(ini_file(), dir + "\\kv.ini");
}

TEST_F(ProfileTest, IniFileTooLongForTheBufferIsTheNameAlone) {
  set_registry("C:\\apps");
  EXPECT_EQ(ini_file(0, 14), "kv.ini");
}

TEST_F(ProfileTest, PutInitPath) {
  std::string with_ini = dir_with_ini();
  std::string without_ini = win(make_dir());
  struct Case {
    std::string path;
    int result;
    std::string recorded;
  };
  const Case cases[] = {
      {"  " + with_ini + "  ", 1, with_ini},
      {with_ini + "\\", 1, with_ini + "\\"},
      {without_ini, 0, "C:\\old"},
      {"   ", 1, "<none>"},
      {"", 1, "<none>"},
      {"C:\\" + std::string(250, 'd'), 0, "C:\\old"},
  };
  for (const Case& c : cases) {
    fresh_root();
    set_registry("C:\\old");
    EXPECT_EQ(ini_file(), "C:\\old\\kv.ini");
    EXPECT_EQ(OS_UtilPutInitPath(c.path.c_str()), c.result) << c.path;
    EXPECT_EQ(registry(), c.recorded) << c.path;
    std::string dir = c.recorded == "<none>" ? program_dir() + "\\" : c.recorded;
    if (dir.back() != '\\') dir += "\\";
    EXPECT_EQ(ini_file(), dir + "kv.ini") << c.path;
  }
}

TEST_F(ProfileTest, CreatingWithoutTheFileFallsBackToTheProgramDirectory) {
  std::string empty = win(make_dir());
  set_registry(empty.c_str());
  EXPECT_EQ(ini_file(0), empty + "\\kv.ini");
  kvprof::forget_ini_name();
  EXPECT_EQ(ini_file(1), program_dir() + "\\kv.ini");
  EXPECT_EQ(registry(), "<none>");

  std::string with_ini = dir_with_ini();
  set_registry(with_ini.c_str());
  kvprof::forget_ini_name();
  EXPECT_EQ(ini_file(1), with_ini + "\\kv.ini");
  EXPECT_EQ(registry(), with_ini);
}

TEST_F(ProfileTest, SettingsOfTheIniFile) {
  std::string dir = dir_with_ini();
  ASSERT_EQ(OS_UtilPutInitPath(dir.c_str()), 1);
  EXPECT_EQ(OS_UtilGetProfInt("opts", "n", -3), -3);
  ASSERT_EQ(OS_UtilPutProfStr("opts", "n", "42"), 1);
  ASSERT_EQ(OS_UtilPutProfStr("opts", "s", "text"), 1);
  EXPECT_EQ(OS_UtilGetProfInt("opts", "n", -3), 42);
  char buf[16];
  EXPECT_EQ(OS_UtilGetProfStr("OPTS", "S", "def", buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "text");
  EXPECT_EQ(OS_UtilGetProfStr("opts", "none", "def", buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "def");

  std::string text = kvtest::read_file(dirs_.back() + "/kv.ini");
  EXPECT_NE(text.find("[opts]"), std::string::npos);
  EXPECT_NE(text.find("n=42"), std::string::npos);
}

TEST_F(ProfileTest, SharedIniNotConfigured) {
  ASSERT_EQ(OS_UtilPutInitPath(dir_with_ini().c_str()), 1);
  EXPECT_EQ(OS_NetworkSharedProfileAccessible(), 0);
  EXPECT_EQ(OS_NetworkGetProfInt("s", "k", 17), 17);
  EXPECT_EQ(OS_NetworkPutProfStr("s", "k", "v"), 0);
  struct Case {
    const char* def;
    int size;
    int result;
    const char* expected;
  };
  const Case cases[] = {
      {"default", 16, 7, "default"}, {"default", 4, 3, "def"},  {nullptr, 8, 0, ""},
      {"a\x95\x5c", 3, 1, "a"},      {"default", 0, 0, "?"},
  };
  for (const Case& c : cases) {
    char buf[16] = "?";
    EXPECT_EQ(OS_NetworkGetProfStr("s", "k", c.def, buf, c.size), c.result) << c.size;
    EXPECT_STREQ(buf, c.expected) << c.size;
  }
}

TEST_F(ProfileTest, SharedIniConfigured) {
  ASSERT_EQ(OS_UtilPutInitPath(dir_with_ini().c_str()), 1);
  std::string shared_dir = make_dir();
  std::string shared = win(shared_dir) + "\\shared.ini";
  ASSERT_EQ(OS_UtilPutProfStr("kv", "sharedIni", shared.c_str()), 1);
  EXPECT_EQ(OS_NetworkSharedProfileAccessible(), (int)shared.size());
  ASSERT_EQ(OS_NetworkPutProfStr("net", "port", "8080"), 1);
  EXPECT_EQ(OS_NetworkGetProfInt("net", "port", 0), 8080);
  char buf[16];
  EXPECT_EQ(OS_NetworkGetProfStr("net", "port", "", buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "8080");
  EXPECT_EQ(OS_UtilGetProfInt("net", "port", 0), 0);  // not in the initialization file
  EXPECT_TRUE(std::filesystem::exists(shared_dir + "/shared.ini"));
}

// The host program is told by the main program's file name: a copy of this
// test program under each name reports the initialization file it locates,
// whose prefix and registry branch (by the prefix's product word) show what
// was recognised.
TEST_F(ProfileTest, HostProgramByFileName) {
  struct Case {
    const char* file;
    const char* expected;
  };
  const Case cases[] = {
      {"kv70j.exe", "C:\\Korvanthemis\\kv.ini"}, {"lq70j.exe", "C:\\Lumenquay\\lq.ini"},
      {"YQ70J.EXE", "C:\\Lumenquay\\lq.ini"},   {"rz70j.exe", "C:\\RZBuilder\\rz.ini"},
      {"other.exe", "C:\\Korvanthemis\\kv.ini"},
  };
  for (const char* word : {"Korvanthemis", "Lumenquay", "RZBuilder"}) {
    std::string key = std::string("Software\\Tamrel\\") + word + "\\7.0";
    set_registry((std::string("C:\\") + word).c_str(), key.c_str());
  }
  std::string dir = make_dir();
  for (const Case& c : cases) {
    std::string exe = dir + "/" + c.file;
    std::filesystem::copy_file("/proc/self/exe", exe, std::filesystem::copy_options::overwrite_existing);
    // The child reads the registry the test wrote: it is told this root.
    std::string cmd = "KV_PROFILE_CHILD='" + root_ + "' LD_LIBRARY_PATH=" KV_BIN_DIR " '" + exe +
                      "' --gtest_filter=HostChild.ReportIniFile 2>/dev/null";
    FILE* child = popen(cmd.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string out;
    char line[512];
    while (fgets(line, sizeof line, child)) {
      if (strncmp(line, "ini=", 4) == 0) out.assign(line + 4, strcspn(line + 4, "\n"));
    }
    EXPECT_EQ(pclose(child), 0) << c.file;
    EXPECT_EQ(out, c.expected) << c.file;
    std::filesystem::remove(exe);
  }
}

// Run only as the child of HostProgramByFileName.
TEST(HostChild, ReportIniFile) {
  const char* root = getenv("KV_PROFILE_CHILD");
  if (!root) GTEST_SKIP() << "runs as a child of HostProgramByFileName";
  // The program may have given itself a platform root of its own.
  ScopedEnv parents_root("KVROOT", root);
  char buf[MAX_PATH];
  ASSERT_GT(UtilIniFile(buf, sizeof buf, 0), 0);
  printf("ini=%s\n", buf);
}

}  // namespace
