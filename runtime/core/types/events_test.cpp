// Events of a class: declaration from a system event, names with and
// without "+", tokens and the event map, rebinding, changing and deleting.
#include <functional>

#include "class_test_support.h"
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "core/api/fnsysevt.h"
#include "core/api/obevent.h"
#include "core/api/obevknown.h"
#include "core/api/oblookup.h"
#include "core/api/oboverload.h"
#include "core/api/obsearch.h"
#include "pasm.h"

namespace {

class EventTest : public ClassTest {
 protected:
  uint16_t token(OB_CLASS_HNDL h, const char* name, uint16_t* slot = nullptr) {
    uint16_t s = 0;
    uint16_t t = ob_get_event_token_id(ctx_, h, name, &s);
    if (slot) *slot = s;
    return t;
  }
  const OB_PROTOTYPE* proto_at(OB_CLASS_HNDL h, uint16_t slot) {
    OB_CLASS_DEF* d = def(h);
    return d->proto_list[d->vtable[slot].proto].record;
  }
  const char* pooled(OB_CLASS_HNDL h, uint32_t offset) {
    return (const char*)OB_CONST_ADDR(group_of(h)->type_table->proto_names, offset);
  }
  // w_one of this group has a routine for activate, w_two of another group
  // one for close, and this group's reference w_two names w_two there.
  struct TwoGroups {
    OB_GROUP* other = nullptr;
    OB_CLASS_HNDL one = 0, two = 0, ref = 0;
    uint16_t ref_id = OB_NO_CLASS;
  };
  void two_groups(TwoGroups* w) {
    w->other = ob_new_group(ctx_, lib_.c_str(), "other.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    ASSERT_NE(w->other, nullptr);
    w->one = declare("w_one", system("window"));
    sys_event(w->one, "activate", "kvm_activate");
    give_routines(w->one);
    w->two = ob_class_declare(ctx_, w->other->group_id, "w_two", system("window"), OB_NO_CLASS);
    ASSERT_NE(OB_HNDL_CLASS(w->two), OB_NO_CLASS);
    sys_event(w->two, "close", "kvm_close");
    give_routines(w->two);
    const uint32_t sym =
        ob_add_glbsym_class(ctx_, app_, "w_two", 4, 0, w->other->group_id, OB_HNDL_CLASS(w->two), 0);
    ASSERT_NE(sym, OB_NO_INDEX);
    int status = -1;
    w->ref_id = ob_indirect_type_declare(ctx_, app_, "w_two", (uint16_t)sym, &status);
    ASSERT_EQ(status, 0);
    w->ref = OB_HNDL(app_->group_id, w->ref_id);
  }
};

TEST_F(EventTest, SystemEventWithoutSignatureGetsItsArgumentsAndALongResult) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  uint16_t slot = sys_event(h, "ue_resized", "kvm_size");
  ASSERT_NE(slot, OB_NO_INDEX);
  const OB_PROTOTYPE* p = proto_at(h, slot);
  EXPECT_EQ(p->ret_type, OT_LONG);
  EXPECT_EQ(p->event_no, FN_SysEvtSrch("kvm_size"));
  EXPECT_STREQ(pooled(h, p->name), "+ue_resized");
  ASSERT_EQ(OB_PROTO_PARMS(p->flags), 3);
  const auto* params = (const OB_PARAM_DESC*)OB_CONST_ADDR(group_of(h)->type_table->proto_args, p->params);
  const struct {
    uint16_t type;
    const char* name;
  } expected[] = {{OT_ULONG, "sizetype"}, {OT_INTEGER, "newwidth"}, {OT_INTEGER, "newheight"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(params[i].type, expected[i].type) << i;
    EXPECT_STREQ(pooled(h, params[i].name), expected[i].name) << i;
    EXPECT_EQ(OB_PARM_MODE(params[i].flags), OB_PASS_VALUE) << i;
  }
  // A reference argument keeps its passing mode.
  slot = sys_event(h, "ue_gettext", "kvm_gettext");
  ASSERT_NE(slot, OB_NO_INDEX);
  p = proto_at(h, slot);
  params = (const OB_PARAM_DESC*)OB_CONST_ADDR(group_of(h)->type_table->proto_args, p->params);
  EXPECT_EQ(params[0].type, OT_STRING);
  EXPECT_EQ(OB_PARM_MODE(params[0].flags), OB_PASS_REF);
}

// An event's routine name is stored with "+" and its single-byte letters in
// lower case; a double-byte character stays as it is, trail byte included
// (0x83 0x41 is a katakana letter whose trail byte is an "A"). Asked in any
// case of its single-byte letters, the name finds the event.
TEST_F(EventTest, EventNamesAreStoredAndFoundInLowerCaseOfTheirSingleByteLetters) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  const struct {
    const char* declared;
    const char* stored;
    std::vector<const char*> asked;
  } cases[] = {
      {"UE_Mixed", "+ue_mixed", {"ue_mixed", "+UE_MIXED", "Ue_MiXeD"}},
      {"ue_\x83\x41Z", "+ue_\x83\x41z", {"UE_\x83\x41z", "+ue_\x83\x41Z"}},
  };
  for (const auto& c : cases) {
    const uint16_t slot = user_event(h, c.declared);
    ASSERT_NE(slot, OB_NO_INDEX) << c.declared;
    EXPECT_NE(ob_looksym_reference(ctx_, &def(h)->routine_names, c.stored), OB_NO_INDEX) << c.declared;
    for (const char* name : c.asked) {
      uint16_t found = OB_NO_INDEX;
      token(h, name, &found);
      EXPECT_EQ(found, slot) << name;
    }
  }
}

// Names asked for in any case, kept or not: each finds its own event. More
// names than the kept answers have room for, so that names share entries;
// names one character longer or shorter than a declared one, and the
// longest names that are kept and the first that is not, each find what the
// class says (the kept answers compare the whole name, lowering it as they
// go).
TEST_F(EventTest, EventNamesAskedForInAnyCaseFindTheirOwnEventsKeptOrNot) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  std::vector<std::pair<std::string, uint16_t>> declared;
  for (int k = 0; k < 24; ++k) {
    const std::string name = (k < 10 ? "ue_e0" : "ue_e") + std::to_string(k);
    declared.emplace_back(name, user_event(h, name.c_str()));
  }
  // 38 single-byte characters: the stored form, "+" and NUL, fills the room
  // of a kept answer; 39 do not fit it.
  for (size_t length : {kEvKnownNameRoom - 2, kEvKnownNameRoom - 1}) {
    const std::string name = "ue_" + std::string(length - 3, length & 1 ? 'r' : 'q');
    declared.emplace_back(name, user_event(h, name.c_str()));
  }
  declared.emplace_back("ue_\x83\x41z", user_event(h, "ue_\x83\x41z"));
  for (const auto& [name, slot] : declared) ASSERT_NE(slot, OB_NO_INDEX) << name;
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
  };
  for (int round = 0; round < 3; ++round) {
    for (const auto& [name, slot] : declared) {
      for (const std::string& asked : {name, upper(name), "+" + name, "+" + upper(name)}) {
        uint16_t found = OB_NO_INDEX;
        token(h, asked.c_str(), &found);
        EXPECT_EQ(found, slot) << asked << " in round " << round;
      }
      for (const std::string& other : {name + "x", name.substr(0, name.size() - 1), upper(name) + "_"}) {
        uint16_t found = 0;
        EXPECT_EQ(token(h, other.c_str(), &found), OB_NO_TOKEN) << other;
        EXPECT_EQ(found, OB_NO_INDEX) << other << " in round " << round;
      }
    }
  }
}

