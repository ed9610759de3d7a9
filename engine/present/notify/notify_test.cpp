// The notifier as its hosts see it: where a notification goes, what the
// host's answer is, what is left of it afterwards, and a host that destroys
// the control while it handles the notification.
#include "notify_fixture.h"

#include <new>

#include "core/api/rzlibrary.h"
#include "kvobinst.h"
#include "present/api/rzrecovery.h"
#include "script_functions.h"

namespace {

using notifytest::NotifyTest;

TEST_F(NotifyTest, TheHostAnswersThroughRzSetRCAndNeverThroughTheMessageResult) {
  const struct {
    bool set;
    uint32_t rc;
    LRESULT result;
    int32_t answer;
  } cases[] = {
      {false, 0, 42, 0},  // the message result is ignored
      {true, 7, 42, 7},
      {true, 0xFFFFFFFFu, 0, -1},
      {true, 0, 5, 0},
  };
  for (const auto& c : cases) {
    host_.set_rc.clear();
    if (c.set) host_.set_rc[0x0301] = c.rc;
    host_.result = c.result;
    for (int32_t& w : in_->notify_args.words) w = 11;
    EXPECT_EQ(rzNotifyHost(in_, 0x0301), c.answer) << c.rc << " " << c.result;
    ASSERT_FALSE(host_.heard.empty());
    const notifytest::Heard& h = host_.heard.back();
    EXPECT_EQ(h.to, parent_);
    EXPECT_EQ(h.code, 0x0301);
    EXPECT_EQ(h.id, 77);
    EXPECT_EQ(h.from, control_);
    // The host read the words the raiser filled.
    EXPECT_EQ(h.words[0], 11);
    EXPECT_EQ(h.words[5], 11);
    // Nothing of the notification is left for the next one: the answer and
    // the six argument words are cleared, the rest of the block kept.
    EXPECT_EQ(in_->host_answer, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(in_->notify_args.words[i], 0) << i;
    EXPECT_EQ(in_->notify_args.words[6], 11);
  }
  // An answer stored before the notification does not leak into it.
  host_.set_rc.clear();
  in_->host_answer = 99;
  EXPECT_EQ(rzNotifyHost(in_, 0x0300), 0);
}

TEST_F(NotifyTest, APopupControlNotifiesTheWindowOfItsPropertyWithIdentifierTen) {
  HWND target = CreateWindowExA(0, "notify_test_host", "target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  RZ_INSTANCE* in = nullptr;
  HWND popup = make_control(WS_POPUP, parent_, 55, &in);
  ASSERT_TRUE(target && popup);
  // The creation style as the window procedure keeps it.
  in->style = WS_POPUP;
  host_.set_rc[0x0906] = 3;
  // Without the property nobody hears it, not even the owner.
  EXPECT_EQ(rzNotifyHost(in, 0x0906), 0);
  EXPECT_TRUE(host_.heard.empty());
  SetPropA(popup, MAKEINTATOM(rzLibrary()->prop_atom), target);
  EXPECT_EQ(rzNotifyHost(in, 0x0906), 3);
  ASSERT_EQ(host_.heard.size(), 1u);
  EXPECT_EQ(host_.heard[0].to, target);
  EXPECT_EQ(host_.heard[0].id, 10);
  EXPECT_EQ(host_.heard[0].from, popup);
  RemovePropA(popup, MAKEINTATOM(rzLibrary()->prop_atom));
  DestroyWindow(target);
}

TEST_F(NotifyTest, TheCallbackStandsInForAMissingOrSilencedTarget) {
  const struct {
    uint32_t style;   // added to the stored creation style
    bool switching;   // a buffer switch is under way
    bool callback;
    bool to_parent, to_callback;
  } cases[] = {
      {0, false, false, true, false},
      {0, false, true, true, false},      // a target window: the callback waits
      {0x400, false, true, false, true},  // no display: only the callback
      {0x400, false, false, false, false},
      {0, true, true, false, true},  // no target during a buffer switch
      {0, true, false, false, false},
  };
  const uint32_t style = in_->style;
  for (const auto& c : cases) {
    host_.heard.clear();
    host_.set_rc[0x0905] = 6;
    in_->style = style | c.style;
    in_->state1 = c.switching ? (in_->state1 | RZ_SF1_QUERY_SWITCHING) : (in_->state1 & ~RZ_SF1_QUERY_SWITCHING);
    rzSetNotifyCallback(in_, c.callback ? notifytest::callback_proc : nullptr);
    const int32_t answer = rzNotifyHost(in_, 0x0905);
    const size_t expected = (c.to_parent ? 1 : 0) + (c.to_callback ? 1 : 0);
    ASSERT_EQ(host_.heard.size(), expected) << c.style << c.switching << c.callback;
    EXPECT_EQ(answer, expected ? 6 : 0);
    if (expected) {
      EXPECT_EQ(host_.heard[0].to, c.to_parent ? parent_ : nullptr);
      EXPECT_EQ(host_.heard[0].id, 77);
      EXPECT_EQ(host_.heard[0].from, control_);
    }
  }
  in_->style = style;
  in_->state1 &= ~RZ_SF1_QUERY_SWITCHING;
  // An instance without a window tells nobody, not even its callback.
  HWND own = in_->window;
  in_->window = nullptr;
  host_.heard.clear();
  EXPECT_EQ(rzNotifyHost(in_, 0x0905), 0);
  EXPECT_TRUE(host_.heard.empty());
  in_->window = own;
  rzSetNotifyCallback(in_, nullptr);
}

TEST_F(NotifyTest, NarrowedFlagsMuteOnlyTheGatedCodes) {
  const struct {
    int16_t code;
    int word;  // -1: raised whatever the flags say
    uint32_t bit;
  } cases[] = {
      {0x0300, 0, 0x00000001}, {0x0302, 0, 0x00000002}, {0x0501, 0, 0x00010000}, {0x0922, 0, 0x00002000},
      {0x090C, 0, 0x40000000}, {0x0800, 1, 0x80000000}, {0x0802, 1, 0x00400000}, {0x090F, 1, 0x20000000},
      {0x0C00, 1, 0x00200000}, {0x0900, -1, 0},         {0x0912, -1, 0},         {0x0933, -1, 0},
      {0x0801, -1, 0},         {0x0904, -1, 0},
  };
  // A new control wants everything.
  for (const auto& c : cases) EXPECT_TRUE(rzNotifyWanted(in_, c.code)) << c.code;
  ASSERT_EQ(rzSetEventFlags(control_, RZ_EVENT_A_ALWAYS, RZ_EVENT_B_ALWAYS), 0);
  for (const auto& c : cases) EXPECT_EQ(rzNotifyWanted(in_, c.code) != 0, c.word < 0) << c.code;
  for (const auto& c : cases) {
    if (c.word < 0) continue;
    uint32_t words[2] = {RZ_EVENT_A_ALWAYS, RZ_EVENT_B_ALWAYS};
    words[c.word] |= c.bit;
    ASSERT_EQ(rzSetEventFlags(control_, words[0], words[1]), 0);
    for (const auto& other : cases)
      EXPECT_EQ(rzNotifyWanted(in_, other.code) != 0, other.word < 0 || other.code == c.code)
          << c.code << " " << other.code;
  }
}

TEST_F(NotifyTest, TheHostsSettersNeedAnEngineControl) {
  EXPECT_EQ(rzSetEventFlags(control_, 0x80000081u, 0x0C000000u), 0);
  EXPECT_EQ(in_->event_flags[0], 0x80000081u);
  EXPECT_EQ(in_->event_flags[1], 0x0C000000u);
  EXPECT_EQ(rzSetRC(control_, 4), 0);
  EXPECT_EQ(in_->host_answer, 4);
  EXPECT_EQ(rzGetNotifyArgs(control_), reinterpret_cast<uint32_t*>(in_->notify_args.words));
  for (HWND w : {static_cast<HWND>(nullptr), parent_}) {
    EXPECT_EQ(rzSetRC(w, 1), -5);
    EXPECT_EQ(rzSetEventFlags(w, 0, 0), -5);
    EXPECT_EQ(rzGetNotifyArgs(w), nullptr);
  }
  EXPECT_EQ(in_->event_flags[0], 0x80000081u);
}

TEST_F(NotifyTest, AControlDestroyedByItsHostEndsTheOperationThatNotified) {
  // The host destroys the control on the operation's notification only:
  // creating a control notifies too (its first size), and that control must
  // live to run the operation.
  host_.act = [](HWND control, uint16_t code) {
    if (code == 0x0302) DestroyWindow(control);
  };
  // Unarmed, the notifier answers -1 and its caller goes on.
  EXPECT_EQ(rzNotifyHost(in_, 0x0302), -1);
  EXPECT_FALSE(IsWindow(control_));

  // Armed, the rest of the operation never runs and its frame answers -1.
  RZ_INSTANCE* second = nullptr;
  HWND control = make_control(WS_CHILD, parent_, 78, &second);
  bool went_on = false;
  const LRESULT answer = rzRecoveryRun(second, control, [&]() -> LRESULT {
    rzNotifyHost(second, 0x0302);
    went_on = true;
    return 5;
  });
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(went_on);
  EXPECT_FALSE(IsWindow(control));
}

TEST_F(NotifyTest, AMessageSentDuringTheNotificationKeepsTheOuterArming) {
  host_.act = [](HWND control, uint16_t code) {
    if (code == 0x0300) SendMessageA(control, 1313, 0, 0);
    if (code == 0x0302) DestroyWindow(control);
  };
  int32_t armed_after = -1;
  EXPECT_EQ(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
              rzNotifyHost(in_, 0x0300);
              armed_after = in_->recovery_armed;
              return 8;
            }),
            8);
  EXPECT_EQ(armed_after, 1);
  EXPECT_EQ(in_->recovery_armed, 0);
  bool went_on = false;
  EXPECT_EQ(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
              rzNotifyHost(in_, 0x0302);
              went_on = true;
              return 8;
            }),
            -1);
  EXPECT_FALSE(went_on);
}

