// Plug-in sessions: their libraries must resolve inside a directory of
// KVPLUGIN_PATH (links followed), else nothing loads and the start answers
// -2; a started session is protected, keeps the host's command line and
// opens no main window (-3); the stop clears every slot.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fnhost.h"
#include "shell/api/fnrtctx.h"
#include "kvplat_base.h"
#include "shell/api/libhooks.h"
#include "libloaderapi.h"
#include "core/api/obgroup.h"
#include "core/api/obsession.h"
#include "core/api/obthis.h"
#include "pasm.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

// The plug-in's application, whose open event runs at the start.
std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_plug.apl\"\n"
         "global long gl_opened\n"
         "class a_plug : application\n"
         "  event long open(string commandline)\n"
         "    push_shared_var_lv gl_opened\n    push_const_long 1\n    assign_long 0\n"
         "    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

class PluginSessions : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    runtime_ = LoadLibraryA(KV_BIN_DIR "/kvvm70j.dll");
    ASSERT_NE(runtime_, nullptr);
    FN_LibAttach(runtime_);
    allowed_ = scratch_.file("allowed");
    elsewhere_ = scratch_.file("elsewhere");
    mkdir(allowed_.c_str(), 0700);
    mkdir(elsewhere_.c_str(), 0700);
    library_ = allowed_ + "/plug.kvl";
    std::string error;
    const obtest::Assembly a = pasm_assemble(C, group_text(library_), &error);
    ASSERT_TRUE(a.ok) << error;
    ASSERT_EQ(pasm_write_library(C, a.group_id), 0);
    outside_ = elsewhere_ + "/plug.kvl";
    ASSERT_EQ(link(library_.c_str(), outside_.c_str()), 0);
    linked_ = allowed_ + "/linked.kvl";
    ASSERT_EQ(symlink(outside_.c_str(), linked_.c_str()), 0);
  }
  void TearDown() override {
    unsetenv("KVPLUGIN_PATH");
    FN_LibAttach(GetModuleHandleA(nullptr));
    if (runtime_) FreeLibrary(runtime_);
    WindowLayerTest::TearDown();
  }
  struct Slots {
    KVSTG_POOL* pool = nullptr;
    obThis* context = nullptr;
    OB_OBJECT* window = nullptr;
    HWND handle = nullptr;
  };
  int32_t start(const char* library, Slots* s, OB_CLASS_HNDL window_class = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS)) {
    const char* libraries[] = {library};
    return FN_PluginStart(GetModuleHandleA(nullptr), "a_plug", libraries, 1, 1, 300, 200, 0, nullptr, nullptr,
                          window_class, "--plugin", &s->pool, &s->context, &s->window, &s->handle, nullptr);
  }

  obtest::Scratch scratch_;
  HMODULE runtime_ = nullptr;
  std::string allowed_, elsewhere_, library_, outside_, linked_;
};

TEST_F(PluginSessions, LibrariesOutsideThePluginPathLoadNothing) {
  const struct {
    const char* what;
    const char* setting;  // null: not set
    std::string library;
  } cases[] = {
      {"no setting", nullptr, library_},
      {"outside", "allowed", outside_},
      {"a link inside to a file outside", "allowed", linked_},
      {"a directory that does not exist", "missing", library_},
  };
  for (const auto& c : cases) {
    if (c.setting)
      setenv("KVPLUGIN_PATH", (std::string(c.setting) == "allowed" ? allowed_ : allowed_ + "/missing").c_str(), 1);
    else
      unsetenv("KVPLUGIN_PATH");
    Slots s;
    EXPECT_EQ(start(c.library.c_str(), &s), -2) << c.what;
    EXPECT_EQ(s.pool, nullptr) << c.what;
    EXPECT_EQ(s.context, nullptr) << c.what;
  }
}

