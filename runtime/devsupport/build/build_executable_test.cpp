// Program builds: the application linked from its group, the program's
// library holding "ob.exe", the linked groups only (no "_" groups, none of
// a separate library) and the ".bin" entries, references to a missing class
// or a separate library written unresolved; read back by the independent
// library checker and by the start-up of a fresh session.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "build_session_test.h"
#include "cp932_text.h"
#include "foundation/api/fdhooks.h"
#include "launcher_templates.h"
#include "lmi.h"
#include "ob_session.h"
#include "core/api/obclass.h"
#include "core/api/obexeinfo.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "devsupport/api/obbuild.h"
#include "kvplat_base.h"
#include "scoped_env.h"
#include "scoped_library.h"
#include "shell/api/fnrzbind.h"
#include "pasm.h"

namespace {

// The settings read again once the search path is given back.
struct SettingsReset {
  ~SettingsReset() { kvplat_reset_settings(); }
};

// The engine library's stand-in of the report objects, on the search path
// and loaded by its path for one test, unbound at its end.
struct EngineStandIn : SettingsReset {
  EngineStandIn() {
    FN_RZUnbindEngine();
    kvplat_reset_settings();
    library.load(REPORT_ENGINE_DIR "/" FN_RZ_LIBRARY);
  }
  ~EngineStandIn() { FN_RZUnbindEngine(); }
  ScopedEnv path{"KVPATH", REPORT_ENGINE_DIR};
  ScopedLibrary library;
};

// The calls the engine's stand-in recorded.
std::string enginetest_calls() {
  auto calls = reinterpret_cast<const char* (*)()>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(FN_RZ_LIBRARY), "report_engine_calls")));
  return calls ? calls() : "<no engine>";
}

class ProgramBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fd_set_launcher_hooks(&lmitest::kTemplates);
    unsetenv("KVPATH");
    obThis* b = builder_.ctx();
    const char* libraries[] = {app_.c_str(), other_.c_str()};
    ASSERT_EQ(LMI_CreateLibrary(builder_.pool(), app_.c_str(), "app"), 0);
    ASSERT_EQ(LMI_CreateLibrary(builder_.pool(), other_.c_str(), "other"), 0);
    ASSERT_EQ(ob_set_liblist(b, libraries, 2), 1);
    ASSERT_EQ(ob_open_system_type_group(b), 1);
    assemble(app_, "u_help.udo", "class u_help : nonvisualobject\nendclass\n", "u_help", OB_SYS_USEROBJECT);
    assemble(app_, "u_unused.udo", "class u_unused : nonvisualobject\nendclass\n", "u_unused", OB_SYS_USEROBJECT);
    assemble(other_, "u_sep.udo", "class u_sep : nonvisualobject\nendclass\n", "u_sep", OB_SYS_USEROBJECT);
    more_groups();
    std::vector<const char*> refers = {"u_help", "u_missing", "u_sep"};
    refers.insert(refers.end(), more_refers_.begin(), more_refers_.end());
    assemble(app_, "demo.apl", "class demo : application\nendclass\n", "demo", OB_SYS_APPLICATION, refers);
    put(app_, "u_help.bin", "help bits");
    put(app_, "u_unused.bin", "unused bits");
    ob_set_default_appl(b, app_.c_str(), "demo");
  }
  void TearDown() override { fd_set_launcher_hooks(previous_); }
  // Groups a derived fixture adds before the application's, and the names
  // the application refers to besides.
  virtual void more_groups() {}
  std::vector<const char*> more_refers_;

  // The group with its main class declared global, as the compiler does,
  // and references to the classes named.
  void assemble(const std::string& library, const std::string& entry, const std::string& classes, const char* main,
                uint16_t kind, const std::vector<const char*>& refers = {}) {
    obThis* b = builder_.ctx();
    std::string error;
    obtest::Assembly a = pasm_assemble(b, "group \"" + library + "\" " + entry + "\n" + classes, &error);
    ASSERT_TRUE(a.ok) << error;
    ASSERT_NE(ob_add_glbsym_class(b, a.group, main, OB_GLB_DECL, 0, a.group_id, a.classes.at(main), kind), OB_NO_INDEX);
    for (const char* name : refers)
      ASSERT_NE(ob_add_glbsym_class(b, a.group, name, OB_GLB_REF, 0, OB_NO_GROUP, OB_NO_CLASS, 0), OB_NO_INDEX);
    ASSERT_EQ(pasm_write_library(b, a.group_id), 0);
  }

  void put(const std::string& library, const std::string& entry, const std::string& bytes) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(builder_.pool(), library.c_str(), LM_MODE_UPDATE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(LMI_OpenEntry(lib, entry.c_str(), LM_ENTRY_WRITE, nullptr), 0);
    LMI_WriteEntry(lib, bytes.data(), (DWORD)bytes.size());
    LMI_CloseEntry(lib);
    LMI_CloseLibrary(lib);
  }

  // The request over both libraries, the second one separate.
  OB_BUILD_REQUEST request() {
    obThis* b = builder_.ctx();
    list_ = shlist_new(builder_.pool(), b->value_subpool);
    items_[0] = {0, app_.data()};
    items_[1] = {1, other_.data()};
    shlist_insert(list_, &items_[0]);
    shlist_insert(list_, &items_[1]);
    OB_BUILD_REQUEST r = {};
    r.target = exe_.data();
    r.libraries = list_;
    return r;
  }

  std::vector<std::string> messages() { return build_messages(builder_.ctx()); }
  static std::vector<std::string> listed(const std::string& library) { return listed_entries(library); }

  const FD_LAUNCHER_HOOKS* previous_ = nullptr;
  obtest::Scratch scratch_;
  std::string app_ = scratch_.file("app.kvl");
  std::string other_ = scratch_.file("other.lib.kvl");
  std::string exe_ = scratch_.file("demo.exe");
  BuildSession builder_;
  SH_LIST* list_ = nullptr;
  OB_BUILD_LIBRARY items_[2];
};

