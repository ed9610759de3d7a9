// Assignment to the fields of a local instance.
#include <string.h>

#include <utility>
#include <vector>

#include "instance_test_support.h"

namespace {

OT_DATA_NODE null_of(uint16_t type) { return OT_DATA_NODE{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), type}; }

TEST_F(InstanceTest, NullValueFreesTheOldValueAndSetsOnlyTheNullBit) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  DWORD before = bytes_in_use();
  char* text = kvstg_strdup(pool_, "some text", ctx_->lvalue_subpool);
  OT_DATA_NODE value = {word(text), OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  ASSERT_EQ(o->set_field(kText, &value), 0);
  // The field took the text over.
  EXPECT_EQ(local(o)->fields[kText].value, word(text));
  uint16_t flags = local(o)->fields[kText].flags;
  OT_DATA_NODE null_text = null_of(OT_STRING);
  ASSERT_EQ(o->set_field(kText, &null_text), 0);
  EXPECT_EQ(local(o)->fields[kText].flags, flags | OT_FLAG_NULL);
  EXPECT_EQ(local(o)->fields[kText].type, OT_STRING);
  EXPECT_EQ(bytes_in_use(), before);
  ob_destroy_obinst(ctx_, o);
}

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

// Numbers stored into consecutive fields stop at the first field that does
// not hold a number (nor stores beyond the field count): the fields before
// it hold their values cut to their declared types, the others keep theirs.
TEST_F(InstanceTest, NumbersIntoConsecutiveFieldsStopAtTheFirstThatTakesNone) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  const uint32_t values[] = {0xABCD0007u, 0x12345678u, 9u, 10u};
  const struct {
    uint32_t first, count, stored;
  } cases[] = {
      {kNumber, 2, 2},  // integer, long
      {kNumber, 4, 2},  // then the text: stop
      {kText, 1, 0},
      {kOther, 2, 0},   // an object field, then none
      {kCount, 0, 0},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE text_before = local(o)->fields[kText];
    for (uint32_t f : {kNumber, kCount}) local(o)->fields[f].value = 0;
    EXPECT_EQ(local(o)->set_word_fields(c.first, values, c.count), c.stored) << c.first << "+" << c.count;
    const uint32_t number = c.first == kNumber && c.stored >= 1 ? 0x0007u : 0;
    const uint32_t count = c.first == kNumber && c.stored >= 2 ? 0x12345678u : 0;
    EXPECT_EQ(local(o)->fields[kNumber].value, number) << c.first << "+" << c.count;
    EXPECT_EQ(local(o)->fields[kCount].value, count) << c.first << "+" << c.count;
    EXPECT_EQ(local(o)->fields[kText].value, text_before.value) << c.first << "+" << c.count;
    EXPECT_EQ(local(o)->fields[kText].flags, text_before.flags) << c.first << "+" << c.count;
  }
  EXPECT_EQ(local(o)->fields[kNumber].flags & OT_FLAG_NULL, 0);
  ob_destroy_obinst(ctx_, o);
}

TEST_F(InstanceTest, FieldOutsideTheFieldCountFails) {
  OB_OBJECT* o = create();
  ASSERT_NE(o, nullptr);
  OT_DATA_NODE value = {5, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG};
  OT_DATA_NODE out = {0x12345678u, 0, OT_LONG};
  OT_DATA_NODE* address = reinterpret_cast<OT_DATA_NODE*>(&out);
  for (uint32_t index : {static_cast<uint32_t>(kFields), static_cast<uint32_t>(kFields) + 100, 0xFFFFFFFFu}) {
    EXPECT_LT(o->set_field(index, &value), 0) << index;
    EXPECT_LT(o->get_field(index, &out), 0) << index;
    EXPECT_NE(out.flags & OT_FLAG_NULL, 0) << index;
    EXPECT_EQ(o->get_field_address(index, &address), 0) << index;
    EXPECT_EQ(address, nullptr) << index;
    EXPECT_EQ(ob_instance_lv(ctx_, o, index), nullptr) << index;
  }
  ob_destroy_obinst(ctx_, o);
}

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
  EXPECT_EQ(live_instances(), 3u);
  // Replacing it lets a go: it had no other reference.
  OT_DATA_NODE vb = {word(b), OT_WITH_STYLE(0, OT_STYLE_HEAP), cid};
  ASSERT_EQ(holder->set_field(kOther, &vb), 0);
  EXPECT_EQ(live_instances(), 2u);
  EXPECT_EQ(ob_object_reference_count(ctx_, b), 1);
  ob_destroy_obinst(ctx_, holder);
  EXPECT_EQ(live_instances(), 0u);
}

