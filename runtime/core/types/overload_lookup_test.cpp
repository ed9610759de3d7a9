// Routines found by name (automation and remote layers), by signature
// string, by name, return type and parameter count, and the event queries
// by class.
#include <string>
#include <vector>

#include "kvstg.h"
#include "core/api/obinst.h"
#include "overload_fixture.h"

namespace {

// Checks the routine lookups against a small two-level hierarchy in which u_child overloads one
// function of u_base and inherits the rest. Each test runs a table of cases, calls one lookup and
// cross-checks the slot it returns through routine_at or a second lookup. Group and class id are
// passed by address and can move to the implementing class, so the tests take fresh copies before
// a call. Outputs start at values that differ from the expected ones where a failing lookup must
// still write them.
class Lookup : public OverloadTest {
 protected:
  // u_base: of_f(long, variable list), of_g() and the event ue_done;
  // u_child: of_f(string) and of_h(integer, string).
  void SetUp() override {
    OverloadTest::SetUp();
    // u_base is completed before u_child gets its functions, so the child's table is built over a
    // finished ancestor.
    functions(base_, {{"of_f", {param(OT_LONG), param(OT_ANY, OB_PASS_VARARGS)}}, {"of_g", {}}});
    user_event(base_, "ue_done");
    // A second call is needed because the event was added after functions had already built the
    // table.
    give_routines(base_);
    functions(child_, {{"of_f", {param(OT_STRING)}}, {"of_h", {param(OT_INTEGER), param(OT_STRING)}}});
    runtime_class_.group = group_of(child_);
    runtime_class_.class_id = OB_HNDL_CLASS(child_);
    // The instance carries nothing but its runtime class, which is what makes the name lookups
    // start at u_child.
    instance_.runtime_class = &runtime_class_;
  }

  // The name of the routine behind a slot of u_child ("" for none).
  std::string routine_at(uint16_t slot) {
    OB_GROUP* g = group_of(child_);
    uint16_t cls = OB_HNDL_CLASS(child_);
    OB_PROTO_ENTRY* e = ob_get_prototype(ctx_, &g, &cls, slot);
    // The name is an offset, so it is read from the pool of the group that the lookup left in g,
    // not from that of u_child by assumption.
    return e ? (const char*)OB_CONST_ADDR(g->type_table->proto_names, e->record->name) : "";
  }

  DWORD blocks_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.blocks_in_use;
  }

  OB_RUNTIME_CLASS runtime_class_{};
  OB_OBJECT_LOCAL instance_;
};

TEST_F(Lookup, RoutineByNameReportsTheFirstOfItsOverloads) {
  struct Case {
    const char* name;
    int32_t result;
    // Counts the overloads of the name, while the other outputs describe the first one only: OF_F
    // has 2 matches but reports of_f(long, variable list).
    uint32_t matches;
    const char* routine;  // stored name of the first match
    int event;
    // The variable list is left out of the types and reported by the flag instead, so of_f with
    // its two parameters gives one type, OT_LONG, and varargs 1.
    std::vector<uint16_t> types;
    int varargs;
  } cases[] = {
      {"OF_F", 0, 2, "of_f", 0, {OT_LONG}, 1},
      {"of_h", 0, 1, "of_h", 0, {OT_INTEGER, OT_STRING}, 0},
      {"of_g", 0, 1, "of_g", 0, {}, 0},
      {"ue_done", 0, 1, "+ue_done", 1, {}, 0},
      {"+UE_Done", 0, 1, "+ue_done", 1, {}, 0},
      {"of_none", OB_E_FAIL, 0, "", 0, {}, 0},
  };
  // Taken before the first lookup; as each case frees its type array, the count must be the same
  // again after the loop.
  const DWORD before = blocks_in_use();
  for (const Case& c : cases) {
    uint16_t slot = 0;
    // For of_none these must all come back as 0, which shows that a failed lookup writes its
    // outputs too.
    uint32_t matches = 99, count = 99;
    int event = -1, varargs = -1;
    uint16_t* types = nullptr;
    EXPECT_EQ(ob_lookup_routine_by_name(ctx_, &instance_, c.name, &slot, &matches, &event, &count, &types, &varargs),
              c.result)
        << c.name;
    EXPECT_EQ(matches, c.matches) << c.name;
    EXPECT_EQ(routine_at(slot), c.routine) << c.name;
    EXPECT_EQ(event, c.event) << c.name;
    EXPECT_EQ(varargs, c.varargs) << c.name;
    ASSERT_EQ(count, c.types.size()) << c.name;
    EXPECT_EQ(types == nullptr, c.types.empty()) << c.name;
    if (types) {
      EXPECT_EQ(std::vector<uint16_t>(types, types + count), c.types) << c.name;
    }
    // The type array belongs to the caller and is freed with the pool's own call.
    kvstg_fee(pool_, types);
  }
  EXPECT_EQ(blocks_in_use(), before);
  uint16_t slot = 0;
  uint32_t matches = 0, count = 0;
  int event = 0, varargs = 0;
  uint16_t* types = nullptr;
  EXPECT_EQ(ob_lookup_routine_by_name(ctx_, nullptr, "of_f", &slot, &matches, &event, &count, &types, &varargs),
            OB_E_FAIL);
}

