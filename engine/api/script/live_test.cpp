// The exported methods on a control with rows: the whole road from the
// child object bound to the control's window to the control's answer.
#include <gtest/gtest.h>

#include "api/api/rzscript.h"
#include "rows_fixture.h"
#include "script_call.h"
#include "script_functions.h"

namespace {

using rztest::ScriptCall;

TEST(LiveMethods, AChildObjectBoundToAControlReachesItsRowsAndColumns) {
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  ScriptCall call(session.ctx());
  rowstest::Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  ASSERT_NE(control.window, nullptr);
  OB_OBJECT* child = call.child(control.window);
  ASSERT_NE(child, nullptr);

  EXPECT_EQ(static_cast<int32_t>(call.call(RZ_RowCount, child, {}).item.value), 3);
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_DeleteRow, child, {ScriptCall::longv(2)}).item.value), 1);
  EXPECT_EQ(static_cast<int32_t>(call.call(RZ_RowCount, child, {}).item.value), 2);
  // A row outside the buffer.
  EXPECT_EQ(static_cast<int16_t>(call.call(RZ_DeleteRow, child, {ScriptCall::longv(9)}).item.value), -1);
  EXPECT_EQ(static_cast<int32_t>(call.call(RZ_RowCount, child, {}).item.value), 2);

  // A column by name goes through the control's own lookup; this column has
  // no display object, which the control answers with -2: the value, NULL.
  rztest::ScriptResult border = call.call(RZ_GetBorderStyle, child, {call.stringv("n")});
  EXPECT_EQ(border.error, 0);
  EXPECT_EQ(uint16_t(border.item.flags), 0x0503);
  EXPECT_EQ(static_cast<int16_t>(border.item.value), -2);
  border = call.call(RZ_GetBorderStyle, child, {call.stringv("nn")});
  EXPECT_EQ(border.error, 20506);
  EXPECT_EQ(uint16_t(border.item.flags), 0x0503);
}

}  // namespace
