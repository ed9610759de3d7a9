// Dotted access on a small control in a script session: the nodes a path
// makes, attribute values read through Describe and written through
// Modify, the failures and the control's error event, and the script
// objects the engine makes for its events.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "api/api/rzdotted.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvobinst.h"
#include "kvrzentries.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "rows_fixture.h"
#include "script_call.h"
#include "script_functions.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

std::string Source() {
  return "release 7;\r\nrowscriber(units=1 processing=0 color=255)\r\nheader(height=12)\r\ndetail(height=20)\r\n"
         "table(column=(type=char(10) update=yes key=yes name=a dbname=\"t.a\") "
         "column=(type=number update=yes name=n dbname=\"n\") "
         "column=(type=decimal(2) name=d dbname=\"d\") "
         "retrieve=\"select a, n, d from t\")\r\n"
         "data(\"r1\", 1, 1.5, \"r2\", 2, 2.5)\r\n"
         "text(band=header text=\"Why?\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=caption)\r\n"
         "text(band=header text=\"Nameless\" x=\"30\" y=\"1\" height=\"10\" width=\"20\")\r\n"
         "column(band=detail id=1 x=\"150\" y=\"1\" height=\"10\" width=\"20\" name=a font.face=\"Arial\")\r\n"
         "column(band=detail id=2 x=\"200\" y=\"1\" height=\"10\" width=\"20\")\r\n"
         "compute(band=detail expression=\"n*2\" x=\"40\" y=\"1\" height=\"10\" width=\"20\" name=twice)\r\n";
}

constexpr int kBadName = 20536, kTypeMismatch = 20537, kAccess = 20539;

class Dotted : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rzLibraryStart(GetModuleHandleA(nullptr));
    session_ = new rztest::ScriptFunctions(KV_SCRIPT_FUNCTIONS);
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
    rzLibraryStop();
  }
  void SetUp() override {
    C = session_->ctx();
    ASSERT_NE(C, nullptr);
    call_ = std::make_unique<ScriptCall>(C);
    ASSERT_NE(control_.in(), nullptr) << control_.compiled.error;
    ASSERT_NE(control_.window, nullptr);
    in()->runtime_context = C;
  }
  void TearDown() override {
    for (OB_OBJECT* node : nodes_) Drop(node);
    for (auto& holder : holders_) {
      auto* node = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(*holder));
      call_->call(rzDestroyObjectStorage, node, {});
      ob_clear_instance_ref(C, holder.get());
    }
    if (in()) {
      in()->runtime_context = nullptr;
      in()->scriptObject = nullptr;
    }
    for (OB_OBJECT* object : scripts_) ob_destroy_obinst(C, object);
  }

  RZ_INSTANCE* in() const { return control_.in(); }
  HWND w() const { return control_.window; }
  uint32_t PoolBytes() const {
    KVSTG_STAT stat{};
    kvstg_stat(rzSessionPool(C), &stat);
    return stat.bytes_in_use;
  }

  static RzObjectStorage* RecordOf(OB_OBJECT* node) {
    return rzNodeRecord(session_->ctx(), node);
  }
  // A node holding the record, kept alive by the test as a script
  // variable (or the control, for its root node) would keep it.
  OB_OBJECT* Hold(RzObjectStorage* record) {
    OB_OBJECT* node = nullptr;
    ob_instantiate_system_object(C, KV_SYSCLASS_RZOBJECT, &node);
    EXPECT_NE(node, nullptr);
    if (!node) return nullptr;
    ob_set_ptr_field(C, node, KV_SYSFIELD_EXTOBJECT_HANDLE, record);
    holders_.push_back(std::make_unique<uint32_t>(0));
    ob_insert_inst_ref_dbg(C, node, holders_.back().get(), __FILE__, __LINE__);
    return node;
  }
  // The control's Object property: its root node.
  OB_OBJECT* Root() {
    auto* record = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w(), in()->scriptObject, C));
    EXPECT_NE(record, nullptr);
    return Hold(record);
  }
  // The node a call answered, or null.
  static OB_OBJECT* NodeOf(const ScriptResult& r) {
    if (r.item.type != KV_SYSCLASS_RZOBJECT || !r.item.value) return nullptr;
    return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(r.item.value));
  }
  // Frees the node's record through the method the runtime runs when the
  // object goes, then the object.
  void Drop(OB_OBJECT* node) {
    call_->call(rzDestroyObjectStorage, node, {});
    ob_destroy_obinst(C, node);
  }

  ScriptResult Get(OB_OBJECT* node, const char* name, bool want) {
    return call_->call(rzGetProperty, node, {call_->stringv(name), ScriptCall::intv(want ? 1 : 0)});
  }
  // Applies the names one call each, as a script's dotted expression does,
  // the last with its value wanted; the nodes between are consumed.
  ScriptResult Path(const std::vector<const char*>& names) {
    OB_OBJECT* node = Root();
    ScriptResult r;
    for (size_t i = 0; i < names.size(); ++i) {
      const bool last = i + 1 == names.size();
      r = Get(node, names[i], last);
      if (last || r.error) break;
      node = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(r.item.value));
      EXPECT_EQ(r.item.type, KV_SYSCLASS_RZOBJECT) << names[i];
    }
    return r;
  }
  ScriptResult Set(OB_OBJECT* node, const char* name, OT_DATA_NODE value) {
    return call_->call(rzSetProperty, node, {call_->stringv(name), value});
  }
  // The node of the names (none: the root).
  // Each node between is consumed by the next name; the last is the
  // test's, freed at its end unless a call consumes it.
  OB_OBJECT* NodeAt(const std::vector<const char*>& names) {
    OB_OBJECT* node = Root();
    for (const char* name : names) {
      node = NodeOf(Get(node, name, false));
      EXPECT_NE(node, nullptr) << name;
      if (!node) return nullptr;
    }
    return node;
  }
  // A node no call consumes, freed at the test's end.
  OB_OBJECT* Keep(OB_OBJECT* node) {
    nodes_.push_back(node);
    return node;
  }
  // Describe's answer to the request, as the control gives it.
  std::string Ask(const std::string& request) {
    char* text = rzDescribe(w(), request.c_str());
    std::string out = text ? text : "(null)";
    if (text) rzStgFree(w(), text);
    return out;
  }

  // The control's script object: an instance of the class, or none.
  OB_OBJECT* ScriptObject(const char* class_name) {
    OB_OBJECT* object = call_->instance(KV_SCRIPT_FUNCTIONS, (std::string(class_name) + ".nvo").c_str(), class_name);
    EXPECT_NE(object, nullptr) << class_name;
    in()->scriptObject = object;
    scripts_.push_back(object);
    return object;
  }

  static inline rztest::ScriptFunctions* session_ = nullptr;
  obThis* C = nullptr;
  std::unique_ptr<ScriptCall> call_;
  rowstest::Control control_{Source()};
  std::vector<OB_OBJECT*> nodes_;
  std::vector<std::unique_ptr<uint32_t>> holders_;
  std::vector<OB_OBJECT*> scripts_;
};

