// DESCRIBE over a compiled object: the visible, x, y, width and height of
// its objects answered with their source texts, one answer a line, and "!"
// where a request cannot be answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzdescribe.h"
#include "eval_fixture.h"
#include "rzcompile_fixture.h"

namespace {

// Compiles a small source whose objects differ in how their attributes are written, then asks for
// those attributes by name. The first test passes requests straight to rzDescribeRun; the second
// appends computes that call describe() to the same source and evaluates them as texts. The source
// covers plain numbers, expressions, a caption without a visible attribute and a line, which has
// end points instead of a position.
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0)\r\n"
    "detail(height=40 )\r\n"
    "table(column=(type=char(10) name=s dbname=\"s\" ) )\r\n"
    "column(name=s band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" visible=\"1~tif(s = 'a', 1, 0)\" "
    "format=\"[general]\" )\r\n"
    "compute(name=total band=detail x=\"5\" y=\"6\" height=\"7\" width=\"8\" expression=\"1\" visible=\"0\" )\r\n"
    "text(name=caption band=detail text=\"Name\" x=\"20\" y=\"if(1 > 0, 3, 4)\" height=\"12\" width=\"30\" )\r\n"
    "line(name=rule band=detail x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\" )\r\n";

TEST(DescribeEval, PositionsAndVisibilityOfObjects) {
  rztest::Compiled c(kSource);
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  struct Request {
    const char* request;
    std::string answer;
  };
  // Items are separated by any blanks and answered one a line. In "s.x nothing.x s.y" the first
  // gives 10, the second names no object and adds "!" without a newline, and s.y is never reached.
  // s.visible comes back in quotes because its text holds a tab. rule.visible is answered although
  // rule.x is not, since visibility is looked up before the kind of object matters.
  const std::vector<Request> requests = {
      {"s.x", "10"},
      {"s.y s.width s.height", "2\n60\n16"},
      {"S.X", "10"},
      {"  total.visible\r\n total.height ", "0\n7"},
      {"caption.visible", "1"},
      {"caption.y", "if(1 > 0, 3, 4)"},
      {"s.visible", "\"1\tif(s = 'a', 1, 0)\""},
      {"rule.visible", "1"},
      {"", ""},
      // What cannot be answered ends the answer with "!".
      {"s.x nothing.x s.y", "10!"},
      {"s.color", "?"},
      {"s.nothing", "!"},
      {"rule.x", "!"},
      {"s", "!"},
  };
  for (const Request& r : requests) {
    char* answer = rzDescribeRun(in, r.request);
    ASSERT_NE(answer, nullptr) << r.request;
    EXPECT_EQ(answer, r.answer) << r.request;
    // The answer is allocated from the instance's pool and belongs to the caller, so it goes back
    // to that pool once compared.
    kvstg_fee(in->pool, answer);
  }
  // A missing instance gives a null pointer, unlike an empty request, which gives an empty text.
  EXPECT_EQ(rzDescribeRun(nullptr, "s.x"), nullptr);
}

// DESCRIBE in an expression: the answer as a text, null for a null request.
TEST(DescribeEval, TheFunctionCopiesTheAnswer) {
  const std::string source = std::string(kSource) +
                             "compute(name=d1 band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" "
                             "expression=\"describe('total.x')\" )\r\n"
                             "compute(name=d2 band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" "
                             "expression=\"describe('total.width total.visible')\" )\r\n"
                             "compute(name=d3 band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" "
                             "expression=\"describe('total.tag')\" )\r\n"
                             "compute(name=d4 band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" "
                             "expression=\"describe(s)\" )\r\n"
                             "compute(name=d5 band=detail x=\"0\" y=\"0\" height=\"1\" width=\"1\" "
                             "expression=\"describe('total.nothing')\" )\r\n";
  rztest::Compiled c(source.c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  // The context below points at row 0, so a row must exist before describe(s) reads its column. No
  // values are passed for it, and s is expected to be null there.
  ASSERT_NE(rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY), nullptr);
  const RZ_EVAL_CONTEXT context{in, 0, in->row_store};
  // Entry i belongs to the compute named d followed by i + 1, so both lists must stay in the same
  // order.
  const char* const answers[] = {"5", "8\n0", "?", "<null>", "!"};
  for (int i = 0; i < 5; ++i) {
    const RZ_STATEMENT* field = evaltest::compute_expression(in, "d" + std::to_string(i + 1));
    ASSERT_NE(field, nullptr) << i;
    EXPECT_EQ(evaltest::text_of(field, &context), answers[i]) << i;
  }
}

}  // namespace
