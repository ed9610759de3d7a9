// Fields: declaration against the ancestry, field numbers, the search in
// the ancestry, field information, initial values and the instance image.
#include <atomic>
#include <thread>

#include "class_test_support.h"
#include "ob_session.h"
#include "core/api/obglbsym.h"
#include "core/api/obconpool.h"
#include "kvsysslots.h"

namespace {

constexpr uint16_t kInstVar = (uint16_t)(OB_FIELD_ADD_FLAGS | OT_FLAG_INSTVAR);

// Fields of the runtime library's window by number: graphicobject's __hwnd,
// tag and visible, then the window's own; title is its field 9, and a
// window has 41 fields.
constexpr uint16_t kTag = KV_SYSFIELD_GRAPHICOBJECT_TAG;
constexpr uint16_t kTitle = KV_SYSFIELD_WINDOW_TITLE;
constexpr uint16_t kWindowFields = KV_SYSFIELDS_WINDOW;
// The application's fields: appname, the frames' toolbar settings, the
// default micro-help, the display name and the DDE time-out.
constexpr uint16_t kApplicationFields = KV_SYSFIELDS_APPLICATION;

TEST_F(ClassTest, FieldDeclarationAgainstTheAncestry) {
  // "title" is a string field of the system window and "tag" one of its
  // ancestor graphicobject, both declared without the instance-variable
  // bit.
  const struct {
    const char* what;
    const char* name;
    uint16_t type;
    uint16_t flags;
    bool declared;
    bool redeclared;
  } cases[] = {
      {"same type redeclares", "title", OT_STRING, OB_FIELD_ADD_FLAGS, true, true},
      {"instance variable over a non-variable", "title", OT_STRING, kInstVar, false, false},
      {"other type", "title", OT_INTEGER, OB_FIELD_ADD_FLAGS, false, false},
      {"array against no array", "title", OT_STRING, OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, false, false},
      {"field of a farther ancestor", "tag", OT_STRING, OB_FIELD_ADD_FLAGS, true, true},
      {"new name", "counter", OT_LONG, kInstVar, true, false},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "w_case" + std::to_string(serial++);
    OB_CLASS_HNDL h = declare(name.c_str(), system("window"));
    uint16_t index = field(h, c.name, c.type, c.flags);
    ASSERT_EQ(index != OB_NO_INDEX, c.declared);
    if (!c.declared) continue;
    const OB_LOOKUP_ENTRY& e = def(h)->fields.lookup->entries[index];
    EXPECT_EQ((e.attributes & OB_FATTR_REDECL) != 0, c.redeclared);
  }
}

TEST_F(ClassTest, DeclaringAnExistingFieldReportsItsInstanceVariableBit) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  for (uint16_t flags : {kInstVar, (uint16_t)OB_FIELD_ADD_FLAGS}) {
    std::string name = flags == kInstVar ? "var" : "plain";
    ASSERT_NE(field(h, name.c_str(), OT_LONG, flags), OB_NO_INDEX);
    int inherited = -1, status = -1;
    EXPECT_EQ(ob_type_field_decl(ctx_, app_, OB_HNDL_CLASS(h), name.c_str(), OB_FIELD_ADD_FLAGS, 0, OT_LONG,
                                 nullptr, &inherited, &status),
              OB_NO_INDEX);
    EXPECT_EQ(inherited, flags == kInstVar ? 1 : 0) << name;
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(h), "var", OT_LONG), 1);
}

// A class with an own field, a redeclaration, a field reached through
// functions and a further field without slot, between fields with slots.
class FieldLayoutTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    cls_ = declare("w_layout", system("window"));
    id_ = OB_HNDL_CLASS(cls_);
    ASSERT_NE(field(cls_, "first", OT_LONG), OB_NO_INDEX);
    title_ = field(cls_, "title", OT_STRING);
    ASSERT_NE(title_, OB_NO_INDEX);
    ASSERT_NE(field(cls_, "second", OT_INTEGER), OB_NO_INDEX);
    ASSERT_NE(field(cls_, "through", OT_LONG, OB_FIELD_ADD_FLAGS, OB_FATTR_INDATTR), OB_NO_INDEX);
    ASSERT_NE(field(cls_, "noslot", OT_LONG, OB_FIELD_ADD_FLAGS, OB_FATTR_NOSLOT), OB_NO_INDEX);
    ASSERT_NE(field(cls_, "third", OT_BOOLEAN), OB_NO_INDEX);
  }
  OB_CLASS_HNDL cls_;
  uint16_t id_;
  uint16_t title_;
};

