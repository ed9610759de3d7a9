// The engine library's entry table, bound by name on first use from the
// stand-in on KVPATH, and what the engine reaches of the window layer: the
// handle of a script object, the Create method, the hit test.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fnactive.h"
#include "fnrzbind.h"
#include "kvplat_base.h"
#include "kvplat_input.h"
#include "libhooks.h"
#include "libloaderapi.h"
#include "obfield.h"
#include "obinst.h"
#include "obref.h"
#include "otarglist.h"
#include "otrefpak.h"
#include "otvalue.h"
#include "rtvmstate.h"
#include "engine_fixture.h"
#include "window_layer_fixture.h"

namespace {

using enginetest::calls;
using enginetest::engine_export;

// Each list entry becomes a string literal with its comma, so kNames keeps the order of
// FN_RZ_ENTRIES and can be indexed with the FN_RZ_ constants.
#define ENGINE_NAME(name) #name,
const char* const kNames[] = {FN_RZ_ENTRIES(ENGINE_NAME)};
#undef ENGINE_NAME

// A test starts and ends with the engine unbound. The binding belongs to the process rather than
// to the session, so one left over from another test would hide what a first use does.
class EngineBinding : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    rt_vm_state(C)->error_no_box = 1;
    FN_RZUnbindEngine();
  }
  void TearDown() override {
    // The windows go while the engine and the session still exist. A handle whose window is
    // already gone is skipped.
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    FN_RZUnbindEngine();
    unsetenv("KVPATH");
    // The reset has to follow the change of the environment, as in search(), so that the next
    // lookup does not work with the previous path.
    kvplat_reset_settings();
    WindowLayerTest::TearDown();
  }
  static void search(const char* dir) {
    setenv("KVPATH", dir, 1);
    kvplat_reset_settings();
  }
  // The entry through the checked accessor: its address, and the runtime
  // error it raised ("" for none) as "number text".
  void* entry(int index, std::string* error) {
    // An error left by an earlier call would be taken for this one's, so both fields are cleared
    // before the call, and again afterwards so that the session can go on.
    C->rt_error_id = 0;
    C->stop = 0;
    void* address = FN_RZEntry(C, index);
    // The text is read before the error number is cleared, and a null text counts as empty. Error
    // 20514 thus gives "20514 " followed by its text, which is why the tests compare the first six
    // characters.
    const char* text = rt_vm_state(C)->rt_error_text;
    *error = C->rt_error_id ? std::to_string(C->rt_error_id) + " " + (text ? text : "") : "";
    C->rt_error_id = 0;
    C->stop = 0;
    return address;
  }

  // The window covers x 40 to 240 and y 30 to 130 on the screen, so the point 120,90 used by the
  // hit test lies inside it. TearDown destroys it.
  HWND make_window() {
    HWND w = CreateWindowExA(0, "FNWND370", "", WS_OVERLAPPED, 40, 30, 200, 100, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // An active record of a new object of the system class, with a window.
  FN_CTLDATA* record(uint16_t class_id, OB_OBJECT** object) {
    FN_CTLDATA* rec = object_record(class_id, make_window());
    *object = rec->object;
    // Callers get the record that activation returns, not the one passed in.
    return FN_CtlActivate(C, rec, nullptr);
  }
  std::vector<HWND> windows_;
};

TEST_F(EngineBinding, AMissingLibraryRaisesAtEachUseAndIsBoundOnceItIsThere) {
  std::string error;
  search("/nonexistent-engine");
  // The second attempt shows that a failed bind is not remembered as done: the error comes again
  // instead of a silent null.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(entry(FN_RZ_rzCompile, &error), nullptr);
    EXPECT_EQ(error.substr(0, 6), "20514 ") << attempt;
    EXPECT_NE(error.find(FN_RZ_LIBRARY), std::string::npos) << error;
  }
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // Nothing is unbound between the failure and this search, so the success below proves that the
  // next use tries again by itself.
  search(KV_ENGINE_DIR);
  EXPECT_NE(entry(FN_RZ_rzCompile, &error), nullptr);
  EXPECT_EQ(error, "");
}

