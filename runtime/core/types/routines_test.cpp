// Routine symbols, the current routine, constants of routines and groups,
// and the variables of routines and groups.
#include <string.h>

#include <string>
#include <vector>

#include "ob_section_test.h"
#include "core/api/obarray.h"
#include "core/api/obargprep.h"
#include "core/api/obglbsym.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"

namespace {

// Exercises routine symbols, the current routine, constants and variables on a group with one
// class, which SetUp makes anew for each test. The tests declare routines through declare, take
// the record from the returned id and mostly set ctx_->current_routine by hand, since that field
// decides whether new constants and locals go to a routine or to the group. TearDown clears it
// before the session ends. Tests of references add further groups and fill in the global-symbol
// entries as already resolved, so the links between groups are known exactly.
class RoutinesTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    group_ = ob_new_group(ctx_, lib_.c_str(), "routines.grp", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    ASSERT_NE(group_, nullptr);
    int status = 0;
    class_id_ = ob_type_declare(ctx_, group_, "w_main", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0,
                                &status);
    ASSERT_NE(class_id_, OB_NO_CLASS);
    // ob_get_class_entry takes the group by address and may replace it with the defining one, so
    // it works on a copy and group_ stays as it is.
    OB_GROUP* g = group_;
    def_ = ob_get_class_entry(ctx_, &g, class_id_);
    ASSERT_NE(def_, nullptr);
    ASSERT_NE(def_->routlist, nullptr);
  }
  void TearDown() override {
    ctx_->current_routine = nullptr;
    SessionTest::TearDown();
  }
  uint16_t declare(const char* name, int kind, uint16_t symbol_kind, uint16_t proto, uint16_t* rid,
                   uint16_t glbsym = 0) {
    // Starting at -1 makes the check below fail unless the call itself writes 0.
    int status = -1;
    uint16_t index = ob_rout_declare(ctx_, group_, def_, name, nullptr, kind, symbol_kind, proto, glbsym, rid,
                                     group_->subpool, 0, &status);
    EXPECT_EQ(status, 0);
    return index;
  }
  OB_LOOKUP_ENTRY& symbol(uint16_t index) { return def_->routine_names.lookup->entries[index]; }
  // Copies the text with its terminator into the lvalue subpool and gives the address as the
  // 32-bit word that an item's value holds, which needs an address that fits in 32 bits.
  uint32_t heap_text(const char* text) {
    char* p = (char*)kvstg_alc(pool_, (DWORD)strlen(text) + 1, ctx_->lvalue_subpool);
    strcpy(p, text);
    return (uint32_t)(uintptr_t)p;
  }
  // Tells whether a value word, taken as an address, lies in the used bytes of the pool; the end
  // is exclusive.
  bool in_pool(OB_CONPOOL* pool, uint32_t word) {
    uint8_t* p = (uint8_t*)(uintptr_t)word;
    return p >= pool->data && p < pool->data + pool->data_used;
  }
  OB_GROUP* group_ = nullptr;
  uint16_t class_id_ = OB_NO_CLASS;
  OB_CLASS_DEF* def_ = nullptr;
};

