// A debugger's queries against an assembled application: the class a
// global name denotes, and the fields of a class, with the class kinds
// that answer nothing.
#include "devsupport/api/obdebug.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/api/obliblist.h"
#include "kvstg.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

class DebugQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = scratch_.file("query.kvl");
    const char* list[] = {library_.c_str(), ""};
    ASSERT_EQ(1, ob_set_liblist(ctx(), list, 2));
    ASSERT_TRUE(kvtest::open_runtime_group(ctx()));
    std::string error;
    asm_ = pasm_assemble(ctx(),
                         "group \"" + library_ + "\" u_q.udo\n"
                         "class u_q : nonvisualobject\n"
                         "  field long il_count\n"
                         "  field string is_name\n"
                         "endclass\n",
                         &error);
    ASSERT_TRUE(asm_.ok) << error;
    ASSERT_EQ(0, pasm_write_library(ctx(), asm_.group_id));
  }
  obThis* ctx() { return session_.ctx(); }

  obtest::Scratch scratch_;
  obtest::Session session_{kvtest::kRuntimeLibrary};
  std::string library_;
  obtest::Assembly asm_;
};

TEST_F(DebugQueriesTest, AGlobalNameGivesItsClassOrNoClass) {
  uint16_t group = 0;
  OB_CLASS_HNDL h = ob_global_reference(ctx(), "NonVisualObject", &group);
  EXPECT_EQ(kvtest::system_class(ctx(), "nonvisualobject"), OB_HNDL_CLASS(h)) << "found without regard to case";
  EXPECT_EQ(ctx()->system_group_id, group);
  EXPECT_EQ(group, OB_HNDL_GROUP(h));
  h = ob_global_reference(ctx(), "u_nowhere", &group);
  EXPECT_EQ(OB_NO_CLASS, OB_HNDL_CLASS(h));
}

TEST_F(DebugQueriesTest, TheFieldsOfAClassAndTheKindsThatHaveNone) {
  const uint16_t group = asm_.group_id;
  const OB_CLASS_HNDL h = OB_HNDL(group, asm_.classes["u_q"]);
  uint32_t count = 0;
  OB_VAR_INFO* fields = ob_get_class_field_info(ctx(), h, &count);
  ASSERT_NE(nullptr, fields);
  std::set<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.insert(fields[i].name ? fields[i].name : "");
  EXPECT_TRUE(names.count("il_count")) << count;
  EXPECT_TRUE(names.count("is_name"));
  kvstg_fee(ctx()->pool, fields);

  struct Case {
    const char* what;
    OB_CLASS_HNDL cls;
  };
  const Case none[] = {{"a simple type (kind 0)", OB_HNDL(group, 2)},
                       {"no class (kind 3)", OB_HNDL(group, OB_NO_CLASS)},
                       {"a class id of no group", OB_HNDL(OB_NO_GROUP, OB_HNDL_CLASS(h))}};
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    count = 7;
    EXPECT_EQ(nullptr, ob_get_class_field_info(ctx(), c.cls, &count));
    EXPECT_EQ(0u, count);
  }
}

}  // namespace
