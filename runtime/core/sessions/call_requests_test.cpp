// Calls from session A into session B: how arguments and results cross,
// failures that come back as runtime errors, posted calls, and calls that
// go back and forth between the two sessions.
#include <string.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "call_fixture.h"
#include "core/api/rterror.h"

namespace {

TEST_F(CallTest, StringArgumentArrivesAsACopyAndComesBackOnlyByReference) {
  const struct {
    bool by_ref;
    const char* caller_after;
  } cases[] = {{false, "original"}, {true, "changed in b"}};
  for (const auto& c : cases) {
    OT_DATA_NODE var = stringv(a_->pool(), "original");
    const char* caller_text = text_of(var);
    OT_REFPAK* packet = c.by_ref ? ot_build_simple_refpak(a_->ctx, &var, 0xFFFF) : nullptr;
    OT_DATA_NODE arg = c.by_ref ? OT_DATA_NODE{(uint32_t)(uintptr_t)packet, OT_FLAG_BYREF, OT_STRING} : var;
    std::string seen;
    const char* seen_at = nullptr;
    obThis* ran_in = nullptr;
    recorder_.hook = [&](obThis* ctx) {
      const ProbeRun run = recorder_.runs.back();
      if (!b_->is_run_of(run, c.by_ref ? b_->append : b_->echo)) return;
      ran_in = ctx;
      OT_DATA_NODE* item = c.by_ref ? reinterpret_cast<OT_REFPAK*>((uintptr_t)run.args[0].value)->item
                                    : const_cast<OT_DATA_NODE*>(&run.args[0]);
      seen_at = text_of(*item);
      seen = seen_at;
      if (c.by_ref) {
        ot_free_out_node(ctx, item);
        *item = stringv(ctx->pool, "changed in b");
        set_return(ctx, longv(7));
      } else {
        set_return(ctx, stringv(ctx->pool, (seen + "!").c_str()));
      }
    };
    OT_DATA_NODE result{};
    ASSERT_EQ(invoke(c.by_ref ? b_->append : b_->echo, {arg}, &result), 0) << c.by_ref;
    EXPECT_EQ(ran_in, b_->ctx);
    EXPECT_EQ(seen, "original");
    EXPECT_NE(seen_at, caller_text) << "the callee reads its own copy";
    EXPECT_STREQ(text_of(var), c.caller_after);
    if (c.by_ref) {
      EXPECT_EQ(result.value, 7u);
    } else {
      ASSERT_EQ(result.type, OT_STRING);
      EXPECT_STREQ(text_of(result), "original!");
      ot_free_out_node(a_->ctx, &result);
    }
    ot_release_refpak(a_->ctx, packet);
    ot_free_out_node(a_->ctx, &var);
  }
}

TEST_F(CallTest, AutoInstantiatedObjectArrivesAsANewInstanceWithItsFieldValues) {
  OB_OBJECT* point = a_->create(a_->point);
  ASSERT_NE(point, nullptr);
  OT_DATA_NODE x = longv(3), y = longv(4);
  ASSERT_EQ(point->set_field(SessionWorld::kPointX, &x), 0);
  ASSERT_EQ(point->set_field(SessionWorld::kPointY, &y), 0);
  OB_OBJECT* arrived = nullptr;
  obThis* lives_in = nullptr;
  OT_DATA_NODE got_x{}, got_y{};
  recorder_.hook = [&](obThis* ctx) {
    const ProbeRun run = recorder_.runs.back();
    if (!b_->is_run_of(run, b_->measure)) return;
    arrived = reinterpret_cast<OB_OBJECT*>((uintptr_t)run.args[0].value);
    if (!arrived) {
      ctx->stop = 1;  // the routine fails
      return;
    }
    lives_in = static_cast<OB_OBJECT_LOCAL*>(arrived)->session;
    arrived->get_field(SessionWorld::kPointX, &got_x);
    arrived->get_field(SessionWorld::kPointY, &got_y);
    set_return(ctx, longv((int32_t)(got_x.value * 10 + got_y.value)));
  };
  OT_DATA_NODE arg{(uint32_t)(uintptr_t)point, OB_CREATED_FLAGS, OB_HNDL_CLASS(a_->point)};
  OT_DATA_NODE result{};
  ASSERT_EQ(invoke(b_->measure, {arg}, &result), 0);
  EXPECT_NE(arrived, point);
  EXPECT_EQ(lives_in, b_->ctx);
  EXPECT_EQ(got_x.value, 3u);
  EXPECT_EQ(got_y.value, 4u);
  EXPECT_EQ(result.value, 34u);
  ob_destroy_obinst(a_->ctx, point);
}

// The runtime errors offered to the calling session's error hook.
std::vector<int> g_hooked_ids;
std::vector<std::string> g_hooked_texts;
void OBAPI record_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  g_hooked_ids.push_back(record->id);
  g_hooked_texts.push_back(record->text ? record->text : "");
  *show = 0;
  *action = 1;
}

