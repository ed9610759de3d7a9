// Disk storage: the spill file's making and format, items through it, the
// switch between memory and disk with original values, truncation, and what
// happens when the file cannot be made or takes no more.
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rows/api/rzspill.h"
#include "rows/store/store_fixture.h"
#include "scoped_env.h"
#include "shdec.h"
#include "shdt.h"
#include "windows.h"

namespace {

// Gives each test a temporary directory of its own and points TMP at it, so whatever tempFiles
// finds there was left by the test or by the spill file code it ran.
class SpillTest : public RowStoreTest {
 protected:
  void SetUp() override {
    RowStoreTest::SetUp();
    // mkdtemp writes the final name into this array, so it must be a writable local and is copied
    // to dir_ only afterwards.
    char templ[] = "/tmp/rzspillXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    tmp_.emplace("TMP", dir_);
  }
  void TearDown() override {
    // Must run while the store and pool of the base fixture still exist. It does nothing when the
    // store is in memory mode or has no file, so tests need not close the file themselves.
    rzSpillFileClose(store_, pool_);
    tmp_.reset();
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)system(cmd.c_str());
    RowStoreTest::TearDown();
  }
  // Names of the files in the temporary directory.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> names;
    // Entries starting with a dot are skipped, which leaves out the directory's own "." and "..".
    if (DIR* d = opendir(dir_.c_str())) {
      while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.')
          names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  void toDisk() {
    // The mode has to be set first: rzSpillFileOpen opens a file only in disk mode and resets
    // other values to memory.
    store_->storageMode = RZ_STORAGE_DISK;
    rzSpillFileOpen(store_, pool_, nullptr);
    ASSERT_EQ(store_->storageMode, RZ_STORAGE_DISK);
    ASSERT_NE(store_->spillFile, nullptr);
  }
  // The file's bytes as the platform reads them through the handle.
  std::string fileBytes() {
    // Opening the file by name is not possible, as it has none while open, so the bytes are read
    // through the store's handle.
    HANDLE file = store_->spillFile->file;
    DWORD size = GetFileSize(file, nullptr);
    std::string bytes(size, '\0');
    DWORD n = 0;
    // Moving the file position does not disturb the store, because rzSpillWrite and rzSpillRead
    // seek before each transfer.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(file, bytes.data(), size, &n, nullptr));
    bytes.resize(n);
    return bytes;
  }
  // Runs fn in a child process that may write at most limit bytes to any
  // file; its exit status.
  static int withFileLimit(rlim_t limit, const std::function<int()>& fn) {
    // The child works on its own copy of the store and pool, so nothing it changes is seen by the
    // parent's checks.
    pid_t pid = fork();
    if (pid == 0) {
      // The default action of SIGXFSZ would kill the child at the limit. Ignored, it lets the
      // write fail with an error that the spill code can handle.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit rl = {limit, limit};
      setrlimit(RLIMIT_FSIZE, &rl);
      // Leaves without running exit handlers or the fixture's TearDown, which would otherwise
      // remove the directory the parent still uses.
      _exit(fn());
    }
    int status = -1;
    waitpid(pid, &status, 0);
    // A child that was killed gives -1, which matches none of the results the test functions
    // return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_;
  std::optional<ScopedEnv> tmp_;
};

SH_TIME when(int year, int month, int day, int hour, int minute, int second, long us) {
  SH_TIME t;
  shdtBuildTime(&t, year, month, day, hour, minute, second, us);
  // The structure is written to the file and compared byte by byte, so the spare field needs a
  // fixed value.
  t.spare = 0;
  return t;
}

// Bytes of a fixed-size value of the type.
size_t valueSize(uint8_t type) {
  // Callers must handle text, blob and OLE columns first; the default of 4 is meant for real, long
  // and unsigned long.
  switch (type) {
    case RZ_TYPE_NUMBER:
      return 8;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
      return 12;
    case RZ_TYPE_DECIMAL:
      return 16;
    default:
      return 4;
  }
}

// Copies the integer in the machine's own byte order, just as rzSpillWriteValue writes a text's
// length.
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string raw(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// One value of every spilled column type, and how each reads back.
struct Values {
  SH_TIME full = when(2026, 12, 30, 13, 45, 7, 250000);
  SH_TIME date = when(2026, 12, 30, 0, 0, 0, 0);
  SH_TIME time = when(1900, 1, 1, 13, 45, 7, 0);
  double number = -2.5;
  SH_DEC dec;
  float real = 0.25f;
  int32_t longValue = -7;
  // Larger than a signed 32-bit integer can hold, so a mix-up with the signed type would show.
  uint32_t ulongValue = 4000000000u;
  Values() {
    // A date without a time and a time without a date carry special markers in the unused part,
    // and these must survive the file as well.
    date.hour = SH_NO_TIME;
    time.year = SH_NO_DATE;
    time.month = time.day = 0;
    ConvAsciiToDecimal(&dec, "-12.75");
  }
};

// In disk mode each call appends one record, so the order of these calls is the order in the file,
// which RecordsFollowTheTagInWritingOrder depends on. The blob and OLE columns are left as they
// are.
void fillRow(RZ_ROW_STORE* store, KVSTG_POOL* pool, int32_t row, const Values& v, const char* text) {
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_CHAR, text), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_NUMBER, &v.number), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_DATETIME, &v.full), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_DATE, &v.date), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_TIME, &v.time), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_TIMESTAMP, "2026-12-30 13:45:07.250"), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_DECIMAL, &v.dec), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_REAL, &v.real), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_LONG, &v.longValue), 1);
  ASSERT_EQ(rzItemSet(store, pool, nullptr, RZ_PRIMARY, row, COL_ULONG, &v.ulongValue), 1);
}

