// Member access through a client object connected to kvtestauto.dll:
// names to DISPIDs once, the locale falling back to English, arguments in
// reverse order, the retry order of a method call, by-reference
// write-back, subscripts, exceptions.
#include <string.h>

#include <string>
#include <vector>

#include "core/types/class_test_support.h"
#include "ole/api/kvolecall.h"
#include "ole/api/kvoleconnect.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvolevariant.h"
#include "kvroi.h"
#include <comclass.h>
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"
#include "testauto_server.h"
#include "testctl_server.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvolehost.h"
#include "ole/kvolecontrol_testsite.h"
#include "ole/kvoleclients_local.h"

namespace {

class OleCallTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(register_test_auto());
    ASSERT_EQ(0, KVROI_Init());
    ASSERT_EQ(0, KvOleCreateDispatcher(ctx_, nullptr, &d_));
    const KVOLE_CONNECT_ARGS server{KVTESTAUTO_PROGID, nullptr, nullptr};
    ASSERT_EQ(0, KvOleDispatcher_OpenNew(d_, &server));
    // The call level whose return slot the results go to.
    ctx_->return_slot = &slot_;
  }
  void TearDown() override {
    KvOleDispatcher_Release(d_);
    ctx_->return_slot = nullptr;
    EXPECT_EQ(0, test_auto_live_objects()) << "every reference the client took is given back";
    EXPECT_EQ(0, KVROI_Term());
    ClassTest::TearDown();
  }
  LONG counter(DISPID id) { return test_auto_counter(d_->dispatch, id); }
  // A text property of the server, read directly.
  std::u16string text_of(DISPID id) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT v;
    VariantInit(&v);
    if (FAILED(d_->dispatch->lpVtbl->Invoke(d_->dispatch, id, &IID_NULL, 9, DISPATCH_PROPERTYGET, &none, &v, nullptr,
                                           nullptr)) ||
        v.vt != VT_BSTR)
      return u"(failed)";
    std::u16string text(reinterpret_cast<const char16_t*>(v.bstrVal), SysStringLen(v.bstrVal));
    VariantClear(&v);
    return text;
  }
  // What the call left in the return slot.
  int32_t returned() {
    const int32_t value = static_cast<int32_t>(slot_.item.value);
    slot_ = OT_STACK_NODE{};
    return value;
  }
  KvOleDispatcher* d_ = nullptr;
  OT_STACK_NODE slot_{};
};

TEST_F(OleCallTest, AMethodTakesItsArgumentsLastFirstAndItsNameOnce) {
  OT_DATA_NODE args[2] = {{1, 0x1D00, OT_LONG}, {2, 0x1D00, OT_LONG}};
  const KVOLE_CALL subtract{"Subtract", args, 2, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &subtract));
  EXPECT_EQ(-1, returned()) << "the first script argument is the last entry";
  const LONG lookups = counter(21);
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &subtract));
  EXPECT_EQ(-1, returned());
  EXPECT_EQ(lookups, counter(21)) << "the DISPID comes from the cache";
  const KVOLE_CALL unknown{"Nothing", args, 2, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_UNKNOWN, KvOleDispatcher_CallMethod(d_, &unknown));
  EXPECT_EQ(20532, KVOLE_AccessError(KVOLE_ACCESS_CALL, KVOLE_E_CALL_UNKNOWN));
  // One argument too few: the three forms are tried and the count stands.
  const KVOLE_CALL short_call{"Add", args, 1, nullptr, 0};
  const LONG invokes = counter(22);
  EXPECT_EQ(KVOLE_E_CALL_COUNT, KvOleDispatcher_CallMethod(d_, &short_call));
  EXPECT_EQ(invokes + 3, counter(22));
  EXPECT_EQ(DISPATCH_PROPERTYPUT, counter(23)) << "the put form last";
  EXPECT_EQ(20534, KVOLE_AccessError(KVOLE_ACCESS_CALL, KVOLE_E_CALL_COUNT));
  OT_DATA_NODE text{reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "x")), 0x0D00, OT_STRING};
  OT_DATA_NODE mixed[2] = {text, args[1]};
  const KVOLE_CALL wrong{"Add", mixed, 2, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_TYPE, KvOleDispatcher_CallMethod(d_, &wrong));
}

