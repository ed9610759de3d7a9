// Item changes through a control: originals of retrieved rows, the flags a
// change sets, explicit originals, disk storage, changes made through a
// sharing control, and the retrieval-argument check with its messages.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "box_watch.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzsetitem.h"
#include "rows/api/rzspill.h"
#include "rzcompile_fixture.h"
#include "shdt.h"

namespace {

// Three retrieved rows of a key text, a number and a blob column.
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0 )\r\ndetail(height=20 )\r\n"
    "table(column=(type=char(20) name=k dbname=\"t.k\" key=yes ) column=(type=number name=n dbname=\"t.n\" ) "
    "column=(type=char(20) name=s dbname=\"t.s\" ) "
    "retrieve=\"select k, n, s from t\" "
    "arguments=((\"a\", string), (\"b\", number), (\"c\", datelist)) )\r\n"
    "data(\"one\", 1, \"x\", \"two\", 2, \"y\", \"three\", null, \"z\")\r\n";

// Item columns count from 1 in the order kSource declares them. Column 0 is refused as an item,
// but rzRowStatus takes it to ask about the row as a whole.
enum { K = 1, N = 2, S = 3 };

// Lets the expected Japanese texts stay UTF-8 in this source while the comparison is made in code
// page 932. When the conversion reports no positive result the string is empty, so the unfilled
// buffer is never read.
std::string cp932(const char* utf8) {
  char out[256];
  return kvplat_utf8_to_cp932(utf8, -1, out, sizeof out) > 0 ? std::string(out) : std::string();
}

// Widens the cell to pointer size before the cast. The result may be dereferenced only in memory
// storage, where a cell is an address; in disk storage it is a file offset.
void* cellValue(RZ_ITEM_CELL cell) { return reinterpret_cast<void*>(static_cast<uintptr_t>(cell)); }

class SetItemTest : public ::testing::Test {
 protected:
  // A compiled control attached to a window, its rows loaded.
  struct Control {
    RZ_INSTANCE* in = nullptr;
    HWND window = nullptr;
    // The instance goes to the window as its creation parameter. If compiling fails both members
    // stay null, which SetUp checks before a test uses the fixture's control.
    explicit Control(const char* source) {
      in = static_cast<RZ_INSTANCE*>(rzCompile(source, nullptr, nullptr, 0));
      if (in)
        window = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in);
    }
    ~Control() {
      if (window)
        DestroyWindow(window);
    }
    RZ_ROW_STORE* store() const { return in->row_store; }
    // Indexes the primary rows without a range check, so the row must be below primaryCount.
    RZ_ROW_TRAILER* trailer(int32_t row) const { return rzRowTrailer(store()->primaryRows[row]); }
    // The copy must come from this control's own pool, because the change functions take the block
    // over: they keep it, move it to another pool or free it. A test therefore never frees what
    // text or number returned.
    void* text(const char* t) const { return rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, t); }
    void* number(double d) const { return rzItemValueCopy(in->pool, in->sub, RZ_TYPE_NUMBER, &d); }
    // Reads a copy of the item in either storage mode. Numbers come back in std::to_string form,
    // so 10 is compared as "10.000000", not "10".
    std::string item(int32_t row, int16_t column, RZ_BUFFER buffer = RZ_PRIMARY) const {
      char out[32] = {};
      int32_t n = rzItemGet(store(), in->pool, in->sub, buffer, row, column, out, sizeof out);
      if (n == RZ_ITEM_NULL)
        return "null";
      // The character buffer need not be aligned for a double, hence memcpy rather than a cast.
      if (store()->column[column].type == RZ_TYPE_NUMBER) {
        double d;
        memcpy(&d, out, sizeof d);
        return std::to_string(d);
      }
      return out;
    }
    // The original of the item as text, "unchanged" while none is kept.
    std::string original(int32_t row, int16_t column) const {
      // Two things can mean "unchanged": the row has no array of originals yet, or it has one
      // whose entry for this column still carries the marker.
      RZ_ITEM_CELL* o = trailer(row)->original;
      if (!o || o[column] == RZ_ORIGINAL_UNCHANGED)
        return "unchanged";
      // Loading by storage mode lets the same helper serve addresses and file offsets. A null
      // result here is an original that was itself null, which is different from "unchanged".
      void* v = rzItemLoad(store(), in->pool, in->sub, column, store()->storageMode, o[column]);
      std::string s = !v ? "null"
                      : store()->column[column].type == RZ_TYPE_NUMBER
                          ? std::to_string(*static_cast<double*>(v))
                          : std::string(static_cast<char*>(v));
      // Pairs with rzItemLoad and needs the same column and mode. It comes after the text is
      // built, since s is copied from the loaded value.
      rzItemRelease(store(), in->pool, column, store()->storageMode, v);
      return s;
    }
  };

  void SetUp() override {
    ASSERT_NE(c_.in, nullptr);
    ASSERT_NE(c_.window, nullptr);
    // The nine values in kSource's data clause fill three columns, which gives three rows.
    ASSERT_EQ(c_.store()->primaryCount, 3);
  }
  // Counts the pool of c_ only. A Control made inside a test has a pool of its own and must be
  // measured separately.
  DWORD inUse() {
    KVSTG_STAT stat;
    kvstg_stat(c_.in->pool, &stat);
    return stat.bytes_in_use;
  }
  // gtest builds a new fixture object for each test, so every test starts from freshly loaded
  // rows.
  Control c_{kSource};
};