TEST_F(ProgramBuild, ProgramHoldsTheLinkedGroupsAndStartsItsApplication) {
  OB_BUILD_REQUEST r = request();
  ASSERT_EQ(ob_create_executable(builder_.ctx(), &r, nullptr), 1) << ::testing::PrintToString(messages());
  // The missing class stays unresolved without a message.
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(listed(exe_), (std::vector<std::string>{"demo.apl", OB_EXE_INFO_ENTRY, "u_help.bin", "u_help.udo"}));

  BuildSession run;
  obThis* r2 = run.ctx();
  OB_CLASS_HNDL h = ob_init_executable(r2, exe_.c_str());
  ASSERT_NE(OB_HNDL_CLASS(h), OB_NO_CLASS) << "error " << r2->rt_error_id << " status " << r2->group_status;
  EXPECT_STREQ(ob_class_name(r2, h), "demo");
  int count = 0;
  char** search = ob_get_liblist(r2, &count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(search[0], exe_.c_str());
  EXPECT_STREQ(search[1], "other.kvd");

  // The written references: the help group's by its restored id, the
  // missing class and the separate library's class unresolved.
  OB_GROUP* demo = ob_group_find(r2, OB_HNDL_GROUP(h));
  ASSERT_NE(demo, nullptr);
  std::map<std::string, uint16_t> refs;
  uint32_t at = 0;
  while (OB_GLBSYM_ENTRY* ref = ob_next_glbsym_ref(r2, demo->glbsym, &at))
    refs[(const char*)OB_CONST_ADDR(demo->conpool, ref->name)] = ref->group;
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs["u_missing"], OB_NO_GROUP);
  EXPECT_EQ(refs["u_sep"], OB_NO_GROUP);
  ASSERT_NE(refs["u_help"], OB_NO_GROUP);
  const char* help = ob_group_entry(r2, refs["u_help"])->entry_name;
  EXPECT_STREQ(help, "u_help.udo");
}

