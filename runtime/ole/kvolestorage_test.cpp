// The native storage and stream objects through their exports: opens by
// mode and share, sub-storages, streams and their counts on the storage,
// save and save-as, member operations and the changed flag; the files
// written are read back by olefile.
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "command_output.h"
#include "kvroi.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvolestorage.h"
#include "ole/api/kvroiapp.h"

namespace {

// The exports answer with one packed 32-bit value whose low half is the signed script code and
// whose high half is an internal code or count. 0x0001FFF7 gives -9 here and 1 from internal().
// The cast to 16 bits restores the sign of the low half.
int16_t script(int32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
int32_t internal(int32_t packed) { return packed >> 16; }

// Each test runs between its own KVROI_Init and KVROI_Term, with a directory of its own. Handles
// made through storage() and stream() are recorded and destroyed in TearDown, so a test must call
// forget() for a handle that the runtime will delete by itself.
class Storages : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/kvstgXXXXXX";
    dir_ = mkdtemp(name) ? name : "/tmp";
    ASSERT_EQ(0, KVROI_Init());
  }
  void TearDown() override {
    // Streams go first because an open stream holds a count on its storage. Destroying the storage
    // before it would answer -9 and leave the storage alive until the stream closed.
    for (KVOLESTREAM* s : streams_)
      if (s) KVROI_StreamDestroy(s);
    for (KVOLESTORAGE* s : storages_)
      if (s) KVROI_StorageDestroy(s);
    // The count covers open storages and streams, not allocated handles: a closed storage does not
    // add to it. Anything above 0 here means that a test left an object held.
    EXPECT_EQ(0, KVROI_GetActiveObjectCount());
    KVROI_Term();
    std::filesystem::remove_all(dir_);
  }
  std::string file(const char* leaf) const { return dir_ + "/" + leaf; }
  KVOLESTORAGE* storage() {
    KVOLESTORAGE* s = nullptr;
    EXPECT_EQ(0, KVROI_StorageCreate(nullptr, &s));
    storages_.push_back(s);
    return s;
  }
  KVOLESTREAM* stream() {
    KVOLESTREAM* s = nullptr;
    EXPECT_EQ(0, KVROI_StreamCreate(&s));
    streams_.push_back(s);
    return s;
  }
  // The object is no longer the test's to destroy.
  void forget(void* object) {
    // Entries are set to null and not erased, and TearDown skips nulls. Both lists are searched
    // because the argument is untyped.
    for (auto& s : storages_)
      if (s == object) s = nullptr;
    for (auto& s : streams_)
      if (s == object) s = nullptr;
  }
  // The defaults ask for read-write (mode 0) and exclusive (share 0); mode 1 is read and 2 is
  // write. With a parent, the name is a member of that storage and not a path. The kind stays 0
  // from the zeroed record.
  static int32_t open(KVOLESTORAGE* s, const std::string& name, int32_t mode = 0, int32_t share = 0,
                      KVOLESTORAGE* parent = nullptr) {
    KVOLESTORAGEOPENINFO info{};
    strcpy(info.name, name.c_str());
    info.mode = mode;
    info.share = share;
    info.parent = parent;
    return KVROI_StorageOpen(s, &info);
  }
  static int32_t open_stream(KVOLESTREAM* m, KVOLESTORAGE* s, const char* name, int32_t mode = 0, int32_t share = 0) {
    KVOLESTREAMOPENINFO info{};
    info.storage = s;
    strcpy(info.name, name);
    info.mode = mode;
    info.share = share;
    return KVROI_StreamOpen(m, &info);
  }
  // Folds both results into one number: the packed code if the call failed, otherwise the bytes
  // transferred, so writing "hello world" gives 11. The const_cast is needed because the same
  // record serves reads, whose buffer is filled.
  static int32_t write(KVOLESTREAM* m, const std::string& bytes) {
    KVOLESTREAMIO io{static_cast<uint32_t>(bytes.size()), reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                     0};
    const int32_t packed = KVROI_StreamWrite(m, &io);
    return packed != 0 ? packed : static_cast<int32_t>(io.transferred);
  }
  static uint32_t changed(KVOLESTORAGE* s) {
    // Starts at a value that no caller expects, so a call that answers 0 without setting the flag
    // still fails the comparison.
    uint32_t flag = 99;
    EXPECT_EQ(0, KVROI_StorageHasChanged(s, &flag));
    return flag;
  }
  // The root's class id (empty when null), then each stream of the file as
  // "path=bytes" lines, sorted, as olefile reads it.
  static std::string listing(const std::string& path) {
    // The script sits in double quotes for the shell, so the Python inside uses single quotes
    // only. latin-1 maps every byte to one character, so no content can fail to decode. With
    // stderr merged in, a Python error shows up in the failed comparison.
    return kvtest::CommandOutput(
        "/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n"
        "print(o.root.clsid)\nfor e in sorted(o.listdir()):\n"
        "  print('/'.join(e)+'='+o.openstream(e).read().decode('latin-1'))\" '" +
        path + "' 2>&1");
  }
  // A successful import prints nothing, so empty output means present. Without the 2>&1 the import
  // error would be lost and a missing module would look installed.
  static bool has_olefile() { return kvtest::CommandOutput("/usr/bin/python3 -c 'import olefile' 2>&1").empty(); }

