// The script events of an ActiveX control held by an OLE control, through
// an application's class: kvtestctl.dll fires through its connection
// point, the class's event scripts run and change their by-reference
// arguments, which go back to the control; a frozen control runs none; a
// "propertyrequestedit" script that sets its flag refuses the edit; the
// server's error event (-608) reaches "externalexception". The class's
// native methods of the held object run through their bindings.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <ocidl.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include "core/types/class_test_support.h"
#include "kvroi.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "libloaderapi.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroicontrol.h"
#include "ole/kvolecontrol_testsite.h"
#include "pasm.h"
#include "shdbg.h"
#include "testctl_server.h"

namespace {

// What kvtestctl answers for a property change a sink refused.
constexpr HRESULT kSetNotPermitted = static_cast<HRESULT>(0x800A017FL);

// The entries of the runtime library the session binds its system classes'
// routines to: the control's script object makes its automation child
// there, so the control is made, filled and let go by the same copy.
template <typename F>
F loaded(const char* name) {
  HMODULE runtime = GetModuleHandleA("kvvm70j.dll");
  if (!runtime) runtime = LoadLibraryA("kvvm70j.dll");
  EXPECT_NE(nullptr, runtime);
  auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(runtime, name)));
  EXPECT_NE(nullptr, f) << name;
  return f;
}

// The class of the tests: the control's events as scripts that keep what
// they were given in the instance's fields.
//   pair(x, y)           il_sum += x + y, il_pairs += 1
//   change(&v, &text)    v := v + 100, text := "from the script"
//   click()              il_clicks += 1, answers il_clicks
//   ocx_visible(shown)   fails
//   saveobject()         il_saves += 1
//   propertyrequestedit  is_asked := the name; refuses while il_refuse <> 0
//   propertychanged      is_changed := the name
//   externalexception    its values into the fields; the action
//                        substitutes the return value il_cancel
std::string control_class(const std::string& library) {
  auto field = [](const char* name) { return "    push_this\n    push_const_ref member u_ctl." + std::string(name) + "\n"; };
  auto add_to = [&](const char* name, const std::string& value) {
    return field(name) + "    dot_lv 1\n" + field(name) + "    dot 0\n" + value + "    add_long\n    assign_long 2\n";
  };
  auto store = [&](const char* name, const char* local, const char* kind) {
    // A text is pushed as a copy of its own, which the field keeps.
    const std::string push = std::string(kind) == "string" ? "push_local_var_any " : "push_local_var ";
    return field(name) + "    dot_lv 1\n    " + push + local + "\n    assign_" + kind + " 2\n";
  };
  const std::string answer = "    push_const_long 0\n    return 1, 0\n", done = answer + "  end\n";
  return "group \"" + library + "\" u_ctl.udo\n"
         "class u_ctl : olecontrol\n"
         "  field long il_sum, il_pairs, il_clicks, il_refuse, il_cancel, il_saves\n"
         "  field unsignedlong ul_result, ul_exception, ul_helpcontext\n"
         "  field string is_asked, is_changed, is_source, is_description, is_helpfile\n"
         "  event long pair(long x, long y)\n" +
         add_to("il_sum", "    push_local_var x\n    push_local_var y\n    add_long\n") +
         add_to("il_pairs", "    push_const_long 1\n") + done +
         "  event long click()\n" + add_to("il_clicks", "    push_const_long 1\n") + field("il_clicks") +
         "    dot 0\n    return 1, 0\n  end\n"
         // Visible is a name of the OLE control's own: its script takes the
         // prefix. It fails: a division by zero.
         "  event long ocx_visible(boolean shown)\n"
         "    push_const_long 1\n    push_const_long 0\n    div_long\n    return 1, 0\n  end\n" +
         "  event long saveobject()\n" + add_to("il_saves", "    push_const_long 1\n") + done +
         "  event long change(ref long value, ref string text)\n"
         "    push_local_argref_rp value\n    push_local_argref value\n    push_const_long 100\n    add_long\n"
         "    assign_long 1\n"
         "    push_local_argref_rp text\n    push_const_string \"from the script\"\n    copy_const_string 1\n"
         "    assign_string 1\n" +
         done +
         "  event long propertyrequestedit(string propertyname, ref boolean cancel)\n" +
         store("is_asked", "propertyname", "string") + field("il_refuse") +
         "    dot 0\n    push_const_long 0\n    eq_long\n    jumpfalse refuse\n" + answer +
         "refuse:\n    push_local_argref_rp cancel\n    push_const_bool true\n    assign_int 1\n" + done +
         "  event long propertychanged(string propertyname)\n" + store("is_changed", "propertyname", "string") +
         done +
         "  event long externalexception(unsignedlong resultcode, unsignedlong exceptioncode, string source, "
         "string description, string helpfile, unsignedlong helpcontext, ref exceptionaction action, "
         "ref any returnvalue)\n" +
         store("ul_result", "resultcode", "ulong") + store("ul_exception", "exceptioncode", "ulong") +
         store("is_source", "source", "string") + store("is_description", "description", "string") +
         store("is_helpfile", "helpfile", "string") + store("ul_helpcontext", "helpcontext", "ulong") +
         "    push_local_argref_rp action\n    push_const_enum " +
         std::to_string(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) + ", " +
         std::to_string(KV_SYSENUM_EXCEPTIONACTION) + "\n    assign_enum 1\n    push_local_argref_rp returnvalue\n" +
         field("il_cancel") + "    dot 0\n    assign_any 1, 8\n" + done + "endclass\n";
}

