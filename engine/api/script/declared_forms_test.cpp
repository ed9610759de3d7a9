// The forms under which the system class library declares the engine's
// script methods, against what the methods read and answer: every slot of
// the control, the data store, the child object and the transaction object
// bound to a script method is called with arguments of its declared forms
// on an object without window, and the method reads those arguments (no
// more where it stops early), raises nothing and answers a result of the
// declared type.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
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

// The script methods, by export name.
#define RZ_FORM_METHOD(name) {"RZ_" #name, RZ_##name},
const std::map<std::string, Method> kMethods = {
    // clang-format off
    // the methods that forward one private message: queries
    RZ_FORM_METHOD(AcceptText) RZ_FORM_METHOD(DeleteRow) RZ_FORM_METHOD(DeletedCount) RZ_FORM_METHOD(Filter)
    RZ_FORM_METHOD(FilteredCount) RZ_FORM_METHOD(GetBorderStyle) RZ_FORM_METHOD(GetClickedColumn)
    RZ_FORM_METHOD(GetClickedRow) RZ_FORM_METHOD(GetColumn) RZ_FORM_METHOD(GetColumnName) RZ_FORM_METHOD(GetRow)
    RZ_FORM_METHOD(GetSelectedRow) RZ_FORM_METHOD(GetSQLSelect) RZ_FORM_METHOD(InsertRow) RZ_FORM_METHOD(IsSelected)
    RZ_FORM_METHOD(ModifiedCount)
    // and actions
    RZ_FORM_METHOD(Reset) RZ_FORM_METHOD(ReselectRow) RZ_FORM_METHOD(RowCount) RZ_FORM_METHOD(ScrollNextPage)
    RZ_FORM_METHOD(ScrollNextRow) RZ_FORM_METHOD(ScrollPriorPage) RZ_FORM_METHOD(ScrollPriorRow)
    RZ_FORM_METHOD(ScrollToRow) RZ_FORM_METHOD(SelectRow) RZ_FORM_METHOD(SetBorderStyle) RZ_FORM_METHOD(SetFilter)
    RZ_FORM_METHOD(SetSort) RZ_FORM_METHOD(SetSQLSelect) RZ_FORM_METHOD(SetTabOrder) RZ_FORM_METHOD(Sort)
    // the edit methods
    RZ_FORM_METHOD(CanUndo) RZ_FORM_METHOD(Clear) RZ_FORM_METHOD(Copy) RZ_FORM_METHOD(Cut) RZ_FORM_METHOD(LineCount)
    RZ_FORM_METHOD(Paste) RZ_FORM_METHOD(Position) RZ_FORM_METHOD(ReplaceText) RZ_FORM_METHOD(Scroll)
    RZ_FORM_METHOD(SelectText) RZ_FORM_METHOD(SelectedLength) RZ_FORM_METHOD(SelectedLine)
    RZ_FORM_METHOD(SelectedStart) RZ_FORM_METHOD(SelectedText) RZ_FORM_METHOD(TextLine) RZ_FORM_METHOD(Undo)
    // query and design
    RZ_FORM_METHOD(CrosstabDialog) RZ_FORM_METHOD(Describe) RZ_FORM_METHOD(Find) RZ_FORM_METHOD(FindGroupChange)
    RZ_FORM_METHOD(FindRequired) RZ_FORM_METHOD(GetBandAtPointer) RZ_FORM_METHOD(GetChild)
    RZ_FORM_METHOD(GetMessageText) RZ_FORM_METHOD(GetObjectAtPointer) RZ_FORM_METHOD(GroupCalc) RZ_FORM_METHOD(Modify)
    RZ_FORM_METHOD(OleActivate) RZ_FORM_METHOD(SetDetailHeight) RZ_FORM_METHOD(SetPosition)
    RZ_FORM_METHOD(SyntaxFromSQL)
    // retrieve, update, print, save and import
    RZ_FORM_METHOD(ImportClipboard) RZ_FORM_METHOD(ImportFile) RZ_FORM_METHOD(ImportString) RZ_FORM_METHOD(Print)
    RZ_FORM_METHOD(PrintCancel) RZ_FORM_METHOD(Retrieve) RZ_FORM_METHOD(SaveAs) RZ_FORM_METHOD(Update)
    // state and change blobs
    RZ_FORM_METHOD(GetChanges) RZ_FORM_METHOD(GetFullState) RZ_FORM_METHOD(GetStateStatus) RZ_FORM_METHOD(SetChanges)
    RZ_FORM_METHOD(SetFullState)
    // row transfer, sharing, result sets and HTML
    RZ_FORM_METHOD(CreateFrom_RS) RZ_FORM_METHOD(GenerateHTMLForm) RZ_FORM_METHOD(GenerateResultSet)
    RZ_FORM_METHOD(GenerateResultSet_RS) RZ_FORM_METHOD(RowsCopy) RZ_FORM_METHOD(RowsDiscard) RZ_FORM_METHOD(RowsMove)
    RZ_FORM_METHOD(SaveAsAscii) RZ_FORM_METHOD(SetHTMLAction) RZ_FORM_METHOD(ShareData) RZ_FORM_METHOD(ShareDataOff)
    // items and row status
    RZ_FORM_METHOD(GetItemDate) RZ_FORM_METHOD(GetItemDateTime) RZ_FORM_METHOD(GetItemDecimal)
    RZ_FORM_METHOD(GetItemNumber) RZ_FORM_METHOD(GetItemStatus) RZ_FORM_METHOD(GetItemString)
    RZ_FORM_METHOD(GetItemTime) RZ_FORM_METHOD(GetNextModified) RZ_FORM_METHOD(GetRowFromId) RZ_FORM_METHOD(GetRowId)
    RZ_FORM_METHOD(SetItem) RZ_FORM_METHOD(SetItemStatus)
    // columns and texts
    RZ_FORM_METHOD(ClearValues) RZ_FORM_METHOD(GetFormat) RZ_FORM_METHOD(GetText) RZ_FORM_METHOD(GetValidate)
    RZ_FORM_METHOD(GetValue) RZ_FORM_METHOD(SetColumn) RZ_FORM_METHOD(SetFormat) RZ_FORM_METHOD(SetRow)
    RZ_FORM_METHOD(SetText) RZ_FORM_METHOD(SetValidate) RZ_FORM_METHOD(SetValue)
    // transaction and SQL
    RZ_FORM_METHOD(DBCancel) RZ_FORM_METHOD(DBErrorCode) RZ_FORM_METHOD(DBErrorMessage) RZ_FORM_METHOD(GetSQLPreview)
    RZ_FORM_METHOD(GetTrans) RZ_FORM_METHOD(GetUpdateStatus) RZ_FORM_METHOD(ResetTransObject)
    RZ_FORM_METHOD(ResetUpdate) RZ_FORM_METHOD(SetSQLPreview) RZ_FORM_METHOD(SetTrans) RZ_FORM_METHOD(SetTransObject)
    // clang-format on
};
#undef RZ_FORM_METHOD