// Every item of every buffer row as bytes (texts without terminator), with
// "null" for a null item; original values follow each row's items.
std::vector<std::string> snapshot(RZ_ROW_STORE* store, KVSTG_POOL* pool) {
  std::vector<std::string> out;
  const RZ_BUFFER buffers[] = {RZ_PRIMARY, RZ_DELETE, RZ_FILTER};
  for (RZ_BUFFER b : buffers) {
    // Yields pointers to the buffer's count and row array, so one loop can serve all three
    // buffers.
    RZ_BUFFER_FIELDS f;
    rzBufferFields(store, b, &f);
    for (int32_t r = 0; r < *f.count; ++r) {
      RZ_ROW* row = (*f.rows)[r];
      RZ_ITEM_CELL* original = rzRowTrailer(row)->original;
      // The first pass takes the current items and the second the originals. Both start at column
      // 1, so each row adds twice (cellCount - 1) entries.
      for (int pass = 0; pass < 2; ++pass) {
        for (int16_t c = 1; c < store->cellCount; ++c) {
          // A row without an array of originals reports every column as unchanged, just like an
          // array filled with the marker.
          RZ_ITEM_CELL cell = pass == 0 ? row[c] : original ? original[c] : RZ_ORIGINAL_UNCHANGED;
          if (pass == 1 && cell == RZ_ORIGINAL_UNCHANGED) {
            out.push_back("unchanged");
            continue;
          }
          // Going through the current storage mode makes snapshots comparable: the same value
          // gives the same bytes whether its cell is an address or an offset.
          void* value = rzItemLoad(store, pool, nullptr, c, store->storageMode, cell);
          // Blob and OLE items are recorded by their address, not their contents, since a change
          // of storage must leave those cells as they are.
          uint8_t type = store->column[c].type;
          if (!value)
            out.push_back("null");
          else if (type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP)
            out.push_back(static_cast<const char*>(value));
          else if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE)
            out.push_back(raw(&value, sizeof value));
          else
            out.push_back(raw(value, valueSize(type)));
          rzItemRelease(store, pool, c, store->storageMode, value);
        }
      }
    }
  }
  return out;
}

