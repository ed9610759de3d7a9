// The row-transfer, sharing, text, result-set and HTML methods on controls
// with rows: rows copied between a control's own buffers and moved to
// another, a NULL target, shared rows, the rows as text read back by
// Python's csv reader, the protected session, and what each method answers
// for NULL arguments and the engine's failures.
#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "api/api/rzscript.h"
#include "command_output.h"
#include "kvobinst.h"
#include "kvresultset.h"
#include "kvrzentries.h"
#include "kvscriptrefs.h"
#include "kvsysclass.h"
#include "rows_fixture.h"
#include "method_fixture.h"
#include "script_call.h"
#include "state_dir.h"

namespace {

using rowstest::Control;
using rowstest::Texts;
using rztest::ScriptCall;
using rztest::ScriptResult;

class TransferMethods : public rztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_NE(a_.window, nullptr);
    ASSERT_NE(b_.window, nullptr);
    a_object_ = call_->child(a_.window);
    b_object_ = call_->child(b_.window);
  }
  int16_t Integer(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* object, std::vector<OT_DATA_NODE> args,
                  uint16_t flags = 0x0500) {
    ScriptResult r = call_->call(method, object, std::move(args));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(uint16_t(r.item.type), OT_INTEGER);
    EXPECT_EQ(uint16_t(r.item.flags), flags);
    return static_cast<int16_t>(r.item.value);
  }
  OT_DATA_NODE Object(OB_OBJECT* object) { return ScriptCall::objectv(object); }

  Control a_{rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(3))};
  Control b_{rowstest::Source(rowstest::kTextNumber, "")};
  OB_OBJECT* a_object_ = nullptr;
  OB_OBJECT* b_object_ = nullptr;
};

TEST_F(TransferMethods, RowsMoveBetweenBuffersAndControls) {
  using V = ScriptCall;
  // Rows 1 and 2 of the primary buffer copied into the control's own filter
  // buffer.
  EXPECT_EQ(Integer(RZ_RowsCopy, a_object_,
                    {V::longv(1), V::longv(2), V::intv(0), Object(a_object_), V::longv(1), V::intv(2)}),
            1);
  EXPECT_EQ(a_.Texts(), (Texts{"r1", "r2", "r3"}));
  EXPECT_EQ(a_.Texts(RZ_FILTER), (Texts{"r1", "r2"}));
  // Row 3 moved to the other control.
  EXPECT_EQ(Integer(RZ_RowsMove, a_object_,
                    {V::longv(3), V::longv(3), V::intv(0), Object(b_object_), V::longv(1), V::intv(0)}),
            1);
  EXPECT_EQ(a_.Texts(), (Texts{"r1", "r2"}));
  EXPECT_EQ(b_.Texts(), (Texts{"r3"}));

  // A target that holds no object: error 20502, nothing moves.
  ScriptResult r = call_->call(RZ_RowsMove, a_object_,
                               {V::longv(1), V::longv(1), V::intv(0), V::objectv(nullptr), V::longv(1), V::intv(0)});
  EXPECT_EQ(r.error, 20502);
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(a_.Texts(), (Texts{"r1", "r2"}));
  // A NULL row, a target without window, rows outside the buffer.
  EXPECT_EQ(Integer(RZ_RowsCopy, a_object_,
                    {V::longv(1, true), V::longv(1), V::intv(0), Object(b_object_), V::longv(1), V::intv(0)}, 0x0501),
            -1);
  EXPECT_EQ(Integer(RZ_RowsCopy, a_object_,
                    {V::longv(1), V::longv(1), V::intv(0), Object(call_->child(nullptr)), V::longv(1), V::intv(0)}),
            -1);
  EXPECT_EQ(Integer(RZ_RowsCopy, a_object_,
                    {V::longv(5), V::longv(9), V::intv(0), Object(b_object_), V::longv(1), V::intv(0)}),
            -1);
  EXPECT_EQ(b_.Texts(), (Texts{"r3"}));

  // Discarded rows go without a trace.
  EXPECT_EQ(Integer(RZ_RowsDiscard, a_object_, {V::longv(1), V::longv(1), V::intv(0)}), 1);
  EXPECT_EQ(a_.Texts(), (Texts{"r2"}));
  EXPECT_TRUE(a_.Texts(RZ_DELETE).empty());
  EXPECT_EQ(Integer(RZ_RowsDiscard, a_object_, {V::longv(4), V::longv(6), V::intv(0)}), -1);
  EXPECT_EQ(Integer(RZ_RowsDiscard, a_object_, {V::longv(1), V::longv(1), V::intv(0, true)}, 0x0501), -1);
  EXPECT_EQ(Integer(RZ_RowsDiscard, call_->child(nullptr), {V::longv(1), V::longv(1), V::intv(0)}), -1);
  EXPECT_EQ(a_.Texts(), (Texts{"r2"}));
}

