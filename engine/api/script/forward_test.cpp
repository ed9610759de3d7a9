// The methods that forward one private message: what each sends, how the
// control's answer becomes its result, its defaults without a window and
// with NULL arguments, the column argument and the refusals of protected
// sessions.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "method_fixture.h"
#include "script_call.h"
#include "script_local.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

// What the control heard, and what it answers.
struct Heard {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::string text;  // the text lParam addressed, for the text methods
};
// The recording calls are plain functions without a context argument, so what they hear and answer
// is kept in these variables. SetUp resets them for each test, and the loops clear them again for
// each case.
std::vector<Heard> heard;
LRESULT answer = 0;
const char* stored_text = nullptr;  // the select text the control hands out
// Holds copies of the texts, so they are compared by content and not by address.
std::vector<std::string> freed;
// Set only while lParam is a text address. For the row methods it is a number such as 7, which
// must not be read as a pointer.
bool lparam_is_text = false;

LRESULT KVAPI record_send(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  Heard h{message, wparam, lparam, ""};
  // A null lParam leaves the text empty, so a test has to look at lparam to tell no text from an
  // empty one.
  if (lparam_is_text && lparam) h.text = reinterpret_cast<const char*>(lparam);
  // For GetSQLSelect lParam is the address of the forwarder's pointer, and the text is handed out
  // by writing there. Dropping const does no harm, since the forwarder copies the text and
  // free_text below only records it.
  if (message == 1339 && stored_text) *reinterpret_cast<char**>(lparam) = const_cast<char*>(stored_text);
  heard.push_back(h);
  return answer;
}
// The 0 for an unknown name is what rzScriptColumnArg turns into the runtime error and a NULL
// argument.
int16_t KVAPI column_named(HWND, const char* name) {
  if (strcmp(name, "price") == 0) return 3;
  if (strcmp(name, "amount_total") == 0) return 1002;
  return 0;
}
// Notes the text without releasing it, because the texts handed out are string literals.
int32_t KVAPI free_text(HWND, char* text) {
  freed.emplace_back(text);
  return 0;
}
const RzScriptWays kRecording = {record_send, column_named, free_text};

// A script method has no parameter for a row, so forward() leaves the row here just before the
// call and recorded() picks it up.
const RzForwardRow* current_row = nullptr;
int32_t KVAPI recorded(obThis* ctx, uint32_t argc) { return rzScriptForward(ctx, argc, *current_row, kRecording); }

// A protected method: refused before it reads its argument, else it answers
// its row argument.
const char* current_name_ = nullptr;
int32_t KVAPI refusing(obThis* ctx, uint32_t) {
  // A refusal returns 0 and sets no result, which the last test checks through code and set.
  if (rzScriptRefuse(ctx, current_name_)) return 0;
  int32_t null = 0;
  rzScriptResult(ctx, RzResultKind::Long, ot_get_longarg(ctx, &null), null != 0);
  return 1;
}

// The type words of the results, written out again instead of shared with the table in frame.cpp,
// so a changed word there fails here.
constexpr uint16_t kInteger = 1, kLong = 2, kBoolean = 7, kString = 6, kBorder = 0x4004;

class ForwardTest : public rztest::MethodTest {
 protected:
  void SetUp() override {
    MethodTest::SetUp();
    heard.clear();
    freed.clear();
    answer = 0;
    stored_text = nullptr;
    lparam_is_text = false;
  }
  // Runs one method by its script name, on the bound object unless another is given. An unknown
  // name fails the test and returns an empty result, so the null row is never used.
  ScriptResult forward(const char* name, std::vector<OT_DATA_NODE> args, OB_OBJECT* object = nullptr) {
    current_row = rzForwardRow(name);
    EXPECT_NE(current_row, nullptr) << name;
    if (!current_row) return {};
    return call_->call(recorded, object ? object : bound_, std::move(args));
  }
};

