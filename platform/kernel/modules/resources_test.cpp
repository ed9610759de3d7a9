// Resources compiled into modules by tools/rc, and their string tables.
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <iterator>
#include <string>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "module_testing.h"
#include "winerror.h"

namespace {

// Reads the file whole, as bytes. A file that cannot be opened gives an empty string, not a
// failure of its own.
std::string testdata(const char* name) {
  std::ifstream in(std::string(KVMOD_TESTDATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The module of the tests, loaded for each test.
class ResourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    module_ = LoadLibraryA(kvmod_testing::win_path(KVMOD_TEST_MODULE).c_str());
    ASSERT_NE(module_, nullptr);
  }
  // Runs even when the assertion in SetUp fails, hence the test for null. A test that frees the
  // module itself must set module_ to null, or the reference would be released twice.
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // The marker text keeps a failed look-up apart from a resource of size 0, which gives an empty
  // string.
  std::string data(HMODULE h, HRSRC r) {
    const char* p = (const char*)LockResource(LoadResource(h, r));
    return p != nullptr ? std::string(p, SizeofResource(h, r)) : std::string("<no data>");
  }
  // The buffer is filled with 'x' first, so the terminating zero that strlen finds within it must
  // come from LoadStringA. The size passed on may be at most 256.
  std::string load_string(UINT id, int size) {
    char buf[256];
    memset(buf, 'x', sizeof buf);
    int n = LoadStringA(module_, id, buf, size);
    EXPECT_EQ((size_t)n, strlen(buf));
    return buf;
  }

  HMODULE module_ = nullptr;
};

TEST_F(ResourceTest, BinaryResourcesByIdNumberTextAndName) {
  HRSRC blob = FindResourceA(module_, MAKEINTRESOURCEA(5), RT_RCDATA);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(data(module_, blob), testdata("blob.bin"));
  // parse_id reads "#5" and "#10" as the integers 5 and 10, and RT_RCDATA is 10. Handles are
  // addresses of table entries, so equal handles mean the same entry.
  EXPECT_EQ(FindResourceA(module_, "#5", "#10"), blob);
  EXPECT_EQ(FindResourceExA(module_, RT_RCDATA, MAKEINTRESOURCEA(5), LANG_NEUTRAL), blob);

  // parse_id turns the wanted type and name into upper case, so the case used here does not
  // matter.
  HRSRC script = FindResourceA(module_, "script", "Template");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(data(module_, script), testdata("script.txt"));

  // An empty resource is still found and has a data pointer that is not null; only its size of 0
  // tells that there is nothing to read.
  HRSRC empty = FindResourceA(module_, MAKEINTRESOURCEA(6), RT_RCDATA);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SizeofResource(module_, empty), 0u);
  EXPECT_NE(LoadResource(module_, empty), nullptr);
  EXPECT_FALSE(FreeResource(LoadResource(module_, empty)));
}

// The names of a type, each once whatever its languages; a callback's FALSE stops.
std::vector<std::string> g_names;
// The count is compared after the name is added, so it is at least 1: a stop_after of 0 never
// stops the listing, and 1 stops it after the first name.
BOOL CALLBACK note_name(HMODULE, LPSTR, LPSTR name, LONG_PTR stop_after) {
  g_names.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string((ULONG_PTR)name) : std::string(name));
  return (LONG_PTR)g_names.size() != stop_after;
}

TEST_F(ResourceTest, TheNamesOfATypeAreListedOnceEach) {
  const struct {
    LPCSTR type;
    LONG_PTR stop_after;
    BOOL answer;
    std::vector<std::string> names;
    DWORD error;
  } cases[] = {
      {RT_RCDATA, 0, TRUE, {"#5", "#6", "#7", "#8"}, 0},
      {"Template", 0, TRUE, {"SCRIPT"}, 0},
      {RT_RCDATA, 1, FALSE, {"?"}, ERROR_RESOURCE_ENUM_USER_STOP},
      {RT_BITMAP, 0, FALSE, {}, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    g_names.clear();
    SetLastError(0);
    EXPECT_EQ(c.answer, EnumResourceNamesA(module_, c.type, note_name, c.stop_after));
    // "?" stands for one name, whichever it is: the listing follows the table's order, which the
    // test does not rely on. For the same reason full listings are sorted before they are
    // compared.
    if (c.names.size() == 1 && c.names[0] == "?") {
      EXPECT_EQ(1u, g_names.size());
    } else {
      std::sort(g_names.begin(), g_names.end());
      EXPECT_EQ(c.names, g_names);
    }
    if (!c.answer) {
      EXPECT_EQ(c.error, GetLastError());
    }
  }
  EXPECT_FALSE(EnumResourceNamesA(module_, RT_RCDATA, nullptr, 0));
}

TEST_F(ResourceTest, MainProgramResourcesThroughNull) {
  HRSRC main_data = FindResourceA(nullptr, MAKEINTRESOURCEA(1), RT_RCDATA);
  ASSERT_NE(main_data, nullptr);
  EXPECT_EQ(data(nullptr, main_data), testdata("main_data.txt"));
  // A module's resource belongs to that module only.
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(5), RT_RCDATA), nullptr);
  HRSRC blob = FindResourceA(module_, MAKEINTRESOURCEA(5), RT_RCDATA);
  SetLastError(0);
  // entry_of accepts only addresses within the entries of the module asked. The blob's entry lies
  // in the test module's table, so the main program refuses it.
  EXPECT_EQ(LoadResource(nullptr, blob), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(nullptr, blob), 0u);
}