TEST_F(RoutinesTest, RoutineSymbolsByKindAndPrototype) {
  // The value expected of a local symbol is its prototype index, that of a global one its
  // global-symbol index: f_global has prototype 3 and symbol 7, and 7 is stored. The flags differ
  // between the two kinds only in the symbol-kind bits, 0x1500 against 0x1502.
  const struct {
    const char* name;
    int kind;
    uint16_t symbol_kind, proto, glbsym;
    const char* stored;
    uint16_t value, flags;
  } cases[] = {
      {"of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0, 0, "of_calc", 0, 0x1500},
      {"of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 1, 0, "of_calc", 1, 0x1500},  // an overload
      {"clicked", OB_ROUT_EVENT, OB_ROUTSYM_LOCAL, 2, 0, "+clicked", 2, 0x1500},
      {"f_global", OB_ROUT_FUNCTION, OB_ROUTSYM_GLOBAL, 3, 7, "f_global", 7, 0x1502},
  };
  std::vector<uint16_t> indexes, routines;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The odd starting value shows that OB_NO_INDEX, expected for the global symbol, was written
    // by the call and not left over.
    uint16_t rid = 0x1234;
    uint16_t index = declare(c.name, c.kind, c.symbol_kind, c.proto, &rid, c.glbsym);
    ASSERT_NE(index, OB_NO_INDEX);
    // The two of_calc rows have the same name, so this also checks that the second prototype did
    // not take over the first one's entry.
    for (uint16_t other : indexes) EXPECT_NE(index, other);
    indexes.push_back(index);
    EXPECT_STREQ(ob_routine_name_by_id(ctx_, def_, index), c.stored);
    EXPECT_EQ(symbol(index).value.value, c.value);
    EXPECT_EQ(symbol(index).value.flags, c.flags);
    EXPECT_EQ(symbol(index).value.type, OB_ROUTSYM_TYPE);
    if (c.symbol_kind == OB_ROUTSYM_GLOBAL) {
      EXPECT_EQ(rid, OB_NO_INDEX);
      continue;
    }
    ASSERT_NE(rid, OB_NO_INDEX);
    EXPECT_EQ(OB_ROUTINE_HAS_FLAG(rid), c.kind == OB_ROUT_EVENT);
    // Compares bare indexes: the event flag alone would make two ids differ even if they named the
    // same record.
    for (uint16_t other : routines) EXPECT_NE(OB_ROUTINE_INDEX(rid), OB_ROUTINE_INDEX(other));
    routines.push_back(rid);
  }
  // An index outside the table gives a null name, not a read past the entries.
  EXPECT_EQ(ob_routine_name_by_id(ctx_, def_, 999), nullptr);
}

TEST_F(RoutinesTest, ARedeclaredRoutineReusesItsEntryAndRecordAndOpens) {
  // The event gives the class a real prototype record, without which no code could lead from the
  // symbol to a routine.
  ASSERT_NE(ob_new_event(ctx_, OB_HNDL(group_->group_id, class_id_), "ue_go", nullptr, "long", 0, nullptr, nullptr,
                         nullptr, nullptr, 0),
            0xFFFF);
  ASSERT_GT(def_->header->protos, 0);
  // The event just added is taken to have the last prototype.
  uint16_t proto = (uint16_t)(def_->header->protos - 1);
  uint16_t first_rid = 0, again_rid = 0;
  uint16_t index = declare("ue_go", OB_ROUT_EVENT, OB_ROUTSYM_LOCAL, proto, &first_rid);
  ASSERT_NE(index, OB_NO_INDEX);
  EXPECT_STREQ(ob_routine_name_by_id(ctx_, def_, index), "+ue_go");
  // No record is opened while the prototype names no routine.
  def_->proto_list[proto].record->code = OB_NO_INDEX;
  EXPECT_EQ(ob_open_routine(ctx_, def_, index), nullptr);
  // The context is packed and EXPECT_EQ binds its arguments to references, so the unary plus turns
  // the field into a plain value first.
  EXPECT_EQ(+ctx_->current_routine, nullptr);

  // With the id in the prototype, the second declaration finds both the entry and its record and
  // goes through ob_reuse_routine; otherwise it would add another record.
  def_->proto_list[proto].record->code = first_rid;
  EXPECT_EQ(declare("ue_go", OB_ROUT_EVENT, OB_ROUTSYM_LOCAL, proto, &again_rid), index);
  EXPECT_EQ(again_rid, first_rid);
  OB_ROUTINE* routine = ob_open_routine(ctx_, def_, index);
  // The id of an event carries a flag, so the record is found by the index part alone.
  ASSERT_EQ(routine, &def_->routlist->records[OB_ROUTINE_INDEX(first_rid)]);
  EXPECT_EQ(+ctx_->current_routine, routine);
  ob_close_routine(ctx_);
  EXPECT_EQ(+ctx_->current_routine, nullptr);
}

TEST_F(RoutinesTest, ConstantsGoToTheOpenRoutineOrTheGroup) {
  uint16_t rid = 0;
  declare("of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0, &rid);
  OB_ROUTINE* routine = &def_->routlist->records[OB_ROUTINE_INDEX(rid)];
  // The same call runs twice, and only the current routine decides where the constant goes and
  // whether its offset gets the group bit.
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "routine open" : "no routine");
    ctx_->current_routine = open ? routine : nullptr;
    const char* text = open ? "local text" : "group text";
    uint32_t offset = ob_set_const(ctx_, group_, text, OB_CONST_TEXT, 1, (uint32_t)strlen(text) + 1);
    ASSERT_NE(offset, OB_CONST_FAIL);
    EXPECT_EQ((offset & OB_CONST_GROUP_BIT) != 0, !open);
    OB_CONPOOL* pool = open ? routine->consts : group_->conpool;
    const char* read = (const char*)ob_get_const(ctx_, group_, offset);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read, text);
    // The address must be the stored bytes themselves in the expected pool; an equal text
    // elsewhere would pass the string comparison above.
    EXPECT_EQ((const uint8_t*)read, pool->data + (offset & OB_CONST_OFFSET_MASK));
    // This way in takes the group's id instead of its pointer, so for the group text it also
    // depends on ob_group_find.
    EXPECT_EQ(ob_const_address(ctx_, group_->group_id, offset), read);
    // Without the group bit the offset asks for the current routine's pool. With none open the
    // answer is null, although the group's pool does hold a constant at that place.
    if (!open) {
      EXPECT_EQ(ob_get_const(ctx_, group_, offset & OB_CONST_OFFSET_MASK), nullptr);  // no routine open
      EXPECT_EQ(ob_get_const(ctx_, group_, OB_CONST_GROUP_BIT | 0x7FFFFFF0u), nullptr);  // beyond the pool
    }
  }
}