// Each case gives the arguments and the control's answer, then the message and parameters expected
// at the control, then the type, flags and value of the result.
TEST_F(ForwardTest, EachMethodSendsItsMessageAndMapsTheAnswer) {
  const OT_DATA_NODE row7 = ScriptCall::longv(7);
  struct Case {
    const char* name;
    std::vector<OT_DATA_NODE> args;
    LRESULT answer;
    UINT message;
    // Column -2 is expected as 0xFFFFFFFE, its sign extended to a WPARAM of 32 bits.
    WPARAM wparam;
    LPARAM lparam;
    uint16_t type, flags;
    // Results other than Long and String are cut to 16 bits without sign, so -1 is expected as
    // 0xFFFF and -5 as 0xFFFB. Long results keep 32 bits, so there -1 stays -1.
    int32_t value;
  };
  const Case cases[] = {
      {"AcceptText", {}, 0, 1338, 0, 0, kInteger, 0x0500, 1},
      {"AcceptText", {}, -2, 1338, 0, 0, kInteger, 0x0500, 0xFFFF},
      {"DeleteRow", {row7}, -3, 1307, 0, 7, kInteger, 0x0500, 0xFFFF},
      {"DeleteRow", {row7}, 5, 1307, 0, 7, kInteger, 0x0500, 5},
      {"DeletedCount", {}, 70000, 1321, 0, 0, kLong, 0x1D00, 70000},
      {"Filter", {}, -9, 1310, 0, 0, kInteger, 0x0500, 1},
      {"FilteredCount", {}, 3, 1322, 0, 0, kLong, 0x1D00, 3},
      {"GetBorderStyle", {ScriptCall::intv(2)}, 4, 1343, 2, 0, kBorder, 0x0502, 4},
      {"GetBorderStyle", {ScriptCall::intv(9)}, -2, 1343, 9, 0, kBorder, 0x0503, 0xFFFE},
      {"GetClickedColumn", {}, -4, 1335, 0, 0, kInteger, 0x0500, 0xFFFF},
      {"GetClickedRow", {}, 12, 1336, 0, 0, kLong, 0x1D00, 12},
      {"GetClickedRow", {}, -7, 1336, 0, 0, kLong, 0x1D00, -1},
      {"GetColumn", {}, -5, 1314, 0, 0, kInteger, 0x0500, 0xFFFB},
      {"GetRow", {}, 100000, 1313, 0, 0, kLong, 0x1D00, 100000},
      {"GetSelectedRow", {ScriptCall::longv(0)}, -2, 1334, 0, 0, kLong, 0x1D00, -1},
      {"InsertRow", {row7}, -3, 1312, 0, 7, kLong, 0x1D00, -3},
      {"IsSelected", {row7}, 1, 1337, 0, 7, kBoolean, 0x0500, 1},
      {"IsSelected", {row7}, -1, 1337, 0, 7, kBoolean, 0x0500, 0},
      {"ModifiedCount", {}, 2, 1323, 0, 0, kLong, 0x1D00, 2},
      {"Reset", {}, 0, 1329, 0, 0, kInteger, 0x0500, 0xFFFF},
      {"Reset", {}, 1, 1329, 0, 0, kInteger, 0x0500, 1},
      {"ReselectRow", {row7}, -1, 1342, 0, 7, kInteger, 0x0500, 0xFFFF},
      {"RowCount", {}, 65536, 1320, 0, 0, kLong, 0x1D00, 65536},
      {"ScrollNextPage", {}, -3, 1318, 0, 0, kLong, 0x1D00, -1},
      {"ScrollNextRow", {}, 4, 1316, 0, 0, kLong, 0x1D00, 4},
      {"ScrollPriorPage", {}, 2, 1319, 0, 0, kLong, 0x1D00, 2},
      {"ScrollPriorRow", {}, -8, 1317, 0, 0, kLong, 0x1D00, -1},
      {"ScrollToRow", {row7}, -5, 1315, 0, 7, kInteger, 0x0500, 1},
      {"SelectRow", {row7, ScriptCall::intv(1)}, 0, 1333, 1, 7, kInteger, 0x0500, 1},
      {"SelectRow", {ScriptCall::longv(0), ScriptCall::intv(0)}, -1, 1333, 0, 0, kInteger, 0x0500, 0xFFFF},
      {"SetBorderStyle", {ScriptCall::intv(-2), ScriptCall::intv(5)}, -2, 1344, 0xFFFFFFFE, 5, kInteger, 0x0500,
       0xFFFF},
      {"SetTabOrder", {ScriptCall::intv(3), ScriptCall::intv(30)}, 10, 1330, 3, 30, kInteger, 0x0500, 10},
      {"SetTabOrder", {ScriptCall::intv(3), ScriptCall::intv(30)}, -2, 1330, 3, 30, kInteger, 0x0500, 0xFFFF},
      {"Sort", {}, 0, 1308, 0, 0, kInteger, 0x0500, 1},
      {"Sort", {}, -1, 1308, 0, 0, kInteger, 0x0500, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " answering " + std::to_string(c.answer));
    // SetUp runs once for the whole table, so without this the count below would include the sends
    // of earlier cases.
    heard.clear();
    answer = c.answer;
    ScriptResult r = forward(c.name, c.args);
    // The code is 1 even where the control answers a failure; only the value tells the script.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.set);
    EXPECT_EQ(r.error, 0);
    // An ASSERT, because the lines below read heard[0], which does not exist if nothing was sent.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, c.message);
    EXPECT_EQ(heard[0].wparam, c.wparam);
    EXPECT_EQ(heard[0].lparam, c.lparam);
    EXPECT_EQ(uint16_t(r.item.type), c.type);
    EXPECT_EQ(uint16_t(r.item.flags), c.flags);
    EXPECT_EQ(static_cast<int32_t>(r.item.value), c.value);
  }
}

