// The engine library's entry table, bound by name on first use to the
// stand-in loaded from its folder, and what the engine reaches of the window
// layer: the handle of a script object, the Create method, the hit test.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "shell/api/fnactive.h"
#include "shell/attributes/fnattr.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/attributes/fnrecreate.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwindow.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "controls/api/kvshr.h"
#include "shell/api/libhooks.h"
#include "libloaderapi.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otdllcall.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "engine_binding_fixture.h"
#include "engine_fixture.h"
#include "shell/windows/window_layer_fixture.h"
#include "kvsysslots.h"

namespace {

using enginetest::calls;
using enginetest::engine_export;

// Both this list and the table in rzbind.cpp expand FN_RZ_ENTRIES, so kNames[i] is the name that
// entry index i was bound by. A reordered list moves both together.
#define ENGINE_NAME(name) #name,
const char* const kNames[] = {FN_RZ_ENTRIES(ENGINE_NAME)};
#undef ENGINE_NAME

// Walks the whole table through the fixture's entry() and compares each address with the export
// looked up by name, then checks the library's reference count by unloading it.
TEST_F(EngineBinding, EachEntryIsTheExportOfItsNameAndASecondBindLoadsNothing) {
  // The count and the first graph index are written out as numbers, so adding or moving an entry
  // in the list fails here until they are changed too. With 42 as the boundary, index 41 is looked
  // up through the engine handle and 42 through g_graph.
  ASSERT_EQ(sizeof kNames / sizeof *kNames, 61u);
  EXPECT_EQ(FN_RZ_FIRST_GRAPH, 42);
  EXPECT_STREQ(kNames[FN_RZ_FIRST_GRAPH], "BGR_DestroyGraph");
  search(KV_ENGINE_DIR);
  FN_RZBindEngine();
  // The second call returns at the first atomic load, before the lock, and so does not reach
  // LoadLibraryA.
  FN_RZBindEngine();
  std::string error;
  for (int i = 0; i < FN_RZ_COUNT; ++i) {
    void* address = entry(i, &error);
    EXPECT_NE(address, nullptr) << kNames[i];
    EXPECT_EQ(address, engine_export<void*>(kNames[i])) << kNames[i];
    EXPECT_EQ(error, "") << kNames[i];
  }
  // Two binds took one reference: one unbind unloads the library.
  standin_.release();
  FN_RZUnbindEngine();
  // GetModuleHandleA takes no reference, so a null answer means that the count has really come
  // down to zero.
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // Unbound again, the next use binds again.
  search(KV_ENGINE_DIR);
  // The unbind set g_engine back to null, so this use goes through the whole bind again and
  // refills the table. Without that reset the entry would still be the address in the unloaded
  // module.
  EXPECT_NE(entry(FN_RZ_BGR_ShowGraph, &error), nullptr);
}

// The bind's reference belongs to the process, not to a session, so the detach of the runtime
// library has to give it back.
TEST_F(EngineBinding, TheRuntimeLibrarysDetachFreesTheEngine) {
  search(KV_ENGINE_DIR);
  FN_RZBindEngine();
  standin_.release();
  // Proves that the bind's own reference still holds the library once the fixture's is gone;
  // otherwise the null after the detach would show nothing.
  ASSERT_NE(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  FN_LibDetach(0);
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // Pairs the detach above, so that the tests run after this one in the same process find the
  // runtime library attached.
  FN_LibAttach(GetModuleHandleA(nullptr));
}

// Eight threads race into the first bind. One takes the mutex and loads; a thread that was waiting
// for the mutex finds g_engine set at the second check and leaves without loading.
TEST_F(EngineBinding, SessionsBindingAtOnceLoadTheLibraryOnce) {
  search(KV_ENGINE_DIR);
  // The threads spin on this flag until all are started, which makes it likely that several pass
  // the unlocked check before the table is bound.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // Sized before the first thread starts and not resized afterwards; thread t writes slot t alone,
  // so the slots need no lock.
  std::vector<void*> seen(8, nullptr);
  for (size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      FN_RZBindEngine();
      // Asked right after the bind returns: a thread that lost the race must not come back before
      // the library is loaded.
      seen[t] = GetModuleHandleA(FN_RZ_LIBRARY);
    });
  go = true;
  // The joins also make the threads' writes to seen visible here.
  for (auto& t : threads) t.join();
  for (void* module : seen) EXPECT_NE(module, nullptr);
  standin_.release();
  // One unbind frees one reference. Had two of the eight threads loaded the library, the count
  // would be 2, and the handle below would still be found.
  FN_RZUnbindEngine();
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
}

// A failed name lookup leaves a null in its own slot of the table and does not stop the bind; the
// error is raised when that entry is asked for.
TEST_F(EngineBinding, AMissingExportRaisesItsNameAndTheOthersStayBound) {
  search(KV_ENGINE_NOSTYLE_DIR);
  std::string error;
  // The second attempt finds the engine already bound and must raise the error again, since the
  // null slot is looked at on each request.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(entry(FN_RZ_rzStyleChange, &error), nullptr);
    // Six characters take in the blank after the five digits, so a longer number that begins the
    // same way does not pass.
    EXPECT_EQ(error.substr(0, 6), "20515 ") << attempt;
    EXPECT_NE(error.find("rzStyleChange"), std::string::npos) << error;
  }
  EXPECT_NE(entry(FN_RZ_rzSyntaxFree, &error), nullptr);
  // The string still held the previous message, so this also shows that a successful lookup leaves
  // it empty.
  EXPECT_EQ(error, "");
}

