// The services around the firing of events: the script timer table shared
// by the sessions and its idle ticks, a key message queued for the session,
// the notifications a Rowscriber control is asked for, and the addresses a
// hyperlink opens.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "pasm.h"
#include "shell/objcontrols/shellstate.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"

namespace {

// A timer id is kept with its session until it is removed; one table of 128
// serves the sessions of every thread.
TEST(ScriptTimers, TheTableKeepsEachTimersSessionUntilItIsRemoved) {
  obThis* a = (obThis*)(uintptr_t)0x1000;
  obThis* b = (obThis*)(uintptr_t)0x2000;
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 4; ++t)
    threads.emplace_back([t, a, b] {
      for (uint32_t k = 0; k < 32; ++k) EXPECT_EQ(FN_TimerAdd(5000 + t * 32 + k, t % 2 ? b : a), 1);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(FN_TimerAdd(9999, a), 0) << "the table holds 128";
  EXPECT_EQ(FN_TimerSession(5000), a);
  EXPECT_EQ(FN_TimerSession(5032), b);
  EXPECT_EQ(FN_TimerAdd(5000, b), 1) << "a timer kept again takes the new session";
  EXPECT_EQ(FN_TimerSession(5000), b);
  FN_TimerRemove(5001);
  EXPECT_EQ(FN_TimerSession(5001), nullptr);
  EXPECT_EQ(FN_TimerAdd(9999, a), 1) << "a removed timer's entry is free again";
  for (uint32_t id = 5000; id < 5128; ++id) FN_TimerRemove(id);
  FN_TimerRemove(9999);
  EXPECT_EQ(FN_TimerSession(9999), nullptr);
}

// A session with an application whose idle script counts the ticks that
// reach it.
class EventServices : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    start_events();
    if (HasFatalFailure()) return;
    std::string error;
    assembly_ = pasm_assemble(C,
                              "group \"" + scratch_.file("idle.kvl") + "\" \"a_idle.apl\"\n"
                              "class a_idle : application\n  field long il_idle\n  event long idle()\n"
                              "    push_this\n    push_const_ref member a_idle.il_idle\n    dot_lv 1\n"
                              "    push_this\n    push_const_ref member a_idle.il_idle\n    dot 0\n"
                              "    push_const_long 1\n    add_long\n    assign_long 2\n"
                              "    push_const_long 0\n    return 1, 0\n  end\nendclass\n",
                              &error);
    ASSERT_TRUE(assembly_.ok) << error;
    app_ = ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("a_idle")));
    rt_->application_object = app_;
  }
  void TearDown() override {
    rt_->application_object = nullptr;
    if (app_) ob_destroy_obinst(C, app_);
    stop_events();
    WindowLayerTest::TearDown();
  }
  int32_t idles() { return ob_get_long_field(C, app_, ob_get_first_user_field(C, app_)); }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  OB_OBJECT* app_ = nullptr;
};

// A tick fires the idle event once the seconds since the last input reach
// the idle interval, and the tick becomes the last input; a tick of a timer
// not in the table does nothing.
TEST_F(EventServices, ATickAfterTheIdleIntervalFiresTheIdleEvent) {
  rt_->idle_interval = 3;
  rt_->last_input_tick = 10000;
  ASSERT_EQ(FN_TimerAdd(77, C), 1);
  const struct {
    uint32_t id, time;
    int32_t idles;
    uint32_t last_input;
  } ticks[] = {{77, 12999, 0, 10000}, {78, 13000, 0, 10000}, {77, 13000, 1, 13000}, {77, 15000, 1, 13000},
               {77, 16500, 2, 16500}};
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.time);
    FN_EvtTimerWnd(nullptr, WM_TIMER, t.id, t.time);
    EXPECT_EQ(idles(), t.idles);
    EXPECT_EQ(rt_->last_input_tick, t.last_input);
  }
  FN_TimerRemove(77);
}

// A queued key message reaches its window when the session's queue is
// served, not before; a window of no session gets it posted.
int keys_seen = 0;
LRESULT CALLBACK key_counter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_SPACE) ++keys_seen;
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(EventServices, AQueuedKeyReachesItsWindowWhenTheQueueIsServed) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = key_counter;
  wc.lpszClassName = "KvTestKeyCounter";
  RegisterClassA(&wc);
  HWND plain = CreateWindowExA(0, "KvTestKeyCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  keys_seen = 0;
  ASSERT_EQ(FN_PostKeyRequest(plain, WM_KEYDOWN, VK_SPACE, 0), 1);
  EXPECT_EQ(keys_seen, 0);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(keys_seen, 1) << "posted";

  // The window as a session's: its record names the session.
  ASSERT_GE(ob_create_request_queue(C), 0);
  FN_CTLDATA rec{};
  rec.owner_ctx = C;
  SetPropA(plain, MAKEINTATOM(fn_ctldata_atom()), (HANDLE)&rec);
  ASSERT_EQ(FN_WndRt(plain), C);
  ASSERT_EQ(FN_PostKeyRequest(plain, WM_KEYDOWN, VK_SPACE, 0), 1);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(keys_seen, 1) << "queued, not posted";
  int more = 0, exit = 0;
  ob_dispatch_one(C, C->request_queue, OB_QUEUE_ALL, 0, &more, &exit);
  EXPECT_EQ(keys_seen, 2);
  RemovePropA(plain, MAKEINTATOM(fn_ctldata_atom()));
  DestroyWindow(plain);
  ob_release_request_queue(C);
}

// A Rowscriber control is asked for the notifications its class scripts,
// on top of those it always sends.
TEST_F(EventServices, ARowscriberControlIsAskedForTheNotificationsItsClassScripts) {
  std::string error;
  const obtest::Assembly rz = pasm_assemble(
      C,
      "group \"" + scratch_.file("rz.kvl") + "\" \"r_list.apl\"\nclass r_list : rowscriber\n"
      "  event long ue_key(keycode key, unsignedlong keyflags)\n    push_const_long 0\n    return 1, 0\n  end\n"
      "  event long ue_row(long currentrow)\n    push_const_long 0\n    return 1, 0\n  end\nendclass\n",
      &error);
  ASSERT_TRUE(rz.ok) << error;
  const OB_CLASS_HNDL cls = OB_HNDL(rz.group_id, rz.classes.at("r_list"));
  uint32_t words[2];
  fn_rz_event_words(C, cls, words);
  EXPECT_EQ(words[0], 0x80000080u);
  EXPECT_EQ(words[1], 0x0C000000u);
  ASSERT_EQ(ob_modify_event(C, cls, "ue_key", "kvm_rznkey"), 1);
  ASSERT_EQ(ob_modify_event(C, cls, "ue_row", "kvm_rznrowchange"), 1);
  fn_rz_event_words(C, cls, words);
  EXPECT_EQ(words[0], 0x80000080u | 0x00040000u);
  EXPECT_EQ(words[1], 0x0C000000u | 0x80000000u);
}

// A hyperlink opens web and mail addresses (in any case) and nothing else.
TEST(Hyperlinks, OnlyWebAndMailAddressesAreOpened) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {{"http://example.com/", true}, {"HTTPS://example.com/a", true},
               {"MailTo:someone@example.com", true}, {"file:///etc/passwd", false},
               {"javascript:alert(1)", false}, {"", false}, {"/usr/bin/id", false}, {"http", false},
               {" http://example.com/", false}};
  for (const auto& c : cases) EXPECT_EQ(fn_url_openable(c.url), c.opened) << c.url;
}

}  // namespace
