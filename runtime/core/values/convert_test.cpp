// Conversion and concatenation instructions run in assembled routines:
// the numeric conversions of every pair of types, strings, characters and
// character arrays, the any-typed conversions with their errors, and the
// concatenation of strings and of blobs.
#include "core/instructions/instruction_case_fixture.h"
#include "kvplat_base.h"
#include "core/api/obinst.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"

namespace {

// Runs short instruction sequences and compares the value they leave, and the runtime error where
// one is named, with an expected text. Most tests pass a table to check from the fixture's base,
// each row holding the code, the printed result and an optional error code; declarations of local
// variables follow as a second argument. Settings such as balanced_, classes_ and before_each_
// have to be made before check is called. Where the wording of an error matters, error_text is
// compared with the expected message after cp932 has brought it into the runtime's encoding.
class Convert : public casetest::InstructionCases {
 protected:
  static std::string cp932(const std::string& utf8) {
    char out[512] = {};
    const int n = kvplat_utf8_to_cp932(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
    // A count of zero or less gives the empty string; cast to size_t, a negative one would become
    // a huge length.
    return n > 0 ? std::string(out, static_cast<size_t>(n)) : std::string();
  }
  // The pointer is null when there is no error text, and a std::string must not be built from
  // null, so that case reads as empty.
  std::string error_text() const { return rt_vm_state(ctx_)->rt_error_text ? std::string(rt_vm_state(ctx_)->rt_error_text) : std::string(); }
};

// Narrowing keeps the low bits: 40000 becomes 40000 - 65536 = -25536 as an integer, 4000000000
// becomes 4000000000 - 4294967296 = -294967296 as a long, and 1e10 leaves 10000000000 - 2 *
// 4294967296 = 1410065408. Doubles and reals lose their fraction toward zero (-2.7 to -2), while
// the decimal 12.5 rounds to 13, so the two kinds of source must not share an expectation. A NULL
// source keeps its flag and still gets a defined value, zero.
TEST_F(Convert, NumbersBetweenFixedTypes) {
  check({
      {"push_const_int -1\ncnv_int_to_ulong 1", "unsignedlong 4294967295"},  // sign-extended
      {"push_const_int -1\ncnv_int_to_uint 1", "unsignedinteger 65535"},
      {"push_const_int -5\ncnv_int_to_long 1", "long -5"},
      {"push_const_uint 65535\ncnv_uint_to_long 1", "long 65535"},  // zero-extended
      {"push_const_uint 65535\ncnv_uint_to_int 1", "integer -1"},
      {"push_const_long 65536\ncnv_long_to_int 1", "integer 0"},
      {"push_const_long 70000\ncnv_long_to_int 1", "integer 4464"},
      {"push_const_long -1\ncnv_long_to_ulong 1", "unsignedlong 4294967295"},
      {"push_const_ulong 4000000000\ncnv_ulong_to_long 1", "long -294967296"},
      {"push_const_ulong 4000000000\ncnv_ulong_to_double 1", "double 4e+09"},
      {"push_const_ulong 70000\ncnv_ulong_to_uint 1", "unsignedinteger 4464"},
      {"push_const_int -5\ncnv_int_to_double 1", "double -5"},
      {"push_const_uint 65535\ncnv_uint_to_float 1", "real 65535"},
      {"push_const_long 16777217\ncnv_long_to_float 1", "real 16777216"},  // nearest real
      {"push_const_double -2.7\ncnv_double_to_int 1", "integer -2"},
      {"push_const_double 40000.0\ncnv_double_to_int 1", "integer -25536"},
      {"push_const_double 1e10\ncnv_double_to_long 1", "long 1410065408"},  // low 32 bits
      {"push_const_double -1\ncnv_double_to_ulong 1", "unsignedlong 4294967295"},
      {"push_const_double 0.1\ncnv_double_to_float 1", "real 0.1"},
      {"push_const_float 1.5\ncnv_float_to_double 1", "double 1.5"},
      {"push_const_float -3.9\ncnv_float_to_int 1", "integer -3"},
      {"push_const_int -5\ncnv_int_to_dec 1", "decimal -5"},
      {"push_const_ulong 4000000000\ncnv_ulong_to_dec 1", "decimal 4000000000"},
      {"push_const_double 2.5\ncnv_double_to_dec 1", "decimal 2.500000000000000000"},  // places the magnitude allows
      {"push_const_float 0.5\ncnv_float_to_dec 1", "decimal 0.500000000000000000"},
      {"push_const_dec 1.5\ncnv_dec_to_double 1", "double 1.5"},
      {"push_const_dec 12.5\ncnv_dec_to_long 1", "long 13"},  // the decimal library rounds
      {"push_const_dec -2.25\ncnv_dec_to_float 1", "real -2.25"},
      {"push_null 1\ncnv_int_to_dec 1", "NULL decimal 0.00"},  // the zero decimal
      {"push_null 2\ncnv_long_to_double 1", "NULL double 0"},
      {"push_null 5\ncnv_dec_to_long 1", "NULL long 0"},
      // The node W1 deep is converted in place.
      {"push_const_int 7\npush_const_long 1\ncnv_int_to_long 2\npop", "long 7"},
      {"push_const_double 2.5\nconv_dbl_rvalue_to_ptr 1", "double 2.5"},
      {"push_const_dec 2.5\nconv_dec_rvalue_to_ptr 1", "decimal 2.5"},
  });
}

// A text that is present but empty differs from no text: character 0 gives the empty string, a
// NULL character gives a NULL string without one. In the bounded cases the upper bound is pushed
// first and the lower one last, and depth 3 counts both. Bounds 1 to 3 leave three places, so
// "abcdef" is cut to "abc"; bounds 2 to 5 leave four, and "ab" comes back without padding.
TEST_F(Convert, StringsCharactersAndCharacterArrays) {
  check({
      {"push_const_string \"abc\"\ncnv_string_to_char 1, 0", "character 97"},
      {"push_const_string \"\"\ncnv_string_to_char 1, 0", "character 0"},
      {"push_null 6\ncnv_string_to_char 1, 0", "NULL character 0"},
      {"push_const_int 65\ncnv_char_to_string 1", "string \"A\""},
      {"push_const_int 0\ncnv_char_to_string 1", "string \"\""},
      {"push_null 18\ncnv_char_to_string 1", "NULL string none"},
      {"push_const_string \"ab\"\ncnv_string_to_chararray 1, 0\ncnv_chararray_to_string 1", "string \"ab\""},
      {"push_const_string \"abcdef\"\npush_const_long 3\npush_const_long 1\n"
       "cnv_string_to_bounded_chararray 3, 0\ncnv_chararray_to_string 1",
       "string \"abc\""},  // cut at the bounds
      {"push_const_string \"ab\"\npush_const_long 5\npush_const_long 2\n"
       "cnv_string_to_bounded_chararray 3, 0\ncnv_chararray_to_string 1",
       "string \"ab\""},
      {"push_null 18\ncnv_chararray_to_string 1", "NULL string none"},
  });
}

// W2 is 1 in these cases, so the handler frees the text after reading its first byte.
// copy_const_string has to come first, because free_text passes over the text of a constant. The
// second case converts the node below a long, and the pop then uncovers the result.
TEST_F(Convert, TemporaryTextsAreFreed) {
  balanced_ = true;
  check({
      {"push_const_string \"abc\"\ncopy_const_string 1\ncnv_string_to_char 1, 1", "character 97"},
      {"push_const_string \"xyz\"\ncopy_const_string 1\npush_const_long 1\ncnv_string_to_char 2, 1\npop",
       "character 120"},
  });
}

// Here the type is found in the value itself, not in the instruction. A string is refused even
// when it spells a number: "5" does not become 5. After a refusal the expected result is the
// unconverted source, so the handlers must leave the node alone when they report an error. A NULL
// of a numeric type converts like a value, but an uninitialised any, a void and an array each have
// an error of their own.
TEST_F(Convert, AnyTypedValuesToNumbers) {
  check({
      {"push_const_long 70000\ncnv_any_to_int 1", "integer 4464"},
      {"push_const_int -1\ncnv_any_to_ulong 1", "unsignedlong 4294967295"},
      {"push_const_double 40000.0\ncopy_const_double 1\ncnv_any_to_int 1", "integer -25536"},
      {"push_const_double 2.5\ncopy_const_double 1\ncnv_any_to_dec 1", "decimal 2.500000000000000000"},
      {"push_const_dec 1.25\ncopy_const_dec 1\ncnv_any_to_double 1", "double 1.25"},
      {"push_const_long 3\ncnv_any_to_long 1", "long 3"},  // already the target
      {"push_null 2\ncnv_any_to_dec 1", "NULL decimal 0.00"},
      {"push_const_string \"5\"\ncnv_any_to_long 1", "string \"5\"", RT_ERR_ANY_CONVERT},
      {"push_null 8\ncnv_any_to_long 1", "NULL any none", RT_ERR_ANY_UNINITIALISED},
      {"push_null 0\ncnv_any_to_double 1", "NULL void none", RT_ERR_VOID_IN_EXPRESSION},
      {"push_const_string \"ab\"\ncnv_string_to_chararray 1, 0\ncnv_any_to_long 1", "array character descriptor",
       RT_ERR_ANY_ARRAY},
  });
}

// Targets that are not numbers accept their own type and convert little else: a time is no date
// and the long 1 is no boolean. The text target is wider and takes strings, characters and
// character arrays, though not numbers. A string given to the character target yields its first
// byte, 120 for "xy".
TEST_F(Convert, AnyTypedValuesCheckedOrTurnedIntoTexts) {
  check({
      {"push_const_date date 2024-01-31\ncnv_any_to_date 1", "date 2024-01-31"},
      {"push_const_time time 13:45:07\ncnv_any_to_date 1", "time 13:45:07.000000", RT_ERR_ANY_CONVERT},
      {"push_const_bool true\ncnv_any_to_bool 1", "boolean true"},
      {"push_const_long 1\ncnv_any_to_bool 1", "long 1", RT_ERR_ANY_CONVERT},
      {"push_const_string \"ab\"\nblob 0\ncnv_any_to_binary 1", "blob 2 \"ab\""},
      {"push_null 0\ncnv_any_to_time 1", "NULL void none", RT_ERR_VOID_IN_EXPRESSION},
      {"push_const_string \"ab\"\ncnv_any_to_string 1", "string \"ab\""},
      {"push_const_string \"B\"\ncnv_string_to_char 1, 0\ncnv_any_to_string 1", "string \"B\""},
      {"push_const_string \"ab\"\ncnv_string_to_chararray 1, 0\ncnv_any_to_string 1", "string \"ab\""},
      {"push_const_long 1\ncnv_any_to_string 1", "long 1", RT_ERR_ANY_CONVERT},
      {"push_const_string \"xy\"\ncopy_const_string 1\ncnv_any_to_char 1", "character 120"},
      {"push_null 6\ncnv_any_to_char 1", "NULL character 0"},
      {"push_const_long 1\ncnv_any_to_char 1", "long 1", RT_ERR_ANY_CONVERT},
  });
}

// Enumerated and object targets (W2 a class id) refuse what is no value
// of a class.
TEST_F(Convert, AnyTypedValuesToClassesRefuseOtherTypes) {
  // The class id is looked up by name at run time, so the instructions are put together as strings
  // instead of being written as literals.
  const std::string nvo = std::to_string(kvtest::system_class(ctx_, "nonvisualobject"));
  const std::string to_object = "cnv_any_to_object 1, " + nvo;
  const std::string to_enum = "cnv_any_to_enum 1, " + nvo;
  // The table below receives pointers from c_str(), so these strings are kept in a local array
  // that outlives the call to check.
  const std::string codes[] = {
      "push_const_long 5\n" + to_object,
      "push_null 0\n" + to_object,
      "push_const_string \"a\"\n" + to_enum,
      "push_null 0\n" + to_enum,
      "push_const_string \"ab\"\ncnv_string_to_chararray 1, 0\n" + to_enum,
  };
  check({
      {codes[0].c_str(), "long 5", RT_ERR_ANY_CONVERT},
      {codes[1].c_str(), "NULL void none", RT_ERR_VOID_IN_EXPRESSION},
      {codes[2].c_str(), "string \"a\"", RT_ERR_ANY_CONVERT},
      {codes[3].c_str(), "NULL void none", RT_ERR_VOID_IN_EXPRESSION},
      {codes[4].c_str(), "array character descriptor", RT_ERR_ANY_ARRAY},
  });
  // Only the error reported last can be read here, which is the array case at the end of the
  // table; a failing case added after it would change the expected text.
  EXPECT_EQ(error_text(), cp932("Any 型変数では配列は期待されていません"));
}

// u_item is class 32768, its descendant u_sub 32769.
TEST_F(Convert, AnyTypedReferencesPassForTheTargetClassOrADescendant) {
  classes_ = "class u_item : nonvisualobject\nendclass\nclass u_sub : u_item\nendclass\n";
  // The callback fills the variables for the case about to run. Index 0 is item and index 1 is
  // sub, the order of the local declarations below; empty gets no instance.
  before_each_ = [this](const std::string& name) {
    // The cases spell class ids as literals, so a different numbering has to show up here first.
    // ASSERT_EQ returns from the callback only, not from the test.
    ASSERT_EQ(asm_.classes.at("u_sub"), 32769);
    local(name, 0).value = asmtest::word_of(ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, 32768)));
    local(name, 1).value = asmtest::word_of(ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, 32769)));
  };
  // The instance decides, not the declared type alone: a u_sub passes as a u_item and still prints
  // as u_sub, while a u_item is refused as a u_sub. A variable without an instance passes even for
  // the descendant class, since there is no object that could be of the wrong class.
  check(
      {
          {"push_local_var sub\ncnv_any_to_object 1, 32768", "u_sub instance"},
          {"push_local_var item\ncnv_any_to_object 1, 32768", "u_item instance"},
          {"push_local_var item\ncnv_any_to_object 1, 32769", "u_item instance", RT_ERR_ANY_CONVERT},
          {"push_local_var empty\ncnv_any_to_object 1, 32769", "u_item none"},
      },
      "    local u_item item\n    local u_sub sub\n    local u_item empty\n");
  // The last case succeeds, so the text read here is still the one from the refusal before it.
  EXPECT_EQ(error_text(), cp932("Any 型の変数 u_item を u_sub に変換できません"));
}