  std::string dir_;
  std::vector<KVOLESTORAGE*> storages_;
  std::vector<KVOLESTREAM*> streams_;
};

TEST_F(Storages, OpensAFileByModeAndShare) {
  std::ofstream(file("plain.txt")) << "not a compound file";
  const struct {
    const char* what;
    const char* leaf;
    int32_t mode, share, internal, script;
    uint32_t writable;
  } cases[] = {
      {"missing, read", "a.stg", 1, 0, KVOLE_E_STG_NOT_COMPOUND, -1, 0},
      {"missing, read-write", "b.stg", 0, 0, 0, 0, 1},
      {"missing, write", "c.stg", 2, 0, 0, 0, 1},
      {"missing, 77 as read-write", "d.stg", 77, 77, 0, 0, 1},
      {"plain file", "plain.txt", 0, 0, KVOLE_E_STG_NOT_COMPOUND, -1, 0},
      {"bad mode", "e.stg", 3, 0, KVOLE_E_STG_BAD_MODE, -9, 0},
      {"bad share", "e.stg", 0, 4, KVOLE_E_STG_BAD_SHARE, -9, 0},
      {"existing, read", "b.stg", 1, 0, 0, 0, 0},
  };
  // The rows depend on their order: "existing, read" opens the b.stg that the second row created.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KVOLESTORAGE* s = storage();
    const int32_t packed = open(s, file(c.leaf), c.mode, c.share);
    EXPECT_EQ(c.script, script(packed));
    EXPECT_EQ(c.internal, internal(packed));
    EXPECT_EQ(c.internal == 0 ? KVOLESTORAGE_OPEN : KVOLESTORAGE_CLOSED, int32_t(s->state));
    EXPECT_EQ(c.writable, s->writable) << "read-only opens never commit";
    if (c.internal != 0) continue;
    EXPECT_EQ(0, KVROI_StorageClose(s));
    // The created files are on disk after a plain close, with no save call in between.
    EXPECT_TRUE(std::filesystem::exists(file(c.leaf)));
  }
  // A read-only open of a missing file must fail without leaving an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(file("a.stg")));
  EXPECT_EQ(-9, script(KVROI_StorageClose(nullptr)));
}

TEST_F(Storages, SubStoragesAreCreatedOnlyReadWriteExclusive) {
  KVOLESTORAGE* root = storage();
  KVOLESTORAGE* child = storage();
  EXPECT_EQ(-2, script(open(child, "inner", 0, 0, root))) << "the parent is not open";
  ASSERT_EQ(0, open(root, file("root.stg")));
  const struct {
    const char* what;
    int32_t mode, share, script;
  } cases[] = {
      {"read", 1, 0, -3},
      {"write", 2, 0, -3},
      {"read-write, deny none", 0, 1, -3},
      {"read-write exclusive", 0, 0, 0},
  };
  // The one row that succeeds comes last, so the checks after the loop see the child open. The
  // refused opens before it must take no count on the root: its 2 is its own count plus one for
  // the child.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.script, script(open(child, "inner", c.mode, c.share, root)));
  }
  EXPECT_EQ(2, root->refs) << "the child holds one count of its parent";
  EXPECT_EQ(root, child->parent);
  EXPECT_EQ(1u, changed(root)) << "a child made in the storage changes it";
  // A close of the parent clears the child too, and the child lets go.
  EXPECT_EQ(0, KVROI_StorageClose(root));
  EXPECT_EQ(1, root->refs);
  EXPECT_EQ(KVOLESTORAGE_CLOSED, int32_t(child->state));
  EXPECT_EQ(nullptr, child->parent);
  // The sub-storage was committed with the file: it opens read-only now,
  // and opening what is there changes nothing.
  ASSERT_EQ(0, open(root, file("root.stg"), 1));
  EXPECT_EQ(0, open(child, "inner", 1, 0, root));
  EXPECT_EQ(0u, changed(root));
}

