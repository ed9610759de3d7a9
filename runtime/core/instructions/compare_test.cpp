// Comparison instructions run in assembled routines: each row gives two
// operands and how the left one orders against the right ('<', '=', '>',
// or 'N' for a NULL result); every relation the type has is then checked.
#include "instruction_case_fixture.h"
#include "core/api/obinst.h"

namespace {

// One row stands for up to six cases: the operands are pushed left first, so the right one is on
// top, and order says which relations must hold.
struct Row {
  const char* type;   // opcode suffix: "int" for eq_int, gt_int ...
  const char* left;   // instructions pushing the left operand
  const char* right;  // and the right one
  char order;
  bool ordered = true;  // the type has >, <, >= and <=
};

// The truth of each relation for an ordering ('N': NULL, read as false).
const char* relation_result(const std::string& rel, char order) {
  if (order == 'N') return "NULL boolean false";
  // Worked out from the order sign and not from the handlers' own table, so the two check each
  // other. For '<' the relations ne, lt and le are true and the other three false.
  const bool truth = (rel == "eq" && order == '=') || (rel == "ne" && order != '=') ||
                     (rel == "gt" && order == '>') || (rel == "lt" && order == '<') ||
                     (rel == "ge" && order != '<') || (rel == "le" && order != '>');
  return truth ? "boolean true" : "boolean false";
}

// Operand words of the string, blob and date families (the free marks).
bool has_free_words(const std::string& type) {
  // The comparisons of these types carry two words saying which operands are temporaries; the
  // other opcodes in these tests are written without operands.
  return type == "string" || type == "binary" || type == "date" || type == "time" || type == "datetime";
}

class Compare : public casetest::InstructionCases {
 protected:
  void check_rows(const std::vector<Row>& rows) {
    // The strings are collected first and the pointers to them filled in later. While codes grows
    // it may move its strings, and a short string keeps its characters inside itself, so a pointer
    // taken in the loop could be left dangling.
    std::vector<std::string> codes;
    std::vector<casetest::Case> cases;
    for (const Row& row : rows) {
      for (const char* rel : {"eq", "ne", "gt", "lt", "ge", "le"}) {
        const std::string r = rel;
        // Types without an ordering have only the eq and ne opcodes, so the other four relations
        // are skipped.
        if (!row.ordered && r != "eq" && r != "ne") continue;
        codes.push_back(std::string(row.left) + "\n" + row.right + "\n" + r + "_" + row.type +
                        (has_free_words(row.type) ? " 0, 0" : ""));
        // The expected text can be stored at once because relation_result returns string literals,
        // which never move.
        cases.push_back({nullptr, relation_result(r, row.order)});
      }
    }
    // From here on codes no longer changes, so these pointers hold until check returns.
    for (size_t i = 0; i < cases.size(); ++i) cases[i].code = codes[i].c_str();
    check(cases);
  }
};

TEST_F(Compare, NumbersAndCharactersOrderByTheirType) {
  // Pairs that a wrong reading would reverse: 65535 is above 1 as uint, though the same bits are
  // -1 as int. Decimals compare by value, so 12.50 equals 12.5 despite the extra digit. For char,
  // 97 ('a') comes before 66 ('B') although its code is larger. A NULL on either side makes all
  // six relations NULL, including eq between two NULLs.
  check_rows({
      {"int", "push_const_int 1", "push_const_int 2", '<'},
      {"int", "push_const_int -1", "push_const_int 1", '<'},
      {"uint", "push_const_uint 65535", "push_const_uint 1", '>'},  // the same bits as -1 above
      {"long", "push_const_long -2147483648", "push_const_long 2147483647", '<'},
      {"long", "push_const_long 70000", "push_const_long 70000", '='},
      {"ulong", "push_const_ulong 4000000000", "push_const_ulong 1", '>'},
      {"dec", "push_const_dec 12.50", "push_const_dec 12.5", '='},
      {"dec", "push_const_dec -1.1", "push_const_dec 1", '<'},
      {"float", "push_const_float 1.25", "push_const_float 1.5", '<'},
      {"double", "push_const_double 0.5", "push_const_double -0.5", '>'},
      {"double", "push_const_double 2.5", "push_const_double 2.5", '='},
      // Characters order by collation ('a' before 'B'), equal only when
      // their codes are.
      {"char", "push_const_int 97", "push_const_int 66", '<'},
      {"char", "push_const_int 66", "push_const_int 98", '>'},  // lower case first
      {"int", "push_const_int 97", "push_const_int 97", '='},
      {"long", "push_null 2", "push_const_long 5", 'N'},
      {"long", "push_const_long 5", "push_null 2", 'N'},
      {"double", "push_null 4", "push_null 4", 'N'},  // NULL = NULL is NULL
      {"int", "push_null 1", "push_null 1", 'N'},
  });
}

// These opcodes look only at the 16 bits of the operands: 65535 pushed as uint and -1 pushed as
// int are the same word and so equal. With a NULL operand even ne gives NULL and not true.
TEST_F(Compare, EqualityOfSixteenBitWordsServesBooleansAndEnumerations) {
  check({
      {"push_const_bool true\npush_const_bool true\neq_bool", "boolean true"},
      {"push_const_bool true\npush_const_bool false\nne_bool", "boolean true"},
      {"push_const_int 3\npush_const_int 3\neq_enum", "boolean true"},
      {"push_const_uint 65535\npush_const_int -1\neq_uint", "boolean true"},
      {"push_const_int 3\npush_null 1\nne_enum", "NULL boolean false"},
  });
}

TEST_F(Compare, TextsCollateCaseSensitivelyWithTrailingBlanks) {
  // A trailing blank counts, so "abc" comes before "abc " and the two are not equal. An empty text
  // is an ordinary value that sorts first, unlike a NULL. The binary rows run only eq and ne, so
  // '<' there means no more than different; one pair differs in length and the other in a byte.
  check_rows({
      {"string", "push_const_string \"abc\"", "push_const_string \"abc\"", '='},
      {"string", "push_const_string \"abc\"", "push_const_string \"ABC\"", '<'},
      {"string", "push_const_string \"abc\"", "push_const_string \"abc \"", '<'},
      {"string", "push_const_string \"b\"", "push_const_string \"abc\"", '>'},
      {"string", "push_const_string \"\"", "push_const_string \"a\"", '<'},
      {"string", "push_null 6", "push_const_string \"a\"", 'N'},
      {"binary", "push_const_string \"ab\"\nblob 0", "push_const_string \"ab\"\nblob 0", '=', false},
      {"binary", "push_const_string \"ab\"\nblob 0", "push_const_string \"abc\"\nblob 0", '<', false},
      {"binary", "push_const_string \"ab\"\nblob 0", "push_const_string \"ac\"\nblob 0", '<', false},
      {"binary", "push_const_string \"\"\nblob 0", "push_const_string \"\"\nblob 0", '=', false},
      {"binary", "push_null 11", "push_const_string \"\"\nblob 0", 'N', false},
  });
}

// The same values are compared as date, time and datetime to show which part each type reads.
// 23:00 on 31 January against 09:00 on 1 February is '>' as time but '<' as datetime, because the
// date decides first. One microsecond makes a datetime greater and leaves the time equal.
TEST_F(Compare, DatesTimesAndDateTimesCompareTheirOwnParts) {
  const char* const morning = "push_const_time datetime 2024-01-31 10:00:00";
  const char* const evening = "push_const_time datetime 2024-01-31 23:00:00";
  const char* const later_usec = "push_const_time datetime 2024-01-31 10:00:00.000001";
  const char* const next_day = "push_const_time datetime 2024-02-01 09:00:00";
  check_rows({
      {"date", "push_const_date date 2024-01-31", "push_const_date date 2024-02-01", '<'},
      {"date", morning, evening, '='},  // the times are ignored
      {"datetime", morning, evening, '<'},
      {"datetime", evening, next_day, '<'},  // the date decides before the time
      {"time", evening, next_day, '>'},
      {"datetime", later_usec, morning, '>'},
      {"time", later_usec, morning, '='},  // microseconds ignored
      {"time", "push_const_time time 13:45:07", "push_const_time time 13:45:08", '<'},
      {"datetime", "push_null 14", morning, 'N'},
  });
}

TEST_F(Compare, TemporaryOperandsAreFreedAlsoWhenTheOtherIsNull) {
  balanced_ = true;
  // The first operand word belongs to the right operand, on top of the stack, and the second to
  // the left one: "0, 2" frees the left text, "1, 0" the right, and "1, 2" both. In the first two
  // rows the other operand is NULL, so a handler that returned early on NULL would leave the copy
  // behind.
  check({
      {"push_const_string \"abc\"\ncopy_const_string 1\npush_null 6\neq_string 0, 2", "NULL boolean false"},
      {"push_null 6\npush_const_string \"abc\"\ncopy_const_string 1\nlt_string 1, 0", "NULL boolean false"},
      {"push_const_string \"abc\"\ncopy_const_string 1\npush_const_string \"abc\"\ncopy_const_string 1\n"
       "ge_string 1, 2",
       "boolean true"},
  });
}

// Two instances of a class that is not autoinstantiated, alike in every
// field, are still two instances.
TEST_F(Compare, ReferencesAreEqualOnlyForTheSameInstance) {
  classes_ = "class u_item : nonvisualobject\nendclass\n";
  // Locals a and b get the same instance and c a second one, so only a and b are equal. The hook
  // sets the locals before each routine runs, since the instructions of the rows merely push them.
  before_each_ = [this](const std::string& name) {
    const OB_CLASS_HNDL item = OB_HNDL(asm_.group_id, asm_.classes.at("u_item"));
    OB_OBJECT* first = ob_create_obinst(ctx_, item);
    OB_OBJECT* second = ob_create_obinst(ctx_, item);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    local(name, 0).value = asmtest::word_of(first);
    local(name, 1).value = asmtest::word_of(first);
    local(name, 2).value = asmtest::word_of(second);
  };
  // In the last row a NULL reference makes ne NULL; it does not count as a different instance.
  check(
      {
          {"push_local_var a\npush_local_var b\neq_obinst", "boolean true"},
          {"push_local_var a\npush_local_var c\neq_obinst", "boolean false"},
          {"push_local_var a\npush_local_var c\nne_obinst", "boolean true"},
          {"push_local_var a\npush_null 32768\nne_obinst", "NULL boolean false"},
      },
      "    local u_item a, b, c\n");
}

// Instances of an autoinstantiated class compare by value (here: no fields,
// so two instances are equal).
TEST_F(Compare, AutoinstantiatedObjectsCompareByValue) {
  classes_ = "class u_point : nonvisualobject\nendclass\n";
  before_each_ = [this](const std::string& name) {
    make_autoinstantiated("u_point");
    const OB_CLASS_HNDL point = OB_HNDL(asm_.group_id, asm_.classes.at("u_point"));
    // a and b get an instance each. Compared by reference they would differ, so eq giving true
    // proves that the values were compared.
    for (uint16_t i = 0; i < 2; ++i) {
      local(name, i).value = asmtest::word_of(ob_create_obinst(ctx_, point));
      // The flag on the operand, not its class, sends the handler to the comparison by value, and
      // one flagged operand is enough. It is added with |= so that the local's other flags stay.
      local(name, i).flags |= OT_FLAG_AUTOINST;
    }
  };
  check(
      {
          {"push_local_var a\npush_local_var b\neq_obinst", "boolean true"},
          {"push_local_var a\npush_local_var b\nne_obinst", "boolean false"},
      },
      "    local u_point a, b\n");
}

// Character arrays built from texts stand for arrays of any kind.
TEST_F(Compare, ArraysCompareElementByElement) {
  const std::string ab = "push_const_string \"ab\"\ncnv_string_to_chararray 1, 0\n";
  const std::string ac = "push_const_string \"ac\"\ncnv_string_to_chararray 1, 0\n";
  const std::string abc = "push_const_string \"abc\"\ncnv_string_to_chararray 1, 0\n";
  // Holds the joined texts while the rows point into them. Each operand is converted right after
  // its push, so two complete arrays lie on the stack when the comparison runs.
  const std::string codes[] = {ab + ab + "eq_array", ab + ac + "eq_array", ab + ac + "ne_array", ab + abc + "eq_array",
                               ab + ab + "ne_array"};
  // Both eq and ne are run on an equal and on a different pair, so a handler that always gave the
  // same answer would fail. "ab" against "abc" agrees in every shared element and differs only in
  // the count.
  check({
      {codes[0].c_str(), "boolean true"},
      {codes[1].c_str(), "boolean false"},
      {codes[2].c_str(), "boolean true"},
      {codes[3].c_str(), "boolean false"},  // another element count
      {codes[4].c_str(), "boolean false"},
  });
}

TEST_F(Compare, AnyTypedOperandsGoThroughTheOperators) {
  balanced_ = true;  // the operators consume their operands' data
  // The first row mixes a long with a double, and 3 < 3.5 holds only if the fraction is kept.
  // These opcodes take no words for temporaries, unlike the string comparisons, although the text
  // operands are copies.
  check({
      {"push_const_long 3\npush_const_double 3.5\ncopy_const_double 1\nlt_any", "boolean true"},
      {"push_const_string \"a\"\ncopy_const_string 1\npush_const_string \"a\"\ncopy_const_string 1\neq_any",
       "boolean true"},
      {"push_const_string \"a\"\ncopy_const_string 1\npush_const_string \"b\"\ncopy_const_string 1\ngt_any",
       "boolean false"},
      {"push_const_long 3\npush_null 2\nge_any", "NULL boolean false"},
  });
}

}  // namespace