// Resource 7 exists as neutral, English and Japanese, 8 as Japanese only. For 7 with English
// sublanguage 2, language_rank gives the default English entry 1, the neutral one 2 and the
// Japanese one -1, so English wins. A neutral request prefers an exact neutral entry, then
// Japanese, which is how 8 is found. English for 8 ranks -1, and since type and name were seen the
// error is the one for the language.
TEST_F(ResourceTest, LanguageChoice) {
  struct Case {
    WORD id;
    WORD language;
    const char* expect; // NULL: not found
  } cases[] = {
      {7, LANG_NEUTRAL, "neutral"},
      {7, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), "english"},
      {7, MAKELANGID(LANG_ENGLISH, 2), "english"},  // same primary language
      {7, MAKELANGID(0x0C, SUBLANG_DEFAULT), "neutral"}, // French: the neutral one
      {7, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), "japanese"},
      {8, LANG_NEUTRAL, "japanese"}, // only Japanese exists
      {8, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " lang " << c.language);
    HRSRC r = FindResourceExA(module_, RT_RCDATA, MAKEINTRESOURCEA(c.id), c.language);
    if (c.expect == nullptr) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_LANG_NOT_FOUND);
    } else {
      EXPECT_EQ(data(module_, r), c.expect);
    }
  }
  EXPECT_EQ(data(module_, FindResourceA(module_, MAKEINTRESOURCEA(7), RT_RCDATA)), "neutral");
}