// A library taken off the list and listed again with its class's events in
// another order: the event's name, asked for before and after in any case,
// finds the event's slot as the class has it at the time.
TEST_F(EventTest, AnEventOfALibraryListedAgainChangedIsFoundWhereItIsNow) {
  // Lists the library with u_evts declaring the events in that order: the
  // class and the slot of ue_go.
  auto list_with = [&](const std::vector<const char*>& events, OB_CLASS_HNDL* cls) -> uint16_t {
    std::string text = "group \"" + lib_ + "\" \"u_evts.udo\"\nclass u_evts : nonvisualobject\n";
    for (const char* e : events)
      text += std::string("  event long ") + e + "()\n    push_const_long 0\n    return 1, 0\n  end\n";
    std::string error;
    const obtest::Assembly a = pasm_assemble(ctx_, text + "endclass\n", &error);
    EXPECT_TRUE(a.ok) << error;
    if (!a.ok) return OB_NO_INDEX;
    EXPECT_NE(ob_add_glbsym_class(ctx_, a.group, "u_evts", OB_GLB_DECL, 0, a.group_id, a.classes.at("u_evts"),
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    EXPECT_EQ(pasm_write_library(ctx_, a.group_id), 0);
    const char* libraries[] = {lib_.c_str()};
    EXPECT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
    int enumeration = 0;
    *cls = ob_get_class_from_name(ctx_, "u_evts", &enumeration);
    const OB_CLASS_DEF* d = def(*cls);
    if (!d) return OB_NO_INDEX;
    for (uint16_t k = 0; k < d->header->protos; ++k)
      if (strcmp(pooled(*cls, d->proto_list[k].record->name), "+ue_go") == 0) return d->proto_list[k].record->slot;
    return OB_NO_INDEX;
  };
  OB_CLASS_HNDL before = 0, after = 0;
  const uint16_t first = list_with({"ue_a", "ue_go"}, &before);
  ASSERT_NE(first, OB_NO_INDEX);
  for (const char* name : {"ue_go", "UE_GO", "Ue_Go"}) {
    uint16_t slot = 0;
    token(before, name, &slot);
    EXPECT_EQ(slot, first) << name;
  }
  const char* none[] = {""};
  ASSERT_EQ(ob_set_liblist(ctx_, none, 1), 1);
  const uint16_t second = list_with({"ue_go", "ue_b", "ue_a"}, &after);
  ASSERT_NE(second, OB_NO_INDEX);
  ASSERT_NE(second, first);
  for (const char* name : {"UE_GO", "ue_go", "+Ue_gO"}) {
    uint16_t slot = 0;
    token(after, name, &slot);
    EXPECT_EQ(slot, second) << name;
  }
}

TEST_F(EventTest, UnknownSystemEventDeclaresNothing) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  EXPECT_EQ(sys_event(h, "ue_bad", "kvm_nosuchevent"), OB_NO_INDEX);
  EXPECT_EQ(token(h, "ue_bad"), OB_NO_TOKEN);
  EXPECT_EQ(def(h)->header->protos, 0);
}

TEST_F(EventTest, NameWithAndWithoutPlusIsTheSameEvent) {
  OB_CLASS_HNDL window = system("window");
  uint16_t expected_slot = OB_NO_INDEX;
  uint16_t close = token(window, "close", &expected_slot);
  EXPECT_EQ(close, FN_SysEvtSrch("kvm_close"));
  for (const char* name : {"+close", "CLOSE", "+Close"}) {
    uint16_t slot = 0;
    EXPECT_EQ(token(window, name, &slot), close) << name;
    EXPECT_EQ(slot, expected_slot) << name;
  }
  OB_CLASS_HNDL h = declare("w_main", window);
  uint16_t first = user_event(h, "+ue_go");
  EXPECT_EQ(user_event(h, "ue_go"), first);
  EXPECT_EQ(def(h)->header->event_protos, 1);
}

TEST_F(EventTest, InheritedEventAnswersTheAncestorsTokenAndSlot) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  OB_CLASS_HNDL child = declare("w_child", h);
  const struct {
    const char* name;
    const char* sys_event;
    OB_CLASS_HNDL declaring;
  } cases[] = {
      {"activate", "kvm_activate", system("window")},
      {"closequery", "kvm_closequery", system("window")},
      {"resize", "kvm_size", system("window")},
  };
  for (const auto& c : cases) {
    uint16_t slot = 0, expected = 0;
    EXPECT_EQ(token(child, c.name, &slot), FN_SysEvtSrch(c.sys_event)) << c.name;
    token(c.declaring, c.name, &expected);
    EXPECT_EQ(slot, expected) << c.name;
  }
  uint16_t slot = 0;
  EXPECT_EQ(token(child, "nothing", &slot), OB_NO_TOKEN);
  EXPECT_EQ(slot, OB_NO_INDEX);
}