TEST_F(SpillTest, OpeningByStorageMode) {
  const struct {
    uint16_t mode;
    uint16_t after;
    bool file;
  } kCases[] = {{RZ_STORAGE_MEMORY, RZ_STORAGE_MEMORY, false},
                {RZ_STORAGE_DISK, RZ_STORAGE_DISK, true},
                {7, RZ_STORAGE_MEMORY, false}};
  // The cases run on the same store, so each one sets the mode anew; closing the file leaves the
  // mode untouched.
  for (const auto& c : kCases) {
    store_->storageMode = c.mode;
    rzSpillFileOpen(store_, pool_, nullptr);
    EXPECT_EQ(store_->storageMode, c.after) << c.mode;
    // Has to stop the test on a mismatch, because the checks below dereference spillFile.
    ASSERT_EQ(store_->spillFile != nullptr, c.file) << c.mode;
    if (c.file) {
      EXPECT_EQ(store_->spillFile->endOffset, 4u);
      EXPECT_EQ(fileBytes(), "RZTM");
      EXPECT_NE(strstr(store_->spillFile->name, "\\KVR"), nullptr) << store_->spillFile->name;
      EXPECT_TRUE(tempFiles().empty()) << "the file has no name while it is open";
    }
    DWORD before = inUse();
    rzSpillFileClose(store_, pool_);
    EXPECT_EQ(store_->spillFile, nullptr);
    if (c.file) {
      // Closing frees both the record and the file name, so the pool must shrink.
      EXPECT_LT(inUse(), before);
    }
  }
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(SpillTest, UnwritableTemporaryDirectoryKeepsMemoryStorage) {
  // Two ways to fail: a directory that does not exist, and a path that names an ordinary file.
  const std::string kDirs[] = {dir_ + "/missing", dir_ + "/file"};
  FILE* f = fopen((dir_ + "/file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  for (const std::string& d : kDirs) {
    // Hides the fixture's TMP for this round only; the earlier value returns at the end of the
    // loop body.
    ScopedEnv tmp("TMP", d);
    ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
    store_->storageMode = RZ_STORAGE_DISK;
    // Counted after the row was appended, so the comparison covers only what the failed opening
    // allocated.
    DWORD before = inUse();
    rzSpillFileOpen(store_, pool_, nullptr);
    EXPECT_EQ(store_->storageMode, RZ_STORAGE_MEMORY) << d;
    EXPECT_EQ(store_->spillFile, nullptr) << d;
    EXPECT_EQ(inUse(), before) << "nothing of the attempt stays";
    // The store works in memory.
    ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, "kept"), 1);
    char out[8];
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, out, sizeof out), 4);
    EXPECT_STREQ(out, "kept");
    // A later request for disk storage fails in the same way and must not lose the item already
    // held in memory.
    rzStorageModeSet(store_, pool_, nullptr, RZ_STORAGE_DISK);
    EXPECT_EQ(store_->storageMode, RZ_STORAGE_MEMORY) << d;
    EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, out, sizeof out), 4);
    // Empties the buffer so that the row appended in the next round is row 0 again.
    ASSERT_EQ(rzBufferEmpty(store_, pool_, RZ_PRIMARY), 1);
  }
  EXPECT_EQ(tempFiles(), std::vector<std::string>{"file"});
}