// How a script object leads to its window depends on its class: through its control record for
// data stores and rowscribers, through the handle kept in field 0 for a rowscriberchild.
TEST_F(EngineBinding, TheHandleOfAnObjectByItsClass) {
  OB_OBJECT *store = nullptr, *rowscriber = nullptr, *bare = nullptr, *window = nullptr;
  const FN_CTLDATA* store_rec = record(FN_CLASS_DATASTORE, &store);
  const FN_CTLDATA* rowscriber_rec = record(FN_CLASS_ROWSCRIBER, &rowscriber);
  // The window object gets a record too, so its null answer below comes from its class and not
  // from a missing record.
  record(FN_CLASS_WINDOW, &window);
  ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_ROWSCRIBER, &bare), 1);
  // Children holding in field 0 a live window, one that is gone, a value
  // that was never a window, and none.
  HWND live = make_window(), gone = make_window();
  ASSERT_TRUE(live && gone);
  // Destroyed after both windows were made, so that the live one cannot have been given the handle
  // value of the one that is gone.
  DestroyWindow(gone);
  OB_OBJECT *tied = nullptr, *stale = nullptr, *bogus = nullptr, *untied = nullptr;
  // The first pair spells out the type, and the braced ones after it are converted to it. The
  // handles are cut to 32 bits because the field holds a long.
  for (auto [object, value] : {std::pair{&tied, (uint32_t)(uintptr_t)live}, {&stale, (uint32_t)(uintptr_t)gone},
                               {&bogus, 0x12345u}, {&untied, 0u}}) {
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_ROWSCRIBERCHILD, object), 1);
    OT_DATA_NODE handle{value, 0x0900, OT_LONG};
    ASSERT_GE(ob_set_field(C, *object, 0, &handle), 0);
  }
  // The stale and bogus cases hold non-zero values, so a test of field 0 against zero is not
  // enough: the handle must name an existing window.
  const struct {
    const char* what;
    OB_OBJECT* object;
    HWND expected;
  } cases[] = {
      {"data store: its hidden window", store, store_rec->window},
      {"rowscriber: its control's window", rowscriber, rowscriber_rec->window},
      {"rowscriberchild: the live window of its field 0", tied, live},
      {"rowscriberchild whose window is gone: none", stale, nullptr},
      {"rowscriberchild holding no window: none", bogus, nullptr},
      {"rowscriberchild never tied: none", untied, nullptr},
      {"rowscriber without record", bare, nullptr},
      {"another class", window, nullptr},
      {"no object", nullptr, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(FN_RZGetHandle(C, c.object), c.expected) << c.what;
}

// The hit test takes its point from the last message retrieved, so the test first arranges for a
// message with a known position and then works out what the engine should be asked.
TEST_F(EngineBinding, TheHitTestAsksAtTheMessagePositionInClientCoordinates) {
  search(KV_ENGINE_DIR);
  OB_OBJECT* rowscriber = nullptr;
  const FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber);
  ShowWindow(rec->window, SW_SHOW);
  kvplat_input_mouse_move(120, 90);
  // The queue is emptied first, so that messages left from showing the window and moving the mouse
  // cannot be the last one retrieved.
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  PostMessageA(rec->window, WM_USER, 0, 0);
  MSG posted;
  // Retrieving the posted message is what fixes the message position at 120,90; posting alone
  // would not.
  ASSERT_TRUE(PeekMessageA(&posted, rec->window, WM_USER, WM_USER, PM_REMOVE));
  POINT origin{0, 0};
  ClientToScreen(rec->window, &origin);
  // The engine is asked in client coordinates. With a client origin at 100,50 on the screen the
  // text would be rzDragObjectCreate(20,40);.
  const std::string asked =
      "rzDragObjectCreate(" + std::to_string(120 - origin.x) + "," + std::to_string(90 - origin.y) + ");";
  FN_RZBindEngine();
  auto answer = engine_export<void (*)(int32_t, int32_t, void*)>("engine_drag_answer");
  ASSERT_NE(answer, nullptr);
  // The engine's 16-bit answer, sign-extended; its row and object handed on.
  const struct {
    // Only the low 16 bits count, read as signed: 0xFFFE is 65534 and becomes -2, while 0x10003
    // loses its upper part and becomes 3.
    int32_t engine, expected;
  } cases[] = {{5, 5}, {0xFFFE, -2}, {0x10003, 3}};
  for (const auto& c : cases) {
    answer(c.engine, 7, (void*)0x55);
    // Reading the log empties it, so a call whose result is dropped clears what came before the
    // step under test.
    calls();
    int32_t row = 0;
    void* object = nullptr;
    EXPECT_EQ(FN_RzHitTest(C, rowscriber, &row, &object), c.expected) << c.engine;
    EXPECT_EQ(row, 7);
    EXPECT_EQ(object, (void*)0x55);
    EXPECT_EQ(calls(), asked);
  }
}

