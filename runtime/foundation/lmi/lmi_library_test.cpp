// Creating libraries and the codes of entry operations.
#include <cstring>

#include "lmitest.h"

namespace {

using namespace lmitest;

TEST(CreateLibrary, NamesAndExtensions) {
  std::string plain = path("plain");
  unlink((plain + ".kvl").c_str());
  EXPECT_EQ(LMI_CreateLibrary(pool(), plain.c_str(), "c"), 0);
  EXPECT_TRUE(exists(plain + ".kvl")) << "a missing extension gives .kvl";
  EXPECT_EQ(file_bytes(plain + ".kvl").size(), 4096u);
  EXPECT_EQ(LMI_CreateLibrary(pool(), (plain + ".kvl").c_str(), "c"), LMI_E_EXISTS);

  struct Case {
    std::string name;
    int code;
  } cases[] = {
      {"deploy.KVD", 0}, {"work.tmp", 0}, {"notes.txt", LMI_E_NAME}, {"no/such/dir/lib.kvl", LMI_E_NAME},
  };
  for (const Case& c : cases) {
    std::string p = path(c.name);
    unlink(p.c_str());
    EXPECT_EQ(LMI_CreateLibrary(pool(), p.c_str(), nullptr), c.code) << c.name;
  }
  EXPECT_FALSE(exists(path("notes.txt")));
  EXPECT_EQ(LMI_CreateLibrary(pool(), nullptr, "c"), LMI_E_NAME);
  EXPECT_EQ(LMI_CreateLibrary(nullptr, path("x.kvl").c_str(), "c"), LMI_E_NULLPOOL);
}

TEST(CreateLibrary, CommentIsCutAtACharacterBoundary) {
  std::string comment = std::string(254, 'k') + "\x93\xfa" + "tail";
  std::string p = fresh_library("longcomment.kvl", comment.c_str());
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(lib, nullptr);
  LMI_LIBRARY_INFO info;
  ASSERT_EQ(LMI_LibraryInformation(lib, &info), 0);
  EXPECT_EQ(std::string(info.comment), std::string(254, 'k'));
  EXPECT_EQ(LMI_ModifyLibrary(lib, &info), LMI_E_NOWRITE) << "only mode 3 may change the comment";
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);

  lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_WRITE, 0);
  ASSERT_NE(lib, nullptr);
  info.comment = "new comment";
  EXPECT_EQ(LMI_ModifyLibrary(lib, &info), 0);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(LMI_LibraryInformation(lib, &info), 0);
  EXPECT_STREQ(info.comment, "new comment");
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

TEST(OpenEntry, ModeAndStateCodes) {
  std::string p = fresh_library("modes.kvl");
  put(p, {{"there", "data"}});
  LMI_LIBRARY* ro = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  LMI_LIBRARY* wo = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_WRITE, 0);
  ASSERT_NE(ro, nullptr);
  ASSERT_NE(wo, nullptr);
  struct Case {
    LMI_LIBRARY* lib;
    const char* name;
    int mode;
    int code;
  } cases[] = {
      {nullptr, "there", 1, LMI_E_NULLLIB}, {ro, nullptr, 1, LMI_E_NAME},     {ro, "there", 2, LMI_E_ENTRYMODE},
      {ro, "there", 0, LMI_E_ENTRYMODE},    {wo, "there", 1, LMI_E_NOREAD},   {ro, "there", 3, LMI_E_NOWRITE},
      {ro, "absent", 1, LMI_E_NOTFOUND},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LMI_OpenEntry(c.lib, c.name, c.mode, nullptr), c.code) << c.name << " mode " << c.mode;
  char buf[8];
  EXPECT_EQ(LMI_ReadEntry(ro, buf, sizeof buf), LMI_E_NOREAD) << "no entry open";
  EXPECT_EQ(LMI_CloseEntry(ro), LMI_E_NOENTRY);
  ASSERT_EQ(LMI_OpenEntry(ro, "THERE", 1, nullptr), 0) << "names ignore case";
  EXPECT_EQ(LMI_OpenEntry(ro, "there", 1, nullptr), LMI_E_BUSY);
  EXPECT_EQ(LMI_EntryExists(ro, "there"), LMI_E_BUSY);
  EXPECT_EQ(LMI_WriteEntry(ro, "x", 1), LMI_E_NOWRITE);
  EXPECT_EQ(LMI_ReadEntry(ro, nullptr, 1), LMI_E_NULLBUF);
  EXPECT_EQ(LMI_ReadEntry(ro, buf, 0), LMI_E_ZEROLEN);
  LMI_ENTRY_INFO info;
  EXPECT_EQ(LMI_EntryInformation(ro, "other", &info), LMI_E_BUSY);
  EXPECT_EQ(LMI_EntryInformation(ro, "There", &info), 0);
  EXPECT_EQ(info.length, 4u);
  EXPECT_EQ(LMI_ReadEntry(ro, buf, sizeof buf), 4);
  EXPECT_EQ(LMI_ReadEntry(ro, buf, sizeof buf), 0);
  EXPECT_EQ(LMI_CloseEntry(ro), 0);
  EXPECT_EQ(LMI_EntryExists(ro, "there"), 0);
  EXPECT_EQ(LMI_EntryExists(ro, "absent"), LMI_E_NOTFOUND);
  EXPECT_EQ(LMI_DeleteEntry(ro, "there"), LMI_E_NOWRITE);
  EXPECT_EQ(LMI_OpenEntry(wo, std::string(3100, 'n').c_str(), LM_ENTRY_WRITE, nullptr), LMI_E_NAME)
      << "a record larger than a node";
  EXPECT_EQ(LMI_CloseLibrary(ro), 0);
  EXPECT_EQ(LMI_CloseLibrary(wo), 0);
  EXPECT_EQ(LMI_CloseLibrary(nullptr), LMI_E_NULLLIB);
}

