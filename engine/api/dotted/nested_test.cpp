// Dotted access into a nested report: "object" of a report object is the
// root of the nested report of the node's parent row; a value read through
// it leaves the nested report again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/api/rzdotted.h"
#include "kvobinst.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "nested_fixture.h"
#include "script_call.h"
#include "session_fixture.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

class DottedNested : public nestedtest::NestedTest {
 protected:
  static void SetUpTestSuite() {
    // The session has to run before the base suite set-up, which is called second here.
    dottedtest::SuiteSession::Start();
    nestedtest::NestedTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() { dottedtest::SuiteSession::Stop(); }
  void SetUp() override {
    nestedtest::NestedTest::SetUp();
    C = dottedtest::SuiteSession::ctx();
    // A fatal failure here leaves call_ empty, and the test body is not run; TearDown still runs,
    // but it uses call_ only when Root() has set root_.
    ASSERT_NE(C, nullptr);
    call_ = std::make_unique<ScriptCall>(C);
  }
  void TearDown() override {
    // The root goes while the session context and the control still exist: first its record,
    // through the control's own destroy entry, then the reference in holder_, and only then the
    // base fixture.
    if (root_) {
      call_->call(rzDestroyObjectStorage, root_, {});
      ob_clear_instance_ref(C, &holder_);
    }
    nestedtest::NestedTest::TearDown();
  }
  // The control's root node, held as the control holds it (one a test).
  OB_OBJECT* Root() {
    auto* record = static_cast<RzObjectStorage*>(rzCreateObjectStorage(control_, nullptr, C));
    EXPECT_NE(record, nullptr);
    ob_instantiate_system_object(C, KV_SYSCLASS_RZOBJECT, &root_);
    EXPECT_NE(root_, nullptr);
    ob_set_ptr_field(C, root_, KV_SYSFIELD_EXTOBJECT_HANDLE, record);
    holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(root_));
    // rzDotTake releases the node a method runs on, and a test may start from the root more than
    // once, so this reference is taken before the first Get.
    ob_insert_inst_ref_dbg(C, root_, &holder_, __FILE__, __LINE__);
    return root_;
  }
  // With want false the result is the next node, to be unwrapped by NodeOf; with want true it is
  // the value, read from the result's text.
  ScriptResult Get(OB_OBJECT* node, const char* name, bool want) {
    return call_->call(rzGetProperty, node, {call_->stringv(name), ScriptCall::intv(want ? 1 : 0)});
  }
  // Null when the result is not a node, for example after a failed step.
  static OB_OBJECT* NodeOf(const ScriptResult& r) {
    return r.item.type == KV_SYSCLASS_RZOBJECT ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(r.item.value))
                                              : nullptr;
  }

  obThis* C = nullptr;
  std::unique_ptr<ScriptCall> call_;
  OB_OBJECT* root_ = nullptr;
  uint32_t holder_ = 0;
};

TEST_F(DottedNested, ObjectOfAReportIsItsNestedReportOfTheFirstRow) {
  ASSERT_NO_FATAL_FAILURE(open(nestedtest::orders_source()));
  RZ_INSTANCE* child = record(0)->head.child;
  ASSERT_NE(child, nullptr);
  OB_OBJECT* root = Root();
  ScriptResult lines = Get(root, "lines", false);
  ASSERT_EQ(lines.error, 0) << lines.error_text;
  ScriptResult object = Get(NodeOf(lines), "object", false);
  ASSERT_EQ(object.error, 0) << object.error_text;
  OB_OBJECT* nested = NodeOf(object);
  RzObjectStorage* record = rzNodeRecord(C, nested);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->instance, child) << "the node works on the nested report's own instance";
  // No path and no flags are what make the next name go through rootStep, so "item" below is
  // looked up as an object of the nested report.
  EXPECT_EQ(record->path, nullptr);
  EXPECT_EQ(record->flags, 0);
  EXPECT_EQ(record->object, nullptr);
  EXPECT_GT(child->nested_child->enter_count, 0) << "entered for the row";
  ScriptResult item = Get(nested, "item", false);
  ASSERT_EQ(item.error, 0) << item.error_text;
  // The node's path "item" grows to "item.x", which Describe answers on the child instance.
  ScriptResult x = Get(NodeOf(item), "x", true);
  EXPECT_EQ(x.error, 0) << x.error_text;
  EXPECT_EQ(x.text, "24");
  EXPECT_EQ(child->nested_child->enter_count, 0) << "the value read left the nested report";
  // "object" of an object that has no nested report is an attribute name.
  ScriptResult id = Get(root, "id", false);
  // objectStep returns 1 for "id", so the name becomes the attribute path "id.object"; Describe
  // has no answer to it, which gives the access error 20539 and not the bad name error 20536.
  EXPECT_EQ(Get(NodeOf(id), "object", true).error, 20539);
}

}  // namespace