TEST_F(TransferMethods, ASecondaryShowsThePrimarysRowsUntilSharingEnds) {
  EXPECT_EQ(Integer(RZ_ShareData, a_object_, {Object(b_object_)}), 1);
  EXPECT_EQ(b_.Texts(), (Texts{"r1", "r2", "r3"}));
  EXPECT_EQ(Integer(RZ_ShareDataOff, b_object_, {}), 1);
  EXPECT_TRUE(b_.Texts().empty());
  EXPECT_EQ(a_.Texts(), (Texts{"r1", "r2", "r3"}));

  // Another column count: the sharing function's failure.
  Control other(rowstest::Source("column=(type=number name=n dbname=\"n\")", ""));
  EXPECT_EQ(Integer(RZ_ShareData, a_object_, {Object(call_->child(other.window))}), -1);
  ScriptResult r = call_->call(RZ_ShareData, a_object_, {ScriptCall::objectv(nullptr)});
  EXPECT_EQ(r.error, 20502);
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(Integer(RZ_ShareData, call_->child(nullptr), {Object(b_object_)}), -1);
  EXPECT_EQ(Integer(RZ_ShareDataOff, call_->child(nullptr), {}), -1);
  EXPECT_TRUE(b_.Texts().empty());
}

TEST_F(TransferMethods, SaveAsAsciiWritesTabsQuotesAndLineEndsPythonReads) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  // Texts with a quote, a tab and a separator of their own; a null item.
  // The file is laid out like the report: a cell per column object, each
  // followed by the separator.
  Control c(rowstest::Source(rowstest::kTextNumber, "\"say ~\"hi~\"\", 1, \"a~tb\", 2, \"c;d\", null",
                             "column(band=detail id=1 name=a x=\"10\" y=\"2\" height=\"18\" width=\"60\")\r\n"
                             "column(band=detail id=2 name=n x=\"80\" y=\"2\" height=\"18\" width=\"60\")\r\n"));
  ASSERT_NE(c.window, nullptr);
  OB_OBJECT* object = call_->child(c.window);
  const std::string plain = dir + "/plain.txt", own = dir + "/own.txt", nulls = dir + "/nulls.txt";
  for (const std::string& f : {plain, own, nulls}) remove(f.c_str());

  EXPECT_EQ(Integer(RZ_SaveAsAscii, object, {call_->stringv(plain.c_str())}), 1);
  std::ifstream in(plain, std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  EXPECT_EQ(raw.str(), "\"say \"\"hi\"\"\"\t\"1\"\t\r\n\"a\tb\"\t\"2\"\t\r\n\"c;d\"\t\"\"\t\r\n");
  // The separator after the last cell reads as one more empty field.
  const std::string read =
      "python3 -c \"import csv,sys; print([r[:-1] for r in csv.reader(open(sys.argv[1], newline='', "
      "encoding='cp932'), delimiter=sys.argv[2], quotechar=sys.argv[3])])\" ";
  EXPECT_EQ(kvtest::CommandOutput(read + plain + " '\t' '\"'"),
            "[['say \"hi\"', '1'], ['a\\tb', '2'], ['c;d', '']]\n");

  // Separators of the script's own; NULL ones take their defaults.
  EXPECT_EQ(Integer(RZ_SaveAsAscii, object,
                    {call_->stringv(own.c_str()), call_->stringv(";"), call_->stringv("'"), call_->stringv("\n")}),
            1);
  EXPECT_EQ(kvtest::CommandOutput(read + own + " ';' \"'\""), "[['say \"hi\"', '1'], ['a\\tb', '2'], ['c;d', '']]\n");
  EXPECT_EQ(Integer(RZ_SaveAsAscii, object,
                    {call_->stringv(nulls.c_str()), call_->stringv(";", true), call_->stringv("'", true)}),
            1);
  EXPECT_EQ(kvtest::CommandOutput("cmp " + plain + " " + nulls + " && echo same"), "same\n");

  // No arguments, a NULL file name (no NULL result), no window.
  EXPECT_EQ(Integer(RZ_SaveAsAscii, object, {}), -1);
  EXPECT_EQ(Integer(RZ_SaveAsAscii, object, {call_->stringv(plain.c_str(), true)}), -1);
  EXPECT_EQ(Integer(RZ_SaveAsAscii, call_->child(nullptr), {call_->stringv(plain.c_str())}), -1);

  // Any restriction bit refuses the method; nothing is written.
  remove(plain.c_str());
  session_->protect(0x1);
  ScriptResult r = call_->call(RZ_SaveAsAscii, object, {call_->stringv(plain.c_str())});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.error, 20569);
  EXPECT_NE(r.error_text.find("SaveAsAscii"), std::string::npos) << r.error_text;
  EXPECT_FALSE(std::ifstream(plain).good());
}