// The message has to be read after every single case, so this test assembles and runs its cases
// itself instead of handing them to check.
TEST_F(Convert, ConversionErrorsNameBothTypes) {
  const struct {
    const char* code;
    const char* text;
  } cases[] = {
      {"push_const_string \"5\"\ncnv_any_to_long 1", "Any 型の変数 string を long に変換できません"},
      {"push_null 8\ncnv_any_to_double 1",
       "Any 型の変数 any を double に変換できません。値が初期化されない可能性があります。"},
      {"push_const_time time 13:45:07\ncnv_any_to_date 1", "Any 型の変数 time を date に変換できません"},
  };
  // Only the code of these entries is used; the expected result stays empty because the message is
  // what gets compared.
  std::vector<casetest::Case> runs;
  for (const auto& c : cases) runs.push_back({c.code, ""});
  std::string text = "class u_cases : nonvisualobject\n";
  // Case i becomes the function c0, c1 and so on of one class, in table order, so that run_case(i)
  // and cases[i] speak of the same code.
  for (size_t i = 0; i < runs.size(); ++i)
    text += "  function long c" + std::to_string(i) + "()\n    " + indent(runs[i].code) + "\n  end\n";
  assemble(text + "endclass\n");
  for (size_t i = 0; i < runs.size(); ++i) {
    run_case(i);
    EXPECT_EQ(error_text(), cp932(cases[i].text)) << cases[i].code;
    // A refused conversion leaves its operand on the stack, which has to go before the next case
    // runs.
    clear_stack();
  }
}

