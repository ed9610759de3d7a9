// The progress texts raised to the host, as its window's procedure sees
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/api/rzpresent.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "services_fixture.h"

namespace {

// What the parent's procedure received: one entry per WM_COMMAND.
struct Seen {
  uint16_t code, id;
  HWND from;
  std::string text;      // the first notification argument, as a text
  std::string message;   // the instance's message field meanwhile
  std::string exported;  // what rzGetMessageText answers meanwhile
};

struct Host {
  std::vector<Seen> seen;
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
  const char* exported = rzGetMessageText(control);
  g_host->seen.push_back({HIWORD(wparam), LOWORD(wparam), control, text ? text : "", field ? field : "",
                          exported ? exported : "(null)"});
  if (g_host->destroy) DestroyWindow(control);
  return 0;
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
  in_->event_flags[0] = ~RZ_EVENT_A_MESSAGETEXT;
  rzNotifyResourceText(in_, 153);
  EXPECT_TRUE(host_.seen.empty());

  in_->event_flags[0] = RZ_EVENT_A_MESSAGETEXT;
  for (const auto& c : cases) {
    host_.seen.clear();
    rzNotifyResourceText(in_, c.id);
    ASSERT_EQ(host_.seen.size(), 1u) << c.id;
    EXPECT_EQ(host_.seen[0].code, RZ_NOTIFY_MESSAGETEXT);
    EXPECT_EQ(host_.seen[0].text, cp932(c.text)) << c.id;
    EXPECT_EQ(host_.seen[0].message, cp932(c.text)) << c.id;
    EXPECT_EQ(host_.seen[0].exported, cp932(c.text)) << c.id;
    // Afterwards the text is gone from the instance.
    EXPECT_EQ(in_->message_text, nullptr);
    EXPECT_EQ(in_->notify_args.words[0], 0);
  }
  // An id without a text raises nothing.
  host_.seen.clear();
  rzNotifyResourceText(in_, 32000);
  EXPECT_TRUE(host_.seen.empty());
}

// With no message pending the control's message text is empty, not null,
// and the same text each time; a window without a live instance has none.
// The next message replaces the empty text.
TEST_F(Notify, TheMessageTextWithoutAMessageIsEmpty) {
  const char* empty = rzGetMessageText(control_);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(rzGetMessageText(control_), empty);
  EXPECT_EQ(rzGetMessageText(parent_), nullptr) << "a window of another class";
  EXPECT_EQ(rzGetMessageText(nullptr), nullptr);
  in_->event_flags[0] = RZ_EVENT_A_MESSAGETEXT;
  rzNotifyResourceText(in_, 156);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_EQ(host_.seen[0].exported, cp932("クロスタブを構築します"));
  EXPECT_STREQ(rzGetMessageText(control_), "");
  const HWND gone = control_;
  DestroyWindow(control_);
  EXPECT_EQ(rzGetMessageText(gone), nullptr) << "a destroyed control";
}

TEST_F(Notify, AProgressTextWhoseHostEndsTheControl) {
  in_->event_flags[0] = RZ_EVENT_A_MESSAGETEXT;
  host_.destroy = true;
  rzNotifyResourceText(in_, 155);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_FALSE(IsWindow(control_));
}

}  // namespace
