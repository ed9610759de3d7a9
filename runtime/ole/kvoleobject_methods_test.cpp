// The OLE object's native methods on an instance of the system class: its
// create event makes the client object, the connect methods answer their
// codes, a protected session refuses them, and its destroy event lets go.
#include "core/types/class_test_support.h"
#include "kvroiobject.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroimodule.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/obclass.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include <comclass.h>

#include <functional>

#include "testauto_server.h"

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
    // Held as a script's variable holds it (its end lets go of the word).
    holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst_));
    ob_insert_instance_ref(ctx_, inst_, &holder_);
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
    return call_with(handler, args, code);
  }
  int32_t call_with(int32_t(KVAPI* handler)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args, int16_t* code) {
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
  uint32_t holder_ = 0;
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
    EXPECT_EQ(20569, int32_t{ctx_->rt_error_id});
  }
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
  ctx_->protected_session = 0;
}

// A server object that only counts its references.
struct Counted {
  IDispatch dispatch;
  ULONG refs = 1;
};
HRESULT STDMETHODCALLTYPE counted_query(IDispatch* self, const IID* iid, void** out) {
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDispatch)) return E_NOINTERFACE;
  *out = self;
  ++reinterpret_cast<Counted*>(self)->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE counted_add(IDispatch* self) { return ++reinterpret_cast<Counted*>(self)->refs; }
ULONG STDMETHODCALLTYPE counted_release(IDispatch* self) { return --reinterpret_cast<Counted*>(self)->refs; }
const IDispatchVtbl kCountedTable = {counted_query, counted_add, counted_release, nullptr, nullptr, nullptr, nullptr};

TEST_F(OleObjectMethodsTest, TheSettingsOfTheClientObject) {
  int16_t code = 99;
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(ctx_, inst_);
  ASSERT_NE(nullptr, d);
  const struct {
    int32_t given, stored;
  } timeouts[] = {{0, 300000}, {-5, 300000}, {1234, 1234}};
  for (const auto& t : timeouts) {
    EXPECT_EQ(1, call_with(KVROI_DispatchersysSetAutomationTimeOut, {{static_cast<uint32_t>(t.given), 0x1D00, OT_LONG}},
                           &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ(t.stored, KVROI_GetOleState()->call_timeout);
  }
  EXPECT_EQ(1, call_with(KVROI_DispatchersysSetLocale, {{1041, 0x1D00, OT_LONG}}, &code));
  EXPECT_EQ(1041u, d->lcid);
  EXPECT_EQ(1, call_with(KVROI_DispatchersysSetLocale, {{1041, 0x1D00, OT_LONG}, {1, 0x1D00, OT_LONG}}, &code));
  EXPECT_EQ(0x10411u, d->lcid);

  // The raw pointer: none while unconnected, the variable kept.
  OT_DATA_NODE variable{77, 0x1D00, OT_ULONG};
  OT_DATA_NODE packet{0, 0, 0};
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &packet, &variable));
  EXPECT_EQ(1, call_with(KVROI_DispatchersysGetNativePointer, {packet}, &code));
  EXPECT_EQ(-1, code);
  EXPECT_EQ(77u, variable.value);
  EXPECT_EQ(1, call_with(KVROI_IsAlive, {}, &code));
  EXPECT_EQ(0, code);
  Counted server;
  server.dispatch.lpVtbl = &kCountedTable;
  ASSERT_EQ(0, KvOleDispatcher_AttachDispatch(d, &server.dispatch));
  EXPECT_EQ(1, call_with(KVROI_IsAlive, {}, &code));
  EXPECT_EQ(1, code);
  const ULONG held = server.refs;
  EXPECT_EQ(1, call_with(KVROI_DispatchersysGetNativePointer, {packet}, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&server.dispatch)), variable.value);
  EXPECT_EQ(held + 1, server.refs);
  // A number this object never handed out is not released.
  OT_DATA_NODE stranger{12345, 0x1D00, OT_ULONG};
  OT_DATA_NODE stranger_packet{0, 0, 0};
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &stranger_packet, &stranger));
  EXPECT_EQ(1, call_with(KVROI_DispatchersysReleaseNativePointer, {stranger_packet}, &code));
  EXPECT_EQ(-1, code);
  EXPECT_EQ(12345u, stranger.value);
  EXPECT_EQ(1, call_with(KVROI_DispatchersysReleaseNativePointer, {packet}, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ(0u, variable.value);
  EXPECT_EQ(held, server.refs);
  // A variable holding 0 releases nothing; a second release of the same
  // pointer is refused.
  EXPECT_EQ(1, call_with(KVROI_DispatchersysReleaseNativePointer, {packet}, &code));
  EXPECT_EQ(0, code);
  variable.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&server.dispatch));
  EXPECT_EQ(1, call_with(KVROI_DispatchersysReleaseNativePointer, {packet}, &code));
  EXPECT_EQ(-1, code);
  EXPECT_EQ(held, server.refs);
  // A value that is no object does not share anything.
  EXPECT_EQ(1, call_with(KVROI_DispatchersysSetAutomationPointer, {{5, 0x1D00, OT_LONG}}, &code));
  EXPECT_EQ(-1, code);
  EXPECT_EQ(&server.dispatch, d->dispatch);
  rtReferenceArgFree(ctx_, &packet);
  rtReferenceArgFree(ctx_, &stranger_packet);
  KvOleDispatcher_Disconnect(d);
  EXPECT_EQ(1u, server.refs);
}