// The concatenation leaves both operands where they are, hence the pop_pop after it. In the string
// cases the left operand is a constant, a missing text or NULL, so nothing can grow in place and
// the general path is taken. The long 0 stands for a missing text: a node that is not NULL but has
// a zero value word. Two of them end in an error, whereas one NULL operand makes the result NULL
// without any.
TEST_F(Convert, ConcatenationIntoTheCallResult) {
  check({
      {"push_const_string \"ab\"\npush_const_string \"cd\"\ncat_string\npop_pop", "string \"abcd\""},
      {"push_const_string \"\"\npush_const_string \"cd\"\ncat_string\npop_pop", "string \"cd\""},
      // A missing text counts as empty; two missing texts give no text.
      {"push_const_long 0\npush_const_string \"cd\"\ncat_string\npop_pop", "string \"cd\""},
      {"push_const_long 0\npush_const_long 0\ncat_string\npop_pop", "string none", RT_ERR_STRING_TOO_LONG},
      {"push_null 6\npush_const_string \"cd\"\ncat_string\npop_pop", "NULL string none"},
      {"push_const_string \"ab\"\nblob 0\npush_const_string \"c\"\nblob 0\ncat_binary\npop_pop",
       "blob 3 \"abc\""},
      {"push_const_string \"ab\"\nblob 0\npush_null 11\ncat_binary\npop_pop", "NULL blob none"},
  });
}

