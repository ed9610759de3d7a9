// The TraceTree class and its nodes as scripts call them: a trace of a real
// application named, its tree built and walked as node objects with names
// and seconds, the model's states and their answers, and a tree object
// destroyed with its model or with only its file named.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "script_call.h"
#include "shdec.h"
#include "trace_bytes.h"
#include "traced_library.h"

extern "C" {
// Declares the handlers so that the tests can call them directly. With C linkage the parameter
// types are not part of the symbol, so a signature that drifts from the definition would still
// link; keep the two in step by hand.
#define KV_TREE_METHOD(name) int32_t KVAPI name(obThis*, uint32_t)
KV_TREE_METHOD(trTree_SetTraceFileName);
KV_TREE_METHOD(trTree_BuildModel);
KV_TREE_METHOD(trTree_DestroyModel);
KV_TREE_METHOD(trTree_DeleteModel);
KV_TREE_METHOD(trTree_GetCollectionTime);
KV_TREE_METHOD(trTree_GetNumberOfActivities);
KV_TREE_METHOD(trTree_GetTraceFileName);
KV_TREE_METHOD(trTree_GetTraceApplicationName);
KV_TREE_METHOD(treeComposite_EntryList);
KV_TREE_METHOD(treeNode_GetActivityType);
KV_TREE_METHOD(treeNode_GetParentNode);
KV_TREE_METHOD(treeRoutine_GetName);
KV_TREE_METHOD(treeRoutine_GetClassName);
KV_TREE_METHOD(treeRoutine_GetLibraryName);
KV_TREE_METHOD(treeRoutine_GetIsEvent);
KV_TREE_METHOD(treeRoutine_GetEnterTimerValue);
KV_TREE_METHOD(treeRoutine_GetExitTimerValue);
KV_TREE_METHOD(treeRoutine_GetObjectId);
KV_TREE_METHOD(treeLine_GetLineNumber);
KV_TREE_METHOD(treeLine_GetTimerValue);
KV_TREE_METHOD(treeESQL_GetName);
KV_TREE_METHOD(treeESQL_GetExitTimerValue);
KV_TREE_METHOD(treeObject_GetClassName);
KV_TREE_METHOD(treeObject_GetIsCreate);
KV_TREE_METHOD(treeObject_GetObjectId);
KV_TREE_METHOD(treeUser_GetMessage);
KV_TREE_METHOD(treeUser_GetArgument);
KV_TREE_METHOD(treeError_GetMessage);
KV_TREE_METHOD(treeError_GetSeverity);
KV_TREE_METHOD(treeGC_GetExitTimerValue);
#undef KV_TREE_METHOD
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using tracetest::TraceBytes;

constexpr uint16_t kGroup = 1;
// The trace records carry this number as their routine, and the group map turns it into a name. It
// has to be the slot right after of_f in the traced library, or the name checks for ue_go() fail.
constexpr uint16_t kUeGoSlot = tracetest::kOfFSlot + 1;
using Method = int32_t(KVAPI*)(obThis*, uint32_t);

// A result item carries an object as a plain integer word, which is widened to pointer size before
// the cast.
OB_OBJECT* object_of(const OT_DATA_NODE& item) { return (OB_OBJECT*)(uintptr_t)item.value; }

// Holds one session and one TraceTree object per test, with helpers that call a handler on an
// object and unpack its answer. Tests name a file first, then build, then list nodes; the handlers
// keep their state behind the script object, not in the fixture.
class TreeScriptTest : public tracetest::TracedLibrarySuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program()) << "the handlers are the program's own";
    rt_add_task(session_.ctx());
    // A fresh object has no native tree. trTree_SetTraceFileName makes and binds one on first use,
    // so a test that needs a tree starts with set_file.
    ASSERT_EQ(1, ob_instantiate_system_object(ctx(), KV_SYSCLASS_TRACETREE, &tree_));
  }
  // The tree goes through this program's own handler first: the destroy
  // event runs the runtime library's copy of the handlers, which must not
  // end a model session this copy began.
  void TearDown() override {
    // This answers success without a tree too, so it suits tests that have already destroyed their
    // model.
    call(trTree_DeleteModel, tree_);
    ob_destroy_rtinst(ctx(), tree_);
  }
  obThis* ctx() { return session_.ctx(); }
  ScriptResult call(Method method, OB_OBJECT* on, std::vector<OT_DATA_NODE> args = {}) {
    return calls_.call(method, on, std::move(args));
  }
  uint32_t code(const ScriptResult& r) { return r.item.value; }
  uint32_t set_file(const std::string& path) {
    return code(call(trTree_SetTraceFileName, tree_, {calls_.stringv(path.c_str())}));
  }
  // A decimal result is a pointer to an SH_DEC held in the item's value, so both the NULL flag and
  // a zero pointer are tested before it is read. The text is copied into the returned string
  // before the local buffer goes.
  std::string seconds(const ScriptResult& r) {
    char text[SHDEC_TEXT_SIZE];
    return (r.item.flags & OT_FLAG_NULL) || !r.item.value ? "null"
                                                          : ConvDecimalToAscii(text, (SH_DEC*)(uintptr_t)r.item.value);
  }
  bool null(const ScriptResult& r) { return (r.item.flags & OT_FLAG_NULL) != 0; }
  // The field that ties the script object to its native tree; 0 means that none is attached.
  uint32_t peer(OB_OBJECT* o) { return ob_get_ulong_field(ctx(), o, KV_SYSFIELD_TRACETREE___NATIVEPEER); }

  // The node objects a list method put into the array variable, which the
  // test keeps so that a node destroyed with its model leaves its slot
  // empty.
  std::vector<OB_OBJECT*> list(OB_OBJECT* on, OT_DATA_NODE* variable) {
    *variable = OT_DATA_NODE{0, OB_FLD_FLAGS_ARRAY | OT_FLAG_NULL, KV_SYSCLASS_TRACETREENODE};
    // A composite node with no children answers 1 as well, with an empty array. An unbuilt tree or
    // a leaf node answers 12 and fails here.
    EXPECT_EQ(1u, code(call(treeComposite_EntryList, on, {calls_.system_refv(variable)})));
    return elements(variable);
  }
  // Reads the array afresh from the variable at each call, so a test can look again after the
  // model is gone. A variable without an array gives an empty list.
  std::vector<OB_OBJECT*> elements(OT_DATA_NODE* variable) {
    std::vector<OB_OBJECT*> out;
    auto* array = (OB_NARRAY*)(uintptr_t)variable->value;
    for (uint32_t i = 0; array && i < ot_array_num_items(ctx(), array); ++i)
      out.push_back(object_of(*ot_array_index(ctx(), array, i)));
    return out;
  }
  std::vector<OB_OBJECT*> list(OB_OBJECT* on) {
    // The variables are allocated one by one because the handler is given their address, which
    // must not move when the vector grows.
    variables_.emplace_back(new OT_DATA_NODE);
    return list(on, variables_.back().get());
  }

  // A run begun inside of_f: the root pseudo routine takes of_f's exit;
  // then ue_go with a line, a SELECT, a user record, an object made and
  // destroyed, an error and a collection.
  std::string trace() {
    // One tick is a microsecond here: 2500000 reads back as 2.500000 seconds. The 16 given to
    // close is the number of records before the first group, both kind 9 records included, and a
    // test expects it from trTree_GetNumberOfActivities; a record added here changes both numbers.
    TraceBytes t;
    t.text_record(9, 1, 0, 0, "run")
        .routine(1, 100, 0xFFFF, 0xFFFF, 0xFFFF)
        .line(110, 7)
        .routine(2, 150, kGroup, class_id_, tracetest::kOfFSlot, 0x1234)
        .routine(1, 200, kGroup, class_id_, kUeGoSlot, 0x1234)
        .line(210, 10)
        .record(4, 1, 220, {15})
        .record(4, 2, 230, {15})
        .text_record(7, 3, 240, 42, "hello")
        .record(5, 1, 250, {(uint32_t)class_id_ << 16 | kGroup, 0x55})
        .record(5, 2, 260, {(uint32_t)class_id_ << 16 | kGroup, 0x55})
        .text_record(8, 3, 270, 3, "bad thing")
        .record(10, 1, 280)
        .record(10, 2, 1500000)
        .routine(2, 2000000, kGroup, class_id_, kUeGoSlot, 0x1234)
        .record(9, 2, 2100000)
        .group(0, "_typedef.grp")
        .group(kGroup, "u_main.udo")
        .library(lib_)
        .close(0, 16)
        .put64(128, 2500000);  // the tracer's own time
    std::string path = scratch_.file("run.trc");
    t.write(path);
    return path;
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  // Initialised from session_, which therefore has to stay declared before it.
  ScriptCall calls_{session_.ctx()};
  OB_OBJECT* tree_ = nullptr;
  std::vector<std::unique_ptr<OT_DATA_NODE>> variables_;
};

