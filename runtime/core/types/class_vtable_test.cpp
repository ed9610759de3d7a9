// Virtual tables: inherited and new slots, the event map, compaction to
// overrides and expansion, and classes stored in a type table.
#include "class_test_support.h"
#include "core/api/obglbsym.h"
#include "core/api/fnsysevt.h"
#include "core/api/obentryio.h"

namespace {

class VtableTest : public ClassTest {
 protected:
  uint16_t slot_of(OB_CLASS_HNDL h, const char* event) {
    uint16_t slot = OB_NO_INDEX;
    ob_get_event_token_id(ctx_, h, event, &slot);
    return slot;
  }
};

TEST_F(VtableTest, OverridingEventTakesTheInheritedSlotAndToken) {
  OB_CLASS_HNDL window = system("window");
  OB_CLASS_DEF* wdef = def(window);
  uint16_t inherited_size = wdef->header->vtable_size;
  uint16_t close_slot = slot_of(window, "close");
  ASSERT_LT(close_slot, inherited_size);

  OB_CLASS_HNDL h = declare("w_main", window);
  EXPECT_EQ(user_event(h, "close"), close_slot);
  EXPECT_EQ(user_event(h, "ue_new"), inherited_size);
  give_routines(h);
  OB_CLASS_DEF* d = def(h);
  EXPECT_EQ(d->header->vtable_size, inherited_size + 1);
  EXPECT_EQ(d->header->event_slots, wdef->header->event_slots + 1);
  uint16_t slot = OB_NO_INDEX;
  EXPECT_EQ(ob_get_event_token_id(ctx_, h, "close", &slot), FN_SysEvtSrch("kvm_close"));
  EXPECT_EQ(slot, close_slot);
  // The slot names this class now, the others still the ancestors.
  EXPECT_EQ(d->vtable[close_slot].class_id, OB_HNDL_CLASS(h));
  EXPECT_EQ(d->vtable[close_slot].group_id, app_->group_id);
  uint16_t activate = slot_of(window, "activate");
  EXPECT_EQ(d->vtable[activate].class_id, OB_HNDL_CLASS(window));
  EXPECT_EQ(d->vtable[activate].group_id, sys_->group_id);
  // The table ends with an empty entry.
  const OB_VTABLE_ENTRY empty = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_TRUE(d->vtable[d->header->vtable_size] == empty);
  EXPECT_EQ(ob_get_event_id_from_token(ctx_, h, FN_SysEvtSrch("kvm_close")), close_slot);
}

TEST_F(VtableTest, CompactThenExpandRestoresTheTable) {
  OB_CLASS_HNDL h = declare("w_main", system("window"));
  user_event(h, "close");
  user_event(h, "ue_one");
  user_event(h, "ue_two");
  give_routines(h);
  OB_CLASS_DEF* d = def(h);
  std::vector<OB_VTABLE_ENTRY> before = vtable(h);
  ob_compact_vtable(ctx_, app_, d);
  ASSERT_EQ(d->header->overrides, 3);
  for (uint16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d->overrides[i].class_id, OB_HNDL_CLASS(h));
    if (i) {
      EXPECT_LT(d->overrides[i - 1].slot, d->overrides[i].slot);
    }
  }
  memset(d->vtable, 0, (d->header->vtable_size + 1) * sizeof(OB_VTABLE_ENTRY));
  for (uint16_t k = 0; k < d->header->protos; ++k) d->proto_list[k].record->slot = OB_NO_INDEX;
  EXPECT_EQ(ob_expand_vtable(ctx_, app_, d), 1);
  EXPECT_EQ(d->overrides, nullptr);
  EXPECT_EQ(d->header->overrides, 0);
  EXPECT_EQ(vtable(h), before);
  for (uint16_t k = 0; k < d->header->protos; ++k) EXPECT_NE(d->proto_list[k].record->slot, OB_NO_INDEX);
}