TEST_F(PluginSessions, AStartedSessionIsProtectedAndRefusesMainWindows) {
  setenv("KVPLUGIN_PATH", (elsewhere_ + ";" + allowed_).c_str(), 1);
  Slots s;
  ASSERT_EQ(start(library_.c_str(), &s), 0);
  ASSERT_NE(s.context, nullptr);
  ASSERT_NE(s.pool, nullptr);
  const int32_t protection = s.context->protected_session;  // a packed record's field, read by value
  EXPECT_EQ(protection, (int32_t)0xFFFFFFBF);
  EXPECT_EQ(fn_plugin_session(s.context), 1);
  EXPECT_STREQ(fn_rt_context(s.context)->command_line, "--plugin");
  EXPECT_EQ(FN_PluginStop(&s.context, &s.pool, &s.window, &s.handle), 0);
  EXPECT_EQ(s.context, nullptr);
  EXPECT_EQ(s.pool, nullptr);

  // A window of the system class window is a main window.
  Slots main;
  EXPECT_EQ(start(library_.c_str(), &main, OB_HNDL(C->system_group_id, KV_SYSCLASS_WINDOW)), -3);
  EXPECT_NE(main.window, nullptr);
  EXPECT_EQ(main.handle, nullptr);
  EXPECT_EQ(FN_PluginStop(&main.context, &main.pool, &main.window, &main.handle), 0);
  EXPECT_EQ(main.window, nullptr);
  EXPECT_EQ(main.context, nullptr);
}

// A plug-in session that disables its windows (for a response window)
// disables its host's top-level window as well, and enables it again; a
// session of its own leaves the host alone.
TEST_F(PluginSessions, APluginDisablesAndEnablesItsHostsTopLevelWindow) {
  setenv("KVPLUGIN_PATH", allowed_.c_str(), 1);
  Slots s;
  ASSERT_EQ(start(library_.c_str(), &s), 0);
  HWND host = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND frame = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 300, 200, host, nullptr, nullptr, nullptr);
  HWND response = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 100, 100, frame, nullptr, nullptr, nullptr);
  const struct {
    obThis* session;
    int32_t enable;
    bool host_enabled;
  } cases[] = {{s.context, 0, false}, {s.context, 1, true}, {C, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enable + (c.session == C ? 10 : 0));
    FN_RtEnableWindows(c.session, response, c.enable);
    EXPECT_EQ(IsWindowEnabled(host) != 0, c.host_enabled);
    EXPECT_TRUE(IsWindowEnabled(frame)) << "only the top-level window";
  }
  DestroyWindow(host);
  EXPECT_EQ(FN_PluginStop(&s.context, &s.pool, &s.window, &s.handle), 0);
}

// The host program: the session starts over a library inside the plug-in
// path and stops with every slot cleared; outside it nothing starts.
TEST_F(PluginSessions, TheHostProgramStartsPumpsAndStopsAPlugin) {
  const struct {
    const char* what;
    std::string setting;
    std::string output;
  } cases[] = {
      {"inside", allowed_, "start 0\nstopped clean\n"},
      {"outside", elsewhere_ + "/missing", "start -2\n"},
  };
  for (const auto& c : cases) {
    const std::string command = "KVPLUGIN_PATH='" + c.setting + "' '" KV_PLUGHOST "' '" KV_BIN_DIR
                                "/kvvm70j.dll' a_plug '" + library_ + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = pclose(out);
    EXPECT_EQ(text, c.output) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), c.output == "start 0\nstopped clean\n" ? 0 : 1) << c.what;
  }
}

// A helper runs on a session thread of its own; asked for again by name it
// is the same one; ending the helpers ends their threads and runtimes.
TEST_F(PluginSessions, AHelperStartedTwiceIsOneSession) {
  const char* libraries[] = {library_.c_str()};
  int32_t status = -1;
  obThis* helper = FN_RunHelperApp(GetModuleHandleA(nullptr), "a_plug", libraries, 1, 0, "--help", nullptr, &status);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FN_RunHelperApp(GetModuleHandleA(nullptr), "a_plug", libraries, 1, 0, "", nullptr, &status), helper);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ob_is_foreign_thread(helper));
  const char* missing[] = {outside_.c_str()};
  EXPECT_EQ(FN_RunHelperApp(GetModuleHandleA(nullptr), "a_other", missing, 1, 0, "", nullptr, &status), nullptr);
  EXPECT_EQ(status, 2);
  FN_TerminateHelperApps();
  // The list is empty: the name starts a new helper.
  obThis* again = FN_RunHelperApp(GetModuleHandleA(nullptr), "a_plug", libraries, 1, 0, "", nullptr, &status);
  ASSERT_NE(again, nullptr);
  FN_TerminateHelperApps();
}

}  // namespace
