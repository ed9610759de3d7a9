// Plain and compound assignments in the three access modes: what reaches
// the target, who owns the data afterwards (the pool is back where it was
// once the items are freed), declared decimal places, fixed-size blobs,
// wrap-around and overflow.
#include <cfloat>

#include "assign_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

using assigntest::StoreCase;
using assigntest::StoreRun;

// Runs short assembled scripts against made variables and checks what the target holds afterwards.
// Three tests are tables: a case gives the target's declared type and start value, an optional
// source variable, the code that pushes the value, the store instruction with {m} in place of the
// access mode, the expected text and, where one is due, the expected runtime error. The last test
// assembles a whole loop itself and also compares pool usage. Code has to be assembled before it
// is run.
constexpr uint16_t kWord16 = 0x0400;  // a variable's inline 16-bit value
constexpr uint16_t kHeap = 0x0C00;    // a variable's heap value

// Nine significant digits tell any two floats apart. The overflow case needs that, because its
// expected text comes from 3e38f, which is only the float nearest to 3e38.
std::string float_text(float f) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", f);
  return text;
}

TEST_F(StoreRun, PlainAssignmentsStoreInEveryMode) {
  // Replaces the whole flag word of its copy, so no flag set by the maker survives; value and type
  // stay.
  auto heap = [](OT_DATA_NODE item) {
    item.flags = kHeap;
    return item;
  };
  // The record expected from the time source made with 7, counting up to 18; a byte left over from
  // the target made with 100 would not match.
  const uint8_t time_bytes[12] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  // Start values differ from the expected results, so a store that does nothing fails; the
  // exception is the text "abc" assigned to an integer, which must report the conversion error and
  // keep 3. A long 70000 stored into an integer keeps its low 16 bits: 70000 - 65536 = 4464. In
  // the fixed blobs of 5 bytes, "abc" is filled up with two zero bytes and "abcdefgh" is cut after
  // "abcde".
  const std::vector<StoreCase> cases = {
      {"integer", [] { return word(1, OT_INTEGER, kWord16); }, "", nullptr, "push_const_int -5", "assign_int {m}", "-5"},
      {"unsignedinteger", [] { return word(1, OT_UINT, kWord16); }, "", nullptr, "push_const_uint 65535",
       "assign_uint {m}", "65535"},
      {"long", [] { return word(1, OT_LONG); }, "", nullptr, "push_const_long -70000", "assign_long {m}", "-70000"},
      {"unsignedlong", [] { return word(1, OT_ULONG); }, "", nullptr, "push_const_ulong 4000000000",
       "assign_ulong {m}", "4000000000"},
      {"real", [] { return word(0, OT_REAL); }, "", nullptr, "push_const_float 1.25", "assign_float {m}", "1.25"},
      {"integer", [] { return word(3, OT_INTEGER, kWord16); }, "", nullptr, "push_const_int 9", "assign_enum {m}",
       "9"},
      {"double", [&] { return heap(double_item(9)); }, "", nullptr, "push_const_double 0.5", "assign_double {m}",
       "0.5"},
      {"double", [&] { return heap(double_item(9)); }, "", nullptr, "push_null 4", "assign_double {m}", "NULL"},
      // Declared places round the stored value; none declared keeps every digit.
      {"decimal", [&] { return dec("7", 2); }, "", nullptr, "push_const_dec 1.005", "assign_dec {m}", "1.01"},
      {"decimal", [&] { return dec("7", -1); }, "", nullptr, "push_const_dec 1.005", "assign_dec {m}", "1.005"},
      {"decimal", [&] { return dec("7", 2); }, "decimal", [&] { return dec("2.345", -1); },
       "push_local_var_dec lv_s\n    copy_lvalue_dec 1", "assign_dec {m}", "2.35"},
      {"decimal", [&] { return dec("7", 2); }, "", nullptr, "push_null 5", "assign_dec {m}", "NULL"},
      // Strings: the target owns the copy, its old text is freed.
      {"string", [&] { return heap(text_item("old")); }, "", nullptr,
       "push_const_string \"abc\"\n    copy_const_string 1", "assign_string {m}", "abc"},
      {"string", [&] { return heap(text_item("old")); }, "string", [&] { return heap(text_item("xyz")); },
       "push_local_var_any lv_s", "assign_string {m}", "xyz"},
      {"string", [&] { return heap(text_item("old")); }, "", nullptr, "push_null 6", "assign_string {m}", "NULL"},
      // A blob of fixed size keeps its size; another takes the source's.
      {"blob", [&] { return fixed_blob("12345"); }, "blob", [&] { return heap(blob_item("abc")); },
       "push_local_var lv_s\n    copy_lvalue_binary 1", "assign_blob {m}", "6162630000"},
      {"blob", [&] { return fixed_blob("12345"); }, "blob", [&] { return heap(blob_item("abcdefgh")); },
       "push_local_var lv_s\n    copy_lvalue_binary 1", "assign_blob {m}", "6162636465"},
      {"blob", [&] { return heap(blob_item("12345")); }, "blob", [&] { return heap(blob_item("abc")); },
       "push_local_var lv_s\n    copy_lvalue_binary 1", "assign_blob {m}", "616263"},
      {"time", [&] { return heap(time_item(OT_TIME, 100)); }, "time", [&] { return heap(time_item(OT_TIME, 7)); },
       "push_local_var lv_s\n    copy_lvalue_time 1", "assign_time {m}", assigntest::hex(time_bytes, 12)},
      // Any: the value's type when the declared type is any, else converted.
      {"any", [] { return word(0, OT_LONG); }, "", nullptr, "push_const_long 5", "assign_any {m}, 8", "5"},
      {"any", [] { return word(0, OT_LONG); }, "string", [&] { return heap(text_item("abc")); },
       "push_local_var_any lv_s", "assign_any {m}, 8", "abc"},
      {"integer", [] { return word(0, OT_INTEGER, kWord16); }, "", nullptr, "push_const_long 70000",
       "assign_any {m}, 1", std::to_string(static_cast<int16_t>(70000))},
      {"any", [&] { return heap(text_item("old")); }, "", nullptr, "push_null 6", "assign_any {m}, 8", "NULL"},
      {"integer", [] { return word(3, OT_INTEGER, kWord16); }, "string", [&] { return heap(text_item("abc")); },
       "push_local_var_any lv_s", "assign_any {m}, 1", "3", RT_ERR_ANY_CONVERT},
      // Arrays: the old array goes with its items, the target takes the copy.
      {"long", [&] { return long_array({1, 2}); }, "long", [&] { return long_array({7, 8, 9}); },
       "push_local_var_any lv_s", "assign_array {m}", "[7,8,9]"},
  };
  // The makers refer to the local heap helper, so the cases have to run before this test returns.
  run_all(cases);
}

