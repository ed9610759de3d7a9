// Classes by handle: declaration, names, ancestors, outer classes,
// renaming and deletion.
#include "class_test_support.h"

namespace {

// The counts of the runtime library's system type group: the root and the
// structure have no fields, a nonvisualobject its proxy name, a window the
// three of graphicobject and its own, the application its name, its frames'
// toolbar settings, its default micro-help, its display name and its DDE
// time-out.
TEST_F(ClassTest, SystemClassesHaveTheirFieldsAndCountThemAsBase) {
  const struct {
    const char* name;
    uint16_t fields;
  } cases[] = {
      {"korvobject", 0}, {"structure", 0}, {"graphicobject", 3},
      {"window", 41},    {"application", 10}, {"nonvisualobject", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OB_CLASS_DEF* d = def(system(c.name));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->header->fields, c.fields);
    EXPECT_EQ(d->header->base_fields, c.fields);
    EXPECT_STREQ(ob_class_name(ctx_, system(c.name)), c.name);
  }
}

TEST_F(ClassTest, DeclaredClassIsLowerCasedAndKnowsItsAncestry) {
  OB_CLASS_HNDL main = declare("W_Main", system("window"));
  OB_CLASS_HNDL child = declare("w_child", main);
  EXPECT_EQ(OB_HNDL_GROUP(main), app_->group_id);
  EXPECT_EQ(OB_CLASS_KIND(OB_HNDL_CLASS(main)), OB_KIND_APPL);
  EXPECT_STREQ(ob_class_name(ctx_, main), "w_main");
  EXPECT_EQ(ob_class_reference(ctx_, app_->group_id, "W_MAIN"), main);
  EXPECT_EQ(ob_class_reference(ctx_, OB_NO_GROUP, "w_main"), OB_NO_HANDLE);
  EXPECT_EQ(OB_HNDL_CLASS(ob_class_reference(ctx_, app_->group_id, "nothing")), OB_NO_CLASS);

  EXPECT_EQ(ob_get_parent_class(ctx_, child), main);
  EXPECT_EQ(ob_get_parent_class(ctx_, main), system("window"));
  EXPECT_EQ(ob_get_parent_class(ctx_, system("window")), system("graphicobject"));
  EXPECT_EQ(OB_HNDL_CLASS(ob_get_parent_class(ctx_, system("korvobject"))), OB_NO_CLASS);
  EXPECT_EQ(ob_is_inh_from_user_class(ctx_, child), 1);
  EXPECT_EQ(ob_is_inh_from_user_class(ctx_, main), 0);
  EXPECT_EQ(ob_is_class_inherited(ctx_, child), 1);
  EXPECT_EQ(ob_is_class_inherited(ctx_, main), 0);
  EXPECT_EQ(ob_classhndl_indirect(ctx_, main), main);
  EXPECT_EQ(ob_classhndl_indirect(ctx_, OB_HNDL(app_->group_id, OB_HNDL_CLASS(system("window")))), system("window"));

  // The image of a new class starts from its ancestor's fields.
  EXPECT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(child)), 0);
  EXPECT_EQ(def(child)->header->fields, fields_of("window"));
}

// A class over a system class names the group's own reference to it, made
// once, whether the ancestor is given by its system handle or by the handle
// of that reference.
TEST_F(ClassTest, ASystemAncestorIsTheGroupsOwnReferenceToIt) {
  const OB_CLASS_HNDL main = declare("w_main", system("window"));
  const uint16_t window = ob_type_reference(ctx_, app_, "window");
  ASSERT_NE(window, OB_NO_CLASS);
  EXPECT_EQ(OB_CLASS_KIND(window), OB_KIND_APPL);
  EXPECT_EQ(ob_is_class_indirect(ctx_, app_, window), 1);
  const OB_CLASS_HNDL other = declare("w_other", OB_HNDL(app_->group_id, window));
  const OB_CLASS_HNDL third = declare("w_third", system("window"));
  for (OB_CLASS_HNDL h : {main, other, third}) {
    SCOPED_TRACE(ob_class_name(ctx_, h));
    ASSERT_NE(def(h), nullptr);
    EXPECT_EQ(+def(h)->header->ancestor, +window);
    EXPECT_EQ(ob_get_parent_class(ctx_, h), system("window"));
  }
  EXPECT_EQ(+app_->type_table->classes.lookup->count, 4u) << "one reference and three classes";
}

