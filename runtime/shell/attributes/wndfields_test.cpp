// The window's field reader: the window class, styles and extended styles
// a window object's attributes give, its geometry in pixels (with the
// fields rewritten to the units those pixels stand for), its texts and its
// attribute record; and the classes without a reader.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "shell/windows/window_layer_fixture.h"
#include "wndfields_local.h"
#include "fnctl_fields.h"

namespace {

// Window object fields the cases set.
enum : uint32_t {
  kVisible = FNF_GRAPHICOBJECT_VISIBLE,
  kX = FNF_WINDOW_X,
  kY = FNF_WINDOW_Y,
  kWidth = FNF_WINDOW_WIDTH,
  kHeight = FNF_WINDOW_HEIGHT,
  kEnabled = FNF_WINDOW_ENABLED,
  kTitleBar = FNF_WINDOW_TITLEBAR,
  kTitle = FNF_WINDOW_TITLE,
  kControlMenu = FNF_WINDOW_CONTROLMENU,
  kMinBox = FNF_WINDOW_MINBOX,
  kMaxBox = FNF_WINDOW_MAXBOX,
  kHScroll = FNF_WINDOW_HSCROLLBAR,
  kResizable = FNF_WINDOW_RESIZABLE,
  kBorder = FNF_WINDOW_BORDER,
  kWindowType = FNF_WINDOW_WINDOWTYPE,
  kWindowState = FNF_WINDOW_WINDOWSTATE,
  kIcon = FNF_WINDOW_ICON,
  kClientEdge = FNF_WINDOW_CLIENTEDGE,
  kPaletteWindow = FNF_WINDOW_PALETTEWINDOW,
  kContextHelp = FNF_WINDOW_CONTEXTHELP
};

constexpr uint32_t kClip = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// A new window object: visible, enabled, with caption, system menu, both
// boxes, a sizing frame and a border.
constexpr uint32_t kDefault =
    WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_BORDER | kClip;

class WindowFields : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_WINDOW, &object_), 1);
  }
  void TearDown() override {
    FN_CtlFree(C, &rec_);
    ob_destroy_obinst(C, object_);
    WindowLayerTest::TearDown();
  }
  // A number into the field, in the field's own type.
  void set(uint32_t index, uint32_t value) {
    OT_DATA_NODE item{value, 0x0500, ob_get_field_type(C, object_, index)};
    ASSERT_EQ(ob_set_field(C, object_, index, &item), 0) << index;
  }
  void set_text(uint32_t index, const char* text) {
    OT_DATA_NODE item{(uint32_t)(uintptr_t)ob_dup_string(C, text), OB_FLD_FLAGS_STRING, OT_STRING};
    ob_set_field_handing_over(C, object_, index, &item);
  }
  const FN_WNDCLASSDATA* data() const { return (const FN_WNDCLASSDATA*)rec_.class_data; }

  OB_OBJECT* object_ = nullptr;
  FN_CTLDATA rec_{};
};

TEST_F(WindowFields, AttributesGiveTheWindowsClassAndStyles) {
  struct Field {
    uint32_t index, value;
  };
  const struct Case {
    const char* name;
    std::vector<Field> fields;
    const char* window_class;
    uint32_t style, ex_style;
  } cases[] = {
      {"a new window", {}, "FNWND370", kDefault, 0},
      {"hidden and disabled", {{kVisible, 0}, {kEnabled, 0}}, "FNWND370", (kDefault & ~WS_VISIBLE) | WS_DISABLED, 0},
      {"bare", {{kTitleBar, 0}, {kControlMenu, 0}, {kMinBox, 0}, {kMaxBox, 0}, {kResizable, 0}, {kBorder, 0}},
       "FNWND370", WS_VISIBLE | kClip, 0},
      {"only a border", {{kTitleBar, 0}, {kResizable, 0}}, "FNWND370",
       WS_VISIBLE | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | kClip, 0},
      {"scroll bar", {{kHScroll, 1}}, "FNWND370", kDefault | WS_HSCROLL, 0},
      {"child", {{kWindowType, 1}}, "FNWND370", kDefault | WS_CHILD, 0},
      {"popup", {{kWindowType, 2}}, "FNWNS370", kDefault | WS_POPUP, 0},
      {"response", {{kWindowType, 3}}, "FNWNS370", kDefault | WS_POPUP, 0},
      {"mdi frame", {{kWindowType, 4}}, "FNWND370", kDefault, 0},
      {"client edge", {{kClientEdge, 1}}, "FNWND370", kDefault, 0x200},
      {"palette window", {{kPaletteWindow, 1}}, "FNWND370", kDefault, 0x188},
      {"context help", {{kContextHelp, 1}, {kClientEdge, 1}}, "FNWND370", kDefault, 0x600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OB_OBJECT* fresh = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_WINDOW, &fresh), 1);
    std::swap(fresh, object_);
    for (const Field& f : c.fields) set(f.index, f.value);
    ASSERT_EQ(FN_FieldGetWN(C, object_, &rec_), 1);
    EXPECT_EQ(rec_.class_id, (uint32_t)FN_CLASS_WINDOW);
    EXPECT_EQ(rec_.object, object_);
    EXPECT_STREQ(rec_.class_name, c.window_class);
    EXPECT_EQ(rec_.style, c.style);
    EXPECT_EQ(rec_.ex_style, c.ex_style);
    EXPECT_EQ(rec_.font_desc.lfHeight, -1);  // no font of its own
    FN_CtlFree(C, &rec_);
    std::swap(fresh, object_);
    ob_destroy_obinst(C, fresh);
  }
}

