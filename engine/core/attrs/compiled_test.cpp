// The readers over the statements a compile makes: object lengths in
// pixels, a pointer and a text of a text object, and a computed field's
// display text; a boolean attribute whose global function answers neither
// true nor false.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "rzcompile_fixture.h"
#include "script_functions.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "detail(height=80 )\r\n"
    "table(column=(type=number name=salary dbname=\"salary\" ) )\r\n"
    "text(name=title band=detail x=\"100\" y=\"100\" height=\"16\" width=\"200\" text=\"Pay\" "
    "pointer=\"hourglass!\" )\r\n"
    "compute(name=value band=detail x=\"10\" y=\"2\" height=\"16\" width=\"60\" format=\"0.00\" "
    "expression=\"2.5\" )\r\n";

RZ_OBJECT* named(RZ_INSTANCE* in, const char* name) {
  struct Find {
    static int by_name(RZ_INSTANCE*, RZ_OBJECT* o, void* wanted) {
      return o->name && !strcmp(o->name, static_cast<const char*>(wanted));
    }
  };
  return rzForEachObject(in, const_cast<char*>(name), Find::by_name, 0);
}

TEST(CompiledAttributes, ReadersGiveTheCompiledValues) {
  rztest::Compiled compiled(kSource);
  ASSERT_NE(nullptr, compiled.instance) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  auto* title = reinterpret_cast<RZ_TEXT_OBJ*>(named(in, "title"));
  ASSERT_NE(nullptr, title);
  // Base units: 100 across is 25 pixels, 100 down 28.
  EXPECT_EQ(25, rzEvalAttrLong(in, title->x));
  EXPECT_EQ(28, rzEvalAttrLong(in, title->y));
  EXPECT_EQ(25, rzAttrPixels(in, title->x));
  EXPECT_STREQ("Pay", rzEvalAttrString(in, title->text));
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), rzEvalAttrPointer(in, title->h.pointer));

  RZ_OBJECT* value = named(in, "value");
  ASSERT_NE(nullptr, value);
  int32_t length = 0;
  char* text = rzComputeDisplayText(in, value, &length);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("2.50", text);
  EXPECT_EQ(4, length);
  kvstg_fee(in->pool, text);
}

TEST(CompiledAttributes, AnUnknownBooleanTakesTheConstant) {
  static const rztest::ScriptFunctions functions(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(nullptr, functions.ctx()) << "no session over " KV_SCRIPT_FUNCTIONS;
  const std::string source = std::string(kSource) +
                             "text(name=maybe band=detail html.valueishtml=\"1\tf_unknown()\" x=\"1\" y=\"1\" height=\"1\" "
                             "width=\"1\" text=\"?\" )\r\n"
                             "text(name=never band=detail html.valueishtml=\"0\tf_unknown()\" x=\"1\" y=\"1\" height=\"1\" "
                             "width=\"1\" text=\"?\" )\r\n";
  char error[RZ_COMPILE_ERROR_SIZE] = {};
  RZ_INSTANCE* in = rzCompile(source.c_str(), error, functions.ctx(), 0);
  ASSERT_NE(nullptr, in) << error;
  const struct {
    const char* name;
    uint16_t answer;
  } cases[] = {{"maybe", 1}, {"never", 0}};
  for (const auto& c : cases) {
    auto* o = reinterpret_cast<RZ_TEXT_OBJ*>(named(in, c.name));
    ASSERT_NE(nullptr, o) << c.name;
    ASSERT_NE(nullptr, o->value_is_html);
    ASSERT_NE(nullptr, o->value_is_html->tree) << c.name << ": the call is compiled";
    auto* b = reinterpret_cast<RZ_STMT_BOOL_T*>(o->value_is_html);
    b->dynamic = 1;
    EXPECT_EQ(c.answer, rzEvalAttrBool(in, o->value_is_html)) << c.name;
    EXPECT_EQ(c.answer, b->cached) << c.name;
    EXPECT_EQ(0, b->dynamic) << c.name;
  }
  rzFree(in);
}

}  // namespace