// The Create method on a rowscriber with an active record: each case its
// arguments, the engine calls it makes, its result and what the errors
// variable then holds. The engine's own message in the variable is the
// engine's test (engine/scripted), run where the engine can load.
TEST_F(EngineCreate, CompilesOnlyASyntaxWithItsErrorsVariableForAControlWithARecord) {
  search(KV_ENGINE_DIR);
  OB_OBJECT *rowscriber = nullptr, *bare = nullptr;
  const FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber);
  const HWND before = rec->window;
  ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_ROWSCRIBER, &bare), 1);
  OT_DATA_NODE var = text("before");
  // The reference pack is built on the address of var, which must therefore outlive it; an
  // assignment through the errors argument would show up in var.
  OT_REFPAK* pak = ot_build_simple_refpak(C, &var, 0xFFFF);
  const OT_DATA_NODE errors{(uint32_t)(uintptr_t)pak, 0x0D80, OT_STRING};
  // The same flags as above with bit 0 set, which marks the value as null.
  const OT_DATA_NODE null_errors{0, 0x0D81, OT_STRING};
  const struct {
    const char* what;
    OB_OBJECT* object;
    const char* syntax;  // null: a NULL syntax
    int arguments;       // 1: the syntax only; 2: and the errors variable; 3: a NULL errors argument
    const char* calls;
    int16_t result;
    bool null;
    const char* errors;  // the errors variable afterwards
  } cases[] = {
      {"a bad syntax without buffer assigns nothing", rowscriber, "an error", 1, "rzCompile(an error,null);", -1,
       false, "untouched"},
      {"a NULL syntax compiles nothing", rowscriber, nullptr, 2, "", -1, true, "untouched"},
      {"a NULL buffer compiles nothing", rowscriber, "select x", 3, "", -1, true, "untouched"},
      {"an object without record compiles nothing", bare, "select x", 2, "", -1, false, "untouched"},
  };
  for (const auto& c : cases) {
    // A fresh text for each case, so that a change made by one case cannot be taken for the result
    // of the next.
    var = text("untouched");  // the pool takes back the texts at the session's end
    std::vector<OT_DATA_NODE> args{c.syntax ? text(c.syntax) : OT_DATA_NODE{0, 0x0D01, OT_STRING}};
    if (c.arguments == 2) args.push_back(errors);
    if (c.arguments == 3) args.push_back(null_errors);
    calls();
    bool null = false;
    EXPECT_EQ(create(c.object, args, &null), c.result) << c.what;
    // A result of -1 comes in two forms: with a NULL argument the result is itself null, while a
    // failed compile or a missing record gives a plain -1.
    EXPECT_EQ(null, c.null) << c.what;
    EXPECT_EQ(calls(), c.calls) << c.what;
    EXPECT_STREQ((const char*)(uintptr_t)var.value, c.errors) << c.what;
    EXPECT_EQ(rec->window, before) << c.what;
  }
  // Released after the last case, because the errors argument carries the pack's address through
  // the whole loop.
  ot_release_refpak(C, pak);
}

