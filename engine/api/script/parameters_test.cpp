// Update, Print, PrintCancel, SaveAs and the imports: the parameters each
// sends for its arguments (the import record field by field), how the
// control's answer becomes the result, no window, NULL arguments and the
// refusals of protected sessions.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "rows/api/rzimport.h"
#include "method_fixture.h"
#include "script_call.h"
#include "script_local.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

struct Heard {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::string text;            // the save-as file name lParam addresses
  bool has_request = false;    // the import record lParam addresses
  RZ_IMPORT_REQUEST request{};
  std::string source;          // the record's source text
};
std::vector<Heard> heard;
LRESULT answer = 0;

// Everything lParam addresses is copied here, during the send, because the caller's buffers need
// not outlive the method call that the test checks afterwards.
LRESULT KVAPI record_send(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  Heard h{message, wparam, lparam, "", false, {}, ""};
  if (message == 1305 && lparam) h.text = reinterpret_cast<const char*>(lparam);
  if (message == 1328 && lparam) {
    h.has_request = true;
    memcpy(&h.request, reinterpret_cast<const void*>(lparam), sizeof h.request);
    // The memcpy copies only the pointer to the source text, so the text itself is kept
    // separately. Later checks compare request.source with null but never read through it.
    if (h.request.source) h.source = h.request.source;
  }
  heard.push_back(h);
  return answer;
}
// The only known column is "price", number 3. Any other name gives 0, which the import methods
// turn into runtime error 20506.
int16_t KVAPI column_named(HWND, const char* name) { return strcmp(name, "price") == 0 ? 3 : 0; }
int32_t KVAPI no_free(HWND, char*) { return 0; }
const RzScriptWays kRecording = {record_send, column_named, no_free};

// The methods under test take their ways as a third argument. These wrappers fix it to kRecording
// and so fit the two-argument Method type that the case tables and run use.
int32_t KVAPI update(obThis* ctx, uint32_t argc) { return rzScriptUpdate(ctx, argc, kRecording); }
int32_t KVAPI print(obThis* ctx, uint32_t argc) { return rzScriptPrintMethod(ctx, argc, kRecording); }
int32_t KVAPI print_cancel(obThis* ctx, uint32_t argc) { return rzScriptPrintCancelMethod(ctx, argc, kRecording); }
int32_t KVAPI save_as(obThis* ctx, uint32_t argc) { return rzScriptSaveAs(ctx, argc, kRecording); }
// The three imports share one function and differ only in the source they name, which reaches the
// record as kind 1 for the clipboard, 2 for a string and 3 for a file.
int32_t KVAPI import_clipboard(obThis* ctx, uint32_t argc) {
  return rzScriptImport(ctx, argc, RzImportFrom::Clipboard, kRecording);
}
int32_t KVAPI import_file(obThis* ctx, uint32_t argc) {
  return rzScriptImport(ctx, argc, RzImportFrom::File, kRecording);
}
int32_t KVAPI import_string(obThis* ctx, uint32_t argc) {
  return rzScriptImport(ctx, argc, RzImportFrom::String, kRecording);
}

using Method = int32_t(KVAPI*)(obThis*, uint32_t);

// The value stays in place when null is set. A method that overlooked the flag would therefore
// find a usable argument and send a message, which the tests would notice.
OT_DATA_NODE boolv(bool value, bool null = false) {
  return OT_DATA_NODE{value ? 1u : 0u, static_cast<uint16_t>(0x0500 | (null ? OT_FLAG_NULL : 0)), OT_BOOLEAN};
}
// A save-as type: a value of the system enumeration.
OT_DATA_NODE typev(int16_t value, bool null = false) {
  // Going through uint16_t keeps a negative type from filling the upper bits of the value.
  return OT_DATA_NODE{static_cast<uint16_t>(value), static_cast<uint16_t>(0x0502 | (null ? OT_FLAG_NULL : 0)),
                      0x4021};
}

constexpr uint16_t kInteger = 1, kLong = 2;

class ParametersTest : public rztest::MethodTest {
 protected:
  void SetUp() override {
    MethodTest::SetUp();
    heard.clear();
    answer = 0;
  }
  // Clearing heard first means that one entry afterwards is the message of this very call. Without
  // an object the bound child is used; tests of a missing window pass unbound_. The arguments are
  // taken by value, so the nodes in a case table stay as they are.
  ScriptResult run(Method method, std::vector<OT_DATA_NODE> args, OB_OBJECT* object = nullptr) {
    heard.clear();
    return call_->call(method, object ? object : bound_, std::move(args));
  }
};

