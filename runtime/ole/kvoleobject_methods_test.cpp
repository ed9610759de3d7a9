// The OLE object's native methods on an instance of the system class: its
// create event makes the client object, the connect methods answer their
// codes, a protected session refuses them, and its destroy event lets go.
#include "core/types/class_test_support.h"
#include "kvroiobject.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroiapp.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/obclass.h"
#include "core/api/rtvmstate.h"

namespace {

class OleObjectMethodsTest : public ClassTest {
 protected:
  // An object of the automation object's shape: field 1 for the client
  // object, which create_object makes.
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    const OB_CLASS_HNDL cls = declare("n_ole", system("nonvisualobject"));
    ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(cls), "__dispatcher", OT_OBJHANDLE), 0);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(cls)), 0);
    inst_ = ob_create_obinst(ctx_, cls);
    ASSERT_NE(nullptr, inst_);
    int16_t code = 0;
    ASSERT_EQ(1, call(KVROI_Create_Object, {"n_ole"}, &code));
  }
  void TearDown() override {
    int16_t code = 0;
    if (inst_ != nullptr) {
      call(KVROI_Destroy_Object, {}, &code);
      ob_destroy_obinst(ctx_, inst_);
    }
    ClassTest::TearDown();
  }
  // Runs the handler on the object with text arguments; its answer, and
  // the integer it returned in *code.
  int32_t call(int32_t(KVAPI* handler)(obThis*, uint32_t), std::vector<const char*> texts, int16_t* code) {
    std::vector<OT_DATA_NODE> args;
    for (const char* t : texts)
      args.push_back(t ? OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, t))),
                                      0x0D00, OT_STRING}
                       : OT_DATA_NODE{0, 0x0D01, OT_STRING});
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, inst_);
    const int32_t ran = handler(ctx_, static_cast<uint32_t>(args.size()));
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    const OT_STACK_NODE* node = ot_get_return_value(ctx_, &group);
    *code = node != nullptr ? static_cast<int16_t>(node->item.value) : 0;
    return ran;
  }
  OB_OBJECT* inst_ = nullptr;
};

TEST_F(OleObjectMethodsTest, CreateObjectMakesTheClientObjectAndDestroyObjectLetsGo) {
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(ctx_, inst_);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(KVOLE_DISPATCHER_READY, d->state);
  EXPECT_EQ(inst_, d->object);
  EXPECT_EQ(ctx_, d->session);
  EXPECT_EQ(2048u, d->lcid);
  // The thread's OLE state stands while the object lives.
  EXPECT_NE(nullptr, KVROI_GetOleState());
  int16_t code = 0;
  EXPECT_EQ(1, call(KVROI_Destroy_Object, {}, &code));
  EXPECT_EQ(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_));
  EXPECT_EQ(nullptr, KVROI_GetOleState());
  // Without a client object the methods fail without a result.
  EXPECT_EQ(0, call(KVROI_New_Object, {"Kv.Any"}, &code));
  EXPECT_EQ(0, call(KVROI_Clear_Object, {}, &code));
  // A NULL class name makes no client object.
  EXPECT_EQ(0, call(KVROI_Create_Object, {nullptr}, &code));
  EXPECT_EQ(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_));
}

TEST_F(OleObjectMethodsTest, ConnectMethodsAnswerTheirCodes) {
  int16_t code = 99;
  const struct {
    const char* name;
    int32_t(KVAPI* handler)(obThis*, uint32_t);
    std::vector<const char*> args;
    int16_t code;
  } cases[] = {
      {"new, unknown class", KVROI_New_Object, {"No.SuchServer"}, -2},
      {"open, nothing given", KVROI_Open_Object, {"", ""}, -3},
      {"open, none running", KVROI_Open_Object, {"", "{00000000-0000-0000-0000-0000000000AB}"}, -5},
      {"open remote, empty class", KVROI_Open_RemoteObject, {"far", "book.kvt", ""}, -2},
      {"new remote, no host", KVROI_New_RemoteObject, {"", "No.SuchServer"}, -11},
      {"disconnect", KVROI_Clear_Object, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(1, call(c.handler, c.args, &code));
    EXPECT_EQ(c.code, code);
  }
  // A NULL argument fails the call without a result.
  EXPECT_EQ(0, call(KVROI_New_Object, {nullptr}, &code));
  EXPECT_EQ(0, call(KVROI_New_Object, {}, &code));
}

TEST_F(OleObjectMethodsTest, AProtectedSessionRefusesTheConnectMethods) {
  ctx_->protected_session = 1;
  int16_t code = 0;
  for (auto handler : {KVROI_New_Object, KVROI_Open_Object, KVROI_New_RemoteObject, KVROI_Open_RemoteObject}) {
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    EXPECT_EQ(0, call(handler, {"a", "b", "c"}, &code));
    EXPECT_EQ(20569, ctx_->rt_error_id);
  }
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
  ctx_->protected_session = 0;
}

}  // namespace