TEST_F(Lookup, RoutineByNameForRemoteCallsMustBeUnique) {
  struct Case {
    // A null instance is expected to give the same code as an unknown name, while the two
    // overloads of of_f give a code of their own.
    OB_OBJECT* inst;
    const char* name;
    int32_t result;
  } cases[] = {
      {&instance_, "OF_H", 0},
      {&instance_, "of_g", 0},
      {&instance_, "of_f", OB_E_AMBIGUOUS_ROUTINE},
      {&instance_, "of_none", OB_E_NO_SUCH_ROUTINE},
      {nullptr, "of_h", OB_E_NO_SUCH_ROUTINE},
  };
  for (const Case& c : cases) {
    uint16_t slot = 0, proto = 0;
    EXPECT_EQ(ob_find_routine_by_name(ctx_, c.inst, c.name, &slot, &proto), c.result) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(slot, OB_NO_INDEX) << c.name;
      EXPECT_EQ(proto, OB_NO_INDEX) << c.name;
      continue;
    }
    // Only OF_H is asked for in capitals among the cases that succeed, and the stored spelling is
    // lower case.
    EXPECT_EQ(routine_at(slot), c.name[0] == 'O' ? "of_h" : c.name);
    OB_GROUP* g = group_of(child_);
    uint16_t cls = OB_HNDL_CLASS(child_);
    // The prototype index counts in the implementing class's list, so it is compared with the
    // index the table search finds for the same slot.
    EXPECT_EQ(ob_type_vtable_module_srch(ctx_, &g, &cls, slot), proto) << c.name;
  }
}