TEST_F(ClassTest, DeclarationFailsForAnUnknownGroupOrAncestor) {
  EXPECT_EQ(OB_HNDL_CLASS(ob_class_declare(ctx_, 77, "x", system("window"), OB_NO_CLASS)), OB_NO_CLASS);
  EXPECT_EQ(OB_HNDL_CLASS(ob_class_declare(ctx_, app_->group_id, "x", OB_HNDL(app_->group_id, 0x8033),
                                           OB_NO_CLASS)),
            OB_NO_CLASS);
}

TEST_F(ClassTest, NestedClassIsAFieldOfItsOuterClass) {
  OB_CLASS_HNDL main = declare("w_main", system("window"));
  OB_CLASS_HNDL button = declare("CB_OK", system("graphicobject"), OB_HNDL_CLASS(main));
  EXPECT_EQ(ob_get_within_class(ctx_, button), OB_HNDL(app_->group_id, OB_HNDL_CLASS(main)));
  EXPECT_EQ(ob_is_class_inherited(ctx_, button), 0);
  uint16_t type = 0, number = 0;
  EXPECT_NE(ob_type_field_search(ctx_, app_, OB_HNDL_CLASS(main), "cb_ok", &type, &number), OB_NO_INDEX);
  EXPECT_EQ(type, OB_HNDL_CLASS(button));
  EXPECT_EQ(number, fields_of("window"));

  EXPECT_EQ(ob_class_rename(ctx_, button, "CB_Cancel"), 1);
  EXPECT_STREQ(ob_class_name_not_indirect(ctx_, button), "cb_cancel");
  EXPECT_EQ(ob_type_field_search(ctx_, app_, OB_HNDL_CLASS(main), "cb_ok", nullptr, nullptr), OB_NO_INDEX);
  EXPECT_NE(ob_type_field_search(ctx_, app_, OB_HNDL_CLASS(main), "cb_cancel", nullptr, nullptr), OB_NO_INDEX);

  ob_class_delete(ctx_, button);
  EXPECT_EQ(ob_type_field_search(ctx_, app_, OB_HNDL_CLASS(main), "cb_cancel", nullptr, nullptr), OB_NO_INDEX);
  EXPECT_EQ(OB_HNDL_CLASS(ob_class_reference(ctx_, app_->group_id, "cb_cancel")), OB_NO_CLASS);
  EXPECT_EQ(ob_class_name(ctx_, button), nullptr);
}

}  // namespace

namespace {

TEST_F(ClassTest, InheritedTypesNeedAnAncestorThatResolves) {
  OB_CLASS_HNDL main = declare("w_main", system("window"));
  OB_CLASS_HNDL button = declare("u_button", system("graphicobject"));
  ASSERT_NE(field(main, "cb_first", OB_HNDL_CLASS(button)), OB_NO_INDEX);
  OB_CLASS_HNDL child = declare("w_child", main);
  OB_CLASS_HNDL root = declare("u_root", OB_HNDL(app_->group_id, OB_NO_CLASS));
  const struct {
    OB_CLASS_HNDL cls;
    int status;
  } cases[] = {{child, 0}, {main, 0}, {root, OB_FIELD_UNRESOLVED}};
  for (const auto& c : cases) {
    EXPECT_EQ(ob_set_inherited_field_types(ctx_, app_, OB_HNDL_CLASS(c.cls)), c.status) << ob_class_name(ctx_, c.cls);
    EXPECT_EQ(ob_set_inherited_struct_types(ctx_, app_, OB_HNDL_CLASS(c.cls)), c.status) << ob_class_name(ctx_, c.cls);
  }
  // A class type of the ancestor that no longer resolves stops the walk.
  ob_class_delete(ctx_, button);
  EXPECT_EQ(ob_set_inherited_field_types(ctx_, app_, OB_HNDL_CLASS(child)), OB_FIELD_UNRESOLVED);
}

}  // namespace