TEST_F(StoreRun, CompoundAssignmentsInEveryMode) {
  // Integer results wrap at their width: 32767 + 1 gives -32768, 300 * 300 = 90000 gives 90000 -
  // 65536 = 24464, and unsigned long 0 - 1 gives 4294967295. A NULL on either side makes the
  // target NULL. Decimal 1 + 0.005 = 1.005 is rounded to the two declared places, 1.01. The real
  // start values are bit patterns: 0x3FC00000 is 1.5, 0x7F61B1E6 is 3e38f, and ten times the
  // latter exceeds the float range.
  const std::vector<StoreCase> cases = {
      {"integer", [] { return word(32767, OT_INTEGER, kWord16); }, "", nullptr, "push_const_int 1",
       "addassign_int {m}, 0", "-32768"},
      {"integer", [] { return word(7, OT_INTEGER, kWord16); }, "", nullptr, "push_const_int 9",
       "subassign_int {m}, 0", "-2"},
      {"integer", [] { return word(300, OT_INTEGER, kWord16); }, "", nullptr, "push_const_int 300",
       "multassign_int {m}, 0", std::to_string(static_cast<int16_t>(90000))},
      {"unsignedinteger", [] { return word(65535, OT_UINT, kWord16); }, "", nullptr, "push_const_uint 1",
       "addassign_uint {m}, 0", "0"},
      {"long", [] { return word(7, OT_LONG); }, "", nullptr, "push_const_long -3", "multassign_long {m}, 0", "-21"},
      {"unsignedlong", [] { return word(0, OT_ULONG); }, "", nullptr, "push_const_ulong 1", "subassign_ulong {m}, 0",
       "4294967295"},
      {"integer", [] { return word(5, OT_INTEGER, kWord16 | OT_FLAG_NULL); }, "", nullptr, "push_const_int 1",
       "addassign_int {m}, 0", "NULL"},
      {"long", [] { return word(5, OT_LONG); }, "", nullptr, "push_null 2", "addassign_long {m}, 0", "NULL"},
      {"decimal", [&] { return dec("1", 2); }, "", nullptr, "push_const_dec 0.005", "addassign_dec {m}, 0", "1.01"},
      {"decimal", [&] { return dec("2.5", -1); }, "", nullptr, "push_const_dec 0.25", "subassign_dec {m}, 0",
       "2.25"},
      {"decimal", [&] { return dec("2.5", 2); }, "", nullptr, "push_null 5", "multassign_dec {m}, 0", "NULL"},
      {"double", [&] { return double_item(1.5); }, "", nullptr, "push_const_double 2", "multassign_double {m}, 0",
       "3"},
      {"double", [&] { return double_item(1.5); }, "", nullptr, "push_null 4", "addassign_double {m}, 0", "NULL"},
      {"real", [] { return word(0x3FC00000u, OT_REAL); }, "", nullptr, "push_const_float 0.25",
       "addassign_float {m}, 0", "1.75"},
      // Overflow: runtime error 20525, the target as it was.
      {"real", [] { return word(0x7F61B1E6u, OT_REAL); }, "", nullptr, "push_const_float 10",
       "multassign_float {m}, 0", float_text(3e38f), RT_ERR_OVERFLOW},
      {"double", [&] { return double_item(1e308); }, "", nullptr, "push_const_double 10",
       "multassign_double {m}, 0", "1e+308", RT_ERR_OVERFLOW},
  };
  run_all(cases);
}

