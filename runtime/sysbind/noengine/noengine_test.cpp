// What the runtime does while no engine library can be found: this program
// runs from a folder of its own, beside its own copy of the platform
// library and without kvrze70j.dll, so that neither folder the platform
// searches before KVPATH holds one. The engine binding and the late-binding
// cells are process-wide: each test starts without the library, and those
// that go on to bind load the stand-in by its path.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "kvplat_base.h"
#include "latebinding_fixture.h"
#include "libloaderapi.h"
#include "scoped_library.h"
#include "shell/api/fnrzbind.h"
#include "shell/engine/engine_binding_fixture.h"
#include "shell/ownerdraw/ownerdraw_fixture.h"
#include "kvsysclass.h"
#include "kvsysslots.h"

namespace {

TEST(NoEngine, NoFolderSearchedBeforeKvpathHoldsTheLibrary) {
  unsetenv("KVPATH");
  kvplat_reset_settings();
  EXPECT_EQ(LoadLibraryA(FN_RZ_LIBRARY), nullptr);
}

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

TEST_F(EngineCreate, WithoutTheLibraryAnswersMinusOneAndAnEmptyMessage) {
  search("/nonexistent-engine");
  OB_OBJECT* rowscriber = nullptr;
  record(KV_SYSCLASS_ROWSCRIBER, &rowscriber);
  OT_DATA_NODE var = text("before");
  OT_REFPAK* pak = ot_build_simple_refpak(C, &var, 0xFFFF);
  bool null = true;
  C->rt_error_id = 0;
  EXPECT_EQ(create(rowscriber, {text("select x"), OT_DATA_NODE{(uint32_t)(uintptr_t)pak, 0x0D80, OT_STRING}}, &null),
            -1);
  EXPECT_FALSE(null);
  EXPECT_EQ(+C->rt_error_id, 20514);
  EXPECT_STREQ((const char*)(uintptr_t)var.value, "");
  C->rt_error_id = 0;
  C->stop = 0;
  ot_release_refpak(C, pak);
}

TEST_F(OwnerDrawn, WithoutTheEngineAGraphIsMadeWithoutObjectAndShowsAnEmptyFrame) {
  FN_RZUnbindEngine();
  setenv("KVPATH", "/nonexistent-engine", 1);
  kvplat_reset_settings();
  OB_OBJECT* graph = control(KV_SYSCLASS_GRAPH, 40, 40, 800, 400);
  open();
  // The binding names the missing library; the graph is made all the same.
  EXPECT_EQ(+C->rt_error_id, 20514);
  C->rt_error_id = 0;
  C->stop = 0;
  FN_CTLDATA* r = rec(graph);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(IsWindow(r->window));
  // No graph object: the frame is drawn instead.
  int dots = 0;
  for (COLORREF c : row(r->window, 0, 40)) dots += c == GetSysColor(COLOR_WINDOWFRAME);
  EXPECT_GT(dots, 5);
  EXPECT_LT(dots, 40);
  unsetenv("KVPATH");
  kvplat_reset_settings();
}

// The late-binding cells fail on every call while the library is missing
// and bind once it is there. So do a graph control's methods, by the slots
// of either name, each slot resolving on its own. A cell that found its
// export pins the library for the life of the process: the calls run in a
// process of their own, so that the tests after this one (its own repeats
// among them) still start without the library.
class LateBindingApart : public LateBinding {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LateBinding::SetUp();
  }
  void calls_until_the_library_is_there();
};

TEST_F(LateBindingApart, AMissingLibraryRaisesItsNameOnEveryCallUntilItIsThere) {
  ASSERT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr);
  EXPECT_EXIT(
      {
        calls_until_the_library_is_there();
        fflush(stdout);
        _exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), nullptr) << "the library stayed in the child";
}

void LateBindingApart::calls_until_the_library_is_there() {
  ASSERT_NE(slot_[21], nullptr);
  const uint16_t graph_slots[] = {KV_SYSSLOT_GRAPH_GRCATEGORYCOUNT, KV_SYSSLOT_GRAPH_CATEGORYCOUNT};
  std::vector<SysbindNative> cells{slot_[21]};
  for (uint16_t slot : graph_slots) cells.push_back(function_at(d_, KV_SYSCLASS_GRAPH, slot));
  setenv("KVPATH", "/nonexistent", 1);
  for (int round = 0; round < 2; ++round) {
    for (SysbindNative cell : cells) {
      ASSERT_NE(cell, nullptr);
      clear_error();
      EXPECT_EQ(call(cell, 2), 0);
      EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_OPEN);
      EXPECT_EQ(error_text(), "外部関数に対する DLL ライブラリ kvrze70j.dll のオープン エラーです");
    }
  }
  setenv("KVPATH", SYSBIND_ENGINE_DIR, 1);
  ScopedLibrary standin(SYSBIND_ENGINE_DIR "/kvrze70j.dll");
  ASSERT_NE(standin.module(), nullptr);
  clear_error();
  const auto [seen, behave] = engine_hooks(standin.module());
  ASSERT_TRUE(seen && behave);
  behave(5, 0, nullptr);
  EXPECT_EQ(call(slot_[21], 2), 5);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
  // fngrCategoryCount of the library, reached by both slots.
  uint32_t args = 0, depth = 0;
  OB_GROUP* group = nullptr;
  for (size_t k = 1; k < cells.size(); ++k) {
    behave(6 + (int32_t)k, 0, nullptr);
    const int before = seen(&args, &depth, &group);
    EXPECT_EQ(call(cells[k], 3), 6 + (int32_t)k);
    EXPECT_EQ(+ctx_->rt_error_id, 0);
    EXPECT_EQ(seen(&args, &depth, &group), before + 1);
    EXPECT_EQ(args, 3u);
  }
  behave(1, 0, nullptr);
}

}  // namespace
