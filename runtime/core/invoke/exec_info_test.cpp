// What a host learns about a class's routines and how it calls one with
// a description's arguments: descriptions by slot, slot counts, the class
// description, the routine a name and argument values choose, creation by
// class name.
#include <string>

#include "exec_fixture.h"
#include "core/api/fnsysevt.h"
#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/obsearch.h"
#include "core/api/otrefpak.h"

namespace {

// Tests declare events on the fixture's class, call build so that the new slots can be found, and
// then ask by slot.
class ExecInfoTest : public ExecTest {
 protected:
  // Asks by class handle, without an object. The caller owns the argument block of a successful
  // description and releases it with rtRoutineInfoFree.
  RT_ROUTINE_INFO info(uint16_t slot, int32_t* answer = nullptr) {
    RT_ROUTINE_INFO out{};
    const int32_t got = rtRoutineInfo(ctx_, cls_, nullptr, RT_MODE_CLASS, 0, slot, &out);
    if (answer) *answer = got;
    return out;
  }
  static std::string text(const char* s) { return s ? s : "(null)"; }
  // The virtual table with the events declared since it was last built.
  void build() { ASSERT_EQ(ob_build_proto_vtable(ctx_, group(), calc()), 1); }
};

TEST_F(ExecInfoTest, ADescriptionGivesTheRoutinesDeclaration) {
  // One parameter for each of the three passing forms that an item's flags tell apart: none, a
  // reference packet, shared.
  const uint16_t plain = event("ue_plain", "long",
                               {{"long", "count", OB_PASS_VALUE}, {"string", "text", OB_PASS_REF},
                                {"double", "ratio", OB_PASS_READONLY}});
  const uint16_t varargs = event("ue_varargs", "string", {{"long", "first", OB_PASS_VALUE}, {"any", "rest", OB_PASS_VARARGS}});
  const int32_t modes[] = {OB_PASS_VALUE};
  const char* types[] = {"long"};
  const char* names[] = {"code"};
  // The expected name is taken from the same table the description reads, so the test does not
  // depend on its wording.
  const char* sysevent = FN_SysEvtName(1);
  const uint16_t bound = ob_new_event(ctx_, cls_, "ue_bound", sysevent, "long", 1, modes, types, names, nullptr, 0);
  ASSERT_NE(bound, OB_NO_INDEX);
  // Once for the three events, since the description finds a declaration through the virtual
  // table.
  build();

  struct Arg {
    uint16_t type;
    uint16_t flags;
    const char* name;
  };
  const struct {
    uint16_t slot;
    const char* name;
    uint16_t ret;
    uint32_t count, varargs;
    const char* sysevent;
    // Holds the declared parameters, not the counted ones: ue_varargs has count 1 but two entries,
    // the second a zero item that still carries the name "rest".
    std::vector<Arg> args;
  } cases[] = {
      {plain, "ue_plain", OT_LONG, 3, 0, nullptr,
       {{OT_LONG, 0, "count"}, {OT_STRING, OT_PASS_REFPAK, "text"}, {OT_DOUBLE, OT_PASS_SHARED, "ratio"}}},
      {varargs, "ue_varargs", OT_STRING, 1, 1, nullptr, {{OT_LONG, 0, "first"}, {0, 0, "rest"}}},
      {bound, "ue_bound", OT_LONG, 1, 0, sysevent, {{OT_LONG, 0, "code"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t answer = 0;
    // Taken before the description is made, so the comparison after the release covers its whole
    // block.
    const DWORD before = bytes_in_use();
    RT_ROUTINE_INFO d = info(c.slot, &answer);
    ASSERT_EQ(answer, 1);
    EXPECT_EQ(d.group_id, group()->group_id);
    EXPECT_EQ(text(d.name), c.name);  // without the event's "+"
    EXPECT_EQ(d.alias, nullptr);
    EXPECT_EQ(d.library, nullptr);
    EXPECT_EQ(d.return_type, c.ret);
    EXPECT_EQ(d.arg_count, c.count);
    EXPECT_EQ(d.varargs, c.varargs);
    EXPECT_EQ(d.event, 1u);
    EXPECT_EQ(d.access, 0u);
    EXPECT_EQ(d.array_defs, nullptr);
    EXPECT_EQ(text(d.sysevent), text(c.sysevent));
    ASSERT_NE(d.args, nullptr);
    // Runs over the declared parameters, so the varargs item beyond arg_count is checked too.
    for (size_t i = 0; i < c.args.size(); ++i) {
      EXPECT_EQ(d.args[i].type, c.args[i].type) << i;
      EXPECT_EQ(d.args[i].flags, c.args[i].flags) << i;
      EXPECT_EQ(d.args[i].value, 0u) << i;
      EXPECT_EQ(text(d.arg_names[i]), c.args[i].name) << i;
    }
    rtRoutineInfoFree(ctx_, &d);
    EXPECT_EQ(d.args, nullptr);
    EXPECT_EQ(d.arg_names, nullptr);
    EXPECT_EQ(bytes_in_use(), before) << "the description's arrays are freed";
  }
  int32_t answer = 1;
  info(0xFFF0u, &answer);
  EXPECT_EQ(answer, 0) << "a slot beyond the table";
  // Parameters declared where the pool holds none: no description.
  const uint32_t params = proto(plain)->params;
  // An offset that far out makes the parameter list unreadable while the prototype still declares
  // three parameters. It is put back before the checks, so the event is whole again whatever they
  // find.
  proto(plain)->params = 0x7FFFFFF0u;
  answer = 1;
  RT_ROUTINE_INFO unread = info(plain, &answer);
  proto(plain)->params = params;
  EXPECT_EQ(answer, 0) << "parameters that cannot be read";
  // The refusal comes before the block is allocated, so there is nothing to release here.
  EXPECT_EQ(unread.args, nullptr);
}

// Slots count from 0 and a new event takes the next one: if the class had 40 slots, the event gets
// slot 40, the count becomes 41, and slot 41 is the first to be refused.
TEST_F(ExecInfoTest, TheCountsCoverEverySlotADescriptionAnswersFor) {
  uint16_t functions = 0, events = 0, slots = 0;
  ASSERT_EQ(rtRoutineCount(ctx_, cls_, nullptr, RT_MODE_CLASS, 0, &functions, &events, &slots), 1);
  const uint16_t added = event("ue_added", "long");
  build();
  uint16_t functions2 = 0, events2 = 0, slots2 = 0;
  ASSERT_EQ(rtRoutineCount(ctx_, cls_, nullptr, RT_MODE_CLASS, 0, &functions2, &events2, &slots2), 1);
  EXPECT_EQ(slots2, slots + 1);
  EXPECT_EQ(added, slots2 - 1);
  int32_t answer = 0;
  EXPECT_EQ(text(info(static_cast<uint16_t>(slots2 - 1), &answer).name), "ue_added");
  EXPECT_EQ(answer, 1);
  info(slots2, &answer);
  EXPECT_EQ(answer, 0);
  uint16_t unused = 0;
  // One variable can serve for the three counts because a refused call writes none of them.
  EXPECT_EQ(rtRoutineCount(ctx_, cls_, nullptr, RT_MODE_OBJECT, 0, &unused, &unused, &unused), 0)
      << "by an object, without one";
}

TEST_F(ExecInfoTest, AClassDescriptionNamesItsSystemAncestor) {
  int enumerated = 0;
  const OB_CLASS_HNDL nvo = ob_get_class_from_name(ctx_, "nonvisualobject", &enumerated);
  const OB_CLASS_HNDL main_class = declare("app", system("nonvisualobject"));
  // The main class needs both this flag and a name equal to its group's; n_calc, the first case,
  // lacks the flag.
  def(main_class)->record->flags |= OB_TREC_AUTOINST;
  const struct {
    const char* what;
    OB_CLASS_HNDL cls;
    int32_t answer;
    const char* name;
    uint32_t autoinst, main_class;
  } cases[] = {
      {"application class", cls_, 1, "n_calc", 0, 0},
      {"autoinstantiated class named like its group", main_class, 1, "app", 1, 1},
      {"type code", OB_HNDL(ctx_->system_group_id, OT_LONG), 0, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RT_CLASS_DESCRIP d{};
    uint32_t ancestor = 0;
    ASSERT_EQ(rtGetClassDescrip(ctx_, c.cls, &d, &ancestor), c.answer);
    // A refused handle leaves the description blank, so there are no fields to compare.
    if (!c.answer) continue;
    EXPECT_EQ(text(d.name), c.name);
    EXPECT_EQ(d.autoinst, c.autoinst);
    EXPECT_EQ(d.main_class, c.main_class);
    EXPECT_EQ(ancestor, nvo);
  }
}

// A host calls an event with its declared arguments at their defaults: the
// description is made ready, the routine runs, the description's cells
// are released with whatever the routine left in them.
TEST_F(ExecInfoTest, ADescriptionsArgumentsCallTheRoutineAndAreReleasedAfter) {
  const uint16_t slot = event("ue_call", "long", {{"long", "count", OB_PASS_VALUE}, {"string", "text", OB_PASS_REF}});
  script(slot, {OT_LONG, OT_STRING});
  // The routine answers 7 and never touches its arguments, so the test itself plays the part of a
  // routine that writes the reference.
  set_code(slot, words(push_long(7), return_top()));
  // One description serves the three rounds and is released after the last; each round makes and
  // releases its own packet and cell.
  RT_ROUTINE_INFO d = info(slot);
  ASSERT_EQ(d.arg_count, 2u);
  DWORD before = 0;
  // The first round makes what the session keeps after a call.
  for (int round = 0; round < 3; ++round) {
    const bool assigned = round == 2;
    SCOPED_TRACE(assigned ? "the routine assigned the reference" : "the reference left NULL");
    ASSERT_EQ(rtInitializeInfoForCall(ctx_, &d), 1);
    EXPECT_TRUE(d.args[0].flags & OT_FLAG_NULL);
    ASSERT_EQ(d.args[1].flags, OT_PASS_REFPAK);
    // The item holds the packet's address as a number; the packet leads to the cell, which must
    // start as a NULL string.
    OT_DATA_NODE* cell = ot_refpak_target(ctx_, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(d.args[1].value)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->flags & OT_FLAG_NULL);
    EXPECT_EQ(cell->type, OT_STRING);
    EXPECT_EQ(rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, d.args, d.arg_count, slot, RT_KIND_EVENT, 1),
              RT_EXEC_RAN);
    EXPECT_EQ(returned().item.value, 7u);
    // Stands in for an assignment by the routine. The text is allocated, so the byte count below
    // returns to its earlier value only if the cleanup frees the cell's content along with the
    // cell.
    if (assigned) *cell = stringv("changed by the routine");
    EXPECT_EQ(rtCleanupInfoAfterCall(ctx_, &d), 1);
    // The baseline is taken after the first cleanup, so it includes the description and what the
    // first call made for later ones; rounds 1 and 2 must come back to it.
    if (round == 0) before = bytes_in_use();
    EXPECT_EQ(bytes_in_use(), before);
  }
  rtRoutineInfoFree(ctx_, &d);
}

TEST_F(ExecInfoTest, ANameAndArgumentValuesChooseTheRoutine) {
  const uint16_t scripted = event("ue_pick", "long", {{"long", "n", OB_PASS_VALUE}});
  script(scripted, {OT_LONG});
  const uint16_t bare = event("ue_bare", "string", {{"string", "s", OB_PASS_REF}});
  script(bare, {OT_STRING});
  // The group's source is in memory: an event has a script when its
  // routine has source text.
  record(scripted)->source_length = 12;
  record(bare)->source_length = 0;
  OT_DATA_NODE target = stringv("x");
  OT_DATA_NODE ref{};
  // The packet refers to target, so target has to outlive the cases; the packet is released once
  // after the loop, as the cases carry copies of the item and not of the packet.
  ASSERT_EQ(rtReferenceArgCreate(ctx_, &ref, &target), 1);
  const struct {
    const char* what;
    const char* name;
    std::vector<OT_DATA_NODE> args;
    int32_t answer;
    uint16_t slot;
    int32_t has_script;
    uint32_t reason;  // when none is chosen
    uint16_t ret;
  } cases[] = {
      {"event with script", "ue_pick", {longv(1)}, 1, scripted, 1, 0, OT_LONG},
      {"event whose routine has no source text", "ue_bare", {ref}, 1, bare, 0, 0, OT_STRING},
      {"wrong argument count", "ue_pick", {}, 0, RT_NO_ROUTINE, 0, OB_REASON_ARG_COUNT, 0},
      {"value for a reference", "ue_bare", {stringv("y")}, 0, RT_NO_ROUTINE, 0, OB_REASON_REF_VALUE, 0},
      {"no such name", "ue_nosuch", {}, 0, RT_NO_ROUTINE, 0, OB_REASON_NO_NAME, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Group and class go in as the place to search and come out as the place found, so they are
    // set anew for each case.
    OB_GROUP* g = group();
    uint16_t cls = OB_HNDL_CLASS(cls_), slot = 0, ret = 0;
    // Starts at a value no case expects, so a call that left it unwritten would show, also when no
    // routine is chosen.
    int32_t has_script = -1;
    uint32_t reason = 0, kind = 0;
    std::vector<OT_DATA_NODE> args = c.args;
    EXPECT_EQ(rt_find_routine_for_args(ctx_, &g, &cls, c.name, args.empty() ? nullptr : args.data(),
                                       static_cast<uint32_t>(args.size()), 1, &slot, &has_script, &reason, &ret, &kind),
              c.answer);
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(has_script, c.has_script);
    if (c.answer) {
      EXPECT_EQ(ret, c.ret);
      EXPECT_EQ(g, group());
      EXPECT_EQ(cls, OB_HNDL_CLASS(cls_));
    } else {
      EXPECT_EQ(reason, c.reason);
    }
  }
  rtReferenceArgFree(ctx_, &ref);
}

// Creation by name makes what a create statement by name would make: no
// instance of an enumeration or of an autoinstantiated class.
TEST_F(ExecInfoTest, AnInstanceIsCreatedByItsClassName) {
  const OB_CLASS_HNDL autoinst = declare("n_auto", system("nonvisualobject"));
  def(autoinst)->record->flags |= OB_TREC_AUTOINST;
  // Published like n_calc, so that its refusal below comes from the autoinstantiate flag and not
  // from an unknown name.
  ASSERT_NO_FATAL_FAILURE(publish("n_auto", autoinst, OB_SYS_USEROBJECT));
  ASSERT_NO_FATAL_FAILURE(publish("n_calc", cls_, OB_SYS_USEROBJECT));
  const struct {
    const char* name;
    bool made;
  } cases[] = {{"n_calc", true},        {"N_CALC", true},    {"no_such_class", false}, {"long", false},
               {"alignment", false},    {"n_auto", false},   {nullptr, false}};
  // Covers a name in another case, an unknown one, a plain type, an enumeration, an
  // autoinstantiated class and no name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    // Starts as a non-null value that is no object, so a refused creation has to write null itself
    // for the check below to hold.
    void* made = reinterpret_cast<void*>(1);
    EXPECT_EQ(rt_create_obinst(ctx_, c.name, &made), c.made ? 1 : 0);
    ASSERT_EQ(made != nullptr, c.made);
    if (!made) continue;
    auto* inst = static_cast<OB_OBJECT*>(made);
    // The names that succeed are two spellings of n_calc, so a single expected class fits both.
    EXPECT_EQ(ob_get_obinst_runtime_class(inst)->class_id, OB_HNDL_CLASS(cls_));
    ob_destroy_obinst(ctx_, inst);
  }
}

}  // namespace