// Follows one successful Create from the compile to the new storage. The libraries are set between
// the compile and the window, so nested definitions can be found when the window is made.
TEST_F(EngineCreate, AGoodSyntaxLoadsNestedDefinitionsFromTheSessionLibrariesAndReplacesTheObject) {
  search(KV_ENGINE_DIR);
  const char* libraries[] = {"/apps/first.kvl", "/apps/second.kvl"};
  ASSERT_EQ(ob_set_liblist(C, libraries, 2), 1);
  OB_OBJECT* rowscriber = nullptr;
  HWND parent = make_window();
  FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber, parent);
  const HWND old = rec->window;
  calls();
  // Starts as true so that the false below has to come from the call.
  bool null = true;
  EXPECT_EQ(create(rowscriber, {text("select x")}, &null), 1);
  EXPECT_FALSE(null);
  EXPECT_EQ(calls(),
            "rzCompile(select x,null);rzSetLibrary(select x,/apps/first.kvl,/apps/second.kvl);"
            "rzCreateWindowEx(select x);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(select x);");
  // The record, at its address, now leads to the engine's new window.
  EXPECT_FALSE(IsWindow(old));
  ASSERT_NE(rec->window, old);
  // The record is reached from the object and from the window, and both ways must agree; a lookup
  // left on the old window would lose the control's messages.
  EXPECT_EQ(FN_CtlFromObj(C, rowscriber), rec);
  EXPECT_EQ(FN_CtlFromWnd(rec->window), rec);
  EXPECT_EQ(FN_RZGetHandle(C, rowscriber), rec->window);
  EXPECT_STREQ((const char*)(uintptr_t)GetWindowLongA(rec->window, 0), "select x");
  EXPECT_EQ(GetParent(rec->window), parent);
  EXPECT_EQ(GetWindowLongA(rec->window, GWL_ID), 1234);
}