TEST_F(ForwardTest, TextMethodsPassTheTextAndCopyWhatTheControlHandsOut) {
  // The cases of the first table send text addresses, so the recorder may read lParam as a text.
  lparam_is_text = true;
  struct Case {
    const char* name;
    bool null_text;
    LRESULT answer;
    std::string sent;
    // Tells a null lParam from an empty text, since the recorder notes both as "".
    bool sent_none;
    uint16_t flags;
    int32_t value;
  };
  const Case cases[] = {
      {"SetFilter", false, 1, "price > 3", false, 0x0500, 1},
      {"SetFilter", true, -1, "", true, 0x0500, 0xFFFF},  // sent as no text; the result is not NULL
      {"SetSort", true, 0, "", true, 0x0500, 1},
      {"SetSort", false, -3, "price d", false, 0x0500, 0xFFFF},
      {"SetSQLSelect", false, 0, "select a from t", false, 0x0500, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.null_text ? " NULL" : " ") + c.sent);
    heard.clear();
    answer = c.answer;
    // A NULL argument still carries the text "ignored", so a forwarder that passed it on would be
    // caught by both the lparam and the text check.
    ScriptResult r = forward(c.name, {call_->stringv(c.null_text ? "ignored" : c.sent.c_str(), c.null_text)});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].lparam == 0, c.sent_none);
    EXPECT_EQ(heard[0].text, c.sent);
    EXPECT_EQ(uint16_t(r.item.flags), c.flags);
    EXPECT_EQ(static_cast<int32_t>(r.item.value), c.value);
  }
  // Off again before GetSQLSelect, whose lParam is the address of a pointer and not of a text.
  lparam_is_text = false;

  // The current column's name: a copy of the control's text; none gives "".
  char name[] = "price";
  const struct {
    LRESULT answer;
    const char* text;
  } names[] = {{reinterpret_cast<LRESULT>(name), "price"}, {0, ""}};
  for (const auto& n : names) {
    heard.clear();
    answer = n.answer;
    ScriptResult r = forward("GetColumnName", {});
    ASSERT_EQ(heard.size(), 1u);
    // The same message as GetColumn; the wParam of 1 is what asks for the name instead of the
    // number.
    EXPECT_EQ(heard[0].message, 1314u);
    EXPECT_EQ(heard[0].wparam, 1u);
    EXPECT_EQ(uint16_t(r.item.type), kString);
    EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
    EXPECT_EQ(r.text, n.text);
    // The result's value is the address of its text. Were it the address of the local array, the
    // script would hold the control's own buffer and not a copy.
    EXPECT_NE(reinterpret_cast<const char*>(static_cast<uintptr_t>(r.item.value)), name);
  }

  // The select text: copied when the answer is >= 0, given back to the
  // control whenever it stored one.
  const struct {
    const char* stored;
    LRESULT answer;
    const char* result;
  } selects[] = {{"SELECT a FROM t", 0, "SELECT a FROM t"}, {"SELECT b", -1, ""}, {nullptr, 0, ""}};
  for (const auto& s : selects) {
    heard.clear();
    freed.clear();
    stored_text = s.stored;
    answer = s.answer;
    ScriptResult r = forward("GetSQLSelect", {});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, 1339u);
    // The method takes no argument, yet lParam must be set: it is where the control stores its
    // text.
    EXPECT_NE(heard[0].lparam, 0);
    EXPECT_EQ(r.text, s.result);
    EXPECT_EQ(uint16_t(r.item.flags), 0x0D00);
    // In the second case the answer -1 makes the result empty, but "SELECT b" must still be given
    // back once. With nothing stored there must be no call at all.
    EXPECT_EQ(freed, s.stored ? std::vector<std::string>{s.stored} : std::vector<std::string>{});
  }
}

