// An application's window with a line and a rectangle: they paint where
// their classes place them, and a click whose script assigns the
// rectangle's x moves it, the window pictured before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "paint_fixture.h"
#include "pasm.h"
#include "kvplat_screenshot.h"

namespace {

const char kDrawing[] =
    "class ln_1 : line\n"
    "  init beginx = 40\n  init beginy = 40\n  init endx = 800\n  init endy = 40\n"
    "  init linecolor = 255\n  init linethickness = 20\n"
    "endclass\n"
    "class r_box : rectangle\n"
    "  init x = 80\n  init y = 160\n  init width = 400\n  init height = 320\n"
    "  init linecolor = 255\n  init fillcolor = 65280\n  init linethickness = 4\n"
    "endclass\n"
    "class w_draw : window\n"
    "  init width = 2000\n  init height = 1400\n"
    "  control ln_1, r_box\n"
    "  event long lbuttondown(unsignedlong flags, integer xpos, integer ypos)\n"
    "    push_this\n    push_const_ref member w_draw.r_box\n    dot 0\n    push_const_ref member r_box.x\n"
    "    dot_lv 2\n    push_const_int 1200\n    assign_int 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "endclass\n";

class DrawingAccept : public PaintedWindow {
 protected:
  void picture(const char* name) {
    const std::string dir = KV_BIN_DIR "/../test-output";
    std::filesystem::create_directories(dir);
    const std::string png = dir + "/" + name;
    std::filesystem::remove(png);
    ASSERT_TRUE(kvplat_screenshot(window(), png.c_str())) << png;
  }
};

TEST_F(DrawingAccept, AClickWhoseScriptAssignsTheRectanglesXMovesItOnTheWindow) {
  start_events();
  obtest::Scratch scratch;
  std::string error;
  const obtest::Assembly a =
      pasm_assemble(C, "group \"" + scratch.file("draw.kvl") + "\" \"w_draw.apl\"\n" + kDrawing, &error);
  ASSERT_TRUE(a.ok) << error;
  ASSERT_EQ(ob_modify_event(C, OB_HNDL(a.group_id, a.classes.at("w_draw")), "lbuttondown", "kvm_lbuttondown"), 1);
  ob_destroy_obinst(C, window_);
  objects_.clear();
  window_ = ob_create_obinst(C, OB_HNDL(a.group_id, a.classes.at("w_draw")));
  ASSERT_NE(window_, nullptr);
  open();
  uint32_t count = 0;
  OB_NARRAY* controls = ob_get_array_field(C, window_, FNF_WINDOW_CONTROL, &count);
  ASSERT_EQ(count, 2u);
  FN_CTLDATA* line = rec((OB_OBJECT*)(uintptr_t)ob_array_item(C, controls, 1)->value);
  FN_CTLDATA* box = rec((OB_OBJECT*)(uintptr_t)ob_array_item(C, controls, 2)->value);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->class_id, (uint32_t)KV_SYSCLASS_RECTANGLE);
  const RECT was{box->x + 4, box->y + 4, box->x + box->width - 4, box->y + box->height - 4};
  EXPECT_EQ(colours_in(was), "g");
  EXPECT_EQ(colours_in({line->x + 2, line->y, line->width - 2, line->y + 1}), "r");
  picture("drawing_before.png");

  // A click on the window's empty part, below the drawing.
  RECT client;
  GetClientRect(window(), &client);
  POINT at{client.right - 10, client.bottom - 10};
  ClientToScreen(window(), &at);
  kvplat_input_mouse_move(at.x, at.y);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(+C->rt_error_id, 0);
  EXPECT_EQ(box->x, FN_ConvertUnits(1200, 3));
  EXPECT_EQ(colours_in(was), ".");
  EXPECT_EQ(colours_in({box->x + 4, box->y + 4, box->x + box->width - 4, box->y + box->height - 4}), "g");
  picture("drawing_after.png");
  stop_events();
}

}  // namespace
