// Installing prototype lists on classes and rebuilding them when prototypes
// are added, cloned or deleted; listing a class's prototypes.
#include <string.h>

#include <string>
#include <vector>

#include "typedef_session.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"

namespace {

// The defaults let a case name only what it needs: {"of_a", 0} is a plain function, {"of_a", 0, 0,
// 1} sets origin to 1, and the fifth value marks a scripted event.
struct Proto {
  const char* name;
  int event;
  uint32_t kind = 0;
  uint32_t origin = 0;
  int scripted = 0;
};

// Each test starts from one group with w_main derived from w_base, both without prototypes until
// install or a direct declaration supplies them. Helpers work on g_, so a test that installs into
// another group has to redirect g_ first.
class ProtoInstall : public TypedefSession {
 protected:
  void SetUp() override {
    TypedefSession::SetUp();
    g_ = group("w_main");
    base_ = cls(g_, "w_base");
    w_ = cls(g_, "w_main", base_);
  }

  // Declares the prototypes into an emptied work list and installs them.
  void install(uint16_t cls, const std::vector<Proto>& protos) {
    ob_type_init_process(ctx_, g_, cls, 0);
    for (const Proto& p : protos) {
      // Starts at a value other than 0, so a call that leaves status unwritten fails the check.
      int status = -1;
      // Events get event number 5 and functions none; ListingWithAncestorsFirst relies on that 5.
      ob_type_proto_decl(ctx_, g_, cls, p.name, p.event, OT_LONG, OB_NO_INDEX, nullptr, 0, p.kind, nullptr, nullptr, 0,
                         p.origin, 0, 1, p.scripted, p.event ? 5 : OB_NO_INDEX, 0, &status);
      // ASSERT_EQ returns from the enclosing function, which must therefore be void; add returns
      // an index and so uses EXPECT_EQ.
      ASSERT_EQ(status, 0) << p.name;
    }
    ob_type_process_protos(ctx_, g_, cls);
  }

  // Adds to the installed list directly: no init or process call surrounds it, and names shows the
  // new prototype at once. The result is its list index.
  uint16_t add(uint16_t cls, const Proto& p) {
    int status = -1;
    uint16_t index = ob_type_proto_add(ctx_, g_, cls, p.name, p.event, OT_LONG, OB_NO_INDEX, nullptr, 0, p.kind,
                                       nullptr, nullptr, 0, p.origin, 0, 1, p.scripted, OB_NO_INDEX, 0, &status);
    EXPECT_EQ(status, 0) << p.name;
    return index;
  }

  // The stored names of the class's prototypes, in list order.
  std::vector<std::string> names(OB_GROUP* g, uint16_t cls) {
    // A stored event name carries a leading '+', so the event declared as "clicked" comes back as
    // "+clicked". A class without a definition gives an empty vector.
    std::vector<std::string> out;
    OB_CLASS_DEF* d = def(g, cls);
    for (uint32_t i = 0; d && i < d->header->protos; i++)
      out.push_back((const char*)OB_CONST_ADDR(g->type_table->proto_names, d->proto_list[i].record->name));
    return out;
  }