TEST_F(EngineBinding, EachEntryIsTheExportOfItsNameAndASecondBindLoadsNothing) {
  // The count and the first graph index pin the layout of the list: entries 0 to 41 come before
  // the graph entries, which take 42 to 60. An entry added or moved has to be matched here.
  ASSERT_EQ(sizeof kNames / sizeof *kNames, 61u);
  EXPECT_EQ(FN_RZ_FIRST_GRAPH, 42);
  EXPECT_STREQ(kNames[FN_RZ_FIRST_GRAPH], "BGR_DestroyGraph");
  search(KV_ENGINE_DIR);
  FN_RZBindEngine();
  FN_RZBindEngine();
  std::string error;
  for (int i = 0; i < FN_RZ_COUNT; ++i) {
    void* address = entry(i, &error);
    EXPECT_NE(address, nullptr) << kNames[i];
    // Comparing with the export looked up by name catches an address stored under the wrong index,
    // which a null check alone would miss.
    EXPECT_EQ(address, engine_export<void*>(kNames[i])) << kNames[i];
    EXPECT_EQ(error, "") << kNames[i];
  }
  // Two binds took one reference: one unbind unloads the library.
  FN_RZUnbindEngine();
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // Unbound again, the next use binds again.
  EXPECT_NE(entry(FN_RZ_BGR_ShowGraph, &error), nullptr);
}

TEST_F(EngineBinding, TheRuntimeLibrarysDetachFreesTheEngine) {
  search(KV_ENGINE_DIR);
  FN_RZBindEngine();
  ASSERT_NE(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // The detach also removes the hooks that the attach installed, not just the engine.
  FN_LibDetach(0);
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // Attaching again puts the hooks back for the teardown and for later tests in the same process.
  FN_LibAttach(GetModuleHandleA(nullptr));
}

TEST_F(EngineBinding, SessionsBindingAtOnceLoadTheLibraryOnce) {
  search(KV_ENGINE_DIR);
  // The threads spin on this flag until all have been started, so that their binds overlap as much
  // as possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start, and a thread writes only its own
  // element, so no lock is needed. The elements are read after the joins.
  std::vector<void*> seen(8, nullptr);
  for (size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      FN_RZBindEngine();
      seen[t] = GetModuleHandleA(FN_RZ_LIBRARY);
    });
  go = true;
  for (auto& t : threads) t.join();
  for (void* module : seen) EXPECT_NE(module, nullptr);
  // Eight binds are undone by a single unbind, so they must have taken one reference between them.
  FN_RZUnbindEngine();
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
}

TEST_F(EngineBinding, AMissingExportRaisesItsNameAndTheOthersStayBound) {
  // The library in this directory loads but lacks one export. That is error 20515 with the
  // export's name, as against 20514 for a library that cannot be loaded.
  search(KV_ENGINE_NOSTYLE_DIR);
  std::string error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(entry(FN_RZ_rzStyleChange, &error), nullptr);
    EXPECT_EQ(error.substr(0, 6), "20515 ") << attempt;
    EXPECT_NE(error.find("rzStyleChange"), std::string::npos) << error;
  }
  EXPECT_NE(entry(FN_RZ_rzSyntaxFree, &error), nullptr);
  EXPECT_EQ(error, "");
}

