// Equality of values, structures and arrays, with the null-seen flag.
#include "equality_fixture.h"

namespace {

TEST_F(EqualityTest, ValuesCompareByTypeAndNullSetsTheFlag) {
  OT_DATA_NODE thing = object_value(object_);
  OT_DATA_NODE enum_a{0x10003, 0x0400, 0x8001}, enum_b{3, 0x0400, 0x8001}, enum_c{4, 0x0400, 0x8001};
  const struct {
    const char* what;
    OT_DATA_NODE a, b;
    int equal, null_seen;
  } cases[] = {
      {"integers by their 16 bits", intv(0x10005), intv(5), 1, 0},
      {"integers", intv(5), intv(6), 0, 0},
      {"longs by 32 bits", longv(0x10005), longv(5), 0, 0},
      {"reals", single(1.5f), single(1.5f), 1, 0},
      {"reals differ", single(1.5f), single(-1.5f), 0, 0},
      {"doubles", real(0.1), real(0.1), 1, 0},
      {"doubles differ", real(0.1), real(0.2), 0, 0},
      {"decimals by value", decimal("1.50"), decimal("1.5"), 1, 0},
      {"decimals by sign", decimal("1.5"), decimal("-1.5"), 0, 0},
      {"strings", text("abc"), text("abc"), 1, 0},
      {"strings by case", text("abc"), text("ABC"), 0, 0},
      {"blobs", blob("ab", 2), blob("ab", 2), 1, 0},
      {"blobs by length", blob("ab\0", 3), blob("ab", 2), 0, 0},
      {"blobs by bytes", blob("ab", 2), blob("ac", 2), 0, 0},
      {"dates ignore the time", when(OT_DATE, 2001, 2, 3, 8, 0), when(OT_DATE, 2001, 2, 3, 20, 0), 1, 0},
      {"times ignore the date", when(OT_TIME, 2001, 2, 3, 8, 0), when(OT_TIME, 2001, 2, 4, 8, 0), 1, 0},
      {"datetimes need both", when(OT_DATETIME, 2001, 2, 3, 8, 0), when(OT_DATETIME, 2001, 2, 4, 8, 0), 0, 0},
      {"enumerated values by 16 bits", enum_a, enum_b, 1, 0},
      {"enumerated values", enum_b, enum_c, 0, 0},
      {"the same object", thing, thing, 1, 0},
      {"two objects", object_value(object_), object_value(object_), 0, 0},
      {"an array and a single value", OT_DATA_NODE{5, 0x2C00, OT_LONG}, longv(5), 0, 0},
      {"NULL left", null_of(longv(5)), longv(5), 0, 1},
      {"NULL right", text("a"), null_of(text("a")), 0, 1},
  };
  for (const auto& c : cases) {
    int32_t null_seen = 0;
    EXPECT_EQ(ot_value_eq(ctx_, &c.a, &c.b, &null_seen), c.equal) << c.what;
    EXPECT_EQ(null_seen, c.null_seen) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, 0) << c.what;
  }
}

TEST_F(EqualityTest, StructuresCompareFieldByField) {
  const struct {
    const char* what;
    OT_DATA_NODE a, b;
    int equal;
  } cases[] = {
      {"equal fields", structure_value(point_, 1, "a"), structure_value(point_, 1, "a"), 1},
      {"a long differs", structure_value(point_, 1, "a"), structure_value(point_, 2, "a"), 0},
      {"a string differs", structure_value(point_, 1, "a"), structure_value(point_, 1, "b"), 0},
      {"other structure type, same field count and values", structure_value(point_, 7, "x"),
       structure_value(other_, 7, "x"), 1},
  };
  for (const auto& c : cases) {
    int32_t null_seen = 0;
    EXPECT_EQ(ot_is_struct_eq(ctx_, &c.a, &c.b, &null_seen), c.equal) << c.what;
    EXPECT_EQ(ot_value_eq(ctx_, &c.a, &c.b, &null_seen), c.equal) << c.what << ": as values";
    EXPECT_EQ(null_seen, 0) << c.what;
  }
  // A structure and an instance with more fields are unequal.
  OT_DATA_NODE point = structure_value(point_, 1, "a");
  OT_DATA_NODE thing = object_value(object_);
  int32_t null_seen = 0;
  EXPECT_EQ(ot_is_struct_eq(ctx_, &point, &thing, &null_seen), 0);
}