TEST_F(SetItemTest, FirstChangeKeepsTheRetrievedValue) {
  rzSetItemValue(c_.in, 0, N, c_.number(10));
  RZ_ROW_TRAILER* t = c_.trailer(0);
  ASSERT_NE(t->original, nullptr);
  // The loop starts at 0, so the cell that belongs to no column must be marked too. For N the
  // expected value is the cell itself; what it holds is checked through original() below.
  for (int16_t col = 0; col < c_.store()->cellCount; ++col)
    EXPECT_EQ(t->original[col], col == N ? t->original[col] : RZ_ORIGINAL_UNCHANGED) << col;
  EXPECT_EQ(c_.original(0, N), std::to_string(1.0));
  EXPECT_EQ(c_.item(0, N), std::to_string(10.0));
  EXPECT_EQ(t->status, RZ_ROW_MODIFIED);
  // The unary plus passes a promoted copy of the field instead of a reference to it. Three loaded
  // items and this one change make 4.
  EXPECT_EQ(+t->changes, 1u + 3u) << "the loader counted three items";
  EXPECT_EQ(rzRowStatus(c_.store(), c_.store()->primaryRows[0], N), RZ_DATA_MODIFIED);
  EXPECT_EQ(rzRowStatus(c_.store(), c_.store()->primaryRows[0], S), RZ_NOT_MODIFIED);

  // A second change keeps the first original and frees the value between.
  DWORD before = inUse();
  // At this point the pool holds the original 1 and the current 10. Storing 20 adds one double and
  // releasing 10 gives one back, so the byte count must not move.
  rzSetItemValue(c_.in, 0, N, c_.number(20));
  EXPECT_EQ(inUse(), before) << "the intermediate value was freed";
  EXPECT_EQ(c_.original(0, N), std::to_string(1.0));
  EXPECT_EQ(c_.item(0, N), std::to_string(20.0));
  // A null item changed: its original is null, not unchanged.
  rzSetItemValue(c_.in, 2, N, c_.number(3));
  EXPECT_EQ(c_.original(2, N), "null");
  EXPECT_EQ(rzRowStatus(c_.store(), c_.store()->primaryRows[2], N), RZ_DATA_MODIFIED);
}

