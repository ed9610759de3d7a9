// A window run inside a development host: its application linked from the
// host's session, the window opened over an application object without
// open event, its events fired unless suppressed, the loop ended by the
// host with the window left to it; an application that cannot be linked
// runs nothing.
#include <gtest/gtest.h>

#include <string>

#include "fnhost.h"
#include "shell/api/fnrtctx.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"
#include "pasm.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

// The application's function after its events 19 to 22.
constexpr uint32_t kTakeLogSlot = kAppFirstOwnSlot;

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_run.apl\"\n"
         "global long gl_log\n"
         "class w_run : window\n  init title = \"Run\"\n  init width = 800\n  init height = 600\n"
         "  event long open()\n    push_shared_var_lv gl_log\n    push_shared_var gl_log\n    push_const_long 1\n"
         "    add_long\n    assign_long 0\n    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n"
         "class a_run : application\n"
         "  function long of_take_log()\n    push_shared_var gl_log\n    push_shared_var_lv gl_log\n"
         "    push_const_long 0\n    assign_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

class HostRun : public ScriptedWindowTest {
 protected:
  void SetUp() override {
    ScriptedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ob_create_request_queue(C), 0);
    std::string error;
    assembly_ = pasm_assemble(C, group_text(scratch_.file("run.kvl")), &error);
    ASSERT_TRUE(assembly_.ok) << error;
  }
  void TearDown() override {
    ob_release_request_queue(C);
    ScriptedWindowTest::TearDown();
  }
  // How often the window's open event ran since the last take.
  int32_t take_log() {
    OB_OBJECT* app = ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("a_run")));
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(app, nullptr, kTakeLogSlot, 0, nullptr, &result), OB_S_OK);
    ob_destroy_obinst(C, app);
    return (int32_t)result.value;
  }
  int32_t run(const char* name, int32_t suppress) {
    // The host ends the loop.
    PostQuitMessage(0);
    const OB_CLASS_HNDL window = OB_HNDL(assembly_.group_id, assembly_.classes.at("w_run"));
    return FN_RunWindow(C, GetModuleHandleA(nullptr), assembly_.library.c_str(), name, 0, window, suppress);
  }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
};

TEST_F(HostRun, SuppressedEventsDoNotFireAndAnUnlinkedApplicationRunsNothing) {
  const struct {
    const char* what;
    const char* name;
    int32_t suppress;
    int32_t result;
    int32_t opened;
  } cases[] = {
      {"events", "a_run", 0, 1, 1},
      {"suppressed", "a_run", 1, 1, 0},
      {"not linked", "a_missing", 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.name, c.suppress), c.result) << c.what;
    for (MSG m; PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);) {
    }
    EXPECT_EQ(rt_->events_suppressed, 0) << c.what;
    EXPECT_EQ(windows().size(), c.result == 1 ? 1u : 0u) << c.what;
    for (HWND w : windows()) DestroyWindow(w);
    EXPECT_EQ(take_log(), c.opened) << c.what;
  }
}

}  // namespace
