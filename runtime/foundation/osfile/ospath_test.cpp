#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "osfile.h"
#include "osfile_fixture.h"
#include "winuser.h"
#include "kvplat_responder.h"

namespace {

class OsPathTest : public OsFileTest {};

TEST_F(OsPathTest, ParseTable) {
  write_host("found.txt", "x");
  const struct {
    const char* text;
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {"found.txt", "C:\\found.txt", "found.txt", "txt"},
      {"D:\\dir\\name.txt", "D:\\dir\\name.txt", "name.txt", "txt"},
      {"dir.d/name.long", "dir.d/name.long", "name.long", ""},
      {"a:b", "a:b", "b", ""},
      {"dir.ext\\name", "dir.ext\\name", "name", ""},
  };
  for (const auto& c : cases) {
    OS_PATH* p = osPathCreate(pool_, nullptr, c.text);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->path, c.path) << c.text;
    EXPECT_STREQ(p->name, c.name) << c.text;
    EXPECT_STREQ(p->ext, c.ext) << c.text;
    EXPECT_EQ(p->parsed, 1);
    EXPECT_EQ(p->one, 1);
    EXPECT_EQ(p->sep, '\\');
    EXPECT_EQ(osPathResolve(p, nullptr), 0);
    EXPECT_EQ(osPathDestroy(p), 1);
  }
  std::string long_name(300, 'n');
  OS_PATH* p = osPathCreate(pool_, nullptr, long_name.c_str());
  EXPECT_EQ(strlen(p->path), (size_t)MAX_PATH - 1);
  EXPECT_EQ(strlen(p->name), 254u);
  osPathDestroy(p);
}

TEST_F(OsPathTest, EmptyRecordRefusesExtensionChanges) {
  for (const char* text : {(const char*)nullptr, ""}) {
    OS_PATH* p = osPathCreate(pool_, nullptr, text);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parsed, 0);
    EXPECT_EQ(osPathAddExtension(p, "txt"), 0);
    EXPECT_EQ(osPathRemExtension(p), 0);
    osPathDestroy(p);
  }
}

TEST_F(OsPathTest, AddAndRemoveExtension) {
  const struct {
    const char* text;
    const char* ext;
    const char* added;
    const char* removed;
    const char* removed_ext;
  } cases[] = {
      {"D:\\d\\a.txt", "bak", "D:\\d\\a.bak", "D:\\d\\a", ""},
      {"D:\\d\\a", "lib", "D:\\d\\a.lib", "D:\\d\\a", ""},
      {"D:\\d.x\\a", "c", "D:\\d.x\\a.c", "D:\\d.x\\a", ""},
      {"D:\\d\\a.b.c", "e", "D:\\d\\a.b.e", "D:\\d\\a.b", "b"},
  };
  for (const auto& c : cases) {
    OS_PATH* p = osPathCreate(pool_, nullptr, c.text);
    ASSERT_EQ(osPathAddExtension(p, c.ext), 1);
    EXPECT_STREQ(p->path, c.added);
    EXPECT_STREQ(p->ext, c.ext);
    EXPECT_STREQ(p->name, strrchr(c.added, '\\') + 1);
    ASSERT_EQ(osPathRemExtension(p), 1);
    EXPECT_STREQ(p->path, c.removed);
    EXPECT_STREQ(p->ext, c.removed_ext);
    EXPECT_STREQ(p->name, strrchr(c.removed, '\\') + 1);
    osPathDestroy(p);
  }
  OS_PATH* p = osPathCreate(pool_, nullptr, "D:\\a.txt");
  EXPECT_EQ(osPathAddExtension(p, "long"), 0);
  EXPECT_STREQ(p->path, "D:\\a.txt");
  osPathDestroy(p);
}

TEST_F(OsPathTest, Attributes) {
  OS_PATH* p = osPathCreate(pool_, nullptr, "D:\\a.txt");
  EXPECT_EQ(osPathGetAttrs(p), nullptr);
  EXPECT_EQ(osPathGetAttrSize(p), 0u);
  EXPECT_EQ(osPathSetAttrs(p, nullptr, 4), 0);
  EXPECT_EQ(osPathSetAttrs(nullptr, "abc", 4), 0);
  char data[] = "abc";
  ASSERT_EQ(osPathSetAttrs(p, data, 4), 1);
  data[0] = 'X';  // a copy was kept
  EXPECT_STREQ((char*)osPathGetAttrs(p), "abc");
  EXPECT_GE(osPathGetAttrSize(p), 4u);
  ASSERT_EQ(osPathSetAttrs(p, "defgh", 6), 1);
  EXPECT_STREQ((char*)osPathGetAttrs(p), "defgh");
  EXPECT_EQ(osPathDestroy(p), 1);
}

struct BoxSeen {
  std::string caption, text;
  UINT type = 0;
  int calls = 0;
};

int CALLBACK answer_ignore(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  auto* seen = (BoxSeen*)ctx;
  seen->caption = caption;
  seen->text = text;
  seen->type = type;
  seen->calls++;
  return IDIGNORE;
}

TEST(OsAssert, IgnoreReturnsAfterTheBox) {
  BoxSeen seen;
  kvplat_set_responder(answer_ignore, &seen);
  osAssert("Invalid conpool mapping type", "obconst", 42);
  kvplat_set_responder(nullptr, nullptr);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.caption, "Assertion Failure");
  EXPECT_EQ(seen.text,
            "Invalid conpool mapping type,\nfile obconst, line 42\n\nAbort, Debug Break, Ignore?");
  EXPECT_EQ(seen.type & MB_TYPEMASK, (UINT)MB_ABORTRETRYIGNORE);
}

int CALLBACK answer_abort(LPCSTR, LPCSTR, UINT, void*) { return IDABORT; }

TEST(OsAssertDeathTest, AbortEndsTheProcess) {
  EXPECT_EXIT(
      {
        kvplat_set_responder(answer_abort, nullptr);
        osAssert("x", "f", 1);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