TEST_F(OleCallTest, ByReferenceArgumentsTakeBackWhatTheServerWrote) {
  OT_DATA_NODE variable{5, 0x1D00, OT_LONG};
  OT_DATA_NODE packet{0, 0, 0};
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &packet, &variable));
  const KVOLE_CALL fill{"Fill", &packet, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &fill));
  EXPECT_EQ(42u, variable.value);
  EXPECT_EQ(OT_LONG, variable.type);
  rtReferenceArgFree(ctx_, &packet);
  // Two out arguments: each takes its own value back.
  OT_DATA_NODE first{0, 0x1D00, OT_LONG}, second{0, 0x1D00, OT_LONG};
  OT_DATA_NODE packets[2] = {{0, 0, 0}, {0, 0, 0}};
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &packets[0], &first));
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &packets[1], &second));
  const KVOLE_CALL pair{"Pair", packets, 2, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &pair));
  EXPECT_EQ(1u, first.value);
  EXPECT_EQ(2u, second.value);
  rtReferenceArgFree(ctx_, &packets[0]);
  rtReferenceArgFree(ctx_, &packets[1]);
}

// Typed reports the VARTYPEs its arguments arrived with.
TEST_F(OleCallTest, ArgumentsTakeTheTypesTheServersTypeInformationDeclares) {
  char* number = ob_dup_string(ctx_, "12");
  char* letters = ob_dup_string(ctx_, "AB");
  OT_DATA_NODE variable{5, 0x1D00, OT_LONG};
  OT_DATA_NODE args[3] = {{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(number)), 0x0D00, OT_STRING},
                          {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(letters)), 0x0D00, OT_STRING},
                          {0, 0, 0}};
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &args[2], &variable));
  // long, byte (a text's first byte), long by reference.
  const KVOLE_CALL typed{"Typed", args, 3, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &typed));
  ASSERT_EQ(OT_STRING, slot_.item.type);
  EXPECT_STREQ("3,17:65,16387", reinterpret_cast<const char*>(static_cast<uintptr_t>(slot_.item.value)));
  rtDataFree(ctx_, &slot_.item);
  slot_ = OT_STACK_NODE{};
  EXPECT_EQ(42u, variable.value) << "the server wrote through the typed reference";
  EXPECT_EQ(OT_LONG, variable.type);
  EXPECT_STREQ("AB", reinterpret_cast<const char*>(static_cast<uintptr_t>(args[1].value))) << "the text stays";
  // Another count than the description's: the arguments go as they are.
  variable.value = 5;
  const KVOLE_CALL two{"Typed", args + 1, 2, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &two));
  EXPECT_STREQ("8,16396", reinterpret_cast<const char*>(static_cast<uintptr_t>(slot_.item.value)));
  rtDataFree(ctx_, &slot_.item);
  slot_ = OT_STACK_NODE{};
  EXPECT_EQ(42u, variable.value);
  rtReferenceArgFree(ctx_, &args[2]);
  ob_free_memory(ctx_, number);
  ob_free_memory(ctx_, letters);
}