TEST_F(FieldLayoutTest, FieldsWithoutSlotTakeNoFieldNumber) {
  const struct {
    const char* name;
    uint16_t number;
  } cases[] = {{"first", kWindowFields}, {"second", kWindowFields + 1},
               {"third", kWindowFields + 2}};
  for (const auto& c : cases) {
    uint16_t number = 0;
    EXPECT_NE(ob_type_field_search(ctx_, app_, id_, c.name, nullptr, &number), OB_NO_INDEX) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, id_), 0);
  EXPECT_EQ(def(cls_)->header->fields, kWindowFields + 3);
  EXPECT_EQ(def(cls_)->header->base_fields, kWindowFields);
}

TEST_F(FieldLayoutTest, FieldSearchWalksTheAncestryPastRedeclarations) {
  const struct {
    const char* name;
    const char* declaring;
    uint16_t depth;
    uint16_t number;
  } cases[] = {
      {"second", "w_layout", 0, kWindowFields + 1},
      {"title", "window", 1, kTitle},
      {"tag", "graphicobject", 2, kTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OB_GROUP* g = app_;
    uint16_t cls = id_, depth = 99, type = 0, attributes = 0, entry = 0;
    int is_array = -1, scope = -1, status = -1;
    OT_DATA_NODE* value = nullptr;
    EXPECT_EQ(ob_type_field_ref(ctx_, &g, &cls, c.name, app_, id_, &depth, &type, &is_array, &attributes, &value,
                                &entry, &scope, &status),
              c.number);
    EXPECT_STREQ(ob_class_name(ctx_, OB_HNDL(g->group_id, cls)), c.declaring);
    EXPECT_EQ(depth, c.depth);
    EXPECT_EQ(is_array, 0);
    EXPECT_EQ(scope, OB_SCOPE_OWN);
    EXPECT_EQ(status, 0);
    EXPECT_NE(value, nullptr);
  }
  OB_GROUP* g = app_;
  uint16_t cls = id_;
  int status = -1;
  EXPECT_EQ(ob_type_field_ref(ctx_, &g, &cls, "missing", nullptr, OB_NO_CLASS, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, &status),
            OB_NO_INDEX);
}

TEST_F(FieldLayoutTest, ScopeOfTheReferencingClass) {
  OB_CLASS_HNDL inner = declare("cb_inner", system("graphicobject"), id_);
  OB_CLASS_HNDL deeper = declare("cb_deeper", system("graphicobject"), OB_HNDL_CLASS(inner));
  OB_CLASS_HNDL other = declare("w_other", system("window"));
  OB_CLASS_HNDL foreign = declare("cb_foreign", system("graphicobject"), OB_HNDL_CLASS(other));
  const struct {
    const char* what;
    OB_GROUP* group;
    uint16_t cls;
    int scope;
  } cases[] = {
      {"no referencing class", nullptr, OB_NO_CLASS, OB_SCOPE_NONE},
      {"the class itself", app_, id_, OB_SCOPE_OWN},
      {"nested in it", app_, OB_HNDL_CLASS(inner), OB_SCOPE_OWN},
      {"nested deeper", app_, OB_HNDL_CLASS(deeper), OB_SCOPE_OWN},
      {"another class", app_, OB_HNDL_CLASS(other), OB_SCOPE_OTHER},
      {"nested in another", app_, OB_HNDL_CLASS(foreign), OB_SCOPE_OTHER},
      {"the ancestor", sys_, OB_HNDL_CLASS(system("window")), OB_SCOPE_OTHER},
  };
  for (const auto& c : cases) {
    OB_GROUP* g = app_;
    uint16_t cls = id_;
    int scope = -1;
    EXPECT_NE(ob_type_field_ref(ctx_, &g, &cls, "first", c.group, c.cls, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, &scope, nullptr),
              OB_NO_INDEX)
        << c.what;
    EXPECT_EQ(scope, c.scope) << c.what;
  }
  // Seen from its outer class, a nested class is another class.
  OB_GROUP* g = app_;
  uint16_t cls = OB_HNDL_CLASS(inner);
  int scope = -1;
  ob_type_field_ref(ctx_, &g, &cls, "tag", app_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &scope,
                    nullptr);
  EXPECT_EQ(scope, OB_SCOPE_OTHER);
}

TEST_F(FieldLayoutTest, RedeclaredInitialValueReplacesTheInheritedOne) {
  const char text[] = "Main Window";
  uint32_t offset = ob_add_const_data(ctx_, app_->conpool, text, OB_CONST_TEXT, 1, sizeof text);
  ASSERT_NE(offset, OB_CONST_FAIL);
  ob_set_field_init_value(ctx_, app_, id_, title_, offset);
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, id_), 0);
  const OT_DATA_NODE& item = def(cls_)->image[kTitle];
  ASSERT_NE(item.value, 0u);
  EXPECT_STREQ((const char*)(uintptr_t)item.value, text);
  EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP);
  // The image holds its own copy, and the window's image keeps no value.
  EXPECT_NE((const void*)(uintptr_t)item.value, OB_CONST_ADDR(app_->conpool, offset));
  EXPECT_EQ(def(system("window"))->image[kTitle].value, 0u);
  // A second build replaces the image and its copies.
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, id_), 0);
  EXPECT_STREQ((const char*)(uintptr_t)def(cls_)->image[kTitle].value, text);
}

