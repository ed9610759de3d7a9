// The argument getters: each reads the argument at the cursor as its type,
// moves the cursor on and frees the argument's own data.
#include <cmath>

#include "sysfunc_fixture.h"

namespace {

// Feeds hand-built items to the argument getters and checks the value, the NULL report and who
// frees the data. A test puts its items in a vector, installs it with ot_set_arglist and calls
// getters that share the list's one cursor, so the calls must stand in the order of the items. The
// list keeps a pointer to the vector's storage, which must neither grow nor go away before the
// last getter has run. Where bytes_in_use is compared with baseline_, a block left behind shows
// up.
class ArglistTest : public NativeCallTest {
 protected:
  // Checks a value argument's data (text null: none) and flags, then frees
  // what the function owns.
  void expect_value_arg(const OT_VALUE_ARG& a, const char* text, int32_t null, int32_t owned) {
    EXPECT_EQ(a.null, null) << text;
    EXPECT_EQ(a.owned, owned) << text;
    if (text) {
      EXPECT_STREQ(a.data ? static_cast<const char*>(a.data) : "(no data)", text);
    } else {
      EXPECT_EQ(a.data, nullptr);
    }
    // Called for owned and borrowed data alike: borrowed text must survive it, because the tests
    // free their shared string themselves afterwards.
    ot_free_value_arg(ctx_, &a);
  }
};

TEST_F(ArglistTest, ConvertingGettersReadAnyNumberAndFreeItsData) {
  struct Case {
    const char* what;
    OT_DATA_NODE arg;
    int32_t want_long;
    int32_t want_null;
  };
  // Copying an item copies its value word, not the data behind it, so the copies in args share
  // their blocks with this table and a block is freed once, by the getter.
  std::vector<Case> cases = {
      {"double truncated", doublev(2.9), 2, 0},
      {"negative double toward zero", doublev(-2.9), -2, 0},
      {"decimal", decv(41), 41, 0},
      {"long", longv(-7), -7, 0},
      {"NULL long", nullv(OT_LONG), 0, 1},
  };
  std::vector<OT_DATA_NODE> args;
  for (const Case& c : cases) args.push_back(c.arg);
  ot_set_arglist(ctx_, args.data(), nullptr);
  for (const Case& c : cases) {
    // Starts at neither 0 nor 1, so a getter that leaves the flag unwritten fails the check.
    int32_t null = -1;
    EXPECT_EQ(ot_get_longarg(ctx_, &null), c.want_long) << c.what;
    EXPECT_EQ(null, c.want_null) << c.what;
  }
  EXPECT_EQ(bytes_in_use(), baseline_) << "every argument's data was freed";
}

TEST_F(ArglistTest, EachGetterReturnsItsType) {
  std::vector<OT_DATA_NODE> args = {doublev(2.9), longv(70000), longv(5), decv(12), doublev(1.5),
                                    longv(-1), charv('x'), nullv(OT_DOUBLE), nullv(OT_DECIMAL)};
  ot_set_arglist(ctx_, args.data(), nullptr);
  int32_t null = -1;
  EXPECT_EQ(ot_get_intarg(ctx_, &null), 2);
  // The low 16 bits of 70000 hold 70000 - 65536 = 4464.
  EXPECT_EQ(ot_get_intarg(ctx_, &null), static_cast<int16_t>(70000)) << "cut to 16 bits";
  double d = -1;
  EXPECT_EQ(ot_get_doublearg(ctx_, &d, &null), &d);
  EXPECT_EQ(d, 5.0);
  SH_DEC* dec = ot_get_decarg(ctx_, &null);
  ASSERT_NE(dec, nullptr);
  double from_dec = 0;
  ConvDecToDouble(&from_dec, dec);
  EXPECT_EQ(from_dec, 12.0);
  // The decimal is a block handed over to the caller, so it has to be freed here for the byte
  // count to come out even.
  kvstg_fee(pool_, dec);
  float f = 0;
  EXPECT_EQ(ot_get_floatarg(ctx_, &f, &null), &f);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(ot_get_ulongarg(ctx_, &null), 0xFFFFFFFFu);
  char* text = static_cast<char*>(ot_get_valptr_arg(ctx_, &null));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "x") << "a character becomes a one-character string";
  kvstg_fee(pool_, text);
  // Reset so that the 0.0 below must come from the NULL branch, which writes the output too.
  d = -1;
  ot_get_doublearg(ctx_, &d, &null);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(null, 1);
  EXPECT_EQ(ot_get_decarg(ctx_, &null), nullptr);
  EXPECT_EQ(null, 1);
  EXPECT_EQ(bytes_in_use(), baseline_);
}