TEST_F(EventTest, TokensOfTheEventMap) {
  // The system window's events have no routines, so its map is empty; a
  // window class whose activate, close and resize have routines maps
  // their tokens, and tokens between and beyond them have no slot.
  EXPECT_EQ(def(system("window"))->header->event_pairs, 0);
  OB_CLASS_HNDL window = declare("w_mapped", system("window"));
  sys_event(window, "activate", "kvm_activate");
  sys_event(window, "close", "kvm_close");
  sys_event(window, "resize", "kvm_size");
  give_routines(window);
  OB_CLASS_DEF* d = def(window);
  ASSERT_EQ(d->header->event_pairs, 3);
  for (uint16_t i = 1; i < d->header->event_pairs; ++i) EXPECT_LT(d->event_map[i - 1].token, d->event_map[i].token);
  const struct {
    const char* sys_event;  // null: the token below
    uint16_t token;
    const char* event;      // null: no slot
  } cases[] = {
      {"kvm_activate", 0, "activate"},
      {"kvm_close", 0, "close"},
      {"kvm_size", 0, "resize"},
      {nullptr, 1, nullptr},  // between activate (0) and close (70)
      {"kvm_closequery", 0, nullptr},
      {nullptr, 658, nullptr},
      {nullptr, 0xFFFE, nullptr},
  };
  for (const auto& c : cases) {
    uint16_t t = c.sys_event ? (uint16_t)FN_SysEvtSrch(c.sys_event) : c.token;
    uint16_t expected = OB_NO_INDEX;
    if (c.event) token(window, c.event, &expected);
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, window, t), expected) << t;
  }
  OB_CLASS_HNDL bare = declare("n_main", system("structure"));
  EXPECT_EQ(ob_get_event_id_from_token(ctx_, bare, 0), OB_NO_INDEX);
}