// Walks one object through its states in order, each step relying on the one before. The answers
// are 1 for success, 12 for no model, 13 for a model already built, 15 for no file named and 16
// for no event; other codes come from the reader unchanged.
TEST_F(TreeScriptTest, ModelStatesAndTheirAnswers) {
  // Without a tree object.
  EXPECT_EQ(15u, code(call(trTree_BuildModel, tree_)));
  EXPECT_EQ(12u, code(call(trTree_DestroyModel, tree_)));
  OT_DATA_NODE variable{0, OB_FLD_FLAGS_ARRAY | OT_FLAG_NULL, KV_SYSCLASS_TRACETREENODE};
  EXPECT_EQ(12u, code(call(treeComposite_EntryList, tree_, {calls_.system_refv(&variable)})));
  EXPECT_TRUE(null(call(trTree_GetCollectionTime, tree_)));
  // Unlike the collection time, the count is a plain 0 and not NULL when no tree is attached.
  EXPECT_EQ(0u, call(trTree_GetNumberOfActivities, tree_).item.value);
  EXPECT_EQ("", call(trTree_GetTraceFileName, tree_).text);
  EXPECT_EQ("", call(trTree_GetTraceApplicationName, tree_).text);
  EXPECT_TRUE(null(call(trTree_SetTraceFileName, tree_, {calls_.stringv(nullptr, true)})));
  EXPECT_EQ(0u, peer(tree_)) << "a NULL name attaches no tree";

  TraceBytes never_closed;
  never_closed.write(scratch_.file("open.trc"));
  // This first call already attaches a tree, although its file is refused. The 15 from the build
  // below therefore comes from the reader having no name, not from a missing tree.
  EXPECT_EQ(5u, set_file(scratch_.file("none.trc")));
  EXPECT_EQ(11u, set_file(scratch_.file("open.trc")));
  EXPECT_EQ(15u, code(call(trTree_BuildModel, tree_))) << "no file accepted yet";
  const std::string path = trace();
  EXPECT_EQ(1u, set_file(path));
  EXPECT_EQ(path, call(trTree_GetTraceFileName, tree_).text);
  EXPECT_EQ("app", call(trTree_GetTraceApplicationName, tree_).text);
  EXPECT_EQ(16u, call(trTree_GetNumberOfActivities, tree_).item.value);
  EXPECT_EQ(12u, code(call(treeComposite_EntryList, tree_, {calls_.system_refv(&variable)}))) << "not built";
  // A tree that is named but not built is left in place by this answer, so the file name survives
  // for the build further down.
  EXPECT_EQ(12u, code(call(trTree_DestroyModel, tree_)));
  // The progress form: a NULL argument gives a NULL result, an object
  // without the named event 16, and neither builds.
  ScriptResult null_event = call(trTree_BuildModel, tree_,
                                 {ScriptCall::objectv(tree_, KV_SYSCLASS_TRACETREE), calls_.stringv(nullptr, true),
                                  ScriptCall::longv(10)});
  // The code is set together with the NULL flag, so the two are checked separately.
  EXPECT_EQ(16u, code(null_event));
  EXPECT_TRUE(null(null_event));
  // All three arguments are present, so the 16 comes from setting up the progress object; the
  // percent of 150 has been cut to 101 by then. A failed setup skips the build before the file is
  // opened, which leaves the plain build below free to open it.
  EXPECT_EQ(16u, code(call(trTree_BuildModel, tree_,
                           {ScriptCall::objectv(tree_, KV_SYSCLASS_TRACETREE), calls_.stringv("ue_progress"),
                            ScriptCall::longv(150)})));

  EXPECT_EQ(1u, code(call(trTree_BuildModel, tree_)));
  EXPECT_EQ(13u, code(call(trTree_BuildModel, tree_)));
  // Naming a file is refused while a model stands, even when it is the same file.
  EXPECT_EQ(13u, set_file(path));
  EXPECT_EQ(1u, code(call(trTree_DestroyModel, tree_)));
  // Destroying a built model deletes the whole tree, with its reader and file name, not just the
  // nodes. That is why the name is empty and the build answers 15 again in the next lines.
  EXPECT_EQ(0u, peer(tree_));
  EXPECT_EQ("", call(trTree_GetTraceFileName, tree_).text);
  EXPECT_EQ(15u, code(call(trTree_BuildModel, tree_)));
  EXPECT_EQ(12u, code(call(trTree_DestroyModel, tree_)));
  // A new name starts again (a second build in one process waits on the
  // group map's release of the shared system type group).
  EXPECT_EQ(1u, set_file(path));
  EXPECT_EQ(path, call(trTree_GetTraceFileName, tree_).text);
}