TEST_F(EqualityTest, ArraysCompareCountsFirstThenElements) {
  const OB_CLASS_HNDL longs = OB_HNDL(OB_NO_GROUP, OT_LONG);
  const OB_CLASS_HNDL anys = OB_HNDL(OB_NO_GROUP, OT_ANY);
  const OT_DATA_NODE cursor{0, 0x1000, OT_CURSOR};  // a type equality has no comparison for
  const struct {
    const char* what;
    OB_NARRAY *a, *b;
    int equal, null_seen;
  } cases[] = {
      {"3 and 4 elements, not looked at", array(longs, {cursor, cursor, cursor}),
       array(longs, {cursor, cursor, cursor, cursor}), 0, 0},
      {"equal longs", array(longs, {longv(1), longv(2)}), array(longs, {longv(1), longv(2)}), 1, 0},
      {"second pair differs", array(longs, {longv(1), longv(2)}), array(longs, {longv(1), longv(3)}), 0, 0},
      {"NULL second pair stops before the third", array(longs, {longv(1), null_of(longv(2)), cursor}),
       array(longs, {longv(1), longv(2), cursor}), 0, 1},
      {"pairwise needs the same type code", array(longs, {longv(1)}), array(longs, {intv(1)}), 0, 0},
      {"any elements go by element 0: a NULL double is 0.0", array(anys, {real(0.0), real(2.0)}),
       array(anys, {null_of(real(5.0)), real(2.0)}), 1, 0},
      {"any elements go by element 0: words of longs", array(anys, {longv(1), longv(7)}),
       array(anys, {longv(1), intv(7)}), 1, 0},
      {"structure elements", array(anys, {structure_value(point_, 1, "a")}),
       array(anys, {structure_value(other_, 1, "a")}), 1, 0},
  };
  for (const auto& c : cases) {
    int32_t null_seen = 0;
    EXPECT_EQ(ot_is_array_eq(ctx_, c.a, c.b, &null_seen), c.equal) << c.what;
    EXPECT_EQ(null_seen, c.null_seen) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, 0) << c.what;
  }
  // A flag already set gives equal without any comparison.
  int32_t null_seen = 1;
  OB_NARRAY* one = array(longs, {longv(1)});
  OB_NARRAY* two = array(longs, {longv(2), longv(3)});
  EXPECT_EQ(ot_is_array_eq(ctx_, one, two, &null_seen), 1);
}

TEST_F(EqualityTest, AnUnknownTypeIsAnErrorNotEqual) {
  const OT_DATA_NODE any_a{5, 0x1D00, OT_ANY}, any_b{5, 0x1D00, OT_ANY};
  const OT_DATA_NODE cursor{0, 0x1000, OT_CURSOR};
  const OB_CLASS_HNDL anys = OB_HNDL(OB_NO_GROUP, OT_ANY);
  struct Case {
    const char* what;
    std::function<int(int32_t*)> compare;
  };
  const Case cases[] = {
      {"two values", [&](int32_t* n) { return ot_value_eq(ctx_, &any_a, &any_b, n); }},
      {"arrays typed by element 0",
       [&](int32_t* n) { return ot_is_array_eq(ctx_, array(anys, {cursor}), array(anys, {cursor}), n); }},
  };
  for (const Case& c : cases) {
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    int32_t null_seen = 0;
    EXPECT_EQ(c.compare(&null_seen), 0) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL) << c.what;
  }
  // The object manager's question about stored values gets "not equal" and
  // no error; two NULLs are the same stored value there.
  ctx_->rt_error_id = 0;
  EXPECT_EQ(ot_values_equal(ctx_, &any_a, &any_b), 0);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
  const OT_DATA_NODE n1 = null_of(longv(1)), n2 = null_of(longv(2)), s1 = text("q"), s2 = text("q");
  EXPECT_EQ(ot_values_equal(ctx_, &n1, &n2), 1);
  EXPECT_EQ(ot_values_equal(ctx_, &n1, &s1), 0);
  EXPECT_EQ(ot_values_equal(ctx_, &s1, &s2), 1);
}

}  // namespace
