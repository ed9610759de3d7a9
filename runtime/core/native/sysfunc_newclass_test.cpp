// The class a create statement instantiates, found from the creating
// class's group or not at all.
#include <stdio.h>

#include <string>

#include "core/invoke/exec_fixture.h"
#include "hostfile.h"
#include "core/api/obglbsym.h"
#include "core/api/otarglist.h"

namespace {

TEST_F(ExecTest, ACreatedClassIsFoundFromTheCreatingClasssGroup) {
  const OB_CLASS_HNDL other = declare("n_other", system("nonvisualobject"));
  const OB_CLASS_HNDL window = declare("w_main", system("window"));
  const OB_CLASS_HNDL nested = declare("cb_ok", system("commandbutton"), OB_HNDL_CLASS(window));
  const std::string path = lib_ + ".trace";
  const struct {
    const char* what;
    OB_CLASS_HNDL creator;
    const char* name;
    uint16_t found;
    const char* trace;  // a line the search writes, or null for none
  } cases[] = {
      {"from a primary class", cls_, "n_other", OB_HNDL_CLASS(other), nullptr},
      {"from a nested class", nested, "N_OTHER", OB_HNDL_CLASS(other), nullptr},
      {"a class that is gone", cls_, "n_gone", OB_NO_CLASS, "Class being instantiated no longer exists: n_gone\r\n"},
      {"searched in the ancestry", cls_, "n_gone", OB_NO_CLASS, "Search for secondary class: n_gone \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    session_->trace_to(path, {0, 22});
    OB_GROUP* group = reinterpret_cast<OB_GROUP*>(1);
    uint16_t found = 0;
    EXPECT_EQ(ot_find_new_class(ctx_, group_of(c.creator), OB_HNDL_CLASS(c.creator), c.name, &group, &found), 1);
    sh_dbg_off(trace_);
    sh_dbg_outfile(trace_, "nul");
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(group, c.found == OB_NO_CLASS ? nullptr : app_);
    const std::string trace = kvtest::read_file(path);
    EXPECT_NE(trace.find("Entering ot_find_new_class"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Leaving ot_find_new_class"), std::string::npos) << trace;
    if (c.trace) EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
    else EXPECT_EQ(trace.find("Class being instantiated"), std::string::npos) << trace;
  }
}

// A class nested in an ancestor of another group (reached through an
// external reference) is found in the ancestry and declared in the
// creating class's group as a copy nested in the creating class; the
// next search finds that copy directly. Each group's primary class is the
// class named like the group.
TEST_F(ExecTest, ANestedClassOfAnAncestorInAnotherGroupIsDeclaredInTheCreatorsGroup) {
  OB_GROUP* base_group = ob_new_group(ctx_, lib_.c_str(), "w_base.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  OB_GROUP* other = ob_new_group(ctx_, lib_.c_str(), "w_child.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_TRUE(base_group && other);
  const OB_CLASS_HNDL base = ob_class_declare(ctx_, base_group->group_id, "w_base", system("window"), OB_NO_CLASS);
  const OB_CLASS_HNDL button =
      ob_class_declare(ctx_, base_group->group_id, "cb_ok", system("commandbutton"), OB_HNDL_CLASS(base));
  ASSERT_NE(OB_HNDL_CLASS(button), OB_NO_CLASS);
  // A resolved reference (options 4) to w_base.
  const uint32_t sym =
      ob_add_glbsym_class(ctx_, other, "w_base", 4, 0, base_group->group_id, OB_HNDL_CLASS(base), 0);
  ASSERT_NE(sym, OB_NO_INDEX);
  int status = -1;
  const uint16_t base_ref = ob_indirect_type_declare(ctx_, other, "w_base", static_cast<uint16_t>(sym), &status);
  ASSERT_EQ(status, 0);
  const OB_CLASS_HNDL child = ob_class_declare(ctx_, other->group_id, "w_child", OB_HNDL(other->group_id, base_ref),
                                               OB_NO_CLASS);
  ASSERT_NE(OB_HNDL_CLASS(child), OB_NO_CLASS);
  ASSERT_EQ(ob_type_reference(ctx_, other, "cb_ok"), OB_NO_CLASS) << "the creator's group has no cb_ok of its own";

  const std::string path = lib_ + ".trace";
  std::remove(path.c_str());
  session_->trace_to(path, {0, 22});
  OB_GROUP* group = nullptr;
  uint16_t found = OB_NO_CLASS;
  EXPECT_EQ(ot_find_new_class(ctx_, other, OB_HNDL_CLASS(child), "CB_OK", &group, &found), 1);
  OB_GROUP* again_group = nullptr;
  uint16_t again = OB_NO_CLASS;
  EXPECT_EQ(ot_find_new_class(ctx_, other, OB_HNDL_CLASS(child), "cb_ok", &again_group, &again), 1);
  sh_dbg_off(trace_);
  sh_dbg_outfile(trace_, "nul");

  ASSERT_NE(found, OB_NO_CLASS);
  EXPECT_EQ(group, other);
  EXPECT_EQ(ob_type_reference(ctx_, other, "cb_ok"), found) << "declared in the creator's group";
  OB_GROUP* g = other;
  OB_CLASS_DEF* copy = ob_get_class_entry(ctx_, &g, found);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(g, other);
  EXPECT_EQ(copy->header->outer, OB_HNDL_CLASS(child)) << "nested in the creating class";
  OB_GROUP* ancestor_group = other;
  uint16_t ancestor = copy->header->ancestor;
  ASSERT_EQ(ob_class_indirect(ctx_, &ancestor_group, &ancestor), 1);
  EXPECT_EQ(ancestor_group, base_group);
  EXPECT_EQ(ancestor, OB_HNDL_CLASS(button)) << "descends from the ancestor's nested class";
  EXPECT_EQ(again, found);
  EXPECT_EQ(again_group, other);

  const std::string trace = kvtest::read_file(path);
  const std::string promoted = "Promote ancestor sec class to current class: cb_ok prim: w_child";
  const size_t at = trace.find(promoted);
  EXPECT_NE(at, std::string::npos) << trace;
  EXPECT_EQ(trace.find(promoted, at + 1), std::string::npos) << "promoted once: " << trace;
  EXPECT_EQ(trace.find("Class being instantiated"), std::string::npos) << trace;
}

}  // namespace
