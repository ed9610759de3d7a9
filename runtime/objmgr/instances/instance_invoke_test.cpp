// Runtime errors raised for failed invocations, and CREATE USING.
#include "instance_test_support.h"
#include "obglbsym.h"
#include "obinvoke.h"
#include "obliblist.h"

namespace {

// Checks which runtime error the session records when running a script or creating an object by
// name fails. The runner is told what code to answer, so each failure is produced without a script
// that really fails. The same code can raise different errors by id and by name, and a missing
// routine raises none by id. The call must still return the runner's code unchanged. The error id
// is cleared before each call, since otherwise one left by the previous call could pass for a new
// one.
TEST_F(InstanceTest, FailedInvocationsRaiseTheirRuntimeErrors) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const struct {
    int32_t code;
    int by_id;    // error of invoke_static, 0 for none
    int by_name;  // error of invoke_dynamic
  } cases[] = {
      {OB_E_ARGCOUNT, 20584, 20584},  {OB_E_ACCESS, 20583, 20583},     {OB_E_REFERENCE, 20585, 20585},
      {OB_E_AMBIGUOUS, 20586, 20586}, {OB_E_NOROUTINE1, 0, 20565},     {OB_E_NOROUTINE2, 0, 20565},
      {OB_E_FAIL, 20521, 20565},      {OB_E_NOT_FOUND + 0, 20521, 20565},
  };
  for (const auto& c : cases) {
    runner_.answer(c.code);
    OT_DATA_NODE result{};
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ob_invoke_static(o, nullptr, ctor_, 0, nullptr, &result), c.code) << std::hex << c.code;
    EXPECT_EQ(+ctx_->rt_error_id, c.by_id) << std::hex << c.code;
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ob_invoke_dynamic(o, nullptr, OB_CALL_EVENT, "constructor", 0, nullptr, &result), c.code)
        << std::hex << c.code;
    EXPECT_EQ(+ctx_->rt_error_id, c.by_name) << std::hex << c.code;
  }
  runner_.answer(0);
  ctx_->rt_error_id = 0;
  OT_DATA_NODE result{};
  EXPECT_EQ(ob_invoke_static(o, nullptr, ctor_, 0, nullptr, &result), 0);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
  ob_destroy_obinst(ctx_, o);
}

// Runs one success and three failures on the same result node, so each failure must overwrite what
// the call before left in it.
TEST_F(InstanceTest, CreateUsingCreatesByNameOrRaisesItsError) {
  // The search by name goes over the libraries' global declarations, the
  // application's group first: the class is declared there, the group is
  // the application's and stored in the library list.
  ASSERT_NE(ob_add_glbsym_class(ctx_, app_, "n_item", OB_GLB_DECL, 0, app_->group_id, OB_HNDL_CLASS(item_),
                                OB_SYS_USEROBJECT),
            OB_NO_INDEX);
  // The declaration has to be added before this save, or the stored group would lack it.
  ASSERT_EQ(ob_group_save(ctx_, app_->group_id, lib_.c_str(), 0), 1);
  const char* libs[] = {lib_.c_str()};
  ASSERT_EQ(ob_set_liblist(ctx_, libs, 1), 1);
  ctx_->appl_library = kvstg_strdup(pool_, lib_.c_str(), nullptr);
  ctx_->appl_entry = kvstg_strdup(pool_, "app.pbg", nullptr);

  OT_DATA_NODE result{};
  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_item"), 0);
  ASSERT_NE(result.value, 0u);
  EXPECT_EQ(result.flags, OB_CREATED_FLAGS);
  EXPECT_EQ(result.type, OB_HNDL_CLASS(item_));
  // Destroyed here so that the count of live instances at the end can be expected to be 0.
  ob_destroy_obinst(ctx_, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(result.value)));

  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_nosuchclass"), OB_E_NOCLASS);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_USING);
  // The node still held the address of the destroyed instance, so 0 shows that the failed call
  // reset it.
  EXPECT_EQ(result.value, 0u);
  EXPECT_EQ(result.flags, OB_NOT_CREATED_FLAGS);

  // A class marked this way cannot be created by name. The result still reports the class as its
  // type, though no instance was made.
  def(item_)->record->flags |= OB_TREC_AUTOINST;
  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_item"), OB_E_AUTOINST);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_AUTOINST);
  EXPECT_EQ(result.flags, OB_NOT_CREATED_FLAGS);
  EXPECT_EQ(result.type, OB_HNDL_CLASS(item_));
  // Taken back, or the last case would stop at this check and never reach the runner.
  def(item_)->record->flags &= static_cast<uint16_t>(~OB_TREC_AUTOINST);

  // The class is found this time, but the runner's failure makes the creation fail, and no
  // half-made instance may be left.
  runner_.answer(OB_E_FAIL);
  EXPECT_EQ(ob_create_object_using(ctx_, &result, nullptr, "n_item"), OB_E_NOINSTANCE);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_CREATE_USING);
  EXPECT_EQ(live_instances(), 0u);
}

}  // namespace
