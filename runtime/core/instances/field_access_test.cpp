// The flat field operations: typed getters and setters over the items of
// an instance, the questions about fields, and the failures outside the
// field count.
#include <string.h>

#include "instance_test_support.h"
#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"

namespace {

TEST_F(InstanceTest, IntegerFieldHoldingMinusTwoReadsSignedAndUnsigned) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(ob_set_int_field(ctx_, o, kNumber, -2), 0);
  EXPECT_EQ(ob_get_int_field(ctx_, o, kNumber), -2);
  // The same stored word read unsigned: 65536 - 2 = 65534.
  EXPECT_EQ(ob_get_uint_field(ctx_, o, kNumber), 65534u);
  OT_DATA_NODE item{};
  ob_get_field(ctx_, o, kNumber, &item);
  // The whole word is compared, so a sign-extended 0xFFFFFFFE would fail here although both typed
  // getters would still read it correctly.
  EXPECT_EQ(item.value, 0xFFFEu);
  ob_destroy_obinst(ctx_, o);
}

// Values written into fields declared with a type held in the value word:
// the declared type's bits are kept, the NULL bit follows the value, and
// the group is marked changed.
TEST_F(InstanceTest, WordFieldWritesKeepTheDeclaredBits) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const struct {
    const char* what;
    uint32_t field;
    OT_DATA_NODE value;
    uint32_t stored;
    bool null;
  } cases[] = {
      {"integer cut to 16 bits", kNumber, {0x12345u, OB_FLD_FLAGS_LONG, OT_LONG}, 0x2345u, false},
      {"long", kCount, {0xFFFFFFF9u, OB_FLD_FLAGS_LONG, OT_LONG}, 0xFFFFFFF9u, false},
      {"NULL long", kCount, {0, static_cast<uint16_t>(OB_FLD_FLAGS_LONG | OT_FLAG_NULL), OT_LONG}, 0xFFFFFFF9u, true},
      {"long after NULL", kCount, {42u, OB_FLD_FLAGS_LONG, OT_LONG}, 42u, false},
      {"integer after NULL", kNumber, {0, static_cast<uint16_t>(OB_FLD_FLAGS_INT | OT_FLAG_NULL), OT_INTEGER}, 0x2345u,
       true},
      {"integer", kNumber, {0xFFFEu, OB_FLD_FLAGS_INT, OT_INTEGER}, 0xFFFEu, false},
  };
  // The cases run in order on one instance and build on each other: "long after NULL" shows that a
  // value takes off the NULL bit the case before it set. Reordering them changes what they prove.
  for (const auto& c : cases) {
    // Cleared before each write, so the 1 expected below comes from this write and not from an
    // earlier one.
    app_->changed = 0;
    ASSERT_EQ(o->set_field(c.field, &c.value), 0) << c.what;
    OT_DATA_NODE item{};
    ob_get_field(ctx_, o, c.field, &item);
    EXPECT_EQ(item.flags & OT_FLAG_NULL, c.null ? OT_FLAG_NULL : 0) << c.what;
    // The value word under a NULL is not checked; for those cases the table merely repeats the
    // word the field held before.
    if (!c.null) {
      EXPECT_EQ(item.value, c.stored) << c.what;
    }
    // The unary plus hands the macro a plain value instead of binding a reference to the member.
    EXPECT_EQ(+app_->changed, 1u) << c.what;
  }
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, SettersBuildTheirItems) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  // Each setter's item lands in a field of type any, which takes the
  // item's flags and type as they are.
  ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(item_), "anything", OT_ANY), 0);
  // Instances take their fields from the class's image, so it is rebuilt after the field is added,
  // and the instance made before that is replaced by a new one.
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(item_)), 0);
  ob_destroy_obinst(ctx_, o);
  o = create();
  ASSERT_NE(o, nullptr);
  // kFields is the number of fields the class had before, hence the index of the one just added.
  const uint32_t any = kFields;
  int pointee = 0;
  const struct {
    const char* what;
    std::function<int32_t()> set;
    uint32_t value;
    uint16_t flags;
    uint16_t type;
  } cases[] = {
      {"int", [&] { return ob_set_int_field(ctx_, o, any, -2); }, 0xFFFEu, OB_FLD_FLAGS_INT, OT_INTEGER},
      {"uint", [&] { return ob_set_uint_field(ctx_, o, any, 7); }, 7u, OB_FLD_FLAGS_INT, OT_UINT},
      {"long", [&] { return ob_set_long_field(ctx_, o, any, -5); }, 0xFFFFFFFBu, OB_FLD_FLAGS_LONG, OT_LONG},
      {"ulong", [&] { return ob_set_ulong_field(ctx_, o, any, 9); }, 9u, OB_FLD_FLAGS_LONG, OT_ULONG},
      {"real", [&] { return ob_set_float_field(ctx_, o, any, 1.5f); }, 0x3FC00000u, OB_FLD_FLAGS_REAL, OT_REAL},
      {"pointer", [&] { return ob_set_ptr_field(ctx_, o, any, &pointee); }, word(&pointee), OB_FLD_FLAGS_PTR, 0},
  };
  // Each case overwrites the item the one before it left, so value, flags and type must all be
  // replaced by every setter. The expected words show the encoding: -2 as an int is 0xFFFE, -5 as
  // a long is 0xFFFFFFFB.
  for (const auto& c : cases) {
    ASSERT_EQ(c.set(), 0) << c.what;
    OT_DATA_NODE item{};
    ob_get_field(ctx_, o, any, &item);
    EXPECT_EQ(item.value, c.value) << c.what;
    EXPECT_EQ(item.flags, c.flags) << c.what;
    EXPECT_EQ(item.type, c.type) << c.what;
  }
  float f = 0;
  ASSERT_EQ(ob_set_float_field(ctx_, o, any, 2.25f), 0);
  // 2.25 has an exact binary form and only its bits are copied, so an exact comparison holds.
  EXPECT_EQ(*ob_get_float_field(ctx_, o, any, &f), 2.25f);
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, NullPointerSetsTheNullBit) {
  ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(item_), "anything", OT_ANY), 0);
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(item_)), 0);
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  int pointee = 0;
  // Null goes first, so the second round also proves that a real pointer clears the NULL bit
  // again.
  for (void* p : {static_cast<void*>(nullptr), static_cast<void*>(&pointee)}) {
    ASSERT_EQ(ob_set_ptr_field(ctx_, o, kFields, p), 0);
    OT_DATA_NODE item{};
    ob_get_field(ctx_, o, kFields, &item);
    EXPECT_EQ((item.flags & OT_FLAG_NULL) != 0, p == nullptr);
    // The getter does not look at the NULL bit, so a null pointer must also be stored as the word
    // 0.
    EXPECT_EQ(ob_get_ptr_field(ctx_, o, kFields), p);
  }
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, AccessOutsideTheFieldCountFails) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(ob_get_no_fields(ctx_, o), static_cast<uint32_t>(kFields));
  // The first index past the last field catches an off-by-one in the bounds check, the huge one a
  // check that goes wrong on large values.
  for (uint32_t index : {static_cast<uint32_t>(kFields), 0x7FFFFFFFu}) {
    EXPECT_LT(ob_set_long_field(ctx_, o, index, 1), 0) << index;
    // The instance is offered as its own field value, so a reference taken before the index is
    // checked would show in the count read after the loop.
    EXPECT_EQ(ob_set_obinst_field(ctx_, o, index, o), 0) << index;
    EXPECT_EQ(ob_get_field_data(ctx_, o, index), nullptr) << index;
    // Starts as a non-NULL long with a value, so the checks below pass only if the failed read
    // overwrites it.
    OT_DATA_NODE item = {0x1234u, 0, OT_LONG};
    ob_get_field(ctx_, o, index, &item);
    EXPECT_EQ(item.value, 0u) << index;
    EXPECT_NE(item.flags & OT_FLAG_NULL, 0) << index;
    EXPECT_EQ(ob_get_field_type(ctx_, o, index), OT_VOID) << index;
  }
  // A new instance starts with no references, and none of the refused writes may have added one.
  EXPECT_EQ(ob_object_reference_count(ctx_, o), 0);
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, FieldQuestions) {
  OB_OBJECT* parent = create();
  ASSERT_NE(parent, nullptr);
  OB_OBJECT* child = create_child(parent);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ob_get_parent_obinst(ctx_, nullptr), nullptr);
  EXPECT_EQ(ob_get_parent_obinst(ctx_, child), parent);
  // An instance made without a parent answers null, the same as no instance at all.
  EXPECT_EQ(ob_get_parent_obinst(ctx_, parent), nullptr);
  EXPECT_EQ(ob_get_field_type(ctx_, child, kText), OT_STRING);
  // A field declared with a class reports that class as its type even while it holds no object.
  EXPECT_EQ(ob_get_field_type(ctx_, child, kOther), OB_HNDL_CLASS(item_));
  // The address is that of the instance's own item, not of a copy.
  EXPECT_EQ(ob_get_field_data(ctx_, child, kCount), &local(child)->fields[kCount]);
  // The fields inherited from the base come first, so their number is the index of the first one
  // the class adds.
  EXPECT_EQ(ob_get_first_user_field(ctx_, child), def(item_)->header->base_fields);
  // Here 1 means success. The field's reference is the one that keeps the child, which is why the
  // child is not destroyed separately below.
  ASSERT_EQ(ob_set_obinst_field(ctx_, parent, kOther, child), 1);
  EXPECT_EQ(ob_get_inst_field(ctx_, parent, kOther), child);
  EXPECT_EQ(+app_->changed, 1u);
  ob_destroy_obinst(ctx_, parent);  // the child went with the parent's field
  EXPECT_EQ(live_instances(), 0u);
}

