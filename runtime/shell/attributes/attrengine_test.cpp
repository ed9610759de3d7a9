// Assignments that reach the engine library, through its stand-in loaded
// from its folder, which records each call: a graph's settings and its
// parts' axes and display attributes (a graph without engine graph keeps
// them in its record), and a rowscriber's styles.
#include <stdlib.h>
#include <stddef.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwindow.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/rtvmstate.h"
#include "shell/engine/engine_fixture.h"
#include "shell/windows/window_layer_fixture.h"

namespace {

// The calls the stand-in recorded since the last take.
std::string calls() {
  HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
  auto take = engine ? reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(
                           GetProcAddress(engine, "engine_take_calls")))
                     : nullptr;
  return take ? take() : "";
}

// A session whose window layer is active, with the engine library's
// stand-in from a folder, and the active record of an object with a window.
class EngineUpdates : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    rt_vm_state(C)->error_no_box = 1;
    rt_->active = 1;
    FN_RZUnbindEngine();
    search(KV_ENGINE_DIR);
  }
  void TearDown() override {
    if (rec_ && rec_->window) DestroyWindow(rec_->window);
    FN_RZUnbindEngine();
    unsetenv("KVPATH");
    kvplat_reset_settings();
    C->rt_error_id = 0;
    C->stop = 0;
    WindowLayerTest::TearDown();
  }
  void search(const char* dir) { standin_.use(dir); }
  void activate(uint32_t class_id, OB_OBJECT* object) {
    rec_ = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    ASSERT_EQ(FN_CtlDataInit(C, object, class_id, rec_), 1);
    rec_->window = CreateWindowExA(0, "FNWND370", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(FN_CtlActivate(C, rec_, nullptr), nullptr);
  }
  // The assignment: the field written, then its update notification.
  void assign(OB_OBJECT* o, uint32_t field, uint32_t value) {
    C->rt_error_id = 0;
    C->stop = 0;
    OT_DATA_NODE item{value, 0x0500, ob_get_field_type(C, o, field)};
    ob_set_field(C, o, field, &item);
    EXPECT_EQ(FN_FieldUpdate(C, o, field, 0), 1);
  }

  FN_CTLDATA* rec_ = nullptr;
  enginetest::StandIn standin_;
};

class GraphUpdates : public EngineUpdates {
 protected:
  void SetUp() override {
    EngineUpdates::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_GRAPH, &graph_), 1);
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_GRAXIS, &series_), 1);
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_GRDISPATTR, &title_), 1);
    ASSERT_EQ(ob_set_obinst_field(C, graph_, FNF_GRAPH_SERIES, series_), 1);
    ASSERT_EQ(ob_set_obinst_field(C, graph_, FNF_GRAPH_TITLEDISPATTR, title_), 1);
    activate(KV_SYSCLASS_GRAPH, graph_);
    calls();
  }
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

  OB_OBJECT* graph_ = nullptr;
  OB_OBJECT* series_ = nullptr;
  OB_OBJECT* title_ = nullptr;
};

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
  uint32_t slot = 99;
  EXPECT_EQ(FN_GraphFindPart(C, series_, &slot), rec_);
  EXPECT_EQ(slot, 2u);
  EXPECT_EQ(FN_GraphFindPart(C, title_, &slot), rec_);
  EXPECT_EQ(slot, 0u);
  EXPECT_EQ(FN_GraphFindPart(C, graph_, &slot), nullptr);
  // An integer field of each: the axis's major divisions, the display
  // attributes' character set.
  assign(series_, 5, 1);
  EXPECT_EQ(calls(), "BGR_SetAxisValues(0);");
  assign(title_, 2, 1);
  EXPECT_EQ(calls(), "BGR_SetDisplayAttributes(1);");
  set_engine_graph(nullptr);
  assign(series_, 5, 1);
  EXPECT_EQ(calls(), "");
}

}  // namespace

namespace {

// A rowscriber's styles read again reach its window and the engine; an
// engine library without rzStyleChange raises 20515 naming it, and the
// window's style changes all the same.
class RowscriberUpdates : public EngineUpdates {
 protected:
  void SetUp() override {
    EngineUpdates::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_ROWSCRIBER, &object_), 1);
    activate(KV_SYSCLASS_ROWSCRIBER, object_);
  }
  void assign(uint32_t field, uint32_t value) { EngineUpdates::assign(object_, field, value); }
  uint32_t style() { return (uint32_t)GetWindowLongA(rec_->window, GWL_STYLE); }

  OB_OBJECT* object_ = nullptr;
};

TEST_F(RowscriberUpdates, StylesReachTheWindowAndTheEngine) {
  assign(FNF_ROWSCRIBER_VSCROLLBAR, 1);
  EXPECT_NE(style() & WS_VSCROLL, 0u);
  EXPECT_EQ(+C->rt_error_id, 0);
  EXPECT_EQ(calls(), "rzStyleChange(" + std::to_string(rec_->style) + ");");
  // Horizontal split scrolling takes the vertical scroll bar away.
  assign(FNF_ROWSCRIBER_HSPLITSCROLL, 1);
  EXPECT_EQ(style() & WS_VSCROLL, 0u);
}

TEST_F(RowscriberUpdates, WithoutTheEnginesStyleEntryTheStyleStillChanges) {
  search(KV_ENGINE_NOSTYLE_DIR);
  assign(FNF_ROWSCRIBER_HSCROLLBAR, 1);
  EXPECT_EQ(+C->rt_error_id, 20515);
  const char* text = rt_vm_state(C)->rt_error_text;
  EXPECT_NE(text ? strstr(text, "rzStyleChange") : nullptr, nullptr) << (text ? text : "");
  EXPECT_NE(style() & WS_HSCROLL, 0u);
}

}  // namespace