// A failure that is not the control's going away passes out of the
// operation, which still puts the arming it found back, at every depth.
TEST_F(NotifyTest, AnOperationLeftByAnotherFailureRestoresTheArmingItFound) {
  in_->recovery_armed = 0;
  int32_t inner_armed = -1, outer_after_inner = -1;
  EXPECT_THROW(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
                 EXPECT_THROW(rzRecoveryRun(in_, control_, [&]() -> LRESULT {
                                inner_armed = in_->recovery_armed;
                                throw std::bad_alloc();
                              }),
                              std::bad_alloc);
                 outer_after_inner = in_->recovery_armed;
                 throw std::bad_alloc();
               }),
               std::bad_alloc);
  EXPECT_EQ(inner_armed, 1);
  EXPECT_EQ(outer_after_inner, 1) << "the outer operation keeps its point";
  EXPECT_EQ(in_->recovery_armed, 0) << "the control is left unarmed, as found";
}

// A script object made for a notification's arguments is held while the
// host runs and let go of afterwards, also when the host destroys the
// control (the sanitizer build reports what is left).
TEST_F(NotifyTest, TheArgumentObjectIsHeldWhileTheHostRunsAndReleasedAfter) {
  // The session ends with the test: what it collects later goes with it.
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  for (bool destroy : {false, true}) {
    RZ_INSTANCE* in = nullptr;
    HWND control = make_control(WS_CHILD, parent_, 79, &in);
    in->runtime_context = session.ctx();
    void* object = rzCreateObjectInstance(in, nullptr, 1);
    ASSERT_NE(object, nullptr);
    in->notify_object = static_cast<OB_OBJECT*>(object);
    in->notify_args.words[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
    int32_t references = -1;
    OB_OBJECT* slot = reinterpret_cast<OB_OBJECT*>(1);
    host_.act = [&](HWND w, uint16_t) {
      references = ob_object_reference_count(session.ctx(), static_cast<OB_OBJECT*>(object));
      slot = in->notify_object;
      if (destroy) DestroyWindow(w);
    };
    EXPECT_EQ(rzNotifyHost(in, 0x0501), destroy ? -1 : 0);
    EXPECT_EQ(references, 1) << destroy;
    EXPECT_EQ(slot, nullptr) << destroy;
    if (!destroy) {
      EXPECT_EQ(in->notify_object, nullptr);
      EXPECT_EQ(in->notify_args.words[3], 0);
      DestroyWindow(control);
    }
    host_.act = nullptr;
  }
}

}  // namespace
