// Copying, moving and renaming entries; listings.
#include <algorithm>

#include "lmitest.h"

namespace {

using namespace lmitest;

// Each row goes through copy and then move on the same library. This only works because each row
// must be refused: a move that went through would take "a" away from the rows after it and from
// the final check.
TEST(CopyEntry, ArgumentCodes) {
  std::string p = fresh_library("copyargs.kvl");
  put(p, {{"a", "1"}});
  struct Case {
    const char* entry;
    const char* new_name;
    const char* source;
    const char* destination;
    int code;
  } cases[] = {
      {nullptr, "b", p.c_str(), nullptr, LMI_E_NAME},
      {"a", "b", nullptr, nullptr, LMI_E_NAME},
      {"a", nullptr, p.c_str(), nullptr, LMI_E_NAME},
      {"a", "b", p.c_str(), p.c_str(), LMI_E_NAME},   // onto itself
      {"A", "a", p.c_str(), nullptr, LMI_E_NAME},     // same name, same library
      {"absent", "b", p.c_str(), nullptr, LMI_E_NOTFOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LMI_CopyEntry(pool(), c.entry, c.new_name, c.source, c.destination), c.code);
    EXPECT_EQ(LMI_MoveEntry(pool(), c.entry, c.new_name, c.source, c.destination), c.code);
  }
  // The other arguments are valid here, so the code can only come from the missing pool.
  EXPECT_EQ(LMI_CopyEntry(nullptr, "a", "b", p.c_str(), nullptr), LMI_E_NULLPOOL);
  EXPECT_EQ(get(p, "a"), "1");
}

TEST(CopyEntry, KeepsDataCommentAndTime) {
  std::string src = fresh_library("copysrc.kvl");
  std::string dst = fresh_library("copydst.kvl");
  std::string data(9000, '\0');
  // 31 is odd, so the low byte runs through all 256 values, zero among them, before it repeats. A
  // copy that stopped at a zero byte or dropped a piece would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), src.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(write_entry(lib, "obj.rzo", data, "remark"), 0);
  LMI_ENTRY_INFO_EX before;
  ASSERT_EQ(LMI_EntryInfoExtended(lib, "obj.rzo", &before), 0);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  sleep(1);  // a copy made with the current time would show a later time

  // The upper-case name has to find the entry stored as "obj.rzo", and the null new name keeps the
  // stored name in the destination.
  ASSERT_EQ(LMI_CopyEntry(pool(), "OBJ.RZO", nullptr, src.c_str(), dst.c_str()), 0);
  ASSERT_EQ(LMI_CopyEntry(pool(), "obj.rzo", "twin.rzo", src.c_str(), nullptr), 0) << "a new name in the same library";
  // The copy in the other library, the renamed copy and the untouched source must all agree with
  // the original.
  for (auto [lp, name] : {std::pair{dst, "obj.rzo"}, std::pair{src, "twin.rzo"}, std::pair{src, "obj.rzo"}}) {
    EXPECT_EQ(get(lp, name), data) << name;
    lib = LMI_OpenLibrary(pool(), lp.c_str(), LM_MODE_READ, 0);
    ASSERT_NE(lib, nullptr);
    LMI_ENTRY_INFO_EX after;
    ASSERT_EQ(LMI_EntryInfoExtended(lib, name, &after), 0);
    EXPECT_STREQ(after.comment, "remark");
    EXPECT_EQ(after.time, before.time);
    // The six bytes of "remark" are not counted, although the library stores them in the same
    // chain as the data.
    EXPECT_EQ(after.length, data.size());
    EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  }
}

TEST(MoveEntry, RenameOntoAnExistingNameReplacesItsData) {
  std::string p = fresh_library("rename.kvl");
  put(p, {{"old", "old data"}, {"target", "target data"}, {"other", "o"}});
  ASSERT_EQ(LMI_MoveEntry(pool(), "old", "target", p.c_str(), nullptr), 0);
  EXPECT_EQ(get(p, "target"), "old data");
  // get gives a failed read as its code in angle brackets, so this says the old name is gone.
  EXPECT_EQ(get(p, "old"), "<-12>");
  // The second rename goes to a name not in use, and moves the very entry that the first one
  // replaced.
  ASSERT_EQ(LMI_MoveEntry(pool(), "target", "fresh", p.c_str(), nullptr), 0);
  EXPECT_EQ(get(p, "fresh"), "old data");
  EXPECT_EQ(get(p, "target"), "<-12>");
  EXPECT_EQ(get(p, "other"), "o");
}

TEST(MoveEntry, ToAnotherLibraryRemovesTheSource) {
  std::string src = fresh_library("movesrc.kvl");
  std::string dst = fresh_library("movedst.kvl");
  put(src, {{"m", "moving"}});
  // The destination already holds an "m", so the move has to replace it as well as delete the
  // source.
  put(dst, {{"m", "overwritten"}});
  ASSERT_EQ(LMI_MoveEntry(pool(), "m", nullptr, src.c_str(), dst.c_str()), 0);
  EXPECT_EQ(get(dst, "m"), "moving");
  EXPECT_EQ(get(src, "m"), "<-12>");
}

struct Seen {
  // This must be the handle being listed, because note calls back into it.
  LMI_LIBRARY* lib;
  std::vector<std::string> names;
  std::vector<int> inner;
};

int KVAPI note(LMI_ENTRY_INFO* info, void* arg) {
  Seen* s = static_cast<Seen*>(arg);
  s->names.push_back(info->name);
  // Three calls re-enter the listed handle for each entry. Their codes are only collected here,
  // and the test judges them afterwards.
  s->inner.push_back(LMI_OpenEntry(s->lib, info->name, LM_ENTRY_READ, nullptr));
  s->inner.push_back(LMI_EntryExists(s->lib, info->name));
  int nested = 0;
  s->inner.push_back(LMI_ListEntryExists(s->lib, ".*", &nested));
  // The listing still visits all 300 entries and answers 0, so this value does not end it.
  return 1;
}

TEST(ListEntries, MatchesPatternAndLocksTheHandle) {
  std::string p = fresh_library("list.kvl");
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 300; ++i)  // more than the root node holds
    entries.push_back({"entry" + std::to_string(i) + (i % 3 ? ".srj" : ".rzo"), std::to_string(i)});
  put(p, entries);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(lib, nullptr);
  Seen all{lib, {}, {}};
  ASSERT_EQ(LMI_ListEntries(lib, ".*", note, &all), 0);
  EXPECT_EQ(all.names.size(), 300u);
  // Sorting brings equal names together, which adjacent_find needs in order to see a duplicate.
  std::sort(all.names.begin(), all.names.end());
  EXPECT_EQ(std::adjacent_find(all.names.begin(), all.names.end()), all.names.end()) << "each entry once";
  for (int code : all.inner) EXPECT_EQ(code, LMI_E_BUSY);

