// Compiled and consolidated library builds: the entries the target holds
// (read back by the independent library checker), the duplicates' warning
// buffer, progress and cancel, machine code with and without the compiler
// library, and a failure deleting the target and the libraries made.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "cp932_text.h"
#include "build_session_test.h"
#include "core/api/obglbsym.h"
#include "core/api/oblocks.h"
#include "devsupport/api/obbuild.h"
#include "pasm.h"

namespace {

class LibraryBuild : public BuildSessionTest {
 protected:
  // A library holding the entries, each with a few bytes naming it.
  std::string library_with(const std::string& name, const std::vector<std::string>& entries) {
    std::string path = make_library(name);
    for (const std::string& e : entries) put_entry(path, e, std::vector<uint8_t>(e.begin(), e.end()));
    return path;
  }

  // A compiled group "u_<name>.udo" assembled into the library; its id.
  uint16_t compiled_group(const std::string& library, const std::string& name) {
    std::string error;
    obtest::Assembly a = pasm_assemble(
        ctx_, "group \"" + library + "\" " + name + ".udo\nclass " + name + " : nonvisualobject\nendclass\n", &error);
    EXPECT_TRUE(a.ok) << error;
    EXPECT_EQ(pasm_write_library(ctx_, a.group_id), 0);
    return a.group_id;
  }

  static bool exists(const std::string& path) { return std::filesystem::exists(path); }

  std::vector<std::string> messages() { return build_messages(ctx_); }
  static std::vector<std::string> listed(const std::string& library) { return listed_entries(library); }

  OB_BUILD_REQUEST request(const std::string& source, const std::string& target) {
    source_ = source;
    target_ = target;
    OB_BUILD_REQUEST r = {};
    r.source = source_.data();
    r.target = target_.data();
    return r;
  }

