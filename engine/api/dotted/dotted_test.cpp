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
#include "core/api/rzentries.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "testctl_server.h"
#include "testdoc_control.h"
#include "kvobinst.h"
#include "image_library.h"
#include "kvrzentries.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "present/api/rzedit.h"
#include "present/api/rzole.h"
#include "rows_fixture.h"
#include "script_call.h"
#include "session_fixture.h"
#include "state_dir.h"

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
         "column(band=detail id=3 x=\"200\" y=\"1\" height=\"10\" width=\"20\")\r\n"
         "compute(band=detail expression=\"n*2\" x=\"40\" y=\"1\" height=\"10\" width=\"20\" name=twice)\r\n"
         "ole(band=detail name=doc x=\"10\" y=\"5\" height=\"40\" width=\"80\" range=0 clientname=\"Sheet\")\r\n";
}

constexpr int kBadName = 20536, kTypeMismatch = 20537, kAccess = 20539;

class Dotted : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dottedtest::SuiteSession::Start(); }
  static void TearDownTestSuite() { dottedtest::SuiteSession::Stop(); }
  void SetUp() override {
    C = dottedtest::SuiteSession::ctx();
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
    return rzNodeRecord(dottedtest::SuiteSession::ctx(), node);
  }
  // A node holding the record, kept alive by the test as a script
  // variable (or the control, for its root node) would keep it.
  OB_OBJECT* Hold(RzObjectStorage* record) {
    OB_OBJECT* node = nullptr;
    ob_instantiate_system_object(C, KV_SYSCLASS_RZOBJECT, &node);
    EXPECT_NE(node, nullptr);
    if (!node) return nullptr;
    ob_set_ptr_field(C, node, KV_SYSFIELD_EXTOBJECT_HANDLE, record);
    holders_.push_back(std::make_unique<uint32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node))));
    ob_insert_inst_ref_dbg(C, node, holders_.back().get(), __FILE__, __LINE__);
    return node;
  }
  // The control's Object property: its root node.
  OB_OBJECT* Root() {
    auto* record = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w(), in()->scriptObject, C));
    EXPECT_NE(record, nullptr);
    return Hold(record);
  }
  // The type word of a call's result.
  static uint32_t TypeOf(const ScriptResult& r) { return r.item.type; }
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
      EXPECT_EQ(TypeOf(r), KV_SYSCLASS_RZOBJECT) << names[i];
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
      {"n", "n", RZ_NODE_COLUMN, 2, false},
      {"d", "d", RZ_NODE_COLUMN, 3, true},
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
    EXPECT_EQ(TypeOf(r), static_cast<uint32_t>(OT_STRING));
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