TEST_F(Storages, StreamsOpenOnlyExclusiveAndMakeMissingOnesForWriting) {
  KVOLESTORAGE* s = storage();
  KVOLESTREAM* m = stream();
  EXPECT_EQ(-4, script(open_stream(m, s, "data"))) << "the storage is not open";
  ASSERT_EQ(0, open(s, file("streams.stg")));
  const struct {
    const char* what;
    const char* name;
    int32_t mode, share, script;
  } cases[] = {
      {"deny none", "data", 0, 1, -9},
      {"deny read", "data", 0, 2, -9},
      {"deny write", "data", 0, 3, -9},
      {"missing, read", "data", 1, 0, -1},
      {"missing, 77 read-write never creates", "data", 77, 0, -1},
      {"bad mode", "data", 5, 0, -9},
      {"missing, write", "w", 2, 0, 0},
      {"missing, read-write", "data", 0, 0, 0},
  };
  // Order matters: the two "missing" rows that expect -1 look for "data" before the last row
  // creates it. Mode 77 differs from a storage open, where the same value did create the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KVOLESTREAM* one = stream();
    EXPECT_EQ(c.script, script(open_stream(one, s, c.name, c.mode, c.share)));
  }
  // One count is the storage's own and two belong to the streams "w" and "data"; the six refused
  // opens added none.
  EXPECT_EQ(3, s->refs) << "two open streams hold the storage";
  EXPECT_EQ(2 + 1, KVROI_GetActiveObjectCount()) << "the storage and its two streams";
  // The last stream made is the one that the final row opened on "data", so this opens a handle
  // that is already in use.
  KVOLESTREAM* again = streams_.back();
  EXPECT_EQ(-3, script(open_stream(again, s, "data"))) << "already open";
}

TEST_F(Storages, ReadWriteSeekAndLengthOfAStream) {
  KVOLESTORAGE* s = storage();
  KVOLESTREAM* m = stream();
  ASSERT_EQ(0, open(s, file("rw.stg")));
  ASSERT_EQ(0, open_stream(m, s, "text"));
  EXPECT_EQ(11, write(m, "hello world"));
  uint32_t size = 0;
  EXPECT_EQ(0, KVROI_StreamLength(m, &size));
  EXPECT_EQ(11u, size);
  // Origin 0 counts from the start: offset 6 is the "w" of "hello world". The 16 bytes asked for
  // below run past the end, and the read still answers 0 with the 5 that were left.
  KVOLESEEKINFO at{6, 0};
  EXPECT_EQ(0, KVROI_StreamSeek(m, &at));
  uint8_t buffer[16] = {};
  KVOLESTREAMIO io{sizeof buffer, buffer, 0};
  EXPECT_EQ(0, KVROI_StreamRead(m, &io));
  EXPECT_EQ(5u, io.transferred);
  EXPECT_EQ(0, memcmp(buffer, "world", 5));
  // Reading at the end is a success with nothing transferred, so a caller must look at the
  // transferred count and not the return code to stop.
  EXPECT_EQ(0, KVROI_StreamRead(m, &io));
  EXPECT_EQ(0u, io.transferred) << "at the end";
  // Origin 2 counts from the end: 11 - 5 is position 6 again, so two bytes give "wo".
  at = {-5, 2};
  EXPECT_EQ(0, KVROI_StreamSeek(m, &at));
  io.count = 2;
  EXPECT_EQ(0, KVROI_StreamRead(m, &io));
  EXPECT_EQ(0, memcmp(buffer, "wo", 2));
  at = {0, 3};
  EXPECT_EQ(KVOLE_E_STM_BAD_ORIGIN, internal(KVROI_StreamSeek(m, &at)));
  EXPECT_EQ(-9, script(KVROI_StreamSeek(m, &at)));
  // A closed stream: every operation answers "not open", a write the whole
  // packed code.
  EXPECT_EQ(0, KVROI_StreamClose(m));
  // The expected code is put together in unsigned arithmetic and then cast. Its low half 0xFFFF is
  // the script code -1.
  EXPECT_EQ(static_cast<int32_t>((static_cast<uint32_t>(KVOLE_E_STM_NOT_OPEN) << 16) | 0xFFFFu), write(m, "x"));
  EXPECT_EQ(-1, script(KVROI_StreamRead(m, &io)));
  EXPECT_EQ(-1, script(KVROI_StreamLength(m, &size)));
  EXPECT_EQ(-1, script(KVROI_StreamClose(m)));
  // The null stream answers 0 where its operations say so.
  EXPECT_EQ(0, KVROI_StreamWrite(nullptr, &io));
  EXPECT_EQ(0, KVROI_StreamSeek(nullptr, &at));
  EXPECT_EQ(0, KVROI_StreamLength(nullptr, &size));
  // Read is the exception among these null calls: it answers -9 where write, seek and length
  // answer 0.
  EXPECT_EQ(-9, script(KVROI_StreamRead(nullptr, &io)));
}