TEST_F(CallTest, FieldAccessOnADestroyedTargetFailsThereAndInTheCaller) {
  OB_INSTANCE_HANDLE* handle = nullptr;
  ASSERT_EQ(b_->local()->FindInstanceHandle(number_, &handle), 0);
  ASSERT_EQ(call(OB_CALL_KIND_DESTROY, 0, OB_CALL_NO_FIELD, {}, nullptr), 0);
  EXPECT_EQ(handle->GetInstance(), nullptr) << "destroying the instance clears its handle";
  a_->ctx->error_hook = record_error;
  const uint32_t kinds[] = {OB_CALL_KIND_GET_FIELD, OB_CALL_KIND_SET_FIELD};
  for (uint32_t kind : kinds) {
    g_hooked_ids.clear();
    g_hooked_texts.clear();
    b_->ctx->rt_error_id = 0;
    a_->ctx->stop = 0;
    OT_DATA_NODE text = stringv(a_->pool(), "new text");
    std::vector<OT_DATA_NODE> args;
    if (kind == OB_CALL_KIND_SET_FIELD) args.push_back(text);
    OT_DATA_NODE result = longv(5);
    EXPECT_LT(call(kind, 0, SessionWorld::kCalcText, args, &result), 0) << kind;
    EXPECT_EQ(+b_->ctx->rt_error_id, RT_ERR_NULL_OBJECT) << kind;
    ASSERT_EQ(g_hooked_ids.size(), 1u) << kind;
    EXPECT_EQ(g_hooked_ids[0], RT_ERR_EXT_PROPERTY) << kind;
    EXPECT_NE(g_hooked_texts[0].find("<unknown>"), std::string::npos) << g_hooked_texts[0];
    ot_free_out_node(a_->ctx, &text);
  }
  a_->ctx->error_hook = nullptr;
  handle->Release();
}

// The serving session's field takes the value it unpacked: writing a field
// again and again leaves nothing behind there.
TEST_F(CallTest, FieldWrittenFromAnotherSessionKeepsNoSecondCopy) {
  auto in_use = [](KVSTG_POOL* pool) {
    KVSTG_STAT stat{};
    kvstg_stat(pool, &stat);
    return stat.bytes_in_use;
  };
  const double amount = 12.5;
  const uint8_t bytes[] = {3, 0, 0, 0, 'x', 'y', 'z', 0};
  const struct {
    const char* what;
    uint32_t field;
    uint16_t type;
    const void* data;
    uint32_t size;
  } cases[] = {
      {"double", SessionWorld::kCalcAmount, OT_DOUBLE, &amount, sizeof amount},
      {"blob", SessionWorld::kCalcBytes, OT_BLOB, bytes, sizeof bytes},
      {"string", SessionWorld::kCalcText, OT_STRING, "text", sizeof "text"},
  };
  for (const auto& c : cases) {
    DWORD before = 0;
    for (int round = 0; round < 4; ++round) {
      void* block = kvstg_alc(a_->pool(), c.size, nullptr);
      memcpy(block, c.data, c.size);
      OT_DATA_NODE value{(uint32_t)(uintptr_t)block, OT_WITH_STYLE(0, OT_STYLE_HEAP), c.type};
      ASSERT_EQ(call(OB_CALL_KIND_SET_FIELD, 0, static_cast<uint16_t>(c.field), {value}, nullptr), 0) << c.what;
      kvstg_fee(a_->pool(), block);
      if (round == 0) before = in_use(b_->pool());
    }
    EXPECT_EQ(in_use(b_->pool()), before) << c.what;
    OT_DATA_NODE in_b{};
    ASSERT_EQ(target_->get_field(c.field, &in_b), 0);
    EXPECT_EQ(memcmp(reinterpret_cast<const void*>((uintptr_t)in_b.value), c.data, c.size), 0) << c.what;
  }
}

