// The generator registry over the local machine's registry and the test
// generator library: registration, listing by object type, the list's
// cursor, and what a listing skips or stops at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "dob/api/kvi.h"
#include "kvcontext.h"
#include "kvi_test_local.h"
#include "kvregistry.h"

namespace {

const char kClasses[] = "Software\\Tamrel\\Korvanthemis\\7.0j\\CLSID";

KVCLSID class_id(uint32_t word) { return KVCLSID{word, 0x7A11, 0x4E57, {0x90, 0x11, 0, 0, 0, 0, 0x17, 0x5A}}; }
std::string class_text(uint32_t word) {
  KVCLSID id = class_id(word);
  KVIString* text = nullptr;
  EXPECT_EQ(0, KVUtil_StringForKVCLSID(&id, &text));
  std::string result = kvi_string_text(text);
  kvi_release(text);
  return result;
}

std::string read_value(const std::string& key, const char* name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char data[512];
  DWORD size = sizeof data, type = 0;
  LONG status = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(k);
  return status == ERROR_SUCCESS && type == REG_SZ ? std::string(data) : "<no value>";
}

std::string name_of(KVIGenerator* generator) {
  KVIString* name = nullptr;
  if (generator->ops->GetName(generator, &name) != 0 || !name) return "<no name>";
  std::string text = kvi_string_text(name) ? kvi_string_text(name) : "<null>";
  kvi_release(name);
  return text;
}

class GeneratorRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryA(KVTESTGEN_LIBRARY);
    ASSERT_NE(nullptr, library_);
    live_ = (int (*)(void))(void*)GetProcAddress(library_, "KvTestGenLiveObjects");
    ASSERT_NE(nullptr, live_);
    ASSERT_EQ(0, CreateKVIGeneratorRegistry(&registry_));
  }
  void TearDown() override {
    for (uint32_t word : used_) {
      KVCLSID id = class_id(word);
      registry_->ops->Unregister(registry_, &id);
    }
    kvi_release(registry_);
    FreeLibrary(library_);
  }
  int32_t add(uint32_t word, int32_t type, const char* path = KVTESTGEN_LIBRARY) {
    used_.push_back(word);
    KVCLSID id = class_id(word);
    Text text(path);
    return registry_->ops->Register(registry_, &id, type, text.s);
  }
  // A class key written by hand: the object type's text and the library path
  // (none when null).
  void add_key(uint32_t word, const char* type, const char* path) {
    used_.push_back(word);
    HKEY k;
    std::string key = std::string(kClasses) + "\\" + class_text(word);
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
    RegSetValueExA(k, "KVObjectType", 0, REG_SZ, (const BYTE*)type, (DWORD)strlen(type) + 1);
    if (path) RegSetValueExA(k, "InProcServer32", 0, REG_SZ, (const BYTE*)path, (DWORD)strlen(path) + 1);
    RegCloseKey(k);
  }
  // The names of the listed generators of the type.
  std::vector<std::string> listed(int32_t type) {
    std::vector<std::string> names;
    KVIGeneratorEnum* list = nullptr;
    EXPECT_EQ(0, registry_->ops->CreateEnumerator(registry_, type, &list));
    if (!list) return names;
    uint32_t count = 99;
    EXPECT_EQ(0, list->ops->GetCount(list, &count));
    KVIGenerator* g = nullptr;
    for (int32_t status = list->ops->First(list, &g); status == 0; status = list->ops->Next(list, &g)) {
      names.push_back(name_of(g));
      kvi_release(g);
    }
    EXPECT_EQ(names.size(), count);
    kvi_release(list);
    return names;
  }
  HMODULE library_ = nullptr;
  int (*live_)(void) = nullptr;
  KVIGeneratorRegistry* registry_ = nullptr;
  std::vector<uint32_t> used_;
};

TEST_F(GeneratorRegistry, RegistrationWritesTheClassKeyAndListsUnderItsTypeOnly) {
  ASSERT_EQ(0, add(0x7001A, 7001));
  const std::string key = std::string(kClasses) + "\\" + class_text(0x7001A);
  EXPECT_EQ("Generator 7001A", read_value(key, ""));
  EXPECT_EQ(KVTESTGEN_LIBRARY, read_value(key, "InProcServer32"));
  EXPECT_EQ("project://?action=new&guid=" + class_text(0x7001A), read_value(key, "URL"));
  EXPECT_EQ("7001", read_value(key, "KVObjectType"));
  EXPECT_EQ(std::string(KVTESTGEN_LIBRARY) + ",0", read_value(key, "DefaultIcon"));
  EXPECT_EQ(" ", read_value(key, "ProjectTool"));
  EXPECT_EQ(std::vector<std::string>{"Generator 7001A"}, listed(7001));
  EXPECT_TRUE(listed(7002).empty());

  KVCLSID id = class_id(0x7001A);
  KVIGenerator* g = nullptr;
  ASSERT_EQ(0, registry_->ops->CreateGenerator(registry_, &id, &g));
  EXPECT_EQ("Generator 7001A", name_of(g));
  kvi_release(g);

  EXPECT_EQ(0, registry_->ops->Unregister(registry_, &id));
  EXPECT_EQ("<no key>", read_value(key, "URL"));
  EXPECT_TRUE(listed(7001).empty());
  EXPECT_EQ(0, registry_->ops->Unregister(registry_, &id));  // never registered now
  g = reinterpret_cast<KVIGenerator*>(&id);
  EXPECT_EQ(KVRESULT_FAIL, registry_->ops->CreateGenerator(registry_, &id, &g));
  EXPECT_EQ(nullptr, g);
}