// An instance with a field of each type held in a block of the field's own.
class HeldFieldTest : public InstanceTest {
 protected:
  enum : uint32_t { kDouble = 1, kDecimal, kBlob, kDate, kString, kAny };

  void SetUp() override {
    InstanceTest::SetUp();
    held_ = declare("n_held", system("nonvisualobject"));
    const uint16_t cid = OB_HNDL_CLASS(held_);
    for (auto [name, type] : {std::pair{"d", OT_DOUBLE}, {"m", OT_DECIMAL}, {"b", OT_BLOB}, {"t", OT_DATE},
                              {"s", OT_STRING}, {"a", OT_ANY}})
      ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, name, type), 0) << name;
    give_routines(held_);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, cid), 0);
  }

  OB_OBJECT* create_held() {
    OB_OBJECT* o = nullptr;
    return OB_OBJECT_LOCAL::create(ctx_, app_, OB_HNDL_CLASS(held_), nullptr, &o) == 0 ? o : nullptr;
  }

  // A value of each of those types: the field, its type and the data.
  struct HeldCase {
    uint32_t field;
    uint16_t type;
    const void* data;
    uint32_t size;
  };
  static std::vector<HeldCase> held_cases() {
    static const uint8_t blob[] = {3, 0, 0, 0, 'a', 'b', 'c', 0};
    static const uint8_t date[12] = {0xE8, 0x07, 5, 17};
    static const double number = 2.5;
    static const uint8_t decimal[OT_SIZE_DECIMAL] = {0, 2, 0, 0, 125};
    return {
        {kDouble, OT_DOUBLE, &number, sizeof number},   {kDecimal, OT_DECIMAL, decimal, sizeof decimal},
        {kBlob, OT_BLOB, blob, sizeof blob},             {kDate, OT_DATE, date, sizeof date},
        {kString, OT_STRING, "some text", sizeof "some text"},
    };
  }

  // An instance of the class; start: the bytes in use before it (the
  // class's first instance leaves its runtime class behind, so one is made
  // and destroyed first).
  OB_OBJECT* create_measured(DWORD* start) {
    OB_OBJECT* first = create_held();
    if (!first) return nullptr;
    ob_destroy_obinst(ctx_, first);
    *start = bytes_in_use();
    return create_held();
  }
  // The case's data in a block of the lvalue sub-pool, held by pointer.
  OT_DATA_NODE heap_value(const HeldCase& c) {
    void* block = kvstg_alc(pool_, c.size, ctx_->lvalue_subpool);
    if (block) memcpy(block, c.data, c.size);
    return OT_DATA_NODE{word(block), OT_WITH_STYLE(0, OT_STYLE_HEAP), c.type};
  }

  OB_CLASS_HNDL held_ = 0;
};

// Storing a field's own value back into it keeps the field's block: nothing
// is left behind and the data stays readable.
TEST_F(HeldFieldTest, FieldsOwnValueStoredBackKeepsItsBlock) {
  DWORD start = 0;
  OB_OBJECT* o = create_measured(&start);
  ASSERT_NE(o, nullptr);
  for (const HeldCase& c : held_cases()) {
    // A value of its own first: the field keeps it or its copy.
    OT_DATA_NODE value = heap_value(c);
    ASSERT_EQ(o->set_field(c.field, &value), 0) << c.type;
    OT_DATA_NODE own{};
    ASSERT_EQ(o->get_field(c.field, &own), 0) << c.type;
    if (own.value != value.value) kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(value.value)));
    const DWORD held = bytes_in_use();
    ASSERT_EQ(o->set_field(c.field, &own), 0) << c.type;
    OT_DATA_NODE now{};
    ASSERT_EQ(o->get_field(c.field, &now), 0) << c.type;
    EXPECT_EQ(bytes_in_use(), held) << c.type;
    EXPECT_EQ(now.flags & OT_FLAG_NULL, 0) << c.type;
    ASSERT_NE(now.value, 0u) << c.type;
    EXPECT_EQ(memcmp(reinterpret_cast<const void*>(static_cast<uintptr_t>(now.value)), c.data, c.size), 0) << c.type;
  }
  ob_destroy_obinst(ctx_, o);
  EXPECT_EQ(bytes_in_use(), start);
}

