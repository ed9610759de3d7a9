// The argument pairs of an HTML link rebuilt from a link-arguments text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api/rzmodify.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "rows_fixture.h"

namespace {

struct Pairs {
  std::vector<std::string> names;
  bool error;
};

TEST(ModifyLinkArgs, PairsOfTheTextAndTheirErrors) {
  rowstest::Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(1)));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  RZ_MODIFY_CONTEXT c{};
  c.pool = in->pool;
  c.target = c.caller = in;
  c.work = kvstg_new_pool(in->pool);
  if (!in->parse_context) rzInitParseContext(in);
  c.parse_context = in->parse_context;
  const struct {
    const char* text;
    Pairs want;
  } cases[] = {
      {"a='1'|b='n+1'", {{"a", "b"}, false}},
      {"a='1'|b='n+1'|", {{"a", "b"}, false}},
      {"", {{}, false}},
      {"a='1'|b 'n'", {{"a"}, true}},
      {"a='1' b='2'", {{"a"}, true}},
      {"a='1'|b='nothere +'", {{"a", "b"}, true}},
      {"|", {{}, true}},
  };
  RZ_HTML_LINK* link = nullptr;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    uint16_t error = 0;
    // The same record each time: the old pairs go before the new are read.
    link = rzModifyParseLinkArgs(&c, &error, k.text, link);
    ASSERT_NE(link, nullptr);
    std::vector<std::string> names;
    for (int16_t i = 0; i < link->arg_count; ++i) names.push_back(link->args[i].name);
    EXPECT_EQ(names, k.want.names);
    EXPECT_EQ(error != 0, k.want.error);
  }
  kvstg_free_pool(in->pool, c.work);
}

}  // namespace