OT_DATA_NODE Boolean(bool value) { return OT_DATA_NODE{value ? 1u : 0u, 0x0500, OT_BOOLEAN}; }

TEST_F(Dotted, FirstNamesMakeTheNodesOfTheControlItsObjectsColumnsAndData) {
  struct Case {
    const char* name;
    const char* path;  // null: no path
    uint16_t flags;
    uint16_t column;
    bool object;
  };
  const Case cases[] = {
      {"rowscriber", "rowscriber", 0, 0, false},
      {"RowScriber", "rowscriber", 0, 0, false},
      {"a", "a", RZ_NODE_COLUMN, 1, true},
      {"A", "A", RZ_NODE_COLUMN, 1, true},
      {"d", "d", RZ_NODE_COLUMN, 3, false},
      {"twice", "twice", RZ_NODE_COMPUTE, 0, true},
      {"caption", "caption", 0, 0, true},
      {"Data", nullptr, RZ_NODE_DATA, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptResult r = Get(Root(), c.name, false);
    EXPECT_EQ(r.error, 0) << r.error_text;
    EXPECT_EQ(r.code, 1);
    RzObjectStorage* record = RecordOf(Keep(NodeOf(r)));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path ? std::string(record->path) : "(none)", c.path ? c.path : "(none)");
    EXPECT_EQ(record->flags, c.flags);
    EXPECT_EQ(record->columnId, c.column);
    EXPECT_EQ(record->object != nullptr, c.object);
    EXPECT_EQ(record->hwnd, w());
    EXPECT_EQ(record->instance, nullptr);
  }
}

TEST_F(Dotted, AttributeValuesAreDescribeAnswersOfTheWholePath) {
  const struct {
    std::vector<const char*> names;
    std::string answer;
  } cases[] = {
      {{"a", "x"}, "150"},
      {{"a", "font", "face"}, "Arial"},
      {{"A", "Font", "Face"}, "Arial"},
      {{"rowscriber", "color"}, "255"},
      {{"ROWSCRIBER", "table", "select"}, Ask("rowscriber.table.select")},
      {{"caption", "text"}, "\"Why?\""},
      {{"twice", "expression"}, Ask("twice.expression")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.back());
    ScriptResult r = Path(c.names);
    EXPECT_EQ(r.error, 0) << r.error_text;
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.item.type, OT_STRING);
    EXPECT_EQ(r.text, c.answer);
  }
}