// Arrays cross both ways as script arrays: results of one and two
// dimensions keep the server's bounds and order (the first dimension
// fastest), and a script array's elements reach the server from 0.
TEST_F(OleCallTest, ArraysComeBackAsScriptArraysAndGoOutAsSafeArrays) {
  struct Dim {
    int32_t lower, upper;
  };
  // The result array's bounds and its items in script order.
  auto call = [&](const char* name, OT_DATA_NODE* args, uint32_t count) {
    const KVOLE_CALL c{name, args, count, nullptr, 0};
    return KvOleDispatcher_CallMethod(d_, &c);
  };
  auto result_array = [&](std::vector<Dim>* dims, std::vector<uint32_t>* values) {
    ASSERT_TRUE(slot_.item.flags & OT_FLAG_ARRAY);
    OB_ARRAY_INFO* info = ob_get_array_info(ctx_, &slot_.item);
    ASSERT_NE(nullptr, info);
    uint32_t count = 1;
    for (uint32_t d = 0; d < info->dim_count; ++d) {
      dims->push_back({info->dims[d].lower, info->dims[d].upper});
      count *= static_cast<uint32_t>(info->dims[d].upper - info->dims[d].lower + 1);
    }
    for (uint32_t i = 0; i < count; ++i) values->push_back(ot_array_index(ctx_, info->array, i)->value);
    ob_free_memory(ctx_, info);
    rtDataFree(ctx_, &slot_.item);
    slot_ = OT_STACK_NODE{};
  };
  OT_DATA_NODE four{4, 0x1D00, OT_LONG};
  ASSERT_EQ(0, call("Vector", &four, 1));
  std::vector<Dim> dims;
  std::vector<uint32_t> values;
  ASSERT_NO_FATAL_FAILURE(result_array(&dims, &values));
  ASSERT_EQ(1u, dims.size());
  EXPECT_EQ(0, dims[0].lower);
  EXPECT_EQ(3, dims[0].upper);
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), values);

  OT_DATA_NODE shape[2] = {{2, 0x1D00, OT_LONG}, {3, 0x1D00, OT_LONG}};
  ASSERT_EQ(0, call("Matrix", shape, 2));
  dims.clear();
  values.clear();
  ASSERT_NO_FATAL_FAILURE(result_array(&dims, &values));
  ASSERT_EQ(2u, dims.size());
  EXPECT_EQ(1, dims[0].upper);  // two rows
  EXPECT_EQ(2, dims[1].upper);  // three columns
  EXPECT_EQ((std::vector<uint32_t>{0, 10, 1, 11, 2, 12}), values);

  // A script array of bounds 5 to 7 holding 1, 2, 3 goes out from 0.
  OB_ARRAY_DIM bounds{5, 7};
  OB_NARRAY* array = ot_array_create_bounded(ctx_, 3, OB_HNDL(OB_NO_GROUP, OT_LONG), 0, 1, &bounds);
  ASSERT_NE(nullptr, array);
  for (uint32_t i = 0; i < 3; ++i) *ot_array_index(ctx_, array, i) = {i + 1, 0x1D00, OT_LONG};
  OT_DATA_NODE script{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array)), 0x2D00, OT_LONG};
  ASSERT_EQ(0, call("Sum", &script, 1));
  ASSERT_EQ(OT_DOUBLE, slot_.item.type);
  EXPECT_EQ(6.0, *reinterpret_cast<const double*>(static_cast<uintptr_t>(slot_.item.value)));
  rtDataFree(ctx_, &slot_.item);
  slot_ = OT_STACK_NODE{};
  ASSERT_EQ(0, call("Echo", &script, 1));
  dims.clear();
  values.clear();
  ASSERT_NO_FATAL_FAILURE(result_array(&dims, &values));
  ASSERT_EQ(1u, dims.size());
  EXPECT_EQ(0, dims[0].lower);
  EXPECT_EQ(2, dims[0].upper);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), values);
  rtDataFree(ctx_, &script);
}

TEST_F(OleCallTest, AWriteOnlyMemberIsReachedByThePutForm) {
  OT_DATA_NODE value{99, 0x1D00, OT_LONG};
  const KVOLE_CALL put{"OnlyPut", &value, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &put));
  EXPECT_EQ(DISPATCH_PROPERTYPUT, counter(23));
  const KVOLE_CALL read{"Value", nullptr, 0, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &read));
  EXPECT_EQ(99, returned());
}

TEST_F(OleCallTest, PropertiesReadAndWriteWithSubscriptsLastFirst) {
  OT_DATA_NODE value{31, 0x1D00, OT_LONG};
  const int32_t subscripts[2] = {2, 3};
  const KVOLE_CALL write{"Item", &value, 1, subscripts, 2};
  ASSERT_EQ(0, KvOleDispatcher_SetProperty(d_, &write));
  EXPECT_EQ(u"3,2", text_of(6));
  const KVOLE_CALL read{"Item", nullptr, 0, subscripts, 2};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &read));
  EXPECT_EQ(31, returned());
  EXPECT_EQ(u"3,2", text_of(6));
  const int32_t swapped[2] = {3, 2};
  const KVOLE_CALL other{"Item", nullptr, 0, swapped, 2};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &other));
  EXPECT_EQ(0, returned()) << "another element";
  const KVOLE_CALL missing{"Missing", nullptr, 0, nullptr, 0};
  EXPECT_EQ(KVOLE_E_GET_UNKNOWN, KvOleDispatcher_GetProperty(d_, &missing));
  EXPECT_EQ(20536, KVOLE_AccessError(KVOLE_ACCESS_GET, KVOLE_E_GET_UNKNOWN));
  const KVOLE_CALL missing_put{"Missing", &value, 1, nullptr, 0};
  EXPECT_EQ(KVOLE_E_PUT_UNKNOWN, KvOleDispatcher_SetProperty(d_, &missing_put));
}