TEST(EntryComment, ReadsBeginWithTheDataAndTheCommentIsKept) {
  std::string p = fresh_library("comments.kvl");
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(write_entry(lib, "e", "payload", "ten bytes!"), 0);
  EXPECT_EQ(read_entry(lib, "e"), "payload");
  LMI_ENTRY_INFO info;
  ASSERT_EQ(LMI_EntryInformation(lib, "e", &info), 0);
  EXPECT_EQ(info.length, 7u) << "the length leaves the comment out";
  EXPECT_STREQ(info.name, "e");
  LMI_ENTRY_INFO_EX ex;
  ASSERT_EQ(LMI_EntryInfoExtended(lib, "e", &ex), 0);
  EXPECT_STREQ(ex.comment, "ten bytes!");

  ASSERT_EQ(write_entry(lib, "e", "second"), 0);
  ASSERT_EQ(LMI_EntryInfoExtended(lib, "e", &ex), 0);
  EXPECT_STREQ(ex.comment, "ten bytes!") << "rewriting without a comment keeps the old one";
  EXPECT_EQ(read_entry(lib, "e"), "second");

  ASSERT_EQ(write_entry(lib, "e", "third", "   "), 0);
  ASSERT_EQ(LMI_EntryInfoExtended(lib, "e", &ex), 0);
  EXPECT_STREQ(ex.comment, "") << "a comment of blanks becomes empty";
  EXPECT_EQ(read_entry(lib, "e"), "third");

  std::string longer = std::string(254, 'c') + "\x8a\xbf" + std::string(40, 'd');
  ASSERT_EQ(write_entry(lib, "long", "x", longer.c_str()), 0);
  ASSERT_EQ(LMI_EntryInfoExtended(lib, "long", &ex), 0);
  EXPECT_EQ(std::string(ex.comment), std::string(254, 'c')) << "cut before the double-byte character";
  EXPECT_EQ(read_entry(lib, "long"), "x");

  ASSERT_EQ(LMI_ModifyEntry(lib, "long", "changed"), 0);
  ASSERT_EQ(LMI_EntryInfoExtended(lib, "long", &ex), 0);
  EXPECT_STREQ(ex.comment, "changed");
  EXPECT_EQ(read_entry(lib, "long"), "x");
  EXPECT_EQ(LMI_ModifyEntry(lib, "long", nullptr), LMI_E_NULLINFO);
  EXPECT_EQ(LMI_ModifyEntry(lib, "absent", "c"), LMI_E_NOTFOUND);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

TEST(DeleteEntry, RemovesTheEntryAndShrinksTheFile) {
  std::string p = fresh_library("delete.kvl");
  put(p, {{"keep", "k"}, {"big", std::string(20000, 'b')}});
  size_t grown = file_bytes(p).size();
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(LMI_DeleteEntry(lib, "big"), 0);
  EXPECT_EQ(LMI_DeleteEntry(lib, "big"), LMI_E_NOTFOUND);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  EXPECT_LT(file_bytes(p).size(), grown);
  EXPECT_EQ(get(p, "keep"), "k");
  EXPECT_EQ(get(p, "big"), "<-12>");
}

TEST(DeleteLibrary, OnlyLibrariesAreDeleted) {
  std::string p = fresh_library("gone.kvl");
  std::string other = path("other.bin");
  { std::ofstream(other) << "not a library"; }
  EXPECT_EQ(LMI_DeleteLibrary(pool(), other.c_str()), LMI_E_IO);
  EXPECT_TRUE(exists(other));
  EXPECT_EQ(LMI_DeleteLibrary(pool(), p.c_str()), 0);
  EXPECT_FALSE(exists(p));
  EXPECT_EQ(LMI_DeleteLibrary(pool(), nullptr), LMI_E_NAME);
  EXPECT_EQ(LMI_DeleteLibrary(nullptr, p.c_str()), LMI_E_NULLPOOL);
}

}  // namespace