TEST_F(ParametersTest, UpdatePrintAndSaveAsSendTheirFlagsAndMapTheAnswer) {
  struct Case {
    const char* what;
    Method method;
    std::vector<OT_DATA_NODE> args;
    LRESULT answer;
    UINT message;
    WPARAM wparam;
    std::string file;
    int16_t value;
  };
  // Flags arrive inverted: an argument of false sends 1, for Update and Print alike. SaveAs packs
  // two arguments into wParam, the type plus one, negated when headings are wanted: 7 without
  // headings gives 8, 0 with headings gives -1. Adding one is what lets type 0 carry a sign. Types
  // 14 and 15 both come out with size 15. The answers map differently too: Print fails on -1
  // alone, so -2 still yields 1, and PrintCancel yields 1 whatever comes back.
  const Case cases[] = {
      {"Update", update, {}, 1, 1304, 0, "", 1},
      {"Update true", update, {boolv(true)}, 0, 1304, 0, "", 1},
      {"Update false", update, {boolv(false)}, 0, 1304, 1, "", 1},
      {"Update true true", update, {boolv(true), boolv(true)}, 0, 1304, 0, "", 1},
      {"Update false false", update, {boolv(false), boolv(false)}, -1, 1304, 1, "", -1},
      {"Update true false", update, {boolv(true), boolv(false)}, -3, 1304, 0, "", -1},
      {"Print", print, {}, 0, 1303, 0, "", 1},
      {"Print true", print, {boolv(true)}, 5, 1303, 0, "", 1},
      {"Print false", print, {boolv(false)}, -1, 1303, 1, "", -1},
      {"Print answered -2", print, {}, -2, 1303, 0, "", 1},
      {"PrintCancel", print_cancel, {}, -1, 1351, 0, "", 1},
      {"PrintCancel while printing", print_cancel, {}, 1, 1351, 0, "", 1},
      {"SaveAs", save_as, {}, 0, 1305, static_cast<WPARAM>(-2), "", 1},
      {"SaveAs 14 false", save_as, {call_->stringv("a.txt"), typev(14), boolv(false)}, 0, 1305, 15, "a.txt", 1},
      {"SaveAs 15 true", save_as, {call_->stringv("b.csv"), typev(15), boolv(true)}, 3, 1305,
       static_cast<WPARAM>(-15), "b.csv", 1},
      {"SaveAs 0 true", save_as, {call_->stringv("c"), typev(0), boolv(true)}, 0, 1305, static_cast<WPARAM>(-1),
       "c", 1},
      {"SaveAs 7 false failing", save_as, {call_->stringv("d"), typev(7), boolv(false)}, -1, 1305, 8, "d", -1},
  };
  // The update lParam: 1 keeps the update flags.
  const LPARAM update_lparams[] = {0, 0, 0, 0, 1, 1};
  // The index walks update_lparams alongside cases. That array has six entries, for the six Update
  // rows at the top, so a new Update row has to stay in that leading block and get its own entry
  // at the same position.
  size_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer = c.answer;
    ScriptResult r = run(c.method, c.args);
    // The code stays 1 even where the control reports failure; that shows only in the result
    // value.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, 0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, c.message);
    EXPECT_EQ(heard[0].wparam, c.wparam);
    if (c.message == 1305) {
      // A call without a file name must send a null lParam, not the address of an empty string.
      EXPECT_EQ(heard[0].lparam == 0, c.file.empty());
      EXPECT_EQ(heard[0].text, c.file);
    } else if (c.message == 1304) {
      EXPECT_EQ(heard[0].lparam, update_lparams[index]);
    } else {
      EXPECT_EQ(heard[0].lparam, 0);
    }
    EXPECT_EQ(uint16_t(r.item.type), kInteger);
    EXPECT_EQ(uint16_t(r.item.flags), 0x0500);
    EXPECT_EQ(static_cast<int16_t>(r.item.value), c.value);
    ++index;
  }
}