HRESULT call(IDispatch* d, DISPID id, WORD kind, std::initializer_list<VARIANT> args, VARIANT* result) {
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), kind == DISPATCH_PROPERTYPUT ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return d->lpVtbl->Invoke(d, id, &IID_NULL, 0, kind, &params, result, nullptr, nullptr);
}
VARIANT long_value(LONG v) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_I4;
  out.lVal = v;
  return out;
}
// A text argument; the caller frees it.
VARIANT text_value(const char16_t* t) {
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BSTR;
  out.bstrVal = SysAllocString(t);
  return out;
}

class ControlScriptEvents : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
    // Kept out of place: the events need no window of their own.
    misc_ = test_ctl_mode(KVTESTCTL_MODE_MISC, KVTESTCTL_MISC_DEFAULT & ~OLEMISC_ACTIVATEWHENVISIBLE);
    ASSERT_GE(loaded<int(KVAPI*)()>("KVROI_Init")(), 0);
    window_ = CreateWindowExA(0, "STATIC", "container", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(nullptr, window_);
    std::string error;
    const obtest::Assembly a = pasm_assemble(ctx_, control_class(lib_), &error);
    ASSERT_TRUE(a.ok) << error;
    object_ = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at("u_ctl")));
    ASSERT_NE(nullptr, object_);
    holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object_));
    ob_insert_instance_ref(ctx_, object_, &holder_);
    first_ = ob_get_first_user_field(ctx_, object_);
    site_ = std::make_unique<olesite::TestSite>(window_);
    KVROI_CONTROLCREATE record{};
    strcpy(record.display_name, "ole_1");
    strcpy(record.container_name, "the application");
    record.context = ctx_;
    record.object = &object_;
    record.site_callbacks = &site_->face;
    void* made = nullptr;
    ASSERT_EQ(0, loaded<decltype(&KVROI_ControlCreate)>("KVROI_ControlCreate")(&record, &made));
    control_ = static_cast<KVOLECONTROL*>(made);
    // The control comes from its object data, as a window's control does.
    std::vector<uint8_t> blob;
    ASSERT_NO_FATAL_FAILURE(olesite::saved_test_control(window_, &blob));
    ASSERT_EQ(0, loaded<decltype(&KVROI_ControlSetBinary)>("KVROI_ControlSetBinary")(control_, blob.data()));
    ASSERT_NE(nullptr, control_->object);
    ASSERT_NE(0u, control_->ocx);
    ASSERT_EQ(S_OK, control_->object->lpVtbl->QueryInterface(control_->object, &IID_IDispatch,
                                                             reinterpret_cast<void**>(&server_)));
  }
  void TearDown() override {
    if (server_) server_->lpVtbl->Release(server_);
    if (control_) {
      EXPECT_EQ(0, loaded<decltype(&KVROI_ControlDestroy)>("KVROI_ControlDestroy")(control_));
    }
    if (object_) {
      ob_clear_instance_ref_no_del(ctx_, &holder_);
      ob_destroy_obinst(ctx_, object_);
    }
    EXPECT_EQ(0, test_ctl_live_objects()) << "the control gave back every object";
    if (window_) DestroyWindow(window_);
    loaded<int(KVAPI*)()>("KVROI_Term")();
    test_ctl_mode(KVTESTCTL_MODE_MISC, misc_);
    // The runtime library's own trace state made this session's trace
    // context its current one while the events ran; the context goes with
    // the session, so the library must not keep pointing at it.
    loaded<SH_DBG_CONTEXT*(KVAPI*)(SH_DBG_CONTEXT*)>("sh_dbg_set_this")(nullptr);
    ClassTest::TearDown();
  }
  int32_t number(uint32_t at) { return ob_get_long_field(ctx_, object_, first_ + at); }
  uint32_t unsigned_number(uint32_t at) { return ob_get_ulong_field(ctx_, object_, first_ + at); }
  std::string text(uint32_t at) {
    const OT_DATA_NODE* item = ob_get_field_data(ctx_, object_, first_ + at);
    if (!item || (item->flags & OT_FLAG_NULL) || !item->value) return "";
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(item->value));
  }
  LONG property(DISPID id) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(S_OK, call(server_, id, DISPATCH_PROPERTYGET, {}, &out));
    VARIANT as_long;
    VariantInit(&as_long);
    VariantChangeType(&as_long, &out, 0, VT_I4);
    VariantClear(&out);
    return as_long.lVal;
  }
  // The fields, in the class's order.
  enum { kSum, kPairs, kClicks, kRefuse, kCancel, kSaves, kResult, kException, kHelpContext };
  enum { kAsked = 9, kChanged, kSource, kDescription, kHelpFile };

  HWND window_ = nullptr;
  OB_OBJECT* object_ = nullptr;
  uint32_t holder_ = 0;
  uint32_t first_ = 0;
  DWORD misc_ = 0;
  std::unique_ptr<olesite::TestSite> site_;
  KVOLECONTROL* control_ = nullptr;
  IDispatch* server_ = nullptr;
};