TEST_F(Storages, AStorageWithAnOpenStreamOutlivesItsDestroyUntilTheStreamCloses) {
  KVOLESTORAGE* s = storage();
  KVOLESTREAM* m = stream();
  ASSERT_EQ(0, open(s, file("held.stg")));
  ASSERT_EQ(0, open_stream(m, s, "kept"));
  // The destroy gives up the storage's own count, 2 down to 1. Since the stream still holds the
  // other, the call answers -9 with the 1 in the high half.
  const int32_t packed = KVROI_StorageDestroy(s);
  EXPECT_EQ(-9, script(packed));
  EXPECT_EQ(1, internal(packed)) << "the count that remains";
  // Closing the stream below deletes the storage, so TearDown must not destroy this pointer again.
  forget(s);
  EXPECT_EQ(3, write(m, "abc")) << "the storage stays usable by the stream";
  EXPECT_EQ(2, KVROI_GetActiveObjectCount());
  EXPECT_EQ(0, KVROI_StreamClose(m));
  // The last count gone, the storage was cleared (its IStorage released)
  // and deleted.
  EXPECT_EQ(0, KVROI_GetActiveObjectCount());
  // The stream object itself is still allocated and left to TearDown; only its link to the deleted
  // storage is gone.
  EXPECT_EQ(nullptr, m->storage);
}

TEST_F(Storages, SaveClosesTheStreamsAndCommits) {
  KVOLESTORAGE* s = storage();
  KVOLESTREAM* m = stream();
  ASSERT_EQ(0, open(s, file("saved.stg")));
  ASSERT_EQ(0, open_stream(m, s, "body"));
  EXPECT_EQ(1u, changed(s)) << "the stream was made in it";
  EXPECT_EQ(0, KVROI_StorageSave(s));
  EXPECT_EQ(0u, changed(s));
  // The save closed the stream, so the same handle has to be opened again before it can write.
  ASSERT_EQ(0, open_stream(m, s, "body"));
  EXPECT_EQ(0u, changed(s)) << "opening a stream that is there changes nothing";
  EXPECT_EQ(4, write(m, "data"));
  EXPECT_EQ(1u, changed(s));
  EXPECT_EQ(0, KVROI_StorageSave(s));
  EXPECT_EQ(0u, changed(s));
  EXPECT_EQ(KVOLESTREAM_CLOSED, int32_t(m->state));
  uint8_t b[4];
  KVOLESTREAMIO io{4, b, 0};
  EXPECT_EQ(-1, script(KVROI_StreamRead(m, &io)));
  EXPECT_EQ(1, s->refs);
  // A null storage saves with 0, while a storage that exists but was never opened is refused with
  // -1.
  EXPECT_EQ(0, KVROI_StorageSave(nullptr));
  KVOLESTORAGE* closed = storage();
  EXPECT_EQ(-1, script(KVROI_StorageSave(closed)));
  EXPECT_EQ(KVOLE_E_STG_NOT_OPEN, internal(KVROI_StorageSave(closed)));
  EXPECT_EQ(0, KVROI_StorageClose(s));
  // The skip returns from the test, so it stands after every check that does not need olefile.
  if (!has_olefile()) GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  // The leading line break is the empty class id line of the root.
  EXPECT_EQ("\nbody=data\n", listing(file("saved.stg")));
}

