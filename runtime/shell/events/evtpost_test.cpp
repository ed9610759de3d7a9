// Triggered and posted events in an application window: a script fires a
// button's events by name (in any case) or by trigevent value at once or
// through the session's queue after it returns, a window's key event takes
// its parameters as a key-down message would bring them, and the runtime
// messages that carry a trigger record or a posted request act only on the
// addresses the session made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evtpost_local.h"
#include "shell/api/fnmsgloop.h"
#include "shell/windows/fnpost.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "pasm.h"
#include "request_local.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"

namespace {

// Codes the scripts log, one hexadecimal digit each.
enum Code { kClicked = 1, kAfterPost, kRightDown, kYielding };

// gl_log = gl_log * 16 + code
std::string log_code(int code) {
  return "    push_shared_var_lv gl_log\n    push_shared_var gl_log\n    push_const_long 16\n    mult_long\n"
         "    push_const_long " + std::to_string(code) + "\n    add_long\n    assign_long 0\n";
}

std::string event(const std::string& head, int code) {
  return "  event long " + head + "\n" + log_code(code) + "    push_const_long 0\n    return 1, 0\n  end\n";
}

// The root class's slots of postevent (3 to 8) and triggerevent (9 to 14).
constexpr uint32_t kPostByName = 3, kPostByNameWithLongs = 4, kPostByValue = 6, kTriggerByName = 9,
                   kTriggerByNameWithLongs = 10, kTriggerByNameWithText = 11, kTriggerByValue = 12,
                   kTriggerByValueWithLongs = 13;

// An event that logs, then runs the thread's messages (yield).
std::string yielding(const std::string& head, int code) {
  return "  event long " + head + "\n" + log_code(code) +
         "    push_func_class systemfunctions\n    class_call 301, 0, 0\n    push_result\n    pop\n"
         "    push_const_long 0\n    return 1, 0\n  end\n";
}

// A script that posts its own clicked event, then logs.
std::string poster() {
  return "  function long of_post()\n    push_const_string \"clicked\"\n    eventcall cb_go." +
         std::to_string(kPostByName) + ", 1, 0, 0\n    pop\n" + log_code(kAfterPost) +
         "    push_const_long 0\n    return 1, 0\n  end\n";
}

// The button's function after the 34 to 44 of its class.
constexpr uint32_t kOfPostSlot = 45;
// The application's functions after its events 19 to 22.
constexpr uint32_t kOpenSlot = kAppFirstOwnSlot, kTakeLogSlot = kAppFirstOwnSlot + 1,
                   kTakeKeySlot = kAppFirstOwnSlot + 2;

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_post.apl\"\n"
         "global long gl_log\nglobal long gl_key\n"
         "class cb_go : commandbutton\n  init text = \"Go\"\n  init x = 64\n  init y = 64\n  init width = 480\n"
         "  init height = 128\n" + event("clicked()", kClicked) +
         event("rbuttondown(unsignedlong flags, integer xpos, integer ypos)", kRightDown) +
         yielding("losefocus()", kYielding) + poster() + "endclass\n"
         "class w_post : window\n  init title = \"Post\"\n  init width = 1200\n  init height = 800\n"
         "  control cb_go\n"
         "  event long key(keycode key, unsignedlong keyflags)\n    push_shared_var_lv gl_key\n"
         "    push_local_var key\n    assign_long 0\n    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n"
         "class a_post : application\n"
         "  function integer of_open()\n    local w_post lw_main\n    push_local_var_rp lw_main\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "  function long of_take_log()\n    push_shared_var gl_log\n    push_shared_var_lv gl_log\n"
         "    push_const_long 0\n    assign_long 0\n    return 1, 0\n  end\n"
         "  function long of_take_key()\n    push_shared_var gl_key\n    push_shared_var_lv gl_key\n"
         "    push_const_long 0\n    assign_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

OT_DATA_NODE text(const char* s) { return OT_DATA_NODE{(uint32_t)(uintptr_t)s, 0x0D00, OT_STRING}; }
OT_DATA_NODE number(int32_t v) { return OT_DATA_NODE{(uint32_t)v, 0x0500, OT_LONG}; }
OT_DATA_NODE trigevent(uint32_t v) { return OT_DATA_NODE{v, 0x0502, (uint16_t)KV_SYSENUM_TRIGEVENT}; }
OT_DATA_NODE null_text() { return OT_DATA_NODE{0, 0x0D01, OT_STRING}; }

// The code of the trigevent value of that name.
uint32_t trigevent_code(const char* name) {
  static const char* const kNames[] = {
      "activate", "clicked", "close", "closequery", "constructor", "deactivate", "destructor", "doubleclicked",
      "dragdrop", "dragenter", "dragleave", "dragwithin", "fileexists", "getfocus", "hide", "idle",
      "inputfieldselected", "key", "losefocus", "modified", "mousedown", "mousemove", "mouseup", "open", "other",
      "pictureselected", "printfooter", "printheader", "rbuttondown", "rbuttonup", "resize", "selected", "show",
      "systemerror", "timer"};
  for (uint32_t k = 0; k < sizeof kNames / sizeof *kNames; ++k)
    if (std::string(kNames[k]) == name) return k;
  ADD_FAILURE() << name;
  return 0xFFFF;
}

// A request that counts its references and its end.
class CountedRequest : public FnLocalRequest {
 public:
  explicit CountedRequest(int* ended) : ended_(ended) {}
  int32_t KVAPI Execute(obThis*) override { return 0; }
  ~CountedRequest() override { ++*ended_; }
  LONG refs() const { return refs_; }

