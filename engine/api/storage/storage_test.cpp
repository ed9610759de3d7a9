// The library list an instance keeps, and the property-access record made
// for a control's script object.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzstorage.h"
#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "windows.h"

namespace {

class StorageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  static void TearDownTestSuite() { rzLibraryStop(); }

  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    for (RZ_INSTANCE* in : instances_) rzFree(in);
  }

  RZ_INSTANCE* compile() {
    RZ_INSTANCE* in = rzCompile("release 7;", nullptr, nullptr, 0);
    EXPECT_NE(in, nullptr);
    if (in) instances_.push_back(in);
    return in;
  }
  HWND window(RZ_INSTANCE* in) {
    HWND w = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in);
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    return w;
  }
  // What a list of names becomes in the instance.
  static std::vector<std::string> names(char** list) {
    std::vector<std::string> out;
    for (char** name = list; name && *name; ++name) out.emplace_back(*name);
    return out;
  }

  std::vector<HWND> windows_;
  std::vector<RZ_INSTANCE*> instances_;
};

using Names = std::vector<std::string>;

TEST_F(StorageTest, SetLibraryKeepsLowerCasedNamesAndLoadsOnlyFromLibraryFiles) {
  struct Case {
    const char* what;
    std::vector<const char*> given;
    Names kept;
    bool loads;
  };
  // "\x83\x41" (katakana a) has the trail byte of a capital A; "\x82\x60"
  // is the full-width capital A, whose lower case is "\x82\x81".
  const Case cases[] = {
      {"a compiled library in capitals among others", {"/Apps/First.KVL", "/Apps/Second.KVD"},
       {"/apps/first.kvl", "/apps/second.kvd"}, true},
      {"a program", {"C:\\App\\Main.EXE"}, {"c:\\app\\main.exe"}, true},
      {"a library module", {"pics.Dll"}, {"pics.dll"}, true},
      {"no library file: kept, nothing to load from", {"/apps/First.KVL"}, {"/apps/first.kvl"}, false},
      {"double-byte names", {"/\x83\x41PP/\x82\x60.DLL"}, {"/\x83\x41pp/\x82\x81.dll"}, true},
      {"count 0: an empty list", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RZ_INSTANCE* in = compile();
    ASSERT_EQ(rzSetLibrary(in, c.given.data(), static_cast<uint16_t>(c.given.size())), 0);
    EXPECT_EQ(names(in->library_names), c.kept);
    ASSERT_NE(in->library_names, nullptr);
    EXPECT_EQ(in->library_names[c.given.size()], nullptr);
    EXPECT_EQ(in->library_count, c.given.size());
    EXPECT_EQ(in->library_list, c.loads ? in->library_names : nullptr);
    for (size_t i = 0; i < c.given.size(); ++i) EXPECT_NE(in->library_names[i], c.given[i]);
  }
}

TEST_F(StorageTest, SetLibraryReplacesTheWholeList) {
  RZ_INSTANCE* in = compile();
  const char* first[] = {"/apps/one.kvl"};
  ASSERT_EQ(rzSetLibrary(in, first, 1), 0);
  KVSTG_STAT before{};
  kvstg_stat(in->pool, &before);
  const char* second[] = {"/apps/two.kvd", "/apps/three.kvd"};
  ASSERT_EQ(rzSetLibrary(in, second, 2), 0);
  EXPECT_EQ(names(in->library_names), (Names{"/apps/two.kvd", "/apps/three.kvd"}));
  EXPECT_EQ(in->library_list, in->library_names);
  EXPECT_EQ(in->library_count, 2);
  // The name of the list that loaded nothing went back to the pool with it:
  // the same lists again use no more of it.
  ASSERT_EQ(rzSetLibrary(in, first, 1), 0);
  KVSTG_STAT after{};
  kvstg_stat(in->pool, &after);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use);
  EXPECT_EQ(names(in->library_names), (Names{"/apps/one.kvl"}));
  EXPECT_EQ(in->library_list, nullptr);
}

