// Instances loaded from library entries: the entry "<name>.rzo" of the
// first library of the list that holds it, rebuilt from its compiled image;
// the runtime library's bare name reads the runtime's own file; what cannot
// be found or read, and an entry that is no image, loads nothing, without a
// box.
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "box_watch.h"
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "image_library.h"
#include "rzcompile_fixture.h"
#include "state_dir.h"
#include "windows.h"

namespace {

std::string source(int units) {
  return "release 7;\r\nrowscriber(units=" + std::to_string(units) +
         ")\r\ndetail(height=20)\r\ntable(column=(type=number name=id dbname=\"id\"))\r\n";
}

using rztest::make_image_library;
using rztest::make_library;

std::string read_text(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::basic_string<WCHAR> wide(const char* text) {
  std::basic_string<WCHAR> out;
  for (; *text; ++text) out += static_cast<WCHAR>(*text);
  return out;
}

class LoadLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    first_ = dir_ + "/first.kvl";
    second_ = dir_ + "/second.kvl";
    ASSERT_NO_FATAL_FAILURE(make_library(first_, {{"d_bad.rzo", "release 7; foo()"},
                                                  {"d_source.rzo", source(1)},
                                                  {"d_image.rzo", "KRZ0700" + source(1)}}));
    for (const rztest::ImageEntry& e : std::vector<rztest::ImageEntry>{
             {"d_both.rzo", source(1)}, {"d_first.rzo", source(2)}, {"d_second", source(1)}})
      ASSERT_NO_FATAL_FAILURE(rztest::add_image_entry(first_, e));
    ASSERT_NO_FATAL_FAILURE(make_image_library(second_, {{"d_both.rzo", source(0)}, {"d_second.rzo", source(0)}}));
  }
  // The units of the instance loaded by the name from the libraries, -1
  // when none is loaded.
  int units(const std::vector<std::string>& libraries, const char* name) {
    std::vector<const char*> list;
    for (const std::string& l : libraries) list.push_back(l.c_str());
    const std::basic_string<WCHAR> entry = wide(name);
    RZ_INSTANCE* in = rzLoadLibrary(list.data(), static_cast<int32_t>(list.size()),
                                    entry.c_str(), nullptr);
    if (!in) return -1;
    EXPECT_EQ(memcmp(in->tag, RZ_INSTANCE_TAG, 3), 0);
    EXPECT_NE(in->detail_band, nullptr);
    const int got = in->units;
    rzFree(in);
    return got;
  }
  std::string dir_, first_, second_;
};

TEST_F(LoadLibrary, TheFirstLibraryHoldingTheEntryGivesTheInstance) {
  const std::string missing = dir_ + "/missing.kvl";
  const struct {
    const char* what;
    std::vector<std::string> libraries;
    const char* name;
    int units;  // -1: nothing loaded
  } cases[] = {
      {"the first library's entry", {first_, second_}, "d_first", 2},
      {"both hold it: the first's", {first_, second_}, "d_both", 1},
      {"the list's order decides", {second_, first_}, "d_both", 0},
      {"only the second holds it; an entry without the suffix is another", {first_, second_}, "d_second", 0},
      {"a library that does not open is passed over", {missing, second_}, "d_second", 0},
      {"no library holds it", {first_, second_}, "d_none", -1},
      {"a name with its suffix names the entry", {first_, second_}, "d_first.rzo", 2},
      {"a name with another extension is taken as it is", {first_, second_}, "d_first.srd", -1},
      {"an entry of syntax that does not compile", {first_, second_}, "d_bad", -1},
      {"an entry of syntax that compiles: no image, nothing is compiled", {first_, second_}, "d_source", -1},
      {"a damaged compiled image", {first_}, "d_image", -1},
      {"an empty name", {first_}, "", -1},
  };
  rztest::BoxWatch boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(units(c.libraries, c.name), c.units);
  }
  EXPECT_EQ(boxes.count, 0);
}