 private:
  int* ended_;
};

class PostedEvents : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    start_app(group_text, "post.kvl", "a_post");
    if (HasFatalFailure()) return;
    window_ = open();
    ASSERT_NE(window_, nullptr);
    pump();
    button_ = GetDlgItem(window_, 1000);
    ASSERT_NE(button_, nullptr);
    button_object_ = FN_CtlFromWnd(button_)->object;
    window_object_ = FN_CtlFromWnd(window_)->object;
    take_log();
  }
  uint32_t take_log() { return (uint32_t)call(kTakeLogSlot); }
  HWND open() { return open_by(kOpenSlot); }
  // A record of the button's event, resolved and named by two trigger
  // messages to the window; null when none was made.
  const FN_TRIGREC* post_twice(const char* event) {
    FN_TRIGREC* rec = fn_trig_new(C, button_object_);
    if (!rec) return nullptr;
    rec->trigevent = trigevent_code(event);
    if (!FN_TrigResolve(rec)) return nullptr;
    PostMessageA(window_, 0x805, 0, (LPARAM)rec);
    PostMessageA(window_, 0x805, 0, (LPARAM)rec);
    return rec;
  }
  int32_t message_field(uint32_t index) { return ob_get_long_field(C, (OB_OBJECT*)rt_->message_object, index); }

  HWND window_ = nullptr, button_ = nullptr;
  OB_OBJECT *button_object_ = nullptr, *window_object_ = nullptr;
};