// A new engine object's window replacing a rowscriber's or data store's
// (the session's library list holds one empty name): each case the engine
// calls, whether the control took a new window, and
// what then holds its storage.
TEST_F(EngineCreate, ANewWindowTakesOverTheControlOrNothingChanges) {
  search(KV_ENGINE_DIR);
  HWND parent = make_window();
  const struct {
    const char* what;
    uint16_t class_id;
    const char* syntax;
    bool focused;
    int16_t result;
    const char* calls;
  } cases[] = {
      {"rowscriber", FN_CLASS_ROWSCRIBER, "select a", true, 1,
       "rzCompile(select a,null);rzSetLibrary(select a,);rzCreateWindowEx(select a);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(select a);"},
      {"data store: its notifications reach the command mapping", FN_CLASS_DATASTORE, "select b", false, 1,
       "rzCompile(select b,null);rzSetLibrary(select b,);rzCreateWindowEx(select b);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(select b);"
       "rzSendMessage(1363,0);"},
      {"no window: the new object is freed", FN_CLASS_ROWSCRIBER, "nowindow", true, -1,
       "rzCompile(nowindow,null);rzSetLibrary(nowindow,);rzCreateWindowEx(nowindow);rzFree(nowindow);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OB_OBJECT* object = nullptr;
    FN_CTLDATA* rec = record(c.class_id, &object, parent);
    const HWND old = rec->window;
    // Focus is put on the old window before it is replaced, so that the case can tell whether it
    // moves to the new one.
    if (c.focused) SetFocus(old);
    // The two classes keep their storage object in different fields, so the field is chosen by
    // class.
    const uint32_t holder =
        c.class_id == FN_CLASS_DATASTORE ? (uint32_t)FNF_DATASTORE_OBJECT : (uint32_t)FNF_ROWSCRIBER_OBJECT;
    OB_OBJECT* storage_before = nullptr;
    // Storage from before the call gives the failing case something to compare with; with none, a
    // lost storage object and an untouched one would both read as null.
    ASSERT_EQ(ob_instantiate_child_object(C, object, KV_SYSCLASS_RZOBJECT, holder, &storage_before), 1);
    calls();
    bool null = true;
    EXPECT_EQ(create(object, {text(c.syntax)}, &null), c.result);
    EXPECT_EQ(calls(), c.calls);
    EXPECT_EQ(FN_CtlFromObj(C, object), rec);
    OB_OBJECT* storage = ob_get_inst_field(C, object, holder);
    // The window is made before anything of the control is changed, so a failure there leaves the
    // record, its window, the lookup and the storage as they were.
    if (c.result != 1) {
      EXPECT_EQ(rec->window, old);
      EXPECT_EQ(FN_CtlFromWnd(old), rec);
      EXPECT_EQ(storage, storage_before);
      continue;
    }
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(FN_CtlFromWnd(rec->window), rec);
    EXPECT_EQ(FN_RZGetHandle(C, object), rec->window);
    EXPECT_EQ(GetWindowLongA(rec->window, GWL_ID), 1234);
    // Compared in both directions: the rowscriber's new window must take the focus over, and the
    // data store's must not gain it.
    EXPECT_EQ(GetFocus() == rec->window, c.focused);
    // The engine's procedure stays behind the control's own.
    EXPECT_NE(rec->original_proc, nullptr);
    // The window's current procedure must differ from the saved one, since a control procedure
    // that handed messages on to itself would not end.
    EXPECT_NE((WNDPROC)(uintptr_t)GetWindowLongA(rec->window, GWL_WNDPROC), rec->original_proc);
    // A new storage object holds the new window's engine storage.
    ASSERT_NE(storage, nullptr);
    // Field 1 of the storage object holds the engine storage, here the syntax text again, so an
    // old storage left in place would show.
    EXPECT_STREQ((const char*)(uintptr_t)ob_get_ulong_field(C, storage, 1), c.syntax);
    DestroyWindow(rec->window);
  }
}

// On the new shell a framed Rowscriber control with a minimize box but no
// control menu gets a system menu whose close item is greyed.
TEST_F(EngineCreate, AFrameWithABoxButNoControlMenuGetsOneWithCloseGreyed) {
  search(KV_ENGINE_DIR);
  KVSHR_Initialize(GetModuleHandleA(nullptr));
  // The system menu rule applies on the new shell, so the test stops here if the initialisation
  // did not select it.
  ASSERT_TRUE(KVSHR_NewShell);
  HWND parent = make_window();
  const struct {
    uint32_t titlebar, minbox, controlmenu;
    // A title bar and a box without a control menu (1,1,0) gets the menu with close greyed. With
    // the control menu (1,1,1) close stays enabled, and without the box (1,0,0) or the title bar
    // (0,1,0) there is no menu at all.
    bool system_menu, greyed;
  } cases[] = {{1, 1, 0, true, true}, {1, 1, 1, true, false}, {1, 0, 0, false, false}, {0, 1, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.titlebar) + std::to_string(c.minbox) + std::to_string(c.controlmenu));
    OB_OBJECT* rowscriber = nullptr;
    FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber, parent);
    const uint32_t fields[] = {FNF_ROWSCRIBER_TITLEBAR, FNF_ROWSCRIBER_MINBOX, FNF_ROWSCRIBER_CONTROLMENU};
    const uint32_t values[] = {c.titlebar, c.minbox, c.controlmenu};
    // The flags are set on the object after its record was made, so the new window's style has to
    // follow the fields as they stand when Create runs.
    for (size_t k = 0; k < 3; ++k) {
      OT_DATA_NODE flag{values[k], 0x0500, OT_BOOLEAN};
      ASSERT_GE(ob_set_field(C, rowscriber, fields[k], &flag), 0);
    }
    bool null = true;
    ASSERT_EQ(create(rowscriber, {text("select m")}, &null), 1);
    const LONG style = GetWindowLongA(rec->window, GWL_STYLE);
    EXPECT_EQ((style & WS_SYSMENU) != 0, c.system_menu);
    // FALSE asks for the window's menu as it is; TRUE would put the default menu back and lose the
    // greyed item.
    HMENU menu = c.system_menu ? GetSystemMenu(rec->window, FALSE) : nullptr;
    EXPECT_EQ(menu && (GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED), c.greyed);
    DestroyWindow(rec->window);
  }
}