TEST_F(SetItemTest, FlagsByRowKindAndColumn) {
  const struct {
    bool newRow;
    int16_t column;
    uint16_t status;
    bool originals;
  } kCases[] = {
      {false, K, RZ_ROW_MODIFIED | RZ_ROW_KEY_CHANGED, true},
      {false, S, RZ_ROW_MODIFIED, true},
      {true, K, RZ_ROW_NEW | RZ_ROW_MODIFIED, false},
      {true, S, RZ_ROW_NEW | RZ_ROW_MODIFIED, false},
  };
  for (const auto& k : kCases) {
    // Flags and originals pile up on a row, so each case gets a fresh control.
    Control c(kSource);
    RZ_ROW_TRAILER* t = c.trailer(1);
    // Loaded rows start with status 0; writing the flag by hand turns row 1 into a new row without
    // inserting one.
    t->status = k.newRow ? RZ_ROW_NEW : 0;
    // Old and new values are not compared: setting "two" over "two" still raises the flags. The
    // key flag appears only for the key column of a row that is not new.
    rzSetItemValue(c.in, 1, k.column, c.text(k.column == K ? "two" : "y"));  // the value it had
    EXPECT_EQ(t->status, k.status) << k.newRow << " " << k.column;
    EXPECT_EQ(t->original != nullptr, k.originals) << k.newRow << " " << k.column;
    EXPECT_EQ(rzRowStatus(c.store(), c.store()->primaryRows[1], 0), k.newRow ? RZ_NEW_MODIFIED : RZ_DATA_MODIFIED);
  }
  c_.trailer(1)->status = RZ_ROW_NEW;
  rzSetItemValue(c_.in, 1, K, c_.text("two"));
  // A new row's items report DataModified only while they hold a value.
  rzSetItemValue(c_.in, 1, S, nullptr);
  EXPECT_EQ(rzRowStatus(c_.store(), c_.store()->primaryRows[1], S), RZ_NOT_MODIFIED);
  EXPECT_EQ(rzRowStatus(c_.store(), c_.store()->primaryRows[1], K), RZ_DATA_MODIFIED);
}

TEST_F(SetItemTest, RefusedChangesWriteNothing) {
  const struct {
    int32_t row;
    int16_t column;
  } kCases[] = {{-1, N}, {3, N}, {0, 0}, {0, 4}};
  // Rows 0 to 2 and columns 1 to 3 are valid, so the cases lie just outside each end.
  for (const auto& k : kCases) {
    // Taken before number() allocates, so equal counts prove that the refused value was freed as
    // well as not stored.
    DWORD before = inUse();
    rzSetItemValue(c_.in, k.row, k.column, c_.number(5));
    EXPECT_EQ(inUse(), before) << k.row << " " << k.column;
  }
  // A refusal shows as a nonzero result here; the accepted calls in the next test return 0.
  EXPECT_NE(rzSetBufferItemValue(c_.in, static_cast<RZ_BUFFER>(3), 0, N, c_.number(5), nullptr), 0);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(c_.trailer(r)->status, 0) << r;
}

