// The demo application built into a program over the runtime library's own
// launcher template, with a library of its own beside it: the program holds
// what it links, starts headless and runs every step of the demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "build_session_test.h"
#include "command_output.h"
#include "foundation/api/fdhooks.h"
#include "lmi.h"
#include "ob_session.h"
#include "core/api/obexeinfo.h"
#include "core/api/obglbsym.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/rtvmstate.h"
#include "devsupport/api/obbuild.h"
#include "pasm.h"

namespace {

constexpr const char* kRuntime = KV_BIN_DIR "/kvvm70j.dll";

// The runtime library as the module of the launcher templates, the way its
// window-control start-up records them.
HMODULE g_runtime = nullptr;
HINSTANCE KVAPI runtime_module() { return g_runtime; }
DWORD KVAPI runtime_template_size() {
  HRSRC res = FindResourceA(g_runtime, MAKEINTRESOURCEA(FD_ID_LAUNCHER), MAKEINTRESOURCEA(FD_RT_LAUNCHER));
  return res ? SizeofResource(g_runtime, res) : 0;
}
const FD_LAUNCHER_HOOKS kRuntimeTemplates = {runtime_module, runtime_template_size};

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string resource_bytes(HMODULE module, int id) {
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(FD_RT_LAUNCHER));
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  return bytes ? std::string(bytes, SizeofResource(module, res)) : std::string();
}

class DemoProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_runtime = LoadLibraryA(kRuntime); }
  void SetUp() override {
    ASSERT_NE(g_runtime, nullptr);
    previous_ = fd_set_launcher_hooks(&kRuntimeTemplates);
    unsetenv("KVPATH");
  }
  void TearDown() override { fd_set_launcher_hooks(previous_); }

  const FD_LAUNCHER_HOOKS* previous_ = nullptr;
};

// The runtime library carries the launcher's image under both template ids.
TEST_F(DemoProgram, RuntimeCarriesTheLauncherAsItsTemplates) {
  const std::string launcher = file_bytes(KV_BIN_DIR "/launcher.exe");
  ASSERT_GT(launcher.size(), 4u);
  EXPECT_EQ(resource_bytes(g_runtime, FD_ID_LAUNCHER), launcher);
  EXPECT_EQ(resource_bytes(g_runtime, FD_ID_LAUNCHER + 1), launcher);
}

