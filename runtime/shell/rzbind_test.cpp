// The engine library's entry table, bound by name on first use from the
// stand-in on KVPATH, and what the engine reaches of the window layer: the
// handle of a script object, the Create method, the hit test.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fnactive.h"
#include "fnrzbind.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "obfield.h"
#include "obinst.h"
#include "obref.h"
#include "otarglist.h"
#include "otrefpak.h"
#include "otvalue.h"
#include "rtvmstate.h"
#include "window_layer_fixture.h"

namespace {

#define ENGINE_NAME(name) #name,
const char* const kNames[] = {FN_RZ_ENTRIES(ENGINE_NAME)};
#undef ENGINE_NAME

class EngineBinding : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    rt_vm_state(C)->error_no_box = 1;
    FN_RZUnbindEngine();
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    FN_RZUnbindEngine();
    unsetenv("KVPATH");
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
    C->rt_error_id = 0;
    C->stop = 0;
    void* address = FN_RZEntry(C, index);
    const char* text = rt_vm_state(C)->rt_error_text;
    *error = C->rt_error_id ? std::to_string(C->rt_error_id) + " " + (text ? text : "") : "";
    C->rt_error_id = 0;
    C->stop = 0;
    return address;
  }
  // The stand-in's export of that name, through the loaded module.
  template <typename T>
  static T engine_export(const char* name) {
    HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
    return engine ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
  }
  static std::string calls() {
    auto take = engine_export<const char* (*)()>("engine_take_calls");
    return take ? take() : "<no engine>";
  }

  HWND make_window() {
    HWND w = CreateWindowExA(0, "FNWND370", "", WS_OVERLAPPED, 40, 30, 200, 100, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // An active record of a new object of the system class, with a window.
  FN_CTLDATA* record(uint16_t class_id, OB_OBJECT** object) {
    auto* rec = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    memset(rec, 0, sizeof *rec);
    EXPECT_EQ(ob_instantiate_system_object(C, class_id, object), 1);
    rec->class_id = class_id;
    rec->object = *object;
    rec->window = make_window();
    return FN_CtlActivate(C, rec, nullptr);
  }
  std::vector<HWND> windows_;
};

TEST_F(EngineBinding, AMissingLibraryRaisesAtEachUseAndIsBoundOnceItIsThere) {
  std::string error;
  search("/nonexistent-engine");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(entry(FN_RZ_rzCompile, &error), nullptr);
    EXPECT_EQ(error.substr(0, 6), "20514 ") << attempt;
    EXPECT_NE(error.find(FN_RZ_LIBRARY), std::string::npos) << error;
  }
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  search(KV_ENGINE_DIR);
  EXPECT_NE(entry(FN_RZ_rzCompile, &error), nullptr);
  EXPECT_EQ(error, "");
}

TEST_F(EngineBinding, EachEntryIsTheExportOfItsNameAndASecondBindLoadsNothing) {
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
    EXPECT_EQ(address, engine_export<void*>(kNames[i])) << kNames[i];
    EXPECT_EQ(error, "") << kNames[i];
  }
  // Two binds took one reference: one unbind unloads the library.
  FN_RZUnbindEngine();
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  // Unbound again, the next use binds again.
  EXPECT_NE(entry(FN_RZ_BGR_ShowGraph, &error), nullptr);
}

TEST_F(EngineBinding, AMissingExportRaisesItsNameAndTheOthersStayBound) {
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

}  // namespace