// The error tells how far the search came. A name is compared only in entries of the wanted type,
// so "SCRIPT", which exists under "Template", counts as a missing name under RT_RCDATA. A loaded
// module without a table and an address that is no module's base give two different errors.
TEST_F(ResourceTest, MissingResourcesAndModulesWithoutTable) {
  struct Case {
    HMODULE module;
    LPCSTR type;
    LPCSTR name;
    DWORD error;
  } cases[] = {
      {module_, MAKEINTRESOURCEA(99), MAKEINTRESOURCEA(5), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {module_, RT_RCDATA, MAKEINTRESOURCEA(99), ERROR_RESOURCE_NAME_NOT_FOUND},
      {module_, "TEMPLATE", "OTHER", ERROR_RESOURCE_NAME_NOT_FOUND},
      {module_, RT_RCDATA, "SCRIPT", ERROR_RESOURCE_NAME_NOT_FOUND},
      {GetModuleHandleA("libc.so.6"), RT_RCDATA, MAKEINTRESOURCEA(5), ERROR_RESOURCE_DATA_NOT_FOUND},
      {(HMODULE)((char*)module_ + 16), RT_RCDATA, MAKEINTRESOURCEA(5), ERROR_MOD_NOT_FOUND},
  };
  // A null handle would ask the main program instead of the C library, and the case would test
  // something else.
  ASSERT_NE(cases[4].module, nullptr);
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(ResourceTest, LoadStringConvertsToCodePage932AndTruncatesOnCharacters) {
  EXPECT_EQ(load_string(1, 64), "first");
  EXPECT_EQ(load_string(18, 64), "say \"hi\"\n");
  // ｱ is one byte (0xB1); 表 ends in the byte '\'.
  EXPECT_EQ(load_string(17, 64), "\xB1\x95\x5C" "A");
  struct Case {
    int size;
    const char* expect;
  } cases[] = {
      {64, "\x93\xFA\x96\x7B\x8C\xEA"}, // 日本語
      {7, "\x93\xFA\x96\x7B\x8C\xEA"},
      {6, "\x93\xFA\x96\x7B"},
      {5, "\x93\xFA\x96\x7B"},
      {4, "\x93\xFA"},
      {3, "\x93\xFA"},
      {2, ""},
      {1, ""},
  };
  // The size counts bytes and includes the terminating zero. Size 6 leaves five bytes, room for
  // two double-byte characters; the fifth byte stays unused, as half a character is never written.
  for (const Case& c : cases) EXPECT_EQ(load_string(2, c.size), c.expect) << c.size;
  EXPECT_EQ(load_string(17, 3), "\xB1");
  // Only a Japanese block holds string 40.
  EXPECT_EQ(load_string(40, 64), "\x93\xFA\x96\x7B\x8C\xEA\x82\xBE\x82\xAF");
}

// The table a handle's reads found is the module's only while it is
// loaded: once it is unloaded the handle finds none, read just before or
// not, and loaded again it is found again.
TEST_F(ResourceTest, AnUnloadedModulesHandleFindsNoTableThoughItsStringsWereJustRead) {
  EXPECT_EQ(load_string(1, 64), "first");
  EXPECT_EQ(load_string(18, 64), "say \"hi\"\n");
  const HMODULE unloaded = module_;
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  // Makes sure the module has really left the process. Were another reference keeping it loaded,
  // the checks below would not concern an unloaded module.
  ASSERT_EQ(GetModuleHandleA(kvmod_testing::win_path(KVMOD_TEST_MODULE).c_str()), nullptr);
  SetLastError(0);
  // Unloading changes the load counts, so found_table no longer answers for the old handle and
  // lookup_table reports the missing module.
  EXPECT_EQ(FindResourceA(unloaded, MAKEINTRESOURCEA(5), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  char buf[64] = "untouched";
  EXPECT_EQ(LoadStringA(unloaded, 1, buf, sizeof buf), 0);
  // The module may come back at another address, so the new handle is used from here on, and
  // TearDown releases it.
  module_ = LoadLibraryA(kvmod_testing::win_path(KVMOD_TEST_MODULE).c_str());
  ASSERT_NE(module_, nullptr);
  EXPECT_EQ(load_string(1, 64), "first");
}

// Strings are stored in blocks of sixteen: 0 to 15 in the first, 16 to 31 in the second. String 3
// thus shares a block with string 1, and 16 with 17 and 18. The id 0x10001 cut to 16 bits would be
// 1, which exists, so it must be rejected whole. A failed call also empties the buffer.
TEST_F(ResourceTest, LoadStringOfAbsentStrings) {
  struct Case {
    HMODULE module;
    UINT id;
    DWORD error;
  } cases[] = {
      {module_, 3, ERROR_RESOURCE_NAME_NOT_FOUND},    // block exists, string does not
      {module_, 16, ERROR_RESOURCE_NAME_NOT_FOUND},   // first of the second block
      {module_, 1000, ERROR_RESOURCE_NAME_NOT_FOUND}, // no such block
      {module_, 0x10001, ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, 1, ERROR_RESOURCE_TYPE_NOT_FOUND}, // the program has no string table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char buf[16] = "unchanged";
    SetLastError(0);
    EXPECT_EQ(LoadStringA(c.module, c.id, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_STREQ(buf, "");
  }
  EXPECT_EQ(LoadStringA(module_, 1, nullptr, 10), 0);
  char one[1];
  EXPECT_EQ(LoadStringA(module_, 1, one, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(ResourceTest, LoadStringWCopiesOrPointsAtTheText) {
  WCHAR buf[16];
  EXPECT_EQ(LoadStringW(module_, 2, buf, 16), 3);
  EXPECT_EQ(std::u16string(buf), u"\u65e5\u672c\u8a9e");
  // The size counts UTF-16 units with the terminating zero, so 3 leaves room for two characters.
  EXPECT_EQ(LoadStringW(module_, 2, buf, 3), 2);
  EXPECT_EQ(std::u16string(buf), u"\u65e5\u672c");
  const WCHAR* text = nullptr;
  // With a size of 0 the buffer argument receives a pointer to the module's own text. The length
  // comes from the return value, as the text need not end in a zero.
  EXPECT_EQ(LoadStringW(module_, 1, (LPWSTR)&text, 0), 5);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 5), u"first");
  EXPECT_EQ(LoadStringW(module_, 3, buf, 16), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
}

} // namespace