// Each call consumes the node before it: once the value is read, the
// records of both nodes between are back in the pool, and only the root's
// remains.
TEST_F(Dotted, AThreeNamePathFreesBothNodesBetween) {
  OB_OBJECT* root = Root();
  const uint32_t before = PoolBytes();
  ScriptResult first = Get(root, "a", false);
  auto* a = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(first.item.value));
  ASSERT_NE(RecordOf(a), nullptr);
  ScriptResult second = Get(a, "font", false);
  auto* font = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(second.item.value));
  ASSERT_NE(RecordOf(font), nullptr);
  EXPECT_STREQ(RecordOf(font)->path, "a.font");
  ScriptResult face = Get(font, "face", true);
  EXPECT_EQ(face.text, "Arial");
  EXPECT_EQ(PoolBytes(), before);
  ASSERT_NE(RecordOf(root), nullptr) << "the root is held by the control";
}

TEST_F(Dotted, FailedReadsRaiseTheirErrorNamingTheName) {
  const struct {
    std::vector<const char*> names;
    int error;
    const char* named;
  } cases[] = {
      {{"nothing"}, kBadName, "nothing"},
      // Buffer words other than "data" are no names at the control.
      {{"Primary"}, kBadName, "Primary"},
      // A name is one name token.
      {{"a b"}, kBadName, "a b"},
      {{"a.x"}, kBadName, "a.x"},
      {{"a", "x y"}, kBadName, "x y"},
      {{"a", "x=1"}, kBadName, "x=1"},
      {{""}, kBadName, ""},
      {{"a", "nothing"}, kAccess, "nothing"},
      {{"caption", "font", "nothing"}, kAccess, "nothing"},
      // Buffer nodes carry no path: refused buffer words end there.
      {{"a", "primary", "filter"}, kAccess, "filter"},
      {{"a", "selected", "filter"}, kAccess, "filter"},
      {{"a", "original", "current"}, kAccess, "current"},
      {{"data", "width"}, kAccess, "width"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.back());
    ScriptResult r = Path(c.names);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.error_text.find(std::string(" ") + c.named + " "), std::string::npos) << r.error_text;
  }
  // A buffer word after a buffer word that allows it makes a further node.
  RzObjectStorage* buffer = RecordOf(Keep(NodeAt({"a", "primary", "original"})));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->flags, RZ_NODE_COLUMN | RZ_NODE_PRIMARY | RZ_NODE_ORIGINAL);
  EXPECT_EQ(buffer->path, nullptr);
}

TEST_F(Dotted, AMethodWithoutRecordOrInstanceFails) {
  OB_OBJECT* bare = Hold(nullptr);
  ScriptResult r = Get(bare, "a", true);
  EXPECT_EQ(r.error, kAccess);
  EXPECT_EQ(Set(bare, "a", ScriptCall::longv(1)).error, kAccess);
  // A node of a window that no longer has an instance.
  auto* record = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w(), nullptr, C));
  ASSERT_NE(record, nullptr);
  record->hwnd = nullptr;
  OB_OBJECT* orphan = Hold(record);
  EXPECT_EQ(Get(orphan, "a", true).error, kAccess);
}

TEST_F(Dotted, AssignmentsWriteTheModifyTextOfPathNameAndValue) {
  const struct {
    std::vector<const char*> node;
    const char* name;
    OT_DATA_NODE value;
    const char* ask;
    std::string answer;
  } cases[] = {
      {{"a"}, "width", ScriptCall::intv(100), "a.width", "100"},
      {{"a"}, "x", ScriptCall::longv(70000), "a.x", "70000"},
      {{"rowscriber"}, "color", call_->stringv("65280"), "rowscriber.color", "65280"},
      {{"a", "font"}, "face", call_->stringv("Courier New"), "a.font.face", "Courier New"},
      {{"caption"}, "visible", call_->stringv("NO"), "caption.visible", "0"},
      {{"a"}, "visible", Boolean(true), "a.visible", "1"},
      // A text that is one whole quoted token is written as it is.
      {{"caption"}, "text", call_->stringv("\"Quoted\""), "caption.text", "Quoted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ask);
    ScriptResult r = Set(NodeAt(c.node), c.name, c.value);
    EXPECT_EQ(r.error, 0) << r.error_text;
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Ask(c.ask), c.answer);
  }
}