// Same operands as the two overflow cases above, but here the error is still expected while the
// target takes infinity.
TEST_F(StoreRun, AbsorbedOverflowStoresTheResult) {
  rt_vm_state(ctx_)->errors_absorbed = 1;
  const std::vector<StoreCase> cases = {
      {"real", [] { return word(0x7F61B1E6u, OT_REAL); }, "", nullptr, "push_const_float 10",
       "multassign_float {m}, 0", "inf", RT_ERR_OVERFLOW},
      {"double", [&] { return double_item(1e308); }, "", nullptr, "push_const_double 10",
       "multassign_double {m}, 0", "inf", RT_ERR_OVERFLOW},
  };
  assemble_cases(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    for (uint16_t mode = 0; mode <= 2; ++mode) {
      // A fresh copy for each mode, so nothing a run does to its case reaches the next one.
      StoreCase absorbed = cases[i];
      run_case(absorbed, i, mode);
    }
  }
}

}  // namespace

namespace {

// Strings assigned back and forth in a loop, in modes 0 and 2: each variable
// ends with a text of its own and nothing else stays allocated.
TEST_F(StoreRun, StringAssignmentLoopOwnsEveryTextOnce) {
  // The pushed address must fit the mode: the _lv push goes with mode 0, the _rp push with mode 2.
  // The first pass puts "second" into ls_a and then copies it back into ls_b; later passes replace
  // equal texts, so only ownership can go wrong. The loop leaves when ll_i is 100.
  assemble(
      "class u_loop\n"
      "  function long of_loop()\n"
      "    local string ls_a\n"
      "    local string ls_b\n"
      "    local long ll_i\n"
      "    push_local_var_lv ll_i\n"
      "    push_const_long 0\n"
      "    assign_long 0\n"
      "  top:\n"
      "    push_local_var ll_i\n"
      "    push_const_long 100\n"
      "    eq_long\n"
      "    jumptrue done\n"
      "    push_local_var_lv ls_a\n"
      "    push_local_var_any ls_b\n"
      "    assign_string 0\n"
      "    push_local_var_rp ls_b\n"
      "    push_local_var_any ls_a\n"
      "    assign_string 2\n"
      "    push_local_var_lv ll_i\n"
      "    incr_long 0, 0\n"
      "    jump top\n"
      "  done:\n"
      "    push_local_var ll_i\n"
      "    return 1, 0\n"
      "  end\n"
      "endclass\n");
  empty_stack();
  // Taken after assembling and before the two texts are made, so neither the code nor anything
  // older counts as a leak.
  const DWORD before = bytes_in_use();
  // References to the variables themselves, in declaration order, so the checks after the run see
  // what the loop stored.
  OT_DATA_NODE& a = local("u_loop.of_loop", 0);
  OT_DATA_NODE& b = local("u_loop.of_loop", 1);
  a = text_item("first");
  a.flags = kHeap;
  b = text_item("second");
  b.flags = kHeap;
  EXPECT_EQ(run("u_loop.of_loop"), RT_LOOP_DONE);
  EXPECT_EQ(assigntest::render(ctx_, a), "second");
  EXPECT_EQ(assigntest::render(ctx_, b), "second");
  // Equal text must lie in two blocks; a shared one would be freed twice by the drops below.
  EXPECT_NE(a.value, b.value);
  EXPECT_EQ(static_cast<int32_t>(local("u_loop.of_loop", 2).value), 100);
  refpak::drop_value(ctx_, &a);
  refpak::drop_value(ctx_, &b);
  // With 100 passes of two stores each, an old text that was not freed even once would leave the
  // count higher.
  EXPECT_EQ(bytes_in_use(), before);
}

}  // namespace