TEST_F(OleCallTest, ExceptionsTheWordRetryAndTheEnglishLocale) {
  // The server knows English names only: the first lookup tries the
  // object's locale 2048, then 0, then 9, and later names are looked up in
  // 9 at once.
  EXPECT_EQ(2048u, d_->lcid);
  const KVOLE_CALL thrower{"Throw", nullptr, 0, nullptr, 0};
  EXPECT_EQ(KVOLE_E_CALL_FAILED, KvOleDispatcher_CallMethod(d_, &thrower));
  EXPECT_EQ(3, counter(21));
  EXPECT_EQ(9u, d_->lcid);
  EXPECT_EQ(20535, KVOLE_AccessError(KVOLE_ACCESS_CALL, KVOLE_E_CALL_FAILED));
  // Asked again without a result request, it succeeds as a statement.
  const KVOLE_CALL word{"Raise", nullptr, 0, nullptr, 0};
  const LONG before = counter(22);
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &word));
  EXPECT_EQ(4, counter(21));
  EXPECT_EQ(before + 2, counter(22));
  EXPECT_EQ(0, returned());
  OT_DATA_NODE args[2] = {{4, 0x1D00, OT_LONG}, {5, 0x1D00, OT_LONG}};
  const KVOLE_CALL add{"Add", args, 2, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &add));
  EXPECT_EQ(9u, d_->lcid);
  EXPECT_EQ(9, returned());
  // A server that breaks answers RPC_E_FAULT from then on.
  const KVOLE_CALL brk{"Break", nullptr, 0, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &brk));
  EXPECT_EQ(KVOLE_E_CALL_FAILED, KvOleDispatcher_CallMethod(d_, &add));
  // Without a connection nothing is called.
  KvOleDispatcher_Disconnect(d_);
  EXPECT_EQ(KVOLE_E_CALL_NOTCONNECTED, KvOleDispatcher_CallMethod(d_, &add));
}

// A server's byte array arrives as a blob from lower bound 0, and a blob
// goes back to the server as such an array.
TEST_F(OleCallTest, ByteArraysAndBlobsCrossBothWays) {
  const KVOLE_CALL read{"Blob", nullptr, 0, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &read));
  OT_DATA_NODE blob = slot_.item;
  slot_ = OT_STACK_NODE{};
  ASSERT_EQ(OT_BLOB, blob.type);
  const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(blob.value));
  uint32_t count = 0;
  memcpy(&count, bytes, 4);
  ASSERT_EQ(3u, count);
  EXPECT_EQ(0, memcmp(bytes + 4, "\x01\x02\x03", 3));
  const KVOLE_CALL type_of{"TypeOf", &blob, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_CallMethod(d_, &type_of));
  EXPECT_EQ(VT_ARRAY | VT_UI1, returned());
  rtDataFree(ctx_, &blob);
}

// A client that belongs to an OLE control (its object property): when its
// server object is gone it is connected again to the control's object,
// and what it reads keeps the binding, which the control's end undoes.
class OwnedCallTest : public OleCallTest {
 protected:
  void SetUp() override {
    OleCallTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
    host_.design = 1;  // nothing activates the object
    KVROI_CONTROLCREATE record{};
    record.site_callbacks = &host_.face;
    void* made = nullptr;
    ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
    control_ = static_cast<KVOLECONTROL*>(made);
    const CLSID clsid = KVTESTCTL_CLSID_INIT;
    ASSERT_EQ(S_OK, CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                                     reinterpret_cast<void**>(&control_->object)));
    control_->kind = KVOLECONTROL_EMBEDDED;
    control_->ocx = 1;
    // The client becomes the control's: its object property, in place of
    // the client the control made for itself, which goes now (not at the
    // end of the OLE state).
    KvOleDispatcher* own = control_->automation;
    ASSERT_NE(nullptr, own);
    own->owner = nullptr;
    KvOleDispatcher_Release(own);
    EXPECT_FALSE(KVOLE_LiveClientHeld(KVROI_ThreadTableFind(), own)) << "the control's own client was let go";
    control_->automation = d_;
    ++d_->refs;
    d_->owner = control_;
  }
  void TearDown() override {
    if (control_ != nullptr) KVROI_ControlDestroy(control_);
    OleCallTest::TearDown();
  }
  // The control's object as the client reaches it.
  IDispatch* control_dispatch() {
    IDispatch* d = nullptr;
    control_->object->lpVtbl->QueryInterface(control_->object, &IID_IDispatch, reinterpret_cast<void**>(&d));
    if (d != nullptr) d->lpVtbl->Release(d);
    return d;
  }
  void break_server() {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(S_OK, d_->dispatch->lpVtbl->Invoke(d_->dispatch, 16, &IID_NULL, 9, DISPATCH_METHOD, &none, nullptr,
                                                 nullptr, nullptr));
  }
  olesite::TestSite host_{nullptr};
  KVOLECONTROL* control_ = nullptr;
};

