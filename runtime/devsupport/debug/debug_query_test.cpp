// A debugger's queries against an assembled application: global names,
// the fields of classes and of a live object with their values, the
// classes of a group, a group's shared variables, and the locals of a
// routine stopped at a breakpoint.
#include "devsupport/api/obdebug.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obconpool.h"
#include "core/api/obproto.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obroutine.h"
#include "core/api/rtdebug.h"
#include "core/debugger/debug_fixture.h"
#include "kvstg.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

std::set<std::string> names_of(const OB_VAR_INFO* records, uint32_t count) {
  std::set<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.insert(records[i].name ? records[i].name : "");
  return names;
}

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
                         "global long gl_total\n"
                         "global u_base gu_base\n"
                         "class u_base : nonvisualobject\n"
                         "  field long il_base\n"
                         "endclass\n"
                         "class u_q : u_base\n"
                         "  field long il_count\n"
                         "  field string is_name\n"
                         "  function long of_add(long al_a, ref string as_b)\n"
                         "    push_const_long 1\n"
                         "    return 1, 0\n"
                         "  end\n"
                         "  event long ue_done()\n"
                         "    push_const_long 0\n"
                         "    return 1, 0\n"
                         "  end\n"
                         "endclass\n"
                         "class u_holder : nonvisualobject\n"
                         "  field u_q iu_q\n"
                         "  field u_base iu_base\n"
                         "  field long il_n\n"
                         "endclass\n",
                         &error);
    ASSERT_TRUE(asm_.ok) << error;
    // The entry's main class is declared among its global symbols, as the
    // compiler declares it.
    ASSERT_NE(ob_add_glbsym_class(ctx(), asm_.group, "u_q", OB_GLB_DECL, 0, asm_.group_id, asm_.classes["u_q"],
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    ASSERT_EQ(0, pasm_write_library(ctx(), asm_.group_id));
  }
  void TearDown() override {
    for (void* p : results_) kvstg_fee(ctx()->pool, p);
  }
  obThis* ctx() { return session_.ctx(); }
  OB_CLASS_HNDL cls(const char* name) { return OB_HNDL(asm_.group_id, asm_.classes[name]); }
  template <class T>
  T* kept(T* p) {
    if (p) results_.push_back(p);
    return p;
  }

  obtest::Scratch scratch_;
  obtest::Session session_{kvtest::kRuntimeLibrary};
  std::string library_;
  obtest::Assembly asm_;
  std::vector<void*> results_;
};

TEST_F(DebugQueriesTest, GlobalNamesGiveTheirClassOrNoClass) {
  uint16_t group = 0;
  OB_CLASS_HNDL h = ob_global_reference(ctx(), "NonVisualObject", &group);
  EXPECT_EQ(kvtest::system_class(ctx(), "nonvisualobject"), OB_HNDL_CLASS(h)) << "found without regard to case";
  EXPECT_EQ(ctx()->system_group_id, group);
  EXPECT_EQ(group, OB_HNDL_GROUP(h));
  h = ob_global_reference(ctx(), "u_nowhere", &group);
  EXPECT_EQ(OB_NO_CLASS, OB_HNDL_CLASS(h));

  // Below a class: the class itself and its descendants only.
  struct Case {
    const char* name;
    const char* below;
    bool found;
  };
  const Case cases[] = {{"u_q", "u_base", true}, {"u_q", "u_q", true}, {"u_q", "u_holder", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " below " + c.below);
    h = ob_global_reference_of_class(ctx(), c.name, &group, cls(c.below));
    EXPECT_EQ(OB_HNDL_CLASS(h), c.found ? asm_.classes[c.name] : (uint16_t)OB_NO_CLASS);
  }

  // In one library's entry of a kind: the class of that name in that entry.
  uint16_t class_id = 7;
  EXPECT_EQ(ob_global_reference_in_lib(ctx(), "u_q", library_.c_str(), &class_id, OB_SYS_USEROBJECT),
            asm_.classes["u_q"]);
  EXPECT_EQ(class_id, asm_.classes["u_q"]);
  EXPECT_EQ(ob_global_reference_in_lib(ctx(), "u_q", library_.c_str(), &class_id, OB_SYS_WINDOW), OB_NO_INDEX)
      << "no u_q.win entry";
  EXPECT_EQ(class_id, OB_NO_INDEX);
  EXPECT_EQ(ob_global_reference_in_lib(ctx(), "u_base", library_.c_str(), &class_id, OB_SYS_USEROBJECT),
            OB_NO_INDEX)
      << "no u_base.udo entry";
}

