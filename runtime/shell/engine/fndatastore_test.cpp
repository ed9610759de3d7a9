// A data store's control window: its create event makes it, hidden, as a
// child of the desktop window with its record active; its destroy event
// takes the record out of the active list, then the window down. Without
// the engine's window class (the engine registers it; a stand-in here)
// nothing is made.
#include <gtest/gtest.h>

#include "shell/api/fnactive.h"
#include "shell/api/fnpipewnd.h"
#include "shell/objcontrols/fnactive_local.h"
#include "fndatastore.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/otarglist.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

struct StandInLog {
  obThis* session = nullptr;
  int created = 0;
  int destroyed = 0;
  bool active_at_destroy = false;
};
StandInLog g_log;

// The engine's window class, standing in: it counts the windows made and
// destroyed and notes whether the window's record was still active when
// the window went.
LRESULT CALLBACK stand_in(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) ++g_log.created;
  if (message == WM_DESTROY) {
    ++g_log.destroyed;
    g_log.active_at_destroy = FN_ActiveFindWnd(g_log.session, window) != nullptr;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

constexpr char kEngineClass[] = "kvrz70";

class DataStoreWindow : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    // The program's own copy of the runtime serves the handlers, so that
    // they share the window layer's state with the test.
    ASSERT_EQ(ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
    FN_RZUnbindEngine();
    // The engine is asked for an object first, and names none for a data
    // store without data object: the window is then of the engine's class
    // as the window layer knows it.
    standin_.use(KV_ENGINE_DIR);
    g_log = StandInLog{C};
    // The argument list's record and the call-level stack are made once.
    ot_set_arglist(C, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(C, nullptr);
    ob_unset_curr_rtinst_and_return(C);
  }
  void TearDown() override {
    UnregisterClassA(kEngineClass, nullptr);
    WindowLayerTest::TearDown();
  }
  static void register_stand_in() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = stand_in;
    wc.lpszClassName = kEngineClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The handler called on the object: its integer answer, *null its null flag.
  int16_t call(int32_t(OBAPI* handler)(obThis*, uint32_t), OB_OBJECT* object, bool* null) {
    const OT_DATA_NODE result = call_method(handler, object);
    EXPECT_EQ(result.type, OT_INTEGER);
    *null = (result.flags & OT_FLAG_NULL) != 0;
    return (int16_t)result.value;
  }
  size_t active_count() {
    size_t n = 0;
    for (FN_CTLDATA* rec : ActiveRecords(C)) n += rec != nullptr;
    return n;
  }  enginetest::StandIn standin_;
};

TEST_F(DataStoreWindow, TheEventsMakeAndTakeDownAHiddenChildOfTheDesktopWhenTheClassIsThere) {
  for (const bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "with the window class" : "without it");
    if (registered) register_stand_in();
    g_log = StandInLog{C};
    OB_OBJECT* store = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_DATASTORE, &store), 1) << "the creation goes on either way";
    FN_CTLDATA* rec = FN_CtlFromObj(C, store);
    EXPECT_EQ(g_log.created, registered ? 1 : 0) << "one window, made once";
    ASSERT_EQ(rec != nullptr, registered);
    bool null = true;
    if (registered) {
      HWND window = rec->window;
      ASSERT_TRUE(IsWindow(window));
      EXPECT_EQ(GetParent(window), GetDesktopWindow());
      EXPECT_FALSE(IsWindowVisible(window));
      EXPECT_EQ(FN_CtlFromWnd(window), rec);
      EXPECT_EQ(FN_ActiveFindWnd(C, window), rec);
      EXPECT_EQ(FN_RZGetHandle(C, store), window);
      EXPECT_EQ((WNDPROC)(uintptr_t)GetWindowLongA(window, GWL_WNDPROC), FN_DataStoreWnd);
      EXPECT_EQ(active_count(), 1u);
      ob_destroy_obinst(C, store);
      EXPECT_EQ(g_log.destroyed, 1) << "destroyed once";
      EXPECT_FALSE(g_log.active_at_destroy) << "the record left the list before the window went";
      EXPECT_FALSE(IsWindow(window));
      EXPECT_EQ(active_count(), 0u);
    } else {
      // Called again, the create routine fails the same way; the destroy
      // routine finds no window.
      EXPECT_EQ(call(fnDataStoreCreate, store, &null), -1);
      EXPECT_FALSE(null);
      EXPECT_EQ(FN_CtlFromObj(C, store), nullptr) << "nothing left behind";
      EXPECT_EQ(call(fnDataStoreDestroy, store, &null), -1);
      EXPECT_FALSE(null);
      EXPECT_EQ(active_count(), 0u);
      ob_destroy_obinst(C, store);
      EXPECT_EQ(g_log.destroyed, 0);
    }
  }
  // Without an object both answer null.
  for (auto handler : {fnDataStoreCreate, fnDataStoreDestroy}) {
    bool null = false;
    call(handler, nullptr, &null);
    EXPECT_TRUE(null);
  }
  EXPECT_EQ(active_count(), 0u);
}

}  // namespace

namespace {

// A pipeline's error grid given a data store as its error object takes the
// store's place: the store's record, identifier, rectangle and window
// procedure move to the grid's window; the store's old window goes. An
// object without a window, or no grid window, changes nothing.
TEST_F(DataStoreWindow, AnErrorGridInADataStoresPlaceTakesItsRecordAndStaysHidden) {
  register_stand_in();
  OB_OBJECT* store = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_DATASTORE, &store), 1);
  FN_CTLDATA* rec = FN_CtlFromObj(C, store);
  ASSERT_NE(rec, nullptr);
  HWND old = rec->window;
  SetWindowLongA(old, GWL_ID, 4711);
  SetWindowPos(old, nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  // The grid is made hidden, as the engine makes it from the store's
  // style; that it stays so is not seen here (hiding a shown window of the
  // desktop repaints the desktop, which has no message queue in the
  // headless window manager).
  HWND grid = CreateWindowExA(0, kEngineClass, "", WS_POPUP, 0, 0, 50, 40, GetDesktopWindow(), nullptr, nullptr,
                              nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(FN_PipelineErrorWindow(C, store, nullptr), 0);
  EXPECT_EQ(FN_PipelineErrorWindow(C, nullptr, grid), 0);
  EXPECT_TRUE(IsWindow(old)) << "nothing changed";

  ASSERT_EQ(FN_PipelineErrorWindow(C, store, grid), 1);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(rec->window, grid);
  EXPECT_EQ(FN_CtlFromWnd(grid), rec);
  EXPECT_EQ(FN_CtlFromObj(C, store), rec);
  EXPECT_EQ(GetWindowLongA(grid, GWL_ID), 4711);
  RECT r{};
  GetWindowRect(grid, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ((WNDPROC)(uintptr_t)GetWindowLongA(grid, GWL_WNDPROC), FN_DataStoreWnd);
  // The data store ends with its new window.
  ob_destroy_obinst(C, store);
  EXPECT_FALSE(IsWindow(grid));
  EXPECT_EQ(active_count(), 0u);
}

}  // namespace