TEST_F(TransferMethods, ResultSetsAnswerTheEnginesCodes) {
  // Outside the application server the rows cannot be sent: the code as
  // it stands. With two arguments the buffer is not read (a NULL one would
  // make the result NULL).
  const int16_t outside = Integer(RZ_GenerateResultSet, a_object_, {});
  EXPECT_LT(outside, -5);
  EXPECT_EQ(Integer(RZ_GenerateResultSet, a_object_, {ScriptCall::intv(0, true), ScriptCall::intv(0, true)}), outside);
  EXPECT_EQ(Integer(RZ_GenerateResultSet, a_object_, {ScriptCall::intv(0, true)}, 0x0501), -1);
  EXPECT_EQ(Integer(RZ_GenerateResultSet, call_->child(nullptr), {}), -1);

  // A result-set object made over the rows holds the engine's result set
  // and the control's object.
  OT_DATA_NODE variable{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), uint16_t(KV_SYSCLASS_RESULTSET)};
  EXPECT_EQ(Integer(RZ_GenerateResultSet_RS, a_object_, {call_->system_refv(&variable)}), 1);
  auto* results = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(variable.value));
  ASSERT_NE(results, nullptr);
  auto* rs = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(ob_get_ulong_field(session_->ctx(), results, 1)));
  ASSERT_NE(rs, nullptr);
  ULONG rows = 0;
  EXPECT_EQ(rs->lpVtbl->RowCount(rs, &rows), S_OK);
  EXPECT_EQ(rows, 3u);
  // A control that shows another's rows hands out the owner's rows.
  ASSERT_EQ(Integer(RZ_ShareData, a_object_, {Object(b_object_)}), 1);
  OT_DATA_NODE shared{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), uint16_t(KV_SYSCLASS_RESULTSET)};
  EXPECT_EQ(Integer(RZ_GenerateResultSet_RS, b_object_, {call_->system_refv(&shared)}), 1);
  ASSERT_NE(uint32_t(shared.value), 0u);
  auto* owners = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(
      ob_get_ulong_field(session_->ctx(), reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(shared.value)), 1)));
  ASSERT_NE(owners, nullptr);
  rows = 0;
  EXPECT_EQ(owners->lpVtbl->RowCount(owners, &rows), S_OK);
  EXPECT_EQ(rows, 3u);
  ASSERT_EQ(Integer(RZ_ShareDataOff, b_object_, {}), 1);

  // Where no result-set object can be made, the result set goes again and
  // the call fails.
  OT_DATA_NODE elsewhere{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), uint16_t(KV_SYSCLASS_RESULTSET)};
  ScriptResult r = call_->call(RZ_GenerateResultSet_RS, a_object_, {call_->refv(&elsewhere)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(uint32_t(elsewhere.value), 0u);
  EXPECT_EQ(Integer(RZ_GenerateResultSet_RS, a_object_, {call_->refv(&variable), ScriptCall::intv(0, true)}, 0x0501),
            -1);
  EXPECT_EQ(Integer(RZ_GenerateResultSet_RS, call_->child(nullptr), {call_->refv(&variable)}), -1);

  // Another control made from the result set has its columns and rows.
  Control made(rowstest::Source("column=(type=number name=x dbname=\"x\")", ""));
  ASSERT_NE(made.window, nullptr);
  EXPECT_EQ(Integer(RZ_CreateFrom_RS, call_->child(made.window), {ScriptCall::objectv(results, KV_SYSCLASS_RESULTSET)}),
            1);
  Texts texts;
  for (int32_t row = 1; row <= 3; ++row) {
    char text[32] = "";
    EXPECT_EQ(rzGetItemString(made.window, row, 1, text, sizeof text, 0, 0), 0);
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (Texts{"r1", "r2", "r3"}));
  EXPECT_EQ(static_cast<int32_t>(call_->call(RZ_RowCount, call_->child(made.window), {}).item.value), 3);

  // A result-set object without a result set: -1, the control unchanged.
  OB_OBJECT* empty = nullptr;
  ob_instantiate_system_object(session_->ctx(), KV_SYSCLASS_RESULTSET, &empty);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(Integer(RZ_CreateFrom_RS, b_object_, {ScriptCall::objectv(empty, KV_SYSCLASS_RESULTSET)}), -1);
  EXPECT_EQ(Integer(RZ_CreateFrom_RS, b_object_, {ScriptCall::objectv(empty, KV_SYSCLASS_RESULTSET, true)}, 0x0501),
            -1);
  EXPECT_EQ(Integer(RZ_CreateFrom_RS, b_object_, {ScriptCall::objectv(nullptr, KV_SYSCLASS_RESULTSET)}, 0x0501), -1);
  EXPECT_TRUE(b_.Texts().empty());
}

TEST_F(TransferMethods, HtmlFormVariablesGetTheirTextsBackWhenNothingIsMade) {
  OT_DATA_NODE syntax = call_->stringv("old syntax"), style = call_->stringv("old style");
  auto text = [](const OT_DATA_NODE& v) {
    return std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(v.value)));
  };
  // A NULL action: -1 with the NULL flag, the texts as they were.
  EXPECT_EQ(Integer(RZ_GenerateHTMLForm, a_object_,
                    {call_->refv(&syntax), call_->refv(&style), call_->stringv("go", true)}, 0x0501),
            -1);
  EXPECT_EQ(text(syntax), "old syntax");
  EXPECT_EQ(text(style), "old style");
  // A NULL row of the longer form as well.
  EXPECT_EQ(Integer(RZ_GenerateHTMLForm, a_object_,
                    {call_->refv(&syntax), call_->refv(&style), call_->stringv("go"), ScriptCall::longv(1, true),
                     ScriptCall::longv(2), ScriptCall::intv(1), ScriptCall::intv(2)},
                    0x0501),
            -1);
  EXPECT_EQ(text(syntax), "old syntax");
  // With three arguments the control is asked; it has no HTML form yet: it
  // cleared both texts.
  EXPECT_EQ(Integer(RZ_GenerateHTMLForm, a_object_, {call_->refv(&syntax), call_->refv(&style), call_->stringv("go")}),
            -1);
  EXPECT_EQ(text(syntax), "");
  EXPECT_EQ(text(style), "");

  EXPECT_EQ(Integer(RZ_SetHTMLAction, a_object_, {call_->stringv("go"), call_->stringv("", true)}, 0x0501), -1);
  EXPECT_EQ(Integer(RZ_SetHTMLAction, call_->child(nullptr), {call_->stringv("go"), call_->stringv("")}), -1);
  EXPECT_EQ(Integer(RZ_SetHTMLAction, a_object_, {call_->stringv("go"), call_->stringv("")}), -5);
}

}  // namespace