TEST_F(DebugQueriesTest, TheFieldsOfAClassAndTheKindsThatHaveNone) {
  uint32_t count = 0;
  OB_VAR_INFO* fields = kept(ob_get_class_field_info(ctx(), cls("u_q"), &count));
  ASSERT_NE(nullptr, fields);
  const std::set<std::string> names = names_of(fields, count);
  for (const char* name : {"il_count", "is_name", "il_base"}) EXPECT_TRUE(names.count(name)) << name;
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(+fields[i].owner, nullptr) << "a class's fields carry no values";
    EXPECT_TRUE(fields[i].value.flags & OT_FLAG_NULL);
  }
  // Instance variables: the class's own, and an ancestor's unless its
  // access level is 01.
  struct Declared {
    const char* cls;
    const char* name;
    uint16_t access;
  };
  const Declared declared[] = {{"u_base", "iv_shown", 0}, {"u_base", "iv_private", 1}, {"u_q", "iv_own", 1}};
  for (const Declared& d : declared) {
    int status = 0;
    ASSERT_NE(ob_type_field_decl(ctx(), asm_.group, asm_.classes[d.cls], d.name,
                                 (uint16_t)(OB_FIELD_ADD_FLAGS | OT_FLAG_INSTVAR | (d.access << 14)), 0, OT_LONG,
                                 nullptr, nullptr, &status),
              OB_NO_INDEX)
        << d.name;
  }
  fields = kept(ob_get_instance_field_info(ctx(), cls("u_q"), &count));
  EXPECT_EQ(names_of(fields, count), (std::set<std::string>{"iv_shown", "iv_own"}));

  const uint16_t group = asm_.group_id;
  struct Case {
    const char* what;
    OB_CLASS_HNDL cls;
  };
  const Case none[] = {{"a simple type (kind 0)", OB_HNDL(group, 2)},
                       {"no class (kind 3)", OB_HNDL(group, OB_NO_CLASS)},
                       {"a class id of no group", OB_HNDL(OB_NO_GROUP, asm_.classes["u_q"])}};
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    count = 7;
    EXPECT_EQ(nullptr, ob_get_class_field_info(ctx(), c.cls, &count));
    EXPECT_EQ(0u, count);
    count = 7;
    EXPECT_EQ(nullptr, ob_get_instance_field_info(ctx(), c.cls, &count));
    EXPECT_EQ(0u, count);
  }
}

TEST_F(DebugQueriesTest, AnObjectsFieldsShowTheirValuesAndWhereTheyLive) {
  OB_OBJECT* object = ob_create_obinst(ctx(), cls("u_q"));
  ASSERT_NE(object, nullptr);
  OB_VAR_INFO* named = kept(ob_named_field_info(ctx(), object, "IL_COUNT"));
  ASSERT_NE(named, nullptr) << "found in another case";
  EXPECT_STREQ(named->name, "il_count");
  EXPECT_STREQ(named->type_name, "long");
  EXPECT_TRUE(named->flags & RT_VAR_IS_FIELD);
  EXPECT_EQ(+named->owner, static_cast<void*>(object));
  // The record leads the debugger to the field's own value item.
  OT_DATA_NODE* item = rt_watchpoint_value_ptr(ctx(), named);
  ASSERT_NE(item, nullptr);
  item->value = 42;
  item->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);

  uint32_t count = 0;
  OB_VAR_INFO* fields = kept(ob_get_obinst_field_info(ctx(), object, &count, 0));
  ASSERT_NE(fields, nullptr);
  std::map<std::string, OB_VAR_INFO*> by_name;
  for (uint32_t i = 0; i < count; ++i) by_name[fields[i].name] = &fields[i];
  ASSERT_TRUE(by_name.count("il_count"));
  EXPECT_EQ(+by_name["il_count"]->value.value, 42u);
  EXPECT_EQ(+by_name["il_count"]->index, +named->index);
  ASSERT_TRUE(by_name.count("il_base"));
  OT_DATA_NODE* base = rt_watchpoint_value_ptr(ctx(), by_name["il_base"]);
  EXPECT_NE(base, nullptr);
  EXPECT_NE(base, item) << "each field has its own slot";
  EXPECT_EQ(ob_named_field_info(ctx(), object, "il_nowhere"), nullptr);
  EXPECT_EQ(ob_get_obinst_group_hndl(ctx(), object), asm_.group_id);
  ob_destroy_rtinst(ctx(), object);
}