TEST_F(Lookup, RoutineBySignatureString) {
  // signatures: return type's letter, then per parameter its mode and type
  struct Case {
    const char* name;
    // LLV reads as a long result, a long parameter and the variable list, which is u_base's of_f;
    // LS is the overload of u_child that takes a string.
    const char* signature;
    int skip_forwarded;
    int32_t result;
    // Tells a known name with other parameters from an unknown name: LL fits neither of_f, as one
    // has the variable list and the other takes a string.
    uint32_t status;
    OB_CLASS_HNDL implementer;
  } cases[] = {
      {"of_f", "LS", 0, 0, 0, child_},
      {"OF_F", "LLV", 0, 0, 0, base_},
      {"of_h", "LIS", 0, 0, 0, child_},
      {"of_f", "LL", 0, OB_E_FAIL, OB_SIG_OTHER_SIGNATURE, 0},
      {"of_x", "LS", 0, OB_E_FAIL, OB_SIG_NO_NAME, 0},
      // of_h is marked as forwarded below
      {"of_h", "LIS", 1, OB_E_FAIL, OB_SIG_NO_NAME, 0},
      {"of_f", "LS", 1, 0, 0, child_},
  };
  OB_CLASS_DEF* d = def(child_);
  // The mark is set before all cases run, so of_h must still be found when skip_forwarded is 0 and
  // count as missing when it is 1.
  for (uint16_t k = 0; k < d->header->protos; ++k)
    if (routine_at(d->proto_list[k].record->slot) == "of_h") d->proto_list[k].record->flags2 |= OB_PROTO2_FORWARD;
  for (const Case& c : cases) {
    OB_GROUP* g = group_of(child_);
    uint16_t cls = OB_HNDL_CLASS(child_);
    uint16_t slot = 0;
    OB_GROUP* impl = nullptr;
    OB_PROTO_ENTRY* entry = nullptr;
    uint32_t status = 99;
    EXPECT_EQ(ob_find_routine_by_signature(ctx_, &g, &cls, c.name, c.signature, &slot, &impl, &entry, &status,
                                           c.skip_forwarded),
              c.result)
        << c.name << " " << c.signature;
    EXPECT_EQ(status, c.status) << c.name << " " << c.signature;
    if (c.result != 0) {
      EXPECT_EQ(slot, OB_NO_INDEX);
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(impl, group_of(c.implementer));
    EXPECT_EQ(+entry->record->slot, slot);
    // The entry must point into the implementer's own prototype list, not at a copy.
    EXPECT_TRUE(entry >= def(c.implementer)->proto_list &&
                entry < def(c.implementer)->proto_list + def(c.implementer)->header->protos);
  }
}

TEST_F(Lookup, EventNamesAndScriptedEvents) {
  OB_GROUP* g = group_of(child_);
  uint16_t cls = OB_HNDL_CLASS(child_);
  int found = 0;
  const int32_t symbol = ob_type_event_script_srch(ctx_, &g, &cls, "ue_done", &found);
  ASSERT_EQ(found, 1);
  // The symbol is looked up in the class that g and cls name after the search, since the event was
  // declared on u_base and not on u_child.
  OB_CLASS_DEF* declaring = ob_get_class_entry(ctx_, &g, cls);
  EXPECT_STREQ(ob_event_module_name(ctx_, declaring, (uint16_t)symbol), "ue_done");
  EXPECT_EQ(ob_event_module_name(ctx_, declaring, 0xFFF0), nullptr);
  EXPECT_EQ(ob_event_module_name(ctx_, nullptr, 0), nullptr);

  // an event counts once its prototype holds a script
  EXPECT_EQ(ob_has_events(ctx_, other_), 0);
  user_event(other_, "ue_idle");
  give_routines(other_);
  OB_CLASS_DEF* d = def(other_);
  // Takes the script mark away, so the event exists but has nothing to run and must not count.
  for (uint16_t k = 0; k < d->header->protos; ++k) d->proto_list[k].record->flags2 &= ~OB_PROTO2_SCRIPTED;
  ob_type_reprocess_protos(ctx_, group_of(other_), OB_HNDL_CLASS(other_), nullptr, 0, nullptr, 0, 0);
  ob_type_process_protos(ctx_, group_of(other_), OB_HNDL_CLASS(other_));
  EXPECT_EQ(ob_has_events(ctx_, other_), 0);
  // The definition is fetched again instead of using the pointer held across the processing above.
  d = def(other_);
  for (uint16_t k = 0; k < d->header->protos; ++k) d->proto_list[k].record->flags2 |= OB_PROTO2_SCRIPTED;
  ob_type_reprocess_protos(ctx_, group_of(other_), OB_HNDL_CLASS(other_), nullptr, 0, nullptr, 0, 0);
  ob_type_process_protos(ctx_, group_of(other_), OB_HNDL_CLASS(other_));
  EXPECT_EQ(ob_has_events(ctx_, other_), 1);
  EXPECT_EQ(ob_has_events(ctx_, OB_HNDL(app_->group_id, 0x3FF0)), 0);
}

TEST_F(Lookup, RoutineByNameReturnTypeAndParameterCount) {
  struct Case {
    const char* name;
    int event;
    const char* ret;
    // The variable list counts as one parameter: of_f with 1 is u_child's string overload, with 2
    // it is u_base's.
    uint32_t count;
    const char* routine;  // "" none
  } cases[] = {
      {"of_h", 0, "long", 2, "of_h"},
      {"OF_H", 0, nullptr, 2, "of_h"},
      {"of_h", 0, "string", 2, ""},
      {"of_h", 0, nullptr, 1, ""},
      {"of_h", 0, "no_such_type", 2, ""},
      {"of_f", 0, nullptr, 1, "of_f"},
      {"of_f", 0, nullptr, 2, "of_f"},
      {"ue_done", 1, "long", 0, "+ue_done"},
      {"+ue_done", 1, nullptr, 0, "+ue_done"},
      {"ue_done", 0, nullptr, 0, ""},
      {"of_g", 1, nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    uint16_t proto = 0, slot = 0;
    EXPECT_EQ(ob_find_routine(ctx_, child_, c.name, c.event, c.ret, c.count, &proto, &slot), *c.routine != 0)
        << c.name << " " << c.count;
    // A failed search leaves OB_NO_INDEX in the slot, for which routine_at gives the empty string.
    EXPECT_EQ(routine_at(slot), c.routine) << c.name << " " << c.count;
    if (!*c.routine) continue;
    OB_GROUP* g = group_of(child_);
    uint16_t cls = OB_HNDL_CLASS(child_);
    EXPECT_EQ(ob_type_vtable_module_srch(ctx_, &g, &cls, slot), proto);
    // The table search has moved g and cls to the implementing class, the one whose list proto
    // indexes.
    OB_CLASS_DEF* impl = ob_get_class_entry(ctx_, &g, cls);
    EXPECT_EQ(OB_PROTO_PARMS(impl->proto_list[proto].record->flags), c.count) << c.name;
  }
}

}  // namespace
