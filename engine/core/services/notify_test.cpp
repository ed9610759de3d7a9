// Notifications to the host as a parent window's procedure sees them, and
// the progress texts raised through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "services_fixture.h"

namespace {

// What the parent's procedure received: one entry per WM_COMMAND.
struct Seen {
  uint16_t code, id;
  HWND from;
  std::string text;      // the first notification argument, as a text
  std::string message;   // the instance's message field meanwhile
};

struct Host {
  std::vector<Seen> seen;
  LRESULT answer = 0;
  bool set_rc = false;  // answers through rzSetRC with rc as well
  uint32_t rc = 0;
  bool reenter = false;  // sends the control a message of its own first
  bool destroy = false;
  RZ_INSTANCE* instance = nullptr;
};
Host* g_host = nullptr;

LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_host) return DefWindowProcA(window, message, wparam, lparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  const uint32_t* args = rzGetNotifyArgs(control);
  const char* text = args ? reinterpret_cast<const char*>(static_cast<uintptr_t>(args[0])) : nullptr;
  const char* field = g_host->instance ? g_host->instance->message_text : nullptr;
  g_host->seen.push_back({HIWORD(wparam), LOWORD(wparam), control, text ? text : "", field ? field : ""});
  if (g_host->reenter) SendMessageA(control, 1313, 0, 0);
  if (g_host->set_rc) {
    EXPECT_EQ(rzSetRC(control, g_host->rc), 0);
  }
  if (g_host->destroy) DestroyWindow(control);
  return g_host->answer;
}

std::string cp932(const char* utf8) {
  char out[256];
  const int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

class Notify : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "svc_test_host";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(svctest::kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    parent_ = CreateWindowExA(0, "svc_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(77),
                              nullptr, in_);
    ASSERT_TRUE(parent_ && control_);
    host_.instance = in_;
    g_host = &host_;
  }
  void TearDown() override {
    g_host = nullptr;
    // The control's window ends the instance with it.
    if (IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(parent_);
  }
  RZ_INSTANCE* in_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  Host host_;
};

TEST_F(Notify, TheParentGetsTheCodeAndTheControlAndAnswers) {
  host_.answer = 42;
  EXPECT_EQ(rzNotifyHost(in_, 0x0301), 42);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_EQ(host_.seen[0].code, 0x0301);
  EXPECT_EQ(host_.seen[0].id, 77);
  EXPECT_EQ(host_.seen[0].from, control_);
  host_.answer = -3;
  EXPECT_EQ(rzNotifyHost(in_, 0x0922), -3);
  EXPECT_EQ(host_.seen.back().code, 0x0922);
}

TEST_F(Notify, TheAnswerIsTheStoredActionCodeElseTheMessageResult) {
  const struct {
    bool set_rc;
    uint32_t rc;
    LRESULT result;
    int32_t answer;
  } cases[] = {
      {false, 0, 42, 42},
      {true, 7, 42, 7},
      {true, 0xFFFFFFFFu, 0, -1},
      {true, 0, 5, 5},  // storing 0 is no answer
      {false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    host_.set_rc = c.set_rc;
    host_.rc = c.rc;
    host_.answer = c.result;
    for (int32_t& w : in_->notify_args.words) w = 11;
    // The host reads the first word as a text.
    in_->notify_args.words[0] = static_cast<int32_t>(reinterpret_cast<uintptr_t>("row"));
    EXPECT_EQ(rzNotifyHost(in_, 0x0300), c.answer) << c.rc << " " << c.result;
    EXPECT_EQ(host_.seen.back().text, "row");
    // Nothing of this notification is left for the next one: the stored
    // answer and the six argument words are cleared, the rest kept.
    EXPECT_EQ(in_->host_answer, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(in_->notify_args.words[i], 0) << i;
    EXPECT_EQ(in_->notify_args.words[6], 11);
  }
  // A stored answer from before the notification does not leak into it.
  host_.set_rc = false;
  host_.answer = 3;
  in_->host_answer = 99;
  EXPECT_EQ(rzNotifyHost(in_, 0x0300), 3);
}

TEST_F(Notify, TheHostsSettersNeedAnEngineControl) {
  // A new control wants every notification.
  EXPECT_EQ(in_->event_flags[0], 0xFFFFFFFFu);
  EXPECT_EQ(in_->event_flags[1], 0xFFFFFFFFu);
  EXPECT_EQ(rzSetEventFlags(control_, 0x80000081u, 0x0C000000u), 0);
  EXPECT_EQ(in_->event_flags[0], 0x80000081u);
  EXPECT_EQ(in_->event_flags[1], 0x0C000000u);
  EXPECT_EQ(rzSetRC(control_, 4), 0);
  EXPECT_EQ(in_->host_answer, 4);
  for (HWND w : {static_cast<HWND>(nullptr), parent_}) {
    EXPECT_EQ(rzSetRC(w, 1), -5);
    EXPECT_EQ(rzSetEventFlags(w, 0, 0), -5);
  }
  EXPECT_EQ(in_->event_flags[0], 0x80000081u);
}

TEST_F(Notify, AnArmedOperationIsAbandonedWhenItsControlIsDestroyed) {
  // Unarmed, the notifier answers -1 and the caller goes on.
  host_.destroy = true;
  bool went_on = false;
  {
    const int32_t answer = rzNotifyHost(in_, 0x0302);
    went_on = true;
    EXPECT_EQ(answer, -1);
  }
  EXPECT_TRUE(went_on);

  // Armed, the rest of the operation never runs and the frame answers -1.
  // (The control is made first: its sizing notifies the host too, which
  // must not read the instance destroyed above.)
  host_.destroy = false;
  host_.instance = nullptr;
  RZ_INSTANCE* second = static_cast<RZ_INSTANCE*>(rzCompile(svctest::kSource, nullptr, nullptr, 0));
  ASSERT_NE(second, nullptr);
  HWND control = rzCreateWindow(nullptr, "second", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(78),
                                nullptr, second);
  ASSERT_TRUE(control);
  host_.destroy = true;
  host_.instance = second;
  went_on = false;
  const LRESULT answer = rzRecoveryRun(second, control, [&]() -> LRESULT {
    rzNotifyHost(second, 0x0302);
    went_on = true;
    return 5;
  });
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(went_on);
  EXPECT_FALSE(IsWindow(control));
}

TEST_F(Notify, ANestedOperationKeepsTheOuterOnesArming) {
  // The host sends the control a message while it handles the
  // notification: the message's own framing ends, the outer operation
  // is still armed, and disarmed when it ends.
  host_.reenter = true;
  int32_t armed_after_inner = -1;
  EXPECT_EQ(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
              rzNotifyHost(in_, 0x0300);
              armed_after_inner = in_->recovery_armed;
              return 8;
            }),
            8);
  EXPECT_EQ(armed_after_inner, 1);
  EXPECT_EQ(in_->recovery_armed, 0);
  // The second notification's host destroys it: abandoned, not crashed.
  host_.destroy = true;
  bool went_on = false;
  EXPECT_EQ(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
              rzNotifyHost(in_, 0x0302);
              went_on = true;
              return 8;
            }),
            -1);
  EXPECT_FALSE(went_on);
  EXPECT_FALSE(IsWindow(control_));
}