TEST_F(LoadLibrary, NoListOrNoCountLoadsNothing) {
  const char* list[] = {first_.c_str()};
  const std::basic_string<WCHAR> entry = wide("d_first");
  const WCHAR* name = entry.c_str();
  EXPECT_EQ(rzLoadLibrary(nullptr, 1, name, nullptr), nullptr);
  EXPECT_EQ(rzLoadLibrary(list, 0, name, nullptr), nullptr);
  EXPECT_EQ(rzLoadLibrary(list, 1, nullptr, nullptr), nullptr);
  RZ_INSTANCE* in = rzLoadLibrary(list, 1, name, nullptr);
  EXPECT_NE(in, nullptr);
  rzFree(in);
}

// The library list the loaded instance keeps: lower-cased copies, the list
// for loading nested definitions only when a name is a library file.
TEST_F(LoadLibrary, TheInstanceKeepsTheLibraryList) {
  const std::string upper = dir_ + "/A.KVD", text = dir_ + "/b.txt";
  ASSERT_NO_FATAL_FAILURE(make_image_library(upper, {{"d_x.rzo", source(1)}}));
  const std::basic_string<WCHAR> entry = wide("d_x");
  std::string lower = dir_;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  {
    const char* list[] = {upper.c_str(), text.c_str()};
    RZ_INSTANCE* in = rzLoadLibrary(list, 2, entry.c_str(), nullptr);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->library_count, 2);
    EXPECT_EQ(in->library_names[0], lower + "/a.kvd");
    EXPECT_EQ(in->library_names[1], lower + "/b.txt");
    EXPECT_EQ(in->library_names[2], nullptr);
    EXPECT_EQ(in->library_list, in->library_names) << "a.kvd names a library file";
    EXPECT_EQ(in->runtime_context, nullptr);
    EXPECT_EQ(in->row_ids, nullptr);
    rzFree(in);
  }
  const char* list[] = {first_.c_str()};
  RZ_INSTANCE* in = rzLoadLibrary(list, 1, wide("d_first").c_str(), nullptr);
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(in->library_count, 1);
  EXPECT_EQ(in->library_names[0], lower + "/first.kvl");
  EXPECT_EQ(in->library_list, nullptr) << "first.kvl is no library file of a build";
  rzFree(in);
}

// An image in memory that is no image, or is cut short, loads nothing.
TEST(LoadMemory, WhatIsNoWholeImageLoadsNothing) {
  const std::string header("KRZ0700\0\1\0\0\0", 12);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"source syntax", "release 7;"},
      {"another mark", "KRZ0600" + header.substr(7)},
      {"a record announced, none there", header},
      {"a record shorter than its length", header + std::string("\x10\0\0\0abc", 7)},
      {"one record, no instance", header + std::string("\x04\0\0\0abcd", 8)},
      {"no records", std::string("KRZ0700\0\0\0\0\0", 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rzLoadMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), nullptr);
  }
  EXPECT_EQ(rzLoadMemory(nullptr, 12), nullptr);
}

TEST(SaveLibrary, WithoutAnInstanceOrANameNothingIsWritten) {
  char not_an_instance[1024] = "xyz";
  EXPECT_EQ(rzSaveLibrary(nullptr, "a.kvl", "d_a.rzo"), 0);
  EXPECT_EQ(rzSaveLibrary(reinterpret_cast<RZ_INSTANCE*>(not_an_instance), "a.kvl", "d_a.rzo"), 0);
  char errors[RZ_COMPILE_ERROR_SIZE] = "";
  RZ_INSTANCE* in = rzCompile(source(1).c_str(), errors, nullptr, 0);
  ASSERT_NE(in, nullptr) << errors;
  EXPECT_EQ(rzSaveLibrary(in, nullptr, "d_a.rzo"), 0);
  EXPECT_EQ(rzSaveLibrary(in, "a.kvl", nullptr), 0);
  EXPECT_EQ(rzSaveLibrary(in, "a.kvl", ""), 0);
  rzFree(in);
}

