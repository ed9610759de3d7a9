// The system classes and enumerations of the runtime library's system type
// group are found by name from an application's group: over the library
// list, as a class of the name, and as the type of a routine's parameter.
#include <gtest/gtest.h>

#include "ob_session.h"
#include "core/api/obargprep.h"
#include "core/api/obclassref.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obsearch.h"
#include "window_layer_fixture.h"

namespace {

class SystemTypeNames : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    app_ = ob_new_group(C, scratch_.file("app.kvl").c_str(), "u_app.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    ASSERT_NE(app_, nullptr);
  }
  obtest::Scratch scratch_;
  OB_GROUP* app_ = nullptr;
};

TEST_F(SystemTypeNames, EverySystemTypeIsFoundByNameFromAnApplicationGroup) {
  struct Case {
    const char* name;
    uint16_t id;  // 0xC000: no system type has the name
    int is_enum;
  };
  const Case cases[] = {
      {"keycode", 0x402A, 1}, {"alignment", 0x4000, 1},      {"window", 0x4070, 0},
      {"message", 0x4076, 0}, {"nosuchtype", OB_NO_CLASS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool known = c.id != OB_NO_CLASS;
    EXPECT_EQ(ob_is_a_system_class(C, c.name), known ? 1 : 0);
    uint16_t group_id = 0;
    EXPECT_EQ(ob_global_class_search(C, c.name, &group_id), c.id);
    EXPECT_EQ(group_id, known ? C->system_group_id : (uint16_t)OB_NO_GROUP);
    int flag = -1;
    EXPECT_EQ(ob_get_class_from_name(C, c.name, &flag),
              known ? OB_HNDL(C->system_group_id, c.id) : (OB_CLASS_HNDL)OB_NO_HANDLE);
    EXPECT_EQ(flag, known ? c.is_enum : -1);
    // The type of a name the application's group does not declare.
    EXPECT_EQ(ob_resolve_type_name(C, app_, c.name), c.id);
  }
  // A type name is looked up lower-cased.
  EXPECT_EQ(ob_resolve_type_name(C, app_, "KeyCode"), 0x402A);
}

TEST_F(SystemTypeNames, AParameterTakesASystemEnumerationByName) {
  const int32_t modes[] = {OB_PASS_VALUE, OB_PASS_VALUE};
  const char* types[] = {"keycode", "unsignedlong"};
  const int32_t arrays[] = {0, 0};
  const char* names[] = {"key", "keyflags"};
  uint16_t ret = 0;
  OB_PARAM_DESC* params = nullptr;
  ASSERT_EQ(ob_create_proto_args(C, app_->group_id, "long", 2, modes, types, arrays, names, &ret, &params), 1);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params[0].type, 0x402A);
  kvstg_fee(session_.pool(), params);
  const char* unknown[] = {"nosuchtype", "unsignedlong"};
  EXPECT_EQ(ob_create_proto_args(C, app_->group_id, "long", 2, modes, unknown, arrays, names, &ret, &params), 0);
  EXPECT_EQ(params, nullptr);
}

// A compiled group names a system type through an external class reference
// of its own; the reference resolves, on first use, to the system type, and
// a value of that type matches a parameter typed through it while another
// enumeration's value does not.
TEST_F(SystemTypeNames, AnEnumerationValueMatchesAParameterTypedThroughAReference) {
  int status = -1;
  const uint16_t ref = ob_get_local_class(C, app_, "keycode", 0, &status);
  ASSERT_EQ(OB_CLASS_KIND(ref), OB_KIND_APPL);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ob_get_local_class(C, app_, "keycode", 0, &status), ref) << "the group's own reference is taken again";
  OB_GROUP* g = app_;
  uint16_t id = ref;
  ASSERT_EQ(ob_class_indirect(C, &g, &id), 1);
  EXPECT_EQ(g, C->system_group);
  EXPECT_EQ(id, 0x402A);

  struct Case {
    uint16_t type;
    int matches;
  };
  const Case cases[] = {{0x402A, 1}, {0x4000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    OT_DATA_NODE arg{0x41, OB_FLD_FLAGS_INT, c.type};
    const OT_DATA_NODE param{0, 0, ref};
    int changed = -1;
    EXPECT_EQ(ob_convert_arg(C, &arg, &param, nullptr, app_->group_id, &changed, OB_NO_GROUP), c.matches);
    if (!c.matches) continue;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(arg.value, 0x41u);
  }
}

}  // namespace