// TriggerEvent runs the event before it returns, by a name in any case or
// by a trigevent value: 1 when a script ran, -1 for an event the class
// declares without a script, for one it does not have, and while events
// are suppressed (nothing runs then); null for a null name.
TEST_F(PostedEvents, TriggerRunsTheScriptAtOnceAndTellsWhetherItRan) {
  const struct Case {
    const char* what;
    uint32_t slot;
    std::vector<OT_DATA_NODE> args;
    bool suppressed;
    int32_t answer;
    uint32_t log;
  } cases[] = {
      {"name in capitals", kTriggerByName, {text("CLICKED")}, false, 1, seq({kClicked})},
      {"name with parameters", kTriggerByNameWithLongs, {text("Clicked"), number(1), number(2)}, false, 1,
       seq({kClicked})},
      {"name with a text parameter", kTriggerByNameWithText, {text("rbuttondown"), number(0), text("x")}, false, 1,
       seq({kRightDown})},
      {"trigevent value", kTriggerByValue, {trigevent(trigevent_code("clicked"))}, false, 1, seq({kClicked})},
      {"declared, no script", kTriggerByName, {text("getfocus")}, false, -1, 0},
      {"value declared, no script", kTriggerByValue, {trigevent(trigevent_code("dragdrop"))}, false, -1, 0},
      {"no such event", kTriggerByName, {text("nosuchevent")}, false, -1, 0},
      {"a window's event the button lacks", kTriggerByValue, {trigevent(trigevent_code("closequery"))}, false, -1, 0},
      {"events suppressed", kTriggerByName, {text("clicked")}, true, -1, 0},
  };
  for (const Case& c : cases) {
    rt_->events_suppressed = c.suppressed;
    bool null = true;
    EXPECT_EQ(invoke(button_object_, c.slot, c.args, &null), c.answer) << c.what;
    EXPECT_FALSE(null) << c.what;
    rt_->events_suppressed = 0;
    EXPECT_EQ(take_log(), c.log) << c.what;
  }
  bool null = false;
  invoke(button_object_, kTriggerByName, {null_text()}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(take_log(), 0u);
}

// Word 5 and long 7 on the window's key event, named by its name or by its
// trigevent value, pass key 5, and the message object's wordparm and
// longparm read 5 and 7.
TEST_F(PostedEvents, TriggerParametersArriveAsTheMessageWouldBringThem) {
  const struct Case {
    const char* what;
    uint32_t slot;
    OT_DATA_NODE event;
  } cases[] = {
      {"by name", kTriggerByNameWithLongs, text("key")},
      {"by trigevent value", kTriggerByValueWithLongs, trigevent(trigevent_code("key"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(invoke(window_object_, c.slot, {c.event, number(5), number(7)}), 1) << c.what;
    EXPECT_EQ(call(kTakeKeySlot), 5) << c.what;
    EXPECT_EQ(message_field(FN_MSG_WORDPARM), 5) << c.what;
    EXPECT_EQ(message_field(FN_MSG_LONGPARM), 7) << c.what;
  }
}

// PostEvent answers true at once; the event runs after the script that
// posted it and after the requests queued before it.
TEST_F(PostedEvents, PostedEventsRunAfterTheScriptInTheirOrder) {
  EXPECT_EQ(invoke(button_object_, kPostByName, {text("rbuttondown")}), 1);
  EXPECT_EQ(take_log(), 0u);
  invoke(button_object_, kOfPostSlot, {});
  EXPECT_EQ(take_log(), seq({kAfterPost}));
  pump();
  EXPECT_EQ(take_log(), seq({kRightDown, kClicked}));
  const struct Case {
    const char* what;
    uint32_t slot;
    std::vector<OT_DATA_NODE> args;
    int32_t answer;
  } refused[] = {
      {"no such event", kPostByName, {text("nosuchevent")}, 0},
      {"value the class lacks", kPostByValue, {trigevent(trigevent_code("closequery"))}, 0},
      {"value", kPostByValue, {trigevent(trigevent_code("clicked"))}, 1},
      {"with parameters", kPostByNameWithLongs, {text("clicked"), number(1), number(2)}, 1},
  };
  for (const Case& c : refused) EXPECT_EQ(invoke(button_object_, c.slot, c.args), c.answer) << c.what;
  pump();
  EXPECT_EQ(take_log(), seq({kClicked, kClicked}));
}

// A posted event whose object is gone when the queue serves it runs
// nothing; its record is freed (the sanitizer build sees a leak).
TEST_F(PostedEvents, AnEventPostedToAnObjectThatDiedRunsNothing) {
  OB_OBJECT* loose = ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("cb_go")));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(invoke(loose, kPostByName, {text("clicked")}), 1);
  EXPECT_EQ(invoke(loose, kPostByNameWithLongs, {text("clicked"), number(1), number(2)}), 1);
  ob_destroy_obinst(C, loose);
  pump();
  EXPECT_EQ(take_log(), 0u);
}

// Posts aimed at one object one after another share one hold on it, posts
// to two objects by turns each their own object's; all run in their order.
// Three posts wait on an object that is then destroyed: none runs, and a
// post after them to another object runs (the sanitizer build sees a hold
// used after it went).
TEST_F(PostedEvents, PostsInARowShareTheirObjectsHoldAndAllRunInOrder) {
  const OB_CLASS_HNDL cls = OB_HNDL(assembly_.group_id, assembly_.classes.at("cb_go"));
  OB_OBJECT* other = ob_create_obinst(C, cls);
  ASSERT_NE(other, nullptr);
  uint32_t kept = (uint32_t)(uintptr_t)other;
  ob_insert_instance_ref(C, other, &kept);
  const int32_t button_holders = ob_inst_holder_count(button_object_), other_holders = ob_inst_holder_count(other);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(invoke(button_object_, kPostByName, {text("clicked")}), 1);
  EXPECT_EQ(ob_inst_holder_count(button_object_), button_holders + 1);
  const struct {
    OB_OBJECT* object;
    const char* event;
  } posts[] = {{other, "rbuttondown"}, {button_object_, "rbuttondown"}, {other, "clicked"},
               {other, "clicked"},     {button_object_, "clicked"}};
  for (const auto& p : posts) ASSERT_EQ(invoke(p.object, kPostByName, {text(p.event)}), 1) << p.event;
  EXPECT_GT(ob_inst_holder_count(other), other_holders);
  pump();
  EXPECT_EQ(take_log(), seq({kClicked, kClicked, kClicked, kRightDown, kRightDown, kClicked, kClicked, kClicked}));
  EXPECT_EQ(ob_inst_holder_count(button_object_), button_holders);
  EXPECT_EQ(ob_inst_holder_count(other), other_holders);

  for (int k = 0; k < 3; ++k) ASSERT_EQ(invoke(other, kPostByName, {text("clicked")}), 1);
  ob_destroy_obinst(C, other);
  EXPECT_EQ(kept, 0u);
  ASSERT_EQ(invoke(button_object_, kPostByName, {text("rbuttondown")}), 1);
  pump();
  EXPECT_EQ(take_log(), seq({kRightDown}));
  EXPECT_EQ(ob_inst_holder_count(button_object_), button_holders);
}

// A posted event's record runs from its request alone: no trigger message
// names it (one that does runs nothing, and the post still runs once), it
// holds its object while it waits and lets go of it when it runs, when its
// request is cancelled and when it is thrown away unqueued. Posts in a row
// run in their order, each from a block an earlier post gave back.
TEST_F(PostedEvents, APostedRecordRunsOnlyFromItsRequestAndLetsGoOfItsObject) {
  const int32_t holders = ob_inst_holder_count(button_object_);
  FN_TRIGREC* rec = fn_trig_new_posted(C, button_object_);
  rec->trigevent = trigevent_code("clicked");
  ASSERT_TRUE(FN_TrigResolve(rec));
  EXPECT_EQ(fn_live_holds(C, rec), 0);
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders + 1);
  PostMessageA(window_, 0x805, 0, (LPARAM)rec);
  ASSERT_EQ(fn_trig_post(rec), 1);
  pump();
  EXPECT_EQ(take_log(), seq({kClicked}));
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders);

  FN_TRIGREC* unqueued = fn_trig_new_posted(C, button_object_);
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders + 1);
  fn_trig_free(unqueued);
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders);

  EXPECT_EQ(invoke(button_object_, kPostByNameWithLongs, {text("clicked"), number(1), number(2)}), 1);
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders + 1);
  C->request_queue->CancelAll();
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders);
  pump();
  EXPECT_EQ(take_log(), 0u);

  const char* const names[] = {"clicked", "rbuttondown", "rbuttondown", "clicked", "clicked", "rbuttondown", "clicked"};
  for (const char* name : names) ASSERT_EQ(invoke(button_object_, kPostByName, {text(name)}), 1) << name;
  pump();
  EXPECT_EQ(take_log(), seq({kClicked, kRightDown, kRightDown, kClicked, kClicked, kRightDown, kClicked}));
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders);

  // A closed queue refuses the post, which answers false and lets go of
  // the object (the sanitizer build sees the request's block leak if it
  // stayed); the session then gets a queue of its own again.
  OB_REQUEST_QUEUE* closed = C->request_queue;
  closed->AddRef();
  ob_release_request_queue(C);
  C->request_queue = closed;
  EXPECT_EQ(invoke(button_object_, kPostByName, {text("clicked")}), 0);
  EXPECT_EQ(ob_inst_holder_count(button_object_), holders);
  C->request_queue = nullptr;
  closed->Release();
  ASSERT_EQ(ob_create_request_queue(C), 0);
  pump();
  EXPECT_EQ(take_log(), 0u);
}

