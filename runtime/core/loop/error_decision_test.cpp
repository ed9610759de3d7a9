// The decision of an unabsorbed runtime error: the message box (caption,
// body with the location), the SystemError event of the application object,
// the host's hook, calls from hosts, and the halt that follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/invoke/app_session_fixture.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "core/api/obgroup.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "winuser.h"
#include "kvsysslots.h"

namespace {

std::string cp932(const std::string& utf8) {
  char out[4096];
  int n = kvplat_utf8_to_cp932(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
  return n > 0 ? std::string(out, n) : std::string();
}

struct Box {
  std::string caption;
  std::string text;
  UINT type;
};

int CALLBACK capture_box(LPCSTR caption, LPCSTR text, UINT type, void* seen) {
  static_cast<std::vector<Box>*>(seen)->push_back(Box{caption, text, type});
  return IDOK;
}

// The hook's answers and what it was offered.
struct HookScript {
  int32_t show;
  int32_t action;
  int calls;
  int last_id;
};
HookScript g_hook;

void OBAPI scripted_hook(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  ++g_hook.calls;
  g_hook.last_id = record->id;
  *show = g_hook.show;
  *action = g_hook.action;
}

const std::string kNullText = "Null オブジェクトの参照が行われました";
const std::string kInternalText = "内部ランタイム エンジンのエラー。サポート センタにお問い合わせください。";

class ErrorDecision : public AppSession {
 protected:
  void SetUp() override {
    AppSession::SetUp();
    kvplat_set_responder(capture_box, &boxes_);
    g_hook = HookScript{1, 1, 0, 0};
  }
  void TearDown() override {
    kvplat_set_responder(nullptr, nullptr);
    AppSession::TearDown();
  }

  // Raises the id inside the event of the slot, at script line 7.
  int raise_in_event(uint16_t slot, int id) {
    enter_event(slot, 7);
    int answer = rt_error(ctx_, id);
    leave_event();
    return answer;
  }
  // Runs of the scripted events while the action runs.
  template <typename Action>
  size_t runs_during(Action action) {
    size_t before = probes_.size();
    action();
    return probes_.size() - before;
  }
  std::string location(uint16_t slot, int line) {
    return " イベント " + event_name(slot) + " の " + std::to_string(line) + " 行目 (" +
           ob_get_group_name(ctx_, group()->group_id) + " のオブジェクト n_calc)";
  }

  std::vector<Box> boxes_;
};

TEST_F(ErrorDecision, UnabsorbedErrorShowsItsCaptionAndBodyAndStops) {
  uint16_t slot = scripted_event_at(fresh_slot());
  struct Case {
    int id;
    const char* caption;
    std::string text;
    bool with_location;
  } cases[] = {
      {RT_ERR_NULL_OBJECT, "Korvanthemis アプリケーションの実行エラー (R0002)", kNullText, true},
      {RT_ERR_INTERNAL, "Korvanthemis の致命的な実行エラー (R0011)", kInternalText, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    boxes_.clear();
    ctx_->stop = 0;
    EXPECT_EQ(0, raise_in_event(slot, c.id));
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_EQ(cp932(c.caption), boxes_[0].caption);
    std::string body = "アプリケーションは中断されました。\n\nエラー: " + c.text;
    if (c.with_location) body += location(slot, 7);
    EXPECT_EQ(cp932(body), boxes_[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_TASKMODAL | MB_ICONERROR), boxes_[0].type);
    EXPECT_EQ(1, +ctx_->stop);
  }
}

TEST_F(ErrorDecision, OutsideAnyRoutineTheBodyEndsAfterTheText) {
  EXPECT_EQ(0, rt_error(ctx_, RT_ERR_NULL_OBJECT));
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(cp932("アプリケーションは中断されました。\n\nエラー: " + kNullText), boxes_[0].text);
}

TEST_F(ErrorDecision, SystemErrorEventRunsInsteadAndExecutionGoesOn) {
  uint16_t raising = scripted_event_at(fresh_slot());
  scripted_event_at(KV_SYSSLOT_APPLICATION_SYSTEMERROR);
  start_application();
  int answer = -1;
  EXPECT_EQ(1u, runs_during([&] { answer = raise_in_event(raising, RT_ERR_NULL_OBJECT); }));
  EXPECT_EQ(1, answer);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(0, +ctx_->stop);
  EXPECT_EQ(0, +rt_vm_state(ctx_)->in_system_error);

  // A fatal error fires no SystemError event: it is shown and stops.
  EXPECT_EQ(0u, runs_during([&] { answer = raise_in_event(raising, RT_ERR_INTERNAL); }));
  EXPECT_EQ(0, answer);
  EXPECT_EQ(1u, boxes_.size());
  EXPECT_EQ(1, +ctx_->stop);
}

TEST_F(ErrorDecision, ErrorInsideSystemErrorIsShownAndHalts) {
  scripted_event_at(KV_SYSSLOT_APPLICATION_SYSTEMERROR);
  start_application();
  // The SystemError event raises an error of its own.
  int inner = -1;
  probe_hook_ = [&](obThis* ctx) { inner = rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO); };
  EXPECT_EQ(0, rt_error(ctx_, RT_ERR_NULL_OBJECT));
  ASSERT_EQ(1u, probes_.size());
  EXPECT_EQ(0, inner);
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(cp932("Korvanthemis アプリケーションの実行エラー (R0001)"), boxes_[0].caption);
  EXPECT_EQ(1, +ctx_->stop);
  EXPECT_EQ(0, +rt_vm_state(ctx_)->in_system_error);
}

TEST_F(ErrorDecision, HookDecidesOnTheMessageAndTheHalt) {
  struct Case {
    int32_t show;
    int32_t action;
    bool external;
    bool serving;  // a call served for another session: errors do not end the application
    size_t boxes;
    int stop;
  } cases[] = {
      {1, 1, false, false, 1, 1},  // shown, continue: the error itself stops
      {0, 1, false, false, 0, 1},  // not shown
      {0, 2, false, false, 0, 1},  // halt without the close event
      {0, 0, false, false, 0, 1},  // halt with the close event
      {1, 1, true, false, 1, 0},   // a host's call: shown, no stop
      {0, 0, true, false, 0, 1},   // a host's call whose hook halts
      {1, 1, false, true, 1, 0},   // a served call: shown, no stop
      {0, 0, false, true, 0, 1},   // a served call whose hook halts
  };
  ctx_->error_hook = scripted_hook;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.show << " " << c.action << " " << c.external << " " << c.serving);
    boxes_.clear();
    ctx_->stop = 0;
    rt_vm_state(ctx_)->external_call = c.external;
    rt_vm_state(ctx_)->error_no_suspend = c.serving;
    g_hook = HookScript{c.show, c.action, 0, 0};
    EXPECT_EQ(0, rt_error(ctx_, RT_ERR_NULL_OBJECT));
    EXPECT_EQ(1, g_hook.calls);
    EXPECT_EQ(RT_ERR_NULL_OBJECT, g_hook.last_id);
    EXPECT_EQ(c.boxes, boxes_.size());
    EXPECT_EQ(c.stop, +ctx_->stop);
  }
  rt_vm_state(ctx_)->external_call = 0;
  rt_vm_state(ctx_)->error_no_suspend = 0;
  ctx_->error_hook = nullptr;
}