TEST_F(EventTest, RebindChangeAndDelete) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  uint16_t slot = user_event(h, "ue_note");
  ASSERT_NE(slot, OB_NO_INDEX);
  give_routines(h);
  EXPECT_EQ(token(h, "ue_note"), OB_NO_TOKEN);
  const uint16_t other_before = ob_get_event_id_from_token(ctx_, h, FN_SYSEVT_OTHER);

  EXPECT_EQ(ob_modify_event(ctx_, h, "ue_note", "kvm_other"), 1);
  EXPECT_EQ(token(h, "UE_NOTE"), FN_SYSEVT_OTHER);
  EXPECT_EQ(ob_get_event_id_from_token(ctx_, h, FN_SYSEVT_OTHER), slot);
  EXPECT_EQ(ob_modify_event(ctx_, h, "ue_note", "kvm_nosuchevent"), 0);
  EXPECT_EQ(ob_modify_event(ctx_, h, "ue_absent", "kvm_other"), 0);

  const int32_t mode = 0, array = 0;
  const char* type = "integer";
  const char* name = "Amount";
  EXPECT_EQ(ob_update_event(ctx_, h, slot, "ue_Renamed", "kvm_help", "boolean", 1, &mode, &type, &name, &array, 1), 1);
  const OB_PROTOTYPE* p = proto_at(h, slot);
  EXPECT_STREQ(pooled(h, p->name), "+ue_Renamed");
  EXPECT_EQ(p->event_no, FN_SysEvtSrch("kvm_help"));
  EXPECT_EQ(p->ret_type, OT_BOOLEAN);
  EXPECT_NE(p->flags2 & OB_PROTO2_FORWARD, 0);
  ASSERT_EQ(OB_PROTO_PARMS(p->flags), 1);
  const auto* params = (const OB_PARAM_DESC*)OB_CONST_ADDR(group_of(h)->type_table->proto_args, p->params);
  EXPECT_EQ(params[0].type, OT_INTEGER);
  EXPECT_STREQ(pooled(h, params[0].name), "amount");
  EXPECT_EQ(token(h, "ue_renamed"), FN_SysEvtSrch("kvm_help"));
  EXPECT_EQ(token(h, "ue_note"), OB_NO_TOKEN);
  // The map follows the change: the firing finds the event by its new
  // token, and the old one is the window's again.
  EXPECT_EQ(ob_get_event_id_from_token(ctx_, h, (uint16_t)FN_SysEvtSrch("kvm_help")), slot);
  EXPECT_EQ(ob_get_event_id_from_token(ctx_, h, FN_SYSEVT_OTHER), other_before);
  EXPECT_EQ(ob_update_event(ctx_, h, def(h)->header->vtable_size, "x", nullptr, "long", 0, nullptr, nullptr,
                            nullptr, nullptr, 0),
            0);
  // A slot the window fills is no event of this class.
  uint16_t close = 0;
  token(h, "close", &close);
  EXPECT_EQ(ob_update_event(ctx_, h, close, "x", nullptr, "long", 0, nullptr, nullptr, nullptr, nullptr, 0), 0);

  uint32_t routines = def(h)->routlist->used;
  EXPECT_NE(ob_delete_event(ctx_, h, "ue_renamed"), 0);
  EXPECT_EQ(token(h, "ue_renamed"), OB_NO_TOKEN);
  EXPECT_EQ(def(h)->header->protos, 0);
  EXPECT_EQ(def(h)->routlist->headers[routines - 1].in_use, 0);
  EXPECT_EQ(ob_delete_event(ctx_, h, "ue_renamed"), 0);
}

// A class's own script of an event it inherits, bound anew: the class's
// map answers the new token with the slot, the inherited token no more, and
// the new token's inherited pair (an ancestor's other event) gives way;
// the ancestor's map is its own; a later build of the class keeps the
// binding.
TEST_F(EventTest, AnInheritedEventBoundAnewAnswersOnlyItsNewToken) {
  const OB_CLASS_HNDL one = declare("w_one", system("window"));
  const uint16_t moved = sys_event(one, "ue_moved", "kvm_activate");
  const uint16_t closed = sys_event(one, "ue_closed", "kvm_close");
  ASSERT_NE(moved, OB_NO_INDEX);
  ASSERT_NE(closed, OB_NO_INDEX);
  give_routines(one);
  const OB_CLASS_HNDL kid = declare("w_kid", one);
  ASSERT_EQ(user_event(kid, "ue_moved"), moved) << "the kid's script of the inherited event";
  give_routines(kid);
  const uint16_t activate = (uint16_t)FN_SysEvtSrch("kvm_activate"), close = (uint16_t)FN_SysEvtSrch("kvm_close");
  ASSERT_EQ(ob_get_event_id_from_token(ctx_, kid, activate), moved);
  ASSERT_EQ(ob_get_event_id_from_token(ctx_, kid, close), closed);

  ASSERT_EQ(ob_modify_event(ctx_, kid, "ue_moved", "kvm_close"), 1);
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, kid, close), moved);
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, kid, activate), OB_NO_INDEX);
    EXPECT_EQ(token(kid, "ue_moved"), close);
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, one, activate), moved);
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, one, close), closed);
    give_routines(kid);
  }
}