// Failures: no application, or a program file that cannot be made, report
// their message and leave no program.
TEST_F(ProgramBuild, FailuresReportAndLeaveNoProgram) {
  struct {
    const char* what;
    const char* application;
    bool exe_present;
    int message;
  } cases[] = {
      {"no application", "nothere", false, OB_MSG_NO_APPLICATION},
      {"program file present", "demo", true, OB_MSG_NO_EXECUTABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    builder_.ctx()->link_errors = nullptr;
    std::filesystem::remove(exe_);
    if (c.exe_present) std::ofstream(exe_) << "present";
    ob_set_default_appl(builder_.ctx(), app_.c_str(), c.application);
    OB_BUILD_REQUEST r = request();
    EXPECT_EQ(ob_create_executable(builder_.ctx(), &r, nullptr), 0);
    EXPECT_EQ(std::filesystem::exists(exe_), c.exe_present);
    ASSERT_FALSE(messages().empty());
    char* text = rt_load_error_text(builder_.ctx(), c.message, "test");
    EXPECT_EQ(messages().front(), text);
  }
}

// Machine code without the compiler library: no program, the request's
// failure message listed. A launcher is always p-code: the same request
// makes it.
TEST_F(ProgramBuild, MachineCodeNeedsTheCompilerAndLaunchersArePcode) {
  OB_BUILD_REQUEST r = request();
  r.machine_code = 1;
  r.failure_message = OB_MSG_NO_RESOURCE;
  r.failure_argument = (uint32_t)(uintptr_t) "code";
  EXPECT_EQ(ob_create_executable(builder_.ctx(), &r, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(exe_));
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().front(), testsupport::Cp932("リソース code が参照できません"));

  builder_.ctx()->link_errors = nullptr;
  SH_LIST* none = shlist_new(builder_.pool(), builder_.ctx()->value_subpool);
  EXPECT_EQ(ob_create_launcher(builder_.ctx(), &r, nullptr), 0) << "the extra list must be given";
  ASSERT_EQ(ob_create_launcher(builder_.ctx(), &r, none), 1) << ::testing::PrintToString(messages());
  EXPECT_EQ(listed(exe_), (std::vector<std::string>{"demo.apl", OB_EXE_INFO_ENTRY, "u_help.bin", "u_help.udo"}));

}

// A launcher's extra objects: a window found in its library is linked and
// written; a report object is carried with its entries and what the engine
// lists for it (a nested report object, the group of a global function, a
// file named twice and carried once); one that no library holds fails the
// launcher with message 25901.
TEST_F(ProgramBuild, LauncherCarriesItsExtraObjects) {
  EngineStandIn engine;
  ASSERT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), engine.library.module());
  ScopedEnv used("KV_TEST_REPORT_RESOURCES", "d_list=pic.bmp,d_sub.rzo,f_calc.fun;d_sub=pic.bmp");
  const std::string dir = std::filesystem::path(app_).parent_path().string();
  { std::ofstream(dir + "/pic.bmp") << "picture bits"; }

  assemble(app_, "w_extra.win", "class w_extra : window\nendclass\n", "w_extra", OB_SYS_WINDOW);
  assemble(app_, "f_calc.fun", "class f_calc : function_object\nendclass\n", "f_calc", OB_SYS_FUNCTION);
  put(app_, "d_list.rzo", "report bits");
  put(app_, "d_list.bin", "report picture");
  put(app_, "d_sub.rzo", "nested report");
  OB_BUILD_REQUEST r = request();
  char report[] = "d_list", window[] = "w_extra", missing[] = "d_missing";
  OB_APPL_REPORT_NODE nodes[] = {{nullptr, report, nullptr, OB_SYS_ROWSCRIBER, 0},
                                 {const_cast<char*>(app_.c_str()), window, nullptr, OB_SYS_WINDOW, 0},
                                 {nullptr, missing, nullptr, OB_SYS_ROWSCRIBER, 0}};
  SH_LIST* extra = shlist_new(builder_.pool(), builder_.ctx()->value_subpool);
  shlist_insert(extra, &nodes[0]);
  shlist_insert(extra, &nodes[1]);
  // The file is named relative to the current directory.
  char here[MAX_PATH] = "";
  ASSERT_GT(GetCurrentDirectoryA(sizeof here, here), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
  const int made = ob_create_launcher(builder_.ctx(), &r, extra);
  SetCurrentDirectoryA(here);
  ASSERT_EQ(made, 1) << ::testing::PrintToString(messages());
  EXPECT_EQ(listed(exe_), (std::vector<std::string>{"d_list.bin", "d_list.rzo", "d_sub.rzo", "demo.apl",
                                                     "f_calc.fun", OB_EXE_INFO_ENTRY, "pic.bmp", "u_help.bin", "u_help.udo",
                                                     "w_extra.win"}));
  EXPECT_EQ(enginetest_calls(), app_ + "|d_list;" + app_ + "|d_sub;");

  std::filesystem::remove(exe_);
  shlist_insert(extra, &nodes[2]);
  EXPECT_EQ(ob_create_launcher(builder_.ctx(), &r, extra), 0);
  EXPECT_FALSE(std::filesystem::exists(exe_));
  char* text = rt_load_error_text(builder_.ctx(), OB_MSG_NO_REPORT_OBJECT, "test");
  std::vector<char> expected(strlen(text) + 64);
  snprintf(expected.data(), expected.size(), text, "d_missing");
  kvstg_fee(builder_.pool(), text);
  EXPECT_EQ(messages(), std::vector<std::string>{expected.data()});
}