TEST_F(StorageTest, SetLibraryRefusesWhatIsNoInstanceAndKeepsTheOldList) {
  const char* list[] = {"/apps/one.kvd"};
  EXPECT_EQ(rzSetLibrary(nullptr, list, 1), -5);
  RZ_INSTANCE* in = compile();
  ASSERT_EQ(rzSetLibrary(in, list, 1), 0);
  char** kept = in->library_names;

  const char* other[] = {"/apps/other.kvd"};
  const char* with_null[] = {"/apps/other.kvd", nullptr};
  struct Case {
    const char* what;
    void (*spoil)(RZ_INSTANCE*);
    const char* const* list;
    uint16_t count;
  };
  const Case cases[] = {
      {"a block without the tag", [](RZ_INSTANCE* i) { i->tag[2] = 'x'; }, other, 1},
      {"a nested child", [](RZ_INSTANCE* i) { i->state2 |= RZ_SF2_NESTED; }, other, 1},
      {"no names for a count", nullptr, nullptr, 1},
      {"a missing name", nullptr, with_null, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RZ_INSTANCE saved = *in;
    if (c.spoil) c.spoil(in);
    EXPECT_EQ(rzSetLibrary(in, c.list, c.count), -5);
    EXPECT_EQ(in->library_names, kept);
    EXPECT_EQ(in->library_list, kept);
    EXPECT_EQ(in->library_count, 1);
    EXPECT_EQ(names(kept), (Names{"/apps/one.kvd"}));
    *in = saved;
  }
}

TEST_F(StorageTest, ObjectStorageNamesTheWindowAndTheInstanceKeepsTheScriptObject) {
  RZ_INSTANCE* in = compile();
  HWND w = window(in);
  auto* script_object = reinterpret_cast<OB_OBJECT*>(0x1234);
  auto* storage = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w, script_object, nullptr));
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->hwnd, w);
  RzObjectStorage root{};
  root.hwnd = w;
  EXPECT_EQ(memcmp(storage, &root, sizeof root), 0) << "every other field zero: a root node";
  EXPECT_EQ(in->scriptObject, script_object);

  // A second record for a re-created control is a record of its own.
  auto* again = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w, nullptr, nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, storage);
  EXPECT_EQ(in->scriptObject, nullptr);
  rzObjectStorageFree(nullptr, storage);
  rzObjectStorageFree(nullptr, again);
}

TEST_F(StorageTest, NoObjectStorageForAWindowWithoutInstance) {
  RZ_INSTANCE* in = compile();
  HWND plain = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  windows_.push_back(plain);
  auto* script_object = reinterpret_cast<OB_OBJECT*>(0x1234);
  EXPECT_EQ(rzCreateObjectStorage(plain, script_object, nullptr), nullptr);
  EXPECT_EQ(rzCreateObjectStorage(nullptr, script_object, nullptr), nullptr);
  // A window whose instance was freed holds none either.
  HWND w = window(in);
  SetWindowLongA(w, 0, 0);
  EXPECT_EQ(rzCreateObjectStorage(w, script_object, nullptr), nullptr);
  EXPECT_EQ(in->scriptObject, nullptr);
}

TEST_F(StorageTest, FreeingARecordGivesBackItAndItsPath) {
  RZ_INSTANCE* in = compile();
  HWND w = window(in);
  KVSTG_POOL* pool = rzSessionPool(nullptr);
  KVSTG_STAT before{};
  kvstg_stat(pool, &before);
  auto* storage = static_cast<RzObjectStorage*>(rzCreateObjectStorage(w, nullptr, nullptr));
  ASSERT_NE(storage, nullptr);
  storage->path = kvstg_strdup(pool, "col_a.font", nullptr);
  KVSTG_STAT held{};
  kvstg_stat(pool, &held);
  EXPECT_GT(held.bytes_in_use, before.bytes_in_use);
  rzObjectStorageFree(nullptr, storage);
  KVSTG_STAT after{};
  kvstg_stat(pool, &after);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use);
  rzObjectStorageFree(nullptr, nullptr);
}

// Run as the script method of an object that holds no record, it frees
// nothing and answers 1.
TEST_F(StorageTest, DestroyWithoutRecordAnswersOne) {
  KVSTG_STAT before{};
  kvstg_stat(rzSessionPool(nullptr), &before);
  EXPECT_EQ(rzDestroyObjectStorage(nullptr, 0), 1);
  KVSTG_STAT after{};
  kvstg_stat(rzSessionPool(nullptr), &after);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use);
}

}  // namespace

// Without a session to make it in there is no script object: for no
// instance, and for an instance compiled outside a session whatever the
// object asked for; nothing is taken from the records' pool. Releasing no
// object or releasing without a session does nothing.
TEST_F(StorageTest, NoScriptObjectWithoutSession) {
  RZ_INSTANCE* in = compile();
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(in->runtime_context, nullptr);
  RZ_OBJECT column{};
  column.kind = RZ_OBJ_COLUMN;
  struct Case {
    const char* what;
    RZ_INSTANCE* instance;
    RZ_OBJECT* object;
    uint32_t number;
  } cases[] = {
      {"no instance", nullptr, nullptr, 0},
      {"the control", in, nullptr, 0},
      {"a table column", in, nullptr, 2},
      {"a column object", in, &column, 1},
  };
  KVSTG_STAT before{};
  kvstg_stat(rzSessionPool(nullptr), &before);
  for (const Case& c : cases) EXPECT_EQ(rzCreateObjectInstance(c.instance, c.object, c.number), nullptr) << c.what;
  KVSTG_STAT after{};
  kvstg_stat(rzSessionPool(nullptr), &after);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use);
  EXPECT_EQ(rzReleaseObjectInstance(nullptr, nullptr), 0);
}
