// The checks a session makes on a group just read: a rooted main class
// named like the group, resolving placeholders; a failed check takes the
// group out of memory.
#include <string>

#include "group_test_support.h"

namespace {

// Each failing case breaks the main class in one way, so that a 0 can be traced to its shape. The
// system type entry loads without any class because ob_group_loaded skips the main class check for
// that entry name.
TEST_F(GroupTest, LoadedGroupNeedsAMainClassWithoutOuterClassAndWithAnAncestor) {
  enum Shape { kRooted, kNoClass, kOtherName, kNested, kNoAncestor };
  struct Case {
    const char* what;
    const char* entry;
    Shape shape;
    int loads;
  } cases[] = {
      {"rooted main class", "u_good.grp", kRooted, 1},
      {"no class", "u_empty.grp", kNoClass, 0},
      {"class of another name", "u_named.grp", kOtherName, 0},
      {"main class nested in another", "u_nested.grp", kNested, 0},
      {"main class without ancestor", "u_bare.grp", kNoAncestor, 0},
      {"system type group entry", "_typedef.grp", kNoClass, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OB_GROUP* g = empty_group(c.entry);
    ASSERT_NE(nullptr, g);
    // Kept apart from the group, since a failed load takes the group out of memory and the entry
    // is still looked up by id afterwards.
    uint16_t id = g->group_id;
    // The part before the dot is the name the main class must have: "u_good.grp" gives "u_good".
    std::string name = std::string(c.entry).substr(0, std::string(c.entry).find('.'));
    int st = 0;
    switch (c.shape) {
      case kRooted:
        ob_class_declare(ctx_, id, name.c_str(), system("nonvisualobject"), OB_NO_CLASS);
        break;
      case kNoClass:
        break;
      case kOtherName:
        ob_class_declare(ctx_, id, "u_someother", system("nonvisualobject"), OB_NO_CLASS);
        break;
      case kNested: {
        OB_CLASS_HNDL outer = ob_class_declare(ctx_, id, "u_outer", system("nonvisualobject"), OB_NO_CLASS);
        // The class has the right name and a system ancestor; only its outer class makes the check
        // fail.
        ob_class_declare(ctx_, id, name.c_str(), system("nonvisualobject"), OB_HNDL_CLASS(outer));
        break;
      }
      case kNoAncestor:
        ob_type_declare(ctx_, g, name.c_str(), OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0, &st);
        break;
    }
    // Taken before the load, because a failure clears the entry's pointer to the slot and the
    // slot's own fields are checked below.
    OB_GROUP_SLOT* slot = entry(id)->slot;
    EXPECT_EQ(c.loads, ob_group_loaded(ctx_, g, c.entry, lib_.c_str(), OB_LOAD_COMPLETE));
    if (c.loads) {
      EXPECT_EQ(slot, entry(id)->slot);
    } else {
      EXPECT_EQ(nullptr, entry(id)->slot);
      EXPECT_EQ(nullptr, slot->group);
      EXPECT_EQ(OB_LOAD_NONE, slot->load_state);
      // The entry keeps its name, so the id stays taken: ob_find_free_group_id gives out only
      // entries without a name.
      EXPECT_STREQ(c.entry, entry(id)->entry_name);
    }
  }
}

TEST_F(GroupTest, GroupReadOnlyForItsGlobalSymbolsIsNotChecked) {
  OB_GROUP* g = empty_group("u_glb.grp");
  ASSERT_NE(nullptr, g);
  // This group has no class and would fail as a complete load; the global symbol state returns 1
  // before any check.
  EXPECT_EQ(1, ob_group_loaded(ctx_, g, "u_glb.grp", lib_.c_str(), OB_LOAD_GLBSYM));
  EXPECT_NE(nullptr, entry(g->group_id)->slot);
}

}  // namespace

namespace {

TEST_F(GroupTest, ReadingAGroupWithoutItsMainClassFails) {
  struct Case {
    const char* entry;
    const char* class_name;
    bool loads;
  } cases[] = {{"u_whole.grp", "u_whole", true}, {"u_headless.grp", "u_stranger", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    OB_GROUP* g = empty_group(c.entry);
    ASSERT_NE(nullptr, g);
    uint16_t id = g->group_id;
    ob_class_declare(ctx_, id, c.class_name, system("nonvisualobject"), OB_NO_CLASS);
    // Saving succeeds for both groups, so the missing main class shows up only when the group is
    // read back.
    ASSERT_EQ(1, ob_group_save(ctx_, id, lib_.c_str(), 1));
    ob_restore_group(ctx_, id);
    OB_GROUP* read = ob_group_find(ctx_, id);
    EXPECT_EQ(c.loads, read != nullptr);
    EXPECT_EQ(c.loads, entry(id)->slot != nullptr);
    EXPECT_STREQ(c.entry, entry(id)->entry_name);
  }
}

}  // namespace