TEST_F(RoutinesTest, VariablesOfRoutinesAndGroups) {
  uint16_t rid = 0;
  declare("of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0, &rid);
  OB_ROUTINE* routine = &def_->routlist->records[OB_ROUTINE_INDEX(rid)];
  // The flag local picks the declaring call and table says where the variable must end up. With no
  // routine open, the local call puts li_nolocal among the group's variables; the global call puts
  // gi_global there even while a routine is open.
  const struct {
    const char* name;
    bool routine_open, local;
    OB_LOOKSYM* table;
  } cases[] = {{"li_local", true, true, &routine->locals},
               {"li_nolocal", false, true, &group_->shared_vars},
               {"gi_global", true, false, &group_->shared_vars}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_->current_routine = c.routine_open ? routine : nullptr;
    int status = -1;
    uint16_t index = c.local ? ob_local_var_declare(ctx_, group_, c.name, OT_LONG, 0x30, 0x0800, &status)
                             : ob_global_var_declare(ctx_, group_, c.name, OT_LONG, 0x30, 0x0800, &status);
    ASSERT_NE(index, OB_NO_INDEX);
    EXPECT_EQ(status, 0);
    uint16_t type = 0, flags = 0, attributes = 0;
    OT_DATA_NODE* item = nullptr;
    const char* text = nullptr;
    EXPECT_EQ(ob_var_reference(ctx_, c.table, c.name, &type, &flags), index);
    // The lookup above is told which table to search. These two find the table themselves, from
    // the current routine or from the group, and must come to the same index.
    uint16_t found = c.table == &routine->locals
                         ? ob_local_var_reference(ctx_, c.name, &type, &flags, &attributes, &item, &text)
                         : ob_shared_var_reference(ctx_, group_, c.name, &type, &flags, &attributes, &item, &text);
    ASSERT_EQ(found, index);
    EXPECT_EQ(type, OT_LONG);
    EXPECT_EQ(attributes, 0x30);
    EXPECT_STREQ(text, c.name);
    // The item is the entry's own value and not a copy, which is why the sets below can be checked
    // through it.
    EXPECT_EQ(item, &c.table->lookup->entries[index].value);
    // Whole words and their low halves.
    int(OBAPI * set)(obThis*, OB_GROUP*, uint16_t, uint32_t) = c.local ? ob_local_set_var : ob_global_set_var;
    int(OBAPI * set_id)(obThis*, OB_GROUP*, uint16_t, uint16_t) = c.local ? ob_local_set_id_var : ob_global_set_id_var;
    EXPECT_EQ(set(ctx_, group_, index, 0xAABBCCDDu), 1);
    EXPECT_EQ(item->value, 0xAABBCCDDu);
    // Setting an id replaces the low 16 bits and keeps the high ones: 0xAABBCCDD with 0x1122
    // becomes 0xAABB1122.
    EXPECT_EQ(set_id(ctx_, group_, index, 0x1122), 1);
    EXPECT_EQ(item->value, 0xAABB1122u);
    // An index outside the table is answered with 0.
    EXPECT_EQ(set(ctx_, group_, 999, 1), 0);
  }
  ctx_->current_routine = nullptr;
  // li_local still exists in the routine's table, but with no routine open it can't be reached by
  // name. The null outputs show that a caller may ask for the index alone.
  EXPECT_EQ(ob_local_var_reference(ctx_, "li_local", nullptr, nullptr, nullptr, nullptr, nullptr), OB_NO_INDEX);
}

// Follows a text and two arrays through three steps: live values on the heap, constants in the
// group's pool, and live values again for the next run.
TEST_F(RoutinesTest, ValuesMoveIntoThePoolAndBackAsPrivateCopies) {
  int status = 0;
  uint16_t text_var = ob_global_var_declare(ctx_, group_, "gs_text", OT_STRING, 0, 0x0C00, &status);
  uint16_t def[6] = {0, 0};
  // Bounds 1 to 3 inclusive make three items, the count expected of the live arrays below.
  int32_t bounds[] = {1, 3};
  ob_set_arraydef(ctx_, def, 1, OB_ARRAYDEF_BOUNDED_KIND, bounds);
  uint16_t array_var = ob_global_array_declare(ctx_, group_, "gl_list", OT_FLAG_ARRAY, 0, OT_LONG, def, &status);
  // gl_kept differs from gl_list only in its name and the attribute, so any difference after the
  // conversion comes from the attribute.
  uint16_t kept_var = ob_global_array_declare(ctx_, group_, "gl_kept", OT_FLAG_ARRAY, OB_VARATTR_KEEP_ARRAY, OT_LONG, def, &status);
  ASSERT_NE(text_var, OB_NO_INDEX);
  ASSERT_NE(array_var, OB_NO_INDEX);
  ASSERT_NE(kept_var, OB_NO_INDEX);
  OB_LOOKUP_ENTRY* entries = group_->shared_vars.lookup->entries;
  // Writes the address straight into the entry, the form in which a live string value is held.
  entries[text_var].value.value = heap_text("hello");

  // A run's preparation makes live arrays from the definitions.
  ob_init_table_values(ctx_, group_, &group_->shared_vars, nullptr);
  for (uint16_t v : {array_var, kept_var}) {
    OB_NARRAY* a = (OB_NARRAY*)(uintptr_t)entries[v].value.value;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->item_count, 3u);
  }
  ((OT_DATA_NODE*)((OB_NARRAY*)(uintptr_t)entries[array_var].value.value)->items)[1].value = 42;

  // Conversion comes after the change to 42, so the pool has to receive the array's present
  // contents and not merely its definition.
  EXPECT_EQ(ob_convert_vars_to_const(ctx_, group_), 1);
  EXPECT_EQ(OT_STYLE(entries[text_var].value.flags), OT_STYLE_CONST);
  EXPECT_EQ(OT_STYLE(entries[array_var].value.flags), OT_STYLE_CONST);
  EXPECT_EQ(OT_STYLE(entries[kept_var].value.flags), OT_STYLE_HEAP);  // attribute bit 1 keeps it out

  // The second preparation meets values in constant style and must turn them into heap values
  // again.
  ob_init_table_values(ctx_, group_, &group_->shared_vars, nullptr);
  EXPECT_EQ(OT_STYLE(entries[text_var].value.flags), OT_STYLE_HEAP);
  EXPECT_STREQ((const char*)(uintptr_t)entries[text_var].value.value, "hello");
  // An equal text is not enough: if the value still pointed into the pool, a run that changed it
  // would change the stored constant too.
  EXPECT_FALSE(in_pool(group_->conpool, entries[text_var].value.value));
  OB_NARRAY* live = (OB_NARRAY*)(uintptr_t)entries[array_var].value.value;
  ASSERT_EQ(OT_STYLE(entries[array_var].value.flags), OT_STYLE_HEAP);
  // The second item is still 42, so the array was rebuilt from the converted contents; one made
  // afresh from the definition would have lost the change.
  EXPECT_EQ(((OT_DATA_NODE*)live->items)[1].value, 42u);
}