// The application report: a node per referred class, the missing one
// without library and of kind 0xC000; no messages in a report.
TEST_F(ProgramBuild, ReportShowsReferencesWithTheMissingClassUnresolved) {
  OB_APPL_REPORT_NODE* root = ob_create_appl_report(builder_.ctx());
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->name, "demo");
  EXPECT_EQ(root->kind, uint32_t{OB_SYS_APPLICATION});
  struct Seen {
    std::string library;
    uint32_t kind;
    bool operator==(const Seen&) const = default;
  };
  std::map<std::string, Seen> children;
  for (void* n = shlist_get_first(root->children); n; n = shlist_get_next(root->children)) {
    auto* node = static_cast<OB_APPL_REPORT_NODE*>(n);
    children[node->name] = {node->library ? node->library : "<none>", node->kind};
    EXPECT_EQ(shlist_get_count(node->children), 0u) << node->name;
  }
  EXPECT_EQ(children, (std::map<std::string, Seen>{{"u_help", {app_, OB_SYS_USEROBJECT}},
                                                    {"u_missing", {"<none>", 0xC000}},
                                                    {"u_sep", {other_, OB_SYS_USEROBJECT}}}));
  EXPECT_TRUE(messages().empty());
  ob_free_appl_report(builder_.ctx(), root);

  // One object's report: its references, the missing one unresolved.
  OB_APPL_REPORT_NODE* object = ob_create_object_report(builder_.ctx(), app_.c_str(), "demo", OB_SYS_APPLICATION);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(shlist_get_count(object->children), 3u);
  ob_free_appl_report(builder_.ctx(), object);
  EXPECT_EQ(ob_create_object_report(builder_.ctx(), app_.c_str(), "nothere", OB_SYS_USEROBJECT), nullptr);
}