TEST_F(ArglistTest, SimpleGettersReadTheValueWordUnconverted) {
  std::vector<OT_DATA_NODE> args = {longv(0x1234FFFE), longv(0x1234FFFE), nullv(OT_OBJHANDLE)};
  uint16_t groups[] = {3, 4, 5};
  ot_set_arglist(ctx_, args.data(), groups);
  int32_t null = -1;
  // The low half 0xFFFE is 65534 unsigned and -2 as a signed 16-bit number.
  EXPECT_EQ(ot_get_simple_intarg(ctx_, &null), -2) << "low half sign-extended";
  EXPECT_EQ(ot_get_simple_longarg(ctx_, &null), 0x1234FFFE);
  uint16_t* group = nullptr;
  EXPECT_EQ(ot_get_next_lvalue_arg(ctx_, &group), &args[2]);
  // The group's address is taken before the cursor moves: two getters have run, so it is entry 2,
  // beside args[2].
  EXPECT_EQ(group, &groups[2]);
  ot_set_arglist(ctx_, args.data(), nullptr);
  EXPECT_EQ(ot_get_next_lvalue_arg(ctx_, &group), &args[0]) << "setting the list puts the cursor back";
  EXPECT_EQ(group, nullptr);
}

TEST_F(ArglistTest, EvaluatedArgumentTurnsCharactersIntoStrings) {
  std::vector<OT_DATA_NODE> args = {charv('q'), stringv("abc"), nullv(OT_CHARACTER)};
  ot_set_arglist(ctx_, args.data(), nullptr);
  OT_DATA_NODE* c = ot_get_next_evaled_arg(ctx_);
  // The item is rewritten in place: c points into args, and args[0] now carries the new string.
  EXPECT_EQ(c->type, OT_STRING);
  EXPECT_EQ(c->flags, OT_OWN_HEAP_FLAGS);
  EXPECT_STREQ(at<char>(c->value), "q");
  OT_DATA_NODE* s = ot_get_next_evaled_arg(ctx_);
  EXPECT_EQ(s->value, args[1].value) << "a string stays as it is";
  EXPECT_EQ(ot_get_next_evaled_arg(ctx_)->type, OT_CHARACTER) << "a NULL character is not converted";
  ot_free_out_node(ctx_, c);
  ot_free_out_node(ctx_, s);
  EXPECT_EQ(bytes_in_use(), baseline_);
}

// A value argument's data and whether the function owns it; a plain long
// is taken only when the item holds its number.
TEST_F(ArglistTest, ValueArgumentsGiveTheirDataAndWhetherTheFunctionOwnsIt) {
  OT_DATA_NODE shared = stringv("kept");
  shared.flags |= OT_PASS_SHARED;
  std::vector<OT_DATA_NODE> args = {stringv("own"), shared, charv('x'), nullv(OT_STRING),
                                    longv(-5), doublev(2.5), nullv(OT_LONG)};
  ot_set_arglist(ctx_, args.data(), nullptr);
  // A NULL string counts as owned although it has no data.
  struct Want {
    const char* text;  // null: no data
    int32_t null, owned;
  } wants[] = {{"own", 0, 1}, {"kept", 0, 0}, {"x", 0, 1}, {nullptr, 1, 1}};
  for (const Want& w : wants) expect_value_arg(ot_next_value_arg(ctx_), w.text, w.null, w.owned);
  int32_t value = 0, null = -1;
  ASSERT_TRUE(ot_take_plain_longarg(ctx_, &value, &null));
  EXPECT_EQ(value, -5);
  EXPECT_EQ(null, 0);
  EXPECT_FALSE(ot_take_plain_longarg(ctx_, &value, &null)) << "a double is converted, not taken";
  // The refused take left the cursor on the double, so this getter still finds 2.5 and cuts it to
  // 2.
  EXPECT_EQ(ot_get_longarg(ctx_, &null), 2);
  ASSERT_TRUE(ot_take_plain_longarg(ctx_, &value, &null));
  EXPECT_EQ(null, 1);
  kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(shared.value)));
  EXPECT_EQ(bytes_in_use(), baseline_) << "the function's data was freed, the shared text is the caller's";
}

TEST_F(ArglistTest, AFetchedItemGivesItsDataAsTheNextArgumentWould) {
  OT_DATA_NODE shared = stringv("kept");
  shared.flags |= OT_PASS_SHARED;
  const struct {
    OT_DATA_NODE item;
    const char* text;  // null: no data
    int32_t null, owned;
  } cases[] = {{stringv("own"), "own", 0, 1},
               {shared, "kept", 0, 0},
               {charv('y'), "y", 0, 1},
               {nullv(OT_STRING), nullptr, 1, 1}};
  // No list is needed here: the item is passed by address, and the cursor plays no part.
  for (const auto& c : cases) expect_value_arg(ot_item_value_arg(ctx_, &c.item), c.text, c.null, c.owned);
  kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(shared.value)));
  EXPECT_EQ(bytes_in_use(), baseline_) << "the owned data was freed, the shared text is the caller's";
}

TEST_F(ArglistTest, WithoutListValueGettersAnswerNull) {
  // Without a list there is no item to take, so the getters report NULL as 1 and give zero or a
  // null pointer.
  ctx_->arglist = nullptr;
  int32_t null = 0;
  EXPECT_EQ(ot_get_longarg(ctx_, &null), 0);
  EXPECT_EQ(null, 1);
  double d = 7;
  ot_get_doublearg(ctx_, &d, &null);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(ot_get_valptr_arg(ctx_, &null), nullptr);
  EXPECT_EQ(ot_init_arglist(ctx_, 42), 42u);
}

}  // namespace