// A descendant's script of an inherited event takes the ancestor's binding
// when it has none of its own: rebuilt after the ancestor's event was bound
// anew (by either call), it follows the new binding; one bound by the
// descendant itself keeps its own whatever the ancestor does.
TEST_F(EventTest, ADescendantRebuiltAfterItsAncestorsEventIsBoundAnewFollowsOnlyWhatItInherits) {
  const uint16_t activate = (uint16_t)FN_SysEvtSrch("kvm_activate"), size = (uint16_t)FN_SysEvtSrch("kvm_size"),
                 help = (uint16_t)FN_SysEvtSrch("kvm_help");
  const struct {
    const char* what;
    bool own;        // the kid binds its script itself (to kvm_help) first
    bool by_update;  // the ancestor's event changed by ob_update_event
  } cases[] = {
      {"inherited, ancestor rebound", false, false},
      {"inherited, ancestor's event changed", false, true},
      {"own, ancestor rebound", true, false},
      {"own, ancestor's event changed", true, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string one_name = "w_one" + std::to_string(n), kid_name = "w_kid" + std::to_string(n++);
    const OB_CLASS_HNDL one = declare(one_name.c_str(), system("window"));
    const uint16_t moved = sys_event(one, "ue_moved", "kvm_activate");
    ASSERT_NE(moved, OB_NO_INDEX);
    give_routines(one);
    const OB_CLASS_HNDL kid = declare(kid_name.c_str(), one);
    ASSERT_EQ(user_event(kid, "ue_moved"), moved);
    give_routines(kid);
    ASSERT_EQ(token(kid, "ue_moved"), activate);
    if (c.own) {
      ASSERT_EQ(ob_modify_event(ctx_, kid, "ue_moved", "kvm_help"), 1);
    }
    if (c.by_update) {
      ASSERT_EQ(ob_update_event(ctx_, one, moved, "ue_moved", "kvm_size", "long", 0, nullptr, nullptr, nullptr,
                                nullptr, 0),
                1);
    } else {
      ASSERT_EQ(ob_modify_event(ctx_, one, "ue_moved", "kvm_size"), 1);
    }
    ASSERT_EQ(token(one, "ue_moved"), size);
    const uint16_t want = c.own ? help : size;
    for (int build = 0; build < 2; ++build) {
      SCOPED_TRACE(build);
      give_routines(kid);
      EXPECT_EQ(token(kid, "ue_moved"), want);
      EXPECT_EQ(ob_get_event_id_from_token(ctx_, kid, want), moved);
      EXPECT_EQ(ob_get_event_id_from_token(ctx_, kid, activate), OB_NO_INDEX) << "the old binding is gone";
      if (c.own) {
        EXPECT_EQ(ob_get_event_id_from_token(ctx_, kid, size), OB_NO_INDEX) << "the ancestor's binding is not the kid's";
      }
    }
  }
}

// A token asked for again after a change is what the class's map says then:
// the session keeps the slots it found last, and a kept answer must not
// outlive a new group generation nor a reference pointed elsewhere, which
// leaves the generation as it is.
TEST_F(EventTest, ATokenAskedForAgainIsWhatTheClassSaysNow) {
  TwoGroups w;
  ASSERT_NO_FATAL_FAILURE(two_groups(&w));
  OB_GROUP* const other = w.other;
  const OB_CLASS_HNDL one = w.one, two = w.two, ref = w.ref;
  const uint16_t ref_id = w.ref_id;
  const uint16_t activate = (uint16_t)FN_SysEvtSrch("kvm_activate"), close = (uint16_t)FN_SysEvtSrch("kvm_close");
  uint16_t one_activate = OB_NO_INDEX, two_close = OB_NO_INDEX;
  token(one, "activate", &one_activate);
  token(two, "close", &two_close);
  ASSERT_NE(one_activate, OB_NO_INDEX);
  ASSERT_NE(two_close, OB_NO_INDEX);
  auto slot_of = [&](OB_CLASS_HNDL h, const char* name) {
    uint16_t s = OB_NO_INDEX;
    token(h, name, &s);
    return s;
  };
  // In order: each case starts where the one before left the classes.
  struct Case {
    const char* what;
    OB_CLASS_HNDL cls;
    uint16_t token;
    uint16_t before;
    std::function<void()> change;
    bool same_generation;  // the change leaves the group generation as it is
    std::function<uint16_t()> after;
  } cases[] = {
      {"reference pointed at a class without the event", ref, close, two_close,
       [&] { ob_update_class_ref(ctx_, app_, ref_id, app_->group_id, OB_HNDL_CLASS(one)); }, true,
       [] { return (uint16_t)OB_NO_INDEX; }},
      {"reference pointed back at a class without that event", ref, activate, one_activate,
       [&] { ob_update_class_ref(ctx_, app_, ref_id, other->group_id, OB_HNDL_CLASS(two)); }, true,
       [] { return (uint16_t)OB_NO_INDEX; }},
      {"own class given a routine for the event", one, close, OB_NO_INDEX,
       [&] {
         sys_event(one, "close", "kvm_close");
         give_routines(one);
       },
       false, [&] { return slot_of(one, "close"); }},
      {"own class's event deleted", one, activate, one_activate,
       [&] { ASSERT_NE(ob_delete_event(ctx_, one, "activate"), 0); }, false, [] { return (uint16_t)OB_NO_INDEX; }},
      {"class of another group given a routine for the event", ref, activate, OB_NO_INDEX,
       [&] {
         sys_event(two, "activate", "kvm_activate");
         give_routines(two);
       },
       false, [&] { return slot_of(two, "activate"); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, c.cls, c.token), c.before) << c.what;
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, c.cls, c.token), c.before) << c.what << ", asked again";
    const uint32_t generation = ob_group_generation();
    c.change();
    EXPECT_EQ(ob_group_generation() == generation, c.same_generation) << c.what;
    const uint16_t want = c.after();
    EXPECT_NE(want, c.before) << c.what << ": the change must change the answer";
    EXPECT_EQ(ob_get_event_id_from_token(ctx_, c.cls, c.token), want) << c.what;
  }
}

