// Assignment to the fields of a local instance.
#include "instance_test_support.h"

namespace {

// Checks how a local instance's fields take over, convert, reject and release values. Values go in
// through set_field as nodes of value, flags and type, and are read back through get_field or
// straight from the instance's memory. Pool usage and the count of live instances show whether an
// old value was really freed.
OT_DATA_NODE null_of(uint16_t type) { return OT_DATA_NODE{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), type}; }

TEST_F(InstanceTest, NullValueFreesTheOldValueAndSetsOnlyTheNullBit) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  // Measured before the text is allocated, so equal usage at the end means that the field freed
  // the text it had taken over.
  DWORD before = bytes_in_use();
  char* text = kvstg_strdup(pool_, "some text", static_cast<KVSTG_SUBPOOL*>(ctx_->lvalue_subpool));
  OT_DATA_NODE value = {word(text), OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  ASSERT_EQ(o->set_field(kText, &value), 0);
  // The field took the text over.
  EXPECT_EQ(local(o)->fields[kText].value, word(text));
  uint16_t flags = local(o)->fields[kText].flags;
  OT_DATA_NODE null_text = null_of(OT_STRING);
  ASSERT_EQ(o->set_field(kText, &null_text), 0);
  // The flags from before plus the null bit: the style and the declared type must survive the
  // assignment of null.
  EXPECT_EQ(local(o)->fields[kText].flags, flags | OT_FLAG_NULL);
  EXPECT_EQ(local(o)->fields[kText].type, OT_STRING);
  EXPECT_EQ(bytes_in_use(), before);
  ob_destroy_obinst(ctx_, o);
}

// Both values are passed as long. The first field keeps only the low 16 bits, so 0xABCDFFFE is
// read back as 0xFFFE, while the second keeps all 32.
TEST_F(InstanceTest, ValuesAreStoredByTheFieldsDeclaredType) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const struct {
    uint32_t field;
    OT_DATA_NODE value;
    uint32_t stored;
  } cases[] = {
      {kNumber, {0xABCDFFFEu, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG}, 0xFFFEu},
      {kCount, {0xABCDFFFEu, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG}, 0xABCDFFFEu},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(o->set_field(c.field, &c.value), 0) << c.field;
    OT_DATA_NODE out{};
    ASSERT_EQ(o->get_field(c.field, &out), 0);
    EXPECT_EQ(out.value, c.stored) << c.field;
    EXPECT_EQ(out.flags & OT_FLAG_NULL, 0) << c.field;
  }
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, FieldOutsideTheFieldCountFails) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  OT_DATA_NODE value = {5, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG};
  // Starts without the null bit, so finding it set shows that the failed read marked the result.
  OT_DATA_NODE out = {0x12345678u, 0, OT_LONG};
  OT_DATA_NODE* address = reinterpret_cast<OT_DATA_NODE*>(&out);
  // The first index past the end, one well beyond it, and the largest 32-bit value, which would be
  // -1 if taken as signed.
  for (uint32_t index : {static_cast<uint32_t>(kFields), static_cast<uint32_t>(kFields) + 100, 0xFFFFFFFFu}) {
    EXPECT_LT(o->set_field(index, &value), 0) << index;
    EXPECT_LT(o->get_field(index, &out), 0) << index;
    EXPECT_NE(out.flags & OT_FLAG_NULL, 0) << index;
    // Unlike reading and writing, asking for an address succeeds here and reports the missing
    // field through a null pointer.
    EXPECT_EQ(o->get_field_address(index, &address), 0) << index;
    EXPECT_EQ(address, nullptr) << index;
    EXPECT_EQ(ob_instance_lv(ctx_, o, index), nullptr) << index;
  }
  ob_destroy_obinst(ctx_, o);
}

// The field takes over the reference of the instance assigned to it, so the count stays at 1
// instead of rising to 2.
TEST_F(InstanceTest, ObjectFieldKeepsItsInstanceUntilReplaced) {
  OB_OBJECT* holder = create();
  OB_OBJECT* a = create();
  OB_OBJECT* b = create();
  ASSERT_TRUE(holder && a && b);
  uint16_t cid = OB_HNDL_CLASS(item_);
  OT_DATA_NODE va = {word(a), OT_WITH_STYLE(0, OT_STYLE_HEAP), cid};
  ASSERT_EQ(holder->set_field(kOther, &va), 0);
  EXPECT_EQ(ob_object_reference_count(ctx_, a), 1);
  // Assigning the same instance again keeps it alive.
  ASSERT_EQ(holder->set_field(kOther, &va), 0);
  EXPECT_EQ(ob_object_reference_count(ctx_, a), 1);
  // The holder, a and b.
  EXPECT_EQ(live_instances(), 3u);
  // Replacing it lets a go: it had no other reference.
  OT_DATA_NODE vb = {word(b), OT_WITH_STYLE(0, OT_STYLE_HEAP), cid};
  ASSERT_EQ(holder->set_field(kOther, &vb), 0);
  EXPECT_EQ(live_instances(), 2u);
  EXPECT_EQ(ob_object_reference_count(ctx_, b), 1);
  ob_destroy_obinst(ctx_, holder);
  // Destroying the holder releases its fields too, and b had no other reference.
  EXPECT_EQ(live_instances(), 0u);
}

}  // namespace