TEST_F(DebugQueriesTest, FieldsWhoseTypeDescendsFromAClass) {
  uint16_t* ids = nullptr;
  uint32_t count = 0;
  char** names = kept(ob_get_fields_of_class(ctx(), cls("u_holder"), cls("u_base"), &ids, &count));
  kept(ids);
  ASSERT_EQ(count, 1u) << "u_base itself does not strictly descend from u_base";
  EXPECT_STREQ(names[0], "iu_q");
  EXPECT_EQ(ids[0], asm_.classes["u_q"]);
  count = 7;
  EXPECT_EQ(ob_fetch_fields_of_class(ctx(), cls("u_holder"), cls("u_q"), 0, &ids, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST_F(DebugQueriesTest, TheClassesOfAGroupThatFitAndItsSharedVariables) {
  uint32_t count = 0;
  OB_GROUP_CLASS* classes = kept(ob_get_classes_within_group(ctx(), asm_.group_id, cls("u_base"), &count));
  std::set<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.insert(reinterpret_cast<const char*>((uintptr_t)classes[i].name));
  EXPECT_EQ(names, (std::set<std::string>{"u_base", "u_q"}));
  EXPECT_EQ(ob_get_enums_within_group(ctx(), asm_.group_id, &count), nullptr);
  EXPECT_EQ(count, 0u);

  OB_VAR_INFO* shared = kept(ob_get_shared_vars_of_class(ctx(), asm_.group_id, 1, 1, cls("u_base"), &count));
  EXPECT_EQ(names_of(shared, count), (std::set<std::string>{"gu_base"})) << "only the variable of a fitting type";
  shared = kept(ob_get_shared_vars_of_class(ctx(), asm_.group_id, 1, 1, OB_HNDL(asm_.group_id, OT_LONG), &count));
  EXPECT_EQ(names_of(shared, count), (std::set<std::string>{"gl_total"}));
}

TEST_F(DebugQueriesTest, WhatAValueItemHolds) {
  OB_OBJECT* object = ob_create_obinst(ctx(), cls("u_q"));
  ASSERT_NE(object, nullptr);
  struct Case {
    const char* what;
    OT_DATA_NODE item;
    int typedef_answer;
  };
  const uint16_t q = asm_.classes["u_q"];
  const Case cases[] = {
      {"an object", {(uint32_t)(uintptr_t)object, OT_WITH_STYLE(0, OT_STYLE_HEAP), q}, 1},
      {"a null object", {0, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_NULL), q}, 0},
      {"an array of objects", {(uint32_t)(uintptr_t)object, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_ARRAY), q}, 0},
      {"a long", {3, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ob_is_a_typedef(&c.item), c.typedef_answer);
    EXPECT_EQ(ob_is_an_enum(ctx(), asm_.group_id, &c.item), 0);
  }
  ob_destroy_rtinst(ctx(), object);
}

TEST_F(DebugQueriesTest, APrototypesPartsAndTheEventsOfAClass) {
  const obtest::AsmRoutine* add = asm_.find("u_q.of_add");
  const obtest::AsmRoutine* done = asm_.find("u_q.ue_done");
  ASSERT_TRUE(add && done);
  uint32_t count = 0, access = 9, flag = 9, event_id = 77, is_event = 9, inherited = 9;
  char *name = nullptr, *ret = nullptr, *library = (char*)"x";
  OB_ARG_INFO* args = kept(ob_get_proto_info(ctx(), cls("u_q"), add->proto, &count, &name, &ret, &access, &library,
                                             &flag, &event_id, &is_event, &inherited));
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(name, "of_add");
  EXPECT_STREQ(ret, "long");
  EXPECT_EQ(library, nullptr) << "a script function has no library";
  EXPECT_EQ(is_event, 0u);
  EXPECT_EQ(event_id, 77u) << "set for events only";
  EXPECT_EQ(inherited, 0u);
  struct Arg {
    const char* name;
    const char* type;
    uint32_t mode;
  };
  const Arg want[] = {{"al_a", "long", 0}, {"as_b", "string", 1}};
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_STREQ(args[i].name, want[i].name);
    EXPECT_STREQ(args[i].type_name, want[i].type);
    EXPECT_EQ(+args[i].mode, want[i].mode);
    EXPECT_EQ(+args[i].array, 0u);
  }

  EXPECT_EQ(ob_get_protoarg_info(ctx(), cls("u_q"), done->proto, &count, &ret, &access), nullptr);
  EXPECT_EQ(count, 0u) << "an event without arguments";
  EXPECT_STREQ(ret, "long");
  EXPECT_STREQ(ob_get_proto_name_info(ctx(), cls("u_q"), done->proto, &name, &flag), "ue_done") << "no \"+\"";
  EXPECT_STREQ(name, "ue_done");
  kept(ob_get_proto_info(ctx(), cls("u_q"), done->proto, &count, &name, &ret, &access, &library, &flag,
                         &event_id, &is_event, &inherited));
  EXPECT_EQ(is_event, 1u);
  EXPECT_EQ(ob_was_event_prototype_changed(ctx(), cls("u_q"), done->proto), 0) << "u_q implements it itself";
  EXPECT_EQ(ob_get_proto_name_info(ctx(), cls("u_q"), 999, &name, &flag), nullptr);

  OB_EVENT_INFO* events = kept(ob_get_class_event_info(ctx(), cls("u_q"), &count));
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(events[0].name, "ue_done");
  EXPECT_STREQ(events[0].system_event, "") << "a user event";
  EXPECT_EQ(+events[0].group_id, asm_.group_id);
  EXPECT_EQ(+events[0].class_id, asm_.classes["u_q"]);
  EXPECT_EQ(+events[0].routine_id, done->routine_id);
  EXPECT_EQ(ob_get_class_event_info(ctx(), OB_HNDL(asm_.group_id, OT_LONG), &count), nullptr);
}

// The bounds texts of array values, of field records (with and without a
// value) and of array arguments: the form the language declares them in.
TEST_F(DebugQueriesTest, ArrayBoundsAsTheLanguageDeclaresThem) {
  struct Shape {
    const char* what;
    std::vector<int32_t> bounds;  // lower, upper per dimension; none: unbounded
    const char* text;
  };
  const Shape shapes[] = {{"one dimension from 1", {1, 10}, "[10]"},
                          {"one dimension from 2", {2, 7}, "[2 TO 7]"},
                          {"two dimensions", {0, 5, 1, 3}, "[0 TO 5, 3]"},
                          {"negative bounds", {-4, -1, 1, 2}, "[-4 TO -1, 2]"},
                          {"unbounded", {}, "[]"}};
  auto definition = [](const Shape& s) {
    std::vector<uint16_t> def(2 + 4 * (s.bounds.size() / 2 + 1), 0);
    const uint16_t dims = (uint16_t)(s.bounds.size() / 2);
    def[0] = (uint16_t)(dims | (dims ? 1u << OB_ARRAYDEF_KIND_SHIFT : 0u));
    if (!s.bounds.empty()) memcpy(def.data() + 2, s.bounds.data(), s.bounds.size() * sizeof(int32_t));
    return def;
  };
  auto text_of = [&](char* t) {
    std::string out = t ? t : "<null>";
    if (t) kvstg_fee(ctx()->pool, t);
    return out;
  };
  const OB_CLASS_HNDL q = cls("u_q");
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    std::vector<uint16_t> def = definition(s);
    OB_NARRAY* array = ob_init_array(ctx(), def.data(), asm_.group, OT_LONG, 1);
    ASSERT_NE(array, nullptr);
    OT_DATA_NODE value{(uint32_t)(uintptr_t)array, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_ARRAY),
                       OT_LONG};
    EXPECT_EQ(text_of(ob_get_array_bounds_string(ctx(), q, &value)), s.text) << "a live array";
    // Kept as a constant of the group, it is read there.
    ASSERT_EQ(ob_store_array_const(ctx(), asm_.group, &value), 1);
    ASSERT_EQ(OT_STYLE(value.flags), OT_STYLE_CONST);
    EXPECT_EQ(text_of(ob_get_array_bounds_string(ctx(), q, &value)), s.text) << "a stored array";
  }
  const OT_DATA_NODE plain{3, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  EXPECT_EQ(ob_get_array_bounds_string(ctx(), q, &plain), nullptr) << "no array";
  const OT_DATA_NODE undescribed{0, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_ARRAY), OT_LONG};
  EXPECT_EQ(text_of(ob_get_array_bounds_string(ctx(), q, &undescribed)), "[]") << "an array without descriptor yet";

  // Fields: a class's records carry no value, an object's do; both give
  // the declared bounds.
  const uint16_t holder = asm_.classes["u_holder"];
  for (const Shape& s : shapes) {
    if (s.bounds.empty()) continue;
    std::vector<uint16_t> def = definition(s);
    int inherited = 0, status = 0;
    const std::string name = std::string("ia_") + std::to_string(&s - shapes);
    ASSERT_NE(ob_type_field_decl(ctx(), asm_.group, holder, name.c_str(), OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, 0,
                                 OT_LONG, def.data(), &inherited, &status),
              OB_NO_INDEX);
  }
  ASSERT_EQ(ob_build_instance_image(ctx(), asm_.group, holder), 0);
  OB_OBJECT* object = ob_create_obinst(ctx(), OB_HNDL(asm_.group_id, holder));
  ASSERT_NE(object, nullptr);
  uint32_t count = 0, with_values = 0;
  OB_VAR_INFO* fields = kept(ob_get_class_field_info(ctx(), cls("u_holder"), &count));
  OB_VAR_INFO* live = kept(ob_get_obinst_field_info(ctx(), object, &with_values, 0));
  ASSERT_EQ(count, with_values);
  uint32_t arrays = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The packed records' fields copied out before they are used.
    const char* field_name = fields[i].name;
    const char* live_name = live[i].name;
    SCOPED_TRACE(field_name);
    const std::string name = field_name;
    if (name.rfind("ia_", 0) != 0) {
      EXPECT_EQ(ob_get_array_bounds_string_from_field_info(ctx(), &fields[i]), nullptr);
      EXPECT_EQ(ob_get_array_bounds_string_from_field_info(ctx(), &live[i]), nullptr);
      continue;
    }
    const char* want = shapes[std::stoi(name.substr(3))].text;
    ++arrays;
    EXPECT_EQ(text_of(ob_get_array_bounds_string_from_field_info(ctx(), &fields[i])), want) << "declared";
    ASSERT_STREQ(live_name, field_name);
    EXPECT_EQ(text_of(ob_get_array_bounds_string_from_field_info(ctx(), &live[i])), want) << "the value";
  }
  EXPECT_EQ(arrays, 4u);
  ob_destroy_rtinst(ctx(), object);
  EXPECT_EQ(ob_get_array_bounds_string_from_field_info(ctx(), nullptr), nullptr);

  // Arguments: the bounds text of each array argument, in the records'
  // own block; none for the others.
  std::vector<OB_PARAM_DESC> params;
  for (const Shape& s : shapes) {
    std::vector<uint16_t> def = definition(s);
    const uint32_t at = ob_add_const_data(ctx(), asm_.group->type_table->proto_names, def.data(), OB_CONST_ARRAYDEF,
                                          1, OB_ARRAYDEF_BYTES(s.bounds.size() / 2));
    params.push_back(OB_PARAM_DESC{OB_NO_INDEX, at, OT_LONG, (uint16_t)(OB_PARM_ARRAY | (OB_PASS_REF << OB_PARM_MODE_SHIFT))});
  }
  params.push_back(OB_PARAM_DESC{OB_NO_INDEX, OB_NO_INDEX, OT_STRING, 0});
  int status = -1;
  const uint16_t k = ob_type_proto_add(ctx(), asm_.group, asm_.classes["u_q"], "of_arrays", 0, OT_LONG, OB_NO_INDEX,
                                       params.data(), (uint32_t)params.size(), OB_PKIND_SCRIPT, nullptr, nullptr, 0,
                                       0, OB_LEVEL_PUBLIC, 1, 0, OB_NO_INDEX, 0, &status);
  ASSERT_EQ(status, 0);
  char* ret = nullptr;
  uint32_t access = 0;
  OB_ARG_INFO* args = kept(ob_get_protoarg_info(ctx(), q, k, &count, &ret, &access));
  ASSERT_EQ(count, params.size());
  for (size_t i = 0; i < std::size(shapes); ++i) {
    SCOPED_TRACE(shapes[i].what);
    EXPECT_EQ(+args[i].array, 1u);
    EXPECT_EQ(+args[i].mode, (uint32_t)OB_PASS_REF);
    const char* bounds = args[i].bounds;
    EXPECT_STREQ(bounds, shapes[i].text);
  }
  EXPECT_EQ(+args[std::size(shapes)].array, 0u);
  const char* plain_bounds = args[std::size(shapes)].bounds;
  EXPECT_EQ(plain_bounds, nullptr);
}