TEST_F(OwnedCallTest, AFaultingServerIsReplacedByTheControlsObject) {
  // The server answers RPC_E_FAULT from now on: the lookup disconnects it,
  // the control connects its object, and the lookup and read run there.
  ASSERT_NO_FATAL_FAILURE(break_server());
  OT_DATA_NODE value{7, 0x1D00, OT_LONG};
  const KVOLE_CALL put{"Value", &value, 1, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_SetProperty(d_, &put));
  ASSERT_NE(nullptr, d_->dispatch);
  EXPECT_EQ(control_dispatch(), d_->dispatch);
  EXPECT_EQ(0, test_auto_live_objects()) << "the faulting server object was let go";
  const KVOLE_CALL read{"Value", nullptr, 0, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &read));
  EXPECT_EQ(7, returned());
  // Without a server object the connection check asks the control first.
  KvOleDispatcher_Disconnect(d_);
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(d_, &read));
  EXPECT_EQ(7, returned());
  // A control whose object cannot connect leaves the client disconnected.
  KvOleDispatcher_Disconnect(d_);
  IOleObject* object = control_->object;
  control_->object = nullptr;
  EXPECT_EQ(KVOLE_E_CALL_NOTCONNECTED, KvOleDispatcher_GetProperty(d_, &read));
  control_->object = object;
}

TEST_F(OwnedCallTest, WithoutAnOwnerTheFaultStands) {
  ASSERT_NO_FATAL_FAILURE(break_server());
  control_->automation = nullptr;
  d_->owner = nullptr;
  --d_->refs;
  const KVOLE_CALL read{"Value", nullptr, 0, nullptr, 0};
  EXPECT_EQ(KVOLE_E_GET_UNKNOWN, KvOleDispatcher_GetProperty(d_, &read));
  KvOleDispatcher_Disconnect(d_);
  EXPECT_EQ(KVOLE_E_CALL_NOTCONNECTED, KvOleDispatcher_GetProperty(d_, &read));
}

TEST_F(OwnedCallTest, AnObjectReadThroughTheControlsClientKeepsTheBindingUntilTheControlEnds) {
  // The control's client over a script object of its own, as a control's
  // object property has.
  IDispatch* server = d_->dispatch;
  OB_OBJECT* script = nullptr;
  ASSERT_EQ(S_OK, KVOLE_CreateHostObject(ctx_, &script, server));
  KvOleDispatcher* client = KVOLE_ObInstDispatcher(ctx_, script);
  ASSERT_NE(nullptr, client);
  ASSERT_EQ(ctx_, client->session);
  ASSERT_EQ(script, client->object);
  KvOleDispatcher_TakeOverBinding(client, d_);
  EXPECT_EQ(control_, client->owner);
  // The read runs at a call level of the script object, whose return slot
  // survives the creation of the returned object's oleobject.
  ASSERT_EQ(1, ob_set_curr_rtinst_and_return(ctx_, script));
  const KVOLE_CALL read{"Object", nullptr, 0, nullptr, 0};
  ASSERT_EQ(0, KvOleDispatcher_GetProperty(client, &read));
  OT_STACK_NODE* level_slot = ctx_->return_slot;  // a copy: the context is packed
  ASSERT_NE(nullptr, level_slot);
  slot_ = *level_slot;
  *level_slot = OT_STACK_NODE{};
  ob_unset_curr_rtinst_and_return(ctx_);
  ctx_->return_slot = &slot_;
  auto* made = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(slot_.item.value));
  ASSERT_NE(nullptr, made);
  KvOleDispatcher* taken = KVOLE_ObInstDispatcher(ctx_, made);
  ASSERT_NE(nullptr, taken);
  EXPECT_NE(nullptr, taken->dispatch);
  EXPECT_EQ(control_, taken->owner) << "the returned object's client is bound to the same control";
  // The control ends first: the clients it bound forget it.
  EXPECT_EQ(0, KVROI_ControlDestroy(control_));
  control_ = nullptr;
  EXPECT_EQ(nullptr, taken->owner);
  EXPECT_EQ(nullptr, client->owner);
  slot_ = OT_STACK_NODE{};
  ob_destroy_obinst(ctx_, made);
  ob_destroy_obinst(ctx_, script);
}

}  // namespace