// The event is told the error's number as scripts number errors.
TEST_F(Dotted, TheErrorEventIsToldTheErrorNumber) {
  ScriptObject("u_echo");
  const struct {
    std::vector<const char*> names;
    uint32_t number;
  } cases[] = {{{"nothing"}, 36}, {{"a", "nothing"}, 39}};
  for (const auto& c : cases) {
    ScriptResult r = Path(c.names);
    EXPECT_EQ(r.error, 0) << r.error_text;
    EXPECT_EQ(TypeOf(r), static_cast<uint32_t>(OT_UINT));
    EXPECT_EQ(r.item.value & 0xFFFFu, c.number);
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

// The script objects of event arguments: a table column's node is "#"
// and its number, the control's own is "rowscriber", an unnamed object
// other than a column is named once and keeps that name; dotted access
// goes on from each.
TEST_F(Dotted, EventObjectsAreFirstStepsOfAPath) {
  RZ_OBJECT* column_object = nullptr;
  RZ_OBJECT* unnamed_text = nullptr;
  for (RZ_BAND* band : {in()->header_bands, in()->detail_band})
    for (RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next) {
      if (o->kind == RZ_OBJ_COLUMN && rzObjectColumn(o) == 3) column_object = o;
      if (o->kind == RZ_OBJ_TEXT && !o->name) unnamed_text = o;
    }
  ASSERT_TRUE(column_object && unnamed_text);
  struct Case {
    const char* what;
    RZ_OBJECT* object;
    uint32_t column;
    const char* path;  // null: the name the object was given
    const char* attribute;
  };
  const Case cases[] = {
      {"a column object, named as its column", column_object, 3, "d", "x"},
      {"the control", nullptr, 0, "rowscriber", "color"},
      {"a table column", nullptr, 3, "#3", "dbname"},
      {"an unnamed text", unnamed_text, 0, nullptr, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* node = static_cast<OB_OBJECT*>(rzCreateObjectInstance(in(), c.object, c.column));
    ASSERT_NE(node, nullptr);
    RzObjectStorage* record = RecordOf(node);
    ASSERT_NE(record, nullptr);
    const std::string path = record->path;
    const char* expected = c.path ? c.path : c.object->name;
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(path, expected);
    ScriptResult r = Get(node, c.attribute, true);
    EXPECT_EQ(r.error, 0) << r.error_text;
    EXPECT_EQ(r.text, Ask(path + "." + c.attribute));
  }
  // The generated name stays: a later event on the text has the same path.
  const std::string named = unnamed_text->name;
  auto* again = static_cast<OB_OBJECT*>(rzCreateObjectInstance(in(), unnamed_text, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(RecordOf(again)->path, named);
  EXPECT_EQ(rzReleaseObjectInstance(C, again), 0);
}

// A method call reaches only an OLE object: through any other node it is
// an access error naming the method.
TEST_F(Dotted, AMethodOfANodeThatIsNoOleObjectFails) {
  for (const std::vector<const char*>& names : {std::vector<const char*>{"a"}, {"rowscriber"}, {"data"}, {}}) {
    ScriptResult r = call_->call(rzInvokeMethod, NodeAt(names),
                                 {call_->stringv("Activate"), ScriptCall::intv(0), ScriptCall::intv(0)});
    EXPECT_EQ(r.error, kAccess);
    EXPECT_NE(r.error_text.find(" Activate "), std::string::npos) << r.error_text;
  }
}

// An OLE object with a live control: "object" is its automation object,
// the object's own properties answer where Describe does not, and its
// methods run in the OLE layer; an object showing a range of the
// control's rows takes no call. The control holds a document of the test
// document server, which has no automation object, and then a control of
// the test control server made for a script object, which has one.
TEST_F(Dotted, AnOleObjectsAutomationObjectPropertiesAndMethods) {
  auto* ole = reinterpret_cast<RZ_OLE_OBJ*>(rzObjectByName(in(), "doc", 127));
  ASSERT_NE(ole, nullptr);
  void* control = nullptr;
  ASSERT_NO_FATAL_FAILURE(make_test_doc_control(&control));
  auto* items = static_cast<RZ_OLE_ITEM**>(kvstg_alc(in()->pool, sizeof(RZ_OLE_ITEM*), nullptr));
  auto* item = static_cast<RZ_OLE_ITEM*>(kvstg_alc(in()->pool, sizeof(RZ_OLE_ITEM), nullptr));
  ASSERT_TRUE(items && item);
  *item = RZ_OLE_ITEM{0, control, RECT{0, 0, 10, 10}};
  items[0] = item;
  ole->items = items;
  ole->item_count = 1;
  auto clipboard_text = [] {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  };
  auto empty_clipboard = [] {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  };

  // The checks run apart, so that the control ends whatever they find.
  [&] {
    RzObjectStorage* record = RecordOf(Keep(NodeAt({"doc"})));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, RZ_NODE_OLE);

    EXPECT_EQ(Path({"doc", "object"}).error, kAccess) << "the document has no automation object";
    EXPECT_EQ(Path({"doc", "x"}).text, "10") << "what Describe answers stays Describe's";
    EXPECT_EQ(Path({"doc", "classshortname"}).text, KVTESTDOC_SHORT_TYPE);
    EXPECT_EQ(Path({"doc", "classlongname"}).text, KVTESTDOC_USER_TYPE);
    ScriptResult link = Path({"doc", "LinkItem"});
    EXPECT_EQ(link.error, 0) << link.error_text;
    EXPECT_EQ(link.text, "") << "an embedded object names no link item";
    EXPECT_EQ(Path({"doc", "Colour"}).error, kAccess) << "a property the object does not answer";

    auto invoke = [&](const char* method) {
      return call_->call(rzInvokeMethod, NodeAt({"doc"}),
                         {call_->stringv(method), ScriptCall::intv(0), ScriptCall::intv(0)});
    };
    ASSERT_NO_FATAL_FAILURE(set_test_doc_text(control, "copied text"));
    ASSERT_NO_FATAL_FAILURE(empty_clipboard());
    ScriptResult run = invoke("Copy");
    EXPECT_EQ(run.error, 0) << run.error_text;
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(TypeOf(run), static_cast<uint32_t>(OT_INTEGER));
    EXPECT_EQ(run.item.value, 0u) << "the copy's code";
    EXPECT_EQ(clipboard_text(), KVTESTDOC_USER_TYPE) << "the copy put the object on the clipboard";
    // A method the OLE layer does not know runs as nothing, its result 0.
    ASSERT_NO_FATAL_FAILURE(empty_clipboard());
    ScriptResult unknown = invoke("Explode");
    EXPECT_EQ(unknown.error, 0) << unknown.error_text;
    EXPECT_EQ(TypeOf(unknown), static_cast<uint32_t>(OT_INTEGER));
    EXPECT_EQ(unknown.item.value, 0u);
    EXPECT_EQ(clipboard_text(), "");

    // Showing a range of the control's rows, the object takes no call.
    char* error = rzModify(w(), "doc.target='a' doc.range=1");
    EXPECT_EQ(error, nullptr);
    if (error) rzStgFree(w(), error);
    ASSERT_NO_FATAL_FAILURE(empty_clipboard());
    ScriptResult refused = invoke("Copy");
    EXPECT_EQ(refused.error, kAccess);
    EXPECT_NE(refused.error_text.find(" Copy "), std::string::npos) << refused.error_text;
    EXPECT_EQ(clipboard_text(), "");
    error = rzModify(w(), "doc.range=0");
    EXPECT_EQ(error, nullptr);
    if (error) rzStgFree(w(), error);
  }();
  EXPECT_EQ(KVROI_ControlDestroy(control), 0);
  EXPECT_EQ(test_doc_live_objects(), 0);

  // A control made for a script object, holding the test control: its
  // automation object is "object".
  ASSERT_NO_FATAL_FAILURE(register_test_ctl());
  OB_OBJECT* script = nullptr;
  ob_instantiate_system_object(C, KV_SYSCLASS_OMEMBEDDEDCONTROL, &script);
  ASSERT_NE(script, nullptr);
  KVROI_CONTROLCREATE create{};
  create.context = C;
  create.object = &script;
  ASSERT_NO_FATAL_FAILURE(make_class_control(&control, KVTESTCTL_PROGID, create));
  item->control = control;
  [&] {
    ScriptResult dispatch = Path({"doc", "object"});
    EXPECT_EQ(dispatch.error, 0) << dispatch.error_text;
    EXPECT_EQ(TypeOf(dispatch), KV_SYSCLASS_OLEOBJECT);
    ASSERT_NE(dispatch.item.value, 0u);
    ob_destroy_obinst(C, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(dispatch.item.value)));
  }();
  rzOleObjectRelease(in(), ole, 1);
  ob_destroy_obinst(C, script);
  EXPECT_EQ(test_ctl_live_objects(), 0);
}

// "object" of a column shown as a drop-down child is the root of the
// child control: its own columns and attributes follow.
// The drop-down child's definition: one column of codes.
const char kChild[] =
    "release 7;\r\nrowscriber(units=1)\r\ndetail(height=20)\r\ntable(column=(type=char(4) name=code dbname=\"code\"))\r\n";

TEST_F(Dotted, ObjectOfADropDownChildColumnIsTheChildControl) {
  std::string library;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&library));
  library += "/dotted_children.kvl";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(library, {{"d_child.rzo", kChild}}));
  const char* list[] = {library.c_str(), nullptr};
  in()->library_list = const_cast<char**>(list);
  in()->library_count = 1;
  [&] {
    char* error = rzModify(w(), "a.ddrz.name=d_child a.ddrz.displaycolumn=code a.ddrz.datacolumn=code");
    EXPECT_EQ(error, nullptr);
    if (error) rzStgFree(w(), error);
    RZ_OBJECT* a = rzObjectByName(in(), "a", 127);
    ASSERT_NE(a, nullptr);
    rzEditCreateControls(in(), a, 1);
    RZ_EDITCTL* edit = rzEditRecord(in(), rzEditRecordIndex(in(), a));
    ASSERT_TRUE(edit && edit->dropdown);
    RZ_INSTANCE* child = rzInstanceFromWindow(edit->dropdown);
    ASSERT_NE(child, nullptr);
    RzObjectStorage* record = RecordOf(Keep(NodeAt({"a", "object"})));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->instance, child);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->path, nullptr);
    ScriptResult code = Path({"a", "object", "code", "dbname"});
    EXPECT_EQ(code.error, 0) << code.error_text;
    EXPECT_EQ(code.text, "code");
    EXPECT_EQ(Path({"a", "object", "a"}).error, kBadName) << "the control's own names are not the child's";
  }();
  in()->library_list = nullptr;
  in()->library_count = 0;
}

}  // namespace