TEST_F(TransferMethods, AResultSetObjectReleasesItsResultSetOnceWhenDestroyed) {
  OT_DATA_NODE variable{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), uint16_t(KV_SYSCLASS_RESULTSET)};
  ASSERT_EQ(Integer(RZ_GenerateResultSet_RS, a_object_, {call_->system_refv(&variable)}), 1);
  auto* results = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(variable.value));
  ASSERT_NE(results, nullptr);
  auto* rs = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(ob_get_ulong_field(session_->ctx(), results, 1)));
  ASSERT_NE(rs, nullptr);
  // Two references of the test's own beside the object's: after the
  // object's destroy event one of them is the last but one.
  rs->lpVtbl->AddRef(rs);
  EXPECT_EQ(rs->lpVtbl->AddRef(rs), 3u);
  EXPECT_EQ(ob_destroy_obinst(session_->ctx(), results), 1);
  EXPECT_EQ(rs->lpVtbl->Release(rs), 1u);
  EXPECT_EQ(rs->lpVtbl->Release(rs), 0u);

  // An object without a result set releases nothing.
  OB_OBJECT* empty = nullptr;
  ob_instantiate_system_object(session_->ctx(), KV_SYSCLASS_RESULTSET, &empty);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ob_destroy_obinst(session_->ctx(), empty), 1);
}
