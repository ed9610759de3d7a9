// Library functions: files the independent checker accepts, listings of
// entries by kind, source text read back, a Rowscriber's two entries
// deleted, the library search list, and the refusal in a protected session.
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kvplat_base.h"
#include "libloaderapi.h"
#include "lmi.h"
#include "scoped_library.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

#define KV_LIBCHECK KV_TOOLS_DIR "/libcheck/libcheck.py"

namespace {

class Libraries : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    char tmpl[] = "/tmp/sflibrary_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    EXPECT_EQ(system(("rm -rf " + dir_).c_str()), 0);
    HandlerTest::TearDown();
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  // A library with the entries {name, data, comment}.
  // An executable's name is given to a library made under another name.
  void make(const std::string& lib, const std::vector<std::vector<std::string>>& entries) {
    const std::string made = lib + ".kvl";
    ASSERT_EQ(LMI_CreateLibrary(pool_, made.c_str(), "lib"), 0);
    LMI_LIBRARY* l = LMI_OpenLibrary(pool_, made.c_str(), LM_MODE_UPDATE, 0);
    ASSERT_NE(l, nullptr);
    for (const auto& e : entries) {
      ASSERT_EQ(LMI_OpenEntry(l, e[0].c_str(), 3, e[2].c_str()), 0) << e[0];
      if (!e[1].empty()) {
        ASSERT_EQ(LMI_WriteEntry(l, e[1].data(), (DWORD)e[1].size()), (int)e[1].size()) << e[0];
      }
      ASSERT_EQ(LMI_CloseEntry(l), 0);
    }
    LMI_CloseLibrary(l);
    ASSERT_EQ(rename(made.c_str(), lib.c_str()), 0);
  }
  bool has_entry(const std::string& lib, const char* name) {
    LMI_LIBRARY* l = LMI_OpenLibrary(pool_, lib.c_str(), LM_MODE_READ, 0);
    bool found = l && LMI_EntryExists(l, name) == 0;
    if (l) LMI_CloseLibrary(l);
    return found;
  }
  static bool checker_accepts(const std::string& lib) {
    int rc = system(("python3 " KV_LIBCHECK " " + lib + " >/dev/null").c_str());
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  }
  std::string dir_;
};

// The lines of a listing, each checked for the form name TAB date time TAB
// comment TAB LF; answers "name|comment" per line, sorted.
std::vector<std::string> lines_of(const std::string& listing) {
  static const std::regex line("([^\\t\\n]+)\\t[^\\t\\n]+ \\d\\d:\\d\\d:\\d\\d\\t([^\\t\\n]*)\\t");
  std::vector<std::string> out;
  std::istringstream in(listing);
  std::string l;
  while (std::getline(in, l)) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) {
      out.push_back("<bad line> " + l);
      continue;
    }
    out.push_back(m[1].str() + "|" + m[2].str());
  }
  EXPECT_TRUE(listing.empty() || listing.back() == '\n') << listing;
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Libraries, CreateAndDeleteLibraryFiles) {
  std::string lib = path("made.kvl");
  EXPECT_EQ(int_of(fnLibraryCreate, {stringv(lib.c_str()), stringv("a comment")}), 1);
  EXPECT_TRUE(checker_accepts(lib));
  EXPECT_EQ(int_of(fnLibraryCreate, {stringv(lib.c_str())}), -1);  // exists already
  bool null = false;
  int_of(fnLibraryCreate, {stringv(lib.c_str()), nullv(OT_STRING)}, &null);
  EXPECT_TRUE(null);
  EXPECT_EQ(int_of(fnLibraryDelete, {stringv(lib.c_str())}), 1);
  EXPECT_NE(access(lib.c_str(), F_OK), 0);
  EXPECT_EQ(int_of(fnLibraryDelete, {stringv(lib.c_str())}), -1);
}

