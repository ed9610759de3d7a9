// Type checks of any-typed values, their increment and decrement in place,
// and the duplication of their data.
#include <cfloat>
#include <cmath>

#include "any_fixture.h"
#include "kvplat_responder.h"
#include "core/api/obinst.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"
#include "winuser.h"

namespace {

using namespace anytest;

// Sessions over the runtime library, whose system type group a test may open.
class AnyChecks : public AnyTest {
 protected:
  AnyChecks() : AnyTest(kvtest::kRuntimeLibrary) {}
};

// An array of longs by its flags and type word, with no array behind it (value 0). It suits only
// calls that decide on the flags, since following the value would read address 0.
const OT_DATA_NODE kArray{0, 0x2D00, OT_LONG};

TEST_F(AnyChecks, DeclaredTypeChecks) {
  using Check = int(OBAPI*)(obThis*, const OT_DATA_NODE*, uint16_t);
  // The item is a description and not a finished node, because a double or a string needs a block
  // that make allocates from the running session.
  const struct {
    Check check;
    Value item;
    uint16_t target;
    const char* text;  // "" when the check passes
  } cases[] = {
      {ot_check_any_exact_type, V(L(1)), OT_LONG, ""},
      {ot_check_any_exact_type, V(I(1)), OT_LONG, "Any 型の変数 integer を long に変換できません"},
      {ot_check_any_string_type, S("a"), OT_STRING, ""},
      {ot_check_any_string_type, V(Char('a')), OT_STRING, ""},
      {ot_check_any_string_type, V(L(1)), OT_STRING, "Any 型の変数 long を string に変換できません"},
      {ot_check_any_math_type, D(1.5), OT_DECIMAL, ""},
      {ot_check_any_math_type, V(UL(1)), OT_INTEGER, ""},
      {ot_check_any_math_type, V(Bool(true)), OT_DOUBLE, "Any 型の変数 boolean を double に変換できません"},
      {ot_check_any_math_type, V(kArray), OT_LONG, "Any 型変数では配列は期待されていません"},
  };
  for (const auto& c : cases) {
    // An error left by an earlier case would otherwise still be there when a passing case expects
    // 0.
    ctx_->rt_error_id = 0;
    const OT_DATA_NODE item = make(c.item);
    // SetUp turned error absorption on, so a failed check answers 1 just like a passed one;
    // rt_error_id tells them apart.
    EXPECT_EQ(c.check(ctx_, &item, c.target), 1) << c.text;
    if (*c.text) {
      EXPECT_NE(+ctx_->rt_error_id, 0) << c.text;
      // The table holds the message in UTF-8 while the runtime keeps it in code page 932, so the
      // expected text is converted first.
      EXPECT_EQ(error_text(), cp932(c.text));
    } else {
      EXPECT_EQ(+ctx_->rt_error_id, 0) << show(item);
    }
  }
  // Not absorbed, a failed check answers 0.
  rt_vm_state(ctx_)->errors_absorbed = 0;
  const OT_DATA_NODE text = make(S("a"));
  EXPECT_EQ(ot_check_any_exact_type(ctx_, &text, OT_LONG), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_CONVERT);
}

TEST_F(AnyChecks, ObjectReferencesOfTheTargetClassOrADescendant) {
  OB_GROUP* system = kvtest::open_runtime_group(ctx_);
  ASSERT_NE(system, nullptr);
  const uint16_t window = kvtest::system_class(ctx_, "window");
  OB_OBJECT* instance = ob_create_obinst(ctx_, OB_HNDL(system->group_id, window));
  ASSERT_NE(instance, nullptr);
  // A reference holds the instance's address in its 32-bit value word and the class number in its
  // type word.
  const OT_DATA_NODE reference{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(instance)), 0x0C00, window};
  // Value 0 refers to no instance. This item passes even against application, where the live
  // reference to a window fails.
  const OT_DATA_NODE empty{0, 0x0C00, window};
  const struct {
    OT_DATA_NODE item;
    const char* target;
    bool passes;
  } cases[] = {
      {reference, "window", true},
      {reference, "graphicobject", true},
      {reference, "application", false},
      {empty, "application", true},
      {L(1), "window", false},
  };
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ot_check_any_object_type(ctx_, &c.item, system, kvtest::system_class(ctx_, c.target)), 1);
    EXPECT_EQ(+ctx_->rt_error_id, c.passes ? 0 : RT_ERR_ANY_CONVERT) << c.target;
  }
  // The text is the one left by the last row, a long against window, so a row added after it would
  // change what is expected here.
  EXPECT_EQ(error_text(), cp932("Any 型の変数 long を window に変換できません"));
  // Neither a long nor an object reference is an enumerated value.
  for (const OT_DATA_NODE& item : {L(1), reference}) {
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ot_check_any_enum_type(ctx_, &item, system, window), 1);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_CONVERT);
  }
  ob_destroy_obinst(ctx_, instance);
}