TEST_F(RoutinesTest, ACopyOfARoutineForACallHasLocalsOfItsOwn) {
  uint16_t rid = 0;
  declare("of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0, &rid);
  OB_ROUTINE* routine = &def_->routlist->records[OB_ROUTINE_INDEX(rid)];
  // The routine has to be current here, because both the declaration and the conversion below are
  // meant for its locals and not for the group's variables.
  ctx_->current_routine = routine;
  int status = 0;
  uint16_t index = ob_local_var_declare(ctx_, group_, "ls_name", OT_STRING, 0, 0x0C00, &status);
  ASSERT_NE(index, OB_NO_INDEX);
  routine->locals.lookup->entries[index].value.value = heap_text("local");
  EXPECT_EQ(ob_convert_vars_to_const(ctx_, group_), 1);
  ctx_->current_routine = nullptr;
  // Kept by value before the copy is made, so the stored entry can be compared byte for byte
  // afterwards.
  const OT_DATA_NODE stored = routine->locals.lookup->entries[index].value;
  // The test needs a constant as its starting point; otherwise the heap style in the copy would
  // prove nothing.
  ASSERT_EQ(OT_STYLE(stored.flags), OT_STYLE_CONST);

  OB_ROUTINE* copy = ob_routine_inst_copy(ctx_, group_, routine, ctx_->lvalue_subpool);
  ASSERT_NE(copy, nullptr);
  // The copy's value is read through its own locals and not through the lookup table's entry,
  // which holds the value shared by the stored routine.
  const OT_DATA_NODE& value = *ob_local_value(ob_routine_locals(copy), index);
  EXPECT_EQ(OT_STYLE(value.flags), OT_STYLE_HEAP);
  EXPECT_STREQ((const char*)(uintptr_t)value.value, "local");
  EXPECT_EQ(memcmp(&routine->locals.lookup->entries[index].value, &stored, sizeof stored), 0);  // untouched
  EXPECT_EQ(+ctx_->current_routine, nullptr);  // restored after the preparation
  // The copy was made for one call and is given back explicitly once its values have been read.
  ob_routine_inst_release(ctx_, copy);
}

TEST_F(RoutinesTest, ClearingSharedVariablesByDeclarationClass) {
  // Mode 1 clears variables without the declaration-class mark, mode 2 those with it, and modes 0
  // and 3 clear neither.
  const struct {
    int mode;
    bool plain_left, marked_left;
  } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    int status = 0;
    // Putting the mode into the names keeps the variables of one round apart from those of the
    // rounds before.
    std::string plain = "plain" + std::to_string(c.mode), marked = "marked" + std::to_string(c.mode);
    uint16_t p = ob_global_var_declare(ctx_, group_, plain.c_str(), OT_LONG, 0, 0x0800, &status);
    uint16_t m = ob_global_var_declare(ctx_, group_, marked.c_str(), OT_LONG, 0, 0x0800 | OB_VAR_DECLCLASS, &status);
    ob_clear_shared_vars(ctx_, group_, c.mode);
    uint16_t type, flags;
    // A variable counts as left only if its name still leads to the index it was declared at.
    EXPECT_EQ(ob_var_reference(ctx_, &group_->shared_vars, plain.c_str(), &type, &flags) == p, c.plain_left);
    EXPECT_EQ(ob_var_reference(ctx_, &group_->shared_vars, marked.c_str(), &type, &flags) == m, c.marked_left);
    // Clear what is left, so that the next mode starts from its own two.
    ob_clear_shared_vars(ctx_, group_, 1);
    ob_clear_shared_vars(ctx_, group_, 2);
  }
  uint16_t type, flags, attributes;
  OT_DATA_NODE* item;
  const char* name;
  // Entry 0 is still there with its name after both clearing modes have run, so clearing hides a
  // variable from the search by name without moving the entries. Index 999 is outside the table
  // and gives 0.
  EXPECT_EQ(ob_lookup_shared_var_info(ctx_, group_->group_id, 0, &type, &flags, &attributes, &item, &name), 1);
  EXPECT_STREQ(name, "plain0");
  EXPECT_EQ(ob_lookup_shared_var_info(ctx_, group_->group_id, 999, &type, &flags, &attributes, &item, &name), 0);
}

