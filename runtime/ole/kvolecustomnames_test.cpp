// A custom control's member names as script identifiers: the OLE control's
// own members and the compiler's reserved words get the prefix, everything
// else stays as the library names it.
#include <string>

#include <gtest/gtest.h>

#include "kvroi.h"
#include "ole/api/kvolecustomnames.h"
#include "ole/api/kvroiapp.h"

namespace {

// The stand-in compiler: "Click" and "if" are reserved in its compile
// context, which it hands out only for the session it was asked about.
int g_context_marker = 0;
obThis* const kSession = reinterpret_cast<obThis*>(&g_context_marker + 1);
obThis* g_asked_session = nullptr;

void* KVAPI fake_curr_this(obThis* session) {
  g_asked_session = session;
  return &g_context_marker;
}
int32_t KVAPI fake_reserved(void* context, const char* name) {
  if (context != &g_context_marker) return 0;
  return std::string(name) == "Click" || std::string(name) == "if";
}

class CustomNames : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KVROI_Init(), 0); }
  void TearDown() override { EXPECT_EQ(KVROI_Term(), 0); }

  std::string convert(const char* name, bool compiler) {
    QMCPPSTRING text{};
    if (name != nullptr) {
      EXPECT_EQ(KvOleThreadTextSet(&text, name), 0);
    }
    KVROI_ConvertIfKeyWord(&text, compiler ? fake_reserved : nullptr, compiler ? fake_curr_this : nullptr, kSession);
    std::string answer = text.text ? text.text : "<null>";
    KvOleThreadTextFree(&text);
    return answer;
  }
};

TEST_F(CustomNames, RenamesTheControlsOwnMembersAndReservedWords) {
  struct Case {
    const char* name;
    bool compiler;
    const char* expected;
  } cases[] = {
      {"Visible", false, "OCX_Visible"},      // placement property
      {"visible", false, "OCX_visible"},      // letter for letter after the prefix
      {"TabOrder", false, "OCX_TabOrder"},    // control property (first table)
      {"BORDERSTYLE", false, "OCX_BORDERSTYLE"},
      {"DataChange", false, "OCX_DataChange"},  // control event, any case
      {"Error", false, "OCX_Error"},
      {"X", false, "OCX_X"},
      {"Xpos", false, "Xpos"},                // a table name must match whole
      {"Click", false, "Click"},              // without the compiler only the tables
      {"Click", true, "OCX_Click"},           // reserved in the compiler's context
      {"if", true, "OCX_if"},
      {"Colour", true, "Colour"},
      {"Enabled", true, "OCX_Enabled"},       // the tables still apply
      {"", false, ""},
      {nullptr, false, ""},                   // a null text becomes empty
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.name, c.compiler), c.expected) << (c.name ? c.name : "<null>");
}

TEST_F(CustomNames, AsksTheCompilerOnlyWithBothEntriesAndForTheSession) {
  g_asked_session = nullptr;
  QMCPPSTRING text{};
  ASSERT_EQ(KvOleThreadTextSet(&text, "Click"), 0);
  // One entry alone is no compiler.
  KVROI_ConvertIfKeyWord(&text, fake_reserved, nullptr, kSession);
  EXPECT_STREQ(text.text, "Click");
  KVROI_ConvertIfKeyWord(&text, nullptr, fake_curr_this, kSession);
  EXPECT_STREQ(text.text, "Click");
  EXPECT_EQ(g_asked_session, nullptr);
  KVROI_ConvertIfKeyWord(&text, fake_reserved, fake_curr_this, kSession);
  EXPECT_STREQ(text.text, "OCX_Click");
  EXPECT_EQ(g_asked_session, kSession);
  KvOleThreadTextFree(&text);
  EXPECT_EQ(text.text, nullptr);
}

TEST(CustomNamesWithoutOleState, LeaveTheNameAsItWas) {
  // No thread pool: neither the scratch block nor a new text can be had.
  QMCPPSTRING text{};
  char name[] = "Visible";
  text.text = name;
  KVROI_ConvertIfKeyWord(&text, nullptr, nullptr, nullptr);
  EXPECT_EQ(text.text, name);
  EXPECT_STREQ(text.text, "Visible");
  EXPECT_EQ(KvOleThreadTextSet(&text, "other"), -1);
  EXPECT_EQ(text.text, name);
}

TEST(CompilerNames, AMissingLibraryLeavesTheCallersValues) {
  // The test's path holds no compiler library.
  HMODULE module = nullptr;
  auto reserved = reinterpret_cast<KVOLE_CM_IS_WORD_RESERVED>(fake_reserved);
  auto context = reinterpret_cast<KVOLE_CM_GET_CURR_THIS>(fake_curr_this);
  KvOleBindCompilerNames(&module, &reserved, &context);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(reserved, fake_reserved);
  EXPECT_EQ(context, fake_curr_this);
}

}  // namespace