TEST_F(ControlScriptEvents, EventsRunTheirScriptsAndByReferenceValuesGoBack) {
  ASSERT_NE(0u, control_->event_cookie) << "the control's events are connected";
  // Two longs, three times.
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_PAIR, DISPATCH_METHOD, {long_value(2), long_value(3), long_value(3)},
                       nullptr));
  EXPECT_EQ(15, number(kSum));
  EXPECT_EQ(3, number(kPairs));
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}, nullptr));
  EXPECT_EQ(1, number(kClicks));
  // The script's assignments to its by-reference arguments reach the
  // server, which keeps what came back.
  VARIANT words = text_value(u"from the control");
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_CHANGE, DISPATCH_METHOD, {long_value(7), words}, nullptr));
  VariantClear(&words);
  EXPECT_EQ(107, property(KVTESTCTL_LAST_VALUE));
  VARIANT last;
  VariantInit(&last);
  ASSERT_EQ(S_OK, call(server_, KVTESTCTL_LAST_TEXT, DISPATCH_PROPERTYGET, {}, &last));
  ASSERT_EQ(VT_BSTR, last.vt);
  EXPECT_EQ(std::u16string(u"from the script"), std::u16string(last.bstrVal));
  VariantClear(&last);
}

// A control inserted by its class name is an ActiveX control as one loaded
// from its data is: marked so, saved with its control stream, its events
// connected to the scripts.
TEST_F(ControlScriptEvents, AControlInsertedByItsClassNameRunsTheEventScripts) {
  server_->lpVtbl->Release(server_);
  server_ = nullptr;
  KvOleInsertClassRecord record{};
  strcpy(record.class_name, KVTESTCTL_PROGID);
  ASSERT_EQ(0, loaded<decltype(&KVROI_ControlInsertClass)>("KVROI_ControlInsertClass")(control_, &record));
  ASSERT_NE(nullptr, control_->object);
  EXPECT_NE(0u, control_->ocx);
  ASSERT_NE(0u, control_->event_cookie) << "the control's events are connected";
  ASSERT_EQ(S_OK, control_->object->lpVtbl->QueryInterface(control_->object, &IID_IDispatch,
                                                           reinterpret_cast<void**>(&server_)));
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_PAIR, DISPATCH_METHOD, {long_value(4), long_value(5), long_value(2)},
                       nullptr));
  EXPECT_EQ(18, number(kSum));
  EXPECT_EQ(2, number(kPairs));
  // Its object data holds the control stream, so that it comes back as a
  // control.
  KVROI_BINARY block{};
  ASSERT_EQ(0, loaded<decltype(&KVROI_ControlGetBinary)>("KVROI_ControlGetBinary")(control_, &block));
  ASSERT_NE(nullptr, block.data);
  std::vector<uint8_t> blob(block.size + 4);
  memcpy(blob.data(), &block.size, 4);
  memcpy(blob.data() + 4, block.data, block.size);
  EXPECT_EQ(0, loaded<decltype(&KVROI_ControlFreeBinary)>("KVROI_ControlFreeBinary")(control_, &block));
  server_->lpVtbl->Release(server_);
  server_ = nullptr;
  ASSERT_EQ(0, loaded<decltype(&KVROI_ControlSetBinary)>("KVROI_ControlSetBinary")(control_, blob.data()));
  EXPECT_NE(0u, control_->ocx);
  EXPECT_NE(0u, control_->event_cookie);
  ASSERT_EQ(S_OK, control_->object->lpVtbl->QueryInterface(control_->object, &IID_IDispatch,
                                                           reinterpret_cast<void**>(&server_)));
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}, nullptr));
  EXPECT_EQ(1, number(kClicks));
}

