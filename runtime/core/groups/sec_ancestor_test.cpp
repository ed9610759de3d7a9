// The secondary-class ancestor of a nested class: where the ancestry of the
// class leaves that of its primary class.
#include "core/types/classref_fixture.h"
#include "core/api/obsearch.h"

namespace {

class SecAncestor : public BaseChildSession {};

TEST_F(SecAncestor, WhereTheAncestriesPart) {
  // A nested class of u_child descending from a class of an unrelated group.
  OB_GROUP* other_g = built_group("other");
  uint16_t other = cls(other_g, "other", nvo_);
  uint16_t stray = cls(child_g_, "stray", ext_ref(child_g_, "other", other_g, other), child_);
  struct Case {
    uint16_t cls;
    OB_CLASS_HNDL want;
  } cases[] = {
      {stray, OB_HNDL(other_g->group_id, other)},
      // Inherited along with its primary class down to the system classes.
      {child_cb_, OB_HNDL(OB_NO_GROUP, OB_NO_CLASS)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ob_get_sec_class_ancestor(ctx_, OB_HNDL(child_g_->group_id, c.cls)), c.want) << std::hex << c.cls;
}

}  // namespace