// The result is the row's fallback in both situations; the lowest flag bit tells them apart for
// DeleteRow and the like, 0x0500 being a plain result and 0x0501 a NULL one.
TEST_F(ForwardTest, WithoutAWindowOrWithANullArgumentTheControlIsNotTouched) {
  struct Case {
    const char* name;
    std::vector<OT_DATA_NODE> args;
    // Chooses the object: true runs on the one with a window, so that only the NULL argument can
    // stop the send.
    bool bound;
    uint16_t type, flags;
    int32_t value;
  };
  const OT_DATA_NODE row = ScriptCall::longv(2), null_row = ScriptCall::longv(2, true);
  const Case cases[] = {
      {"RowCount", {}, false, kLong, 0x1D00, 0},
      {"Filter", {}, false, kInteger, 0x0500, 1},
      {"AcceptText", {}, false, kInteger, 0x0500, 0xFFFF},
      {"GetClickedRow", {}, false, kLong, 0x1D00, -1},
      {"IsSelected", {row}, false, kBoolean, 0x0500, 0},
      {"GetColumnName", {}, false, kString, 0x0D00, 0},
      // The column argument reports NULL without a window.
      {"GetBorderStyle", {ScriptCall::intv(1)}, false, kBorder, 0x0503, 0},
      {"SetTabOrder", {ScriptCall::intv(1), ScriptCall::intv(2)}, false, kInteger, 0x0501, 0xFFFF},
      {"DeleteRow", {null_row}, true, kInteger, 0x0501, 0xFFFF},
      {"IsSelected", {null_row}, true, kBoolean, 0x0501, 0},
      {"SelectRow", {row, ScriptCall::intv(1, true)}, true, kInteger, 0x0501, 0xFFFF},
      {"SetBorderStyle", {ScriptCall::intv(1, true), ScriptCall::intv(1)}, true, kInteger, 0x0501, 0xFFFF},
      {"SetTabOrder", {ScriptCall::intv(1), ScriptCall::intv(2, true)}, true, kInteger, 0x0501, 0xFFFF},
      {"SetSQLSelect", {call_->stringv("x", true)}, true, kInteger, 0x0501, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.bound ? " with a NULL argument" : " without a window"));
    heard.clear();
    // No case expects 99, so a value taken from the answer would show. Filter gives 1 either way,
    // and there only the empty record proves that nothing was sent.
    answer = 99;
    ScriptResult r = forward(c.name, c.args, c.bound ? bound_ : unbound_);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.set);
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(uint16_t(r.item.type), c.type);
    EXPECT_EQ(uint16_t(r.item.flags), c.flags);
    // The value of a text result is an address that differs from run to run, so the text itself is
    // compared and the table's 0 is unused.
    if (c.type == kString) {
      EXPECT_EQ(r.text, "");
    } else {
      EXPECT_EQ(static_cast<int32_t>(r.item.value), c.value);
    }
  }
}