TEST_F(AnyChecks, IncrementAndDecrementInPlace) {
  using Step = int(OBAPI*)(obThis*, OT_DATA_NODE*);
  // Integers wrap within their own width without an error: 32767 + 1 gives the bits 0x8000, shown
  // as -32768, and 0 - 1 gives 65535 or 4294967295. NULL items keep both value and flag, so a NULL
  // long 4 stays 4. Infinity reports an overflow, while the string and the array are refused and
  // keep their content.
  const struct {
    Step op;
    Value item;
    const char* result;
    int error;
  } cases[] = {
      {ot_incr_any, V(I(32767)), "integer -32768", 0},
      {ot_decr_any, V(U(0)), "unsignedinteger 65535", 0},
      {ot_incr_any, V(L(-1)), "long 0", 0},
      {ot_decr_any, V(UL(0)), "unsignedlong 4294967295", 0},
      {ot_incr_any, V(R(1.5f)), "real 2.5", 0},
      {ot_incr_any, D(1.5), "double 2.5", 0},
      {ot_decr_any, X("1.5"), "decimal 0.5", 0},
      {ot_incr_any, V(Null(L(4))), "NULL long 4", 0},
      {ot_incr_any, Null(D(4.0)), "NULL double 4", 0},
      {ot_incr_any, D(HUGE_VAL), "double inf", RT_ERR_OVERFLOW},
      {ot_incr_any, S("a"), "string a", RT_ERR_ANY_UNSUITABLE},
      {ot_decr_any, V(kArray), "long 0", RT_ERR_ANY_ARRAY},
  };
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    OT_DATA_NODE item = make(c.item);
    EXPECT_EQ(c.op(ctx_, &item), 1) << c.result;
    EXPECT_EQ(show(item), c.result);
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.result;
  }
  // A double gets a new block in place of its own; an overflow that stops
  // leaves it unchanged.
  OT_DATA_NODE value = make(D(1.0));
  // Counted after make, so an equal count afterwards means that the block for 2.0 is balanced by
  // the release of the one for 1.0.
  const uint32_t before = blocks();
  ASSERT_EQ(ot_incr_any(ctx_, &value), 1);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(+value.flags, OT_FLAGS_ANY_HEAP);
  rt_vm_state(ctx_)->errors_absorbed = 0;
  OT_DATA_NODE infinite = make(D(HUGE_VAL));
  // This copies the item and not its block, so the last check compares addresses: the failed step
  // must leave the item on the same block.
  const OT_DATA_NODE kept = infinite;
  EXPECT_EQ(ot_incr_any(ctx_, &infinite), 0);
  EXPECT_EQ(+infinite.value, +kept.value);
}

// Answers a message box in place of a user: the text goes to the string behind arg, and Ignore is
// returned so that the test can go on.
int CALLBACK keep_box(LPCSTR, LPCSTR text, UINT, void* arg) {
  *static_cast<std::string*>(arg) = text;
  return IDIGNORE;
}

TEST_F(AnyChecks, DuplicateGivesTheItemDataOfItsOwn) {
  // The blob's length is given explicitly, because a std::string built from the literal alone
  // would end at the zero byte. A copy that stopped there would show up when the texts are
  // compared.
  const Value copied[] = {S("text"), Blob(std::string("a\0b", 3)), Date("2024-01-31"),
                          DateTime("2024-01-31 10:11:12.5")};
  for (const Value& v : copied) {
    OT_DATA_NODE item = make(v);
    const OT_DATA_NODE original = item;
    const std::string before = show(item);
    EXPECT_EQ(ot_duplicate_any(ctx_, &item), 1);
    EXPECT_NE(+item.value, +original.value) << before;
    EXPECT_EQ(show(item), before);
    EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_HEAP);
  }
  // These keep their value word: the double and the decimal stay on the same block, and so does
  // the NULL string.
  const Value kept[] = {V(L(5)), D(1.5), X("2"), V(Char('c')), Null(S("x"))};
  for (const Value& v : kept) {
    OT_DATA_NODE item = make(v);
    const OT_DATA_NODE original = item;
    EXPECT_EQ(ot_duplicate_any(ctx_, &item), 1);
    EXPECT_EQ(+item.value, +original.value);
    EXPECT_EQ(+item.flags, +original.flags);
  }
  // An array becomes a deep copy.
  OT_DATA_NODE chars{};
  ASSERT_EQ(ot_create_chararray_from_string(ctx_, "abc", &chars), 1);
  // Kept aside because the call replaces the value word of chars with the address of the copy.
  const uint32_t array = chars.value;
  EXPECT_EQ(ot_duplicate_any(ctx_, &chars), 1);
  EXPECT_NE(+chars.value, array);
  char* text = ot_get_string_from_chararray(ctx_, &chars);
  EXPECT_STREQ(text, "abc");
  // Any other type is an internal error; the item stays as it was.
  std::string box;
  // The responder holds the address of a local string, so it is removed again before box goes out
  // of scope.
  kvplat_set_responder(keep_box, &box);
  OT_DATA_NODE handle{7, 0x1C00, OT_OBJHANDLE};
  EXPECT_EQ(ot_duplicate_any(ctx_, &handle), 1);
  kvplat_set_responder(nullptr, nullptr);
  EXPECT_NE(box.find("Invalid type in ot_duplicate_any"), std::string::npos);
  EXPECT_NE(box.find("otany"), std::string::npos);
  EXPECT_EQ(+handle.value, 7u);
}

}  // namespace
