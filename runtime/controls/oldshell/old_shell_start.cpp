// The start-up of the old shell's test program: before any test runs, the
// platform reports a Windows older than 4, so that the control module's
// start-up (which each test runs) leaves KVSHR_NewShell at 0 and every
// control made here takes the old shell's branches.
#include <gtest/gtest.h>

#include "kvplat_version.h"
#include "controls/api/kvshr.h"

namespace {

class OldShell : public ::testing::Environment {
 public:
  void SetUp() override {
    kvplat_set_major_version(3);
    KVSHR_NewShell = 0;
  }
};

::testing::Environment* const g_old_shell = ::testing::AddGlobalTestEnvironment(new OldShell);

}  // namespace
