// Declaring, finding, renaming and deleting types of a group's class table.
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ob_session.h"
#include "typedef_session.h"

namespace {

using Declare = TypedefSession;

// Reads the descriptor index from the low 16 bits of the entry's value. It fits only names whose
// entry holds a descriptor: for an external reference those bits are a symbol index.
const OB_TYPE_RECORD* record_of(obThis* ctx, OB_GROUP* g, const char* name) {
  uint16_t index = ob_looksym_reference(ctx, &g->type_table->classes, name);
  if (index == OB_NO_INDEX) return nullptr;
  uint32_t d = g->type_table->classes.lookup->entries[index].value.value & 0xFFFF;
  return &g->type_table->descript->records[d];
}

TEST_F(Declare, ClassIdIsKindAndEntryIndexForEveryDescriptorKind) {
  struct Case {
    const char* name;
    uint32_t id_kind;
    uint32_t desc_kind;
  } cases[] = {
      {"w_main", OB_KIND_APPL, OB_DESC_CLASS}, {"alignment", OB_KIND_SYSTEM, OB_DESC_ENUM},
      {"_initsrc", OB_KIND_APPL, OB_DESC_INITSRC}, {"_globsrc", OB_KIND_APPL, OB_DESC_VARSRC},
      {"w_main`cb_1", OB_KIND_APPL, OB_DESC_INHERITED}, {"s_point", OB_KIND_APPL, OB_DESC_CLASS},
  };
  OB_GROUP* g = group("g");
  for (const Case& c : cases) {
    int status = -1;
    // The id kind takes the top two bits and the entry index the rest, so an application type at
    // entry 3 gets 0x8003. The same id must come back from the call, from the record and from a
    // lookup by name.
    uint16_t id = ob_type_declare_class(ctx_, g, c.name, c.id_kind, c.desc_kind, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
    uint16_t index = ob_looksym_reference(ctx_, &g->type_table->classes, c.name);
    ASSERT_NE(index, OB_NO_INDEX) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(id, (uint16_t)(c.id_kind << 14 | index)) << c.name;
    const OB_TYPE_RECORD* rec = record_of(ctx_, g, c.name);
    EXPECT_EQ(OB_TREC_KIND(rec->flags), c.desc_kind) << c.name;
    EXPECT_TRUE(rec->flags & OB_TREC_INUSE) << c.name;
    EXPECT_EQ(rec->class_id, id) << c.name;
    EXPECT_EQ(ob_type_reference(ctx_, g, c.name), id) << c.name;
    const OB_CLASS_ENTRY& e = g->type_table->classes.lookup->entries[index];
    // The kind bits are masked off first, so this checks that DECLARED is set and that no other
    // flag came with it.
    EXPECT_EQ(e.value.flags & ~OB_CENTRY_KIND_MASK, OB_CENTRY_DECLARED) << c.name;
  }
  EXPECT_EQ(ob_type_reference(ctx_, g, "unknown"), OB_NO_CLASS);
  EXPECT_EQ(ob_type_reference(ctx_, nullptr, "w_main"), OB_NO_CLASS);
}

TEST_F(Declare, ClassesGetHeadersInOrderAcrossGrowth) {
  OB_GROUP* g = group("g");
  std::vector<uint16_t> classes;
  // Each class is followed by an enum, so class k sits at descriptor 2k but owns header k. The 25
  // rounds give 50 descriptors and 25 headers.
  for (int i = 0; i < 25; i++) {
    std::string name = "c" + std::to_string(i);
    // The outer id carries the loop number, which marks the header: after the growths, header k
    // must still hold 0x8000 | k.
    classes.push_back(cls(g, name.c_str(), OB_NO_CLASS, (uint16_t)(0x8000 | i)));
    int status = 0;
    ob_type_declare_class(ctx_, g, ("e" + name).c_str(), OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
  }
  OB_TYPE_DESCRIPT* d = g->type_table->descript;
  EXPECT_EQ(+d->used, 50u);
  EXPECT_EQ(+d->headers_used, 25u);
  for (size_t k = 0; k < classes.size(); k++) {
    OB_CLASS_DEF* def = this->def(g, classes[k]);
    ASSERT_NE(def, nullptr);
    // Compares against the current header array. A definition still pointing into an array that a
    // growth gave up would fail here even if the contents were equal.
    EXPECT_EQ(+def->header, &d->headers[k]) << k;
    EXPECT_EQ(def->header->outer, (uint16_t)(0x8000 | k)) << k;
    EXPECT_EQ(def->header->last_proto, OB_NO_INDEX);
    EXPECT_EQ(+def->inherited_fields, -1);
    // A definition and its record share one index, and the back pointer must lead into the current
    // records array.
    EXPECT_EQ(+def->record, &d->records[def - d->defs]);
  }
}

// The table grows by doubling, so that the blocks its growths gave up and
// keep stay smaller together than the one in use: few growths however many
// descriptors are added, none leaving more than double the room needed.
// Every growth raises the group generation, and nothing else here does.
TEST_F(Declare, DescriptorTableGrowsByDoubling) {
  const uint32_t counts[] = {1, 10, 11, 200, 3000};
  for (uint32_t n : counts) {
    OB_GROUP* g = group("grow" + std::to_string(n));
    OB_TYPE_DESCRIPT* d = g->type_table->descript;
    // Read after the group is made, so that only what the additions below raise is counted.
    const uint32_t before = ob_group_generation();
    // Odd numbers add classes, so n additions make n / 2 of them: for n = 11 these are 1, 3, 5, 7
    // and 9. The returned indexes must also run on without gaps.
    for (uint32_t i = 0; i < n; ++i)
      ASSERT_EQ(ob_add_type_descript(ctx_, g, i % 2 ? OB_DESC_CLASS : OB_DESC_ENUM, OB_NO_CLASS), i) << n;
    const uint32_t growths = ob_group_generation() - before;
    // One growth to the growth count, then doublings, of the descriptors
    // and of the class headers of the n / 2 classes.
    auto most = [](uint32_t k) {
      // Counts one growth from empty and then one for each doubling. With a growth count of 10, k
      // = 200 would give 1 for the first 10 and 5 more for 20, 40, 80, 160 and 320, so 6.
      uint32_t g = k ? 1 : 0;
      for (uint32_t room = OB_GROUP_TYPEDEF_GROWTH1; room < k; room *= 2) ++g;
      return g;
    };
    EXPECT_LE(growths, most(n) + most(n / 2)) << n;
    EXPECT_GE(+d->capacity, n) << n;
    // A growth happens only when the table is full and one more is needed, so the capacity before
    // the last one was below n and its double stays below 2 * n. Smaller tables have just the
    // first growth.
    EXPECT_LE(+d->capacity, n < OB_GROUP_TYPEDEF_GROWTH1 ? OB_GROUP_TYPEDEF_GROWTH1 : 2 * n) << n;
    EXPECT_GE(+d->header_capacity, n / 2) << n;
    // The same bound for n / 2 headers: twice n / 2 is at most n.
    EXPECT_LE(+d->header_capacity, n < 2 * OB_GROUP_TYPEDEF_GROWTH1 ? OB_GROUP_TYPEDEF_GROWTH1 : n) << n;
  }
}

// A doubling past the most descriptors a table counts stops there: the
// table fills to that limit, and a descriptor beyond it is refused.
TEST_F(Declare, DescriptorTableFillsToItsLimit) {
  OB_GROUP* g = group("full");
  OB_TYPE_DESCRIPT* d = g->type_table->descript;
  // Enum descriptors need no header and no member tables, so the descriptor limit is the only one
  // reached. The indexes run from 0 to 0xFFFE.
  for (uint32_t i = 0; i < 0xFFFFu; ++i)
    ASSERT_EQ(ob_add_type_descript(ctx_, g, OB_DESC_ENUM, OB_NO_CLASS), i);
  EXPECT_EQ(ob_add_type_descript(ctx_, g, OB_DESC_ENUM, OB_NO_CLASS), OB_NO_INDEX);
  // The refused addition must leave the count as it was.
  EXPECT_EQ(+d->used, 0xFFFFu);
  EXPECT_EQ(+d->capacity, 0xFFFFu);
}

TEST_F(Declare, RedeclarationReusesDescriptorAndOverwritesHeader) {
  OB_GROUP* g = group("g");
  uint16_t base = cls(g, "base");
  uint16_t other = cls(g, "other");
  uint16_t first = cls(g, "w_x", base, OB_NO_CLASS);
  uint32_t used = g->type_table->descript->used;
  // Same name, but with a new ancestor and a new outer class. The id and the descriptor count must
  // not change, while the header takes both new values.
  uint16_t again = cls(g, "w_x", other, base);
  EXPECT_EQ(again, first);
  EXPECT_EQ(+g->type_table->descript->used, used);
  EXPECT_EQ(def(g, first)->header->ancestor, other);
  EXPECT_EQ(def(g, first)->header->outer, base);
  EXPECT_EQ(ob_get_nested_class(ctx_, g, first), base);
  // Entry 99 was never declared, so there is no class to take an outer class from.
  EXPECT_EQ(ob_get_nested_class(ctx_, g, OB_APPL_CLASS_ID(99)), OB_NO_CLASS);
}

TEST_F(Declare, DeclaringAClassBuildsItsVirtualTable) {
  OB_GROUP* g = group("g");
  int status = -1;
  // Unlike ob_type_declare_class, this call goes on to build the virtual table, and the status is
  // that of the later step.
  uint16_t id = ob_type_declare(ctx_, g, "w_main", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
  ASSERT_NE(id, OB_NO_CLASS);
  EXPECT_EQ(status, 0);
  EXPECT_NE(+def(g, id)->vtable, nullptr);
  uint16_t e = ob_type_declare(ctx_, g, "state", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
  // The class took entry 0, so the enum is at entry 1. An enum passes through the same call
  // without the virtual table step.
  EXPECT_EQ(OB_CLASS_INDEX(e), 1);
  // Without a group the class step already fails, so the virtual table step is not reached and the
  // status stays 1.
  EXPECT_EQ(ob_type_declare(ctx_, nullptr, "x", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS, 0, &status),
            OB_NO_CLASS);
  EXPECT_EQ(status, 1);
}

TEST_F(Declare, AutoinstantiateComesFromFlagOrAncestor) {
  OB_GROUP* g = group("g");
  uint16_t plain = cls(g, "plain");
  uint16_t auto_base = cls(g, "auto_base", OB_NO_CLASS, OB_NO_CLASS, 1);
  // The flag and the ancestor are crossed: a3 gets the setting from its ancestor with no flag of
  // its own, a5 from its flag though the ancestor lacks it, and a4 from neither.
  struct Case {
    const char* name;
    uint16_t ancestor;
    int flag;
    bool expected;
  } cases[] = {
      {"a1", OB_NO_CLASS, 0, false}, {"a2", OB_NO_CLASS, 1, true}, {"a3", auto_base, 0, true},
      {"a4", plain, 0, false},       {"a5", plain, 1, true},
  };
  for (const Case& c : cases) {
    uint16_t id = cls(g, c.name, c.ancestor, OB_NO_CLASS, c.flag);
    EXPECT_EQ((def(g, id)->record->flags & OB_TREC_AUTOINST) != 0, c.expected) << c.name;
  }
}

TEST_F(Declare, ExternalReferencesAnswerTheirOwnEntry) {
  OB_GROUP* a = group("a");
  OB_GROUP* b = group("b");
  // The two fillers push the target to entry 2 of its group, while the reference lands at entry 1
  // of the other. The ids 0x8002 and 0x8001 then differ, and mixing them up is noticed.
  cls(b, "pad0");
  cls(b, "pad1");
  uint16_t target = cls(b, "u_obj");
  cls(a, "w_main");
  uint16_t ref = ext_ref(a, "u_obj", b, target);
  uint16_t index = ob_looksym_reference(ctx_, &a->type_table->classes, "u_obj");
  EXPECT_EQ(ref, (uint16_t)(0x8000 | index));
  EXPECT_NE(ref, target);
  EXPECT_EQ(ob_type_reference(ctx_, a, "u_obj"), ref);
  EXPECT_TRUE(ob_is_class_indirect(ctx_, a, ref));
  EXPECT_FALSE(ob_is_class_indirect(ctx_, b, target));
  // the same symbol again reuses the entry; another symbol gets one more
  int status = -1;
  // For an external entry the value is the symbol index it was declared with, which makes it
  // possible to declare the same symbol again.
  uint16_t sym = (uint16_t)(a->type_table->classes.lookup->entries[index].value.value);
  EXPECT_EQ(ob_indirect_type_declare(ctx_, a, "u_obj", sym, &status), ref);
  // The name is the same but the symbol is not, so the search finds no match and a second entry
  // with its own id is added.
  uint16_t second = ob_indirect_type_declare(ctx_, a, "u_obj", (uint16_t)(sym + 1), &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(second, ref);
  EXPECT_EQ(OB_CLASS_KIND(second), OB_KIND_APPL);
  // resolution goes to the defining group and id
  OB_GROUP* rg = a;
  uint16_t rid = ref;
  // Group and id are passed by address and both are replaced: they go in as the reference in a and
  // come out as the class in b.
  EXPECT_EQ(ob_class_indirect(ctx_, &rg, &rid), 1);
  EXPECT_EQ(rg, b);
  EXPECT_EQ(rid, target);
  // Looking up the definition follows the reference, so both ids lead to the one definition held
  // by b.
  EXPECT_EQ(def(a, ref), def(b, target));
}

TEST_F(Declare, UnresolvedExternalReferenceDoesNotResolve) {
  OB_GROUP* a = group("a");
  OB_GROUP* b = group("b");
  uint16_t target = cls(b, "u_obj");
  uint16_t ref = ext_ref(a, "u_obj", b, target, false);
  OB_GROUP* rg = a;
  uint16_t rid = ref;
  EXPECT_EQ(ob_class_indirect(ctx_, &rg, &rid), 0);
  // A failed resolution clears both outputs, so a caller that still needs the reference has to
  // keep its own copy.
  EXPECT_EQ(rg, nullptr);
  EXPECT_EQ(rid, OB_NO_CLASS);
  EXPECT_EQ(def(a, ref), nullptr);
}

TEST_F(Declare, InheritedPlaceholderResolvesThroughItsReachingClass) {
  OB_GROUP* anc = group("w_anc");
  OB_GROUP* g = group("w_desc");
  uint16_t outer = cls(anc, "w_anc");
  // The filler puts the inner class at entry 2 instead of directly after its outer class.
  cls(anc, "pad");
  uint16_t inner = cls(anc, "cb_1", OB_NO_CLASS, outer);
  uint16_t reach = ext_ref(g, "w_anc", anc, outer);
  int status = -1;
  // The id stored here, 0x8077, means entry 119, which the ancestor group does not have. A correct
  // id after the rebuild can therefore only come from the lookup by name.
  uint16_t ph = ob_inherited_type_declare(ctx_, g, "w_anc`cb_1", OB_KIND_APPL, 0x8077, reach, &status);
  EXPECT_EQ(status, 0);
  cls(g, "w_desc");
  const OB_TYPE_RECORD* rec = record_of(ctx_, g, "w_anc`cb_1");
  EXPECT_EQ(OB_TREC_KIND(rec->flags), OB_DESC_INHERITED);
  // Declaring stores both ids just as they were given; nothing is resolved at this point.
  EXPECT_EQ(rec->word4, 0x8077);
  EXPECT_EQ(rec->word6, reach);
  uint16_t index = OB_CLASS_INDEX(ph);
  EXPECT_EQ(g->type_table->classes.lookup->entries[index].value.flags & OB_CENTRY_KIND_MASK, OB_CENTRY_INHERITED);

  // the rebuild after a load takes the id of the inner name in the group
  // reached through the reaching class, whatever id was stored
  ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
  EXPECT_EQ(record_of(ctx_, g, "w_anc`cb_1")->word4, inner);
  // With the id put right, looking up the placeholder's definition gives the ancestor's own
  // definition, not a copy.
  EXPECT_EQ(def(g, ph), def(anc, inner));

  // a reaching class that does not resolve fails the rebuild
  uint16_t lost = ext_ref(g, "w_lost", anc, outer, false);
  ob_inherited_type_declare(ctx_, g, "w_lost`cb_9", OB_KIND_APPL, inner, lost, &status);
  // One placeholder that cannot be reached is enough to fail the rebuild of the whole group,
  // although the other one still resolves.
  EXPECT_EQ(ob_build_typedef_tables(ctx_, g), 0);
}

TEST_F(Declare, DeletedTypesKeepTheirIndexAndDescriptor) {
  OB_GROUP* g = group("g");
  uint16_t a = cls(g, "a");
  uint16_t b = cls(g, "b");
  // Taken before the deletion, because afterwards the id no longer leads to a definition from
  // which the index could be worked out.
  uint32_t a_desc = (uint32_t)(def(g, a) - g->type_table->descript->defs);
  ob_type_delete(ctx_, g, a);
  EXPECT_EQ(ob_type_reference(ctx_, g, "a"), OB_NO_CLASS);
  EXPECT_EQ(def(g, a), nullptr);
  EXPECT_FALSE(g->type_table->descript->records[a_desc].flags & OB_TREC_INUSE);
  uint16_t c = cls(g, "c");
  // The class takes entry 2: entry 0 of the deleted class is not handed out again, so the ids
  // given to other classes keep their meaning.
  EXPECT_EQ(OB_CLASS_INDEX(c), 2);
  EXPECT_EQ(def(g, b)->record->class_id, b);
  // The count includes the deleted descriptor. Lowering it would shift or overwrite descriptors
  // still in use.
  EXPECT_EQ(+g->type_table->descript->used, 3u);
  // a new declaration of the deleted name takes a fresh descriptor
  uint16_t again = cls(g, "a");
  ASSERT_NE(def(g, again), nullptr);
  EXPECT_NE((uint32_t)(def(g, again) - g->type_table->descript->defs), a_desc);
}

// A runtime class asked for again is the one made before, until its class
// goes: then there is none, and a class declared in its place gets its own.
TEST_F(Declare, RuntimeClassOfADeletedClassIsGone) {
  OB_GROUP* g = group("g");
  uint16_t a = cls(g, "a");
  OB_RUNTIME_CLASS* first = ob_get_runtime_class(ctx_, g, a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ob_get_runtime_class(ctx_, g, a), first);
  ob_type_delete(ctx_, g, a);
  // The old id must give nothing, not the record made before the deletion.
  EXPECT_EQ(ob_get_runtime_class(ctx_, g, a), nullptr);
  uint16_t again = cls(g, "a");
  OB_RUNTIME_CLASS* second = ob_get_runtime_class(ctx_, g, again);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->class_id, again);
  // Covers both outcomes for the id. If the new class has the old id, that id finds the new
  // runtime class; if the ids differ, the old one must still find none.
  EXPECT_EQ(ob_get_runtime_class(ctx_, g, a) == nullptr, a != again);
}

// Groups are shared by sessions on other threads: a class's runtime record
// stored while another thread grows the group's descriptor table is the
// class's record afterwards, and what was found in the table before the
// growth stays readable (a stress run, meant for the sanitizer build too).
TEST_F(Declare, RuntimeClassesStoredWhileAnotherThreadGrowsTheDescriptorsStayTheClasses) {
  // The reader works with this session's context and the grower with the fixture's, so the group
  // is shared but the context is not.
  obtest::Session other;
  constexpr int kRounds = 40, kClasses = 60, kAdded = 300;
  for (int round = 0; round < kRounds; ++round) {
    OB_GROUP* g = group("race" + std::to_string(round));
    std::vector<uint16_t> ids;
    for (int i = 0; i < kClasses; ++i) ids.push_back(cls(g, ("c" + std::to_string(i)).c_str()));
    // Sized in advance: the reader alone writes the elements, and they are read only after both
    // threads have been joined.
    std::vector<OB_RUNTIME_CLASS*> made(kClasses, nullptr);
    std::atomic<int> ready{0};
    auto start = [&ready] {
      // Each thread counts itself in and waits for the other. Without this one thread could finish
      // before the other starts, and growth and lookup would not overlap.
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
    };
    std::thread grower([&] {
      start();
      // Half of the additions are classes, so the header array grows as well as the descriptor
      // arrays.
      for (int i = 0; i < kAdded; ++i)
        ob_add_type_descript(ctx_, g, i % 2 ? OB_DESC_CLASS : OB_DESC_ENUM, OB_NO_CLASS);
    });
    std::thread reader([&] {
      start();
      for (int i = 0; i < kClasses; ++i) made[i] = ob_get_runtime_class(other.ctx(), g, ids[i]);
    });
    grower.join();
    reader.join();
    // 60 classes and 300 additions make 360: none may be lost or counted twice.
    EXPECT_EQ(+g->type_table->descript->used, static_cast<uint32_t>(kClasses + kAdded)) << round;
    for (int i = 0; i < kClasses; ++i) {
      ASSERT_NE(made[i], nullptr) << round << " " << i;
      // A runtime class stored only in a definition array that a growth had replaced would be
      // missing from the current one, and this second request would then not give the same
      // pointer.
      EXPECT_EQ(ob_get_runtime_class(ctx_, g, ids[i]), made[i]) << round << " " << i;
      EXPECT_EQ(+def(g, ids[i])->runtime_class, made[i]) << round << " " << i;
    }
  }
}

TEST_F(Declare, RenameAndSources) {
  OB_GROUP* g = group("g");
  uint16_t id = cls(g, "old_name");
  EXPECT_EQ(ob_type_rename(ctx_, g, id, "new_name"), 1);
  EXPECT_EQ(ob_type_reference(ctx_, g, "new_name"), id);
  EXPECT_EQ(ob_type_reference(ctx_, g, "old_name"), OB_NO_CLASS);
  // Entry 40 does not exist in this group, and renaming it reports 0.
  EXPECT_EQ(ob_type_rename(ctx_, g, OB_APPL_CLASS_ID(40), "x"), 0);

  char text[] = "forward\r\nend forward";
  ob_set_class_source(ctx_, g, id, text, (uint32_t)strlen(text));
  text[0] = 'X';  // the table keeps its own copy
  uint32_t length = 0;
  const char* stored = ob_get_class_source(ctx_, g, id, &length);
  ASSERT_NE(stored, nullptr);
  // The string is built from the returned length, so the check does not depend on a terminator.
  EXPECT_EQ(std::string(stored, length), "forward\r\nend forward");
  EXPECT_TRUE(def(g, id)->record->flags & OB_TREC_DECLSRC);
  // The buffer now starts with "Xorward". Storing its first 3 bytes replaces the longer source,
  // and the length must shrink with it.
  ob_set_class_source(ctx_, g, id, text, 3);
  stored = ob_get_class_source(ctx_, g, id, &length);
  EXPECT_EQ(std::string(stored, length), "Xor");
}

TEST_F(Declare, IterationAndListingSkipEntriesWithoutDescriptor) {
  OB_GROUP* g = group("g");
  OB_GROUP* other = group("other");
  uint16_t w = cls(g, "w_main");
  int status = 0;
  uint16_t e = ob_type_declare_class(ctx_, g, "state", OB_KIND_APPL, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0, &status);
  uint16_t src = ob_type_declare_class(ctx_, g, "_initsrc", OB_KIND_APPL, OB_DESC_INITSRC, OB_NO_CLASS, OB_NO_CLASS, 0,
                                       &status);
  // An external reference occupies an entry but has no descriptor, so neither the iteration nor
  // the list may show it.
  ext_ref(g, "u_ext", other, cls(other, "u_ext"));
  uint16_t gone = cls(g, "gone");
  uint16_t last = cls(g, "s_last");
  // Deleted only after s_last was declared, which leaves a gap that the iteration has to step over
  // to reach the last type.
  ob_type_delete(ctx_, g, gone);

  struct Seen {
    std::string name;
    uint16_t id;
    uint32_t kind;
  };
  std::vector<Seen> seen;
  uint16_t id = 0;
  uint32_t kind = 0;
  for (const char* n = ob_get_first_type(ctx_, g, &id, &kind); n; n = ob_get_next_type(ctx_, g, &id, &kind))
    seen.push_back({n, id, kind});
  // Six names were entered; the external reference and the deleted class drop out, which leaves
  // four in order of declaration.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].name, "w_main");
  EXPECT_EQ(seen[0].id, w);
  EXPECT_EQ(seen[1].name, "state");
  EXPECT_EQ(seen[1].kind, OB_DESC_ENUM);
  EXPECT_EQ(seen[2].id, src);
  EXPECT_EQ(seen[2].kind, OB_DESC_INITSRC);
  EXPECT_EQ(seen[3].id, last);

  uint32_t count = 0;
  OB_GROUP_CLASS* list = ob_list_group_classes(ctx_, g, &count);
  // The list is narrower than the iteration: it also leaves out the _initsrc descriptor, so three
  // remain.
  ASSERT_EQ(count, 3u);
  uint16_t expected[] = {w, e, last};
  for (uint32_t i = 0; i < count; i++) {
    EXPECT_EQ(list[i].class_id, expected[i]);
    EXPECT_EQ(list[i].group_id, g->group_id);
  }
  EXPECT_STREQ((const char*)(uintptr_t)list[1].name, "state");
  // The list was allocated for the caller, who has to free it.
  kvstg_fee(pool_, list);
}

TEST_F(Declare, SortNamesIgnoresCase) {
  OB_CONPOOL* pool = ob_init_conpool(ctx_, 100, nullptr);
  ASSERT_NE(pool, nullptr);
  const char* names[] = {"delta", "Alpha", "charlie", "BRAVO", "echo"};
  std::vector<uint32_t> offsets;
  // The length includes the terminating zero, so each name can be read back from the pool as a C
  // string.
  for (const char* n : names) offsets.push_back(ob_add_const_data(ctx_, pool, n, OB_CONST_TEXT, 0, strlen(n) + 1));
  // Sorts the array of offsets in place; the order is read back by following each offset to its
  // name.
  ob_sort_names(ctx_, pool, offsets.data(), (uint32_t)offsets.size());
  std::vector<std::string> sorted;
  for (uint32_t o : offsets) sorted.push_back((const char*)OB_CONST_ADDR(pool, o));
  EXPECT_EQ(sorted, (std::vector<std::string>{"Alpha", "BRAVO", "charlie", "delta", "echo"}));
  // The sort must not leave its pool set in the context once it has returned.
  EXPECT_EQ(+ctx_->sort_pool, nullptr);
  ob_del_conpool(ctx_, pool);
}

TEST_F(Declare, InitProcessEmptiesTheFieldTable) {
  OB_GROUP* g = group("g");
  uint16_t id = cls(g, "w");
  int status = 0;
  ob_var_declare(ctx_, &def(g, id)->fields, "f1", 0x0100, 0, OT_INTEGER, &status);
  // The field is the first in its table and so has index 0, which shows that it was there before
  // the table is emptied.
  ASSERT_EQ(ob_looksym_reference(ctx_, &def(g, id)->fields, "f1"), 0);
  EXPECT_EQ(ob_type_init_process(ctx_, g, id, 0), 0);
  EXPECT_EQ(ob_looksym_reference(ctx_, &def(g, id)->fields, "f1"), OB_NO_INDEX);
  // The last argument decides the result: 0 emptied the table and answered 0 above, while 1
  // answers 1.
  EXPECT_EQ(ob_type_init_process(ctx_, g, id, 1), 1);
}

}  // namespace
