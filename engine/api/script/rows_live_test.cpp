// Import and SaveAs through the exported methods on a control with rows:
// a script's text lands in the control's rows, within its range, and the
// saved file holds them (read back by Python's csv reader).
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "api/api/rzscript.h"
#include "command_output.h"
#include "rows_fixture.h"
#include "script_call.h"
#include "script_functions.h"
#include "state_dir.h"

namespace {

using rztest::ScriptCall;

TEST(RowsLiveMethods, AnImportedTextIsSavedAsTheControlsRows) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  ScriptCall call(session.ctx());
  rowstest::Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(1)));
  ASSERT_NE(control.window, nullptr);
  OB_OBJECT* child = call.child(control.window);
  ASSERT_NE(child, nullptr);

  // Source rows 2 and 3 only; the answer is the count of rows imported.
  rztest::ScriptResult r = call.call(
      RZ_ImportString, child,
      {call.stringv("skip\t1\r\nx\t7\r\ny\t8\r\nz\t9\r\n"), ScriptCall::longv(2), ScriptCall::longv(3)});
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 2);
  EXPECT_EQ(control.Texts(), (rowstest::Texts{"r1", "x", "y"}));

  // Text (type 1) without headings; then with them.
  const std::string plain = dir + "/rows.txt", headed = dir + "/headed.txt";
  remove(plain.c_str());
  remove(headed.c_str());
  r = call.call(RZ_SaveAs, child,
                {call.stringv(plain.c_str()), OT_DATA_NODE{1, 0x0502, 0x4021}, OT_DATA_NODE{0, 0x0500, OT_BOOLEAN}});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  r = call.call(RZ_SaveAs, child,
                {call.stringv(headed.c_str()), OT_DATA_NODE{1, 0x0502, 0x4021}, OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  const std::string read =
      "python3 -c \"import csv,sys; print('|'.join(','.join(r) for r in csv.reader(open(sys.argv[1], "
      "encoding='cp932'), delimiter='\\t')))\" ";
  EXPECT_EQ(kvtest::CommandOutput(read + plain), "r1,1|x,7|y,8\n");
  EXPECT_EQ(kvtest::CommandOutput(read + headed), "a,n|r1,1|x,7|y,8\n");

  // Beyond the file's rows nothing is imported; the rows stay.
  r = call.call(RZ_ImportString, child, {call.stringv("q\t1\r\n"), ScriptCall::longv(5)});
  EXPECT_LE(static_cast<int32_t>(r.item.value), 0);
  EXPECT_EQ(control.Texts().size(), 3u);
}

}  // namespace
