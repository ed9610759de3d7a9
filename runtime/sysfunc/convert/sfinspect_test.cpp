// The value inspection functions through the argument interface: the null
// test that is never null, the text tests and their null rule, object
// references, the bounds of bounded and unbounded arrays reached through
// reference packets, SetNull freeing what a variable holds, colours, and
// the object types of the system classes.
#include <string>
#include <vector>

#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfhandler_testing.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

constexpr uint16_t kByRef = 0x0C80;  // the value word is a reference packet

class InspectFunctions : public HandlerCallTest {
 protected:
  void TearDown() override {
    for (OT_REFPAK* p : packets_) ot_release_refpak(ctx_, p);
    HandlerCallTest::TearDown();
  }
  // A by-reference argument to the variable's item.
  OT_DATA_NODE ref(OT_DATA_NODE* variable, bool null = false) {
    OT_REFPAK* p = ot_build_simple_refpak(ctx_, variable, OB_NO_GROUP);
    packets_.push_back(p);
    return OT_DATA_NODE{word(p), (uint16_t)(kByRef | (null ? OT_FLAG_NULL : 0)), variable->type};
  }
  static OT_DATA_NODE object(uint32_t instance) { return OT_DATA_NODE{instance, 0x0D00, 16496}; }
  // A boolean result as "true", "false" or "null".
  std::string truth(Handler h, std::vector<OT_DATA_NODE> args) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(OT_BOOLEAN, r.item.type);
    if (r.item.flags & OT_FLAG_NULL) return "null";
    EXPECT_EQ(0x0500, r.item.flags);
    return r.item.value ? "true" : "false";
  }

  std::vector<OT_REFPAK*> packets_;
};