// The trigger message runs a record of the window's session once; an
// address the session did not make, or a record already run, is ignored.
TEST_F(PostedEvents, TheTriggerMessageRunsOnlyLiveRecords) {
  PostMessageA(window_, 0x805, 0, 12345);
  pump();
  EXPECT_EQ(take_log(), 0u);
  ASSERT_NE(post_twice("clicked"), nullptr);
  pump();
  EXPECT_EQ(take_log(), seq({kClicked}));
}

// A record whose event runs the thread's messages while it runs (yield in
// a session started as a browser plug-in, whose yield takes them): a
// second trigger message naming it, handled inside the run, finds it no
// longer live and runs nothing, so the record runs and is freed once (a
// second run freed it under the first one's feet).
TEST_F(PostedEvents, ARecordRunningItsMessagesIsNotRunAgainByThem) {
  const uint32_t flags = rt_->run_flags;
  rt_->run_flags |= 1;
  const FN_TRIGREC* rec = post_twice("losefocus");
  ASSERT_NE(rec, nullptr);
  pump();
  rt_->run_flags = flags;
  EXPECT_EQ(take_log(), seq({kYielding}));
  EXPECT_EQ(fn_live_holds(C, rec), 0);
}

// A posted call wakes the object's window, or the frame window, or the
// thread; its request is held until the message is handled or dropped.
TEST_F(PostedEvents, APostedCallHoldsItsRequestUntilTheWakeIsHandled) {
  int ended = 0;
  auto* request = new CountedRequest(&ended);
  request->AddRef();
  FN_DISPATCH_HANDLER handler;
  ob_set_windows_dispatch_handler(C, &handler);
  const HWND frame = rt_->frame_window;
  for (int target = 0; target < 3; ++target) {
    OB_OBJECT* object = target == 0 ? button_object_ : nullptr;
    rt_->frame_window = target == 1 ? window_ : nullptr;
    ASSERT_EQ(FN_PostedRoutine(C, object, request), 1) << target;
    EXPECT_EQ(request->refs(), 2) << target;
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0x808, 0x808, PM_NOREMOVE)) << target;
    EXPECT_EQ(m.hwnd, target == 2 ? nullptr : window_) << target;
    int got = 0, stop = 0;
    FN_DispatchPump(&handler, &got, &stop);
    EXPECT_EQ(got, 1) << target;
    EXPECT_EQ(request->refs(), 1) << target;
  }
  rt_->frame_window = frame;
  ob_set_windows_dispatch_handler(C, nullptr);
  // A second wake naming the same request releases nothing more.
  PostMessageA(window_, 0x808, 0, (LPARAM)request);
  pump();
  EXPECT_EQ(request->refs(), 1);
  EXPECT_EQ(ended, 0);
  request->Release();
  EXPECT_EQ(ended, 1);
}