TEST_F(Libraries, ListingsByKindInSourceLibrariesAndExecutables) {
  std::string src = path("src.kvl"), exe = path("app.exe");
  make(src, {{"w_main.srw", "window", "main window"},
             {"w_other.srw", "window", ""},
             {"f_x.srf", "function", "fn"},
             {"d_emp.srd", "rowscriber", "rows"},
             {"d_emp.rzo", "compiled", "compiled rows"}});
  make(exe, {{"w_main.win", "compiled window", "cw"}, {"w_main.srw", "window", "sw"}, {"p_a.srp", "pipe", "pp"}});
  struct Case {
    std::string lib;
    int16_t kind;
    std::vector<std::string> lines;
  } cases[] = {
      {src, 10, {"w_main|main window", "w_other|"}},
      {src, 0, {"d_emp|rows", "f_x|fn", "w_main|main window", "w_other|"}},
      {src, 11, {"d_emp|rows", "f_x|fn", "w_main|main window", "w_other|"}},
      {src, 2, {"d_emp|rows"}},
      {exe, 10, {"w_main|cw"}},
      {exe, 0, {"p_a|pp", "w_main|sw"}},
      {path("none.kvl"), 10, {}},
  };
  for (const Case& c : cases) {
    std::string listing = text(fnLibraryDirectory, {stringv(c.lib.c_str()), i(c.kind)});
    EXPECT_EQ(lines_of(listing), c.lines) << c.lib << " kind " << c.kind << "\n" << listing;
  }
  // An entry without a comment: its line ends in two tabs and a line feed.
  std::string listing = text(fnLibraryDirectory, {stringv(src.c_str()), i(10)});
  EXPECT_NE(listing.find("\t\t\n"), std::string::npos) << listing;
  EXPECT_EQ(text(fnLibraryDirectory, {nullv(OT_STRING), i(10)}), "<null>");
}

TEST_F(Libraries, AListingStopsAtThePartThatDoesNotFit) {
  // 300 entries with comments of 250 bytes need about 80,000 bytes.
  std::vector<std::vector<std::string>> entries;
  for (int k = 0; k < 300; ++k) {
    char name[32];
    snprintf(name, sizeof name, "w_%03d.srw", k);
    entries.push_back({name, "w", std::string(250, 'c')});
  }
  std::string lib = path("big.kvl");
  make(lib, entries);
  std::string listing = text(fnLibraryDirectory, {stringv(lib.c_str()), i(10)});
  EXPECT_LT(listing.size(), 60000u);
  EXPECT_GT(listing.size(), 59000u);
  // Whole lines up to the part that did not fit; nothing after it.
  size_t end = listing.rfind('\n');
  ASSERT_NE(end, std::string::npos);
  std::vector<std::string> whole = lines_of(listing.substr(0, end + 1));
  EXPECT_LT(whole.size(), 300u);
  for (const std::string& l : whole) EXPECT_EQ(l.find("<bad line>"), std::string::npos) << l;
  EXPECT_LE(listing.size() - (end + 1), 30u) << "at most a name and a time after the last whole line";
}

TEST_F(Libraries, ExportReadsTheSourceEntry) {
  std::string src = path("src.kvl");
  make(src, {{"w_main.srw", "forward\r\nend forward", "c"}, {"f_x.srf", "", "empty"}});
  EXPECT_EQ(text(fnLibraryExport, {stringv(src.c_str()), stringv("w_main"), i(9)}), "forward\r\nend forward");
  EXPECT_EQ(text(fnLibraryExport, {stringv(src.c_str()), stringv("w_main"), i(2)}), "");  // .srf: none
  EXPECT_EQ(text(fnLibraryExport, {stringv(src.c_str()), stringv("missing"), i(9)}), "");
  EXPECT_EQ(text(fnLibraryExport, {stringv(path("none.kvl").c_str()), stringv("w_main"), i(9)}), "");
  EXPECT_EQ(text(fnLibraryExport, {stringv(src.c_str()), nullv(OT_STRING), i(9)}), "<null>");
}

TEST_F(Libraries, DeletingARowscriberTakesBothEntriesOrNone) {
  std::string src = path("src.kvl");
  make(src, {{"d_a.srd", "s", ""}, {"d_a.rzo", "c", ""}, {"d_b.srd", "s", ""}});
  EXPECT_EQ(int_of(fnLibraryDelete, {stringv(src.c_str()), stringv("d_a"), i(0)}), 1);
  EXPECT_FALSE(has_entry(src, "d_a.srd"));
  EXPECT_FALSE(has_entry(src, "d_a.rzo"));
  EXPECT_EQ(int_of(fnLibraryDelete, {stringv(src.c_str()), stringv("d_b"), i(0)}), -1);  // no compiled entry
  EXPECT_TRUE(has_entry(src, "d_b.srd"));
  EXPECT_TRUE(checker_accepts(src));
}

