// A graph's assigned settings and its parts' axes and display attributes
// reach the engine's graph, through the engine library's stand-in on
// KVPATH which records each call; a graph without engine graph keeps them
// in its record.
#include <stdlib.h>
#include <stddef.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "fnactive.h"
#include "fnattr.h"
#include "fnctlclass.h"
#include "fnrzbind.h"
#include "fnwindow.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "obfield.h"
#include "obinst.h"
#include "obref.h"
#include "rtvmstate.h"
#include "window_layer_fixture.h"

namespace {

// Each test gets a fresh graph object with one axis part and one display-attribute part, a control
// record filled from it and a window. The tests assign fields on those objects and compare two
// results: the text of the engine calls and the words left in the record.
class GraphUpdates : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    rt_vm_state(C)->error_no_box = 1;
    rt_->active = 1;
    // The path is set before the settings are reset and the engine is unbound, so a setting or
    // binding left from earlier cannot stand in for this one.
    setenv("KVPATH", KV_ENGINE_DIR, 1);
    kvplat_reset_settings();
    FN_RZUnbindEngine();
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_GRAPH, &graph_), 1);
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_GRAXIS, &series_), 1);
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_GRDISPATTR, &title_), 1);
    // Both parts are put in the graph's fields first, because FN_CtlDataInit fills the record from
    // those fields.
    ASSERT_EQ(ob_set_obinst_field(C, graph_, FNF_GRAPH_SERIES, series_), 1);
    ASSERT_EQ(ob_set_obinst_field(C, graph_, FNF_GRAPH_TITLEDISPATTR, title_), 1);
    rec_ = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    ASSERT_EQ(FN_CtlDataInit(C, graph_, KV_SYSCLASS_GRAPH, rec_), 1);
    rec_->window = CreateWindowExA(0, "FNWND370", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(FN_CtlActivate(C, rec_, nullptr), nullptr);
    // Drops whatever calls the set-up itself caused, so that a test's first comparison holds its
    // own calls alone.
    calls();
  }
  void TearDown() override {
    // rec_ is still null when the set-up stopped early, hence the test before its window is read.
    if (rec_ && rec_->window) DestroyWindow(rec_->window);
    FN_RZUnbindEngine();
    unsetenv("KVPATH");
    kvplat_reset_settings();
    C->rt_error_id = 0;
    C->stop = 0;
    WindowLayerTest::TearDown();
  }
  // Takes the calls recorded since the last take. GetModuleHandleA does not load the library, so
  // an empty string means either no calls or no engine loaded.
  static std::string calls() {
    HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
    auto take = engine ? reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(
                             GetProcAddress(engine, "engine_take_calls")))
                       : nullptr;
    return take ? take() : "";
  }
  // The engine graph is the first pointer of the runtime data; the tests put a mere non-null
  // marker there, or null for a graph without one.
  void set_engine_graph(void* graph) { static_cast<void**>(rec_->runtime_data)[0] = graph; }
  uint32_t word_of(uint32_t field) {
    const OT_DATA_NODE* item = ob_get_field_data(C, graph_, field);
    return item ? item->value : 0;
  }
  // A word of the packed graph record, which may stand at any byte.
  uint32_t kept(size_t offset) {
    uint32_t value;
    memcpy(&value, static_cast<const char*>(rec_->class_data) + offset, sizeof value);
    return value;
  }
  // The field is stored before the update runs, since the update works from the object's field and
  // is not handed the value.
  void assign(OB_OBJECT* o, uint32_t field, uint32_t value) {
    OT_DATA_NODE item{value, 0x0500, ob_get_field_type(C, o, field)};
    ob_set_field(C, o, field, &item);
    EXPECT_EQ(FN_FieldUpdate(C, o, field, 0), 1);
  }

  OB_OBJECT* graph_ = nullptr;
  OB_OBJECT* series_ = nullptr;
  OB_OBJECT* title_ = nullptr;
  FN_CTLDATA* rec_ = nullptr;
};

// The engine's value and the record's can differ: graph type 20 reaches the engine as 0 but stays
// 20 in the record, while series sort 3 becomes 0 in both and only the object keeps 3.
TEST_F(GraphUpdates, SettingsGoToTheEngineGraphAndStayInTheRecordWithoutOne) {
  set_engine_graph((void*)0x1234);
  const struct {
    uint32_t field;
    uint32_t value;
    const char* call;
    size_t kept;  // where the record keeps it
    uint32_t stored;
  } cases[] = {
      {FNF_GRAPH_GRAPHTYPE, 7, "BGR_SetGraphType(7);", offsetof(FN_GRAPHDATA, graph_type), 7},
      {FNF_GRAPH_GRAPHTYPE, 20, "BGR_SetGraphType(0);", offsetof(FN_GRAPHDATA, graph_type), 20},
      {FNF_GRAPH_SHADECOLOR, 0x0000FF, "BGR_SetShadeColor(255);", offsetof(FN_GRAPHDATA, shade_colour), 0x0000FF},
      {FNF_GRAPH_SPACING, 40, "BGR_SetGap(40);", offsetof(FN_GRAPHDATA, spacing), 40},
      {FNF_GRAPH_DEPTH, 30, "BGR_SetDepth(30);", offsetof(FN_GRAPHDATA, depth), 30},
      {FNF_GRAPH_SERIESSORT, 3, "BGR_SetSeriesSort(0);", offsetof(FN_GRAPHDATA, series_sort), 0},
      {FNF_GRAPH_CATEGORYSORT, 2, "BGR_SetCategorySort(2);", offsetof(FN_GRAPHDATA, category_sort), 2},
      {FNF_GRAPH_FOCUSRECTANGLE, 1, "", offsetof(FN_GRAPHDATA, focus_rectangle), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    assign(graph_, c.field, c.value);
    EXPECT_EQ(calls(), c.call);
    EXPECT_EQ(kept(c.kept), c.stored);
  }
  EXPECT_EQ(word_of(FNF_GRAPH_SERIESSORT), 3u) << "the object keeps what was assigned";
  // Without an engine graph the record keeps the value and nothing is
  // called.
  set_engine_graph(nullptr);
  assign(graph_, FNF_GRAPH_ELEVATION, 25);
  EXPECT_EQ(kept(offsetof(FN_GRAPHDATA, elevation)), 25u);
  EXPECT_EQ(calls(), "");
}

TEST_F(GraphUpdates, APartsSlotChoosesItsAxisOrDisplayAttributes) {
  set_engine_graph((void*)0x1234);
  // 99 is neither expected slot, so a lookup that leaves it unwritten shows up.
  uint32_t slot = 99;
  EXPECT_EQ(FN_GraphFindPart(C, series_, &slot), rec_);
  EXPECT_EQ(slot, 2u);
  EXPECT_EQ(FN_GraphFindPart(C, title_, &slot), rec_);
  EXPECT_EQ(slot, 0u);
  EXPECT_EQ(FN_GraphFindPart(C, graph_, &slot), nullptr);
  // The slot is not the number the engine gets: the part in slot 2 updates axis 0, and the one in
  // slot 0 display attributes 1.
  assign(series_, 2, 1);
  EXPECT_EQ(calls(), "BGR_SetAxisValues(0);");
  assign(title_, 2, 1);
  EXPECT_EQ(calls(), "BGR_SetDisplayAttributes(1);");
  set_engine_graph(nullptr);
  assign(series_, 2, 1);
  EXPECT_EQ(calls(), "");
}

}  // namespace
