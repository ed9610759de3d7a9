// Arithmetic and logic in assembled routines run through the execution
// loop: each routine computes one expression and returns it, or stops on
// the runtime error its expression raises.
#include "arith_fixture.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

using namespace arithtest;

// Turns a table of small expressions into one assembled class and runs each as a routine through
// the execution loop. SetUp writes a function per table row, named of_ and the row's index, and
// the test walks the same table with the same counter to find it again. A routine either returns
// its value, which the test reads from slot_, or stops with the row's runtime error.
struct Routine {
  const char* type;  // the function's return type
  const char* body;  // instructions before "return 1, 0"
  const char* result;  // show() of the returned value; "" when the routine stops
  int error;           // the runtime error that stops it, 0 for none
};

// Typed integer instructions wrap in 16 bits: 32767 + 1 is 0x8000, read back as -32768, and 65535
// + 1 gives 0. The any-typed add of 2 and 3 gives a long instead. The row order only decides the
// of_ numbers, so rows can be added anywhere.
const Routine kRoutines[] = {
    {"any", "push_const_int 2\npush_const_int 3\nadd_any", "long 5", 0},
    {"any", "push_const_int 2\npush_const_int 3\ndiv_any", "double 0.6666666666666666", 0},
    {"any", "push_const_string \"a\"\npush_const_int 1\nadd_any", "", RT_ERR_ANY_MISMATCH},
    {"integer", "push_const_int 32767\npush_const_int 1\nadd_int", "integer -32768", 0},
    {"unsignedinteger", "push_const_uint 65535\npush_const_uint 1\nadd_uint", "unsignedinteger 0", 0},
    {"integer", "push_const_int 2\npush_const_int -1\npower_int", "integer 1", 0},
    {"double", "push_const_double -8.0\npush_const_double 3.0\npower_double", "double -512", 0},
    {"double", "push_const_double -8.0\npush_const_double 0.5\npower_double", "", RT_ERR_NEGATIVE_POWER},
    {"real", "push_const_float -8.0\npush_const_float 0.5\npower_float", "", RT_ERR_NEGATIVE_POWER},
    {"double", "push_const_double 1.0\npush_const_double 0.0\ndiv_double", "", RT_ERR_DIVIDE_BY_ZERO},
    {"decimal", "push_const_dec 1.10\npush_const_dec 2.205\nadd_dec", "decimal 3.305", 0},
    {"decimal", "push_const_dec 1\npush_const_dec 0\ndiv_dec", "", RT_ERR_DIVIDE_BY_ZERO},
    {"long", "push_const_long 7\npush_const_long 2\ndiv_long", "", RT_ERR_INTERNAL},
    {"boolean", "push_null 7\npush_const_bool false\nand", "NULL boolean false", 0},
    {"boolean", "push_null 7\npush_const_bool false\nor", "boolean false", 0},
    {"boolean", "push_null 7\npush_const_bool true\nor", "boolean true", 0},
    {"boolean", "push_null 7\nnot", "NULL boolean true", 0},
};

// Over the system type group the runtime library carries.
class AssembledArith : public ArithTest {
 protected:
  AssembledArith() : ArithTest(kvtest::kRuntimeLibrary) {}
  // The runtime group is opened before the text is assembled, and current_group is set only once
  // the assembly succeeded. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ArithTest::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    std::string text = "group \"" + scratch_.file("arith.kvl") + "\" \"arith.udo\"\nclass u_arith\n";
    int n = 0;
    // The first row becomes "function any of_0()", its instructions, then "return 1, 0" and "end".
    for (const Routine& r : kRoutines) {
      text += std::string("function ") + r.type + " of_" + std::to_string(n++) + "()\n" + r.body +
              "\nreturn 1, 0\nend\n";
    }
    text += "endclass\n";
    std::string error;
    assembly_ = pasm_assemble(ctx_, text, &error);
    ASSERT_TRUE(assembly_.ok) << error;
    ctx_->current_group = assembly_.group;
  }
  // Both pointers lead into the assembled group, so they are cleared before the base class takes
  // the session down.
  void TearDown() override {
    ctx_->current_routine = nullptr;
    ctx_->current_group = nullptr;
    ArithTest::TearDown();
  }
  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
};

TEST_F(AssembledArith, RoutinesReturnTheirExpressionOrStop) {
  int n = 0;
  for (const Routine& r : kRoutines) {
    const obtest::AsmRoutine* routine = assembly_.find("u_arith.of_" + std::to_string(n++));
    ASSERT_NE(routine, nullptr);
    // Rows that stop on purpose leave stop, the error id and perhaps operands behind; all are
    // reset so that one row cannot disturb the next.
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
    ctx_->current_routine = routine->routine;
    ctx_->expr_top = ctx_->expr_base;
    // An emptied slot keeps the value of an earlier routine from passing as this one's result.
    slot_ = OT_STACK_NODE{};
    const int32_t answer = rt_run_pcode_block(ctx_, nullptr, routine->code);
    EXPECT_EQ(+ctx_->rt_error_id, r.error) << r.body;
    // A stopped routine returns no value, so slot_ is not compared.
    if (r.error) {
      EXPECT_EQ(answer, RT_LOOP_STOPPED) << r.body;
      continue;
    }
    EXPECT_EQ(answer, RT_LOOP_DONE) << r.body;
    EXPECT_EQ(show(&slot_), r.result) << r.body;
  }
}

}  // namespace