TEST_F(Libraries, TheLibraryListStartsWithTheExecutable) {
  std::string a = path("a.kvl"), b = path("b.kvl");
  make(a, {});
  make(b, {});
  char self[260];
  DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  ASSERT_GT(n, 0u);
  const int before = ob_set_mode(ctx_, OB_MODE_EXECUTABLE);
  EXPECT_EQ(int_of(fnSetLibraryList, {stringv((" " + a + " ,, " + b + " ").c_str())}), 1);
  const std::string listed = std::string(self, n) + "," + a + "," + b;
  EXPECT_EQ(text(fnGetLibraryList, {}), listed);

  // More names than the list holds: refused, the list unchanged.
  std::string many;
  for (int k = 0; k < 500; ++k) many += (k ? "," : "") + a;
  EXPECT_EQ(int_of(fnSetLibraryList, {stringv(many.c_str())}), -1);
  EXPECT_EQ(text(fnGetLibraryList, {}), listed);

  ob_set_mode(ctx_, OB_MODE_DEVELOPMENT);
  EXPECT_EQ(int_of(fnSetLibraryList, {stringv(a.c_str())}), -1);
  EXPECT_EQ(text(fnGetLibraryList, {}), listed);
  ob_set_mode(ctx_, before);
}

// The stand-in engine's record of its last save and its objects still live.
std::string engine_saved(int* live) {
  HMODULE engine = GetModuleHandleA("kvrze70j.dll");
  auto take = reinterpret_cast<const char* (*)(int*)>(reinterpret_cast<void*>(GetProcAddress(engine, "engine_take_saved")));
  return take ? take(live) : "<no engine>";
}

void engine_save_answer(int32_t answer) {
  HMODULE engine = GetModuleHandleA("kvrze70j.dll");
  auto set = reinterpret_cast<void (*)(int32_t)>(reinterpret_cast<void*>(GetProcAddress(engine, "engine_save_answer")));
  if (set) set(answer);
}

TEST_F(Libraries, ImportCompilesThroughTheEngineAndStoresTheSource) {
  // The import loads the engine by file name, which answers the stand-in
  // loaded by its path.
  setenv("KVPATH", SYSFUNC_ENGINE_DIR, 1);
  kvplat_reset_settings();
  ScopedLibrary standin(SYSFUNC_ENGINE_DIR "/kvrze70j.dll");
  ASSERT_NE(standin.module(), nullptr);
  std::string lib = path("src.kvl");
  make(lib, {{"d_a.srd", "old source", "old"}, {"d_a.rzo", "old compiled", ""}});
  OT_DATA_NODE var = stringv("before");
  OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
  const OT_DATA_NODE errors{word(pak), 0x0D80, OT_STRING};
  auto import = [&](const char* entry, int16_t type, const char* syntax) {
    return int_of(fnLibraryImport, {stringv(lib.c_str()), stringv(entry), i(type), stringv(syntax), errors, stringv("new")});
  };
  auto errors_text = [&] { return std::string(at<char>(var.value)); };

  // A blank in the name: resource 319's text.
  EXPECT_EQ(import("d a", 0, "select"), -1);
  EXPECT_EQ(errors_text(), "\x83\x47\x83\x93\x83\x67\x83\x8a\x96\xbc\x82\xaa\x95\x73\x93\x4b\x90\xd8\x82\xc5\x82\xb7");
  // Another type imports nothing.
  EXPECT_EQ(import("d_a", 1, "select"), -1);
  EXPECT_EQ(errors_text(), "");
  // A syntax that does not compile leaves both entries as they were.
  EXPECT_EQ(import("d_a", 0, "an error"), -1);
  EXPECT_EQ(errors_text(), "line 1: the syntax does not compile");
  EXPECT_EQ(text(fnLibraryExport, {stringv(lib.c_str()), stringv("d_a"), i(1)}), "old source");
  EXPECT_TRUE(has_entry(lib, "d_a.rzo"));
  int live = -1;
  EXPECT_EQ(engine_saved(&live), "");

  // Compiled: the source entry with its comment, the compiled entry stored
  // by the engine, the compiled object freed.
  EXPECT_EQ(import("d_a", 0, "select x"), 1);
  EXPECT_EQ(errors_text(), "");
  EXPECT_EQ(engine_saved(&live), lib + "|d_a.rzo|select x");
  EXPECT_EQ(live, 0);
  EXPECT_EQ(text(fnLibraryExport, {stringv(lib.c_str()), stringv("d_a"), i(1)}), "select x");
  EXPECT_EQ(lines_of(text(fnLibraryDirectory, {stringv(lib.c_str()), i(2)})), std::vector<std::string>{"d_a|new"});
  EXPECT_TRUE(checker_accepts(lib));
  // The engine's answer counts by its low 16 bits.
  engine_save_answer(0x10000);
  EXPECT_EQ(import("d_b", 0, "select y"), -1);
  engine_save_answer(1);

  bool null = false;
  int_of(fnLibraryImport, {stringv(lib.c_str()), stringv("d_c"), i(0), nullv(OT_STRING), errors}, &null);
  EXPECT_TRUE(null);
  ot_release_refpak(ctx_, pak);
  kvstg_fee(pool_, at<void>(var.value));
  unsetenv("KVPATH");
  kvplat_reset_settings();
}