// A consolidated library takes, of a library of the linked kind, the groups
// the application reaches and the user objects named; of a library of the
// copied kind, every entry.
TEST_F(ProgramBuild, ConsolidatedLibraryTakesTheLinkedGroups) {
  const char* libs[] = {app_.c_str(), other_.c_str()};
  const int kinds[] = {OB_CONSOLIDATE_LINK, OB_CONSOLIDATE_ALL};
  const std::string target = scratch_.file("all.kvd");
  struct {
    std::vector<const char*> objects;
    std::vector<std::string> entries;
  } cases[] = {
      {{}, {"demo.apl", "u_help.udo", "u_sep.udo"}},
      {{"u_unused"}, {"demo.apl", "u_help.udo", "u_sep.udo", "u_unused.udo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objects.size());
    std::filesystem::remove(target);
    ASSERT_EQ(ob_create_consolidated_library(builder_.ctx(), target.c_str(), 2, libs, kinds, (int)c.objects.size(),
                                             const_cast<const char**>(c.objects.data()), nullptr, nullptr, nullptr,
                                             nullptr),
              1)
        << ::testing::PrintToString(messages());
    EXPECT_EQ(listed(target), c.entries);
  }
}

// The resources of the linked windows and user objects: the files their
// control records name (the window's icon, pictures, a picture button's
// two, pointers and drag icons, down through a tab's page) and the report
// objects of their rowscribers. A stock name ending in "!" is never looked for, except where
// a picture names it; a file two controls name is carried once; a separate
// library's window is not checked.
class ResourceBuild : public ProgramBuild {
 protected:
  void more_groups() override {
    const std::string dir = std::filesystem::path(app_).parent_path().string();
    { std::ofstream(dir + "/logo.bmp") << "logo bits"; }
    { std::ofstream(dir + "/hand.cur") << "pointer bits"; }
    { std::ofstream(dir + "/inner.bmp") << "page picture bits"; }
    { std::ofstream(dir + "/drag.ico") << "drag icon bits"; }
    assemble(app_, "w_pics.win",
             "class p_logo : picture\n"
             "  init picturename = \"" + logo_ + "\"\n"
             "  init pointer = \"hand.cur\"\n"
             "endclass\n"
             "class pb_go : picturebutton\n"
             "  init picturename = \"logo.bmp\"\n"
             "  init disabledname = \"gone.bmp\"\n"
             "  init pointer = \"HourGlass!\"\n"
             "endclass\n"
             "class dw_list : rowscriber\n"
             "  init dataobject = \"d_list\"\n"
             "endclass\n"
             "class p_inner : picture\n"
             "  init picturename = \"inner.bmp\"\n"
             "  init dragicon = \"drag.ico\"\n"
             "endclass\n"
             "class uo_page : userobject\n"
             "  control p_inner\n"
             "endclass\n"
             "class tab_main : tab\n"
             "  control uo_page\n"
             "endclass\n"
             "class w_pics : window\n"
             "  init icon = \"Exclamation!\"\n"
             "  control p_logo, pb_go, dw_list, tab_main\n"
             "endclass\n",
             "w_pics", OB_SYS_WINDOW);
    assemble(other_, "w_sep.win",
             "class p_sep : picture\n  init picturename = \"nowhere.bmp\"\nendclass\n"
             "class w_sep : window\n  control p_sep\nendclass\n",
             "w_sep", OB_SYS_WINDOW);
    put(app_, "d_list.rzo", "report bits");
    more_refers_ = {"w_pics", "w_sep"};
  }
  std::string logo_ = "logo.bmp";
  // Message 25902 for the file, referred to from the group.
  std::string missing(const char* file, const char* group) {
    return format(OB_MSG_NO_RESOURCE, file) + format(OB_MSG_REFERRED_FROM, group);
  }
  std::string format(int id, const char* argument) {
    char* text = rt_load_error_text(builder_.ctx(), id, "test");
    std::vector<char> out(strlen(text) + strlen(argument) + 1);
    snprintf(out.data(), out.size(), text, argument);
    kvstg_fee(builder_.pool(), text);
    return out.data();
  }
  // Builds with the directory of the files current, as a user's build
  // names them.
  int build(bool launcher) {
    char here[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof here, here);
    SetCurrentDirectoryA(std::filesystem::path(app_).parent_path().c_str());
    builder_.ctx()->link_errors = nullptr;
    std::filesystem::remove(exe_);
    OB_BUILD_REQUEST r = request();
    SH_LIST* none = shlist_new(builder_.pool(), builder_.ctx()->value_subpool);
    const int made = launcher ? ob_create_launcher(builder_.ctx(), &r, none) : ob_create_executable(builder_.ctx(), &r, nullptr);
    SetCurrentDirectoryA(here);
    return made;
  }
};

TEST_F(ResourceBuild, MissingFileFailsTheBuildAndFoundFilesAreCarriedOnce) {
  EngineStandIn engine;
  ScopedEnv used("KV_TEST_REPORT_RESOURCES", "d_list=");
  for (bool launcher : {false, true}) {
    SCOPED_TRACE(launcher ? "launcher" : "program");
    EXPECT_EQ(build(launcher), 0);
    EXPECT_FALSE(std::filesystem::exists(exe_));
    // The separate library's window is not checked: its picture is
    // nowhere either.
    EXPECT_EQ(messages(), (std::vector<std::string>{missing("gone.bmp", "w_pics"), format(OB_MSG_OBJECT_INFO, "")}));
  }
  const std::string dir = std::filesystem::path(app_).parent_path().string();
  { std::ofstream(dir + "/gone.bmp") << "disabled bits"; }
  for (bool launcher : {false, true}) {
    SCOPED_TRACE(launcher ? "launcher" : "program");
    ASSERT_EQ(build(launcher), 1) << ::testing::PrintToString(messages());
    EXPECT_EQ(listed(exe_), (std::vector<std::string>{"d_list.rzo", "demo.apl", "drag.ico", "gone.bmp", "hand.cur",
                                                       "inner.bmp", "logo.bmp", OB_EXE_INFO_ENTRY, "u_help.bin",
                                                       "u_help.udo", "w_pics.win"}));
  }
}

// A picture's name ending in "!" is a file name like any other.
class StockNamedPicture : public ResourceBuild {
 protected:
  StockNamedPicture() { logo_ = "Logo!"; }
};

TEST_F(StockNamedPicture, IsLookedForAsAFile) {
  EngineStandIn engine;
  ScopedEnv used("KV_TEST_REPORT_RESOURCES", "d_list=");
  const std::string dir = std::filesystem::path(app_).parent_path().string();
  { std::ofstream(dir + "/gone.bmp") << "disabled bits"; }
  EXPECT_EQ(build(false), 0);
  EXPECT_EQ(messages(), (std::vector<std::string>{missing("Logo!", "w_pics"), format(OB_MSG_OBJECT_INFO, "")}));
}

// The report of a window: the report object its rowscriber names is a node
// under it; a missing file records nothing.
TEST_F(ResourceBuild, ReportShowsTheReportObjectsOfAWindow) {
  OB_APPL_REPORT_NODE* root = ob_create_appl_report(builder_.ctx());
  ASSERT_NE(root, nullptr);
  const OB_APPL_REPORT_NODE* window = nullptr;
  for (void* n = shlist_get_first(root->children); n; n = shlist_get_next(root->children))
    if (strcmp(static_cast<OB_APPL_REPORT_NODE*>(n)->name, "w_pics") == 0) window = static_cast<OB_APPL_REPORT_NODE*>(n);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(shlist_get_count(window->children), 1u);
  auto* report = static_cast<const OB_APPL_REPORT_NODE*>(shlist_get_first(window->children));
  EXPECT_STREQ(report->name, "d_list");
  EXPECT_STREQ(report->library, app_.c_str());
  EXPECT_EQ(report->kind, uint32_t{OB_SYS_ROWSCRIBER});
  EXPECT_TRUE(messages().empty());
  ob_free_appl_report(builder_.ctx(), root);

  OB_APPL_REPORT_NODE* object = ob_create_object_report(builder_.ctx(), app_.c_str(), "w_pics", OB_SYS_WINDOW);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(shlist_get_count(object->children), 1u);
  EXPECT_STREQ(static_cast<const OB_APPL_REPORT_NODE*>(shlist_get_first(object->children))->name, "d_list");
  ob_free_appl_report(builder_.ctx(), object);
}

// A consolidated library carries the files and report objects of its
// linked windows.
TEST_F(ResourceBuild, ConsolidatedLibraryCarriesTheResources) {
  EngineStandIn engine;
  ScopedEnv used("KV_TEST_REPORT_RESOURCES", "d_list=");
  const std::string dir = std::filesystem::path(app_).parent_path().string();
  { std::ofstream(dir + "/gone.bmp") << "disabled bits"; }
  const char* libs[] = {app_.c_str(), other_.c_str()};
  const int kinds[] = {OB_CONSOLIDATE_LINK, OB_CONSOLIDATE_ALL};
  const std::string target = scratch_.file("all.kvd");
  char here[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof here, here);
  SetCurrentDirectoryA(dir.c_str());
  const int made = ob_create_consolidated_library(builder_.ctx(), target.c_str(), 2, libs, kinds, 0, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
  SetCurrentDirectoryA(here);
  ASSERT_EQ(made, 1) << ::testing::PrintToString(messages());
  EXPECT_EQ(listed(target), (std::vector<std::string>{"d_list.rzo", "demo.apl", "drag.ico", "gone.bmp", "hand.cur",
                                                       "inner.bmp", "logo.bmp", "u_help.udo", "u_sep.udo",
                                                       "w_pics.win", "w_sep.win"}));
}

}  // namespace