TEST_F(ErrorDecision, AbsorbedPendingAndSuppressedErrors) {
  struct Case {
    const char* what;
    int32_t absorbed;
    int32_t stop;
    int32_t no_box;
    int answer;
    size_t boxes;
  } cases[] = {
      {"absorbed", 1, 0, 0, 1, 0},
      {"already stopped", 0, 1, 0, 0, 0},
      {"boxes suppressed", 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    ctx_->stop = c.stop;
    rt_vm_state(ctx_)->error_no_box = c.no_box;
    EXPECT_EQ(c.answer, rt_error(ctx_, RT_ERR_NULL_OBJECT));
    EXPECT_EQ(c.boxes, boxes_.size());
  }
  rt_vm_state(ctx_)->errors_absorbed = 0;
  rt_vm_state(ctx_)->error_no_box = 0;
}

TEST_F(ErrorDecision, UserErrorRunsSystemErrorWithoutHalting) {
  scripted_event_at(KV_SYSSLOT_APPLICATION_SYSTEMERROR);
  ctx_->error_hook = scripted_hook;
  g_hook = HookScript{1, 0, 0, 0};

  // Without an application the record goes to the hook only.
  EXPECT_EQ(0u, runs_during([&] { EXPECT_EQ(1, rt_user_error(ctx_, 77, "mine", 1)); }));
  EXPECT_EQ(1, g_hook.calls);
  EXPECT_EQ(77, g_hook.last_id);

  start_application();
  EXPECT_EQ(1u, runs_during([&] { EXPECT_EQ(1, rt_user_error(ctx_, 77, "mine", 1)); }));
  // A SystemError event that fails without raising an error of its own:
  // the session is halted while it runs, which ends the routine with a
  // failure.
  probe_hook_ = [](obThis* ctx) { ctx->stop = 1; };
  EXPECT_EQ(1u, runs_during([&] { EXPECT_EQ(0, rt_user_error(ctx_, 77, "mine", 1)); }));
  probe_hook_ = nullptr;
  ctx_->stop = 0;
  EXPECT_EQ(0u, runs_during([&] { EXPECT_EQ(1, rt_user_error(ctx_, 77, "mine", 0)); }));
  EXPECT_EQ(4, g_hook.calls);
  EXPECT_EQ(0, +ctx_->stop);  // the hook may not halt here
  EXPECT_TRUE(boxes_.empty());
  ctx_->error_hook = nullptr;
}

}  // namespace