  OB_GROUP* g_ = nullptr;
  uint16_t base_ = 0, w_ = 0;
};

TEST_F(ProtoInstall, ProcessWritesCountsAndLinksRoutines) {
  // The expected last is 2 where the list ends in the function of_b, and OB_NO_INDEX where it ends
  // in the event close or is empty.
  struct Case {
    std::vector<Proto> protos;
    uint16_t funcs, events, scripted, last;
  } cases[] = {
      {{{"of_a", 0}, {"clicked", 1, 0, 0, 1}, {"of_b", 0}}, 2, 1, 1, 2},
      {{{"of_a", 0}, {"open", 1, 0, 0, 1}, {"close", 1}}, 1, 2, 1, OB_NO_INDEX},
      {{}, 0, 0, 0, OB_NO_INDEX},
  };
  // The cases reuse one class, so every pass also shows that an install replaces the previous
  // counts; the empty case must bring them back to zero.
  for (const Case& c : cases) {
    install(w_, c.protos);
    OB_CLASS_HEADER* h = def(g_, w_)->header;
    EXPECT_EQ(h->protos, c.protos.size());
    EXPECT_EQ(h->func_protos, c.funcs);
    EXPECT_EQ(h->event_protos, c.events);
    EXPECT_EQ(h->scripted_events, c.scripted);
    EXPECT_EQ(h->last_proto, c.last);
  }

  // a routine record and a routine symbol learn the index of their prototype
  ob_type_init_process(ctx_, g_, w_, 0);
  OB_CLASS_DEF* d = def(g_, w_);
  int status = -1;
  // With of_first ahead of it, of_second gets an index other than zero, so a link field merely
  // left at zero cannot pass.
  ob_type_proto_decl(ctx_, g_, w_, "of_first", 0, OT_VOID, OB_NO_INDEX, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, 1,
                     0, OB_NO_INDEX, 0, &status);
  // The symbol has to exist before the declaration, which takes its number where the other
  // declarations pass OB_NO_INDEX.
  uint16_t symbol = ob_looksym_dup_declare(ctx_, &d->routine_names, "of_second", &status);
  uint16_t index = ob_type_proto_decl(ctx_, g_, w_, "of_second", 0, OT_VOID, symbol, nullptr, 0, 0, nullptr, nullptr,
                                      0, 0, 0, 1, 0, OB_NO_INDEX, 0, &status);
  uint16_t routine = ob_add_routine(ctx_, d->routlist, 0, 0, g_->subpool);
  // Ties the routine to the prototype while that is still in the work list; the processing below
  // then writes the prototype's index into the routine's header.
  ob_update_proto_rout_id(ctx_, index, routine);
  ob_type_process_protos(ctx_, g_, w_);
  // Fetched again so that the checks read the definition as it stands after processing.
  d = def(g_, w_);
  EXPECT_EQ(d->routlist->records[OB_ROUTINE_INDEX(routine)].header->proto, index);
  const OT_DATA_NODE& v = d->routine_names.lookup->entries[symbol].value;
  EXPECT_EQ(v.value, index);
  // The mask leaves bits 1 to 5 out of the comparison; the remaining bits must equal 0x1500.
  EXPECT_EQ(v.flags & 0xFFC1, 0x1500);
  EXPECT_EQ(d->proto_list[index].record, &d->proto_records[index]);
}

TEST_F(ProtoInstall, DeleteThenAddPutsThePrototypeLast) {
  install(w_, {{"of_a", 0}, {"clicked", 1}, {"of_c", 0}});
  // The deletions below go by list index, so the test stops here if the starting order is wrong.
  ASSERT_EQ(names(g_, w_), (std::vector<std::string>{"of_a", "+clicked", "of_c"}));
  // Later entries move down: clicked becomes 0 and of_c 1, which is why the re-added of_a gets
  // index 2 and not its old place.
  EXPECT_EQ(ob_type_proto_delete(ctx_, g_, w_, 0), 1);
  EXPECT_EQ(names(g_, w_), (std::vector<std::string>{"+clicked", "of_c"}));
  EXPECT_EQ(add(w_, {"of_a", 0}), 2);
  EXPECT_EQ(names(g_, w_), (std::vector<std::string>{"+clicked", "of_c", "of_a"}));
  EXPECT_EQ(ob_type_proto_delete(ctx_, g_, w_, 0), 1);
  EXPECT_EQ(names(g_, w_), (std::vector<std::string>{"of_c", "of_a"}));
  // Two prototypes are left, at 0 and 1, so index 2 is refused with 0 and the counts below stay as
  // they were.
  EXPECT_EQ(ob_type_proto_delete(ctx_, g_, w_, 2), 0);
  EXPECT_EQ(def(g_, w_)->header->func_protos, 2);
  EXPECT_EQ(def(g_, w_)->header->event_protos, 0);
}

TEST_F(ProtoInstall, ReprocessCanDropOriginOne) {
  install(w_, {{"of_a", 0, 0, 1}, {"of_b", 0}, {"of_c", 0, 0, 1}, {"of_d", 0, 0, 2}});
  // The last argument of 1 leaves out of_a and of_c, whose origin is 1; origins 0 and 2 stay. This
  // call refills the work list, and the process call after it installs the result in the class.
  ASSERT_EQ(ob_type_reprocess_protos(ctx_, g_, w_, nullptr, 0, nullptr, 0, 1), 0);
  ob_type_process_protos(ctx_, g_, w_);
  EXPECT_EQ(names(g_, w_), (std::vector<std::string>{"of_b", "of_d"}));
}

TEST_F(ProtoInstall, ReloadFromAnotherGroupCopiesTheStrings) {
  OB_GROUP* other = group("u_other");
  uint16_t u = cls(other, "u_other");
  // install works on g_, so it must point to the group that owns u.
  g_ = other;
  install(u, {{"of_remote", 0}, {"changed", 1}});
  OB_GROUP* a = group("w_user");
  uint16_t ref = ext_ref(a, "u_other", other, u);
  ASSERT_EQ(ob_type_reprocess_protos(ctx_, a, ref, nullptr, 0, nullptr, 0, 0), 0);
  OB_PROTO_WORK* w = ctx_->proto_work;
  // Stops on a mismatch because the loop uses the work count to index expected, which has two
  // entries.
  ASSERT_EQ(w->count, 2u);
  const char* expected[] = {"of_remote", "+changed"};
  for (uint32_t i = 0; i < w->count; i++) {
    // The offsets are resolved in the pools of a, not of other, so they give the right text only
    // if the strings were copied over.
    EXPECT_STREQ((const char*)OB_CONST_ADDR(a->type_table->proto_names, w->records[i].name), expected[i]);
    EXPECT_STREQ((const char*)OB_CONST_ADDR(a->type_table->proto_args, w->records[i].signature), "L");
  }
}

TEST_F(ProtoInstall, ExternalEventTypeKeepsTheWorkList) {
  ob_type_init_process(ctx_, g_, w_, 0);
  int status = -1;
  ob_type_proto_decl(ctx_, g_, w_, "of_pending", 0, OT_VOID, OB_NO_INDEX, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, 1,
                     0, OB_NO_INDEX, 0, &status);
  void* before = ctx_->proto_work;
  EXPECT_EQ(ob_declare_external_event_type(ctx_, g_, w_, base_, &status), w_);
  // Unary plus yields the plain pointer value, so the macro binds no reference to the field
  // itself.
  EXPECT_EQ(+ctx_->proto_work, before);
  EXPECT_EQ(ctx_->proto_work->count, 1u);
  // No class with this id was declared in the group, so no class id comes back.
  EXPECT_EQ(ob_declare_external_event_type(ctx_, g_, OB_APPL_CLASS_ID(70), OB_NO_CLASS, &status), OB_NO_CLASS);
}

TEST_F(ProtoInstall, VtableIdsAndClones) {
  install(base_, {{"of_base", 0}});
  install(w_, {{"of_a", 0}, {"clicked", 1}});
  OB_CLASS_DEF* d = def(g_, w_);
  for (uint16_t i = 0; i < d->header->protos; i++)
    EXPECT_EQ(ob_get_vtable_id_from_proto_id(ctx_, OB_HNDL(g_->group_id, w_), i), d->proto_list[i].record->slot);
  // Without this check the loop above would also pass if both sides were OB_NO_INDEX.
  EXPECT_NE(d->proto_list[0].record->slot, OB_NO_INDEX);
  EXPECT_EQ(ob_get_vtable_id_from_proto_id(ctx_, OB_HNDL(g_->group_id, w_), 2), OB_NO_INDEX);

  // clone the event of w_main into a class of another group
  OB_GROUP* other = group("u_other");
  uint16_t u = cls(other, "u_other");
  // Cloning is asked for by slot, not by list index, so the slot of "+clicked" is read from its
  // record.
  uint16_t slot = d->proto_list[1].record->slot;
  int status = -1;
  uint16_t cloned = ob_type_proto_clone(ctx_, g_, w_, slot, other, u, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(cloned, 0);
  EXPECT_EQ(names(other, u), (std::vector<std::string>{"+clicked"}));
  // a slot that the class inherits is not its own to clone
  uint16_t inherited = def(g_, base_)->proto_list[0].record->slot;
  // status is still 0 from the clone above, so a nonzero value must come from this call.
  EXPECT_EQ(ob_type_proto_clone(ctx_, g_, w_, inherited, other, u, &status), OB_NO_INDEX);
  EXPECT_NE(status, 0);
}

TEST_F(ProtoInstall, ListingWithAncestorsFirst) {
  install(base_, {{"of_base", 0}, {"open", 1, 0, 0, 1}});
  install(w_, {{"of_ext", 0, OB_PKIND_EXTERNAL}, {"clicked", 1}, {"of_rpc", 0, OB_PKIND_REMOTE}});
  // Only open is scripted, so the scripted event search drops "+clicked". The ide variant drops
  // of_ext, which is external, but keeps the remote of_rpc.
  struct Case {
    uint32_t mode;
    int ancestors, scripted;
    bool ide;
    std::vector<std::string> expected;
  } cases[] = {
      {OB_SEARCH_BOTH, 1, 0, false, {"of_base", "+open", "of_ext", "+clicked", "of_rpc"}},
      {OB_SEARCH_BOTH, 0, 0, false, {"of_ext", "+clicked", "of_rpc"}},
      {OB_SEARCH_FUNCTIONS, 1, 0, false, {"of_base", "of_ext", "of_rpc"}},
      {OB_SEARCH_EVENTS, 1, 0, false, {"+open", "+clicked"}},
      {OB_SEARCH_EVENTS, 1, 1, false, {"+open"}},
      {OB_SEARCH_BOTH, 1, 0, true, {"of_base", "+open", "+clicked", "of_rpc"}},
  };
  for (const Case& c : cases) {
    // Both start at values no correct call would leave, so the checks prove that count and error
    // are written.
    uint32_t count = 99;
    int error = -1;
    OB_PROTO_NAME* list = c.ide ? ob_get_type_proto_names_for_ide(ctx_, g_, w_, c.mode, c.ancestors, c.scripted,
                                                                  &count, &error)
                                : ob_get_type_proto_names(ctx_, g_, w_, c.mode, c.ancestors, c.scripted, &count, &error);
    EXPECT_EQ(error, 0);
    std::vector<std::string> seen;
    for (uint32_t i = 0; i < count; i++) seen.push_back(list[i].name);
    EXPECT_EQ(seen, c.expected);
    for (uint32_t i = 0; i < count; i++) {
      std::string cls = list[i].class_name;
      // Each entry names the class that declares the prototype, not the class that was asked
      // about.
      EXPECT_EQ(list[i].class_id, cls == "w_base" ? base_ : w_);
      EXPECT_EQ(list[i].event != 0, list[i].name[0] == '+');
      EXPECT_EQ(list[i].remote != 0, seen[i] == "of_rpc");
      EXPECT_EQ(list[i].external != 0, seen[i] == "of_ext");
      EXPECT_EQ(list[i].event_no, list[i].event ? 5 : OB_NO_INDEX);
    }
    // The array belongs to the caller and is released once per case.
    kvstg_fee(pool_, list);
  }
  uint32_t count = 0;
  int error = 0;
  // The group has no class 50, so nothing is listed; error starts at 0, and the 1 must come from
  // the call.
  EXPECT_EQ(ob_get_type_proto_names(ctx_, g_, OB_APPL_CLASS_ID(50), 2, 1, 0, &count, &error), nullptr);
  EXPECT_EQ(error, 1);
}

}  // namespace