TEST_F(TreeScriptTest, AMissingLibraryLeavesTheFileOpen) {
  TraceBytes t;
  // The only library listed does not exist, so the group map cannot be made although the file
  // itself is well formed.
  t.routine(1, 1, kGroup, class_id_, kUeGoSlot).group(0, "_typedef.grp").library(scratch_.file("gone.kvl")).close();
  const std::string path = scratch_.file("gone.trc");
  t.write(path);
  EXPECT_EQ(1u, set_file(path));
  // The file is opened before the group map is made, and the failure returns without closing it.
  EXPECT_EQ(25u, code(call(trTree_BuildModel, tree_)));
  // The tree does not count as built, so the build is tried again and stops at the opening, where
  // the reader answers 9. Naming a file gets the same 9; the delete in TearDown releases the
  // reader.
  EXPECT_EQ(9u, code(call(trTree_BuildModel, tree_)));
  EXPECT_EQ(9u, set_file(path));
}

TEST_F(TreeScriptTest, AProtectedSessionRefusesToNameATraceFile) {
  const std::string path = trace();
  ctx()->protected_session = 1;
  const ScriptResult refused = call(trTree_SetTraceFileName, tree_, {calls_.stringv(path.c_str())});
  // Reset before the checks, so that the handler calls in TearDown run in an ordinary session.
  ctx()->protected_session = 0;
  EXPECT_EQ(RT_ERR_PROTECTED_FUNCTION, refused.error);
  EXPECT_EQ(0u, peer(tree_)) << "no tree attached";
}