// The methods that stop reading their arguments once they find no control
// or column to apply the rest to (or, for SetChanges, a text that is no
// change blob): they read no more than the slot declares.
const std::set<std::string> kStopEarly = {"RZ_ImportClipboard", "RZ_SetChanges", "RZ_SetFormat",
                                          "RZ_SetItem",         "RZ_SetValidate", "RZ_SetValue"};

// The type code of a value of a declared type: a value type's own, an
// enumeration's or a system class's id from the declaration source.
uint16_t type_code(const std::string& type) {
  static const std::map<std::string, uint16_t> kValues = {
      {"integer", OT_INTEGER}, {"long", OT_LONG},         {"double", OT_DOUBLE}, {"decimal", OT_DECIMAL},
      {"string", OT_STRING},   {"boolean", OT_BOOLEAN},   {"any", OT_ANY},       {"blob", OT_BLOB},
      {"date", OT_DATE},       {"time", OT_TIME},         {"datetime", OT_DATETIME}};
  if (kValues.count(type)) return kValues.at(type);
  for (const std::vector<std::string>& row : source_rows("type"))
    if (row[2] == type) return static_cast<uint16_t>(0x4000 + std::stoi(row[1]));
  ADD_FAILURE() << "no type " << type;
  return 0;
}
bool is_enumeration(const std::string& type) {
  for (const std::vector<std::string>& row : source_rows("type"))
    if (row[2] == type) return row[3] == "enum";
  return false;
}