// isalive follows the server: true while kvtestauto's object answers,
// false once it answers as disconnected, though the client still holds it.
TEST_F(OleObjectMethodsTest, IsAliveFollowsTheServersAnswer) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  int16_t code = 99;
  ASSERT_EQ(1, call(KVROI_New_Object, {KVTESTAUTO_PROGID}, &code));
  ASSERT_EQ(0, code);
  EXPECT_EQ(1, call_with(KVROI_IsAlive, {}, &code));
  EXPECT_EQ(1, code);
  const OT_DATA_NODE method[] = {
      {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "Disconnect"))), 0x0D00, OT_STRING},
      {0, 0x1D00, OT_LONG},
      {0, 0x0D01, OT_ANY}};
  ASSERT_EQ(1, call_with(KVROI_Invoke_Method, {method[0], method[1], method[2]}, &code));
  EXPECT_EQ(1, call_with(KVROI_IsAlive, {}, &code));
  EXPECT_EQ(0, code);
  EXPECT_NE(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_)->dispatch);
  EXPECT_EQ(1, call(KVROI_Clear_Object, {}, &code));
  EXPECT_EQ(0, test_auto_live_objects());
}

// An access on an object nothing references any more (an expression's
// result) destroys it, with its client object, once the access is done;
// an object a variable holds, or one an outer call runs on, stays.
TEST_F(OleObjectMethodsTest, AnAccessOnAnObjectNothingHoldsDestroysItAfterwards) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  enum Holder { kVariable, kOuterCall, kNothing };
  for (Holder holder : {kVariable, kOuterCall, kNothing}) {
    SCOPED_TRACE(holder);
    int16_t code = 99;
    ASSERT_EQ(1, call(KVROI_New_Object, {KVTESTAUTO_PROGID}, &code));
    ASSERT_EQ(0, code);
    if (holder != kVariable) ob_clear_instance_ref_no_del(ctx_, &holder_);
    if (holder == kOuterCall) ob_set_curr_rtinst_and_return(ctx_, inst_);
    const OT_DATA_NODE put[] = {
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "Value"))), 0x0D00, OT_STRING},
        {41, 0x1D00, OT_LONG}};
    ASSERT_EQ(1, call_with(KVROI_Set_Property, {put[0], put[1]}, &code));
    if (holder == kNothing) {
      // The object went with the put: its server object and the thread's
      // OLE state with it.
      EXPECT_EQ(0, test_auto_live_objects());
      EXPECT_EQ(nullptr, KVROI_GetOleState());
      inst_ = nullptr;
      break;
    }
    const OT_DATA_NODE get{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "Value"))), 0x0D00,
                           OT_STRING};
    ASSERT_EQ(1, call_with(KVROI_Get_Property, {get}, &code));
    EXPECT_EQ(41, code);
    ASSERT_NE(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_));
    EXPECT_EQ(1, test_auto_live_objects());
    if (holder == kOuterCall) {
      ob_unset_curr_rtinst_and_return(ctx_);
      holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst_));
      ob_insert_instance_ref(ctx_, inst_, &holder_);
    }
    ASSERT_EQ(1, call(KVROI_Clear_Object, {}, &code));
  }
}

