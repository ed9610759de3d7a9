// RELATIVEDATE over dates Python's calendar generates with its answers,
// the leap days and turns of centuries among them.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "date_fixture.h"
#include "eval_fixture.h"
#include "shdt.h"

namespace {

using namespace evaltest;

// The script beside this test (the compiler cache may compile with a
// relative file name, so the folder comes from the build).
std::string checker() { return std::string(KV_SOURCE_DIR) + "/date_check.py"; }

TEST(DateTimeEval, AgreesWithPythonOnGeneratedDates) {
  if (system("python3 -c 'import datetime' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  Store s({RZ_TYPE_NUMBER});
  const int32_t row = s.append();
  RZ_EVAL_CONTEXT context = s.at(row);
  // One node over literals the cases overwrite.
  void* base = s.when(RZX_CONST_DATE, date(2000, 1, 1));
  void* n = s.num(0);
  // A literal's value follows its opcode word.
  auto store = [](void* node, const auto& value) { memcpy(static_cast<uint8_t*>(node) + 4, &value, sizeof value); };
  void* moved = s.op(RZX_RELATIVEDATE, {base, n});

  const std::string command = "python3 '" + checker() + "' 10000 20260101";
  FILE* cases = popen(command.c_str(), "r");
  ASSERT_TRUE(cases) << command;
  int lines = 0, wrong = 0;
  char line[256];
  while (fgets(line, sizeof line, cases)) {
    int y, m, d, ry, rm, rd;
    double count;
    ASSERT_EQ(sscanf(line, "%d %d %d %lf %d %d %d", &y, &m, &d, &count, &ry, &rm, &rd), 7) << line;
    ++lines;
    store(base, date(y, m, d));
    store(n, count);
    const SH_TIME r = eval_time(moved, &context);
    if (!(r == date(ry, rm, rd)) && ++wrong <= 10)
      ADD_FAILURE() << "case " << line << "gives " << testing::PrintToString(r);
  }
  EXPECT_EQ(pclose(cases), 0) << command;
  EXPECT_EQ(lines, 10000);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
