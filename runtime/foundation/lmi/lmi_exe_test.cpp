// A library appended to an executable behind its image.
#include <cstring>

#include <libloaderapi.h>

#include "foundation/api/fdhooks.h"
#include "launcher_templates.h"
#include "lmitest.h"
#include "scoped_env.h"

namespace {

using namespace lmitest;

TEST(AppendExecutable, LibraryFollowsThePaddedImage) {
  std::string lib_path = fresh_library("app.kvl");
  put(lib_path, {{"main.srj", "main"}, {"app.rzo", std::string(3000, 'r')}, {"x.bin", "x"}});
  std::string exe = path("app.exe");
  std::string image(1000, 'L');  // stands for the launcher template
  { std::ofstream(exe, std::ios::binary) << image; }

  ASSERT_EQ(LMI_AppendExecutable(pool(), exe.c_str(), lib_path.c_str()), 0);
  std::vector<unsigned char> bytes = file_bytes(exe);
  ASSERT_GT(bytes.size(), 1024u + 4096u + 512u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 1000), image);
  for (size_t i = 1000; i < 1024; ++i) EXPECT_EQ(bytes[i], 0) << "padded to a multiple of 512";
  EXPECT_EQ(std::string(bytes.begin() + 1024, bytes.begin() + 1028), "HDR*");
  size_t trl = bytes.size() - 512;
  EXPECT_EQ(std::string(bytes.begin() + trl, bytes.begin() + trl + 4), "TRL*");
  EXPECT_EQ(bytes[trl + 4] | bytes[trl + 5] << 8 | bytes[trl + 6] << 16 | bytes[trl + 7] << 24, 1024);
  EXPECT_EQ(get(exe, "main.srj"), "main");
  EXPECT_EQ(get(exe, "app.rzo"), std::string(3000, 'r'));
  EXPECT_EQ(get(exe, "x.bin"), "x");

  EXPECT_EQ(LMI_AppendExecutable(pool(), path("nothere.exe").c_str(), lib_path.c_str()), LMI_E_EXECUTABLE);
  EXPECT_EQ(LMI_AppendExecutable(pool(), nullptr, lib_path.c_str()), LMI_E_NAME);
  EXPECT_EQ(LMI_AppendExecutable(nullptr, exe.c_str(), lib_path.c_str()), LMI_E_NULLPOOL);
}

}  // namespace

namespace {

using namespace lmitest;

class CreateExecutable : public ::testing::Test {
 protected:
  void SetUp() override { fd_set_launcher_hooks(&kTemplates); }
  void TearDown() override { fd_set_launcher_hooks(nullptr); }
  static std::string template_bytes(const char* name) {
    std::vector<unsigned char> b = file_bytes(std::string(KV_SOURCE_DIR) + "/testdata/" + name);
    return {b.begin(), b.end()};
  }
  // The stand-in compiler library is found along the library search path,
  // and answers as a working compiler does.
  ScopedEnv kvpath_{"KVPATH", LMI_FAKE_COMPILER_DIR};
  ScopedEnv result_{"LMI_FAKE_COMPILER_RESULT", nullptr};
};

TEST_F(CreateExecutable, TemplateResourcesAndLibrary) {
  for (int full : {0, 1}) {
    std::string exe = path(full ? "full.exe" : "built.exe");
    std::string tmp = exe.substr(0, exe.size() - 3) + "tmp";
    unlink(exe.c_str());
    LMI_LIBRARY* lib = LMI_CreateExecutable(pool(), exe.c_str(), 7, full, 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_TRUE(exists(tmp));
    LMI_LIBRARY_INFO info;
    ASSERT_EQ(LMI_LibraryInformation(lib, &info), 0);
    EXPECT_STREQ(info.comment, "KVD For PCODE exe Generation");
    ASSERT_EQ(write_entry(lib, "main.srj", "program"), 0);
    ASSERT_EQ(LMI_CloseExecutable(lib), 0);
    EXPECT_FALSE(exists(tmp)) << "the temporary library is deleted";

    std::vector<unsigned char> b = file_bytes(exe);
    std::string image = template_bytes(full ? "launcher_full.bin" : "launcher.bin");
    std::string marker = "RES:7:" + std::to_string(full) + ":1";
    ASSERT_GT(b.size(), image.size() + marker.size());
    EXPECT_EQ(std::string(b.begin(), b.begin() + image.size()), image);
    EXPECT_EQ(std::string(b.begin() + image.size(), b.begin() + image.size() + marker.size()), marker);
    EXPECT_EQ(get(exe, "main.srj"), "program");
  }
}

// Without the compiler library the program is the template as it is with
// the library behind it.
TEST_F(CreateExecutable, WithoutCompilerTheTemplateStaysAsItIs) {
  ScopedEnv no_path("KVPATH", nullptr);
  std::string exe = path("plain.exe");
  unlink(exe.c_str());
  LMI_LIBRARY* lib = LMI_CreateExecutable(pool(), exe.c_str(), 7, 0, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(write_entry(lib, "main.srj", "program"), 0);
  ASSERT_EQ(LMI_CloseExecutable(lib), 0);
  std::vector<unsigned char> b = file_bytes(exe);
  std::string image = template_bytes("launcher.bin");
  ASSERT_GT(b.size(), image.size() + 6);
  EXPECT_EQ(std::string(b.begin(), b.begin() + image.size()), image);
  EXPECT_NE(std::string(b.begin() + image.size(), b.begin() + image.size() + 4), "RES:");
  EXPECT_EQ(get(exe, "main.srj"), "program");
}

TEST_F(CreateExecutable, FailuresLeaveNoExecutable) {
  std::string exe = path("failing.exe");
  unlink(exe.c_str());
  EXPECT_EQ(LMI_CreateExecutable(pool(), exe.c_str(), 0, 0, 100), nullptr) << "buffer below 512";
  EXPECT_EQ(LMI_CreateExecutable(nullptr, exe.c_str(), 0, 0, 0), nullptr);
  EXPECT_EQ(LMI_CreateExecutable(pool(), nullptr, 0, 0, 0), nullptr);
  {
    ScopedEnv refuses("LMI_FAKE_COMPILER_RESULT", "0");
    EXPECT_EQ(LMI_CreateExecutable(pool(), exe.c_str(), 0, 0, 0), nullptr);
    EXPECT_FALSE(exists(exe)) << "a compiler answer of 0 fails the build";
  }
  { std::ofstream(exe) << "present"; }
  EXPECT_EQ(LMI_CreateExecutable(pool(), exe.c_str(), 0, 0, 0), nullptr) << "the executable exists";
  EXPECT_EQ(file_bytes(exe).size(), 7u);
  EXPECT_EQ(LMI_CloseExecutable(nullptr), LMI_E_NULLLIB);
}

}  // namespace