// The geometry in pixels; a field whose pixels stand for other units is
// rewritten with them (5 units at 96 pixels an inch: 1.25 pixels, 1 pixel,
// 4 units), one whose pixels give it back stays.
TEST_F(WindowFields, GeometryIsReadInPixelsAndWrittenBackInTheirUnits) {
  const int32_t units[4] = {5, 7, 400, 300};
  const uint32_t fields[4] = {kX, kY, kWidth, kHeight};
  for (int k = 0; k < 4; ++k) set(fields[k], (uint16_t)units[k]);
  ASSERT_EQ(FN_FieldGetWN(C, object_, &rec_), 1);
  const int32_t pixels[4] = {rec_.x, rec_.y, rec_.width, rec_.height};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const bool horizontal = k % 2 == 0;
    EXPECT_EQ(pixels[k], FN_ConvertUnits(units[k], horizontal ? 3 : 4));
    EXPECT_EQ(ob_get_int_field(C, object_, fields[k]), FN_ConvertUnits(pixels[k], horizontal ? 1 : 2));
  }
  EXPECT_EQ(rec_.x, 1);
  EXPECT_EQ(ob_get_int_field(C, object_, kX), 4);
  EXPECT_EQ(ob_get_int_field(C, object_, kY), 7);
}

// Texts point into the object's fields; the icon name falls back to the
// application's icon; the window's type and state go to the attribute
// record, which a window's record carries with its run-time data.
TEST_F(WindowFields, TextsAndTheAttributeRecord) {
  set_text(kTitle, "Orders");
  set(kWindowType, 2);
  set(kWindowState, 2);
  ASSERT_EQ(FN_FieldGetWN(C, object_, &rec_), 1);
  EXPECT_STREQ(rec_.text, "Orders");
  ASSERT_NE(data(), nullptr);
  EXPECT_STREQ(data()->icon_name, "appicon!");
  EXPECT_EQ(data()->window_type, 2u);
  EXPECT_EQ(data()->window_state, 2u);
  EXPECT_EQ(data()->toolbar_alignment, 1u);  // at the top
  EXPECT_EQ(data()->menu_name, nullptr);
  EXPECT_NE(rec_.runtime_data, nullptr);
  FN_CtlFree(C, &rec_);
  set_text(kIcon, "orders.ico");
  ASSERT_EQ(FN_FieldGetWN(C, object_, &rec_), 1);
  EXPECT_STREQ(data()->icon_name, "orders.ico");
}

// A class without a reader (the OM control, which only its descendants
// make windows of) fills no record: it is cleared and holds only its
// object and class.
TEST_F(WindowFields, AClassWithoutReaderFillsNoRecord) {
  constexpr uint32_t kOmControl = 16536;
  memset(&rec_, 0xAB, sizeof rec_);
  EXPECT_EQ(FN_CtlDataInit(C, object_, kOmControl, &rec_), 0);
  EXPECT_EQ(rec_.class_id, kOmControl);
  EXPECT_EQ(rec_.object, object_);
  EXPECT_EQ(rec_.class_name, nullptr);
  EXPECT_EQ(rec_.style, 0u);
}

}  // namespace