TEST_F(CallTest, FieldsAreReadAndWrittenInTheServingSession) {
  OT_DATA_NODE text = stringv(a_->pool(), "written from a");
  ASSERT_EQ(call(OB_CALL_KIND_SET_FIELD, 0, SessionWorld::kCalcText, {text}, nullptr), 0);
  ot_free_out_node(a_->ctx, &text);
  OT_DATA_NODE in_b{};
  ASSERT_EQ(target_->get_field(SessionWorld::kCalcText, &in_b), 0);
  EXPECT_STREQ(text_of(in_b), "written from a");
  OT_DATA_NODE read{};
  ASSERT_EQ(call(OB_CALL_KIND_GET_FIELD, 0, SessionWorld::kCalcText, {}, &read), 0);
  EXPECT_STREQ(text_of(read), "written from a");
  EXPECT_NE(read.value, in_b.value) << "the caller gets its own copy";
  ot_free_out_node(a_->ctx, &read);
}

// A session object that only counts the replies it is handed, and tells
// when the last reference to it has gone (the call data is gone then).
class ReplyCounter : public OB_SESSION {
 public:
  int32_t KVAPI QueryInterface(const uint8_t*, void** out) override {
    *out = nullptr;
    return OB_E_NOINTERFACE;
  }
  uint32_t KVAPI AddRef() override { return ++refs; }
  uint32_t KVAPI Release() override {
    if (--refs == 0) released.set_value();
    return 0;
  }
  OB_SESSION* KVAPI Self() override { return this; }
  int32_t KVAPI IsBusy() override { return 0; }
  int32_t KVAPI Close() override { return 0; }
  int32_t KVAPI CreateObject(const char*, OB_OBJECT** out) override {
    *out = nullptr;
    return OB_E_FAIL;
  }
  int32_t KVAPI AddRequest(OB_REQUEST* request) override {
    if (request->IsReply()) ++replies;
    return 0;
  }
  int32_t KVAPI CompleteCall() override { return 0; }
  int32_t KVAPI RegisterObject(OB_OBJECT*) override { return 0; }
  int32_t KVAPI UnregisterObject(OB_OBJECT*) override { return 0; }

  std::atomic<int> refs{0};
  std::atomic<int> replies{0};
  std::promise<void> released;
};