// A field takes over the data a value holds on the heap, whatever its type;
// data held anywhere else it copies. Either way, only the field's own data
// is left when the instance goes.
TEST_F(HeldFieldTest, HeapDataIsTakenOverOtherDataCopied) {
  DWORD start = 0;
  OB_OBJECT* o = create_measured(&start);
  ASSERT_NE(o, nullptr);
  for (const HeldCase& c : held_cases()) {
    const OT_DATA_NODE handed = heap_value(c);
    ASSERT_EQ(o->set_field(c.field, &handed), 0) << c.type;
    EXPECT_EQ(local(o)->fields[c.field].value, handed.value) << c.type << ": taken over";
    // Data in a room of its own (not on the heap) is copied.
    uint8_t room[16];
    memcpy(room, c.data, c.size);
    const OT_DATA_NODE kept = {word(room), OT_WITH_STYLE(0, OT_STYLE_INROOM), c.type};
    ASSERT_EQ(o->set_field(c.field, &kept), 0) << c.type;
    const OT_DATA_NODE& now = local(o)->fields[c.field];
    ASSERT_NE(now.value, word(room)) << c.type << ": copied";
    EXPECT_EQ(memcmp(reinterpret_cast<const void*>(static_cast<uintptr_t>(now.value)), c.data, c.size), 0) << c.type;
  }
  ob_destroy_obinst(ctx_, o);
  EXPECT_EQ(bytes_in_use(), start);
}

// The same for a field of type any, holding a text and then an array.
TEST_F(HeldFieldTest, AnyFieldsOwnValueStoredBackKeepsItsBlock) {
  OB_OBJECT* o = create_held();
  ASSERT_NE(o, nullptr);
  const OB_ARRAY_DIM bounds[1] = {{1, 2}};
  OB_NARRAY* array = ob_narray_create_static(ctx_, ctx_->lvalue_subpool, 2, OT_LONG,
                                             sizeof(OT_DATA_NODE), 1, bounds, 0, 0, 1, nullptr);
  ASSERT_NE(array, nullptr);
  static_cast<OT_DATA_NODE*>(array->items)[1] = OT_DATA_NODE{33, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG};
  const struct {
    const char* what;
    OT_DATA_NODE value;
  } cases[] = {
      {"text", {word(kvstg_strdup(pool_, "any text", ctx_->lvalue_subpool)),
                OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING}},
      {"array", {word(array), static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_ARRAY), OT_LONG}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(o->set_field(kAny, &c.value), 0) << c.what;
    OT_DATA_NODE own{};
    ASSERT_EQ(o->get_field(kAny, &own), 0) << c.what;
    const DWORD held = bytes_in_use();
    ASSERT_EQ(o->set_field(kAny, &own), 0) << c.what;
    OT_DATA_NODE now{};
    ASSERT_EQ(o->get_field(kAny, &now), 0) << c.what;
    EXPECT_EQ(bytes_in_use(), held) << c.what;
    EXPECT_EQ(now.type, c.value.type) << c.what;
    ASSERT_NE(now.value, 0u) << c.what;
  }
  // The field kept its own copy of the array, items included; the caller's
  // text and array stay the caller's.
  OT_DATA_NODE now{};
  ASSERT_EQ(o->get_field(kAny, &now), 0);
  const OB_NARRAY* kept = reinterpret_cast<const OB_NARRAY*>(static_cast<uintptr_t>(now.value));
  EXPECT_NE(kept, array);
  EXPECT_EQ(static_cast<const OT_DATA_NODE*>(kept->items)[1].value, 33u);
  ob_narray_free(ctx_, array);
  kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(cases[0].value.value)));
  ob_destroy_obinst(ctx_, o);
}

}  // namespace