// The other methods of the object on a temporary: each runs, then the
// object goes with its client object.
TEST_F(OleObjectMethodsTest, EveryMethodOnATemporaryDestroysItAfterwards) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  const OB_CLASS_HNDL cls = ob_get_obinst_class_hndl(ctx_, inst_);
  const struct {
    const char* name;
    int32_t(KVAPI* handler)(obThis*, uint32_t);
    std::vector<OT_DATA_NODE> args;
    int16_t answer;
  } cases[] = {
      {"isalive", KVROI_IsAlive, {}, 1},
      {"disconnectobject", KVROI_Clear_Object, {}, 0},
      {"setautomationlocale", KVROI_DispatchersysSetLocale, {{9, 0x1D00, OT_LONG}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t code = 99;
    if (inst_ == nullptr) {
      inst_ = ob_create_obinst(ctx_, cls);
      ASSERT_NE(nullptr, inst_);
      holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst_));
      ob_insert_instance_ref(ctx_, inst_, &holder_);
      ASSERT_EQ(1, call(KVROI_Create_Object, {"n_ole"}, &code));
    }
    ASSERT_EQ(1, call(KVROI_New_Object, {KVTESTAUTO_PROGID}, &code));
    ASSERT_EQ(0, code);
    EXPECT_EQ(1, test_auto_live_objects());
    ob_clear_instance_ref_no_del(ctx_, &holder_);
    ASSERT_EQ(1, call_with(c.handler, c.args, &code));
    EXPECT_EQ(c.answer, code);
    EXPECT_EQ(0, test_auto_live_objects());
    EXPECT_EQ(nullptr, KVROI_GetOleState());
    inst_ = nullptr;
  }
}

// An object that outlives the thread's OLE state (the window layer's end
// gives back the last hold while a script's object is still connected):
// the state's end lets go of the object's server and of its client object,
// the object's methods then find none, and its later end neither touches
// the ended state's memory nor gives back a hold of a state made since.
TEST_F(OleObjectMethodsTest, AnObjectOutlivingTheOleStateIsLetGoOfAtItsEnd) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  int16_t code = 99;
  ASSERT_EQ(1, call(KVROI_New_Object, {KVTESTAUTO_PROGID}, &code));
  ASSERT_EQ(0, code);
  ASSERT_EQ(1, test_auto_live_objects());
  // The object's own hold given back by another user of the state.
  ASSERT_EQ(0, KVROI_Term());
  ASSERT_EQ(nullptr, KVROI_GetOleState());
  EXPECT_EQ(0, test_auto_live_objects());
  EXPECT_EQ(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_));
  const OT_DATA_NODE get{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "Value"))), 0x0D00,
                         OT_STRING};
  EXPECT_EQ(0, call_with(KVROI_Get_Property, {get}, &code));
  // A new state, with a client object of its own, stands through the old
  // object's end.
  ASSERT_EQ(0, KVROI_Init());
  KvOleDispatcher* other = nullptr;
  ASSERT_EQ(0, KvOleCreateDispatcher(ctx_, nullptr, &other));
  EXPECT_EQ(1, call(KVROI_Destroy_Object, {}, &code));
  EXPECT_NE(nullptr, KVROI_GetOleState());
  EXPECT_EQ(1, other->refs);
  KvOleDispatcher_Release(other);
  EXPECT_EQ(0, KVROI_Term());
  EXPECT_EQ(nullptr, KVROI_GetOleState());
}