// A script reaches Create through the data store's method slot: the
// method runs this runtime's handler on the object it is called on.
TEST_F(EngineCreate, ADataStoresCreateMethodReplacesItsEngineObject) {
  search(KV_ENGINE_DIR);
  start_events();
  // Registers the test program under the runtime library's name, so that the method's external
  // call finds the handler linked into this program.
  ASSERT_EQ(ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  OB_OBJECT* store = nullptr;
  FN_CTLDATA* rec = record(FN_CLASS_DATASTORE, &store, make_window());
  const HWND old = rec->window;
  // Bound ahead of the clearing below, so that the log starts with the calls of the method itself.
  FN_RZBindEngine();
  calls();
  OT_DATA_NODE syntax = text("select s");
  OT_DATA_NODE result{};
  constexpr uint32_t kCreateSlot = KV_SYSSLOT_DATASTORE_CREATE_2;
  EXPECT_EQ(ob_invoke_static(store, nullptr, kCreateSlot, 1, &syntax, &result), OB_S_OK);
  // The method returns a 16-bit integer, so the upper half of the value is cut off before
  // comparing.
  EXPECT_EQ((int16_t)result.value, 1);
  // Compares just the first call, whose text is 25 characters long; the calls after it are checked
  // in the table of cases further up.
  EXPECT_EQ(calls().substr(0, 25), "rzCompile(select s,null);");
  EXPECT_NE(rec->window, old);
  EXPECT_EQ(FN_RZGetHandle(C, store), rec->window);
  stop_events();
}

// FN_RowscriberChange is the step that puts a ready window under an existing control. It is called
// directly here, first with no window and then with one made outside Create.
TEST_F(EngineCreate, AChangeToANullWindowChangesNothingAndAGivenWindowTakesOver) {
  search(KV_ENGINE_DIR);
  HWND parent = make_window();
  OB_OBJECT* rowscriber = nullptr;
  FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber, parent);
  const HWND old = rec->window;
  // A byte copy of the whole record, so that a change to any field by the refused call is found,
  // not just one to the window.
  const FN_CTLDATA before = *rec;
  FN_RZBindEngine();
  calls();
  EXPECT_EQ(FN_RowscriberChange(C, rowscriber, nullptr), 0);
  EXPECT_EQ(memcmp(&before, rec, sizeof before), 0);
  EXPECT_EQ(calls(), "");
  EXPECT_TRUE(IsWindow(old));

  auto make = engine_export<FN_RZT_rzCreateWindowEx>("rzCreateWindowEx");
  ASSERT_NE(make, nullptr);
  // The window is made through the engine's own export, with the text as its engine object, so no
  // compile or library call takes place.
  HWND given = make(0, "kvrz70", "", WS_CHILD, 0, 0, 40, 40, parent, nullptr, nullptr,
                    reinterpret_cast<RZ_INSTANCE*>(strdup("given")));
  ASSERT_NE(given, nullptr);
  calls();
  EXPECT_EQ(FN_RowscriberChange(C, rowscriber, given), 1);
  // The change sets the event flags and creates the storage itself; compiling and making the
  // window are left to its caller.
  EXPECT_EQ(calls(), "rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(given);");
  EXPECT_EQ(rec->window, given);
  EXPECT_EQ(FN_CtlFromWnd(given), rec);
  EXPECT_FALSE(IsWindow(old));
  // The object's field 0 must follow the record's window, since it holds the handle as a value of
  // its own.
  EXPECT_EQ((HWND)(uintptr_t)ob_get_ulong_field(C, rowscriber, 0), given);
  DestroyWindow(given);
}

}  // namespace