// The syntax an instance writes as a control (a control's window gives an
// instance its HTML settings, which a loaded one has from the load); the
// window's end frees the instance.
std::string written_as_control(RZ_INSTANCE* in) {
  HWND window = rzCreateWindowEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, in);
  EXPECT_NE(window, nullptr);
  if (!window) return "";
  const std::string syntax = rztest::Written(in);
  DestroyWindow(window);
  return syntax;
}

std::string compiled_as_control(const std::string& source) {
  char errors[RZ_COMPILE_ERROR_SIZE] = "";
  RZ_INSTANCE* in = rzCompile(source.c_str(), errors, nullptr, 0);
  EXPECT_NE(in, nullptr) << errors;
  return in ? written_as_control(in) : "";
}

const char kListDefinition[] = KV_TOOLS_DIR "/rzimage/definitions/crosstab.srd";

// A compiled definition saved as a library entry is its image alone and
// loads to an instance that writes the original's syntax.
TEST_F(LoadLibrary, ASavedDefinitionLoadsFromItsImage) {
  const std::string definition = read_text(kListDefinition);
  rztest::Compiled compiled(definition.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  ASSERT_EQ(rzSaveLibrary(compiled.instance, second_.c_str(), "d_saved.rzo"), 1);
  const std::string entry = rztest::entry_data(second_, "d_saved.rzo");
  EXPECT_EQ(entry.compare(0, 8, std::string("KRZ0700\0", 8)), 0);
  EXPECT_EQ(entry.find("release"), std::string::npos) << "no source syntax";
  const char* list[] = {second_.c_str()};
  RZ_INSTANCE* in = rzLoadLibrary(list, 1, wide("d_saved").c_str(), nullptr);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(written_as_control(in), compiled_as_control(definition));
  EXPECT_EQ(rzSaveLibrary(compiled.instance, (dir_ + "/missing.kvl").c_str(), "d_saved.rzo"), 0);
}

// The runtime library carries the definitions its controls name with
// "typ(...)" as images, made when it was built.
TEST(RuntimeDefinitions, TheListDefinitionLoadsFromTheRuntimesOwnImage) {
  char runtime[MAX_PATH] = "";
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("kvvm70j.dll"), runtime, sizeof runtime), 0u);
  const std::string entry = rztest::entry_data(runtime, "crosstab.rzo");
  EXPECT_EQ(entry.compare(0, 8, std::string("KRZ0700\0", 8)), 0) << entry.substr(0, 16);
  const char* list[] = {"kvvm70j.dll"};
  RZ_INSTANCE* in = rzLoadLibrary(list, 1, wide("crosstab").c_str(), nullptr);
  ASSERT_NE(in, nullptr);
  const std::string syntax = written_as_control(in);
  EXPECT_EQ(syntax, compiled_as_control(read_text(kListDefinition)));
  for (const char* part : {"detail(height=166 ", "type=char(16000)", "name=c ", "name=r1 ", "name=r2 ", "name=r3 "})
    EXPECT_NE(syntax.find(part), std::string::npos) << part;
}

// The runtime library's bare name is its own file: a file of that name in
// the current folder, though a library holding the entry, is not read.
TEST_F(LoadLibrary, TheRuntimeLibrarysNameReadsTheRuntimesOwnFile) {
  ASSERT_NE(GetModuleHandleA("kvvm70j.dll"), nullptr);
  const std::string decoy = dir_ + "/kvvm70j.dll";
  ASSERT_NO_FATAL_FAILURE(make_image_library(dir_ + "/decoy.kvl", {{"d_sys.rzo", source(1)}}));
  DeleteFileA(decoy.c_str());
  ASSERT_TRUE(MoveFileA((dir_ + "/decoy.kvl").c_str(), decoy.c_str()));
  char before[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof before, before);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  EXPECT_EQ(units({decoy}, "d_sys"), 1) << "the file itself is a library holding the entry";
  EXPECT_EQ(units({"kvvm70j.dll"}, "d_sys"), -1);
  EXPECT_EQ(units({"KVVM70J.DLL"}, "d_sys"), -1);
  SetCurrentDirectoryA(before);
}

}  // namespace