// The routine at a slot asked for again after a change is what the class's
// table says then: the session keeps the routine ids it found last, and a
// kept answer must not outlive a new group generation (a class read again,
// a routine given or taken) nor a reference pointed elsewhere, which leaves
// the generation as it is.
TEST_F(EventTest, ARoutineOfASlotAskedForAgainIsWhatTheClassSaysNow) {
  TwoGroups w;
  ASSERT_NO_FATAL_FAILURE(two_groups(&w));
  const OB_CLASS_HNDL one = w.one, two = w.two, ref = w.ref;
  const uint16_t ref_id = w.ref_id;
  uint16_t activate = OB_NO_INDEX, close = OB_NO_INDEX;
  token(one, "activate", &activate);
  token(two, "close", &close);
  ASSERT_NE(activate, OB_NO_INDEX);
  ASSERT_NE(close, OB_NO_INDEX);
  // The routine id the class's own table has at the slot.
  auto in_table = [&](OB_CLASS_HNDL h, uint16_t slot) {
    const OB_CLASS_DEF* d = def(h);
    return slot < d->header->vtable_size ? d->vtable[slot].routine_id : (uint16_t)OB_NO_INDEX;
  };
  // In order: each case starts where the one before left the classes.
  struct Case {
    const char* what;
    OB_CLASS_HNDL cls;
    uint16_t slot;
    std::function<uint16_t()> before;
    std::function<void()> change;
    bool same_generation;  // the change leaves the group generation as it is
    std::function<uint16_t()> after;
  } cases[] = {
      {"reference pointed at a class without a routine there", ref, close, [&] { return in_table(two, close); },
       [&] { ob_update_class_ref(ctx_, app_, ref_id, app_->group_id, OB_HNDL_CLASS(one)); }, true,
       [&] { return in_table(one, close); }},
      // What a group read gives a class: other tables under a new
      // generation.
      {"own class read again with another routine there", one, activate, [&] { return in_table(one, activate); },
       [&] {
         def(one)->vtable[activate].routine_id = static_cast<uint16_t>(in_table(one, activate) + 1);
         ob_group_generation_raise();
       },
       false, [&] { return in_table(one, activate); }},
      {"own class's event deleted", one, activate, [&] { return in_table(one, activate); },
       [&] { ASSERT_NE(ob_delete_event(ctx_, one, "activate"), 0); }, false,
       [&] { return in_table(one, activate); }},
      {"class of another group given a routine there", two, activate, [&] { return in_table(two, activate); },
       [&] {
         sys_event(two, "activate", "kvm_activate");
         give_routines(two);
       },
       false, [&] { return in_table(two, activate); }},
  };
  for (const Case& c : cases) {
    const uint16_t before = c.before();
    EXPECT_EQ(ob_get_routid_from_vtable_id(ctx_, c.cls, c.slot), before) << c.what;
    EXPECT_EQ(ob_get_routid_from_vtable_id(ctx_, c.cls, c.slot), before) << c.what << ", asked again";
    const uint32_t generation = ob_group_generation();
    c.change();
    EXPECT_EQ(ob_group_generation() == generation, c.same_generation) << c.what;
    const uint16_t want = c.after();
    EXPECT_NE(want, before) << c.what << ": the change must change the answer";
    EXPECT_EQ(ob_get_routid_from_vtable_id(ctx_, c.cls, c.slot), want) << c.what;
  }
}