TEST_F(SpillTest, RecordsFollowTheTagInWritingOrder) {
  toDisk();
  Values v;
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  // A blob cell keeps this block's address even in disk mode, which the cell check further down
  // confirms.
  void* blob = kvstg_alc(pool_, 16, nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_BLOB, blob), 1);
  uint32_t afterTag = store_->spillFile->endOffset;
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_LONG, nullptr), 1);
  EXPECT_EQ(store_->spillFile->endOffset, afterTag) << "null items and blob cells write nothing";
  fillRow(store_, pool_, 0, v, "ab\x82\xa0");
  // Appended after all other records, as a length of 0 with no bytes behind it. This is what
  // separates an empty text from a null item, which has no record.
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, ""), 1);
  const std::string ts = "2026-12-30 13:45:07.250";
  // A text is stored as its length in bytes and then the bytes, without a terminator: "ab" and one
  // double-byte character give 4.
  std::string expected = "RZTM" + le32(4) + "ab\x82\xa0" + raw(&v.number, 8) + raw(&v.full, 12) +
                         raw(&v.date, 12) + raw(&v.time, 12) + le32(ts.size()) + ts + raw(&v.dec, 16) +
                         raw(&v.real, 4) + raw(&v.longValue, 4) + raw(&v.ulongValue, 4) + le32(0);
  EXPECT_EQ(fileBytes(), expected);
  RZ_ROW* row = store_->primaryRows[0];
  // The tag takes 4 bytes, the text's length 4 and the text 4, so the number begins at 12.
  EXPECT_EQ(row[COL_NUMBER], 4u + 8u) << "a cell holds its record's offset";
  // The file is 115 bytes long and its last record is only a 4-byte length, so the cell must be
  // 111.
  EXPECT_EQ(row[COL_CHAR], expected.size() - 4) << "the changed text is appended, the old record left";
  EXPECT_EQ(row[COL_BLOB], static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(blob)));

  // Every item reads back as it was set, the empty text as a text.
  char text[40];
  // The result is the text's length, so an empty text gives 0; a null item would give RZ_ITEM_NULL
  // instead.
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_CHAR, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_TIMESTAMP, text, sizeof text), (int)ts.size());
  EXPECT_EQ(std::string(text), ts);
  EXPECT_EQ(rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_LONG, text, sizeof text), 4);
  EXPECT_EQ(raw(text, 4), raw(&v.longValue, 4));
  // The record holds just the 23 characters of the text, so the size of the block has to come from
  // the column type, not from the record.
  void* stamp = rzItemLoad(store_, pool_, nullptr, COL_TIMESTAMP, RZ_STORAGE_DISK, row[COL_TIMESTAMP]);
  ASSERT_NE(stamp, nullptr);
  EXPECT_GE(kvstg_sz(pool_, stamp), (DWORD)RZ_TIMESTAMP_SIZE) << "a timestamp comes back in its whole buffer";
  rzItemRelease(store_, pool_, COL_TIMESTAMP, RZ_STORAGE_DISK, stamp);
}

TEST_F(SpillTest, ReadsOutsideTheRecordsGiveNull) {
  toDisk();
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
  double number = 3.0;
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 0, COL_NUMBER, &number), 1);
  uint32_t end = store_->spillFile->endOffset;
  // The file is 12 bytes long. Offset 1 lies in the tag, 12 has nothing after it, and at 8 only
  // four of a number's eight bytes remain. Read as a text, the four bytes at 8 are the upper half
  // of 3.0, a length far beyond the end.
  const RZ_ITEM_CELL kCells[] = {1, end, end - 4, 0x7FFFFFF0u};
  for (RZ_ITEM_CELL cell : kCells) {
    // Memory taken for a value before its read fails has to be given back, so the count must stay
    // level.
    DWORD before = inUse();
    EXPECT_EQ(rzItemLoad(store_, pool_, nullptr, COL_NUMBER, RZ_STORAGE_DISK, cell), nullptr) << cell;
    EXPECT_EQ(rzItemLoad(store_, pool_, nullptr, COL_CHAR, RZ_STORAGE_DISK, cell), nullptr) << cell;
    EXPECT_EQ(inUse(), before) << cell;
  }
}