  std::string source_, target_;
};

const std::vector<std::string> kSourceEntries = {"w_main.win", "w_main.srw", "w_main.prp", "w_main.bin",
                                                 "u_x.udo",    "u_x.sru",    "u_x.srp",    "f_a.fun",
                                                 "f_a.srf",    "pic.bmp"};

TEST_F(LibraryBuild, CompiledLibraryHoldsAllButPropertiesAndSourcesOtherThanSrp) {
  std::string source = library_with("app.kvl", kSourceEntries);
  OB_BUILD_REQUEST r = request(source, dir_ + "/app.kvd");
  ASSERT_EQ(ob_create_library(ctx_, &r), 1);
  EXPECT_EQ(listed(r.target),
            (std::vector<std::string>{"f_a.fun", "pic.bmp", "u_x.srp", "u_x.udo", "w_main.bin", "w_main.win"}));
  EXPECT_EQ(entry_bytes(r.target, "u_x.udo"), entry_bytes(source, "u_x.udo"));
}

TEST_F(LibraryBuild, RequestWithoutTargetOrSourceLibraryBuildsNothing) {
  EXPECT_EQ(ob_create_library(ctx_, nullptr), 0);
  OB_BUILD_REQUEST r = request(dir_ + "/none.kvl", dir_ + "/none.kvd");
  EXPECT_EQ(ob_create_library(ctx_, &r), 0);
  EXPECT_FALSE(exists(r.target));
  r.target = nullptr;
  EXPECT_EQ(ob_create_library(ctx_, &r), 0);
}

// The callback hears the start with no entry, then each entry copied; a 0
// answer stops the copy with what was copied left in the target.
std::vector<std::string> g_heard;
int g_cancel_at = 0;
int __attribute__((stdcall)) record_progress(OB_BUILD_REQUEST* r) {
  g_heard.push_back(r->progress_entry ? std::to_string(r->progress_status) + " " + r->progress_entry + " " +
                                            std::filesystem::path(r->progress_library).filename().string()
                                      : std::to_string(r->progress_status) + " start");
  return (int)g_heard.size() != g_cancel_at;
}

TEST_F(LibraryBuild, ProgressAnnouncesEachEntryAndZeroCancels) {
  std::string source = library_with("app.kvl", {"u_a.udo", "u_b.udo", "u_c.udo"});
  struct {
    int cancel_at;
    int answer;
    std::vector<std::string> heard, copied;
  } cases[] = {
      {0,
       1,
       {"0 start", "1 u_a.udo app.kvl", "1 u_b.udo app.kvl", "1 u_c.udo app.kvl"},
       {"u_a.udo", "u_b.udo", "u_c.udo"}},
      {3, 0, {"0 start", "1 u_a.udo app.kvl", "1 u_b.udo app.kvl"}, {"u_a.udo"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cancel_at);
    g_heard.clear();
    g_cancel_at = c.cancel_at;
    OB_BUILD_REQUEST r = request(source, dir_ + "/p" + std::to_string(n++) + ".kvd");
    r.progress = record_progress;
    EXPECT_EQ(ob_create_library(ctx_, &r), c.answer);
    EXPECT_EQ(g_heard, c.heard);
    EXPECT_EQ(listed(r.target), c.copied);
  }
}

// Machine code without the compiler library: no target, the request's
// failure message in the session's list, the failed flag set.
TEST_F(LibraryBuild, MachineCodeWithoutCompilerFailsWithTheRequestsMessage) {
  std::string source = library_with("app.kvl", {"u_a.udo"});
  OB_BUILD_REQUEST r = request(source, dir_ + "/app.dll");
  r.machine_code = 1;
  r.failure_message = OB_MSG_NO_RESOURCE;
  const char* argument = "gen.res";
  r.failure_argument = (uint32_t)(uintptr_t)argument;
  EXPECT_EQ(ob_create_library(ctx_, &r), 0);
  EXPECT_FALSE(exists(r.target));
  // The set-up and the close each fail and report it.
  const std::string text = testsupport::Cp932("リソース gen.res が参照できません");
  EXPECT_EQ(messages(), (std::vector<std::string>{text, text}));
  EXPECT_EQ(+ctx_->link_error_flag, 1);
}

// With the compiler library the steps come in order: set-up, one group step
// per compiled entry (sources and others passed over), the close; a failing
// group step reports the request's message, ends the walk and closes with
// the failure flag.
TEST_F(LibraryBuild, MachineCodeStepsReachTheCompilerInOrder) {
  const std::string& source = lib_;
  compiled_group(source, "u_a");
  compiled_group(source, "u_b");
  put_entry(source, "u_a.sru", {'x'});
  put_entry(source, "pic.bmp", {'x'});
  ob_clear_unlocked_groups(ctx_);
  obtest::use_compiler_standin(GROUPIO_STANDIN_DIR);
  auto build = [&]() {
    obtest::clear_compiler_log();
    ctx_->link_errors = nullptr;
    OB_BUILD_REQUEST r = request(source, dir_ + "/app.dll");
    r.machine_code = 1;
    r.failure_message = OB_MSG_NO_RESOURCE;
    r.failure_argument = (uint32_t)(uintptr_t) "step";
    ob_create_library(ctx_, &r);
    ob_clear_unlocked_groups(ctx_);
    return obtest::compiler_log();
  };
  setenv("STANDIN_GEN_FAIL", "-1", 1);
  const std::string log = build();
  unsigned first = 0, second = 0;
  ASSERT_EQ(sscanf(log.c_str(), "gen setup\ngen group %u\ngen group %u\ngen finish 0\n", &first, &second), 2) << log;
  EXPECT_EQ(log, "gen setup\ngen group " + std::to_string(first) + "\ngen group " + std::to_string(second) +
                     "\ngen finish 0\n");
  EXPECT_TRUE(messages().empty());

  setenv("STANDIN_GEN_FAIL", std::to_string(first).c_str(), 1);
  EXPECT_EQ(build(), "gen setup\ngen group " + std::to_string(first) + "\ngen finish 1\n");
  EXPECT_EQ(messages(), std::vector<std::string>{testsupport::Cp932("リソース step が参照できません")});
  unsetenv("STANDIN_GEN_FAIL");
}

class ConsolidatedBuild : public LibraryBuild {};

TEST_F(ConsolidatedBuild, DuplicatesAreLeftOutAndListedOnceEach) {
  std::string a = library_with("a.kvl", {"u_dup.udo", "u_a.udo"});
  std::string b = library_with("b.kvl", {"u_dup.udo", "u_b.udo", "u_b.prp"});
  const char* libs[] = {a.c_str(), b.c_str()};
  const int kinds[] = {OB_CONSOLIDATE_ALL, OB_CONSOLIDATE_ALL};
  std::string target = dir_ + "/all.kvd";
  char* message = nullptr;
  int made = -1;
  ASSERT_EQ(ob_create_consolidated_library(ctx_, target.c_str(), 2, libs, kinds, 0, nullptr, nullptr, nullptr,
                                           &made, &message),
            1);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(listed(target), (std::vector<std::string>{"u_a.udo", "u_b.udo", "u_dup.udo"}));
  EXPECT_EQ(entry_bytes(target, "u_dup.udo"), entry_bytes(a, "u_dup.udo"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(std::string(message),
            testsupport::Cp932(
                "警告メッセージ : 以下の重複するオブジェクトが見つかり、生成された KVD には含まれていません。:") +
                "\r\nu_dup.udo (" + b + ")\r\n");
}

// Lines that would not fit the 1,024-byte buffer are dropped whole.
TEST_F(ConsolidatedBuild, DuplicateLinesBeyondTheBufferAreDropped) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i)
    names.push_back("u_duplicate_object_with_a_long_name_number_" + std::to_string(100 + i) + ".udo");
  std::string a = library_with("a.kvl", names);
  std::string b = library_with("b.kvl", names);
  const char* libs[] = {a.c_str(), b.c_str()};
  const int kinds[] = {OB_CONSOLIDATE_ALL, OB_CONSOLIDATE_ALL};
  std::string target = dir_ + "/all.kvd";
  char* message = nullptr;
  ASSERT_EQ(ob_create_consolidated_library(ctx_, target.c_str(), 2, libs, kinds, 0, nullptr, nullptr, nullptr,
                                           nullptr, &message),
            1);
  std::string text = message;
  EXPECT_LT(text.size(), (size_t)OB_BUILD_MESSAGE_SIZE);
  EXPECT_GT(text.size(), (size_t)OB_BUILD_MESSAGE_SIZE - 120);
  const std::string line_end = "(" + b + ")\r\n";
  EXPECT_EQ(text.substr(text.size() - line_end.size()), line_end);
  size_t lines = 0;
  for (size_t at = text.find(line_end); at != std::string::npos; at = text.find(line_end, at + 1)) ++lines;
  EXPECT_GT(lines, 0u);
  EXPECT_LT(lines, names.size());
}

// A library of the own kind gets its ".kvd" beside it, listed as made; a
// failure later in the build deletes the target and what was made.
TEST_F(ConsolidatedBuild, OwnCompiledLibraryIsMadeAndAFailureDeletesEverything) {
  std::string a = library_with("first.part.kvl", {"u_a.udo", "u_a.sru"});
  std::string b = library_with("b.kvl", {"u_b.udo"});
  const char* libs[] = {a.c_str(), b.c_str()};
  std::string target = dir_ + "/all.kvd";
  std::string own = dir_ + "/first.part.kvd";
  {
    const int kinds[] = {OB_CONSOLIDATE_OWN, OB_CONSOLIDATE_ALL};
    SH_LIST* made = nullptr;
    int count = 0;
    ASSERT_EQ(ob_create_consolidated_library(ctx_, target.c_str(), 2, libs, kinds, 0, nullptr, nullptr, &made,
                                             &count, nullptr),
              1);
    EXPECT_EQ(count, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(shlist_get_first(made))), own);
    ob_free_name_list(ctx_, made);
    EXPECT_EQ(listed(own), std::vector<std::string>{"u_a.udo"});
    EXPECT_EQ(listed(target), std::vector<std::string>{"u_b.udo"});
  }
  std::filesystem::remove(target);
  {
    const int kinds[] = {OB_CONSOLIDATE_OWN, 7};
    int count = -1;
    EXPECT_EQ(ob_create_consolidated_library(ctx_, target.c_str(), 2, libs, kinds, 0, nullptr, nullptr, nullptr,
                                             &count, nullptr),
              0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(own));
  }
  {
    const char* missing[] = {a.c_str(), "/nonexistent/lib.kvl"};
    const int kinds[] = {OB_CONSOLIDATE_ALL, OB_CONSOLIDATE_ALL};
    EXPECT_EQ(ob_create_consolidated_library(ctx_, target.c_str(), 2, missing, kinds, 0, nullptr, nullptr, nullptr,
                                             nullptr, nullptr),
              0);
    EXPECT_FALSE(exists(target));
  }
}

// The resources a resource file lists (names relative to the current
// directory, any line ends) are copied into the target; a resource that is
// not there, or a resource file that cannot be read, fails the build and
// deletes the target.
TEST_F(ConsolidatedBuild, ResourceFileListsWhatIsCopied) {
  std::string a = library_with("a.kvl", {"u_a.udo"});
  const char* libs[] = {a.c_str()};
  const int kinds[] = {OB_CONSOLIDATE_ALL};
  const std::string target = dir_ + "/all.kvd";
  auto write = [&](const std::string& name, const std::string& bytes) {
    FILE* f = fopen((dir_ + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  };
  write("pic.bmp", "picture bits");
  write("help.txt", "help text");
  write("res.txt", "pic.bmp\r\n\nhelp.txt\r");
  write("bad.txt", "pic.bmp\nnothere.bmp\n");
  char here[MAX_PATH] = "";
  ASSERT_GT(GetCurrentDirectoryA(sizeof here, here), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  struct {
    const char* file;
    int answer;
  } cases[] = {{"res.txt", 1}, {"bad.txt", 0}, {"nofile.txt", 0}};
  int answers[3] = {-1, -1, -1};
  bool left[3] = {false, false, false};  // a target left after the build
  std::vector<std::string> entries;
  std::vector<uint8_t> picture;
  for (int i = 0; i < 3; ++i) {
    std::filesystem::remove(target);
    answers[i] = ob_create_consolidated_library(ctx_, target.c_str(), 1, libs, kinds, 0, nullptr,
                                                (dir_ + "/" + cases[i].file).c_str(), nullptr, nullptr, nullptr);
    left[i] = exists(target);
    if (i != 0) continue;
    entries = listed(target);
    picture = entry_bytes(target, "pic.bmp");
  }
  SetCurrentDirectoryA(here);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answers[i], cases[i].answer) << cases[i].file;
    EXPECT_EQ(left[i], cases[i].answer == 1) << cases[i].file;
  }
  const std::string bits = "picture bits";
  EXPECT_EQ(picture, std::vector<uint8_t>(bits.begin(), bits.end()));
  EXPECT_EQ(entries, (std::vector<std::string>{"help.txt", "pic.bmp", "u_a.udo"}));
}

}  // namespace