class DeclaredForms : public rztest::SessionTest {
 protected:
  // An argument of the declared form name:type[:ref|:readonly]; the
  // variables a by-reference argument leads to live as long as the test.
  OT_DATA_NODE argument(const std::string& form) {
    const size_t colon = form.find(':');
    const size_t second = form.find(':', colon + 1);
    std::string type = form.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    const bool ref = second != std::string::npos && form.substr(second + 1) == "ref";
    const bool array = type.size() > 2 && type.compare(type.size() - 2, 2, "[]") == 0;
    if (array) type.resize(type.size() - 2);
    const uint16_t code = type_code(type);
    OT_DATA_NODE value{};
    if (code == OT_STRING) {
      value = call_->stringv(ref ? "" : "a");
    } else if (code == OT_BLOB) {
      value = call_->blobv("KV");
    } else if (code == OT_LONG || code == OT_ANY) {
      value = ScriptCall::longv(1);
    } else if (code == OT_INTEGER || code == OT_BOOLEAN || is_enumeration(type)) {
      value = ScriptCall::intv(code == OT_INTEGER ? 1 : 0);
      if (code == OT_BOOLEAN) value.type = OT_BOOLEAN;
    } else if (code == KV_SYSCLASS_DATASTORE) {
      value = ScriptCall::objectv(call_->datastore(), code);
    } else if (code == KV_SYSCLASS_TRANSACTION) {
      value = ScriptCall::objectv(call_->transaction(nullptr), code);
    } else if (code == KV_SYSCLASS_RESULTSET || ref) {
      value = ScriptCall::objectv(nullptr, code);
    } else {
      value = ScriptCall::objectv(call_->child(nullptr), code);
    }
    if (array) return call_->arrayv(code, {value});
    if (!ref) return value;
    variables_.push_back(value);
    const bool object = code >= 0x4000 && !is_enumeration(type);
    return object ? call_->system_refv(&variables_.back()) : call_->refv(&variables_.back());
  }
  std::deque<OT_DATA_NODE> variables_;
};

TEST_F(DeclaredForms, EachSlotsArgumentsAreThoseItsMethodReads) {
  std::map<std::string, OB_OBJECT*> objects = {{"rowscriber", call_->child(nullptr)}, {"rowscriberchild", call_->child(nullptr)},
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
    for (size_t k = 5; k < row.size() && row[k].find('=') == std::string::npos && row[k] != "..."; ++k)
      args.push_back(argument(row[k]));
    const ScriptResult r = call_->call(method->second, objects[row[1]], args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.error, 0) << r.error_text;
    ASSERT_TRUE(r.set);
    const uint16_t type = r.item.type;  // by value: the value item is packed
    EXPECT_EQ(type, type_code(row[4]));
    if (kStopEarly.count(method->first))
      EXPECT_LE(call_->arguments_read(), args.size());
    else
      EXPECT_EQ(call_->arguments_read(), args.size());
    ++slots[row[1]];
  }
  // Every slot bound to a script method: the control's 319 engine slots
  // but its 104 graph slots, the data store's 201 but 51, the child's 188
  // but its 7 of the runtime library, the transaction object's two.
  EXPECT_EQ(slots, (std::map<std::string, int>{
                       {"rowscriber", 215}, {"datastore", 150}, {"rowscriberchild", 181}, {"transaction", 2}}));
}

}  // namespace