TEST_F(SetItemTest, ExplicitOriginalReplacesTheKeptOne) {
  rzSetItemValue(c_.in, 0, S, c_.text("edited"));
  ASSERT_EQ(c_.original(0, S), "x");
  // Both blocks are handed over. "was" takes the place of the "x" kept by the first change,
  // although an original normally stays as it was first saved.
  EXPECT_EQ(rzSetBufferItemValue(c_.in, RZ_PRIMARY, 0, S, c_.text("now"), c_.text("was")), 0);
  EXPECT_EQ(c_.original(0, S), "was");
  EXPECT_EQ(c_.item(0, S), "now");
  // Without an original the first change keeps the item's value.
  EXPECT_EQ(rzSetBufferItemValue(c_.in, RZ_PRIMARY, 1, S, c_.text("b"), nullptr), 0);
  EXPECT_EQ(c_.original(1, S), "y");
  // A new row takes no original.
  c_.trailer(2)->status = RZ_ROW_NEW;
  // The new "z" replaces a retrieved "z" of the same size, so the count can only match if the
  // block for "ignored" was released.
  DWORD before = inUse();
  EXPECT_EQ(rzSetBufferItemValue(c_.in, RZ_PRIMARY, 2, S, c_.text("z"), c_.text("ignored")), 0);
  EXPECT_EQ(inUse(), before) << "the original of a new row is freed";
  EXPECT_EQ(c_.trailer(2)->original, nullptr);
  // Another buffer.
  RZ_ROW_STORE* s = c_.store();
  ASSERT_NE(rzBufferRowAppend(s, c_.in->pool, c_.in->sub, RZ_DELETE), nullptr);
  // Fills the item directly, without the change tracking, so that the status checked below comes
  // from the next call alone.
  ASSERT_EQ(rzItemSet(s, c_.in->pool, c_.in->sub, RZ_DELETE, 0, S, "gone"), 1);
  EXPECT_EQ(rzSetBufferItemValue(c_.in, RZ_DELETE, 0, S, c_.text("d"), c_.text("orig")), 0);
  EXPECT_EQ(c_.item(0, S, RZ_DELETE), "d");
  EXPECT_EQ(rzRowTrailer(s->deleted.rows[0])->status, RZ_ROW_MODIFIED);
}

TEST_F(SetItemTest, DiskStorageKeepsOriginalsAsOffsets) {
  rzStorageModeSet(c_.store(), c_.in->pool, c_.in->sub, RZ_STORAGE_DISK);
  ASSERT_EQ(c_.store()->storageMode, RZ_STORAGE_DISK);
  // Read after the switch to disk, so this cell is already an offset into the spill file.
  RZ_ITEM_CELL retrieved = c_.store()->primaryRows[0][S];
  rzSetItemValue(c_.in, 0, S, c_.text("changed"));
  // Records are only appended, never overwritten, so the old offset can simply become the original
  // without being written again.
  EXPECT_EQ(c_.trailer(0)->original[S], retrieved) << "the retrieved record's offset";
  EXPECT_EQ(c_.original(0, S), "x");
  EXPECT_EQ(c_.item(0, S), "changed");
  // An explicit original has no record yet. It has to be written to the file first, and the entry
  // then holds that record's offset.
  EXPECT_EQ(rzSetBufferItemValue(c_.in, RZ_PRIMARY, 1, N, c_.number(7), c_.number(6)), 0);
  EXPECT_LT(c_.trailer(1)->original[N], c_.store()->spillFile->endOffset);
  EXPECT_EQ(c_.original(1, N), std::to_string(6.0));
  // Back in memory the originals are values again.
  rzStorageModeSet(c_.store(), c_.in->pool, c_.in->sub, RZ_STORAGE_MEMORY);
  EXPECT_STREQ(static_cast<char*>(cellValue(c_.trailer(0)->original[S])), "x");
  EXPECT_EQ(*static_cast<double*>(cellValue(c_.trailer(1)->original[N])), 6.0);
  EXPECT_EQ(c_.item(1, N), std::to_string(7.0));
}

