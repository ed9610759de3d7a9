// Built-in function instructions run in assembled routines: the numeric
// functions with their domain errors, remainder, minimum and maximum of
// each type, the any-typed forms, and the string and blob functions with
// the validity tests.
#include <cmath>

#include "instruction_case_fixture.h"
#include "kvplat_responder.h"
#include "winuser.h"

namespace {

using casetest::Case;

// The class adds nothing to the shared fixture; it only groups the cases. A row holds the
// instructions to run, the expected result as type and value, and in a third place the runtime
// error the row must end with, if one is expected. A NULL result still shows its value word, so a
// row such as "NULL integer -1" fixes what lies under the NULL flag too.
class Builtins : public casetest::InstructionCases {};

// int rounds down instead of cutting off the fraction: -2.5 gives -3. The range is tested after
// that rounding: 32767.9 becomes 32767 and fits 16 bits, while -32768.5 becomes -32769, does not
// fit and gives 0.
TEST_F(Builtins, NumericFunctionsOfOneArgument) {
  // Rows at the edges: abs_long returns the smallest long unchanged, because 2147483648 does not
  // fit 32 signed bits. fact gives 1 for 0 and for negative arguments, and NULL from 171 on, where
  // the product exceeds a double. inthigh and intlow split the long into 0x1234 = 4660 and 0x5678
  // = 22136; each half is read as signed, so the high half of -1 is -1.
  check({
      {"push_const_double -2.5\nint", "integer -3"},
      {"push_const_double 40000.0\nint", "integer 0"},
      {"push_const_double 32767.9\nint", "integer 32767"},
      {"push_const_double -32768.5\nint", "integer 0"},
      {"push_const_long -5\nabs_long", "long 5"},
      {"push_const_long -2147483648\nabs_long", "long -2147483648"},
      {"push_const_double -2.5\nabs_double", "double 2.5"},
      {"push_const_dec -1.25\nabs_dec", "decimal 1.25"},
      {"push_const_double 1.2\nceiling", "double 2"},
      {"push_const_double -1.2\nceiling", "double -1"},
      {"push_const_double 0\ncos", "double 1"},
      {"push_const_double 0\nsin", "double 0"},
      {"push_const_double 0\ntan", "double 0"},
      {"push_const_double 1\nexp", "double 2.718281828459045"},
      {"push_const_double 0\nexp", "double 1"},
      {"push_const_double 2\npi", "double 6.283185307179586"},
      {"push_const_int 10\nfact", "double 3628800"},
      {"push_const_int 171\nfact", "NULL double 0"},
      {"push_const_int -5\nfact", "double 1"},
      {"push_const_int 0\nfact", "double 1"},
      {"push_null 1\nfact", "NULL double 0"},
      {"push_const_long 305419896\ninthigh", "integer 4660"},  // 0x12345678
      {"push_const_long 305419896\nintlow", "integer 22136"},
      {"push_const_long -1\ninthigh", "integer -1"},
      {"push_null 2\nintlow", "NULL integer -1"},
  });
}

// The product 170 * 169 * ... * 2 in double precision.
TEST_F(Builtins, FactorialOfTheLargestArgumentIsFinite) {
  // The product is near 7.3e306, still below the largest double of about 1.8e308; one more factor
  // of 171 would pass it. All sixteen digits are compared, so multiplying in another order can
  // change the last ones and fail the row.
  check({{"push_const_int 170\nfact", "double 7.257415615307999e+306"}});
}

// A refused argument stays on the stack as the result and RT_ERR_NEGATIVE_VALUE is raised, so both
// are checked in one row. Zero is treated differently by each function: log refuses it, logten
// gives 0 without an error, and sqrt accepts it.
TEST_F(Builtins, LogarithmsAndRootRefuseTheirDomainWithTheArgumentKept) {
  check({
      {"push_const_double 0\nlog", "double 0", RT_ERR_NEGATIVE_VALUE},
      {"push_const_double -1\nlog", "double -1", RT_ERR_NEGATIVE_VALUE},
      {"push_const_double 1\nlog", "double 0"},
      {"push_const_double 0\nlogten", "double 0"},
      {"push_const_double -1\nlogten", "double -1", RT_ERR_NEGATIVE_VALUE},
      {"push_const_double 1000\nlogten", "double 3"},
      {"push_const_double 0\nsqrt", "double 0"},
      {"push_const_double -4\nsqrt", "double -4", RT_ERR_NEGATIVE_VALUE},
      {"push_const_double 16\nsqrt", "double 4"},
  });
}

// A remainder takes the sign of the left operand: -7 by 2 gives -1, and -5.5 by 2 gives -1.5.
// Division by zero raises the error and leaves the left operand for long and double, but a zero
// for decimal. With a NULL operand the result is NULL over the left operand's value, as in "NULL
// long 5".
TEST_F(Builtins, RemainderMinimumAndMaximumOfEachType) {
  // The smallest long by -1 has its own row because its quotient, 2147483648, overflows a long
  // even though the remainder is 0. The unsigned rows use values with the top bit set: read as
  // signed, 4000000000 would be negative and min_ulong would choose it over 1, and 4294967295
  // would be -1, leaving remainder 0 where 7 is expected.
  check({
      {"push_const_long -7\npush_const_long 2\nmod_long", "long -1"},
      {"push_const_long 7\npush_const_long 0\nmod_long", "long 7", RT_ERR_DIVIDE_BY_ZERO},
      {"push_const_long -2147483648\npush_const_long -1\nmod_long", "long 0"},
      {"push_const_ulong 4000000000\npush_const_ulong 7\nmod_ulong", "unsignedlong 3"},
      {"push_const_ulong 7\npush_const_ulong 4294967295\nmod_ulong", "unsignedlong 7"},
      {"push_const_double 5.5\npush_const_double 2\nmod_double", "double 1.5"},
      {"push_const_double -5.5\npush_const_double 2\nmod_double", "double -1.5"},
      {"push_const_double 1\npush_const_double 0\nmod_double", "double 1", RT_ERR_DIVIDE_BY_ZERO},
      {"push_const_dec 7.5\npush_const_dec 2\nmod_dec", "decimal 1.5"},
      {"push_const_dec 7.5\npush_const_dec 0.00\nmod_dec", "decimal 0.00", RT_ERR_DIVIDE_BY_ZERO},  // the zero decimal
      {"push_const_long 5\npush_null 2\nmin_long", "NULL long 5"},
      {"push_null 2\npush_const_long 5\nmod_long", "NULL long 0"},
      {"push_const_long 3\npush_const_long -4\nmin_long", "long -4"},
      {"push_const_long 3\npush_const_long -4\nmax_long", "long 3"},
      {"push_const_ulong 4000000000\npush_const_ulong 1\nmin_ulong", "unsignedlong 1"},
      {"push_const_ulong 4000000000\npush_const_ulong 1\nmax_ulong", "unsignedlong 4000000000"},
      {"push_const_double 1.5\npush_const_double 2\nmin_double", "double 1.5"},
      {"push_const_double 1.5\npush_const_double 2\nmax_double", "double 2"},
      {"push_const_dec 1.5\npush_const_dec 1.25\nmin_dec", "decimal 1.25"},
      {"push_const_dec 1.5\npush_const_dec 1.25\nmax_dec", "decimal 1.5"},
  });
}

// The result keeps the type of the operand: long in, long out, and double in, double out. A long
// fits the 32-bit value word of a node but a double does not, so the double rows first give the
// operand data of its own with copy_const_double.
TEST_F(Builtins, AnyTypedFormsGoThroughTheOperators) {
  check({
      {"push_const_long -3\nabs_any", "long 3"},
      {"push_const_double -1.5\ncopy_const_double 1\nabs_any", "double 1.5"},
      {"push_const_double 1.2\ncopy_const_double 1\nceiling_any", "double 2"},
      {"push_const_long 7\npush_const_long 3\nmod_any", "long 1"},
      {"push_const_long 7\npush_const_long 3\nmin_any", "long 3"},
      {"push_const_long 7\npush_const_long 3\nmax_any", "long 7"},
  });
}

// The result is the generator's value modulo the argument, plus 1, which gives 1 up to the
// argument. The third value shows it: 6334 modulo 100 is 34, so the row expects 35, where scaling
// the value into the range would give 20. An argument of 0 gives 0.
TEST_F(Builtins, RandomNumbersComeFromTheFifteenBitGenerator) {
  // The generator's first values after seeding with 1 are 41, 18467, 6334.
  ot_randomize(nullptr, 1);
  // The rows draw from one sequence, so their order matters: a row added, removed or moved among
  // the first three changes the values that the later ones see. The last two hold for whatever
  // value is drawn.
  check({
      {"push_const_long 32768\nrand_long", "long 42"},
      {"push_const_long 32768\nrand_long", "long 18468"},
      {"push_const_long 100\nrand_long", "long 35"},
      {"push_const_long 1\nrand_long", "long 1"},
      {"push_const_long 0\nrand_long", "long 0"},
  });
}

// Stands in for the user at a message box: it copies the text of the box into the string that arg
// points to. That string must therefore live for as long as the responder is set.
int CALLBACK keep_box(LPCSTR, LPCSTR text, UINT, void* arg) {
  *static_cast<std::string*>(arg) = text;
  // Answering Ignore lets the routine run on past the box, so that the row can still check the
  // stack.
  return IDIGNORE;
}

// Never emitted: the assertion box reports it and the stack stays.
TEST_F(Builtins, RandomDoubleIsAnInternalError) {
  std::string box;
  kvplat_set_responder(keep_box, &box);
  check({{"push_const_double 2.5\nrand_double", "double 2.5"}});
  // Removed before box goes out of scope, as the responder holds its address.
  kvplat_set_responder(nullptr, nullptr);
  // Only fragments are looked for, so the rest of the wording is free to differ; the whole text is
  // printed when one is absent.
  EXPECT_NE(box.find("RAND_DOUBLE should not be generated"), std::string::npos) << box;
  EXPECT_NE(box.find("sfintfun"), std::string::npos) << box;
}

// The operand 0 after an opcode says that the argument is not a temporary, so the handler leaves
// its data alone. NULL arguments leave different words under the flag: -1 for asc and the lengths,
// and 0, printed as none, for texts and blobs.
TEST_F(Builtins, StringAndBlobFunctions) {
  // Doubled backslashes leave the escape to the assembler, while the expected texts hold the bytes
  // themselves. Lengths count bytes, so two double-byte characters give 4. The tab rows show that
  // trim takes off blanks only.
  check({
      {"push_const_string \"A\"\nasc 0", "integer 65"},
      {"push_const_string \"\"\nasc 0", "integer 0"},
      {"push_const_string \"\\x82\\xa0\"\nasc 0", "integer 130"},  // the lead byte
      {"push_null 6\nasc 0", "NULL integer -1"},
      {"push_const_string \"ab\"\nblob 0", "blob 2 \"ab\""},
      {"push_null 6\nblob 0", "NULL blob none"},
      {"push_const_string \"abc\"\nlen_string 0", "long 3"},
      {"push_const_string \"\\x82\\xa0\\x82\\xa2\"\nlen_string 0", "long 4"},
      {"push_null 6\nlen_string 0", "NULL long -1"},
      {"push_const_string \"abc\"\nblob 0\nlen_binary 0", "long 3"},
      {"push_null 11\nlen_binary 0", "NULL long -1"},
      {"push_const_string \"  a b  \"\ntrim 0", "string \"a b\""},
      {"push_const_string \"\\tab\\t\"\ntrim 0", "string \"\tab\t\""},
      {"push_const_string \"  a \"\nlefttrim 0", "string \"a \""},
      {"push_const_string \"  a \"\nrighttrim 0", "string \"  a\""},
      {"push_const_string \"   \"\ntrim 0", "string \"\""},
      {"push_null 6\ntrim 0", "NULL string none"},
      {"push_const_string \"AbC\\x82\\x60\"\nlower 0", "string \"abc\x82\x60\""},  // double-byte kept
      {"push_const_string \"abc\\x82\\x81\"\nupper 0", "string \"ABC\x82\x81\""},
      {"push_null 6\nupper 0", "NULL string none"},
  });
}

// Here the operand is 1, and copy_const_string has made a copy that the handler must free. Each
// handler works out its answer before it releases the data; in the other order asc would read the
// first byte, 'x' = 120, from freed memory.
TEST_F(Builtins, TemporaryArgumentsAreFreedOnceRead) {
  balanced_ = true;
  check({
      {"push_const_string \"abc\"\ncopy_const_string 1\nlen_string 1", "long 3"},
      {"push_const_string \"xyz\"\ncopy_const_string 1\nasc 1", "integer 120"},
      {"push_const_string \"12\"\ncopy_const_string 1\nisnumber 1", "boolean true"},
      {"push_const_string \"2024/01/31\"\ncopy_const_string 1\nisdate 1", "boolean true"},
  });
}

// The parsing tests give NULL for a NULL text, with false as the value beneath, whereas isnull
// answers with a plain true or false. An empty text is not NULL, yet it is not a number either.
TEST_F(Builtins, ValidityAndNullTests) {
  // isvalid looks only at whether the value word is nonzero and never follows it as a pointer,
  // which is why a plain long of 4096 can serve as the operand.
  check({
      {"push_const_string \"2024/01/31\"\nisdate 0", "boolean true"},
      {"push_const_string \"2024/13/31\"\nisdate 0", "boolean false"},
      {"push_const_string \"abc\"\nisdate 0", "boolean false"},
      {"push_null 6\nisdate 0", "NULL boolean false"},
      {"push_const_string \"13:45:07\"\nistime 0", "boolean true"},
      {"push_const_string \"25:00:00\"\nistime 0", "boolean false"},
      {"push_const_string \"12.5\"\nisnumber 0", "boolean true"},
      {"push_const_string \"\"\nisnumber 0", "boolean false"},
      {"push_const_string \"1x\"\nisnumber 0", "boolean false"},
      {"push_null 6\nisnumber 0", "NULL boolean false"},
      {"push_null 6\nisnull", "boolean true"},
      {"push_const_long 0\nisnull", "boolean false"},
      {"push_const_long 4096\nisvalid", "boolean true"},
      {"push_const_long 0\nisvalid", "boolean false"},
      {"push_null 2\nisvalid", "NULL boolean false"},
  });
}

}  // namespace
