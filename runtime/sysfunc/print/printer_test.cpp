// The current printer read from the profile and cut into its three parts,
// directly and through the foundation's hook.
#include <gtest/gtest.h>

#include <string>

#include "foundation/api/fdhooks.h"
#include "sysfunc/api/prphooks.h"
#include "prprint.h"
#include "winprofile.h"

namespace {

TEST(PrinterInfo, TheProfilesDefaultPrinterIsCutIntoDeviceDriverAndPort) {
  struct Case {
    const char* entry;  // null: no entry
    int answer;
    const char *device, *driver, *port;
  } cases[] = {
      {nullptr, 0, nullptr, nullptr, nullptr},
      {"KV PDF,kvpdf,FILE:", 1, "KV PDF", "kvpdf", "FILE:"},
      {"KV PDF,kvpdf,FILE:,LPT1:", 1, "KV PDF", "kvpdf", "FILE:"},
      {"KV PDF,kvpdf", 0, "KV PDF", "kvpdf", nullptr},
      {"KV PDF,,FILE:", 0, "KV PDF", nullptr, nullptr},
      {"KV PDF", 0, "KV PDF", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // A null entry deletes the key, which is how the first case gets a profile without a default
    // printer.
    ASSERT_TRUE(WriteProfileStringA("windows", "device", c.entry));
    char buffer[PRP_PRINTER_TEXT];
    // Each pointer starts at a literal outside the buffer, so one the call leaves untouched fails
    // both the null check and the range check below.
    char *driver = (char*)"x", *device = (char*)"x", *port = (char*)"x";
    EXPECT_EQ(c.answer, PRP_GetPrinterInfo(&driver, &device, &port, buffer)) << (c.entry ? c.entry : "none");
    if (!c.entry) continue;
    // A null expectation matches only a null pointer, not an empty string: "KV PDF,,FILE:" must
    // give neither driver nor port, although text follows the second comma.
    auto same = [](const char* want, const char* got) { return want ? got && std::string(want) == got : !got; };
    EXPECT_TRUE(same(c.device, device)) << c.entry;
    EXPECT_TRUE(same(c.driver, driver)) << c.entry;
    EXPECT_TRUE(same(c.port, port)) << c.entry;
    // The parts must point into the caller's buffer, so they last only as long as it does.
    for (char* p : {device, driver, port}) {
      if (p) {
        EXPECT_TRUE(p >= buffer && p < buffer + sizeof buffer) << c.entry;
      }
    }
  }
}

TEST(PrinterInfo, TheFoundationAsksThroughItsHookOnceInstalled) {
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "P,d,LPT1:"));
  char buffer[PRP_PRINTER_TEXT];
  char *driver = nullptr, *device = nullptr, *port = nullptr;
  // The profile already holds a complete entry here, so the 0 comes from the hook not being
  // installed.
  EXPECT_EQ(0, fd_printer_info(&driver, &device, &port, buffer));
  prp_install_hooks();
  EXPECT_EQ(1, fd_printer_info(&driver, &device, &port, buffer));
  EXPECT_STREQ("d", driver);
  EXPECT_STREQ("P", device);
  EXPECT_STREQ("LPT1:", port);
  prp_remove_hooks();
  // Removing the hooks brings back the answer of 0.
  EXPECT_EQ(0, fd_printer_info(&driver, &device, &port, buffer));
}

}  // namespace