TEST_F(InstanceTest, AutoinstantiateFollowsTheClassRecord) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(obIsClassAutoinstantiate(ctx_, item_), 0);
  EXPECT_EQ(ob_is_rtinst_autoinstantiate(ctx_, o), 0);
  // The flag is switched on in the class record after the instance was made; both questions must
  // follow it, so neither answer may be stored in the instance.
  def(item_)->record->flags |= OB_TREC_AUTOINST;
  EXPECT_EQ(obIsClassAutoinstantiate(ctx_, item_), 1);
  EXPECT_EQ(ob_is_rtinst_autoinstantiate(ctx_, o), 1);
  // A built-in type is no class at all.
  EXPECT_EQ(obIsClassAutoinstantiate(ctx_, OB_HNDL(app_->group_id, OT_STRING)), 0);
  EXPECT_EQ(ob_is_class_enum(ctx_, item_), 0);
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, TypeNamesAreValidatedCaseInsensitively) {
  // The name is lowered before the lookup, so the capitals make no difference.
  EXPECT_EQ(ob_validate_type_name(ctx_, app_->group_id, "N_Item"), 1);
  EXPECT_EQ(ob_validate_type_name(ctx_, app_->group_id, "n_missing"), 0);
}

}  // namespace

namespace {

// A global variable of the application group with a resolved symbol of
// its own; the symbol's index, OB_NO_INDEX when it cannot be declared.
uint16_t declare_global(obThis* ctx, OB_GROUP* group, const char* name, uint16_t type, uint16_t flags) {
  int status = 0;
  // The variable comes first because its symbol has to carry the variable's index.
  uint16_t var = ob_global_var_declare(ctx, group, name, type, 0, flags, &status);
  if (var == OB_NO_INDEX) return OB_NO_INDEX;
  uint16_t sym = ob_add_glbsym_var(ctx, group, name, 0, type, var);
  if (sym == OB_NO_INDEX) return OB_NO_INDEX;
  // The entry is filled in by hand as a symbol already resolved to a variable of this same group:
  // its group id and the variable's index.
  OB_GLBSYM_ENTRY& entry = group->glbsym->entries[sym];
  entry.group = group->group_id;
  entry.word8 = var;
  entry.flags = static_cast<uint16_t>((OB_GLB_DECL << OB_GLB_SCOPE_SHIFT) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
  return sym;
}

TEST_F(InstanceTest, GlobalVariablesResolveThroughTheGroupsSymbols) {
  uint16_t sym = declare_global(ctx_, app_, "g_count", OT_LONG, OT_WITH_STYLE(0, OT_STYLE_WORD));
  ASSERT_NE(sym, OB_NO_INDEX);
  OT_DATA_NODE* item = ob_local_global_lv(ctx_, app_, sym);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->type, OT_LONG);
  // Both calls take the same path to the variable, so the addresses must match.
  EXPECT_EQ(ob_shared_global_lv(ctx_, app_, sym), item);
  // An index well beyond the group's symbols must answer null rather than an item.
  EXPECT_EQ(ob_local_global_lv(ctx_, app_, static_cast<uint16_t>(sym + 50)), nullptr);
}

TEST_F(InstanceTest, GlobalPacketsLeadToTheResolvedVariable) {
  const uint16_t cid = OB_HNDL_CLASS(item_);
  const struct {
    const char* name;
    uint16_t type;
    uint16_t flags;
    bool class_group;  // the packet keeps the defining group's id
  } cases[] = {
      {"g_count", OT_LONG, OT_WITH_STYLE(0, OT_STYLE_WORD), false},
      {"g_item", cid, OT_WITH_STYLE(0, OT_STYLE_HEAP), true},
  };
  for (const auto& c : cases) {
    uint16_t sym = declare_global(ctx_, app_, c.name, c.type, c.flags);
    ASSERT_NE(sym, OB_NO_INDEX);
    OT_DATA_NODE* item = ob_local_global_lv(ctx_, app_, sym);
    ASSERT_NE(item, nullptr);
    // Measured after the variable is declared and before any packet is built, so the comparison
    // after the loop covers the packets alone.
    const DWORD before = bytes_in_use();
    using Builder = OT_REFPAK*(OBAPI*)(obThis*, OT_DATA_NODE*, OB_GROUP*, uint16_t);
    // The two builders share a signature and must give the same result, so one body checks both.
    for (Builder build : {static_cast<Builder>(ob_local_global_refpkt), static_cast<Builder>(ob_shared_global_refpkt)}) {
      OT_DATA_NODE out{};
      OT_REFPAK* p = build(ctx_, &out, app_, sym);
      ASSERT_NE(p, nullptr) << c.name;
      EXPECT_EQ(out.value, word(p));
      EXPECT_EQ(+out.flags, OT_PASS_REFPAK);
      EXPECT_EQ(+out.type, c.type);
      EXPECT_EQ(+p->kind, OT_REFPAK_VARIABLE);
      EXPECT_EQ(p->item, item);
      // A class id means something only together with its group, so a packet for a class variable
      // names the group; one for a built-in type such as long carries OB_NO_GROUP.
      EXPECT_EQ(+p->group_id, c.class_group ? app_->group_id : OB_NO_GROUP) << c.name;
      // Each packet belongs to the caller; left unreleased, it would show in the byte count below.
      ot_release_refpak(ctx_, p);
      // Filled with arbitrary values to show that a failed build does not write the caller's item.
      OT_DATA_NODE untouched{1, 2, 3};
      EXPECT_EQ(build(ctx_, &untouched, app_, static_cast<uint16_t>(sym + 50)), nullptr);
      EXPECT_EQ(untouched.value, 1u);
    }
    EXPECT_EQ(bytes_in_use(), before);
  }
  OT_DATA_NODE out{};
  EXPECT_EQ(ob_shared_refpkt(ctx_, &out, app_, 0), nullptr);  // the group has no shared variables
}

}  // namespace