TEST_F(SpillTest, SwitchingKeepsValuesAndOriginals) {
  Values v;
  const char* kTexts[] = {"first", "", "\x93\xfa\x96\x7b"};
  for (int r = 0; r < 3; ++r) {
    ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
    fillRow(store_, pool_, r, v, kTexts[r]);
  }
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_PRIMARY, 1, COL_NUMBER, nullptr), 1);
  // Row 0 was changed: its originals are a retrieved text, a null number
  // and an unchanged rest.
  RZ_ROW_TRAILER* t = rzRowTrailer(store_->primaryRows[0]);
  // Built by hand to get a mix of originals. The array needs one 4-byte entry per cell, including
  // cell 0, and the blocks put into it belong to the row from then on.
  t->original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(pool_, store_->cellCount * 4, nullptr));
  memset(t->original, 0xFF, store_->cellCount * 4);
  t->original[COL_CHAR] = static_cast<RZ_ITEM_CELL>(
      reinterpret_cast<uintptr_t>(rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, "retrieved")));
  // 0 is a null original, not an unchanged one; the switch must keep the two apart.
  t->original[COL_NUMBER] = 0;
  t->original[COL_DATE] = static_cast<RZ_ITEM_CELL>(
      reinterpret_cast<uintptr_t>(rzItemValueCopy(pool_, nullptr, RZ_TYPE_DATE, &v.date)));
  // A row in the delete buffer and one in the filter buffer.
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_DELETE), nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_DELETE, 0, COL_CHAR, "deleted"), 1);
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_FILTER), nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_FILTER, 0, COL_REAL, &v.real), 1);
  void* blob = kvstg_alc(pool_, 16, nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_FILTER, 0, COL_OLE, blob), 1);

  const std::vector<std::string> before = snapshot(store_, pool_);
  // Row 0 adds COL_COUNT items and then its originals, so this index is the original of COL_CHAR.
  // The check makes sure the snapshot really covers originals before it is used for comparison.
  ASSERT_EQ(before[COL_COUNT + COL_CHAR - 1], "retrieved");
  rzStorageModeSet(store_, pool_, nullptr, RZ_STORAGE_DISK);
  ASSERT_EQ(store_->storageMode, RZ_STORAGE_DISK);
  ASSERT_NE(store_->spillFile, nullptr);
  EXPECT_GT(store_->spillFile->endOffset, 4u);
  // Offsets in place of addresses: each lies within the file.
  EXPECT_LT(t->original[COL_CHAR], store_->spillFile->endOffset);
  EXPECT_LT(store_->deleted.rows[0][COL_CHAR], store_->spillFile->endOffset);
  // The OLE cell is neither written nor converted, so it still holds the same address.
  EXPECT_EQ(store_->filtered.rows[0][COL_OLE], static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(blob)));
  EXPECT_EQ(snapshot(store_, pool_), before);

  rzStorageModeSet(store_, pool_, nullptr, RZ_STORAGE_MEMORY);
  EXPECT_EQ(store_->storageMode, RZ_STORAGE_MEMORY);
  // Going back to memory reads each value and then closes the file, so no offset may remain in a
  // cell.
  EXPECT_EQ(store_->spillFile, nullptr);
  EXPECT_EQ(snapshot(store_, pool_), before);
  // Memory form again: the original is an address of a live block.
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(t->original[COL_CHAR])), "retrieved");
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(SpillTest, TruncatingEmptiesTheFileToItsTag) {
  toDisk();
  for (int r = 0; r < 20; ++r)
    ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, r, COL_CHAR, rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, "row")),
              1);
  ASSERT_GT(store_->spillFile->endOffset, 4u);
  // The rows go first: after the truncation their offsets would point past the end of the file.
  // Twenty records of 4 + 3 bytes had brought it to 144.
  ASSERT_EQ(rzBufferEmpty(store_, pool_, RZ_PRIMARY), 1);
  rzSpillFileTruncate(store_);
  EXPECT_EQ(store_->spillFile->endOffset, 4u);
  EXPECT_EQ(fileBytes(), "RZTM");
  ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, 0, COL_CHAR, rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, "x")), 1);
  EXPECT_EQ(store_->primaryRows[0][COL_CHAR], 4u) << "the next record follows the tag";
}

TEST_F(SpillTest, ReleasingAllBuffersLeavesTheTagAlone) {
  toDisk();
  const RZ_BUFFER kBuffers[] = {RZ_PRIMARY, RZ_DELETE, RZ_FILTER};
  for (RZ_BUFFER b : kBuffers)
    for (int r = 0; r < 3; ++r) {
      ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, b), nullptr);
      ASSERT_EQ(rzItemSet(store_, pool_, nullptr, b, r, COL_CHAR, "a value"), 1);
    }
  // Set to a nonzero value so that the reset checked below can be seen.
  store_->nestedRowCount = 5;
  DWORD before = inUse();
  // Frees the rows and their arrays and cuts the file back to its tag, but keeps it open: the load
  // below works without opening it again.
  rzBuffersRelease(store_, pool_);
  EXPECT_LT(inUse(), before);
  EXPECT_EQ(fileBytes(), "RZTM");
  EXPECT_EQ(store_->spillFile->endOffset, 4u);
  for (RZ_BUFFER b : kBuffers) {
    RZ_BUFFER_FIELDS f;
    ASSERT_EQ(rzBufferFields(store_, b, &f), 1);
    EXPECT_EQ(*f.count, 0) << b;
    EXPECT_EQ(*f.capacity, 0) << b;
    EXPECT_EQ(*f.rows, nullptr) << b;
  }
  EXPECT_EQ(store_->nestedRowCount, 0);
  ASSERT_EQ(rzLoadItem(store_, pool_, nullptr, 0, COL_CHAR, rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, "x")), 1);
  // Row numbering starts over as well, so the first row loaded after the release has identity 1.
  EXPECT_EQ(+rzRowTrailer(store_->primaryRows[0])->identity, 1u);
  EXPECT_EQ(store_->primaryRows[0][COL_CHAR], 4u);
}

