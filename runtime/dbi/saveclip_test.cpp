// The clipboard family: the clipboard holds exactly the tab-separated text
// of the same rows, as one movable global block of plain text; an empty save
// empties it; a save that cannot place its text leaves it as it was.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <future>
#include <thread>

#include <windows.h>

#include "addrcap.h"
#include "savetest_support.h"

namespace {

using savetest::Col;
using savetest::family;
using savetest::Value;
using savetest::when;

void put_on_clipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
  }
  CloseClipboard();
}

// The plain text on the clipboard, its block's size less the NUL; "<none>"
// when there is none.
std::string clipboard_text() {
  if (!OpenClipboard(nullptr)) return "<not open>";
  HANDLE h = GetClipboardData(CF_TEXT);
  std::string s = "<none>";
  if (h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    s.assign(p, GlobalSize(h) - 1);
    if (p[s.size()] != '\0') s += "<no NUL>";
    GlobalUnlock(h);
  }
  CloseClipboard();
  return s;
}

class ClipFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = savetest::temp_dir();
    put_on_clipboard("before");
  }
  void TearDown() override {
    put_on_clipboard(nullptr);
    system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string dir_;
};

TEST_F(ClipFamily, TheClipboardHoldsExactlyTheTextOfTheSameRows) {
  const std::vector<Col> cols = {{"name", 10, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER},
                                 {"price", 2, OS_SAVE_DECIMAL}, {"at", 8, OS_SAVE_TIME},
                                 {"day", 10, OS_SAVE_DATE}};
  const SH_TIME t = when(2024, 3, 7, 12, 34, 56, 500000);
  std::vector<std::vector<Value>> edge = {
      {std::string("a\tb"), 12.5, savetest::dec("1.25"), t, t},
      {std::string("\"lead"), -2.0, savetest::dec("0.5"), Value{}, t},
      {std::string("two\r\nlines"), Value{}, Value{}, t, Value{}},
      {Value{}, Value{}, Value{}, Value{}, Value{}},
  };
  // Past the first 4,000 bytes the memory text grows again and again.
  std::vector<std::vector<Value>> many;
  for (int i = 0; i < 2000; ++i)
    many.push_back({std::string("row ") + std::to_string(i), double(i), savetest::dec("3.75"), t, t});
  struct Case {
    const char* what;
    DWORD flags;
    const std::vector<std::vector<Value>>* rows;
  };
  const std::vector<std::vector<Value>> none;
  const Case cases[] = {{"edge cases", 0, &edge},
                        {"edge cases with headers", OS_SAVE_HEADERS, &edge},
                        {"only the header row", OS_SAVE_HEADERS, &none},
                        {"many rows", OS_SAVE_HEADERS, &many}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_ + "/rows.txt";
    ASSERT_EQ(1, savetest::save(family(2), file, c.flags, cols, *c.rows).end);
    const std::string want = kvtest::read_file(file);
    ASSERT_FALSE(want.empty());
    put_on_clipboard("before");
    savetest::Result r = savetest::save(family(11), dir_ + "/clip.txt", c.flags, cols, *c.rows);
    ASSERT_TRUE(r.begun);
    EXPECT_EQ(1, r.end);
    EXPECT_EQ(want, clipboard_text());
    EXPECT_NE(0, access((dir_ + "/clip.txt").c_str(), F_OK)) << "the file name is not used";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(1, CountClipboardFormats());
    HANDLE h = GetClipboardData(CF_TEXT);
    void* data = GlobalLock(h);
    EXPECT_NE(static_cast<void*>(h), data) << "a movable block's handle is not its data";
    EXPECT_EQ(static_cast<HGLOBAL>(h), GlobalHandle(data));
    GlobalUnlock(h);
    EXPECT_NE(0u, GlobalFlags(h) & GMEM_SHARE);
    CloseClipboard();
  }
}

TEST_F(ClipFamily, AnEmptySaveLeavesTheClipboardEmpty) {
  const std::vector<Col> cols = {{"name", 10, OS_SAVE_TEXT}};
  for (LONG columns : {1, 0}) {
    put_on_clipboard("before");
    KVSTG_POOL* pool = kvstg_begin(0);
    OS_SAVE_CONTEXT* ctx = osSaveClipBegin(pool, nullptr, nullptr, 0, columns, 0);
    ASSERT_NE(nullptr, ctx);
    if (columns) {
      EXPECT_EQ(1, osSaveClipColumn(ctx, "name", 10, OS_SAVE_TEXT));
    }
    EXPECT_EQ(1, osSaveClipEnd(ctx));
    kvstg_end(pool);
    EXPECT_EQ("<none>", clipboard_text()) << columns;
    EXPECT_EQ(0, CountClipboardFormats()) << columns;
  }
}

// When the clipboard cannot be opened the text has nowhere to go: End
// answers 0, the clipboard keeps what it had and the context is freed.
TEST_F(ClipFamily, AClipboardHeldOpenElsewhereFailsTheSaveAndKeepsItsText) {
  std::promise<void> opened, done;
  std::thread holder([&] {
    OpenClipboard(nullptr);
    opened.set_value();
    done.get_future().wait();
    CloseClipboard();
  });
  opened.get_future().wait();
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_STAT before{}, after{};
  kvstg_stat(pool, &before);
  OS_SAVE_CONTEXT* ctx = osSaveClipBegin(pool, nullptr, nullptr, 1, 1, 0);
  ASSERT_NE(nullptr, ctx);
  EXPECT_EQ(1, osSaveClipColumn(ctx, "name", 10, OS_SAVE_TEXT));
  EXPECT_EQ(1, osSaveClipItem(ctx, "new"));
  EXPECT_EQ(0, osSaveClipEnd(ctx));
  kvstg_stat(pool, &after);
  EXPECT_EQ(before.blocks_in_use, after.blocks_in_use);
  kvstg_end(pool);
  done.set_value();
  holder.join();
  EXPECT_EQ("before", clipboard_text());
}

// A save of one 64 MB text whose End finds no room for the global block:
// 0 when End answered 0, freed the context and left the clipboard alone.
int save_without_room_for_the_block() {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_STAT before{}, after{};
  kvstg_stat(pool, &before);
  OS_SAVE_CONTEXT* ctx = osSaveClipBegin(pool, nullptr, nullptr, 1, 1, 0);
  if (!ctx || osSaveClipColumn(ctx, "name", 10, OS_SAVE_TEXT) != 1) return 4;
  {
    std::string big(64u << 20, 'x');
    if (osSaveClipItem(ctx, big.c_str()) != 1) return 5;
  }
  kvtest::cap_address_space();
  int end = osSaveClipEnd(ctx);
  kvtest::lift_address_space_cap();
  kvstg_stat(pool, &after);
  if (end != 0) return 6;
  if (before.blocks_in_use != after.blocks_in_use) return 7;
  return clipboard_text() == "before" ? 0 : 8;
}

TEST_F(ClipFamily, EndWithoutAGlobalBlockAnswersZeroAndLeavesTheClipboardAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the cap leaves";
#endif
  EXPECT_EXIT(_exit(save_without_room_for_the_block()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