TEST_F(ParametersTest, WithoutAWindowOrWithANullArgumentNothingIsSent) {
  struct Case {
    const char* what;
    Method method;
    std::vector<OT_DATA_NODE> args;
    bool bound;
    uint16_t type, flags;
  };
  // The two reasons for sending nothing differ in the flags. For the methods returning an integer,
  // a missing window gives a plain -1 (0x0500), while a NULL argument gives a NULL result (0x0501)
  // that still holds -1.
  const Case cases[] = {
      {"Update", update, {}, false, kInteger, 0x0500},
      {"Update NULL accept", update, {boolv(true, true)}, true, kInteger, 0x0501},
      {"Update NULL reset", update, {boolv(true), boolv(false, true)}, true, kInteger, 0x0501},
      {"Print", print, {}, false, kInteger, 0x0500},
      {"Print NULL", print, {boolv(true, true)}, true, kInteger, 0x0501},
      {"PrintCancel", print_cancel, {}, false, kInteger, 0x0500},
      {"SaveAs", save_as, {}, false, kInteger, 0x0500},
      {"SaveAs NULL name", save_as, {call_->stringv("x", true), typev(1), boolv(true)}, true, kInteger, 0x0501},
      {"SaveAs NULL type", save_as, {call_->stringv("x"), typev(1, true), boolv(true)}, true, kInteger, 0x0501},
      {"SaveAs NULL headings", save_as, {call_->stringv("x"), typev(1), boolv(true, true)}, true, kInteger, 0x0501},
      // The import range reader reports NULL without a window.
      {"ImportClipboard", import_clipboard, {ScriptCall::longv(2)}, false, kLong, 0x1D01},
      {"ImportString", import_string, {call_->stringv("a\tb")}, false, kLong, 0x1D01},
      {"ImportString NULL text", import_string, {call_->stringv("a", true)}, true, kLong, 0x1D01},
      {"ImportString NULL first row", import_string, {call_->stringv("a"), ScriptCall::longv(1, true)}, true, kLong,
       0x1D01},
      {"ImportFile NULL last column",
       import_file,
       {call_->stringv("f.txt"), ScriptCall::longv(1), ScriptCall::longv(2), ScriptCall::intv(1),
        ScriptCall::intv(2, true)},
       true,
       kLong,
       0x1D01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An answer of 7 differs from the expected -1, so a result taken from the control would stand
    // out.
    answer = 7;
    ScriptResult r = run(c.method, c.args, c.bound ? bound_ : unbound_);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(uint16_t(r.item.type), c.type);
    EXPECT_EQ(uint16_t(r.item.flags), c.flags);
    // An integer result is meaningful in its low 16 bits only, so it is narrowed before the
    // comparison; a long uses all 32.
    EXPECT_EQ(c.type == kLong ? static_cast<int32_t>(r.item.value) : static_cast<int16_t>(r.item.value), -1);
  }
}

TEST_F(ParametersTest, TheImportRecordCarriesTheSourceAndTheRange) {
  struct Case {
    const char* what;
    Method method;
    std::vector<OT_DATA_NODE> args;
    int16_t kind;
    std::string source;
    int32_t first_row, last_row;
    int16_t first_column, last_column, first_target;
  };
  // Arguments left out become first row 1 and -1 for the other range fields. The clipboard takes
  // no source, so its range starts with the first argument: a single 3 is the first row. For
  // strings and files the range starts with the second. A column may be given by name, and "price"
  // arrives as 3.
  const Case cases[] = {
      {"the clipboard", import_clipboard, {}, 1, "", 1, -1, -1, -1, -1},
      {"the clipboard from row 3", import_clipboard, {ScriptCall::longv(3)}, 1, "", 3, -1, -1, -1, -1},
      {"a text", import_string, {call_->stringv("a\t1")}, 2, "a\t1", 1, -1, -1, -1, -1},
      {"a text, rows 2 to 4", import_string, {call_->stringv("x"), ScriptCall::longv(2), ScriptCall::longv(4)}, 2,
       "x", 2, 4, -1, -1, -1},
      {"a file, the whole range",
       import_file,
       {call_->stringv("in.txt"), ScriptCall::longv(2), ScriptCall::longv(9), ScriptCall::intv(2), ScriptCall::intv(3),
        ScriptCall::intv(4)},
       3,
       "in.txt",
       2,
       9,
       2,
       3,
       4},
      {"a text, the first column by name",
       import_string,
       {call_->stringv("t"), ScriptCall::longv(1), ScriptCall::longv(-1), call_->stringv("price"),
        ScriptCall::intv(5)},
       2,
       "t",
       1,
       -1,
       3,
       5,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer = 12;
    ScriptResult r = run(c.method, c.args);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, 1328u);
    EXPECT_EQ(heard[0].wparam, 0u);
    ASSERT_TRUE(heard[0].has_request);
    const RZ_IMPORT_REQUEST& q = heard[0].request;
    // The unary plus yields a value, so EXPECT_EQ binds its reference to a temporary and not to
    // the record's field.
    EXPECT_EQ(+q.kind, c.kind);
    EXPECT_EQ(q.source == nullptr, c.kind == 1);
    EXPECT_EQ(heard[0].source, c.source);
    EXPECT_EQ(+q.firstRow, c.first_row);
    EXPECT_EQ(+q.lastRow, c.last_row);
    EXPECT_EQ(+q.firstColumn, c.first_column);
    EXPECT_EQ(+q.lastColumn, c.last_column);
    EXPECT_EQ(+q.firstTarget, c.first_target);
    EXPECT_EQ(uint16_t(r.item.type), kLong);
    EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
    EXPECT_EQ(static_cast<int32_t>(r.item.value), 12);
  }
  // The control's answer comes back unchanged, a failure too.
  answer = -8;
  ScriptResult r = run(import_string, {call_->stringv("a")});
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -8);
}