// The sink answers the script's value as its result, and a script that
// fails as an exception.
TEST_F(ControlScriptEvents, TheSinkAnswersTheScriptsValueOrItsFailure) {
  IDispatch* sink = reinterpret_cast<IDispatch*>(&control_->event_sink);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(S_OK, call(sink, KVTESTCTL_EVENT_CLICK, DISPATCH_METHOD, {}, &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(1, result.lVal);
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_CLICK, DISPATCH_METHOD, {}, nullptr));
  EXPECT_EQ(S_OK, call(sink, KVTESTCTL_EVENT_CLICK, DISPATCH_METHOD, {}, &result));
  EXPECT_EQ(3, result.lVal);
  VARIANT shown;
  VariantInit(&shown);
  shown.vt = VT_BOOL;
  shown.boolVal = VARIANT_TRUE;
  DISPPARAMS params{&shown, nullptr, 1, 0};
  EXCEPINFO info{};
  EXPECT_EQ(DISP_E_EXCEPTION, sink->lpVtbl->Invoke(sink, KVTESTCTL_EVENT_VISIBLE, &IID_NULL, 0, DISPATCH_METHOD,
                                                   &params, nullptr, &info, nullptr));
  EXPECT_EQ(1006, info.wCode) << "the routine did not run through";
  EXPECT_NE(nullptr, info.bstrDescription);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, call(sink, 77, DISPATCH_METHOD, {}, nullptr)) << "an event the control has not";
}

// The object asks its site to save it: the control saves it and runs the
// script's "saveobject", a call from outside the session's own.
TEST_F(ControlScriptEvents, TheObjectsSaveRequestRunsTheSaveObjectScript) {
  IOleClientSite* site = reinterpret_cast<IOleClientSite*>(&control_->client_site);
  EXPECT_EQ(S_OK, site->lpVtbl->SaveObject(site));
  EXPECT_EQ(1, number(kSaves));
  EXPECT_EQ(S_OK, site->lpVtbl->SaveObject(site));
  EXPECT_EQ(2, number(kSaves));
}

TEST_F(ControlScriptEvents, AFrozenControlRunsNoEventScript) {
  auto freeze = loaded<decltype(&KVROI_ControlFreezeEvents)>("KVROI_ControlFreezeEvents");
  ASSERT_EQ(0, freeze(control_, 1));
  EXPECT_EQ(1, property(KVTESTCTL_FROZEN)) << "the server is told";
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_PAIR, DISPATCH_METHOD, {long_value(2), long_value(3), long_value(1)},
                       nullptr));
  // An event that reaches the container's sink all the same is dropped
  // there too: its by-reference value stays as it came.
  IDispatch* sink = reinterpret_cast<IDispatch*>(&control_->event_sink);
  LONG value = 7;
  VARIANT by_ref;
  VariantInit(&by_ref);
  by_ref.vt = VT_I4 | VT_BYREF;
  by_ref.plVal = &value;
  BSTR words = SysAllocString(u"kept");
  VARIANT text_ref;
  VariantInit(&text_ref);
  text_ref.vt = VT_BSTR | VT_BYREF;
  text_ref.pbstrVal = &words;
  EXPECT_EQ(S_OK, call(sink, KVTESTCTL_EVENT_CHANGE, DISPATCH_METHOD, {by_ref, text_ref}, nullptr));
  EXPECT_EQ(7, value);
  EXPECT_EQ(std::u16string(u"kept"), std::u16string(words));
  EXPECT_EQ(0, number(kPairs));
  ASSERT_EQ(0, freeze(control_, 0));
  EXPECT_EQ(0, property(KVTESTCTL_FROZEN));
  EXPECT_EQ(S_OK, call(sink, KVTESTCTL_EVENT_CHANGE, DISPATCH_METHOD, {by_ref, text_ref}, nullptr));
  EXPECT_EQ(107, value) << "thawed, the same call runs the script";
  EXPECT_EQ(std::u16string(u"from the script"), std::u16string(words));
  SysFreeString(words);
  EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_PAIR, DISPATCH_METHOD, {long_value(2), long_value(3), long_value(1)},
                       nullptr));
  EXPECT_EQ(1, number(kPairs));
}