// The locals of a routine stopped at a breakpoint.
class DebugLocalsTest : public DebugTest {
 protected:
  std::string more_classes() const override {
    return "class u_args : nonvisualobject\n"
           "  function long of_args(long al_in, long al_two)\n"
           "    local long ll_y\n"
           "    .line 70\n"
           "    push_local_var al_in\n"
           "    return 1, 0\n"
           "  end\n"
           "endclass\n";
  }
};

TEST_F(DebugLocalsTest, TheRunningRoutinesLocalsWithTheirValues) {
  start();
  ASSERT_EQ(set_break("of_main", 12), 1);
  bool asked = false;
  on_event_ = [&](obThis* ctx) {
    asked = true;
    uint32_t count = 0;
    OB_VAR_INFO* locals = ob_get_local_var_info(ctx, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(locals[0].name, "ll_x");
    EXPECT_EQ(+locals[0].value.value, 1u) << "line 10 set it";
    EXPECT_EQ(rt_watchpoint_value_ptr(ctx, &locals[0]), first_local_item(ctx));
    OB_VAR_INFO* named = ob_named_local_var_info(ctx, "LL_X");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(+named->index, +locals[0].index);
    EXPECT_EQ(ob_named_local_var_info(ctx, "ll_nowhere"), nullptr);
    kvstg_fee(ctx->pool, named);
    kvstg_fee(ctx->pool, locals);
  };
  EXPECT_EQ(run_main(), RT_EXEC_RAN);
  EXPECT_TRUE(asked);
  uint32_t count = 7;
  EXPECT_EQ(ob_get_local_var_info(ctx_, &count), nullptr) << "no routine runs";
  EXPECT_EQ(count, 0u);
}

TEST_F(DebugLocalsTest, ArgumentsAreNoLocals) {
  start();
  const obtest::AsmRoutine* r = asm_.find("u_args.of_args");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(rt_breakpoint(ctx_, 1, OB_HNDL(asm_.group_id, r->class_id), r->symbol, 70, nullptr, 0, 1), 1);
  std::vector<std::string> names;
  on_event_ = [&](obThis* ctx) {
    uint32_t count = 0;
    OB_VAR_INFO* locals = ob_get_local_var_info(ctx, &count);
    for (uint32_t i = 0; i < count; ++i) names.push_back(locals[i].name);
    EXPECT_EQ(ob_named_local_var_info(ctx, "al_in"), nullptr);
    if (locals) kvstg_fee(ctx->pool, locals);
  };
  OT_DATA_NODE in{5, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  OT_DATA_NODE two{2, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
  EXPECT_EQ(run("u_args.of_args", nullptr, {in, two}), RT_EXEC_RAN);
  EXPECT_EQ(names, (std::vector<std::string>{"ll_y"}));
}

}  // namespace