  Seen rzo{lib, {}, {}};
  ASSERT_EQ(LMI_ListEntries(lib, "\\.RZO$", note, &rzo), 0) << "the pattern is lower-cased";
  // Multiples of 3 from 0 to 297 got the .rzo ending, which makes 100 of the 300.
  EXPECT_EQ(rzo.names.size(), 100u);
  EXPECT_EQ(read_entry(lib, "entry3.rzo"), "3") << "the handle is free again after a listing";

  int found = 7;
  // No match still answers 0, so a caller must set found beforehand to tell the two outcomes
  // apart.
  EXPECT_EQ(LMI_ListEntryExists(lib, "^nothing", &found), 0);
  EXPECT_EQ(found, 7) << "set only when something matches";
  EXPECT_EQ(LMI_ListEntryExists(lib, "entry29[0-9]", &found), 0);
  // Ten names match, entry290 to entry299, yet found is 1: it is a flag and not a count.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(LMI_ListEntries(lib, nullptr, note, &all), LMI_E_PATTERN);
  EXPECT_EQ(LMI_ListEntries(lib, "[abc", note, &all), LMI_E_PATTERN);
  EXPECT_EQ(LMI_ListEntries(nullptr, ".*", note, &all), LMI_E_NULLLIB);
  // This entry stays open to the end, so the close below also shows that a library closes with an
  // entry still open for reading.
  ASSERT_EQ(LMI_OpenEntry(lib, "entry1.srj", LM_ENTRY_READ, nullptr), 0);
  EXPECT_EQ(LMI_ListEntries(lib, ".*", note, &all), LMI_E_BUSY);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

}  // namespace