// A server object whose Invoke first runs the test's code, as a server
// calling back into the session (an event it fires) runs its scripts, then
// answers 42.
struct CallingBack {
  IDispatch dispatch;
  ULONG refs = 1;
  std::function<void()> during;
};
CallingBack* calling_back(IDispatch* self) { return reinterpret_cast<CallingBack*>(self); }
HRESULT STDMETHODCALLTYPE calling_back_names(IDispatch*, const IID*, LPOLESTR*, UINT, LCID, DISPID* id) {
  *id = 7;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE calling_back_invoke(IDispatch* self, DISPID, const IID*, LCID, WORD, DISPPARAMS*,
                                              VARIANT* result, void*, UINT*) {
  if (calling_back(self)->during) calling_back(self)->during();
  if (result != nullptr) {
    VariantInit(result);
    result->vt = VT_I4;
    result->lVal = 42;
  }
  return S_OK;
}
ULONG STDMETHODCALLTYPE calling_back_add(IDispatch* self) { return ++calling_back(self)->refs; }
ULONG STDMETHODCALLTYPE calling_back_release(IDispatch* self) { return --calling_back(self)->refs; }
const IDispatchVtbl kCallingBackTable = {counted_query,       calling_back_add, calling_back_release, nullptr,
                                         nullptr,             calling_back_names, calling_back_invoke};

// A server call during which the session lets go of the object and so ends
// the thread's OLE state (the object held its last entry): the call
// completes on the client object and the state it began with, and the
// state ends, the server released, once the call is done.
TEST_F(OleObjectMethodsTest, AServerCallDuringWhichTheOleStateEndsCompletesFirst) {
  const OT_DATA_NODE none{0, 0x0D01, OT_ANY};
  const struct {
    const char* what;
    int32_t(KVAPI* handler)(obThis*, uint32_t);
    std::vector<OT_DATA_NODE> after_name;
  } cases[] = {
      {"a property read", KVROI_Get_Property, {}},
      {"a method call", KVROI_Invoke_Method, {{0, 0x1D00, OT_LONG}, none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t code = 0;
    if (KVOLE_ObInstDispatcher(ctx_, inst_) == nullptr) {
      ASSERT_EQ(1, call(KVROI_Create_Object, {"n_ole"}, &code));
    }
    KvOleDispatcher* d = KVOLE_ObInstDispatcher(ctx_, inst_);
    ASSERT_NE(nullptr, d);
    CallingBack server;
    server.dispatch.lpVtbl = &kCallingBackTable;
    ASSERT_EQ(0, KvOleDispatcher_AttachDispatch(d, &server.dispatch));
    bool ended_during = false;
    server.during = [&] {
      int16_t destroyed = 0;
      EXPECT_EQ(1, call(KVROI_Destroy_Object, {}, &destroyed));
      // The call holds the state: it has not ended yet.
      ended_during = KVROI_GetOleState() == nullptr;
    };
    std::vector<OT_DATA_NODE> args{
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "Value"))), 0x0D00, OT_STRING}};
    args.insert(args.end(), c.after_name.begin(), c.after_name.end());
    EXPECT_EQ(1, call_with(c.handler, args, &code));
    EXPECT_EQ(42, code);
    EXPECT_FALSE(ended_during);
    EXPECT_EQ(nullptr, KVROI_GetOleState());
    EXPECT_EQ(1u, server.refs);
    EXPECT_EQ(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_));
  }
}

}  // namespace
