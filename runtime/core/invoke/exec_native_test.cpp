// A native routine called through the host interface: it reads its
// arguments of each type with the getters and sets each kind of return.
#include <string.h>

#include "exec_fixture.h"
#include "shdec.h"

namespace {

enum class Returns { Long, Double, Decimal, Null, Nothing, Fails };

struct NativeSeen {
  int32_t n = 0;
  double d = 0;
  std::string s;
  double m = 0;
  uint32_t argc = 0;
};
Returns g_returns = Returns::Long;
NativeSeen g_seen;

int32_t OBAPI reader(obThis* ctx, uint32_t argc) {
  g_seen.argc = argc;
  int32_t null = 0;
  g_seen.n = ot_get_longarg(ctx, &null);
  ot_get_doublearg(ctx, &g_seen.d, &null);
  OT_DATA_NODE* s = ot_get_next_evaled_arg(ctx);
  g_seen.s = static_cast<const char*>(ot_get_valptr(ctx, s));
  ot_free_out_node(ctx, s);
  SH_DEC* m = ot_get_decarg(ctx, &null);
  ConvDecToDouble(&g_seen.m, m);
  switch (g_returns) {
    case Returns::Long: {
      OT_DATA_NODE v{static_cast<uint32_t>(g_seen.n * 2), 0x0900, OT_LONG};
      ot_set_return_val(ctx, &v);
      break;
    }
    case Returns::Double: {
      double d = g_seen.d * 2;
      ot_set_return_double(ctx, &d, 0);
      break;
    }
    case Returns::Decimal:
      ot_set_return_dec(ctx, m, 0);
      return 1;
    case Returns::Null:
      ot_set_return_null(ctx, OT_STRING);
      break;
    case Returns::Nothing:
      ot_no_return_val(ctx);
      break;
    case Returns::Fails:
      break;
  }
  kvstg_fee(ctx->pool, m);
  return g_returns == Returns::Fails ? 0 : 1;
}

TEST_F(ExecTest, NativeRoutineReadsItsArgumentsAndSetsEachKindOfReturn) {
  uint16_t slot = event("ue_native", "any",
                        {{"long", "n", OB_PASS_VALUE}, {"double", "d", OB_PASS_VALUE},
                         {"string", "s", OB_PASS_VALUE}, {"decimal", "m", OB_PASS_VALUE}});
  bind_native(slot, reader);
  const struct {
    Returns kind;
    int32_t answer;
    uint16_t type;
    bool null;
    double value;
  } cases[] = {
      {Returns::Long, RT_EXEC_RAN, OT_LONG, false, 14},
      {Returns::Double, RT_EXEC_RAN, OT_DOUBLE, false, 4.0},
      {Returns::Decimal, RT_EXEC_RAN, OT_DECIMAL, false, 7},
      {Returns::Null, RT_EXEC_RAN, OT_STRING, true, 0},
      {Returns::Nothing, RT_EXEC_RAN, OT_VOID, false, 0},
      {Returns::Fails, RT_EXEC_FAILED, 0, false, 0},
  };
  for (const auto& c : cases) {
    g_returns = c.kind;
    g_seen = NativeSeen{};
    DWORD before = bytes_in_use();
    // An integer, a long, a string and a double: each converted to its
    // parameter's type before the native routine reads it.
    OT_DATA_NODE small{7, OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
    EXPECT_EQ(exec(slot, {small, longv(2), stringv("abc"), doublev(7.0)}, RT_KIND_FUNCTION), c.answer);
    EXPECT_EQ(g_seen.argc, 4u);
    EXPECT_EQ(g_seen.n, 7);
    EXPECT_EQ(g_seen.d, 2.0);
    EXPECT_EQ(g_seen.s, "abc");
    EXPECT_EQ(g_seen.m, 7.0);
    if (c.answer != RT_EXEC_RAN) continue;
    const OT_STACK_NODE& ret = returned();
    EXPECT_EQ(ret.item.type, c.type);
    EXPECT_EQ((ret.item.flags & OT_FLAG_NULL) != 0, c.null);
    if (c.type == OT_LONG) {
      EXPECT_EQ(ret.item.value, 14u);
    }
    if (c.type == OT_DOUBLE) {
      double out = 0;
      memcpy(&out, reinterpret_cast<const void*>(static_cast<uintptr_t>(ret.item.value)), sizeof out);
      EXPECT_EQ(out, c.value);
    }
    if (c.type == OT_DECIMAL) {
      double out = 0;
      ConvDecToDouble(&out, reinterpret_cast<const SH_DEC*>(static_cast<uintptr_t>(ret.item.value)));
      EXPECT_EQ(out, c.value);
    }
    EXPECT_EQ(bytes_in_use(), before) << "arguments consumed, results inside the slot";
  }
}

// What the compiled routine of a machine-code session saw and does.
int32_t g_compiled_answer = 1;
int32_t g_compiled_stop = 0;
int32_t g_compiled_seen = 0;
int32_t OBAPI compiled(obThis* ctx, uint32_t) {
  int32_t null = 0;
  g_compiled_seen = ot_get_longarg(ctx, &null);
  ot_free_out_node(ctx, ot_get_next_evaled_arg(ctx));  // what it reads is its own
  OT_DATA_NODE twice{static_cast<uint32_t>(g_compiled_seen * 2), OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  ot_set_return_val(ctx, &twice);
  ctx->stop = g_compiled_stop;
  return g_compiled_answer;
}

// In a machine-code session a call from outside runs the function that
// the class's native table holds at the slot, never the routine's script;
// a slot without function is an event without script (a NULL return of
// the declared type) or a failed function call. The caller's values are
// consumed in every outcome.
TEST_F(ExecTest, MachineCodeSessionRunsTheSlotsNativeFunction) {
  const uint16_t bound = event("ue_compiled", "long", {{"long", "n", OB_PASS_VALUE}, {"string", "s", OB_PASS_VALUE}});
  const uint16_t unbound = event("ue_unbound", "long", {{"long", "n", OB_PASS_VALUE}, {"string", "s", OB_PASS_VALUE}});
  for (uint16_t slot : {bound, unbound}) {
    script(slot, {OT_LONG, OT_STRING});
    set_code(slot, words(probe_op(), push_long(5), return_top()));
  }
  OB_RUNTIME_CLASS* rc = runtime();
  ASSERT_NE(rc, nullptr);
  std::vector<void*> table(calc()->header->vtable_size, nullptr);
  table[bound] = reinterpret_cast<void*>(&compiled);
  rc->natives = table.data();
  ctx_->native_binding = 1;
  const struct {
    const char* what;
    const char* name;  // a call by name, else by slot
    uint16_t slot;
    uint32_t kind;
    int32_t answer, stop;
    int32_t expect;
    bool returns_twice;  // else a NULL long when it ran as no script
  } cases[] = {
      {"event by slot", nullptr, bound, RT_KIND_EVENT, 1, 0, RT_EXEC_RAN, true},
      {"function by slot", nullptr, bound, RT_KIND_FUNCTION, 1, 0, RT_EXEC_RAN, true},
      {"by name", "ue_compiled", 0, RT_KIND_EVENT, 1, 0, RT_EXEC_RAN, true},
      {"the function answers 0", nullptr, bound, RT_KIND_EVENT, 0, 0, RT_EXEC_FAILED, false},
      {"the function raises an error", nullptr, bound, RT_KIND_EVENT, 1, 1, RT_EXEC_FAILED, false},
      {"an event without function", nullptr, unbound, RT_KIND_EVENT, 1, 0, RT_EXEC_NO_SCRIPT, false},
      {"a function without function", nullptr, unbound, RT_KIND_FUNCTION, 1, 0, RT_EXEC_FAILED, false},
      {"by name, no such routine", "ue_missing", unbound, RT_KIND_EVENT, 1, 0, RT_EXEC_BAD_ARGS, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_compiled_answer = c.answer;
    g_compiled_stop = c.stop;
    g_compiled_seen = 0;
    ctx_->stop = 0;
    const DWORD before = bytes_in_use();
    const std::vector<OT_DATA_NODE> args = {longv(21), stringv("handed over")};
    const int32_t answer = c.name ? by_name(c.name, args) : exec(c.slot, args, c.kind);
    EXPECT_EQ(answer, c.expect);
    EXPECT_EQ(g_compiled_seen, c.slot == unbound ? 0 : 21);
    // (A raised error's text takes room of its own.)
    if (c.expect != RT_EXEC_BAD_ARGS) {
      EXPECT_EQ(bytes_in_use(), before) << "the string is consumed";
    }
    EXPECT_EQ(+ctx_->rt_error_id, c.expect == RT_EXEC_BAD_ARGS ? 20551 : 0);
    ctx_->rt_error_id = 0;
    if (c.returns_twice) {
      EXPECT_EQ(returned().item.type, OT_LONG);
      EXPECT_EQ(returned().item.value, 42u);
    } else if (c.expect == RT_EXEC_NO_SCRIPT) {
      EXPECT_TRUE(is_null_of(returned().item, OT_LONG));
    }
  }
  ctx_->stop = 0;
  rc->natives = nullptr;
  ctx_->native_binding = 0;
  EXPECT_TRUE(probes_.empty()) << "no script ran";
}

}  // namespace