// Checks the tree of trace() from the top down, comparing each getter with the record its node
// came from. Expected times are ticks divided by 1000000, so the entry at 100 reads 0.000100.
TEST_F(TreeScriptTest, NodesWithNamesTimesAndParents) {
  ASSERT_EQ(1u, set_file(trace()));
  ASSERT_EQ(1u, code(call(trTree_BuildModel, tree_)));
  EXPECT_EQ("2.500000", seconds(call(trTree_GetCollectionTime, tree_)));

  std::vector<OB_OBJECT*> top = list(tree_);
  ASSERT_EQ(2u, top.size());
  // Each node remembers the script object bound to it, so a second list hands out the same objects
  // in a new array.
  EXPECT_EQ(top, list(tree_)) << "the same objects each time";
  OB_OBJECT* f = top[0];
  OB_OBJECT* go = top[1];
  const uint16_t routine_class = KV_SYSCLASS_TRACETREEROUTINE;
  EXPECT_EQ(routine_class, ob_get_obinst_class_id(ctx(), f, nullptr));
  // The activity type is returned as a 16-bit integer, so only the low half of the item's value is
  // compared.
  EXPECT_EQ(1u, call(treeNode_GetActivityType, f).item.value & 0xFFFF);
  // The parent of a top-level node is null and not the tree object.
  EXPECT_TRUE(null(call(treeNode_GetParentNode, f))) << "a top-level node";

  // The root pseudo routine took of_f's identity from its exit.
  EXPECT_EQ("of_f(Ref string, ReadOnly long) boolean", call(treeRoutine_GetName, f).text);
  EXPECT_EQ("u_main", call(treeRoutine_GetClassName, f).text);
  EXPECT_EQ(lib_, call(treeRoutine_GetLibraryName, f).text);
  EXPECT_EQ(0u, call(treeRoutine_GetIsEvent, f).item.value);
  // The root's entry record carries no object id of its own; 0x1234 comes with the exit at 150, as
  // the routine number does.
  EXPECT_EQ(0x1234u, call(treeRoutine_GetObjectId, f).item.value);
  EXPECT_EQ("0.000100", seconds(call(treeRoutine_GetEnterTimerValue, f)));
  EXPECT_EQ("0.000150", seconds(call(treeRoutine_GetExitTimerValue, f)));
  std::vector<OB_OBJECT*> in_f = list(f);
  ASSERT_EQ(1u, in_f.size());
  EXPECT_EQ(7u, call(treeLine_GetLineNumber, in_f[0]).item.value);
  EXPECT_EQ(f, object_of(call(treeNode_GetParentNode, in_f[0]).item));

  EXPECT_EQ("ue_go()", call(treeRoutine_GetName, go).text);
  // An event is told by the plus sign that starts its raw signature; the name checked above is the
  // display form, which has none.
  EXPECT_EQ(1u, call(treeRoutine_GetIsEvent, go).item.value);
  EXPECT_EQ("2.000000", seconds(call(treeRoutine_GetExitTimerValue, go)));
  std::vector<OB_OBJECT*> in_go = list(go);
  // Ten records lie between the entry and the exit of ue_go. The SQL, object and collection pairs
  // make one node each, so 3 pairs and 4 single records would give 7, less the line of of_f that
  // lies outside: here 3 pairs and 3 singles give 6.
  ASSERT_EQ(6u, in_go.size());
  struct Leaf {
    uint16_t cls;
    uint32_t type;
  };
  // In trace order: the class each node's script object must have, and the activity type, which is
  // the kind number of its record.
  const Leaf leaves[] = {{KV_SYSCLASS_TRACETREELINE, 2},   {KV_SYSCLASS_TRACETREEESQL, 4},
                         {KV_SYSCLASS_TRACETREEUSER, 7},   {KV_SYSCLASS_TRACETREEOBJECT, 5},
                         {KV_SYSCLASS_TRACETREEERROR, 8},  {KV_SYSCLASS_TRACETREEGARBAGECOLLECT, 10}};
  for (size_t i = 0; i < in_go.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(leaves[i].cls, ob_get_obinst_class_id(ctx(), in_go[i], nullptr));
    EXPECT_EQ(leaves[i].type, call(treeNode_GetActivityType, in_go[i]).item.value & 0xFFFF);
    EXPECT_EQ(go, object_of(call(treeNode_GetParentNode, in_go[i]).item));
  }
  EXPECT_EQ("0.000210", seconds(call(treeLine_GetTimerValue, in_go[0])));
  // The 15 in the first word of the SQL record is looked up as a statement name.
  EXPECT_EQ("DB Select", call(treeESQL_GetName, in_go[1]).text);
  EXPECT_EQ("0.000230", seconds(call(treeESQL_GetExitTimerValue, in_go[1])));
  EXPECT_EQ("hello", call(treeUser_GetMessage, in_go[2]).text);
  EXPECT_EQ(42u, call(treeUser_GetArgument, in_go[2]).item.value);
  EXPECT_EQ("u_main", call(treeObject_GetClassName, in_go[3]).text);
  EXPECT_EQ(1u, call(treeObject_GetIsCreate, in_go[3]).item.value);
  EXPECT_EQ(0x55u, call(treeObject_GetObjectId, in_go[3]).item.value);
  // An object node counts as composite, so listing it succeeds even though nothing ran between its
  // entry and exit.
  EXPECT_TRUE(list(in_go[3]).empty());
  EXPECT_EQ("bad thing", call(treeError_GetMessage, in_go[4]).text);
  EXPECT_EQ(3u, call(treeError_GetSeverity, in_go[4]).item.value);
  EXPECT_EQ("1.500000", seconds(call(treeGC_GetExitTimerValue, in_go[5])));

  // The nodes go with the model: the array variables the test keeps lose
  // them.
  EXPECT_EQ(1u, code(call(trTree_DestroyModel, tree_)));
  // The arrays are read again rather than the pointers copied into top, in_f and in_go, which must
  // not be used once the model is destroyed.
  for (auto& v : variables_)
    for (OB_OBJECT* o : elements(v.get())) EXPECT_EQ(nullptr, o);
}