TEST_F(SpillTest, FailedWriteReturnsTheStoreToMemoryWithAllValues) {
  // The child may write 200 bytes: the tag and a few rows fit, then a
  // write fails.
  EXPECT_EQ(withFileLimit(200,
                          [this] {
                            toDisk();
                            // A failed assertion in toDisk returns only from that helper, so the
                            // child has to check the mode itself.
                            if (store_->storageMode != RZ_STORAGE_DISK)
                              return 1;
                            std::vector<std::string> texts;
                            for (int r = 0; r < 40; ++r) {
                              texts.push_back("value " + std::to_string(r));
                              void* value = rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, texts.back().c_str());
                              // Rows 0 to 9 take 11 bytes each and later ones 12. With the tag,
                              // rows 0 to 16 fill 198 of the 200 bytes, so the length of row 17 no
                              // longer fits.
                              rzLoadItem(store_, pool_, nullptr, r, COL_CHAR, value);
                            }
                            if (store_->storageMode != RZ_STORAGE_MEMORY || store_->spillFile)
                              return 2;
                            // Covers rows written before the failure, which must be read back from
                            // the file, the row whose write failed, and those loaded afterwards.
                            for (int r = 0; r < 40; ++r) {
                              char out[20];
                              if (rzItemGet(store_, pool_, nullptr, RZ_PRIMARY, r, COL_CHAR, out, sizeof out) !=
                                      (int)texts[r].size() ||
                                  texts[r] != out)
                                return 3;
                            }
                            return 0;
                          }),
            0);
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(SpillTest, SwitchThatDoesNotFitStaysInMemory) {
  Values v;
  for (int r = 0; r < 30; ++r) {
    ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_PRIMARY), nullptr);
    fillRow(store_, pool_, r, v, "some text");
  }
  ASSERT_NE(rzBufferRowAppend(store_, pool_, nullptr, RZ_DELETE), nullptr);
  ASSERT_EQ(rzItemSet(store_, pool_, nullptr, RZ_DELETE, 0, COL_CHAR, "deleted"), 1);
  const std::vector<std::string> before = snapshot(store_, pool_);
  // The tag needs 4 bytes and the deleted text 11, together 15. A filled row takes 112, so thirty
  // rows come to 3360 and none of the limits is enough.
  const rlim_t kLimits[] = {3, 40, 1000};  // no tag, the delete buffer only, part of the primary buffer
  // Each child starts from the parent's unchanged store, so one limit's failure does not affect
  // the next.
  for (rlim_t limit : kLimits) {
    EXPECT_EQ(withFileLimit(limit,
                            [&] {
                              DWORD used = inUse();
                              rzStorageModeSet(store_, pool_, nullptr, RZ_STORAGE_DISK);
                              if (store_->storageMode != RZ_STORAGE_MEMORY || store_->spillFile)
                                return 1;
                              // Cells already turned into offsets when the write failed must be
                              // addresses again, with the same values behind them.
                              if (snapshot(store_, pool_) != before)
                                return 2;
                              // The attempt may leave less memory in use but not more, so neither
                              // the spill record nor copies of values may stay behind.
                              return inUse() <= used ? 0 : 3;
                            }),
              0)
        << limit;
  }
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(SpillTest, KilledProcessLeavesNoSpillFile) {
  pid_t pid = fork();
  if (pid == 0) {
    store_->storageMode = RZ_STORAGE_DISK;
    rzSpillFileOpen(store_, pool_, nullptr);
    rzLoadItem(store_, pool_, nullptr, 0, COL_CHAR, rzItemValueCopy(pool_, nullptr, RZ_TYPE_CHAR, "x"));
    // SIGKILL cannot be caught, so no closing code runs in the child. The file must disappear
    // merely because the process holding it ends.
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Confirms that the child died from the signal; reaching _exit would make the check for leftover
  // files meaningless.
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(tempFiles().empty());
}

}  // namespace