TEST_F(ControlScriptEvents, ARequestEditScriptThatSetsItsFlagRefusesTheChange) {
  const struct {
    const char* what;
    int32_t refuse;
    HRESULT answer;
    const char16_t* caption;  // what the control holds afterwards
    int32_t refusals;
    const char* changed;      // what propertychanged saw
  } cases[] = {
      {"let through", 0, S_OK, u"first", 0, "Caption"},
      {"refused", 1, kSetNotPermitted, u"first", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, ob_set_long_field(ctx_, object_, first_ + kRefuse, c.refuse));
    OT_DATA_NODE empty{0, static_cast<uint16_t>(0x0D00 | OT_FLAG_NULL), OT_STRING};
    ob_set_field(ctx_, object_, first_ + kAsked, &empty);
    ob_set_field(ctx_, object_, first_ + kChanged, &empty);
    VARIANT caption = text_value(c.refuse ? u"second" : u"first");
    EXPECT_EQ(c.answer, call(server_, KVTESTCTL_CAPTION, DISPATCH_PROPERTYPUT, {caption}, nullptr));
    VariantClear(&caption);
    EXPECT_EQ("Caption", text(kAsked)) << "the script was asked with the property's name";
    EXPECT_EQ(c.changed, text(kChanged));
    EXPECT_EQ(c.refusals, property(KVTESTCTL_EDIT_REFUSALS));
    VARIANT now;
    VariantInit(&now);
    ASSERT_EQ(S_OK, call(server_, KVTESTCTL_CAPTION, DISPATCH_PROPERTYGET, {}, &now));
    EXPECT_EQ(std::u16string(c.caption), std::u16string(now.bstrVal));
    VariantClear(&now);
  }
  // The sink's own answer, straight: S_FALSE while the script refuses.
  IPropertyNotifySink* sink = reinterpret_cast<IPropertyNotifySink*>(&control_->property_sink);
  EXPECT_EQ(S_FALSE, sink->lpVtbl->OnRequestEdit(sink, KVTESTCTL_CAPTION));
  ASSERT_EQ(0, ob_set_long_field(ctx_, object_, first_ + kRefuse, 0));
  EXPECT_EQ(S_OK, sink->lpVtbl->OnRequestEdit(sink, KVTESTCTL_CAPTION));
}

TEST_F(ControlScriptEvents, TheServersErrorEventReachesExternalException) {
  const struct {
    const char* what;
    int32_t cancel;        // the value the script substitutes
    VARIANT_BOOL display;  // the cancel-display flag the server gets back
  } cases[] = {
      {"cancelled", 1, VARIANT_TRUE},
      {"shown", 0, VARIANT_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, ob_set_long_field(ctx_, object_, first_ + kCancel, c.cancel));
    VARIANT words = text_value(u"broken");
    VARIANT flag;
    VariantInit(&flag);
    EXPECT_EQ(S_OK, call(server_, KVTESTCTL_FIRE_ERROR, DISPATCH_METHOD, {long_value(5), words}, &flag));
    VariantClear(&words);
    EXPECT_EQ(VT_BOOL, flag.vt);
    EXPECT_EQ(c.display, flag.boolVal);
    EXPECT_EQ(0x800A0005u, unsigned_number(kResult)) << "the status code";
    EXPECT_EQ(5u, unsigned_number(kException)) << "the error's number";
    EXPECT_EQ("KvTest.Control", text(kSource));
    EXPECT_EQ("broken", text(kDescription));
    EXPECT_EQ("kvtestctl.hlp", text(kHelpFile));
    EXPECT_EQ(17u, unsigned_number(kHelpContext));
  }
}