// An object created directly has no native node behind it, so every getter here has to notice that
// before it reaches for the tree or its group map.
TEST_F(TreeScriptTest, ANodeMadeByAScriptAnswersNull) {
  OB_OBJECT* own = nullptr;
  ASSERT_EQ(1, ob_instantiate_system_object(ctx(), KV_SYSCLASS_TRACETREEROUTINE, &own));
  const Method getters[] = {treeNode_GetActivityType,      treeNode_GetParentNode,  treeRoutine_GetName,
                            treeRoutine_GetClassName,      treeRoutine_GetIsEvent,  treeRoutine_GetObjectId,
                            treeRoutine_GetEnterTimerValue, treeRoutine_GetLibraryName};
  for (Method m : getters) EXPECT_TRUE(null(call(m, own)));
  OT_DATA_NODE variable{0, OB_FLD_FLAGS_ARRAY | OT_FLAG_NULL, KV_SYSCLASS_TRACETREENODE};
  EXPECT_EQ(12u, code(call(treeComposite_EntryList, own, {calls_.system_refv(&variable)})));
  // With no argument there is no array to fill, and the result is NULL; with one, the call above
  // answers 12 instead.
  ScriptResult missing = call(treeComposite_EntryList, own, {});
  EXPECT_TRUE(null(missing)) << "without the argument";
  // TearDown destroys only tree_, so this object has to go here.
  ob_destroy_rtinst(ctx(), own);
}