TEST_F(GeneratorRegistry, TheCursorFailsPastTheEndUntilFirstAndTheListReleasesItsItems) {
  const int before = live_();
  ASSERT_EQ(0, add(0x7003A, 7003));
  ASSERT_EQ(0, add(0x7003B, 7003));
  KVIGeneratorEnum* list = nullptr;
  ASSERT_EQ(0, registry_->ops->CreateEnumerator(registry_, 7003, &list));
  EXPECT_EQ(before + 2, live_());  // the two generators, held by the list
  KVIGenerator* first = nullptr;
  KVIGenerator* g = nullptr;
  ASSERT_EQ(0, list->ops->First(list, &first));
  ASSERT_EQ(0, list->ops->Next(list, &g));
  EXPECT_NE(name_of(first), name_of(g));
  kvi_release(g);
  EXPECT_EQ(KVRESULT_FAIL, list->ops->Next(list, &g));
  EXPECT_EQ(KVRESULT_FAIL, list->ops->Next(list, &g));
  ASSERT_EQ(0, list->ops->First(list, &g));
  EXPECT_EQ(first, g);
  kvi_release(g);
  kvi_release(first);
  void* face = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(list, &IID_KVIGeneratorRegistry, &face));
  EXPECT_EQ(0, kvi_query(list, &IID_KVIGeneratorEnum, &face));
  kvi_release(face);
  kvi_release(list);
  EXPECT_EQ(before, live_());
}

// Keys are listed in the order of their identifier texts.
TEST_F(GeneratorRegistry, AListingSkipsFailingEntriesAndEndsAtAKeyWithoutALibrary) {
  add_key(0x70041, "7004 trailing letters", KVTESTGEN_LIBRARY);  // the number before the letters counts
  add_key(0x70042, "7005", nullptr);  // another type: its missing library does not matter
  add_key(0xBAD, "7004", KVTESTGEN_LIBRARY);                     // its generator fails: dropped alone
  add_key(0x70043, "7004", KVTESTGEN_LIBRARY);
  EXPECT_EQ((std::vector<std::string>{"Generator 70041", "Generator 70043"}), listed(7004));
  add_key(0x70042, "7004", nullptr);  // no library: the keys after it are not listed
  EXPECT_EQ(std::vector<std::string>{"Generator 70041"}, listed(7004));
}

TEST_F(GeneratorRegistry, AFailedRegistrationAnswersTheFailureAndKeepsWhatItWrote) {
  KVCLSID id = class_id(0x70061);
  EXPECT_EQ(KVRESULT_FAIL, registry_->ops->Register(registry_, &id, 7006, nullptr));
  EXPECT_EQ(KVRESULT_FAIL, add(0x70061, 7006, "/nonexistent/kvnogen.dll"));
  const std::string key = std::string(kClasses) + "\\" + class_text(0x70061);
  EXPECT_EQ("/nonexistent/kvnogen.dll", read_value(key, "InProcServer32"));
  EXPECT_EQ("<no value>", read_value(key, "URL"));
  EXPECT_EQ(KVRESULT_FAIL, add(0xBAD, 7006));  // the generator cannot name itself
}

// While the system library is loaded, its context's registry service holds
// the class keys; the local machine's are not read.
TEST_F(GeneratorRegistry, TheLoadedSystemLibrarysRegistryServiceHoldsTheClasses) {
  const std::string base = "Software\\KvGeneratorRegistryTest";
  const std::string key = base + "\\CLSID\\" + class_text(0x70081);
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  RegSetValueExA(k, "KVObjectType", 0, REG_SZ, (const BYTE*)"7008", 5);
  RegSetValueExA(k, "InProcServer32", 0, REG_SZ, (const BYTE*)KVTESTGEN_LIBRARY, sizeof KVTESTGEN_LIBRARY);
  RegCloseKey(k);
  ASSERT_EQ(0, add(0x70082, 7008));  // of the local machine
  KvContext* context = nullptr;
  ASSERT_EQ(S_OK, KV_CreateContext(&context));
  IValueString* path = nullptr;
  CreateString(base.c_str(), &path);
  KvRegistry* service = nullptr;
  ASSERT_EQ(S_OK, KV_CreateNTRegistry(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, &service));
  path->lpVtbl->Release(path);
  context->lpVtbl->RegisterService(context, &SID_KvNTRegistry, (IUnknown*)service);

  KVCLSID id = class_id(0x70081);
  KVIGenerator* g = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, registry_->ops->CreateGenerator(registry_, &id, &g)) << "the library is not loaded";
  EXPECT_EQ(std::vector<std::string>{"Generator 70082"}, listed(7008));
  HMODULE system = LoadLibraryA(KVTESTSYS_LIBRARY);
  ASSERT_NE(nullptr, system);
  auto set_context = (void (*)(KvContext*))(void*)GetProcAddress(system, "KvTestSysSetContext");
  ASSERT_NE(nullptr, set_context);
  set_context(context);
  ASSERT_EQ(0, registry_->ops->CreateGenerator(registry_, &id, &g));
  EXPECT_EQ("Generator 70081", name_of(g));
  kvi_release(g);
  EXPECT_EQ(std::vector<std::string>{"Generator 70081"}, listed(7008));
  set_context(nullptr);
  FreeLibrary(system);

  IValueString* classes = nullptr;
  CreateString("CLSID", &classes);
  service->lpVtbl->DeleteKey(service, classes);
  classes->lpVtbl->Release(classes);
  service->lpVtbl->Release(service);
  context->lpVtbl->Release(context);
  RegDeleteKeyA(HKEY_CURRENT_USER, base.c_str());
}

}  // namespace