// s = s + x grows the variable's own text; every other shape of the
// statement takes a new text, and the results read the same either way.
TEST_F(Convert, ConcatenationAssignedToItsLeftOperand) {
  // The variable gets a copy, not the constant itself, because only a heap text that the item owns
  // may grow in place.
  const std::string set_s = "push_local_var_lv ls_s\npush_const_string \"ab\"\ncopy_const_string 1\nassign_string 0\n";
  // This is the shape the append in place looks for: the target's address lies below the two
  // operands, the left operand is the target's own text, and the pops and the store follow
  // directly.
  const auto append = [](const char* right) {
    return std::string("push_local_var_lv ls_s\npush_local_var ls_s\n") + right +
           "\ncat_string\npop_pop\nassign_string 0\n";
  };
  const std::string read_s = "push_local_var ls_s\ncopy_lvalue_string 1";
  std::string grown = set_s, expected = "ab";
  // Forty pieces of 10 bytes bring the text to 402 bytes. When a block is too small, half as much
  // again is requested: the first append needs 2 + 10 + 1 = 13 bytes and would ask for 13 + 6 =
  // 19. Most later appends can then use spare room, so both branches are exercised.
  for (int i = 0; i < 40; ++i) {  // past the block's first sizes
    grown += append("push_const_string \"0123456789\"");
    expected += "0123456789";
  }
  // The target is ls_t while the left operand belongs to ls_s, so the value words differ and a new
  // text is made. Growing here would change ls_s, which is why both variables are read back below.
  const std::string into_t =
      "push_local_var_lv ls_t\npush_local_var ls_s\npush_const_string \"x\"\ncat_string\npop_pop\nassign_string 0\n";
  // Appending ls_s to itself puts the piece inside the block that would grow and perhaps move, so
  // it takes the general path; doing it twice doubles "ab" to "abab" and then to "abababab". A
  // NULL piece makes the variable NULL, and an empty piece copies nothing but the terminator. The
  // temporary strings behind c_str() live until this whole call ends.
  check(
      {
          {(grown + read_s).c_str(), ("string \"" + expected + "\"").c_str()},
          {(set_s + append("push_local_var ls_s") + read_s).c_str(), "string \"abab\""},
          {(set_s + append("push_local_var ls_s") + append("push_local_var ls_s") + read_s).c_str(),
           "string \"abababab\""},
          {(set_s + into_t + read_s).c_str(), "string \"ab\""},
          {(set_s + into_t + "push_local_var ls_t\ncopy_lvalue_string 1").c_str(), "string \"abx\""},
          {(set_s + append("push_null 6") + read_s).c_str(), "NULL string none"},
          {(set_s + append("push_const_string \"\"") + read_s).c_str(), "string \"ab\""},
      },
      "    local string ls_s\n    local string ls_t\n");
}