TEST_F(SetItemTest, SharingControlChangesTheOwnersRows) {
  // Local to the test, so it is destroyed before c_, whose window it refers to.
  Control viewer(kSource);
  ASSERT_NE(viewer.window, nullptr);
  // The owner is named by its window handle, not by a store pointer, which is what lets a vanished
  // owner be noticed further down.
  viewer.store()->shareOwner = c_.window;
  KVSTG_STAT before;
  kvstg_stat(viewer.in->pool, &before);
  // The value is allocated in the viewer's pool but has to end up in a row of the owner, so it
  // must change pools on the way.
  rzSetItemValue(viewer.in, 1, S, viewer.text("shared"));
  EXPECT_EQ(c_.item(1, S), "shared");
  EXPECT_EQ(viewer.item(1, S), "y") << "the viewer's own rows are not touched";
  KVSTG_STAT after;
  kvstg_stat(viewer.in->pool, &after);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use) << "the block left the viewer's pool";
  void* cell = cellValue(c_.store()->primaryRows[1][S]);
  EXPECT_GT(kvstg_sz(c_.in->pool, cell), 0u) << "and lives in the owner's";
  EXPECT_EQ(c_.original(1, S), "y");

  // In query mode the viewer's own rows take the change.
  viewer.in->state1 |= RZ_SF1_QUERY_MODE;
  rzSetItemValue(viewer.in, 1, S, viewer.text("criteria"));
  EXPECT_EQ(viewer.item(1, S), "criteria");
  EXPECT_EQ(c_.item(1, S), "shared");
  // Without clearing the mode, the calls below would go to the viewer's own rows and never reach
  // the missing owner.
  viewer.in->state1 &= ~RZ_SF1_QUERY_MODE;

  // An owner that is gone refuses the change.
  HWND gone = CreateWindowExA(0, "static", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The handle stays non-null but no longer names a window, so a plain null test would not catch
  // this case.
  DestroyWindow(gone);
  viewer.store()->shareOwner = gone;
  kvstg_stat(viewer.in->pool, &before);
  rzSetItemValue(viewer.in, 0, S, viewer.text("lost"));
  EXPECT_EQ(rzSetBufferItemValue(viewer.in, RZ_PRIMARY, 0, S, viewer.text("lost"), nullptr), 1);
  kvstg_stat(viewer.in->pool, &after);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use);
  EXPECT_EQ(viewer.item(0, S), "x");
  EXPECT_EQ(viewer.trailer(0)->status, 0);
  // Lets the viewer be torn down as a control with rows of its own instead of one that refers to a
  // dead window.
  viewer.store()->shareOwner = nullptr;
}

// Packed argument entries, written field by field.
struct Args {
  RZ_RETRIEVE_ARGS* a;
  RZ_INSTANCE* in;
  Args(RZ_INSTANCE* instance, int16_t count) : in(instance) {
    // The entries trail the header, so the size is the offset of the first entry plus one entry
    // per argument.
    DWORD size = offsetof(RZ_RETRIEVE_ARGS, entry) + sizeof(RZ_RETRIEVE_ARG) * count;
    a = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in->pool, size, in->sub));
    memset(a, 0, size);
    a->count = count;
  }
  // Stores the pointer as given without copying what it points to. The index must be below the
  // count passed to the constructor.
  void set(int i, uint8_t type, int16_t listCount, void* value) {
    a->entry[i].type = type;
    a->entry[i].listCount = listCount;
    a->entry[i].value = value;
  }
};