TEST_F(EngineBinding, TheHandleOfAnObjectByItsClass) {
  OB_OBJECT *store = nullptr, *rowscriber = nullptr, *child = nullptr, *bare = nullptr, *window = nullptr;
  const FN_CTLDATA* store_rec = record(FN_CLASS_DATASTORE, &store);
  const FN_CTLDATA* rowscriber_rec = record(FN_CLASS_ROWSCRIBER, &rowscriber);
  record(FN_CLASS_WINDOW, &window);
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_ROWSCRIBERCHILD, &child), 1);
  ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_ROWSCRIBER, &bare), 1);
  // The number is no window made here, so getting it back shows that the field's value is handed
  // on as it is.
  OT_DATA_NODE handle{0x12345, 0x0900, OT_LONG};
  ASSERT_GE(ob_set_field(C, child, 0, &handle), 0);
  const struct {
    const char* what;
    OB_OBJECT* object;
    HWND expected;
  } cases[] = {
      {"data store: its hidden window", store, store_rec->window},
      {"rowscriber: its control's window", rowscriber, rowscriber_rec->window},
      {"rowscriberchild: its field 0", child, (HWND)0x12345},
      {"rowscriber without record", bare, nullptr},
      {"another class", window, nullptr},
      {"no object", nullptr, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(FN_RZGetHandle(C, c.object), c.expected) << c.what;
}

TEST_F(EngineBinding, TheHitTestAsksAtTheMessagePositionInClientCoordinates) {
  search(KV_ENGINE_DIR);
  OB_OBJECT* rowscriber = nullptr;
  const FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber);
  ShowWindow(rec->window, SW_SHOW);
  kvplat_input_mouse_move(120, 90);
  // The queue is emptied first, so that messages from showing the window and moving the mouse do
  // not mix with the one posted next.
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  PostMessageA(rec->window, WM_USER, 0, 0);
  MSG posted;
  // Retrieving the message is what sets the message position: Windows reports the cursor position
  // belonging to the last message retrieved, here 120,90.
  ASSERT_TRUE(PeekMessageA(&posted, rec->window, WM_USER, WM_USER, PM_REMOVE));
  // The client area's corner in screen coordinates is subtracted from the mouse point. With a
  // corner at 50,40 the engine would be asked at 70,50.
  POINT origin{0, 0};
  ClientToScreen(rec->window, &origin);
  const std::string asked =
      "rzDragObjectCreate(" + std::to_string(120 - origin.x) + "," + std::to_string(90 - origin.y) + ");";
  // The bind comes before the lookup of engine_drag_answer, which needs the library loaded.
  FN_RZBindEngine();
  auto answer = engine_export<void (*)(int32_t, int32_t, void*)>("engine_drag_answer");
  ASSERT_NE(answer, nullptr);
  // The engine's 16-bit answer, sign-extended; its row and object handed on.
  const struct {
    // Only the low 16 bits count, read as signed: 0xFFFE becomes -2, and 0x10003 loses its upper
    // part and becomes 3.
    int32_t engine, expected;
  } cases[] = {{5, 5}, {0xFFFE, -2}, {0x10003, 3}};
  for (const auto& c : cases) {
    answer(c.engine, 7, (void*)0x55);
    // Reading the log also empties it, so the comparison below sees only the calls of this hit
    // test.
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
// arguments, the engine calls it makes, its result and what the error
// buffer then holds.
class EngineCreate : public EngineBinding {
 protected:
  void SetUp() override {
    EngineBinding::SetUp();
    // The argument list's record and the call-level stack are made once.
    ot_set_arglist(C, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(C, nullptr);
    ob_unset_curr_rtinst_and_return(C);
  }
  OT_DATA_NODE text(const char* s) {
    // The copy lives in the session's pool, and its address is stored in the node's 32-bit value,
    // so pool addresses have to fit in 32 bits.
    void* p = kvstg_alc(session_.pool(), (DWORD)strlen(s) + 1, nullptr);
    memcpy(p, s, strlen(s) + 1);
    return OT_DATA_NODE{(uint32_t)(uintptr_t)p, OT_OWN_HEAP_FLAGS, OT_STRING};
  }
  // Calls Create on the object; its integer result, *null its null flag.
  int16_t create(OB_OBJECT* object, std::vector<OT_DATA_NODE> args, bool* null) {
    ot_set_arglist(C, args.data(), nullptr);
    // Create finds its object as the current instance, not among the arguments. The unset after
    // the call balances this.
    ob_set_curr_rtinst_and_return(C, object);
    // The 1 says that the method ran. Whether the syntax was accepted is told by the return value
    // read below.
    EXPECT_EQ(fnrzCreate(C, (uint32_t)args.size()), 1);
    ob_unset_curr_rtinst_and_return(C);
    uint16_t group = 0;
    const OT_STACK_NODE* r = ot_get_return_value(C, &group);
    EXPECT_EQ(r->item.type, OT_INTEGER);
    *null = (r->item.flags & OT_FLAG_NULL) != 0;
    // The result is the low 16 bits taken as signed, so 0xFFFF reads as -1.
    return (int16_t)r->item.value;
  }
};

TEST_F(EngineCreate, CompilesTheSyntaxOrReportsWhyNot) {
  search(KV_ENGINE_DIR);
  OB_OBJECT *rowscriber = nullptr, *bare = nullptr;
  const FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &rowscriber);
  const HWND before = rec->window;
  ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_ROWSCRIBER, &bare), 1);
  OT_DATA_NODE var = text("before");
  // The pack refers to var itself, so var must outlive it. One pack serves all the cases and is
  // released after the loop.
  OT_REFPAK* pak = ot_build_simple_refpak(C, &var, 0xFFFF);
  const OT_DATA_NODE errors{(uint32_t)(uintptr_t)pak, 0x0D80, OT_STRING};
  // The flags differ from those above only in the lowest bit, which marks the argument as null.
  const OT_DATA_NODE null_errors{0, 0x0D81, OT_STRING};
  const struct {
    const char* what;
    OB_OBJECT* object;
    const char* syntax;  // null: a NULL syntax
    int arguments;       // 1: the syntax only; 2: and the errors variable; 3: a NULL errors argument
    const char* calls;
    int16_t result;
    // A null argument gives a null result that still carries -1; the other failures give a plain
    // -1.
    bool null;
    const char* errors;  // the errors variable afterwards
  } cases[] = {
      {"a bad syntax: the engine's message", rowscriber, "an error", 2, "rzCompile(an error,buffer);", -1, false,
       "line 1: the syntax does not compile"},
      {"a bad syntax without buffer assigns nothing", rowscriber, "an error", 1, "rzCompile(an error,null);", -1,
       false, "untouched"},
      {"a NULL syntax compiles nothing", rowscriber, nullptr, 2, "", -1, true, "untouched"},
      {"a NULL buffer compiles nothing", rowscriber, "select x", 3, "", -1, true, "untouched"},
      {"an object without record compiles nothing", bare, "select x", 2, "", -1, false, "untouched"},
  };
  for (const auto& c : cases) {
    var = text("untouched");  // the pool takes back the texts at the session's end
    std::vector<OT_DATA_NODE> args{c.syntax ? text(c.syntax) : OT_DATA_NODE{0, 0x0D01, OT_STRING}};
    if (c.arguments == 2) args.push_back(errors);
    if (c.arguments == 3) args.push_back(null_errors);
    calls();
    bool null = false;
    EXPECT_EQ(create(c.object, args, &null), c.result) << c.what;
    EXPECT_EQ(null, c.null) << c.what;
    EXPECT_EQ(calls(), c.calls) << c.what;
    // The text is reached through var again after the call, since Create may have put another
    // string in it.
    EXPECT_STREQ((const char*)(uintptr_t)var.value, c.errors) << c.what;
    // A Create that fails must leave the control with the window it had.
    EXPECT_EQ(rec->window, before) << c.what;
  }
  ot_release_refpak(C, pak);
}

