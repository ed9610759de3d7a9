// The forms under which the system class library declares the engine's
// script methods, against what the methods read and answer: every slot of
// the control, the data store and the transaction object bound to one of
// these exports is called with arguments of its declared forms on an object
// without window, and the method reads exactly those arguments, raises
// nothing and answers a result of the declared type.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "kvobinst.h"
#include "kvsysclass.h"
#include "method_fixture.h"
#include "script_call.h"
#include "sysbind_source_rows.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using Method = int32_t(KVAPI*)(obThis*, uint32_t);

// The methods whose argument reads the engine fixes and that read every
// argument before they look for the control's window.
#define RZ_FORM_METHOD(name) {"RZ_" #name, RZ_##name},
const std::map<std::string, Method> kMethods = {
    // clang-format off
    RZ_FORM_METHOD(CanUndo) RZ_FORM_METHOD(Clear) RZ_FORM_METHOD(Copy) RZ_FORM_METHOD(Cut)
    RZ_FORM_METHOD(LineCount) RZ_FORM_METHOD(Paste) RZ_FORM_METHOD(Position) RZ_FORM_METHOD(ReplaceText)
    RZ_FORM_METHOD(Scroll) RZ_FORM_METHOD(SelectedLength) RZ_FORM_METHOD(SelectedLine) RZ_FORM_METHOD(SelectedStart)
    RZ_FORM_METHOD(SelectedText) RZ_FORM_METHOD(SelectText) RZ_FORM_METHOD(TextLine) RZ_FORM_METHOD(Undo)
    RZ_FORM_METHOD(GenerateHTMLForm) RZ_FORM_METHOD(GenerateResultSet) RZ_FORM_METHOD(GenerateResultSet_RS)
    RZ_FORM_METHOD(CreateFrom_RS) RZ_FORM_METHOD(GetFullState) RZ_FORM_METHOD(SetFullState)
    RZ_FORM_METHOD(GetStateStatus) RZ_FORM_METHOD(SaveAsAscii) RZ_FORM_METHOD(GetMessageText)
    RZ_FORM_METHOD(SetHTMLAction) RZ_FORM_METHOD(SyntaxFromSQL)
    // clang-format on
};
#undef RZ_FORM_METHOD

// The value type code of a declared result type.
const std::map<std::string, uint16_t> kResults = {
    {"integer", OT_INTEGER}, {"long", OT_LONG}, {"boolean", OT_BOOLEAN}, {"string", OT_STRING}};

class DeclaredForms : public rztest::SessionTest {
 protected:
  // An argument of the declared form name:type[:ref|:readonly]; the
  // variables a by-reference argument leads to live as long as the test.
  OT_DATA_NODE argument(const std::string& form) {
    const size_t colon = form.find(':');
    const size_t second = form.find(':', colon + 1);
    const std::string type = form.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    const bool ref = second != std::string::npos && form.substr(second + 1) == "ref";
    OT_DATA_NODE value{};
    if (type == "string") {
      value = call_->stringv(ref ? "" : "a");
    } else if (type == "blob") {
      value = call_->blobv("KV");
    } else if (type == "long") {
      value = ScriptCall::longv(1);
    } else if (type == "integer" || type == "rzbuffer") {
      value = ScriptCall::intv(type == "rzbuffer" ? 0 : 1);
    } else if (type == "resultset") {
      value = ScriptCall::objectv(nullptr, KV_SYSCLASS_RESULTSET);
    } else {
      ADD_FAILURE() << "no argument of type " << type;
    }
    if (!ref) return value;
    variables_.push_back(value);
    return type == "resultset" ? call_->system_refv(&variables_.back()) : call_->refv(&variables_.back());
  }
  std::deque<OT_DATA_NODE> variables_;
};

TEST_F(DeclaredForms, EachSlotsArgumentsAreThoseItsMethodReads) {
  std::map<std::string, OB_OBJECT*> objects = {{"rowscriber", call_->child(nullptr)},
                                               {"datastore", call_->datastore()},
                                               {"transaction", call_->transaction(nullptr)}};
  std::map<std::string, int> slots;
  for (const std::vector<std::string>& row : source_rows("function")) {
    const std::string bind = flag_of(row, "bind");
    const std::string late = "late:kvrze70j.dll:";
    if (!objects.count(row[1]) || bind.rfind(late, 0) != 0) continue;
    const auto method = kMethods.find(bind.substr(late.size()));
    if (method == kMethods.end()) continue;
    SCOPED_TRACE(row[1] + " " + row[2] + " " + row[3]);
    std::vector<OT_DATA_NODE> args;
    for (size_t k = 5; k < row.size() && row[k].find('=') == std::string::npos; ++k) args.push_back(argument(row[k]));
    const ScriptResult r = call_->call(method->second, objects[row[1]], args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, 0) << r.error_text;
    ASSERT_TRUE(r.set);
    ASSERT_TRUE(kResults.count(row[4])) << row[4];
    EXPECT_EQ(r.item.type, kResults.at(row[4]));
    EXPECT_EQ(call_->arguments_read(), args.size());
    ++slots[row[1]];
  }
  // The control's sixteen edit methods, its state, result-set, text and
  // HTML methods and both names of getmessagetext; the data store's
  // createfrom and the same methods without those only a control has; the
  // transaction object's two syntax methods.
  EXPECT_EQ(slots, (std::map<std::string, int>{{"rowscriber", 33}, {"datastore", 18}, {"transaction", 2}}));
}

}  // namespace
