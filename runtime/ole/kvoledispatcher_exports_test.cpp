// The client object's exported C interface over kvtestauto.dll: made
// without a script object, connected, asked for its members, refused
// where it has no session, cleared and destroyed, each answer packed.
#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>
#include <winctl.h>

#include "core/types/class_test_support.h"
#include "kvroi.h"
#include "ole/api/kvoledispatcher_exports.h"
#include "testauto_server.h"

namespace {

// Drives the client object through its exported C functions against the test automation server.
// SetUp makes one unconnected object and a hidden list box for each test, and the tests connect
// it, list through it or make a script object from it. Return values are taken apart by
// script_code and internal_code, while the lists are read back as strings through items. TearDown
// destroys the object before it counts the server's live objects, so a reference left behind by a
// test shows up there.
int16_t script_code(int32_t packed) { return (int16_t)(packed & 0xFFFF); }
// The high half of a packed code, as a signed number. 0xF016FFF7 gives -4074 here and -9 from
// script_code. The cast to unsigned keeps the shift independent of the sign bit.
int16_t internal_code(int32_t packed) { return (int16_t)((uint32_t)packed >> 16); }

std::vector<std::string> items(HWND list, bool combo = false) {
  std::vector<std::string> out;
  // A failed count query answers -1, so the loop is not entered and the result is empty.
  const LRESULT n = SendMessageA(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[1100] = "";
    SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    out.push_back(text);
  }
  return out;
}

class DispatcherExports : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    // An ASSERT inside a helper only leaves that helper; this wrapper makes a failed registration
    // end SetUp as well.
    ASSERT_NO_FATAL_FAILURE(register_test_auto());
    ASSERT_EQ(KVROI_DispatcherCreate(&d_), 0);
    ASSERT_NE(d_, nullptr);
    list_ = CreateWindowExA(0, "LISTBOX", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(list_);
    // TearDown also runs after a SetUp that stopped early, when no object may exist yet.
    if (d_ != nullptr) {
      EXPECT_EQ(KVROI_DispatcherDestroy(d_), 0);
    }
    EXPECT_EQ(0, test_auto_live_objects()) << "every reference the client took is given back";
    KVROI_Term();  // the one KVROI_DispatcherCreate made
    ClassTest::TearDown();
  }
  KvOleDispatcher* d_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(DispatcherExports, ConnectsAndAnswersPackedCodes) {
  const KVOLE_CONNECT_ARGS unknown{"No.Such.Class", nullptr, nullptr};
  // A class that cannot be found fills both halves: the connect error for internal use and -2 for
  // the script.
  const int32_t refused = KVROI_DispatcherOpenNew(d_, &unknown);
  EXPECT_EQ(internal_code(refused), KVOLE_E_CONNECT_NOCLASS);
  EXPECT_EQ(script_code(refused), -2);
  const KVOLE_CONNECT_ARGS nothing{nullptr, "", nullptr};
  EXPECT_EQ(script_code(KVROI_DispatcherOpen(d_, &nothing)), -3);
  const KVOLE_CONNECT_ARGS server{KVTESTAUTO_PROGID, nullptr, nullptr};
  ASSERT_EQ(KVROI_DispatcherOpenNew(d_, &server), 0);
  ASSERT_NE(d_->dispatch, nullptr);
  // Member access takes its values from a session: this object has none.
  const KVOLE_CALL read{"Value", nullptr, 0, nullptr, 0};
  const int32_t no_session = KVROI_DispatcherGetProperty(d_, &read);
  EXPECT_EQ(internal_code(no_session), -4074);
  EXPECT_EQ(script_code(no_session), -9);
  EXPECT_EQ(internal_code(KVROI_DispatcherCallMethod(d_, &read)), -4074);
  EXPECT_EQ(internal_code(KVROI_DispatcherSetProperty(d_, &read)), -4074);
  // Cleared it is disconnected; an owning control refuses the clear.
  struct KVOLECONTROL* owner = reinterpret_cast<struct KVOLECONTROL*>(&owner);
  d_->owner = owner;
  const int32_t owned = KVROI_DispatcherClear(d_);
  EXPECT_EQ(internal_code(owned), KVOLE_E_CONNECT_OWNED);
  EXPECT_EQ(script_code(owned), -1);
  // The refused clear must leave the connection as it was.
  EXPECT_NE(d_->dispatch, nullptr);
  // The owner has to be gone before the next clear can succeed.
  d_->owner = nullptr;
  EXPECT_EQ(KVROI_DispatcherClear(d_), 0);
  EXPECT_EQ(d_->dispatch, nullptr);
  // No client object.
  for (int32_t code : {KVROI_DispatcherClear(nullptr), KVROI_DispatcherDestroy(nullptr),
                       KVROI_DispatcherOpenNew(nullptr, &server), KVROI_DispatcherGetProperty(nullptr, &read),
                       KVROI_DispatcherAssign(nullptr, nullptr)})
    EXPECT_EQ(internal_code(code), -4072);
}

TEST_F(DispatcherExports, ListsTheMembersItsTypeInformationDescribes) {
  KVOLE_LISTBOX block{list_, 0, KVOLE_LIST_METHODS};
  // Asked before any connection is made, so the valid window in the block does not help.
  EXPECT_EQ(internal_code(KVROI_DispatcherListBox(d_, &block)), KVOLE_E_LIST_NOTCONNECTED);
  const KVOLE_CONNECT_ARGS server{KVTESTAUTO_PROGID, nullptr, nullptr};
  ASSERT_EQ(KVROI_DispatcherOpenNew(d_, &server), 0);
  // An old entry, put there so that the exact comparison below also proves that the list is
  // emptied first.
  SendMessageA(list_, LB_ADDSTRING, 0, (LPARAM) "left over");
  ASSERT_EQ(KVROI_DispatcherListBox(d_, &block), 0);
  EXPECT_EQ(items(list_), (std::vector<std::string>{"Typed(long n, unsigned char c, REF long r)"}));
  // Property reads only: the typed member is a method.
  block.filter = KVOLE_LIST_PROPERTIES;
  ASSERT_EQ(KVROI_DispatcherListBox(d_, &block), 0);
  // This filter takes in type information variables as well as property reads, so an empty list
  // means the server describes neither.
  EXPECT_TRUE(items(list_).empty());
  block.window = nullptr;
  EXPECT_EQ(internal_code(KVROI_DispatcherListBox(d_, &block)), KVOLE_E_LIST_NOWINDOW);
  EXPECT_EQ(internal_code(KVROI_DispatcherListBox(d_, nullptr)), KVOLE_E_CALL_NOBLOCK);
}

TEST_F(DispatcherExports, ListsTheProgIdsOfRegisteredClassesOnce) {
  // A second key naming the same class adds nothing.
  ASSERT_NO_FATAL_FAILURE(set_class_value(std::string(KVTESTAUTO_CLSID_TEXT), "the class"));
  ASSERT_EQ(KVROI_DispatcherClassNameListBox(0, list_, 0), 0);
  const std::vector<std::string> names = items(list_);
  // The list also holds whatever other classes are registered, so only this ProgID is counted; the
  // list size is printed on failure.
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string(KVTESTAUTO_PROGID)), 1) << names.size();
  // Filling the list leaves its first entry selected.
  EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(internal_code(KVROI_DispatcherClassNameListBox(0, nullptr, 0)), KVOLE_E_LIST_NOWINDOW);
}

TEST_F(DispatcherExports, AScriptObjectSharesTheInterface) {
  const KVOLE_CONNECT_ARGS server{KVTESTAUTO_PROGID, nullptr, nullptr};
  ASSERT_EQ(KVROI_DispatcherOpenNew(d_, &server), 0);
  OB_OBJECT* inst = nullptr;
  ASSERT_EQ(KVROI_DispatcherCreateObInst(d_, ctx_, &inst), 0);
  ASSERT_NE(inst, nullptr);
  KvOleDispatcher* shared = KVOLE_ObInstDispatcher(ctx_, inst);
  ASSERT_NE(shared, nullptr);
  // Both sides must hold the very same interface pointer, not a second connection to the server.
  EXPECT_EQ(shared->dispatch, d_->dispatch);
  // The script object has to go before TearDown, which expects no live server object.
  ob_destroy_obinst(ctx_, inst);
  EXPECT_EQ(internal_code(KVROI_DispatcherCreateObInst(d_, nullptr, &inst)), -4074);
  // The variable still held the destroyed object's address, so null proves that the failing call
  // writes its output.
  EXPECT_EQ(inst, nullptr);
}

}  // namespace