// An event name asked for again after a change is what the classes say
// then: the session keeps the tokens and slots it found last for names, and
// a kept answer must not outlive a new group generation (an event renamed,
// given or deleted, in the class or in an ancestor the search reached) nor
// a reference pointed elsewhere, which leaves the generation as it is.
TEST_F(EventTest, AnEventNameAskedForAgainIsWhatTheClassesSayNow) {
  TwoGroups w;
  ASSERT_NO_FATAL_FAILURE(two_groups(&w));
  const OB_CLASS_HNDL one = w.one, two = w.two, ref = w.ref;
  // Events of names the window does not have: w_one's ue_one is bound to
  // activate, w_two's ue_two to close; w_kid of this group inherits
  // w_one's events.
  const uint16_t one_event = sys_event(one, "ue_one", "kvm_activate");
  ASSERT_NE(one_event, OB_NO_INDEX);
  give_routines(one);
  ASSERT_NE(sys_event(two, "ue_two", "kvm_close"), OB_NO_INDEX);
  give_routines(two);
  const OB_CLASS_HNDL kid = declare("w_kid", one);
  give_routines(kid);
  const uint16_t activate = (uint16_t)FN_SysEvtSrch("kvm_activate"), close = (uint16_t)FN_SysEvtSrch("kvm_close");
  // In order: each case starts where the one before left the classes.
  struct Case {
    const char* what;
    OB_CLASS_HNDL cls;
    const char* name;
    uint16_t before;
    std::function<void()> change;
    bool same_generation;  // the change leaves the group generation as it is
    uint16_t after;
  } cases[] = {
      {"reference pointed at a class without the event", ref, "ue_two", close,
       [&] { ob_update_class_ref(ctx_, app_, w.ref_id, app_->group_id, OB_HNDL_CLASS(one)); }, true, OB_NO_TOKEN},
      {"reference pointed back at a class without that event", ref, "UE_ONE", activate,
       [&] { ob_update_class_ref(ctx_, app_, w.ref_id, w.other->group_id, OB_HNDL_CLASS(two)); }, true,
       OB_NO_TOKEN},
      {"own class's event renamed", one, "ue_one", activate,
       [&] {
         ASSERT_EQ(ob_update_event(ctx_, one, one_event, "ue_moved", "kvm_activate", "long", 0, nullptr, nullptr,
                                   nullptr, nullptr, 0),
                   1);
       },
       false, OB_NO_TOKEN},
      {"an ancestor's event bound to another system event", kid, "UE_MOVED", activate,
       [&] { ASSERT_EQ(ob_modify_event(ctx_, one, "ue_moved", "kvm_close"), 1); }, false, close},
      {"an ancestor's event deleted", kid, "ue_moved", close,
       [&] { ASSERT_NE(ob_delete_event(ctx_, one, "ue_moved"), 0); }, false, OB_NO_TOKEN},
      {"own class given the event", one, "ue_new", OB_NO_TOKEN,
       [&] {
         sys_event(one, "ue_new", "kvm_close");
         give_routines(one);
       },
       false, close},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(token(c.cls, c.name), c.before) << c.what;
    uint16_t slot = 0;
    EXPECT_EQ(token(c.cls, c.name, &slot), c.before) << c.what << ", asked again";
    EXPECT_EQ(slot == OB_NO_INDEX, c.before == OB_NO_TOKEN) << c.what << ": a slot with every token";
    const uint32_t generation = ob_group_generation();
    c.change();
    EXPECT_EQ(ob_group_generation() == generation, c.same_generation) << c.what;
    EXPECT_EQ(token(c.cls, c.name), c.after) << c.what;
  }
}

}  // namespace

