// The readers over the statements a compile makes: object lengths in
// pixels, a pointer and a text of a text object, and a computed field's
// display text.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "rzcompile_fixture.h"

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

}  // namespace