// Sets TZ for the length of a test and puts it back.
class ZoneScope {
 public:
  ZoneScope() {
    const char* tz = getenv("TZ");
    had_ = tz != nullptr;
    if (had_) saved_ = tz;
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
  }

 private:
  bool had_ = false;
  std::string saved_;
};

// An entry's time is listed in the zone in force at the listing: a change
// of TZ between two listings is seen by the second, back and forth, across
// a day's end too.
TEST_F(Libraries, EntryTimesFollowAChangedZone) {
  ZoneScope zone;
  std::vector<SH_FORMAT> date(SH_FORMAT_SIZE), clock(SH_FORMAT_SIZE);
  shformatCmplDateTimeMask(date.data(), "yyyy-mm-dd", SH_FORMAT_SIZE);
  shformatCmplDateTimeMask(clock.data(), "hh:mm:ss", SH_FORMAT_SIZE);
  auto line = [&](const char* tz) {
    setenv("TZ", tz, 1);
    std::vector<char> buffer(60001, '\0');
    FN_LIBRARY_LISTING listing{date.data(), clock.data(), buffer.data(), 0, 0};
    LMI_ENTRY_INFO_EX info{};
    strcpy(info.comment, "c");
    info.time = 1623758400;  // 2021-06-15 12:00:00 UTC
    info.name = "w_main.srw";
    FN_LibraryEntryList(&info, &listing);
    return std::string(buffer.data());
  };
  const struct {
    const char* tz;
    const char* line;
  } cases[] = {
      {"UTC0", "w_main\t2021-06-15 12:00:00\tc\t\n"},
      {"XYZ-3", "w_main\t2021-06-15 15:00:00\tc\t\n"},
      {"XYZ+5", "w_main\t2021-06-15 07:00:00\tc\t\n"},
      {"XYZ-13", "w_main\t2021-06-16 01:00:00\tc\t\n"},
      // Summer time at the entry's date, whatever the season now.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "w_main\t2021-06-15 14:00:00\tc\t\n"},
      {"UTC0", "w_main\t2021-06-15 12:00:00\tc\t\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(c.tz), c.line) << c.tz;
}

TEST_F(Libraries, EachFunctionButGetLibraryListIsRefusedInAProtectedSession) {
  expect_refusals({{fnLibraryCreate, "LibraryCreate"},
                   {fnLibraryDelete, "LibraryDelete"},
                   {fnLibraryDirectory, "LibraryDirectory"},
                   {fnLibraryExport, "LibraryExport"},
                   {fnLibraryImport, "LibraryImport"},
                   {fnSetLibraryList, "SetLibraryList"},
                   {fnGetLibraryList, nullptr}});
}

}  // namespace