// A group is shared by sessions on other threads: two sessions building the
// same class's image at once each replace a whole image, and neither frees
// the one the other is reading or freeing (a stress run, meant for the
// sanitizer build too).
TEST_F(FieldLayoutTest, ImagesBuiltAtOnceBySessionsSharingTheGroupStayWhole) {
  static const char text[] = "Shared Title";
  uint32_t offset = ob_add_const_data(ctx_, app_->conpool, text, OB_CONST_TEXT, 1, sizeof text);
  ASSERT_NE(offset, OB_CONST_FAIL);
  ob_set_field_init_value(ctx_, app_, id_, title_, offset);
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, id_), 0);
  obtest::Session other;
  constexpr int kBuilds = 200;
  std::atomic<int> ready{0}, failed{0};
  auto builder = [&](obThis* ctx) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    for (int i = 0; i < kBuilds; ++i)
      if (ob_build_instance_image(ctx, app_, id_) != 0) ++failed;
  };
  std::thread first(builder, ctx_);
  std::thread second(builder, other.ctx());
  first.join();
  second.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(def(cls_)->header->fields, kWindowFields + 3);
  EXPECT_STREQ((const char*)(uintptr_t)def(cls_)->image[kTitle].value, text);
}

// A session derived from the test's declares into the shared group: a class
// of its own, and fields of it and of a class of the test's session, whose
// names go into name pools of the group. After the derived session ended,
// the test's session declares further fields into both classes and finds
// every field by name (the sanitizer build catches a read of the ended
// session's memory).
TEST_F(ClassTest, DeclarationsOfADerivedSessionStayWithTheSharedGroup) {
  OB_CLASS_HNDL mine = declare("w_root", system("window"));
  ASSERT_NE(field(mine, "first", OT_LONG), OB_NO_INDEX);
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  OB_CLASS_HNDL theirs = ob_class_declare(child, app_->group_id, "w_derived", system("window"), OB_NO_CLASS);
  ASSERT_NE(OB_HNDL_CLASS(theirs), OB_NO_CLASS);
  for (OB_CLASS_HNDL h : {mine, theirs}) {
    int inherited = -1, status = -1;
    EXPECT_NE(ob_type_field_decl(child, app_, OB_HNDL_CLASS(h), "by_derived", OB_FIELD_ADD_FLAGS, 0, OT_STRING,
                                 nullptr, &inherited, &status),
              OB_NO_INDEX);
  }
  ob_mgr_terminate(child);
  for (OB_CLASS_HNDL h : {mine, theirs}) {
    SCOPED_TRACE(ob_class_name(ctx_, h));
    ASSERT_NE(field(h, "by_root", OT_LONG), OB_NO_INDEX);
    for (const char* name : {"by_derived", "by_root"})
      EXPECT_NE(ob_type_field_search(ctx_, app_, OB_HNDL_CLASS(h), name, nullptr, nullptr), OB_NO_INDEX) << name;
    EXPECT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(h)), 0);
  }
  EXPECT_NE(OB_HNDL_CLASS(ob_class_declare(ctx_, app_->group_id, "w_later", system("window"), OB_NO_CLASS)),
            OB_NO_CLASS);
}