TEST_F(Notify, NobodyAnswersWithoutAParent) {
  HWND alone = CreateWindowExA(0, "STATIC", "alone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND own = in_->window;
  in_->window = alone;
  host_.answer = 5;
  EXPECT_EQ(rzNotifyHost(in_, 0x0301), 0);
  in_->window = own;
  DestroyWindow(alone);
  EXPECT_TRUE(host_.seen.empty());
}

TEST_F(Notify, AControlDestroyedByItsHostIsNotTouchedAgain) {
  host_.destroy = true;
  host_.answer = 9;
  EXPECT_EQ(rzNotifyHost(in_, 0x0301), -1);
  EXPECT_FALSE(IsWindow(control_));
}

TEST_F(Notify, ProgressTextsReachTheHostWhenItAsksForThem) {
  const struct {
    int16_t id;
    const char* text;
  } cases[] = {
      {153, "クロスタブ カラムを計算しています"},
      {154, "クロスタブ 行を計算しています"},
      {155, "クロスタブのデータを操作します"},
      {156, "クロスタブを構築します"},
  };
  in_->event_flags[0] = ~RZ_EVENT_A_MESSAGE_TEXT;
  rzNotifyResourceText(in_, 153);
  EXPECT_TRUE(host_.seen.empty());

  in_->event_flags[0] = RZ_EVENT_A_MESSAGE_TEXT;
  for (const auto& c : cases) {
    host_.seen.clear();
    rzNotifyResourceText(in_, c.id);
    ASSERT_EQ(host_.seen.size(), 1u) << c.id;
    EXPECT_EQ(host_.seen[0].code, RZ_NOTIFY_MESSAGE_TEXT);
    EXPECT_EQ(host_.seen[0].text, cp932(c.text)) << c.id;
    EXPECT_EQ(host_.seen[0].message, cp932(c.text)) << c.id;
    // Afterwards the text is gone from the instance.
    EXPECT_EQ(in_->message_text, nullptr);
    EXPECT_EQ(in_->notify_args.words[0], 0);
  }
  // An id without a text raises nothing.
  host_.seen.clear();
  rzNotifyResourceText(in_, 32000);
  EXPECT_TRUE(host_.seen.empty());
}

TEST_F(Notify, AProgressTextWhoseHostEndsTheControl) {
  in_->event_flags[0] = RZ_EVENT_A_MESSAGE_TEXT;
  host_.destroy = true;
  rzNotifyResourceText(in_, 155);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_FALSE(IsWindow(control_));
}

}  // namespace
