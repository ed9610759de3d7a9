// An ActiveX control from outside the runtime (kvtestctl.dll) joins an OLE
// control: its status bits, the default source interface of its class,
// the connection points of its events and property notifications, the
// server's error event, the release that gives everything back, and the
// class's property frame and help.
#include <gtest/gtest.h>

#include <string.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include <comclass.h>
#include <ocidl.h>
#include <ole2.h>
#include <oleauto.h>

#include "dialog_driver.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "ole/api/kvoleclassinfo.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvoletypeinfo.h"
#include "ole/api/kvroicontrol.h"
#include "ole/kvolecontrol_local.h"
#include "ole/kvolecontrol_testsite.h"
#include "testctl_server.h"

namespace {

using olesite::TestSite;

struct OleControlEventsTest : olesite::OleControlTest {
  void SetUp() override {
    OleControlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
  }
  void TearDown() override {
    EXPECT_EQ(0, test_ctl_live_objects()) << "the control gave back every object";
    OleControlTest::TearDown();
  }
  // The test control as the object of a new OLE control (design mode, so
  // that nothing activates it).
  KVOLECONTROL* holding_test_control(TestSite& host) {
    host.design = 1;
    KVOLECONTROL* c = make(host);
    if (!c) return nullptr;
    const CLSID clsid = KVTESTCTL_CLSID_INIT;
    EXPECT_EQ(S_OK, CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                                     reinterpret_cast<void**>(&c->object)));
    c->kind = KVOLECONTROL_EMBEDDED;
    c->ocx = 1;
    return c;
  }
};