// The native methods of the control's system classes reach the held
// object through the object's anchor, as the window layer sets it.
TEST_F(ControlScriptEvents, TheClassesNativeMethodsReachTheHeldObject) {
  void* slot = control_;
  ASSERT_EQ(0, ob_set_long_field(ctx_, object_, KV_SYSFIELD_OMCONTROL_ANCHOR,
                                 static_cast<int32_t>(reinterpret_cast<uintptr_t>(&slot))));
  auto invoke = [&](uint32_t method, OT_DATA_NODE* result) {
    rtDataFree(ctx_, result);
    *result = OT_DATA_NODE{};
    return ob_invoke_static(object_, nullptr, method, 0, nullptr, result);
  };
  auto as_text = [](const OT_DATA_NODE& item) {
    return item.value ? std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(item.value))) : "";
  };
  LPOLESTR wide = nullptr;
  ASSERT_EQ(S_OK, control_->object->lpVtbl->GetUserType(control_->object, USERCLASSTYPE_SHORT, &wide));
  char expected[300] = "";
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide), -1, expected, sizeof expected, nullptr, nullptr);
  CoTaskMemFree(wide);
  OT_DATA_NODE result{};
  ASSERT_EQ(OB_S_OK, invoke(KV_SYSSLOT_OMCONTROL_GETCLASSSHORTNAME, &result));
  EXPECT_EQ(OT_STRING, int32_t{result.type});
  EXPECT_EQ(std::string(expected), as_text(result));
  EXPECT_FALSE(as_text(result).empty());
  ASSERT_EQ(OB_S_OK, invoke(KV_SYSSLOT_OMEMBEDDEDCONTROL_GETDOCFILENAME, &result));
  EXPECT_EQ("", as_text(result)) << "an object of no file";
  // The object data: a blob of its length and a compound file.
  ASSERT_EQ(OB_S_OK, invoke(KV_SYSSLOT_OMEMBEDDEDCONTROL_GETOBJECTDATA, &result));
  ASSERT_EQ(OT_BLOB, int32_t{result.type});
  const auto* blob = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(result.value));
  ASSERT_NE(nullptr, blob);
  uint32_t length = 0;
  memcpy(&length, blob, 4);
  EXPECT_GT(length, 512u);
  const uint8_t magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  EXPECT_EQ(0, memcmp(blob + 4, magic, sizeof magic));
  // The caption as text data, asked for by an empty format name (the
  // text format) and by the format's number.
  VARIANT caption = text_value(u"hello");
  ASSERT_EQ(S_OK, call(server_, KVTESTCTL_CAPTION, DISPATCH_PROPERTYPUT, {caption}, nullptr));
  VariantClear(&caption);
  const struct {
    const char* what;
    uint32_t method;
    OT_DATA_NODE format;
  } formats[] = {
      {"by name", KV_SYSSLOT_OMCONTROL_GETDATA_1,
       {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, ""))), 0x0D00, OT_STRING}},
      {"by number", KV_SYSSLOT_OMCONTROL_GETDATA_3, {CF_TEXT, 0x0500, OT_UINT}},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.what);
    OT_DATA_NODE data{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, ""))), 0x0D00,
                      OT_STRING};
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &data, OB_NO_GROUP);
    OT_DATA_NODE args[2] = {f.format, {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)),
                                       static_cast<uint16_t>(data.flags | OT_PASS_REFPAK), OT_STRING}};
    rtDataFree(ctx_, &result);
    result = OT_DATA_NODE{};
    ASSERT_EQ(OB_S_OK, ob_invoke_static(object_, nullptr, f.method, 2, args, &result));
    EXPECT_EQ(0, static_cast<int16_t>(result.value));
    EXPECT_EQ("hello", as_text(data));
    rtDataFree(ctx_, &data);
  }
  ASSERT_EQ(OB_S_OK, invoke(KV_SYSSLOT_OMEMBEDDEDCONTROL_UPDATELINKSDIALOG, &result));
  EXPECT_EQ(0, static_cast<int16_t>(result.value)) << "an embedded object has no links to show";
  ASSERT_EQ(0, ob_set_long_field(ctx_, object_, KV_SYSFIELD_OMCONTROL_ANCHOR, 0));
  EXPECT_NE(OB_S_OK, invoke(KV_SYSSLOT_OMCONTROL_GETCLASSSHORTNAME, &result)) << "without a control the call fails";
  rtDataFree(ctx_, &result);
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
}

}  // namespace