// The request constructors that a server of distributed objects calls: a
// request and its call data share a new sequence number, the request holds
// one reference on the call data, and only a release is not waited for.
TEST(CallRequestInit, RequestTakesItsCallDataAndANewSequenceNumber) {
  ReplyCounter serving, calling;
  serving.AddRef();
  calling.AddRef();
  const struct {
    const char* what;
    uint32_t kind;  // 0: made by ob_init_invoke_request
    int synchronous;
    uint32_t request_kind;
    int waited;
  } cases[] = {
      {"synchronous invoke", 0, 1, OB_CALL_KIND_INVOKE, 1},
      {"posted invoke", 0, 0, OB_CALL_KIND_INVOKE, 0},
      {"get field", OB_CALL_KIND_GET_FIELD, 0, OB_CALL_KIND_GET_FIELD, 1},
      {"destroy", OB_CALL_KIND_DESTROY, 0, OB_CALL_KIND_DESTROY, 1},
      {"release", OB_CALL_KIND_RELEASE, 0, OB_CALL_KIND_RELEASE, 0},
  };
  uint32_t previous = 0;
  for (const auto& c : cases) {
    auto* data = new OB_CALL_DATA(&serving, &calling);
    data->AddRef();
    if (c.kind) data->SetKind(c.kind);
    OB_CALL_REQUEST* request = c.kind ? ob_init_queue_request(data) : ob_init_invoke_request(data, c.synchronous);
    ASSERT_NE(request, nullptr) << c.what;
    EXPECT_EQ(data->refs, 2u) << c.what;
    EXPECT_EQ(request->kind, c.request_kind) << c.what;
    EXPECT_EQ(request->IsSynchronous(), c.waited) << c.what;
    EXPECT_EQ(data->GetSequenceNumber(), request->GetSequenceNumber()) << c.what;
    EXPECT_NE(request->GetSequenceNumber(), previous) << c.what;
    previous = request->GetSequenceNumber();
    KVIID chain;
    memset(&chain, 0xAB, sizeof chain);
    request->GetCallChainId(&chain);
    EXPECT_EQ(chain.bytes[0] | chain.bytes[15], 0) << c.what;
    request->AddRef();
    request->Release();
    EXPECT_EQ(data->refs, 1u) << c.what;
    data->Release();
  }
  EXPECT_EQ(serving.refs.load(), 1);
  EXPECT_EQ(ob_init_queue_request(nullptr), nullptr);
  EXPECT_EQ(ob_init_invoke_request(nullptr, 1), nullptr);
}

TEST_F(CallTest, PostedInvokeSendsNoReplyEvenWhenTheRoutineFails) {
  const struct {
    int synchronous;
    bool fails;
    int replies;
  } cases[] = {{0, false, 0}, {0, true, 0}, {1, false, 1}, {1, true, 1}};
  for (const auto& c : cases) {
    std::atomic<int> ran{0};
    recorder_.hook = [&](obThis* ctx) {
      const ProbeRun run = recorder_.runs.back();
      if (!b_->is_run_of(run, b_->ping)) return;
      ++ran;
      if (c.fails) ctx->stop = 1;  // the routine fails
    };
    ReplyCounter caller;
    caller.AddRef();
    void* iface = nullptr;
    ASSERT_EQ(b_->local()->QueryInterface(OB_IID_CALL_FACTORY, &iface), 0);
    auto* factory = static_cast<OB_CALL_FACTORY*>(iface);
    OB_CALL_DATA* data = nullptr;
    factory->Create(&caller, &data);
    factory->Release();
    data->calling_ctx = a_->ctx;
    auto* request = new OB_CALL_REQUEST(data, OB_CALL_KIND_INVOKE, c.synchronous);
    request->AddRef();
    data->Release();
    OT_DATA_NODE arg = longv(0);
    data->SetKind(OB_CALL_KIND_INVOKE);
    data->SetTarget(number_);
    data->SetRoutineId(b_->ping, (uint32_t)c.synchronous);
    data->SetArguments(1, &arg);
    ASSERT_EQ(data->Prepare(), 0);
    ASSERT_EQ(b_->local()->AddRequest(request), 0);
    request->Release();
    std::future<void> done = caller.released.get_future();
    caller.Release();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(ran.load(), 1) << c.synchronous << " " << c.fails;
    EXPECT_EQ(caller.replies.load(), c.replies) << c.synchronous << " " << c.fails;
    b_->ctx->stop = 0;  // B serves the next request
  }
}

