// Enumerations: items declared one by one, stored sorted by name, found by
// name from any group and named by value.
#include <string.h>

#include <string>
#include <vector>

#include "ob_section_test.h"
#include "core/api/obenum.h"
#include "core/api/rtdebug.h"
#include "core/api/obroutine.h"
#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "runtime_group.h"

namespace {

// Runs the enumeration calls against a writable group created in a session that also has the
// runtime library's system group open. The helper declare_enum goes through the whole sequence of
// type, reset, items and close, and info reads the stored items back as name and value pairs in
// stored order. The tests compare those pairs, look items up by name and by value, close a
// declaration twice, and check how variables of an enumeration type are described.
class EnumsTest : public SessionTest {
 protected:
  EnumsTest() : SessionTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    SessionTest::SetUp();
    // The system group has to be open before a test looks up "alignment" or an item only that
    // group defines.
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    group_ = ob_new_group(ctx_, lib_.c_str(), "enums.grp", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    ASSERT_NE(group_, nullptr);
  }
  // A negative value in the list asks for implicit numbering, so this helper cannot declare an
  // item with an explicit negative value.
  uint16_t declare_enum(OB_GROUP* group, const char* name, uint32_t kind,
                        const std::vector<std::pair<const char*, int>>& items) {
    int status = 0;
    uint16_t id = ob_type_declare(ctx_, group, name, kind, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    EXPECT_NE(id, OB_NO_CLASS);
    // Without the reset, items left pending by an unfinished declaration would join this
    // enumeration and shift its implicit values.
    ob_enum_pending_reset(ctx_);
    for (const auto& [item, value] : items)
      EXPECT_EQ(ob_enum_entry_decl(ctx_, group, id, item, value >= 0, (int16_t)value), 1) << item;
    EXPECT_EQ(ob_enum_decl_process(ctx_, group, id), 1);
    return id;
  }
  std::vector<std::pair<std::string, int>> info(OB_GROUP* group, uint16_t id) {
    // Starts at a nonzero value so that a call that failed to set the count would show up in the
    // loop below.
    uint32_t count = 99;
    OB_ENUM_INFO* items = ob_get_type_enum_info(ctx_, group, id, &count);
    std::vector<std::pair<std::string, int>> out;
    for (uint32_t i = 0; i < count; i++) out.emplace_back(items[i].name, items[i].value);
    if (items) kvstg_fee(pool_, items);
    return out;
  }
  OB_GROUP* group_ = nullptr;
};

using Items = std::vector<std::pair<std::string, int>>;

TEST_F(EnumsTest, ItemsAreNumberedInDeclarationOrderAndStoredByName) {
  uint16_t id = declare_enum(group_, "colour", OB_KIND_APPL, {{"Red", -1}, {"green", -1}, {"Blue", -1}});
  // Values follow declaration order (Red 0, green 1, Blue 2) while storage follows the names
  // regardless of case, which puts Blue first.
  EXPECT_EQ(info(group_, id), (Items{{"Blue", 2}, {"green", 1}, {"Red", 0}}));
  uint16_t explicit_id = declare_enum(group_, "level", OB_KIND_APPL, {{"high", 10}, {"low", -1}, {"mid", 5}});
  // low is second in the list and so gets 1, although high before it was given 10.
  EXPECT_EQ(info(group_, explicit_id), (Items{{"high", 10}, {"low", 1}, {"mid", 5}}));
  EXPECT_EQ(ob_is_type_enum(ctx_, group_, id), 1);
  EXPECT_EQ(ob_is_type_enum(ctx_, group_, OT_LONG), 0);
}

TEST_F(EnumsTest, ItemsAreFoundByNameHereAndInTheSystemGroup) {
  // The system type group's own enumeration, with the value its item list gives.
  uint16_t sys = kvtest::system_class(ctx_, "alignment");
  ASSERT_NE(sys, OB_NO_CLASS);
  // Stays -1 when the item list has no "right", which the assertion after the loop catches before
  // the value is used as an expectation.
  int right = -1;
  for (const auto& [item, value] : info(ctx_->system_group, sys))
    if (item == "right") right = value;
  ASSERT_GE(right, 0);
  uint16_t own = declare_enum(group_, "state", OB_KIND_APPL, {{"open", -1}, {"shut", 7}});
  const struct {
    const char* name;
    int found;
    int16_t value;
    uint16_t class_id, group_id;
  } cases[] = {{"right", 1, (int16_t)right, sys, ctx_->system_group->group_id},
               {"shut", 1, 7, own, group_->group_id},
               {"open", 1, 0, own, group_->group_id},
               {"nowhere", 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t value = -99;
    uint16_t class_id = 0, group_id = 0;
    ASSERT_EQ(ob_enum_reference(ctx_, group_, c.name, &value, &class_id, &group_id), c.found);
    if (!c.found) continue;
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(class_id, c.class_id);
    EXPECT_EQ(group_id, c.group_id);
  }
}

TEST_F(EnumsTest, ValuesNameTheirItems) {
  // small and tiny share the value 1 on purpose: the lookup has to settle on the first in name
  // order. Value 2 belongs to no item.
  uint16_t id = declare_enum(group_, "size", OB_KIND_APPL, {{"small", 1}, {"large", 3}, {"tiny", 1}});
  const struct {
    uint16_t type;
    int16_t value;
    const char* name;
  } cases[] = {{id, 3, "large"}, {id, 1, "small"}, {id, 2, nullptr}, {OT_LONG, 1, nullptr}};
  for (const auto& c : cases) {
    const char* name = ob_get_enum_item_name(ctx_, group_, c.type, c.value);
    if (c.name)
      EXPECT_STREQ(name, c.name);
    else
      EXPECT_EQ(name, nullptr);
  }
}

TEST_F(EnumsTest, ClosingAgainReplacesTheItems) {
  uint16_t id = declare_enum(group_, "mode", OB_KIND_APPL, {{"a", -1}, {"b", -1}});
  // A copy is passed because ob_get_class_entry takes the group by address and may change it;
  // group_ must keep pointing at the test's group.
  OB_GROUP* g = group_;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, id);
  ASSERT_NE(def, nullptr);
  // The close inside declare_enum emptied the pending list, so c is numbered from 0 again and does
  // not continue after a and b.
  ASSERT_EQ(ob_enum_entry_decl(ctx_, group_, id, "c", 0, 0), 1);
  ASSERT_EQ(ob_enum_decl_process(ctx_, group_, id), 1);
  EXPECT_EQ(info(group_, id), (Items{{"c", 0}}));
  // Nothing pending: an empty item array and count 0.
  ASSERT_EQ(ob_enum_decl_process(ctx_, group_, id), 1);
  EXPECT_EQ(+def->record->word4, 0);
  EXPECT_EQ(+def->enum_items, nullptr);
  uint32_t count = 5;
  EXPECT_EQ(ob_get_type_enum_info(ctx_, group_, id, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST_F(EnumsTest, SharedVariableInformation) {
  // The nonzero start shows that the count is cleared even when no records are returned.
  uint32_t count = 7;
  EXPECT_EQ(ob_get_shared_var_info(ctx_, group_->group_id, 1, 1, &count), nullptr);
  EXPECT_EQ(count, 0u);

  uint16_t size = declare_enum(group_, "size", OB_KIND_APPL, {{"small", 1}, {"large", 3}});
  int status = 0;
  ASSERT_NE(ob_global_var_declare(ctx_, group_, "gi_count", OT_LONG, 0x0005, 0x0800, &status), OB_NO_INDEX);
  uint16_t sized = ob_global_var_declare(ctx_, group_, "ge_size", size, 0x0032, 0x0800 | 0x4000, &status);
  ASSERT_NE(sized, OB_NO_INDEX);
  // 3 is the value of the item large, which the record's enum_item is expected to name further
  // down.
  ASSERT_EQ(ob_global_set_var(ctx_, group_, sized, 3), 1);
  ASSERT_NE(ob_global_var_declare(ctx_, group_, "\x01hidden", OT_LONG, 0, 0x0800, &status), OB_NO_INDEX);
  ASSERT_NE(ob_global_var_declare(ctx_, group_, "ENUMS", OT_LONG, 0, 0x0800, &status), OB_NO_INDEX);
  ASSERT_NE(ob_global_var_declare(ctx_, group_, "gr_ref", OT_LONG, 0, 0x0800 | 0x0040, &status), OB_NO_INDEX);

  // None of them is declared among the global symbols.
  EXPECT_EQ(ob_get_shared_var_info(ctx_, group_->group_id, 0, 1, &count), nullptr);
  OB_VAR_INFO* info = ob_get_shared_var_info(ctx_, group_->group_id, 1, 0, &count);
  ASSERT_NE(info, nullptr);
  // Five variables were declared, but only gi_count and ge_size are reported; the hidden name,
  // ENUMS and gr_ref are left out.
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(+info[0].name, "gi_count");
  EXPECT_STREQ(+info[0].type_name, "long");
  EXPECT_EQ(+info[0].enum_item, nullptr);
  EXPECT_EQ(+info[0].flags, OB_VARINFO_CONST | OB_VARINFO_ALWAYS);
  EXPECT_STREQ(+info[1].name, "ge_size");
  EXPECT_STREQ(+info[1].type_name, "size");
  EXPECT_STREQ(+info[1].enum_item, "large");
  EXPECT_EQ(+info[1].value.value, 3u);
  EXPECT_EQ(+info[1].flags, OB_VARINFO_SYMBIT1 | OB_VARINFO_NOTBIT0 | OB_VARINFO_ALWAYS);
  for (uint32_t i = 0; i < count; i++) {
    EXPECT_EQ(+info[i].access, 1u);
    EXPECT_EQ(+info[i].attribute, 1u);
    EXPECT_EQ(+info[i].ref_kind, 1u);
    // Each record's owner is the start of the entry array, not the variable's own entry, so the
    // same pointer is expected for both records.
    OB_LOOKUP_ENTRY* entries = ob_group_var_table(ctx_, group_)->lookup->entries;
    EXPECT_EQ(+info[i].owner, static_cast<void*>(entries));
  }
  // The debugger reads the value a record describes from its owner.
  OB_LOOKUP_ENTRY* entries = ob_group_var_table(ctx_, group_)->lookup->entries;
  EXPECT_EQ(rt_watchpoint_value_ptr(ctx_, &info[1]), &entries[sized].value);
  // Filled alone, a record keeps the entry's own access and scope bits.
  OB_VAR_INFO one;
  // The same variable as info[1], which the listing above reported with attribute 1 and ref_kind
  // 1; filled directly it gives 3 and 0.
  ob_fill_var_info(ctx_, &one, group_, ob_group_var_table(ctx_, group_), sized);
  EXPECT_EQ(+one.access, 1u);
  EXPECT_EQ(+one.attribute, 3u);
  EXPECT_EQ(+one.ref_kind, 0u);
  // Freed last because the watchpoint check above still reads info[1].
  kvstg_fee(pool_, info);
}

}  // namespace