TEST_F(SetItemTest, ArgumentsCheckedAgainstTheDeclaredOnes) {
  double b = 2.5;
  SH_TIME date = {};
  void* dates[2] = {&date, nullptr};
  const std::string tooFew = cp932("検索引数 3 を期待していますが、 2 が取られました。");
  // Arguments are numbered from 1 in the messages, and the number names the argument that does not
  // fit.
  const std::string badArg1 = cp932("検索引数 1 は期待されるデータ型と合っていません。");
  const std::string badArg3 = cp932("検索引数 3 は期待されるデータ型と合っていません。");
  const struct {
    const char* why;
    int16_t count;
    uint8_t types[4];
    // -1 marks a single value; any other number is the element count of a list, and 0 is an empty
    // list.
    int16_t lists[4];
    int result;
    const std::string* message;
  } kCases[] = {
      {"as declared", 3, {1, 2, 4}, {-1, -1, 2}, 1, nullptr},
      {"a surplus argument is cut off", 4, {1, 2, 4, 1}, {-1, -1, 2, -1}, 1, nullptr},
      {"too few", 2, {1, 2}, {-1, -1}, 0, &tooFew},
      {"wrong kind", 3, {2, 2, 4}, {-1, -1, 2}, 0, &badArg1},
      {"a single value for a list", 3, {1, 2, 4}, {-1, -1, -1}, 0, &badArg3},
      {"a list for a single value", 3, {1, 2, 4}, {2, -1, 2}, 0, &badArg1},
  };
  for (const auto& k : kCases) {
    // A failed check must leave the arguments stored by an earlier case in place, so the pointer
    // is noted before the call.
    RZ_RETRIEVE_ARGS* kept = c_.store()->retrieveArgs;
    Args args(c_.in, k.count);
    for (int i = 0; i < k.count; ++i)
      args.set(i, k.types[i], k.lists[i], k.lists[i] != -1 ? static_cast<void*>(dates) : i == 0 ? (void*)"abc" : &b);
    rztest::BoxWatch boxes;
    EXPECT_EQ(rzRetrieveArgsCheck(c_.in, args.a), k.result) << k.why;
    EXPECT_EQ(boxes.count, k.message ? 1 : 0) << k.why;
    if (k.message) {
      EXPECT_EQ(boxes.text, *k.message) << k.why;
      EXPECT_EQ(boxes.caption, cp932("ロウスクライバ エラー")) << k.why;
      EXPECT_EQ(boxes.style, (UINT)(MB_ICONEXCLAMATION | MB_TASKMODAL)) << k.why;
      EXPECT_EQ(c_.store()->retrieveArgs, kept) << k.why;
      continue;
    }
    // The cut is made in the caller's own block: the surplus case passes 4 and finds 3 afterwards.
    EXPECT_EQ(+args.a->count, 3) << k.why;
    RZ_RETRIEVE_ARGS* copy = c_.store()->retrieveArgs;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, args.a);
    ASSERT_EQ(+copy->count, 3);
    void* text = copy->entry[0].value;
    void* number = copy->entry[1].value;
    EXPECT_NE(text, (void*)"abc") << "single values are copied";
    EXPECT_STREQ(static_cast<char*>(text), "abc");
    EXPECT_EQ(*static_cast<double*>(number), 2.5);
    void* list = copy->entry[2].value;
    EXPECT_EQ(+copy->entry[2].type, RZ_ARG_DATE);
    EXPECT_EQ(+copy->entry[2].listCount, 2);
    // Of a list the copy keeps the type and the element count, here 2, but not the elements.
    EXPECT_EQ(list, nullptr) << "a list keeps no value";
  }
  // Messages stay away while the control shows no user interface; nothing
  // to check passes at once.
  c_.in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  Args one(c_.in, 1);
  // One argument where three are declared fails as "too few" did above; only the message box is
  // missing.
  one.set(0, 1, -1, nullptr);
  rztest::BoxWatch boxes;
  EXPECT_EQ(rzRetrieveArgsCheck(c_.in, one.a), 0);
  EXPECT_EQ(boxes.count, 0);
  EXPECT_EQ(rzRetrieveArgsCheck(c_.in, nullptr), 1);
  c_.in->state2 &= ~RZ_SF2_NO_USER_INTERFACE;
}

TEST_F(SetItemTest, FreeingArgumentsGivesBackTheirMemory) {
  DWORD before = inUse();
  Args args(c_.in, 3);
  args.set(0, 1, -1, kvstg_strdup(c_.in->pool, "text", c_.in->sub));
  args.set(1, 2, -1, nullptr);
  // With a count of 0 there are no elements to free, yet the array itself must be released for the
  // final count to match.
  args.set(2, 4, 0, kvstg_alc(c_.in->pool, 8, c_.in->sub));  // an empty list's element array
  rzRetrieveArgsFree(c_.in, args.a);
  EXPECT_EQ(inUse(), before);
  rzRetrieveArgsFree(c_.in, nullptr);
}

}  // namespace