TEST_F(FieldLayoutTest, FieldInformationListsAncestorsFirst) {
  for (int instance_only : {1, 0}) {
    SCOPED_TRACE(instance_only);
    uint32_t count = 0;
    int status = -1;
    OB_FIELD_INFO* info = ob_get_type_field_info(ctx_, app_, id_, &count, &status, instance_only);
    ASSERT_EQ(status, 0);
    // Every field lists the root's attribute classdefinition first, which
    // is served by its getter and takes no slot of the instance.
    const uint32_t root = instance_only ? 0u : 1u;
    ASSERT_EQ(count, kWindowFields + (instance_only ? 3u : 5u) + root);
    if (!instance_only) {
      EXPECT_STREQ((const char*)(uintptr_t)info[0].name, "classdefinition");
      EXPECT_EQ(info[0].info & (OB_FINFO_INDATTR | OB_FINFO_SLOT | OB_FINFO_ALWAYS | OB_FINFO_SYSTEM),
                OB_FINFO_INDATTR | OB_FINFO_ALWAYS | OB_FINFO_SYSTEM);
      EXPECT_STREQ((const char*)(uintptr_t)info[0].funcs[1], "getclassdefinition");
    }
    EXPECT_STREQ((const char*)(uintptr_t)info[root].name, "__hwnd");
    EXPECT_EQ(info[root].info & (OB_FINFO_INHERITED | OB_FINFO_SYSTEM), OB_FINFO_INHERITED | OB_FINFO_SYSTEM);
    // The redeclaration keeps the inherited record and gives it this class.
    const OB_FIELD_INFO& title = info[root + kTitle];
    EXPECT_STREQ((const char*)(uintptr_t)title.name, "title");
    EXPECT_EQ(title.decl_class, id_);
    const OB_FIELD_INFO& first = info[root + kWindowFields];
    EXPECT_STREQ((const char*)(uintptr_t)first.name, "first");
    EXPECT_EQ(first.info & (OB_FINFO_INHERITED | OB_FINFO_SYSTEM), 0u);
    EXPECT_EQ(first.decl_group, app_->group_id);
    EXPECT_EQ(first.info & (OB_FINFO_SLOT | OB_FINFO_ALWAYS), OB_FINFO_SLOT | OB_FINFO_ALWAYS);
    if (!instance_only) {
      EXPECT_STREQ((const char*)(uintptr_t)info[root + kWindowFields + 2].name, "through");
      EXPECT_NE(info[root + kWindowFields + 2].info & OB_FINFO_INDATTR, 0u);
      EXPECT_EQ(info[root + kWindowFields + 3].info & (OB_FINFO_NOSLOT | OB_FINFO_SLOT), OB_FINFO_NOSLOT);
    }
    kvstg_fee(pool_, info);
  }
}

TEST_F(FieldLayoutTest, RenameDeleteAndClearOfOwnFields) {
  EXPECT_EQ(ob_type_field_rename(ctx_, app_, id_, "first", "premier"), 1);
  EXPECT_EQ(ob_type_field_rename(ctx_, app_, id_, "absent", "x"), 0);
  uint16_t number = 0;
  EXPECT_NE(ob_type_field_search(ctx_, app_, id_, "premier", nullptr, &number), OB_NO_INDEX);
  EXPECT_EQ(number, kWindowFields);
  ob_type_field_delete(ctx_, app_, id_, "premier");
  EXPECT_EQ(ob_type_field_search(ctx_, app_, id_, "premier", nullptr, nullptr), OB_NO_INDEX);
  // The deleted entry keeps its index but no longer takes a slot.
  EXPECT_NE(ob_type_field_search(ctx_, app_, id_, "second", nullptr, &number), OB_NO_INDEX);
  EXPECT_EQ(number, kWindowFields);

  uint16_t var = field(cls_, "counter", OT_LONG, kInstVar);
  ASSERT_NE(var, OB_NO_INDEX);
  ob_type_field_clear_instvars(ctx_, app_, id_);
  EXPECT_EQ(ob_type_field_search(ctx_, app_, id_, "counter", nullptr, nullptr), OB_NO_INDEX);
  EXPECT_NE(ob_type_field_search(ctx_, app_, id_, "third", nullptr, nullptr), OB_NO_INDEX);
  EXPECT_EQ(ob_get_field_symtab(ctx_, app_, id_), &def(cls_)->fields);
}

