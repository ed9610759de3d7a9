// The repeat-suppression list resolved from the names of a compiled
// object's sparse entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzservices.h"
#include "core/api/rzwindow.h"
#include "services_fixture.h"

namespace {

// The names of the resolved objects, in order.
std::vector<std::string> resolved(const RZ_INSTANCE* in) {
  std::vector<std::string> names;
  auto** list = static_cast<RZ_OBJECT**>(in->sparse_columns);
  for (int16_t i = 0; i < in->sparse_count; ++i) names.push_back(list[i]->name ? list[i]->name : "?");
  return names;
}

TEST(ColumnList, ResolvesColumnNumbersAndObjectNames) {
  using Names = std::vector<std::string>;
  const struct {
    const char* text;
    Names expected;
  } cases[] = {
      {"1\tdept_id", {"dept_id", "dept_id"}},
      {"2\tTotal", {"emp_name", "total"}},
      // The column count is a column; one above it, and 0, are none.
      {"3\t4\t0", {"hired_at"}},
      {"nosuch\temp_name\t\t", {"emp_name"}},
      {"nested", {"nested"}},
      // More than one growth step.
      {"1\t2\t3\t1\t2\t3\t1\t2\t3\t1\t2\t3", {"dept_id", "emp_name", "hired_at", "dept_id", "emp_name", "hired_at",
                                              "dept_id", "emp_name", "hired_at", "dept_id", "emp_name", "hired_at"}},
  };
  for (const auto& c : cases) {
    const std::string source = std::string(svctest::kSource) + "sparse(names=\"" + c.text + "\")\r\n";
    rztest::Compiled compiled(source.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error;
    RZ_INSTANCE* in = compiled.instance;
    HWND window = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in);
    ASSERT_NE(window, nullptr);
    rzResolveColumnList(in);
    EXPECT_EQ(resolved(in), c.expected) << c.text;
    // The names as written are kept.
    EXPECT_STREQ(in->sparse_names, c.text);
    // Resolving again replaces the list.
    rzResolveColumnList(in);
    EXPECT_EQ(resolved(in), c.expected) << c.text;
    DestroyWindow(window);
  }
}

TEST(ColumnList, WithoutNamesTheListIsEmpty) {
  rztest::Compiled compiled(svctest::kSource);
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  char names[] = "1";
  in->sparse_names = names;
  rzResolveColumnList(in);
  EXPECT_EQ(in->sparse_count, 1);
  in->sparse_names = nullptr;
  rzResolveColumnList(in);
  EXPECT_EQ(in->sparse_count, 0);
  EXPECT_EQ(in->sparse_columns, nullptr);
}

}  // namespace