namespace {

TEST_F(InstanceTest, ArrayFieldKeepsItsOwnCopyAndAnswersItsCount) {
  ASSERT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(item_), "anything", OT_ANY), 0);
  ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(item_)), 0);
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  // One dimension with bounds 1 to 4 gives the 4 items the count is checked against.
  const OB_ARRAY_DIM bounds[1] = {{1, 4}};
  OB_NARRAY* array = ob_narray_create_static(ctx_, ctx_->lvalue_subpool, 4, OT_LONG,
                                             sizeof(OT_DATA_NODE), 1, bounds, 0, 0, 1, nullptr);
  ASSERT_NE(array, nullptr);
  // A value in the third item gives the test something to find again in the field's copy.
  static_cast<OT_DATA_NODE*>(array->items)[2] = OT_DATA_NODE{33, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG};
  ASSERT_EQ(ob_set_array_field(ctx_, o, kFields, array), 0);
  uint32_t count = 0;
  OB_NARRAY* held = ob_get_array_field(ctx_, o, kFields, &count);
  ASSERT_NE(held, nullptr);
  // A different address proves the field made a copy; sharing the array would leave it dangling
  // once the caller frees its own.
  EXPECT_NE(held, array);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(+ctx_->last_array, held);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(held->items)[2].value, 33u);
  // The caller's array stays the caller's.
  ob_narray_free(ctx_, array);
  // A long field has no array flag, so the answer is null and count, still 4 from the call above,
  // must be reset to 0.
  EXPECT_EQ(ob_get_array_field(ctx_, o, kCount, &count), nullptr);
  EXPECT_EQ(count, 0u);
  ob_destroy_obinst(ctx_, o);
}

}  // namespace