TEST_F(Storages, MemberOperationsAndTheirCodes) {
  KVOLESTORAGE* s = storage();
  uint32_t exists = 7;
  EXPECT_EQ(-1, script(KVROI_StorageMemberExists(s, "a", &exists)));
  ASSERT_EQ(0, open(s, file("members.stg")));
  for (const char* name : {"Alpha", "Beta"}) {
    KVOLESTREAM* m = stream();
    ASSERT_EQ(0, open_stream(m, s, name));
    EXPECT_EQ(0, KVROI_StreamClose(m));
  }
  EXPECT_EQ(0, KVROI_StorageSave(s));
  const struct {
    const char* name;
    uint32_t exists;
  } lookups[] = {{"Alpha", 1}, {"aLPHA", 1}, {"BETA", 1}, {"Gamma", 0}, {"Alph", 0}};
  // Lookups ignore case but compare whole names: "aLPHA" is found and "Alph" is not. Resetting
  // exists to 7 shows that each call writes its answer, 0 included.
  for (const auto& l : lookups) {
    exists = 7;
    EXPECT_EQ(0, KVROI_StorageMemberExists(s, l.name, &exists)) << l.name;
    EXPECT_EQ(l.exists, exists) << l.name;
  }
  const struct {
    const char* what;
    const char* from;
    const char* to;  // null: delete
    int16_t script;
    uint32_t changed;
  } cases[] = {
      {"delete a missing member", "Gamma", nullptr, -2, 0},
      // The compound files refuse a clash as access denied.
      {"rename onto an existing member", "Alpha", "Beta", -4, 0},
      {"rename a missing member", "Gamma", "Delta", -2, 0},
      {"rename", "Alpha", "Gamma", 0, 1},
  };
  // The flag is not reset between rows, so the successful rename must be last. Any row before it
  // that set the flag would be caught, because a refused operation must leave the storage
  // unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t packed = c.to ? KVROI_StorageMemberRename(s, c.from, c.to) : KVROI_StorageMemberDelete(s, c.from);
    EXPECT_EQ(c.script, script(packed));
    EXPECT_EQ(c.changed, changed(s));
  }
  EXPECT_EQ(0, KVROI_StorageSave(s));
  EXPECT_EQ(0u, changed(s));
  EXPECT_EQ(0, KVROI_StorageMemberDelete(s, "Beta"));
  EXPECT_EQ(1u, changed(s)) << "a delete changes the storage";
  EXPECT_EQ(0, KVROI_StorageMemberExists(s, "beta", &exists));
  EXPECT_EQ(0u, exists);
  // This is the former Alpha, found under its new name after the save.
  EXPECT_EQ(0, KVROI_StorageMemberExists(s, "gamma", &exists));
  EXPECT_EQ(1u, exists);
}

TEST_F(Storages, SaveAsMovesTheStorageToTheNewFileOrIntoAnotherStorage) {
  KVOLESTORAGE* s = storage();
  KVOLESTREAM* m = stream();
  ASSERT_EQ(0, open(s, file("first.stg")));
  ASSERT_EQ(0, open_stream(m, s, "part"));
  EXPECT_EQ(5, write(m, "bytes"));
  EXPECT_EQ(0, KVROI_StorageSave(s));
  KVOLESAVEASINFO info{};
  EXPECT_EQ(-2, script(KVROI_StorageSaveAs(s, &info))) << "an empty name";
  KVOLESTORAGE* closed = storage();
  info.target = closed;
  strcpy(info.name, "inner");
  EXPECT_EQ(-3, script(KVROI_StorageSaveAs(s, &info))) << "the target is not open";
  EXPECT_EQ(-1, script(KVROI_StorageSaveAs(closed, &info))) << "nothing open to save";
  info.target = s;
  EXPECT_EQ(-3, script(KVROI_StorageSaveAs(s, &info))) << "into itself";
  KVOLESTORAGE* inner = storage();
  ASSERT_EQ(0, open(inner, "sub", 0, 0, s));
  // Saving into a target makes the saved storage that target's child, as the end of this test
  // shows. With inner as the target, the parent links would form a loop.
  info.target = inner;
  EXPECT_EQ(-3, script(KVROI_StorageSaveAs(s, &info))) << "into its own child";
  EXPECT_EQ(0, KVROI_StorageClear(inner));
  info.target = nullptr;
  strcpy(info.name, file("second.stg").c_str());
  EXPECT_EQ(0, KVROI_StorageSaveAs(s, &info));
  // The handle follows the save: the storage stays open and now carries the second file's name.
  EXPECT_STREQ(file("second.stg").c_str(), s->name.text);
  EXPECT_EQ(KVOLESTORAGE_OPEN, int32_t(s->state));
  // Into another storage: the copy becomes its child.
  KVOLESTORAGE* outer = storage();
  ASSERT_EQ(0, open(outer, file("outer.stg")));
  info.target = outer;
  strcpy(info.name, "copy");
  EXPECT_EQ(0, KVROI_StorageSaveAs(s, &info));
  EXPECT_EQ(outer, s->parent);
  EXPECT_EQ(2, outer->refs);
  EXPECT_EQ(1u, changed(outer));
  // Closing outer clears s as well, since s is now its child, which is why no active object is
  // left.
  EXPECT_EQ(0, KVROI_StorageClose(outer));
  EXPECT_EQ(0, KVROI_GetActiveObjectCount());
  if (!has_olefile()) GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  EXPECT_EQ("\npart=bytes\n", listing(file("second.stg")));
  EXPECT_EQ("\ncopy/part=bytes\n", listing(file("outer.stg")));
}