namespace {

// Rowscriber controls and data stores made from their records: the data
// object name chooses how the engine object is loaded, and a new name makes
// the control again with a new engine object and new engine storage.
class EngineWindows : public EngineBinding {
 protected:
  void SetUp() override {
    // The base sets up the session first; the lines after it use what it made.
    EngineBinding::SetUp();
    rt_->active = 1;
    search(KV_ENGINE_DIR);
  }
  // A record of a new object of the class naming the data object, read
  // but without window.
  FN_CTLDATA* read(uint16_t class_id, const std::string& data_object, OB_OBJECT** object) {
    EXPECT_EQ(ob_instantiate_system_object(C, class_id, object), 1);
    // Drops a window that making a data store may already have given it, so that the caller starts
    // from an object without one.
    drop_data_store_window(*object);
    const uint32_t field = class_id == FN_CLASS_DATASTORE ? (uint32_t)FNF_DATASTORE_DATAOBJECT
                                                          : (uint32_t)FNF_ROWSCRIBER_DATAOBJECT;
    OT_DATA_NODE name{(uint32_t)(uintptr_t)ob_dup_string(C, data_object.c_str()), OB_FLD_FLAGS_STRING, OT_STRING};
    // The string was duplicated for the field and passes to it here, so it is not freed
    // afterwards.
    ob_set_field_handing_over(C, *object, field, &name);
    auto* rec = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    // Reads the object's fields into the record, which is why the data object name has to be set
    // before it.
    EXPECT_EQ(FN_CtlDataInit(C, *object, class_id, rec), 1);
    return rec;
  }
  OB_OBJECT* storage(const FN_CTLDATA* rec, OB_OBJECT* object) {
    return ob_get_inst_field(C, object, rec->class_id == FN_CLASS_DATASTORE ? (uint32_t)FNF_DATASTORE_OBJECT
                                                                            : (uint32_t)FNF_ROWSCRIBER_OBJECT);
  }
  std::string libraries() {
    int count = 0;
    if (char** list = ob_get_liblist(C, &count)) ob_free_memory(C, list);
    return std::to_string(count);
  }
};

// The record's source syntax, when a caller set one, or else its data
// object name chooses the engine object.
TEST_F(EngineWindows, TheDataObjectNameChoosesTheEngineObject) {
  HWND parent = make_window();
  // The calls that follow a successful load of d_emp by name, shared by the cases that differ in
  // how they begin or end.
  const std::string made = "rzCreateWindowEx(d_emp);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(d_emp);";
  const struct {
    const char* what;
    uint16_t class_id;
    std::string name;
    const char* syntax;
    int32_t result;
    std::string calls;
    bool storage;
  } cases[] = {
      {"from the libraries", FN_CLASS_ROWSCRIBER, "d_emp", nullptr, 1,
       "rzLoadLibrary(" + libraries() + ",d_emp);" + made, true},
      {"a data store's notifications reach the command mapping", FN_CLASS_DATASTORE, "d_emp", nullptr, 1,
       "rzLoadLibrary(" + libraries() + ",d_emp);" + made + "rzSendMessage(1363,0);", true},
      {"a report document with its data", FN_CLASS_ROWSCRIBER, "r.TXR", nullptr, 1,
       "rzLoadFile(r.TXR);rzCreateWindowEx(r.TXR);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(r.TXR);rzLoadData(r.TXR,window);", true},
      {"a source syntax compiles without error buffer before the name is looked at", FN_CLASS_ROWSCRIBER, "d_emp",
       "select q", 1, "rzCompile(select q,null);rzCreateWindowEx(select q);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(select q);", true},
      {"no engine window: the object is freed", FN_CLASS_ROWSCRIBER, "nowindow", nullptr, 0,
       "rzLoadLibrary(" + libraries() + ",nowindow);rzCreateWindowEx(nowindow);rzFree(nowindow);", false},
      // The engine's window class is there once the engine made a window.
      {"a source syntax that does not compile: an empty control", FN_CLASS_ROWSCRIBER, "d_emp", "an error", 1,
       "rzCompile(an error,null);", false},
      {"another extension: an empty control", FN_CLASS_ROWSCRIBER, "r.abc", nullptr, 1, "", false},
      {"a name too long: an empty control", FN_CLASS_ROWSCRIBER, std::string(300, 'd'), nullptr, 1, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OB_OBJECT* object = nullptr;
    FN_CTLDATA* rec = read(c.class_id, c.name, &object);
    // Set after the record was read, as a caller of the create would do; null leaves the choice to
    // the data object name.
    static_cast<FN_RZDATA*>(rec->class_data)->syntax = c.syntax;
    calls();
    // The result is 0 when an engine object was loaded but got no window. When no engine object
    // could be loaded at all, the control is still made, empty, and the result is 1.
    EXPECT_EQ(FN_CtlCreate(C, rec, parent), c.result);
    EXPECT_EQ(calls(), c.calls);
    EXPECT_EQ(storage(rec, object) != nullptr, c.storage);
    EXPECT_EQ(rec->window != nullptr, c.result == 1);
    if (rec->window) DestroyWindow(rec->window);
  }
}

// A data store's create event has the engine make its window: of the
// engine's class, hidden, clipping, under the desktop.
TEST_F(EngineWindows, ADataStoresWindowIsTheEnginesUnderTheDesktop) {
  OB_OBJECT* store = nullptr;
  read(FN_CLASS_DATASTORE, "d_emp", &store);
  calls();
  // The handler is given the object alone and has to build its own record; the one read above is
  // not passed to it.
  call_method(fnDataStoreCreate, store);
  EXPECT_EQ(calls(), "rzLoadLibrary(" + libraries() + ",d_emp);rzCreateWindowEx(d_emp);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(d_emp);"
                     "rzSendMessage(1363,0);");
  HWND window = FN_RZGetHandle(C, store);
  ASSERT_TRUE(IsWindow(window));
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  EXPECT_STREQ(name, "kvrz70");
  // The upper bits are those of a child window that clips its siblings and children: 0x40000000,
  // 0x04000000 and 0x02000000. The visible bit, 0x10000000, is absent.
  EXPECT_EQ((uint32_t)GetWindowLongA(window, GWL_STYLE), 0x46000400u);
  EXPECT_EQ(GetParent(window), GetDesktopWindow());
  drop_data_store_window(store);
  EXPECT_FALSE(IsWindow(window));
}

// Changes the name on a living control and follows what stays, the record and its address, and
// what is replaced, the window, the engine object and the storage.
TEST_F(EngineWindows, ANewDataObjectMakesTheControlAgainWithANewEngineObject) {
  HWND parent = make_window();
  OB_OBJECT* object = nullptr;
  FN_CTLDATA* rec = read(FN_CLASS_ROWSCRIBER, "d_emp", &object);
  ASSERT_EQ(FN_CtlCreate(C, rec, parent), 1);
  ASSERT_NE(FN_CtlActivate(C, rec, nullptr), nullptr);
  HWND old = rec->window;
  uint32_t old_storage = (uint32_t)(uintptr_t)storage(rec, object);
  ASSERT_NE(old_storage, 0u);
  // Registers old_storage as a reference to the object, so the runtime sets the variable to zero
  // when the object is destroyed. That is how the test sees the end of an object it can no longer
  // ask.
  ob_insert_inst_ref_dbg(C, (OB_OBJECT*)(uintptr_t)old_storage, &old_storage, "test", __LINE__);
  calls();
  OT_DATA_NODE name{(uint32_t)(uintptr_t)ob_dup_string(C, "d_dept"), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, object, FNF_ROWSCRIBER_DATAOBJECT, &name);
  // Setting the field stores the name; this update is what makes the control again from it.
  EXPECT_EQ(FN_FieldUpdate(C, object, FNF_ROWSCRIBER_DATAOBJECT, 0), 1);
  EXPECT_EQ(calls(), "rzLoadLibrary(" + libraries() + ",d_dept);rzCreateWindowEx(d_dept);rzSetEventFlags(80000080,0C000000);rzCreateObjectStorage(d_dept);");
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(FN_CtlFromObj(C, object), rec);
  EXPECT_EQ(FN_RZGetHandle(C, object), rec->window);
  EXPECT_EQ(old_storage, 0u) << "the old engine storage went with the old window";
  OB_OBJECT* now = storage(rec, object);
  ASSERT_NE(now, nullptr);
  EXPECT_STREQ((const char*)(uintptr_t)ob_get_ulong_field(C, now, 1), "d_dept");
  // Takes the variable's address out of the runtime's references before the variable goes out of
  // scope.
  ob_clear_instance_ref(C, &old_storage);
  DestroyWindow(rec->window);
}

}  // namespace