// What the destroy event runs, destroymodel then the delete, lets go of
// the tree whether it is built or only named.
TEST_F(TreeScriptTest, TheDestroyEventsCallsLetGoOfTheTreeBuiltOrNot) {
  const std::string path = trace();
  ASSERT_EQ(1u, set_file(path));
  EXPECT_EQ(12u, code(call(trTree_DestroyModel, tree_))) << "only named: the tree stays";
  EXPECT_NE(0u, peer(tree_));
  // This call drops a tree whether built or not, while the destroy before it answers 12 and keeps
  // one that is only named.
  EXPECT_EQ(1u, code(call(trTree_DeleteModel, tree_)));
  EXPECT_EQ(0u, peer(tree_));
  EXPECT_EQ(15u, code(call(trTree_BuildModel, tree_))) << "no tree is left";

  // No tree is attached any more, so naming the file makes and binds a new one.
  ASSERT_EQ(1u, set_file(path));
  ASSERT_EQ(1u, code(call(trTree_BuildModel, tree_)));
  // Needs no initial value, since list sets it to a NULL array before the call.
  OT_DATA_NODE kept;
  ASSERT_EQ(2u, list(tree_, &kept).size());
  EXPECT_EQ(1u, code(call(trTree_DestroyModel, tree_)));
  // The destroy has already removed the tree, and the delete still answers 1, so the two can be
  // run one after the other without checking the state between them.
  EXPECT_EQ(1u, code(call(trTree_DeleteModel, tree_))) << "nothing left to delete";
  EXPECT_EQ(0u, peer(tree_));
  for (OB_OBJECT* o : elements(&kept)) EXPECT_EQ(nullptr, o) << "the nodes went with the tree";
}

}  // namespace