TEST_F(Storages, ATemporaryStorageAndABadOpenKind) {
  KVOLESTORAGE* s = storage();
  KVOLESTORAGEOPENINFO info{};
  info.kind = 2;
  ASSERT_EQ(0, KVROI_StorageOpen(s, &info));
  EXPECT_EQ(1, KVROI_GetActiveObjectCount());
  // The storage is still open from the temporary open. The call clears it before it refuses the
  // kind, so the failure also costs the caller what was open.
  info.kind = 1;
  EXPECT_EQ(KVOLE_E_STG_BAD_KIND, internal(KVROI_StorageOpen(s, &info)));
  EXPECT_EQ(KVOLESTORAGE_CLOSED, int32_t(s->state)) << "a failed open leaves the cleared storage";
  EXPECT_EQ(0, KVROI_GetActiveObjectCount());
}

}  // namespace

namespace {

TEST_F(Storages, AnAttachedControlHoldsItsStorageUntilItOrTheStorageLetsGo) {
  KVOLESTORAGE* s = storage();
  ASSERT_EQ(0, open(s, file("controls.stg")));
  // Saving first brings the changed flag to 0, so the 1 checked further down can only come from
  // attaching the controls.
  EXPECT_EQ(0, KVROI_StorageSave(s));
  KVROI_CONTROLCREATE record{};
  void* made[2] = {};
  // The controls are not recorded by the fixture, so the test has to destroy both itself.
  for (void*& m : made) ASSERT_EQ(0, KVROI_ControlCreate(&record, &m));
  auto* first = static_cast<KVOLECONTROL*>(made[0]);
  auto* second = static_cast<KVOLECONTROL*>(made[1]);
  // A non-null marker that is never dereferenced; it shows that the failing call sets the result
  // to null.
  IStorage* none = reinterpret_cast<IStorage*>(1);
  EXPECT_NE(0, first->ops->GetStorageInterface(first, &none)) << "not attached";
  EXPECT_EQ(nullptr, none);
  KVOLESTORAGE_AttachControl(s, first);
  KVOLESTORAGE_AttachControl(s, second);
  // The repeated attach is deliberate: the count must stay at 3, one of its own and one for each
  // control.
  KVOLESTORAGE_AttachControl(s, second);
  EXPECT_EQ(3, s->refs) << "each control once";
  EXPECT_EQ(1u, changed(s)) << "a control placed in the storage changes it";
  IStorage* its = nullptr;
  EXPECT_EQ(0, first->ops->GetStorageInterface(first, &its));
  EXPECT_EQ(s->storage, its);
  if (its != nullptr) its->lpVtbl->Release(its);  // the caller's reference
  // A destroyed control leaves the list; a cleared storage lets the other go.
  EXPECT_EQ(0, KVROI_ControlDestroy(first));
  EXPECT_EQ(2, s->refs);
  EXPECT_EQ(0, KVROI_StorageClear(s));
  EXPECT_EQ(nullptr, second->attached_storage);
  EXPECT_EQ(nullptr, s->controls);
  EXPECT_EQ(1, s->refs);
  // A storage destroyed while a control holds it goes with the control.
  ASSERT_EQ(0, open(s, file("controls.stg")));
  KVOLESTORAGE_AttachControl(s, second);
  EXPECT_EQ(-9, script(KVROI_StorageDestroy(s)));
  // Destroying the second control drops the last count and deletes the storage, so the fixture
  // must let go of it first.
  forget(s);
  // The one active object is the storage; the control that still exists is not counted.
  EXPECT_EQ(1, KVROI_GetActiveObjectCount());
  EXPECT_EQ(0, KVROI_ControlDestroy(second));
  EXPECT_EQ(0, KVROI_GetActiveObjectCount());
}

}  // namespace