TEST_F(FieldLayoutTest, HeapValuesOfFieldsMoveIntoTheConstantPool) {
  const char text[] = "kept";
  OT_DATA_NODE* value = ob_get_field_init_value(ctx_, app_, id_, title_);
  char* heap = (char*)kvstg_alc(pool_, sizeof text, ctx_->lvalue_subpool);
  memcpy(heap, text, sizeof text);
  value->value = (uint32_t)(uintptr_t)heap;
  value->flags = OT_WITH_STYLE(value->flags, OT_STYLE_HEAP);
  uint32_t used = app_->conpool->data_used;
  ob_convert_fields_to_const(ctx_, app_, id_);
  value = ob_get_field_init_value(ctx_, app_, id_, title_);
  EXPECT_EQ(OT_STYLE(value->flags), OT_STYLE_CONST);
  ASSERT_GE(value->value, used);
  EXPECT_STREQ((const char*)OB_CONST_ADDR(app_->conpool, value->value), text);
  // Fields without a heap value stay as they were.
  uint16_t first = ob_type_field_search(ctx_, app_, id_, "first", nullptr, nullptr);
  EXPECT_EQ(OT_STYLE(ob_get_field_init_value(ctx_, app_, id_, first)->flags), OT_STYLE_HEAP);
  EXPECT_EQ(ob_get_field_init_value(ctx_, app_, id_, first)->value, 0u);
}

TEST_F(ClassTest, BaseFieldCountIsThatOfTheNearestSystemAncestor) {
  int status = 0;
  uint16_t big = ob_type_declare(ctx_, sys_, "bigobject", OB_KIND_SYSTEM, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0,
                                 &status);
  ASSERT_NE(big, OB_NO_CLASS);
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(ob_type_field_add(ctx_, sys_, big, ("f" + std::to_string(i)).c_str(), OT_LONG), 0);
  ASSERT_EQ(ob_build_instance_image(ctx_, sys_, big), 0);
  // A class over it refers to it by name, as the system type group declares
  // its classes among its global symbols.
  ASSERT_NE(ob_add_glbsym_class(ctx_, sys_, "bigobject", OB_GLB_DECL, 0, sys_->group_id, big, big), OB_NO_INDEX);
  OB_CLASS_HNDL first = declare("u_first", OB_HNDL(sys_->group_id, big));
  for (const char* name : {"a", "b", "c"}) ASSERT_NE(field(first, name, OT_LONG), OB_NO_INDEX);
  OB_CLASS_HNDL second = declare("u_second", first);
  for (const char* name : {"d", "e"}) ASSERT_NE(field(second, name, OT_LONG), OB_NO_INDEX);
  const struct {
    OB_CLASS_HNDL cls;
    uint16_t fields;
  } cases[] = {{OB_HNDL(sys_->group_id, big), 20}, {first, 23}, {second, 25}};
  for (const auto& c : cases) {
    ASSERT_EQ(ob_build_instance_image(ctx_, group_of(c.cls), OB_HNDL_CLASS(c.cls)), 0);
    EXPECT_EQ(def(c.cls)->header->fields, c.fields);
    EXPECT_EQ(def(c.cls)->header->base_fields, 20);
  }
}

TEST_F(ClassTest, UpdateNotificationFollowsTheSystemAncestor) {
  OB_CLASS_HNDL on_window = declare("w_main", system("window"));
  OB_CLASS_HNDL on_app = declare("a_main", system("application"));
  OB_CLASS_HNDL on_nvo = declare("n_main", system("nonvisualobject"));
  const struct {
    OB_CLASS_HNDL cls;
    uint16_t field;
    int expected;
  } cases[] = {
      {system("window"), 0, 1},
      {system("window"), kWindowFields - 1, 1},
      {system("window"), kWindowFields, 0},
      {on_window, kWindowFields - 1, 1},
      {on_window, kWindowFields, 0},
      {on_app, 0, 1},
      {on_app, kApplicationFields - 1, 1},
      {on_app, kApplicationFields, 0},
      {on_nvo, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ob_field_requires_update_notification(ctx_, group_of(c.cls), OB_HNDL_CLASS(c.cls), c.field),
              c.expected)
        << ob_class_name(ctx_, c.cls) << " " << c.field;
}

TEST_F(ClassTest, IndirectAttributeFunctionsCountSix) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  uint16_t index = field(h, "through", OT_LONG, OB_FIELD_ADD_FLAGS, OB_FATTR_INDATTR);
  OB_INDATTR_FUNC records[2] = {{7, 1, 2, 3, {}}, {9, 4, 5, 6, {}}};
  uint32_t offset = ob_field_decl_indattr_funcs(ctx_, app_, OB_HNDL_CLASS(h), index, records, 2);
  ASSERT_NE(offset, OB_CONST_FAIL);
  EXPECT_EQ(ob_get_field_init_value(ctx_, app_, OB_HNDL_CLASS(h), index)->value, offset);
  uint32_t count = 0;
  OB_INDATTR_FUNC* got = ob_field_get_indattr_funcs(ctx_, app_, OB_HNDL_CLASS(h), index, &count);
  EXPECT_EQ(count, 6u);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(memcmp(got, records, sizeof records), 0);
}

}  // namespace