// The table of trigevent values holds the declared events of each class at
// their slots, inherited ones too.
TEST(TrigeventTable, EntriesGiveTheSlotsOfTheClassesEvents) {
  const struct {
    uint32_t class_id;
    const char* name;
    uint16_t slot;
  } cases[] = {
      {KV_SYSCLASS_APPLICATION, "close", 19},      {KV_SYSCLASS_APPLICATION, "idle", 20},
      {KV_SYSCLASS_APPLICATION, "open", 21},       {KV_SYSCLASS_CHECKBOX, "clicked", 34},
      {KV_SYSCLASS_CHECKBOX, "constructor", 35},   {KV_SYSCLASS_CHECKBOX, "dragwithin", 40},
      {KV_SYSCLASS_CHECKBOX, "getfocus", 41},      {KV_SYSCLASS_DATASTORE, "constructor", 19},
      {KV_SYSCLASS_WINDOW, "key", 33},             {KV_SYSCLASS_CHECKBOX, "close", 0xFFFF},
      {KV_SYSCLASS_APPLICATION, "clicked", 0xFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(fn_trigevent_slot(c.class_id, trigevent_code(c.name)), c.slot) << c.name;
  for (uint32_t k = 1; k < fn_trigevent_count; ++k) {
    // The packed fields are read by value.
    const uint32_t before = fn_trigevent_table[k - 1].class_id, after = fn_trigevent_table[k].class_id;
    EXPECT_LE(before, after) << k;
  }
}

// The live addresses are each session's own, made and let go of many times
// over: thousands of them, of two sessions sharing addresses, every other
// one taken and made again, each answered as the session left it.
TEST(LiveAddresses, ASessionHoldsWhatItMadeUntilItTakesIt) {
  static char sessions[2], blocks[3000];
  obThis* const a = (obThis*)&sessions[0];
  obThis* const b = (obThis*)&sessions[1];
  const int n = (int)sizeof blocks, shared = 1000;
  auto at = [](int k) { return (const void*)&blocks[k]; };
  for (int k = 0; k < n; ++k) fn_live_add(a, at(k));
  for (int k = 0; k < shared; ++k) fn_live_add(b, at(k));
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(fn_live_holds(a, at(k)), 1) << k;
    ASSERT_EQ(fn_live_holds(b, at(k)), k < shared ? 1 : 0) << k;
  }
  for (int round = 0; round < 3; ++round) {
    for (int k = round % 2; k < n; k += 2) ASSERT_EQ(fn_live_take(a, at(k)), 1) << round << " " << k;
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(fn_live_holds(a, at(k)), k % 2 != round % 2 ? 1 : 0) << round << " " << k;
      ASSERT_EQ(fn_live_holds(b, at(k)), k < shared ? 1 : 0) << round << " " << k;
    }
    EXPECT_EQ(fn_live_take(a, at(round % 2)), 0) << "taken twice";
    for (int k = round % 2; k < n; k += 2) fn_live_add(a, at(k));
  }
  // An address made twice is one address: taken once, it is gone.
  fn_live_add(a, at(7));
  EXPECT_EQ(fn_live_take(a, at(7)), 1);
  EXPECT_EQ(fn_live_holds(a, at(7)), 0);
  fn_live_add(a, nullptr);
  EXPECT_EQ(fn_live_holds(a, nullptr), 0) << "no message carries a null address the session made";
  for (int k = 0; k < n; ++k) fn_live_take(a, at(k));
  for (int k = 0; k < shared; ++k) EXPECT_EQ(fn_live_take(b, at(k)), 1) << k;
  EXPECT_EQ(fn_live_holds(a, at(0)) + fn_live_holds(b, at(0)), 0);
}

}  // namespace