// The scripted event of an object's class for a token, else for the
// fallback token, asked for again after a change is what the class says
// then: the answer kept for the two tokens must not outlive an event given a
// routine or deleted.
TEST_F(EventTest, AnObjectsScriptedEventIsTheTokensElseTheFallbacksAsTheClassSaysNow) {
  const OB_CLASS_HNDL h = declare("w_scripted", system("window"));
  sys_event(h, "activate", "kvm_activate");
  user_event(h, "ue_note");  // bound to no system event yet
  give_routines(h);
  // An event declared after the routines were given has none.
  sys_event(h, "close", "kvm_close");
  ASSERT_EQ(ob_build_proto_vtable(ctx_, group_of(h), def(h)), 1);
  OB_OBJECT* object = ob_create_obinst(ctx_, h);
  ASSERT_NE(object, nullptr);
  const uint16_t activate = (uint16_t)FN_SysEvtSrch("kvm_activate"), close = (uint16_t)FN_SysEvtSrch("kvm_close"),
                 other = (uint16_t)FN_SYSEVT_OTHER;
  uint16_t activate_slot = OB_NO_INDEX, close_slot = OB_NO_INDEX, note_slot = OB_NO_INDEX;
  token(h, "activate", &activate_slot);
  token(h, "close", &close_slot);
  token(h, "ue_note", &note_slot);
  ASSERT_NE(activate_slot, OB_NO_INDEX);
  ASSERT_NE(close_slot, OB_NO_INDEX);
  ASSERT_NE(note_slot, OB_NO_INDEX);
  struct Answer {
    uint16_t slot, fired;
  };
  // Through the exported lookup, or the kept answer read in line (which
  // must see each change as the lookup does).
  auto ask = [&](uint16_t t, uint16_t fallback, bool in_line = false) {
    Answer a{0, 0};
    a.slot = in_line ? ob_scripted_event_slot(ctx_, object, t, fallback, &a.fired)
                     : ob_get_scripted_event_slot(ctx_, object, t, fallback, &a.fired);
    return a;
  };
  const Answer none{OB_NO_INDEX, OB_NO_TOKEN};
  // The same token with another fallback is no kept answer of the first.
  EXPECT_EQ(ask(close, activate).slot, activate_slot);
  EXPECT_EQ(ask(close, OB_NO_TOKEN).slot, OB_NO_INDEX);
  EXPECT_EQ(ob_get_scripted_event_slot(ctx_, nullptr, activate, other, nullptr), OB_NO_INDEX);
  // In order: each case starts where the one before left the class.
  struct Case {
    const char* what;
    uint16_t token, fallback;
    Answer before;
    std::function<void()> change;
    std::function<Answer()> after;
  } cases[] = {
      {"own event given a routine", close, OB_NO_TOKEN, none, [&] { give_routines(h); },
       [&] { return Answer{close_slot, close}; }},
      {"an event bound to the fallback", OB_NO_TOKEN, other, none,
       [&] { ASSERT_EQ(ob_modify_event(ctx_, h, "ue_note", "kvm_other"), 1); },
       [&] { return Answer{note_slot, other}; }},
      {"own event deleted: the fallback's answers", close, other, Answer{close_slot, close},
       [&] { ASSERT_NE(ob_delete_event(ctx_, h, "close"), 0); }, [&] { return Answer{note_slot, other}; }},
      {"fallback's event deleted", close, other, Answer{note_slot, other},
       [&] { ASSERT_NE(ob_delete_event(ctx_, h, "ue_note"), 0); }, [&] { return none; }},
  };
  for (const Case& c : cases) {
    for (const bool in_line : {false, true}) {
      const Answer a = ask(c.token, c.fallback, in_line);
      EXPECT_EQ(a.slot, c.before.slot) << c.what << (in_line ? ", asked again in line" : "");
      EXPECT_EQ(a.fired, c.before.fired) << c.what << (in_line ? ", asked again in line" : "");
    }
    c.change();
    const Answer want = c.after();
    EXPECT_NE(want.slot, c.before.slot) << c.what << ": the change must change the answer";
    for (const bool in_line : {true, false}) {
      const Answer now = ask(c.token, c.fallback, in_line);
      EXPECT_EQ(now.slot, want.slot) << c.what << (in_line ? ", in line" : "");
      EXPECT_EQ(now.fired, want.fired) << c.what << (in_line ? ", in line" : "");
    }
  }
}

// The questions a control's messages ask by turns stay kept together: two
// events whose tokens are a Fibonacci number apart, each asked without a
// fallback (the control's own event) and with the catch-all's (its
// window's path). A kept answer is given without a look at the class: with
// its event map hidden (no generation raised), every question still gets
// the answer it got before.
TEST_F(EventTest, ScriptedEventsAskedForByTurnsStayKept) {
  const OB_CLASS_HNDL h = declare("w_turns", system("window"));
  sys_event(h, "activate", "kvm_activate");
  sys_event(h, "ue_custom", "kvm_custom66");
  give_routines(h);
  OB_OBJECT* object = ob_create_obinst(ctx_, h);
  ASSERT_NE(object, nullptr);
  const uint16_t activate = (uint16_t)FN_SysEvtSrch("kvm_activate"), custom = (uint16_t)FN_SysEvtSrch("kvm_custom66");
  ASSERT_EQ(custom - activate, 144);
  const struct Question {
    uint16_t token, fallback;
  } questions[] = {{activate, OB_NO_TOKEN}, {activate, (uint16_t)FN_SYSEVT_OTHER}, {custom, OB_NO_TOKEN},
                   {custom, (uint16_t)FN_SYSEVT_OTHER}};
  uint16_t before[4];
  for (int turn = 0; turn < 2; ++turn)
    for (int q = 0; q < 4; ++q) {
      before[q] = ob_get_scripted_event_slot(ctx_, object, questions[q].token, questions[q].fallback, nullptr);
      ASSERT_NE(before[q], OB_NO_INDEX) << q;
    }
  OB_CLASS_DEF* d = def(h);
  const uint16_t pairs = d->header->event_pairs;
  d->header->event_pairs = 0;
  for (int q = 0; q < 4; ++q)
    EXPECT_EQ(ob_get_scripted_event_slot(ctx_, object, questions[q].token, questions[q].fallback, nullptr), before[q])
        << "question " << q << " was not kept";
  d->header->event_pairs = pairs;
}
