// Choosing the current printer of the process. The choice is never taken
// back, so these tests run after those that read the profile's default
// printer, and every printer they choose is the virtual PDF printer.
#include <gtest/gtest.h>

#include <string>

#include "prp_test.h"
#include "prprint.h"

namespace {

TEST(SetPrinter, ANameTakesItsEntryAndThreePartsMustMakeADeviceContext) {
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PNG,kvpng,FILE:"));
  ASSERT_TRUE(WriteProfileStringA("devices", "KV PDF", "kvpdf,FILE:,LPT1:"));
  ASSERT_TRUE(WriteProfileStringA("devices", "Elsewhere", "nodriver,LPT2:"));
  const struct {
    const char* text;
    int answer;
    const char* after;
  } cases[] = {
      {"KV PDF\tkvpdf", 0, "KV PNG,kvpng,FILE:"},           // one tab only
      {"Unknown", 0, "KV PNG,kvpng,FILE:"},                 // no entry in the devices section
      {"Elsewhere\tnodriver\tLPT2:", 0, "KV PNG,kvpng,FILE:"},  // no device context
      {"KV PDF", 1, "KV PDF,kvpdf,FILE:"},                  // the entry's driver and first port
      {"KV PDF\tkvpdf\tLPT1:", 1, "KV PDF,kvpdf,LPT1:"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.answer, PRP_SetPrinter(text.data())) << c.text;
    EXPECT_EQ(c.after, prptest::current_printer()) << c.text;
  }
  // The choice outranks the profile's default printer.
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PNG,kvpng,FILE:"));
  EXPECT_EQ("KV PDF,kvpdf,LPT1:", prptest::current_printer());
  std::string back = "KV PDF";
  EXPECT_EQ(1, PRP_SetPrinter(back.data()));
  HGLOBAL job = PRP_StartPrint(nullptr, "chosen", nullptr);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(0, PRP_EndPrint(job));
  EXPECT_EQ(1u, prptest::spooled("chosen").size()) << "a job prints to the first port of the entry";
}

}  // namespace