// A string value is one quoted token whatever it holds: a double quote,
// "~" or "\\" in it cannot end the token and start a command of its own.
// The object keeps exactly the text; Describe answers a text that begins
// with a double quote in its quoted form.
TEST_F(Dotted, AStringValueAddsNoCommand) {
  const std::string select = Ask("rowscriber.table.select");
  const std::string width = Ask("a.width");
  const struct {
    const char* value;
    const char* answer;
  } cases[] = {
      {"x\" rowscriber.table.select='delete from t'", "x\" rowscriber.table.select='delete from t'"},
      {"x~\" rowscriber.table.select='delete from t'", "x~\" rowscriber.table.select='delete from t'"},
      {"x\\\" rowscriber.table.select='delete from t'", "x\\\" rowscriber.table.select='delete from t'"},
      {"x~", "x~"},
      {"x\\", "x\\"},
      {"\"Half\" a.width=5", "\"~\"Half~\" a.width=5\""},
      {"\"Open", "\"~\"Open\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ScriptResult r = Set(NodeAt({"caption"}), "text", call_->stringv(c.value));
    EXPECT_EQ(r.error, 0) << r.error_text;
    ScriptResult back = Path({"caption", "text"});
    EXPECT_EQ(back.error, 0);
    EXPECT_EQ(back.text, c.answer);
    EXPECT_EQ(Ask("rowscriber.table.select"), select);
    EXPECT_EQ(Ask("a.width"), width);
  }
  // A quoted text whose last quote follows a tilde is no whole token: the
  // object keeps the text as the Modify text that quotes it by hand does.
  ASSERT_EQ(Set(NodeAt({"caption"}), "text", call_->stringv("\"Open~\"")).error, 0);
  const std::string assigned = Ask("caption.text");
  char* error = rzModify(w(), "caption.text=\"~\"Open~~~\"\"");
  EXPECT_EQ(error, nullptr);
  if (error) rzStgFree(w(), error);
  EXPECT_EQ(Ask("caption.text"), assigned);
  EXPECT_EQ(Ask("rowscriber.table.select"), select);
}

TEST_F(Dotted, FailedAssignments) {
  const struct {
    const char* what;
    std::vector<const char*> node;
    const char* name;
    OT_DATA_NODE value;
    int error;
  } cases[] = {
      {"a double", {"a"}, "width", call_->doublev(1.5), kTypeMismatch},
      {"through the control's node", {}, "x", ScriptCall::longv(1), kAccess},
      {"a name that is no name token", {"a"}, "width = 1 a.x", ScriptCall::longv(1), kAccess},
      {"a name with a space", {"a"}, "a b", ScriptCall::longv(1), kAccess},
      {"an attribute Modify refuses", {"a"}, "nothing", ScriptCall::longv(1), kAccess},
  };
  const std::string width = Ask("a.width");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptResult r = Set(NodeAt(c.node), c.name, c.value);
    EXPECT_EQ(r.error, c.error) << r.error_text;
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Ask("a.width"), width);
  }
  // Exactly two arguments.
  ScriptResult one = call_->call(rzSetProperty, NodeAt({"a"}), {call_->stringv("width")});
  EXPECT_EQ(one.error, kAccess);
}

TEST_F(Dotted, TheErrorEventDecidesOnAFailure) {
  struct Case {
    const char* handler;
    bool read;
    int error;        // raised, 0 for none
    int32_t code;     // the method's answer
    const char* text; // the read's result, null for a NULL value
  };
  const Case cases[] = {
      {"u_ignore", true, 0, 1, nullptr},
      {"u_ignore", false, 0, 1, nullptr},
      {"u_substitute", true, 0, 1, "substituted"},
      {"u_substitute", false, kAccess, 0, nullptr},
      {"u_fail", true, kAccess, 0, nullptr},
      {"u_fail", false, kAccess, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.handler) + (c.read ? " read" : " write"));
    ScriptObject(c.handler);
    ScriptResult r = c.read ? Path({"a", "nothing"}) : Set(NodeAt({"a"}), "nothing", ScriptCall::longv(1));
    EXPECT_EQ(r.error, c.error) << r.error_text;
    EXPECT_EQ(r.code, c.code);
    if (c.read && !c.error) {
      EXPECT_TRUE(r.set);
      if (c.text) {
        EXPECT_EQ(r.text, c.text);
      } else {
        EXPECT_NE(r.item.flags & OT_FLAG_NULL, 0);
      }
    }
  }
}

TEST_F(Dotted, DestroyingANodeFreesItsRecordAndClearsItsField) {
  const uint32_t before = PoolBytes();
  auto* record = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w(), nullptr, C));
  ASSERT_NE(record, nullptr);
  record->path = kvstg_strdup(rzSessionPool(C), "a.font", nullptr);
  OB_OBJECT* node = Hold(record);
  EXPECT_GT(PoolBytes(), before);
  EXPECT_EQ(call_->call(rzDestroyObjectStorage, node, {}).code, 1);
  EXPECT_EQ(RecordOf(node), nullptr);
  EXPECT_EQ(PoolBytes(), before);
  // Run once more, it finds no record: nothing is freed twice.
  EXPECT_EQ(call_->call(rzDestroyObjectStorage, node, {}).code, 1);
  EXPECT_EQ(PoolBytes(), before);
}

}  // namespace