// A run of appends to one text keeps its length from one append to the
// next; any other instruction that may change the text ends the run, so a
// text replaced in between (by a block that may lie where the old one did)
// is measured again. Double-byte characters are appended whole.
TEST_F(Convert, RunsOfAppendsMeasureTheTextOnce) {
  // Gives the variable a fresh copy of the text, which ends a run of appends.
  const auto assign_s = [](const char* text) {
    return std::string("push_local_var_lv ls_s\npush_const_string \"") + text +
           "\"\ncopy_const_string 1\nassign_string 0\n";
  };
  const auto append = [](const char* piece) {
    return std::string("push_local_var_lv ls_s\npush_local_var ls_s\npush_const_string \"") + piece +
           "\"\ncat_string\npop_pop\nassign_string 0\n";
  };
  // for ll_i = 1 to count: s = s + piece (labels numbered by the count)
  const auto loop = [&](int count, const char* piece) {
    // Two loops in one routine need different counts, or their labels would collide; this is why
    // the cases below use 100 with 101, and 30 with 31 and 32.
    const std::string top = "top" + std::to_string(count), done = "done" + std::to_string(count);
    return "push_local_var_lv ll_i\npush_const_long 1\nassign_long 0\n" + top +
           ":\npush_local_var ll_i\npush_const_long " + std::to_string(count) + "\nle_long\njumpfalse " + done + "\n" +
           append(piece) + "push_local_var_lv ll_i\nincr_long 0, 0\njump " + top + "\n" + done + ":\n";
  };
  const std::string read_s = "push_local_var ls_s\ncopy_lvalue_string 1";
  const auto repeat = [](const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
  };
  // The expected texts are built from raw bytes, two for each double-byte character: 300 of them
  // make 600 bytes, and after "ab" the text is 602 bytes long.
  std::string kana;
  for (int i = 0; i < 300; ++i) kana += "\x82\xa0";
  std::string mixed = "ab";
  // Pieces of three bytes make the double-byte characters start at even and odd offsets in turn.
  for (int i = 0; i < 100; ++i) mixed += "\x82\xa0x";
  // Pieces of 15 bytes are copied by the loop, while those of 16 and 17 go through memcpy; at 16
  // the count stops exactly on the terminator and strlen adds 0. The replacement cases would
  // expose a stale length: "abcdefgh" has 8 bytes, and if that were still used after "q" is
  // assigned, the "z" would land behind the terminator and the text would read "q" instead of
  // "qz". The last case does the same with an empty text after 102 bytes.
  check(
      {
          {(assign_s("ab") + loop(300, "\\x82\\xa0") + read_s).c_str(), ("string \"ab" + kana + "\"").c_str()},
          {(assign_s("ab") + loop(100, "\\x82\\xa0") + loop(101, "x") + read_s).c_str(),
           ("string \"ab" + kana.substr(0, 200) + std::string(101, 'x') + "\"").c_str()},
          {(assign_s("ab") + loop(100, "\\x82\\xa0x") + read_s).c_str(), ("string \"" + mixed + "\"").c_str()},
          // Pieces around the length up to which they are copied byte by byte.
          {(assign_s("ab") + loop(30, "0123456789abcde") + loop(31, "0123456789abcdef") +
            loop(32, "0123456789abcdefg") + read_s).c_str(),
           ("string \"ab" + repeat("0123456789abcde", 30) + repeat("0123456789abcdef", 31) +
            repeat("0123456789abcdefg", 32) + "\"").c_str()},
          // Replaced by shorter texts between two appends.
          {(assign_s("abcdef") + append("gh") + assign_s("q") + append("z") + read_s).c_str(), "string \"qz\""},
          {(assign_s("abcdef") + append("gh") + assign_s("q") + assign_s("r") + append("z") + read_s).c_str(),
           "string \"rz\""},
          {(assign_s("abcdef") + append("gh") + assign_s("abcdefghijk") + assign_s("q123456789") + append("z") +
            read_s).c_str(),
           "string \"q123456789z\""},
          {(assign_s("ab") + loop(50, "cd") + assign_s("") + append("z") + read_s).c_str(), "string \"z\""},
      },
      "    local string ls_s\n    local long ll_i\n");
}

}  // namespace