HRESULT call(IDispatch* d, DISPID id, std::initializer_list<VARIANT> args, VARIANT* result) {
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return d->lpVtbl->Invoke(d, id, &IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

TEST_F(OleControlEventsTest, AnActiveXControlIsConnectedThroughItsSourceInterfaceAndLetGoAgain) {
  TestSite host(window);
  KVOLECONTROL* c = holding_test_control(host);
  ASSERT_NE(nullptr, c);
  ASSERT_NE(nullptr, c->object);
  const int32_t before = c->container_count;
  ASSERT_EQ(0, KVOLECONTROL_ConnectObject(c, 0));
  EXPECT_EQ(KVTESTCTL_MISC_DEFAULT, c->misc_status);
  ASSERT_NE(nullptr, c->control);
  const IID events = KVTESTCTL_EVENTS_IID_INIT;
  EXPECT_TRUE(IsEqualGUID(&events, &c->event_iid));
  EXPECT_NE(0u, c->event_cookie);
  EXPECT_NE(0u, c->property_notify_cookie);
  EXPECT_NE(0u, c->object_advise);
  EXPECT_NE(nullptr, c->view2);
  EXPECT_EQ(1u, c->control_info_valid);
  EXPECT_GT(c->container_count, before) << "the control holds its sinks";
  EXPECT_EQ(nullptr, c->events) << "without a script object no event has a routine";

  // Events reach the control's sink; without routines nothing runs, the
  // server's error event included (its cancel-display flag stays false).
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(S_OK, c->object->lpVtbl->QueryInterface(c->object, &IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
  VARIANT x{}, y{}, times{}, number{}, text{};
  x.vt = y.vt = times.vt = VT_I4;
  x.lVal = 3, y.lVal = 4, times.lVal = 2;
  EXPECT_EQ(S_OK, call(dispatch, KVTESTCTL_FIRE_PAIR, {x, y, times}, nullptr));
  number.vt = VT_I4;
  number.lVal = 5;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"broken");
  VARIANT cancel{};
  EXPECT_EQ(S_OK, call(dispatch, KVTESTCTL_FIRE_ERROR, {number, text}, &cancel));
  EXPECT_EQ(VT_BOOL, cancel.vt);
  EXPECT_EQ(VARIANT_FALSE, cancel.boolVal);
  SysFreeString(text.bstrVal);
  VARIANT fired{};
  DISPPARAMS none{};
  ASSERT_EQ(S_OK, dispatch->lpVtbl->Invoke(dispatch, KVTESTCTL_FIRED, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                           &fired, nullptr, nullptr));
  EXPECT_EQ(3, fired.lVal) << "two pairs and the error reached a sink";
  dispatch->lpVtbl->Release(dispatch);

  // Clearing unadvises and releases it all: the library's objects go.
  EXPECT_EQ(0, KVROI_ControlClear(c));
  EXPECT_EQ(nullptr, c->object);
  EXPECT_EQ(nullptr, c->control);
  EXPECT_EQ(0u, c->event_cookie);
  EXPECT_EQ(0u, c->property_notify_cookie);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

// The member syntax and the class-information sheet of the object's class
// come from its registered type library.
TEST_F(OleControlEventsTest, TheObjectsClassIsListedAndShownFromItsTypeLibrary) {
  TestSite host(window);
  KVOLECONTROL* c = holding_test_control(host);
  ASSERT_NE(nullptr, c);
  std::vector<std::string> events;
  KVOLE_ENUMREQUEST request{};
  request.kind = KVOLE_ENUM_EVENTS;
  request.data = &events;
  request.callback = [](const char* text, void* data) -> int32_t {
    static_cast<std::vector<std::string>*>(data)->push_back(text);
    return 0;
  };
  EXPECT_EQ(0, c->ops->EnumSyntax(c, &request));
  EXPECT_EQ((std::vector<std::string>{"VOID Click()", "VOID Pair(long X, long Y)",
                                      "VOID Change(REF long value, REF string text)", "VOID Visible(boolean Shown)"}),
            events);
  // The class list box receives the same texts.
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 200, 100, window, nullptr, nullptr,
                              nullptr);
  KVOLE_LISTCONTEXT context{list, 0};
  KVOLE_ENUMREQUEST listing{};
  listing.kind = KVOLE_ENUM_EVENTS;
  listing.data = &context;
  EXPECT_EQ(0, c->ops->ListBox(c, &listing));
  std::vector<std::string> listed;
  for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    listed.push_back(text);
  }
  EXPECT_EQ(events, listed);
  DestroyWindow(list);
  // The sheet opens on the methods page; the responder closes it.
  int turns = 0;
  kvtest::DialogDriver driver(IDOK, [&](HWND, LONG_PTR*) {
    ++turns;
    return KVPLAT_MODAL_CANCEL;
  });
  EXPECT_EQ(0, c->ops->BrowseClass(c, nullptr));
  EXPECT_EQ(1, turns);
  EXPECT_EQ(0, KVROI_ControlClear(c));
  EXPECT_EQ(KVOLE_E_NO_OBJECT, c->ops->EnumSyntax(c, &request));
  EXPECT_EQ(KVOLE_E_NO_OBJECT, c->ops->BrowseClass(c, nullptr));
  EXPECT_EQ(KVOLE_E_NO_OBJECT, c->ops->ListBox(c, &listing));
  EXPECT_EQ(1, turns);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

// The object's data leaves through the family's binary entries and comes
// back into another control as the same class; an empty block empties it.
TEST_F(OleControlEventsTest, TheObjectsDataGoesToMemoryAndBackAndAnEmptyBlockEmptiesTheControl) {
  TestSite host(window);
  KVOLECONTROL* source = holding_test_control(host);
  ASSERT_NE(nullptr, source);
  ASSERT_EQ(0, KVOLECONTROL_ConnectObject(source, 0));
  KVROI_BINARY block{};
  ASSERT_EQ(0, KVROI_ControlGetBinary(source, &block));
  ASSERT_NE(nullptr, block.data);
  ASSERT_GT(block.size, 512u);
  std::vector<uint8_t> blob(block.size + 4);
  memcpy(blob.data(), &block.size, 4);
  memcpy(blob.data() + 4, block.data, block.size);
  EXPECT_EQ(0, KVROI_ControlFreeBinary(source, &block));
  EXPECT_EQ(nullptr, block.handle);

  KVOLECONTROL* copy = make(host, "copy");
  ASSERT_NE(nullptr, copy);
  ASSERT_EQ(0, KVROI_ControlSetBinary(copy, blob.data()));
  ASSERT_NE(nullptr, copy->object);
  CLSID got{};
  EXPECT_EQ(S_OK, copy->object->lpVtbl->GetUserClassID(copy->object, &got));
  const CLSID expected = KVTESTCTL_CLSID_INIT;
  EXPECT_TRUE(IsEqualGUID(&expected, &got));
  const uint32_t empty[1] = {0};
  EXPECT_EQ(0, KVROI_ControlSetBinary(copy, empty));
  EXPECT_EQ(nullptr, copy->object) << "an empty block leaves the control without object";
  EXPECT_EQ(0, KVROI_ControlDestroy(copy));
  EXPECT_EQ(0, KVROI_ControlDestroy(source));
}

// What the property frame showed the responder, which cancels it.
struct FrameSeen {
  int turns = 0;
  std::string caption;
  HWND owner = nullptr;
};
int CALLBACK answer_frame(const KVPLAT_MODAL* loop, LONG_PTR* value, void* data) {
  if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
  auto* s = static_cast<FrameSeen*>(data);
  ++s->turns;
  char text[64] = {};
  GetWindowTextA(loop->hwnd, text, sizeof text);
  s->caption = text;
  s->owner = GetWindow(loop->hwnd, GW_OWNER);
  *value = IDCANCEL;
  return KVPLAT_MODAL_CLICK;
}

// The control's pages in the property frame: captioned "OLE Control",
// owned by the control's window; without an object there is no frame.
TEST_F(OleControlEventsTest, ThePropertyFrameShowsTheControlsPagesOverItsWindow) {
  TestSite host(window);
  KVOLECONTROL* c = holding_test_control(host);
  ASSERT_NE(nullptr, c);
  FrameSeen seen;
  kvplat_set_modal_responder(answer_frame, &seen);
  EXPECT_EQ(S_OK, KVOLECONTROL_ShowPropertyFrame(c));
  EXPECT_EQ(1, seen.turns);
  EXPECT_EQ("OLE Control", seen.caption);
  EXPECT_EQ(window, seen.owner);
  EXPECT_EQ(0, KVROI_ControlClear(c));
  EXPECT_EQ(E_FAIL, KVOLECONTROL_ShowPropertyFrame(c));
  EXPECT_EQ(1, seen.turns);
  kvplat_set_modal_responder(nullptr, nullptr);
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

// Help of the object's class: the help file its type library documents,
// asked of WinHelp for the caller's window; a file that is not there -6119.
TEST_F(OleControlEventsTest, HelpShowsTheHelpFileOfTheObjectsTypeLibrary) {
  TestSite host(window);
  KVOLECONTROL* c = holding_test_control(host);
  ASSERT_NE(nullptr, c);
  const std::string log = std::string(kvplat_root()) + "/requests.log";
  const auto take_log = [&] {
    std::ifstream f(log, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    unlink(log.c_str());
    return all;
  };
  take_log();
  const uint32_t owner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  const std::string request = "WinHelp\t" KVTESTCTL_HELP_FILE "\t" + std::to_string(HELP_CONTEXT) + "\t0\n";
  EXPECT_EQ(-6119, KVROI_ControlRunHelp(c, owner));
  EXPECT_EQ(request, take_log());
  { std::ofstream(KVTESTCTL_HELP_FILE) << "help"; }
  EXPECT_EQ(0, KVROI_ControlRunHelp(c, owner));
  EXPECT_EQ(request, take_log());
  unlink(KVTESTCTL_HELP_FILE);
  EXPECT_EQ(0, KVROI_ControlClear(c));
  EXPECT_EQ(E_FAIL, KVOLECONTROL_RunHelp(c, owner)) << "no object";
  EXPECT_EQ("", take_log());
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
}

}  // namespace