// Classes of an application group written as a type table, read back and
// written again.
class StoredClassTest : public VtableTest {
 protected:
  void SetUp() override {
    VtableTest::SetUp();
    main_ = declare("w_main", system("window"));
    ASSERT_NE(field(main_, "counter", OT_LONG, OB_FIELD_ADD_FLAGS | OT_FLAG_INSTVAR), OB_NO_INDEX);
    ASSERT_NE(field(main_, "title", OT_STRING), OB_NO_INDEX);
    user_event(main_, "close");
    user_event(main_, "ue_refresh");
    sys_event(main_, "other", "kvm_other");
    give_routines(main_);
    button_ = declare("cb_ok", system("graphicobject"), OB_HNDL_CLASS(main_));
    child_ = declare("w_child", main_);
    user_event(child_, "ue_refresh");
    give_routines(child_);
    // The images are built as a group is compiled for writing: the
    // window's array field becomes a constant of the group.
    const int32_t mode = ctx_->run_mode;
    ctx_->run_mode = OB_MODE_GROUPKIND1;
    for (OB_CLASS_HNDL h : {main_, button_, child_}) ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(h)), 0);
    ctx_->run_mode = mode;
  }
  void compact_all(OB_GROUP* g) {
    OB_TYPE_DESCRIPT* d = g->type_table->descript;
    for (uint32_t i = 0; i < d->used; ++i)
      if (OB_TREC_KIND(d->records[i].flags) == OB_DESC_CLASS) ob_compact_vtable(ctx_, g, &d->defs[i]);
  }
  std::vector<uint8_t> write(OB_GROUP* g, const char* entry) {
    compact_all(g);
    EXPECT_EQ(write_entry(lib_, entry, [&] { return ob_typedef_write(ctx_, g->type_table); }), 0);
    return entry_bytes(lib_, entry);
  }
  OB_CLASS_HNDL main_, button_, child_;
};

TEST_F(StoredClassTest, ClassesRoundTripByteForByte) {
  std::vector<std::vector<OB_VTABLE_ENTRY>> tables;
  for (OB_CLASS_HNDL h : {main_, button_, child_}) tables.push_back(vtable(h));
  std::vector<uint8_t> first = write(app_, "first.typ");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(check_section("typedef", first), 0);

  OB_GROUP* copy = ob_new_group(ctx_, lib_.c_str(), "copy.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
  ASSERT_NE(copy, nullptr);
  // The classes' references to system classes are records of the group's
  // global symbols, which the type table does not hold: the copy gets them
  // in the same order.
  for (uint32_t i = 0; i < app_->glbsym->count; ++i) {
    const OB_GLBSYM_ENTRY& e = app_->glbsym->entries[i];
    ASSERT_EQ(OB_GLB_KIND(e.flags), OB_GLB_CLASS);
    const char* name = reinterpret_cast<const char*>(OB_CONST_ADDR(app_->conpool, e.name));
    EXPECT_EQ(ob_add_glbsym_class(ctx_, copy, name, OB_GLB_REF, 0, e.group, e.word8, e.word6), i);
  }
  OB_TYPEDEF* empty = copy->type_table;
  open_read(lib_, "first.typ");
  OB_TYPEDEF* td = ob_typedef_read(ctx_, 10, copy, copy->subpool);
  EXPECT_EQ(read_position(), first.size());
  close_read();
  ASSERT_NE(td, nullptr);
  EXPECT_EQ(copy->type_table, td);
  ob_del_typedef(ctx_, empty);
  OB_TYPE_DESCRIPT* d = td->descript;
  for (uint32_t i = 0; i < d->used; ++i) {
    if (OB_TREC_KIND(d->records[i].flags) == OB_DESC_CLASS) {
      EXPECT_EQ(ob_expand_vtable(ctx_, copy, &d->defs[i]), 1);
    }
  }

  // Expanded tables name the group they were read into.
  int n = 0;
  for (OB_CLASS_HNDL h : {main_, button_, child_}) {
    OB_CLASS_HNDL read = OB_HNDL(copy->group_id, OB_HNDL_CLASS(h));
    std::vector<OB_VTABLE_ENTRY> expected = tables[n++];
    for (OB_VTABLE_ENTRY& e : expected)
      if (e.group_id == app_->group_id) e.group_id = copy->group_id;
    EXPECT_EQ(vtable(read), expected) << ob_class_name(ctx_, h);
    EXPECT_EQ(def(read)->header->event_pairs, def(h)->header->event_pairs);
  }
  uint16_t slot = OB_NO_INDEX;
  EXPECT_EQ(ob_get_event_token_id(ctx_, OB_HNDL(copy->group_id, OB_HNDL_CLASS(child_)), "other", &slot),
            FN_SYSEVT_OTHER);
  EXPECT_EQ(ob_get_event_id_from_token(ctx_, OB_HNDL(copy->group_id, OB_HNDL_CLASS(child_)), FN_SYSEVT_OTHER), slot);

  // The copy's classes carry this group's id in their tables, so its stored
  // overrides equal the first ones.
  std::vector<uint8_t> second = write(copy, "second.typ");
  EXPECT_EQ(second, first);
}

}  // namespace
