#include <dlfcn.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scoped_env.h"
#include "cp932_text.h"
#include "smi_test_support.h"

namespace {

using smitest::Manager;

using testsupport::Cp932;
std::string J(const char* utf8) { return Cp932(utf8); }

// A connection to ask the manager for transports with; released at the end.
class SmiManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Manager()->CreateLocalConnection(&owner_), 0); }
  void TearDown() override { owner_->Release(); }
  int32_t Create(const char* driver) {
    SMI_TRANSPORT* t = nullptr;
    const int32_t r = Manager()->CreateConnection(driver, owner_, &t);
    if (t) t->Release();
    return r;
  }
  SMI_CONNECTION* owner_ = nullptr;
};

// The drivers a test registers leave the process's manager at its end.
class ForgetsDrivers {
 public:
  explicit ForgetsDrivers(std::vector<const char*> names) : names_(std::move(names)) {}
  ~ForgetsDrivers() {
    for (const char* name : names_) smi_forget_driver(name);
  }
  ForgetsDrivers(const ForgetsDrivers&) = delete;
  ForgetsDrivers& operator=(const ForgetsDrivers&) = delete;

 private:
  std::vector<const char*> names_;
};

TEST(SmiManager, IsOneObjectForTheProcessAndItsCountStays) {
  SMI_SERVICE_MANAGER* a = Manager();
  SMI_SERVICE_MANAGER* b = Manager();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  const uint32_t n = a->AddRef();
  a->Release();
  EXPECT_EQ(Manager()->AddRef(), n);
  a->Release();
}

struct DriverCase {
  const char* name;
  int32_t result;
};

TEST_F(SmiManagerTest, DriversAreFoundByNameInAnyCase) {
  const DriverCase cases[] = {
      {"Local", 0},
      {"lOCAL", 0},
      {"wInSoCk", 0},
      {"NAMEDPIPES", 0},
      {"Carrier", SMI_E_BAD_DRIVER},
      {"", SMI_E_BAD_DRIVER},
  };
  for (const DriverCase& c : cases) {
    EXPECT_EQ(Create(c.name), c.result) << c.name;
    if (c.result == SMI_E_BAD_DRIVER) {
      const std::string detail = "E19 '" + std::string(c.name) + J("' はサポートされていないドライバ名です。");
      EXPECT_NE(std::string(owner_->GetErrorText()).find(detail), std::string::npos) << c.name;
    }
  }
  SMI_TRANSPORT* t = nullptr;
  EXPECT_EQ(Manager()->CreateConnection(nullptr, owner_, &t), SMI_E_BAD_DRIVER);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(owner_->GetErrorNumber(), 50);
}

TEST_F(SmiManagerTest, ReRegisteringANameReplacesItsEntryPoints) {
  const ForgetsDrivers forget({"Counting"});
  static int calls = 0;
  calls = 0;
  const SMI_CONNECTION_ENTRY counting = [](SMI_CONNECTION*) -> SMI_TRANSPORT* {
    ++calls;
    return nullptr;
  };
  EXPECT_EQ(Manager()->RegisterDriver("Counting", counting, nullptr), 0);
  EXPECT_EQ(Create("counting"), static_cast<int32_t>(E_FAIL));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Manager()->RegisterDriver("COUNTING", nullptr, nullptr), SMI_S_REREGISTERED);
  EXPECT_EQ(Create("Counting"), SMI_E_BAD_DRIVER);
  EXPECT_EQ(calls, 1);
}

int Calls() {
  void* lib = dlopen(KV_SMI_TESTDRIVER_DIR "/smitestdrv.dll", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return -1;
  auto* f = reinterpret_cast<int (*)()>(dlsym(lib, "smi_testdriver_calls"));
  const int n = f ? f() : -1;
  dlclose(lib);
  return n;
}

TEST_F(SmiManagerTest, ADriverLibraryIsLoadedByNameOnceAndOnlyFromItsFolders) {
  const ForgetsDrivers forget({"TestDrv", "Other"});
  ScopedEnv path("KVPATH", KV_SMI_TESTDRIVER_DIR);
  // Refused before anything is loaded: paths, a built-in name, a library
  // that does not exist or lacks the entry point.
  const DriverCase refused[] = {
      {"TestDrv@../smi_testdriver/smitestdrv.dll", SMI_E_BAD_DRIVER},
      {"TestDrv@" KV_SMI_TESTDRIVER_DIR "/smitestdrv.dll", SMI_E_BAD_DRIVER},
      {"TestDrv@sub\\smitestdrv.dll", SMI_E_BAD_DRIVER},
      {"TestDrv@C:smitestdrv.dll", SMI_E_BAD_DRIVER},
      {"Local@smitestdrv.dll", SMI_E_BAD_DRIVER},
      {"winsock@smitestdrv.dll", SMI_E_BAD_DRIVER},
      {"TestDrv@", SMI_E_BAD_DRIVER},
      {"Missing@nosuchdriver.dll", SMI_E_BAD_DRIVER},
      {"TestDrv", SMI_E_BAD_DRIVER},
  };
  for (const DriverCase& c : refused) EXPECT_EQ(Create(c.name), c.result) << c.name;
  EXPECT_EQ(Calls(), -1) << "the library was loaded";
  EXPECT_EQ(Create("Local"), 0) << "a refused name replaced the built-in driver";
  {
    smitest::ProtectedSession session;
    EXPECT_EQ(Create("TestDrv@smitestdrv.dll"), SMI_E_BAD_DRIVER);
    EXPECT_EQ(Calls(), -1);
  }
  EXPECT_EQ(Create("TestDrv@smitestdrv.dll"), 0);
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(Create("testdrv"), 0);
  EXPECT_EQ(Calls(), 2);
  // A library whose driver name differs from its export has no entry point;
  // the registration stays.
  EXPECT_EQ(Create("Other@smitestdrv.dll"), SMI_E_BAD_DRIVER);
  EXPECT_EQ(Create("Other"), SMI_E_BAD_DRIVER);
  EXPECT_EQ(Calls(), 2);
}

}  // namespace