TEST_F(CallTest, TenThousandNestedCallsBackAndForthEndWithoutDeadlock) {
  OB_OBJECT* a_target = a_->create(a_->calc);
  ASSERT_NE(a_target, nullptr);
  const uint32_t a_number = a_->exported(a_target);
  std::atomic<int> runs{0};
  // ue_ping (n): 1 for n = 0, else 1 + the other session's ue_ping (n - 1).
  recorder_.hook = [&](obThis* ctx) {
    const ProbeRun run = recorder_.runs.back();
    if (!a_->is_run_of(run, a_->ping) && !b_->is_run_of(run, b_->ping)) return;
    ++runs;
    int32_t n = (int32_t)run.args[0].value;
    if (n == 0) {
      set_return(ctx, longv(1));
      return;
    }
    const bool in_a = ctx == a_->ctx;
    OB_LOCAL_SESSION* other = in_a ? b_->local() : a_->local();
    OT_DATA_NODE arg = longv(n - 1);
    OT_DATA_NODE inner{};
    int32_t status = ob_call_session(ctx, other, OB_CALL_KIND_INVOKE, in_a ? number_ : a_number, in_a ? b_->ping : a_->ping, nullptr,
                                     OB_CALL_NO_FIELD, 1, &arg, 1, &inner);
    set_return(ctx, longv((int32_t)inner.value + 1));
    if (status != 0) ctx->stop = 1;  // the routine fails
  };
  constexpr int kOuter = 100, kDepth = 100;
  for (int i = 0; i < kOuter; ++i) {
    OT_DATA_NODE result{};
    ASSERT_EQ(invoke(b_->ping, {longv(kDepth - 1)}, &result), 0) << i;
    ASSERT_EQ(result.value, (uint32_t)kDepth) << i;
  }
  EXPECT_EQ(runs.load(), kOuter * kDepth);
  OB_INSTANCE_HANDLE* handle = nullptr;
  ASSERT_EQ(a_->local()->FindInstanceHandle(a_number, &handle), 0);
  handle->Release();
  handle->Release();
  ob_destroy_obinst(a_->ctx, a_target);
}

// A serving session object that passes everything on to B but answers
// every request with "send again".
class AlwaysAgain : public ReplyCounter {
 public:
  explicit AlwaysAgain(OB_SESSION* inner) : inner_(inner) {}
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override { return inner_->QueryInterface(iid, out); }
  int32_t KVAPI AddRequest(OB_REQUEST*) override {
    ++tries;
    return OB_E_SEND_AGAIN;
  }
  int tries = 0;

 private:
  OB_SESSION* inner_;
};

TEST_F(CallTest, CallThatCannotBeDeliveredFailsInsteadOfWaiting) {
  AlwaysAgain again(b_->local());
  OT_DATA_NODE result = longv(5);
  EXPECT_EQ(ob_call_session(a_->ctx, &again, OB_CALL_KIND_GET_FIELD, number_, 0, nullptr, SessionWorld::kCalcText, 0,
                            nullptr, 1, &result),
            OB_E_SEND_AGAIN);
  EXPECT_EQ(again.tries, OB_SEND_AGAIN_LIMIT) << "retried a bounded number of times";

  // A serving session whose queue has shut down takes nothing.
  ASSERT_EQ(ob_deactivate_session(b_->ctx, 0), 0);
  EXPECT_LT(call(OB_CALL_KIND_GET_FIELD, 0, SessionWorld::kCalcText, {}, &result), 0);
}

TEST(PtrArray, TouchingASlotPastTheEndGrowsByWholeSteps) {
  const struct {
    uint32_t index, step, capacity, extent;
  } cases[] = {{20, 15, 30, 21}, {0, 15, 15, 1}, {14, 15, 15, 15}, {15, 15, 30, 16}, {5, 2, 6, 6}};
  for (const auto& c : cases) {
    OB_PTR_ARRAY array{nullptr, 0, 0, c.step, nullptr};
    void** slot = ob_ptr_array_slot(&array, c.index);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(array.capacity, c.capacity) << c.index;
    EXPECT_EQ(array.extent, c.extent) << c.index;
    for (uint32_t i = 0; i < array.capacity; ++i) EXPECT_EQ(array.data[i], nullptr) << i;
    *slot = &array;
    EXPECT_EQ(ob_ptr_array_slot(&array, 0) == slot, c.index == 0);
    free(array.data);
  }
}

}  // namespace