TEST_F(RoutinesTest, NameSearchPrefersVariablesUnlessFieldsOnly) {
  // "count" is made both a field of the class and a shared variable, while "total" is only a
  // variable, so the kind returned shows which of the two was searched.
  ASSERT_EQ(ob_type_field_add(ctx_, group_, class_id_, "count", OT_LONG), 0);
  int status = 0;
  ASSERT_NE(ob_global_var_declare(ctx_, group_, "count", OT_LONG, 0, 0x0800, &status), OB_NO_INDEX);
  ASSERT_NE(ob_global_var_declare(ctx_, group_, "total", OT_LONG, 0, 0x0800, &status), OB_NO_INDEX);
  // Asking for fields only turns "count" from a shared variable into a field and makes "total"
  // unknown; a name that isn't found has kind OB_SYMKIND_NONE.
  const struct {
    const char* name;
    int fields_only, found, kind;
  } cases[] = {{"count", 0, 1, OB_SYMKIND_SHARED}, {"count", 1, 1, OB_SYMKIND_FIELD},
               {"total", 0, 1, OB_SYMKIND_SHARED}, {"total", 1, 0, OB_SYMKIND_NONE},
               {"nothing", 0, 0, OB_SYMKIND_NONE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fields_only ? " fields only" : ""));
    int kind = -1, attribute = -1, access = -1;
    // The class is named by a handle built from the group's id and the class id, not by its
    // definition pointer.
    EXPECT_EQ(ob_symbol_search_extended(ctx_, OB_HNDL(group_->group_id, class_id_), 0, c.name, c.fields_only, 0,
                                        &kind, &attribute, &access),
              c.found);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST_F(RoutinesTest, AFunctionOfThisClassNeedsNoIndirection) {
  uint16_t rid = 0;
  uint16_t local = declare("of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0, &rid);
  // Declaring a global symbol doesn't check its global-symbol index, so the reference to entry 500
  // is only found out when it is followed.
  uint16_t global = declare("f_far", OB_ROUT_FUNCTION, OB_ROUTSYM_GLOBAL, 1, &rid, 500);  // no such symbol
  OB_GROUP* g = group_;
  OB_CLASS_DEF* d = def_;
  uint16_t symbol = local;
  // A local symbol needs no link: the answer is 1 at once and the group, class and symbol stay as
  // passed.
  EXPECT_EQ(ob_func_indirect(ctx_, &g, &d, &symbol), 1);
  EXPECT_EQ(g, group_);
  EXPECT_EQ(d, def_);
  EXPECT_EQ(symbol, local);
  symbol = global;
  // The index is refused before any argument is replaced, so the symbol still names the reference
  // itself.
  EXPECT_EQ(ob_func_indirect(ctx_, &g, &d, &symbol), 0);
  EXPECT_EQ(symbol, global);
}

TEST_F(RoutinesTest, AGroupRegisteredThroughTheLoaderIsFoundByItsId) {
  OB_GROUP* made = ob_create_group_structure(ctx_, "w_saved");
  ASSERT_NE(made, nullptr);
  // The structure is made without the loader; registering it is what lets a lookup by id find it.
  EXPECT_EQ(ob_register_group_in_loader(ctx_, made, lib_.c_str(), "w_saved.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE, 1),
            0);
  ASSERT_NE(made->group_id, OB_NO_GROUP);
  EXPECT_NE(made->group_id, group_->group_id);
  // The lookup must give the very structure that was registered, not another one loaded under the
  // same name.
  EXPECT_EQ(ob_group_find(ctx_, made->group_id), made);
}

// A session derived from this one registers a group through this
// session's loader and gets none of its own; the group is found by its id
// by both, and stays with this session when the derived one ends.
TEST_F(RoutinesTest, ADerivedSessionRegistersAGroupThroughItsParentsLoader) {
  obThis* child = nullptr;
  ASSERT_EQ(ob_mgr_init_shared(ctx_, &child), 0);
  ASSERT_NE(child, nullptr);
  // The structure is made in the derived session too, so its survival below doesn't come from
  // having been made by the parent.
  OB_GROUP* made = ob_create_group_structure(child, "w_derived");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ob_register_group_in_loader(child, made, lib_.c_str(), "w_derived.win", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE,
                                        1),
            0);
  // The context is packed: its word is read into a local to be compared.
  const void* loader = child->group_loader;
  EXPECT_EQ(loader, nullptr) << "no loader of its own";
  ASSERT_NE(made->group_id, OB_NO_GROUP);
  EXPECT_EQ(ob_group_find(child, made->group_id), made);
  // The derived session ends before the last lookup, which would fail if the group had gone with
  // it.
  ob_mgr_terminate(child);
  EXPECT_EQ(ob_group_find(ctx_, made->group_id), made);
}

TEST_F(RoutinesTest, ReferencesLeadToTheVariablesTheyName) {
  // The variable "gv_total" of a second group, reached from this group
  // through a resolved global-symbol reference.
  OB_GROUP* other = ob_new_group(ctx_, lib_.c_str(), "other.grp", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
  ASSERT_NE(other, nullptr);
  int status = 0;
  uint16_t target = ob_global_var_declare(ctx_, other, "gv_total", OT_LONG, 0, 0x0800, &status);
  ASSERT_NE(target, OB_NO_INDEX);
  // Adds the reference entry in the first group; the lines below point it at the variable by hand.
  uint16_t glbsym = ob_add_glbsym_var(ctx_, group_, "gv_total", 0, OT_LONG, 0);
  ASSERT_NE(glbsym, OB_NO_INDEX);
  OB_GLBSYM_ENTRY* ref = &group_->glbsym->entries[glbsym];
  // Replaces only the state bits and keeps the other flags. The group id and the entry's index in
  // that group's table then complete a resolved reference.
  ref->flags = (uint16_t)((ref->flags & ~OB_GLB_STATE_MASK) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
  ref->group = other->group_id;
  ref->word8 = target;
  uint16_t global_ref = ob_global_var_declare(ctx_, group_, "gv_total", OT_LONG, 0, 0x0800 | 0x0040, &status);
  // The variable of this group holds no number of its own: its value is the index of the
  // global-symbol entry that leads to the real one.
  ASSERT_EQ(ob_global_set_id_var(ctx_, group_, global_ref, glbsym), 1);

  // A by-reference parameter of the open routine, whose packet leads to a
  // variable of the second group.
  uint16_t rid = 0;
  declare("of_calc", OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, 0, &rid);
  OB_ROUTINE* routine = &def_->routlist->records[OB_ROUTINE_INDEX(rid)];
  ctx_->current_routine = routine;
  uint16_t param = ob_local_var_declare(ctx_, group_, "al_arg", OT_LONG, 0, 0x0800 | 0x0080, &status);
  OT_DATA_NODE* target_item = &other->shared_vars.lookup->entries[target].value;
  // The packet names the target's group by id and the item by address. It lives on the stack, so
  // the parameter's value holds good only within this test.
  OT_REFPAK packet = {OT_REFPAK_VARIABLE, other->group_id, target_item, nullptr, 0, 0, 0, 0, nullptr, nullptr};
  // The parameter's value word is the packet's address, again as 32 bits.
  ASSERT_EQ(ob_local_set_var(ctx_, group_, param, (uint32_t)(uintptr_t)&packet), 1);

  const struct {
    const char* what;
    OB_LOOKSYM* table;
    uint16_t index;
  } cases[] = {{"global reference", &group_->shared_vars, global_ref}, {"by-reference parameter", &routine->locals, param}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, because ob_get_var replaces it with the group that owns the variable; a
    // leftover value would hide a call that failed to set it.
    OB_GROUP* g = group_;
    EXPECT_EQ(ob_get_var(ctx_, &g, c.table, c.index), target_item);
    EXPECT_EQ(g, other);
  }
  uint16_t group_id = 0;
  // Takes the parameter's index in the open routine's locals and gives the owner as a group id
  // instead of a pointer.
  EXPECT_EQ(ob_get_argref_lv(ctx_, &group_id, param), target_item);
  EXPECT_EQ(group_id, other->group_id);
  // An ordinary variable is its own item, in its own group.
  OB_GROUP* g = group_;
  uint16_t own = ob_global_var_declare(ctx_, group_, "gi_own", OT_LONG, 0, 0x0800, &status);
  EXPECT_EQ(ob_get_var(ctx_, &g, &group_->shared_vars, own), &group_->shared_vars.lookup->entries[own].value);
  EXPECT_EQ(g, group_);
}

TEST_F(RoutinesTest, GlobalFunctionReferencesAreFollowedAcrossGroups) {
  // This group's f_calc refers to the one of group B, which refers to the
  // one of group C, which defines it.
  struct Link {
    OB_GROUP* group;
    OB_CLASS_DEF* def;
    uint16_t class_id, symbol, glbsym;
  };
  // The first link is the fixture's own group and class; the symbols and references are filled in
  // when the chain is joined up below.
  std::vector<Link> chain = {{group_, def_, class_id_, 0, 0}};
  for (const char* entry : {"b.grp", "c.grp"}) {
    OB_GROUP* g = ob_new_group(ctx_, lib_.c_str(), entry, OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    ASSERT_NE(g, nullptr);
    int status = 0;
    uint16_t id = ob_type_declare(ctx_, g, entry, OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    OB_GROUP* found = g;
    chain.push_back({g, ob_get_class_entry(ctx_, &found, id), id, 0, 0});
    ASSERT_NE(chain.back().def, nullptr);
  }
  // Built from the end, since each reference needs the symbol of the link after it. The index is
  // unsigned, so it is tested before it is lowered: the body sees 2, 1, 0 and the loop ends there.
  for (size_t i = chain.size(); i-- > 0;) {
    Link& link = chain[i];
    int status = -1;
    uint16_t glbsym = 0, rid = 0;
    uint16_t kind = OB_ROUTSYM_LOCAL;
    // The last link has no next one. Its symbol stays local, and that is what ends the walk in
    // ob_func_indirect.
    if (i + 1 < chain.size()) {
      const Link& next = chain[i + 1];
      glbsym = ob_add_glbsym_func(ctx_, link.group, "f_calc", 0, OB_CLASS_INDEX(next.class_id), next.symbol);
      ASSERT_NE(glbsym, OB_NO_INDEX);
      OB_GLBSYM_ENTRY* ref = &link.group->glbsym->entries[glbsym];
      // Marked resolved and given a symbol index, so that following the chain never has to call
      // ob_link_resolve_external.
      ref->flags = (uint16_t)((ref->flags & ~OB_GLB_STATE_MASK) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
      ref->group = next.group->group_id;
      ref->word8 = next.symbol;
      kind = OB_ROUTSYM_GLOBAL;
      link.glbsym = glbsym;
    }
    link.symbol = ob_rout_declare(ctx_, link.group, link.def, "f_calc", nullptr, OB_ROUT_FUNCTION, kind, 0, glbsym,
                                  &rid, link.group->subpool, 0, &status);
    ASSERT_NE(link.symbol, OB_NO_INDEX);
  }
  OB_GROUP* g = group_;
  OB_CLASS_DEF* d = def_;
  uint16_t symbol = chain[0].symbol;
  // Two links are followed, from this group to the second and on to the third, and all three
  // arguments must name the end of the chain.
  ASSERT_EQ(ob_func_indirect(ctx_, &g, &d, &symbol), 1);
  EXPECT_EQ(g, chain[2].group);
  EXPECT_EQ(d, chain[2].def);
  EXPECT_EQ(symbol, chain[2].symbol);
  // This call goes one link only: it gives the second group, which the reference names, and not
  // the third, which defines the function.
  EXPECT_EQ(ob_global_func_group(ctx_, group_, chain[0].glbsym), chain[1].group);
}

}  // namespace
