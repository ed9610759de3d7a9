// Runtime errors raised for failed invocations, and CREATE USING.
#include "instance_test_support.h"
#include "core/api/obglbsym.h"
#include "core/api/obinvoke.h"
#include "core/api/obliblist.h"
#include "core/api/rtrunctl.h"

namespace {

// A routine that fails with a runtime error stops the loop: a call by id
// leaves that error alone, a call by name raises its own on top. An event
// without a script is no failure.
TEST_F(InstanceTest, FailedInvocationsRaiseTheirRuntimeErrors) {
  const uint16_t unscripted = user_event(item_, "ue_unscripted");
  ASSERT_NE(unscripted, OB_NO_INDEX);
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const struct {
    bool fails;
    int32_t code;
    int by_id;    // error left by invoke_static, 0 for none
    int by_name;  // error left by invoke_dynamic
  } cases[] = {{true, RT_LOOP_STOPPED, RT_ERR_NO_RETURN_VALUE, RT_ERR_INVOKE_NAME}, {false, 0, 0, 0}};
  for (const auto& c : cases) {
    fail_events(c.fails);
    OT_DATA_NODE result{};
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ob_invoke_static(o, nullptr, ctor_, 0, nullptr, &result), c.code) << c.fails;
    EXPECT_EQ(+ctx_->rt_error_id, c.by_id) << c.fails;
    fail_events(c.fails);
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ob_invoke_dynamic(o, nullptr, OB_CALL_EVENT, "create", 0, nullptr, &result), c.code) << c.fails;
    EXPECT_EQ(+ctx_->rt_error_id, c.by_name) << c.fails;
  }
  OT_DATA_NODE result{};
  ctx_->rt_error_id = 0;
  EXPECT_EQ(ob_invoke_static(o, nullptr, unscripted, 0, nullptr, &result), OB_S_NO_SCRIPT);
  const struct {
    uint32_t mode;
    const char* name;
    bool found;
  } names[] = {{OB_CALL_EVENT, "ue_unscripted", true},
               {OB_CALL_EVENT, "ue_nosuchevent", true},
               {OB_CALL_FUNCTION, "of_nosuchfunction", false}};
  for (const auto& n : names) {
    EXPECT_EQ(ob_invoke_dynamic(o, nullptr, n.mode, n.name, 0, nullptr, &result) >= 0, n.found) << n.name;
    EXPECT_EQ(+ctx_->rt_error_id, n.found ? 0 : RT_ERR_INVOKE_NAME) << n.name;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
  }
  ob_destroy_obinst(ctx_, o);
}

// The reasons the invoke path itself gives have errors of their own; any
// other reason is the kind of call's fallback.
TEST(InvokeErrorId, ReasonsMapToTheirErrors) {
  const struct {
    int32_t code;
    int id;
  } cases[] = {
      {OB_E_ARGCOUNT, 20584},        {OB_E_ACCESS, 20583}, {OB_E_REFERENCE, 20585}, {OB_E_AMBIGUOUS, 20586},
      {OB_E_NOROUTINE1, 1},          {OB_E_NOROUTINE2, 1}, {OB_E_FAIL, 1},          {OB_E_NOT_FOUND + 0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ob_invoke_error_id(c.code, 1), c.id) << std::hex << c.code;
}

TEST_F(InstanceTest, CreateUsingCreatesByNameOrRaisesItsError) {
  // The search by name goes over the libraries' global declarations, the
  // application's group first.
  ASSERT_NO_FATAL_FAILURE(publish("n_item", item_, OB_SYS_USEROBJECT));

  OT_DATA_NODE result{};
  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_item"), 0);
  ASSERT_NE(result.value, 0u);
  EXPECT_EQ(result.flags, OB_CREATED_FLAGS);
  EXPECT_EQ(result.type, OB_HNDL_CLASS(item_));
  ob_destroy_obinst(ctx_, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(result.value)));

  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_nosuchclass"), OB_E_NOCLASS);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_USING);
  EXPECT_EQ(result.value, 0u);
  EXPECT_EQ(result.flags, OB_NOT_CREATED_FLAGS);

  def(item_)->record->flags |= OB_TREC_AUTOINST;
  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_item"), OB_E_AUTOINST);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_AUTOINST);
  EXPECT_EQ(result.flags, OB_NOT_CREATED_FLAGS);
  EXPECT_EQ(result.type, OB_HNDL_CLASS(item_));
  def(item_)->record->flags &= static_cast<uint16_t>(~OB_TREC_AUTOINST);

  fail_events(true);
  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_item"), OB_E_NOINSTANCE);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_USING);
  EXPECT_EQ(live_instances(), 0u);
}

}  // namespace