TEST_F(EngineCreate, WithoutTheLibraryAnswersMinusOneAndAnEmptyMessage) {
  search("/nonexistent-engine");
  OB_OBJECT* rowscriber = nullptr;
  record(FN_CLASS_ROWSCRIBER, &rowscriber);
  OT_DATA_NODE var = text("before");
  OT_REFPAK* pak = ot_build_simple_refpak(C, &var, 0xFFFF);
  // Starting from true, the check below passes only if the call really cleared it.
  bool null = true;
  C->rt_error_id = 0;
  EXPECT_EQ(create(rowscriber, {text("select x"), OT_DATA_NODE{(uint32_t)(uintptr_t)pak, 0x0D80, OT_STRING}}, &null),
            -1);
  EXPECT_FALSE(null);
  // The unary plus passes a copy of the value, so the macro does not bind a reference to the field
  // itself.
  EXPECT_EQ(+C->rt_error_id, 20514);
  // The variable held "before", so the empty text shows that Create assigned it even though no
  // engine could answer.
  EXPECT_STREQ((const char*)(uintptr_t)var.value, "");
  C->rt_error_id = 0;
  C->stop = 0;
  ot_release_refpak(C, pak);
}

TEST_F(EngineCreate, AGoodSyntaxLoadsNestedDefinitionsFromTheSessionLibraries) {
  search(KV_ENGINE_DIR);
  const char* libraries[] = {"/apps/first.kvl", "/apps/second.kvl"};
  ASSERT_EQ(ob_set_liblist(C, libraries, 2), 1);
  OB_OBJECT* rowscriber = nullptr;
  record(FN_CLASS_ROWSCRIBER, &rowscriber);
  calls();
  bool null = true;
  const int16_t result = create(rowscriber, {text("select x")}, &null);
  EXPECT_FALSE(null);
  const std::string made = calls();
  const std::string compiled = "rzCompile(select x,null);rzSetLibrary(select x,/apps/first.kvl,/apps/second.kvl);";
  // Only the beginning is compared, because the calls after it depend on whether the control took
  // the new object.
  EXPECT_EQ(made.substr(0, compiled.size()), compiled);
  // A new object that does not replace the control's is freed.
  if (result == -1) {
    // With -1, freeing the compiled object must be the one call left. For other results the
    // remaining calls are not checked.
    EXPECT_EQ(made.substr(compiled.size()), "rzFree(select x);");
  }
}

}  // namespace