TEST_F(InspectFunctions, NullAndTextTests) {
  struct Case {
    const char* what;
    Handler h;
    OT_DATA_NODE arg;
    const char* want;
  } cases[] = {
      {"IsNull of a null integer", fnIsNull, nullv(OT_INTEGER), "true"},
      {"IsNull of 0", fnIsNull, i(0), "false"},
      {"IsNull of a text", fnIsNull, stringv("x"), "false"},
      {"IsNull of a null text", fnIsNull, nullv(OT_STRING), "true"},
      {"IsNull of a null object", fnIsNull, nullv(16496), "true"},
      {"IsDate", fnIsDate, stringv("2024/01/31"), "true"},
      {"IsDate of month 13", fnIsDate, stringv("2024/13/31"), "false"},
      {"IsDate of a word", fnIsDate, stringv("abc"), "false"},
      {"IsDate of a time", fnIsDate, stringv("13:45:07"), "false"},
      {"IsDate of null", fnIsDate, nullv(OT_STRING), "null"},
      {"IsTime", fnIsTime, stringv("13:45:07"), "true"},
      {"IsTime of hour 25", fnIsTime, stringv("25:00:00"), "false"},
      {"IsTime of null", fnIsTime, nullv(OT_STRING), "null"},
      {"IsNumber", fnIsNumber, stringv("12.5"), "true"},
      {"IsNumber of a negative", fnIsNumber, stringv("-3"), "true"},
      {"IsNumber of the empty text", fnIsNumber, stringv(""), "false"},
      {"IsNumber of 1x", fnIsNumber, stringv("1x"), "false"},
      {"IsNumber of a character", fnIsNumber, charv('7'), "true"},
      {"IsNumber of null", fnIsNumber, nullv(OT_STRING), "null"},
      {"IsValid of an object", fnIsValid, object(4096), "true"},
      {"IsValid of no object", fnIsValid, object(0), "false"},
      {"IsValid of null", fnIsValid, nullv(16496), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, truth(c.h, {c.arg})) << c.what;
  // The texts were the handlers' to free.
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(InspectFunctions, BoundsOfArrays) {
  KVSTG_SUBPOOL* sub = ctx_->lvalue_subpool;
  const OB_ARRAY_DIM line[] = {{-2, 5}};
  const OB_ARRAY_DIM grid[] = {{1, 3}, {0, 4}};
  OB_NARRAY* a = ob_narray_create_static(ctx_, sub, 8, OT_LONG, 8, 1, line, 0x1D01, 0, 0, nullptr);
  OB_NARRAY* b = ob_narray_create_static(ctx_, sub, 15, OT_LONG, 8, 2, grid, 0x1D01, 0, 0, nullptr);
  OB_NARRAY* u = ob_narray_create_dynamic(ctx_, sub, OT_LONG, 8, 0x1D01, 0, 0, nullptr);
  OB_NARRAY* empty = ob_narray_create_dynamic(ctx_, sub, OT_LONG, 8, 0x1D01, 0, 0, nullptr);
  ASSERT_TRUE(a && b && u && empty);
  ASSERT_NE(nullptr, ot_array_index(ctx_, u, 2));  // three elements
  const uint16_t array_flags = OT_OWN_HEAP_FLAGS | OT_FLAG_ARRAY;
  OT_DATA_NODE va{word(a), array_flags, OT_LONG}, vb{word(b), array_flags, OT_LONG};
  OT_DATA_NODE vu{word(u), array_flags, OT_LONG}, ve{word(empty), array_flags, OT_LONG};
  OT_DATA_NODE scalar{7, 0x1D00, OT_LONG};
  struct Case {
    const char* what;
    Handler h;
    std::vector<OT_DATA_NODE> args;
    int32_t want;
    bool null;
  } cases[] = {
      {"UpperBound", fnUpperBound, {ref(&va)}, 5, false},
      {"LowerBound", fnLowerBound, {ref(&va)}, -2, false},
      {"UpperBound of dimension 1", fnUpperBound, {ref(&va), i(1)}, 5, false},
      {"UpperBound of dimension 2 of one", fnUpperBound, {ref(&va), i(2)}, -1, false},
      {"LowerBound of dimension 0", fnLowerBound, {ref(&va), i(0)}, -1, false},
      {"LowerBound of dimension -1", fnLowerBound, {ref(&va), i(-1)}, -1, false},
      {"UpperBound of the second of two", fnUpperBound, {ref(&vb), i(2)}, 4, false},
      {"LowerBound of the second of two", fnLowerBound, {ref(&vb), i(2)}, 0, false},
      {"UpperBound of the first of two", fnUpperBound, {ref(&vb)}, 3, false},
      {"UpperBound of the third of two", fnUpperBound, {ref(&vb), i(3)}, -1, false},
      {"UpperBound of an unbounded array", fnUpperBound, {ref(&vu)}, 3, false},
      {"LowerBound of an unbounded array", fnLowerBound, {ref(&vu)}, 1, false},
      {"UpperBound of an empty unbounded array", fnUpperBound, {ref(&ve)}, 0, false},
      {"UpperBound of dimension 2 unbounded", fnUpperBound, {ref(&vu), i(2)}, -1, false},
      {"UpperBound of no array", fnUpperBound, {ref(&scalar)}, -1, false},
      {"LowerBound of no array", fnLowerBound, {ref(&scalar)}, -1, false},
      {"a null variable", fnUpperBound, {ref(&va, true)}, -1, true},
      {"a null dimension", fnLowerBound, {ref(&va), nullv(OT_INTEGER)}, -1, true},
  };
  for (const Case& c : cases) {
    OT_STACK_NODE r = call(c.h, c.args);
    EXPECT_EQ(OT_LONG, r.item.type) << c.what;
    EXPECT_EQ(c.null ? 0x1D01 : 0x1D00, r.item.flags) << c.what;
    EXPECT_EQ(c.want, (int32_t)r.item.value) << c.what;
  }
  for (OB_NARRAY* x : {a, b, u, empty}) ob_narray_free(ctx_, x);
}

TEST_F(InspectFunctions, SetNullFreesWhatTheVariableHolds) {
  OT_DATA_NODE text{0, OT_OWN_HEAP_FLAGS | OT_FLAG_NULL, OT_STRING};
  OT_DATA_NODE text_ref = ref(&text);
  const DWORD before = bytes_in_use();
  text = stringv("a text that the variable owns");
  ASSERT_GT(bytes_in_use(), before);
  OT_STACK_NODE r = call(fnSetNull, {text_ref});
  EXPECT_EQ(OT_INTEGER, r.item.type);
  EXPECT_EQ(0x0500, r.item.flags);
  EXPECT_EQ(1, (int16_t)r.item.value);
  EXPECT_EQ(before, bytes_in_use()) << "the text is freed";
  EXPECT_TRUE(text.flags & OT_FLAG_NULL);
  EXPECT_EQ(OT_STRING, text.type);
  EXPECT_EQ("true", truth(fnIsNull, {text}));

  OT_DATA_NODE number{42, 0x1D00, OT_LONG};
  EXPECT_EQ(1, (int16_t)call(fnSetNull, {ref(&number)}).item.value);
  EXPECT_EQ(0x1D01, number.flags);
  EXPECT_EQ("true", truth(fnIsNull, {number}));

  // A packet that leads to no variable.
  OT_REFPAK nowhere{};
  nowhere.kind = OT_REFPAK_VARIABLE;
  r = call(fnSetNull, {OT_DATA_NODE{word(&nowhere), kByRef, OT_LONG}});
  EXPECT_EQ(0x0500, r.item.flags);
  EXPECT_EQ(-1, (int16_t)r.item.value);
}

TEST_F(InspectFunctions, ColoursFromTheirComponents) {
  struct Case {
    int16_t red, green, blue;
    int32_t want;
  } cases[] = {
      {255, 0, 0, 255},  {0, 0, 255, 16711680}, {256, 0, 0, 0},     {0, 255, 0, 65280},
      {1, 2, 3, 197121}, {-1, 0, 0, 255},       {0, 511, 0, 65280}, {255, 255, 255, 16777215},
  };
  for (const Case& c : cases) {
    OT_STACK_NODE r = call(fnRgb, {i(c.red), i(c.green), i(c.blue)});
    EXPECT_EQ(OT_LONG, r.item.type);
    EXPECT_EQ(0x1D00, r.item.flags);
    EXPECT_EQ(c.want, (int32_t)r.item.value) << c.red << " " << c.green << " " << c.blue;
  }
  for (int k = 0; k < 3; ++k) {
    std::vector<OT_DATA_NODE> args{i(255), i(255), i(255)};
    args[k] = nullv(OT_INTEGER);
    OT_STACK_NODE r = call(fnRgb, args);
    EXPECT_EQ(0x1D01, r.item.flags) << "null component " << k;
    EXPECT_EQ(0u, r.item.value) << "null component " << k;
  }
  // Components of another numeric type are converted.
  EXPECT_EQ(255, (int32_t)call(fnRgb, {doublev(255.9), longv(0), i(0)}).item.value);
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(InspectFunctions, TheUnboundSizeAnswersZero) {
  OT_STACK_NODE r = call(fnSizeOf, {stringv("whatever")});
  EXPECT_EQ(OT_LONG, r.item.type);
  EXPECT_EQ(0x1D00, r.item.flags);
  EXPECT_EQ(0u, r.item.value);
  EXPECT_EQ(0x1D01, call(fnSizeOf, {nullv(OT_DOUBLE)}).item.flags);
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