TEST_F(ForwardTest, AColumnByNameIsLookedUpAndAnUnknownNameIsARuntimeError) {
  answer = 1;
  // The lookup gives 3 for this name, and that number reaches the control as wParam.
  ScriptResult r = forward("GetBorderStyle", {call_->stringv("price")});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].wparam, 3u);
  EXPECT_EQ(uint16_t(r.item.flags), 0x0502);
  EXPECT_EQ(r.error, 0);

  heard.clear();
  // The column is read before the order number: the name becomes 1002 in wParam and 20 arrives in
  // lParam.
  r = forward("SetTabOrder", {call_->stringv("amount_total"), ScriptCall::intv(20)});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].wparam, 1002u);
  EXPECT_EQ(heard[0].lparam, 20);

  // One name too short, one too long and one empty; the lookup answers 0 for each of them.
  for (const char* name : {"pric", "price_", ""}) {
    SCOPED_TRACE(name);
    heard.clear();
    r = forward("GetBorderStyle", {call_->stringv(name)});
    EXPECT_TRUE(heard.empty());
    // The method still returns 1 and sets a NULL result, although the error is raised; the error
    // is reported beside the result, not instead of it.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, 20506);
    EXPECT_EQ(r.error_text, "不適切なロウスクライバの行/カラムが指定されました");
    EXPECT_EQ(uint16_t(r.item.type), kBorder);
    EXPECT_EQ(uint16_t(r.item.flags), 0x0503);
  }
}

TEST_F(ForwardTest, ProtectedSessionsRefuseByTheMethodsBitsAndNameTheMethod) {
  const char* names[] = {"Retrieve",   "Update",      "Print",    "PrintCancel",    "SaveAs",
                         "ImportFile", "SaveAsAscii", "SetTrans", "SetTransObject", "ResetTransObject"};
  // Which of the names each word refuses: by the database bit 2, by the
  // printing bit 6, by any bit.
  struct Case {
    uint32_t word;
    // Runs parallel to names: entry i says whether names[i] is refused, so a name added above
    // needs an entry in each case.
    std::vector<bool> refused;
  };
  // The word 0x40 refuses PrintCancel and the three methods that test any bit, but not Print,
  // which tests the database bit. The last two words have bit 6 clear and bit 2 set, so
  // PrintCancel alone runs.
  const Case cases[] = {
      {0, {false, false, false, false, false, false, false, false, false, false}},
      {4, {true, true, true, false, true, true, true, true, true, true}},
      {0x40, {false, false, false, true, true, true, true, false, false, false}},
      {0xFFFFFF9F, {true, true, true, false, true, true, true, true, true, true}},
      {0xFFFFFFBF, {true, true, true, false, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    // The words with the top bit set become negative as int; rzScriptRefuse casts back to unsigned
    // before it tests the bits.
    session_->protect(static_cast<int>(c.word));
    for (size_t i = 0; i < std::size(names); ++i) {
      SCOPED_TRACE(std::string(names[i]) + " under " + std::to_string(c.word));
      // Passed through a variable for the same reason as the row: the method's signature has no
      // place for it.
      current_name_ = names[i];
      ScriptResult r = call_->call(refusing, bound_, {ScriptCall::longv(1)});
      EXPECT_EQ(r.code, c.refused[i] ? 0 : 1);
      EXPECT_EQ(r.error, c.refused[i] ? 20569 : 0);
      if (c.refused[i]) {
        EXPECT_EQ(r.error_text, "関数 " + std::string(names[i]) + " を保護されたランタイム セッションから呼び出すことはできません");
        EXPECT_FALSE(r.set);
      }
    }
  }
  // The forwarding methods run in any protected session.
  session_->protect(-1);
  // All bits are set now, and RowCount is still sent, because rzScriptForward does not call
  // rzScriptRefuse.
  answer = 5;
  heard.clear();
  ScriptResult r = forward("RowCount", {});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