TEST_F(DemoProgram, ProgramOfTheDemoGroupsRunsHeadless) {
  obtest::Scratch scratch;
  BuildSession builder;
  obThis* b = builder.ctx();
  const std::string app = scratch.file("kvdemo.kvl"), parts = scratch.file("parts.kvl");
  const std::string exe = scratch.file("kvdemo.exe");
  const char* libraries[] = {app.c_str(), parts.c_str()};
  ASSERT_EQ(LMI_CreateLibrary(builder.pool(), app.c_str(), "demo"), 0);
  ASSERT_EQ(LMI_CreateLibrary(builder.pool(), parts.c_str(), "parts"), 0);
  ASSERT_EQ(ob_set_liblist(b, libraries, 2), 1);
  ASSERT_EQ(ob_open_system_type_group(b), 1);

  // The demo's group in the application's library, referring to a user
  // object beside it, one of the separate library and a "_" group, which
  // stays out of the program as the group no one refers to does.
  std::string source = file_bytes(KV_DEMO_DIR "/kvdemo.pasm");
  source = std::regex_replace(source, std::regex("group \"kvdemo.kvl\""), "group \"" + app + "\"");
  struct Group {
    std::string text;
    const char* main;
    uint16_t kind;
    std::vector<const char*> refers;
  } groups[] = {
      {source, "kvdemo", OB_SYS_APPLICATION, {"u_help", "u_part", "_u_tool"}},
      {"group \"" + app + "\" u_help.udo\nclass u_help : nonvisualobject\nendclass\n", "u_help",
       OB_SYS_USEROBJECT, {}},
      {"group \"" + app + "\" u_unused.udo\nclass u_unused : nonvisualobject\nendclass\n", "u_unused",
       OB_SYS_USEROBJECT, {}},
      {"group \"" + app + "\" _u_tool.udo\nclass _u_tool : nonvisualobject\nendclass\n", "_u_tool",
       OB_SYS_USEROBJECT, {}},
      {"group \"" + parts + "\" u_part.udo\nclass u_part : nonvisualobject\nendclass\n", "u_part",
       OB_SYS_USEROBJECT, {}},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.main);
    std::string error;
    obtest::Assembly a = pasm_assemble(b, g.text, &error);
    ASSERT_TRUE(a.ok) << error;
    ASSERT_NE(ob_add_glbsym_class(b, a.group, g.main, OB_GLB_DECL, 0, a.group_id, a.classes.at(g.main), g.kind),
              OB_NO_INDEX);
    for (const char* name : g.refers)
      ASSERT_NE(ob_add_glbsym_class(b, a.group, name, OB_GLB_REF, 0, OB_NO_GROUP, OB_NO_CLASS, 0), OB_NO_INDEX);
    ASSERT_EQ(pasm_write_library(b, a.group_id), 0);
  }
  // Binary entries: the linked user object's goes into the program, the
  // unreferenced one's and the application's do not.
  LMI_LIBRARY* lib = LMI_OpenLibrary(builder.pool(), app.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  for (const char* bin : {"u_help.bin", "u_unused.bin", "kvdemo.bin"}) {
    ASSERT_EQ(LMI_OpenEntry(lib, bin, LM_ENTRY_WRITE, nullptr), 0);
    LMI_WriteEntry(lib, "bits", 4);
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  ob_set_default_appl(b, app.c_str(), "kvdemo");

  // The separate library built beside the program, then the program.
  OB_BUILD_REQUEST part = {};
  std::string part_target = scratch.file("parts.kvd");
  part.target = part_target.data();
  part.source = const_cast<char*>(parts.c_str());
  ASSERT_EQ(ob_create_library(b, &part), 1) << ::testing::PrintToString(build_messages(b));
  SH_LIST* list = shlist_new(builder.pool(), b->value_subpool);
  OB_BUILD_LIBRARY items[] = {{0, const_cast<char*>(app.c_str())}, {1, const_cast<char*>(parts.c_str())}};
  for (OB_BUILD_LIBRARY& item : items) shlist_insert(list, &item);
  OB_BUILD_REQUEST r = {};
  r.target = const_cast<char*>(exe.c_str());
  r.libraries = list;
  ASSERT_EQ(ob_create_executable(b, &r, nullptr), 1) << ::testing::PrintToString(build_messages(b));

  // The launcher's image first, the linked groups and the start record behind.
  const std::string launcher = file_bytes(KV_BIN_DIR "/launcher.exe");
  EXPECT_EQ(file_bytes(exe).compare(0, launcher.size(), launcher), 0);
  EXPECT_EQ(listed_entries(exe), (std::vector<std::string>{"kvdemo.apl", OB_EXE_INFO_ENTRY, "u_help.bin", "u_help.udo"}));
  EXPECT_EQ(listed_entries(part_target), (std::vector<std::string>{"u_part.udo"}));

  // Headless over a copy of the demo's database: every step answers.
  std::filesystem::copy_file(KV_DEMO_DB, scratch.file("kvdemo.db"));
  std::string out = kvtest::CommandOutput("bash " KV_TOOLS_DIR "/run-demo.sh --run " + exe + " 2>&1; echo rc=$?");
  EXPECT_NE(out.find("== exit code: 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
  std::smatch saved;
  ASSERT_TRUE(std::regex_search(out, saved, std::regex("== saved rows: (\\S+)"))) << out;
  EXPECT_NE(file_bytes(saved[1]).find("price"), std::string::npos) << file_bytes(saved[1]);
  std::filesystem::remove_all(std::filesystem::path(saved[1].str()).parent_path());
}

}  // namespace