// The file name is the one argument here whose NULL does not stop the call or make the result
// NULL. The message goes out with a null lParam, so there is no record and the first row 2 is not
// passed on.
TEST_F(ParametersTest, AFileImportWithoutANameLeavesTheChoiceToTheControl) {
  answer = 4;
  ScriptResult r = run(import_file, {call_->stringv("", true), ScriptCall::longv(2)});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, 1328u);
  EXPECT_EQ(heard[0].lparam, 0);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D00);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), 4);
}

TEST_F(ParametersTest, TheRangesColumnNameGoesBackAndAnUnknownOneIsARuntimeError) {
  // The name's text goes back to the session's pool after the lookup; the
  // other arguments free nothing.
  std::vector<OT_DATA_NODE> args = {call_->stringv("a"), ScriptCall::longv(1), ScriptCall::longv(2),
                                    call_->stringv("price")};
  // Measured after the arguments are built, so that their own allocations do not hide the drop
  // caused by the call.
  const uint32_t before = call_->pool_bytes();
  // The call gets copies of the nodes, not of their texts. Afterwards the last node in args
  // addresses text already given back, so args must not be run a second time.
  ScriptResult r = run(import_string, args);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(+heard[0].request.firstColumn, 3);
  EXPECT_LT(call_->pool_bytes(), before);

  // A mere prefix of a known name has to fail, and before anything is sent.
  r = run(import_string, {call_->stringv("a"), ScriptCall::longv(1), ScriptCall::longv(2), call_->stringv("pric")});
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(r.error, 20506);
  EXPECT_EQ(uint16_t(r.item.flags), 0x1D01);
  EXPECT_EQ(static_cast<int32_t>(r.item.value), -1);
}

TEST_F(ParametersTest, ProtectedSessionsRefuseByTheMethodsBits) {
  struct Case {
    const char* name;
    Method method;
    std::vector<OT_DATA_NODE> args;
    uint32_t word;
    bool refused;
  };
  // Each word is a set of bits, and a method may answer to several: SaveAs is refused under 1 and
  // under 0x40. ImportString and ImportClipboard run even with every bit set.
  const Case cases[] = {
      {"Update", update, {}, 4, true},          {"Update", update, {}, 0x40, false},
      {"Print", print, {}, 4, true},            {"Print", print, {}, 0x40, false},
      {"PrintCancel", print_cancel, {}, 0x40, true}, {"PrintCancel", print_cancel, {}, 4, false},
      {"SaveAs", save_as, {}, 1, true},         {"SaveAs", save_as, {}, 0x40, true},
      {"ImportFile", import_file, {call_->stringv("f")}, 0x80000000u, true},
      {"ImportString", import_string, {call_->stringv("f")}, 0xFFFFFFFFu, false},
      {"ImportClipboard", import_clipboard, {}, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " under " + std::to_string(c.word));
    // The session is shared by the whole suite. The last word set here is cleared by the fixture's
    // TearDown, without which later tests would be refused.
    session_->protect(static_cast<int>(c.word));
    ScriptResult r = run(c.method, c.args);
    // A refusal differs from an ordinary failure: the code is 0 and no result is set, where a
    // failing method returns 1 and stores -1.
    EXPECT_EQ(r.code, c.refused ? 0 : 1);
    EXPECT_EQ(r.error, c.refused ? 20569 : 0);
    EXPECT_EQ(heard.empty(), c.refused);
    if (c.refused) {
      EXPECT_FALSE(r.set);
      // The name is part of the expected message, so it must match the method's script name
      // exactly and cannot be a free label like the one in the other tables.
      EXPECT_EQ(r.error_text, "関数 " + std::string(c.name) + " を保護されたランタイム セッションから呼び出すことはできません");
    }
  }
}

}  // namespace
