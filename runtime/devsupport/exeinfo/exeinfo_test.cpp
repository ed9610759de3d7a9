// The start record of a built program: written into the program's library,
// appended behind a program image, and read back at start-up into a fresh
// session (search list, group table, system type group, application).
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lmi.h"
#include "ob_session.h"
#include "core/api/obclass.h"
#include "core/api/obexeinfo.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"

namespace {

using obtest::Scratch;
using obtest::Session;

constexpr const char* kRuntime = KV_BIN_DIR "/kvvm70j.dll";

// A session reading the system type group from the built runtime library,
// raising runtime errors without a message box.
struct StartSession : Session {
  StartSession() : Session(kRuntime) {
    obtest::bind_thread_slots();
    rt_vm_state(ctx())->error_no_box = 1;
  }
};

std::vector<std::string> liblist(obThis* ctx) {
  int count = 0;
  char** names = ob_get_liblist(ctx, &count);
  return std::vector<std::string>(names, names + count);
}

// The names of the group table up to its last used entry.
std::vector<std::string> group_table(obThis* ctx) {
  std::vector<std::string> names;
  for (uint16_t id = 0; id < ctx->group_table_size; ++id) {
    const char* name = ob_group_entry(ctx, id)->entry_name;
    names.push_back(name ? name : "");
  }
  while (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

// The bytes of an entry, counts little-endian.
std::string record(const std::string& appl, const std::vector<std::string>& libraries,
                   const std::vector<std::string>& groups) {
  std::string bytes(1, '\1');
  bytes += appl + '\0';
  for (const auto* names : {&libraries, &groups}) {
    bytes += static_cast<char>(names->size() & 0xFF);
    bytes += static_cast<char>(names->size() >> 8);
    for (const std::string& n : *names) bytes += n + '\0';
  }
  return bytes;
}

// A program built in one session: its groups assembled into a library, the
// start record written there, the library appended behind a program image.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    obThis* b = builder_.ctx();
    const char* libraries[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(b, libraries, 1), 1);
    ASSERT_EQ(ob_open_system_type_group(b), 1);
    // The helper group is numbered before the application's.
    assemble("u_help.udo", "class u_help : nonvisualobject\nendclass\n", "u_help", OB_SYS_USEROBJECT);
    assemble("demo.apl", "class demo : application\nendclass\n", "demo", OB_SYS_APPLICATION);
  }

  // The group's main class is declared as a global symbol, as the compiler
  // does.
  void assemble(const std::string& entry, const std::string& classes, const char* main, uint16_t kind) {
    std::string error;
    obtest::Assembly a = pasm_assemble(builder_.ctx(), "group \"" + lib_ + "\" " + entry + "\n" + classes, &error);
    ASSERT_TRUE(a.ok) << error;
    ASSERT_NE(ob_add_glbsym_class(builder_.ctx(), a.group, main, OB_GLB_DECL, 0, a.group_id, a.classes.at(main), kind),
              OB_NO_INDEX);
    ASSERT_EQ(pasm_write_library(builder_.ctx(), a.group_id), 0);
    ids_[entry] = a.group_id;
  }

  // Writes the record of the application with the separate libraries.
  int write(const std::vector<const char*>& separate, int machine_code = 0, const char* appl = "demo.apl") {
    LMI_LIBRARY* lib = LMI_OpenLibrary(builder_.pool(), lib_.c_str(), LM_MODE_UPDATE, 0);
    EXPECT_NE(lib, nullptr);
    if (!lib) return 0;
    int r = ob_write_exe_info(builder_.ctx(), lib, appl, separate.data(), static_cast<int>(separate.size()),
                              machine_code, static_cast<uint16_t>(group_table(builder_.ctx()).size()));
    LMI_CloseLibrary(lib);
    return r;
  }

  std::string stored() {
    LMI_LIBRARY* lib = LMI_OpenLibrary(builder_.pool(), lib_.c_str(), LM_MODE_READ, 0);
    LMI_ENTRY_INFO info;
    std::string bytes;
    if (lib && LMI_EntryInformation(lib, OB_EXE_INFO_ENTRY, &info) == 0 &&
        LMI_OpenEntry(lib, OB_EXE_INFO_ENTRY, LM_ENTRY_READ, nullptr) == 0) {
      bytes.resize(info.length);
      EXPECT_EQ(LMI_ReadEntry(lib, bytes.data(), info.length), static_cast<int>(info.length));
      LMI_CloseEntry(lib);
    }
    if (lib) LMI_CloseLibrary(lib);
    return bytes;
  }

  // The program: a copy of a small program with the library behind it.
  std::string program() {
    std::string exe = scratch_.file("demo.exe");
    std::filesystem::copy_file(KV_SMALL_PROGRAM, exe, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(LMI_AppendExecutable(builder_.pool(), exe.c_str(), lib_.c_str()), 0);
    return exe;
  }

  // The independent checker's listing of the library behind the program.
  static std::string listing(const std::string& exe) {
    std::string out;
    FILE* p = popen(("python3 " KV_TOOLS_DIR "/libcheck/libcheck.py " + exe + " --list").c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int rc = pclose(p);
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
    return out;
  }

  Scratch scratch_;
  std::string lib_ = scratch_.file("demo.kvl");
  StartSession builder_;
  std::map<std::string, uint16_t> ids_;
};

// Records read straight from their bytes, in a block of exactly their size.
OB_CLASS_HNDL read_record(obThis* ctx, const std::string& bytes) {
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  return ob_read_exe_info(ctx, "/nowhere/demo.exe", block.data(), static_cast<uint32_t>(block.size()));
}

TEST_F(Startup, RecordHoldsTheTableOfTheBuild) {
  obThis* b = builder_.ctx();
  ASSERT_EQ(write({"/apps/shared/base.lib.kvl", "rep.pbl"}), 1);
  std::vector<std::string> groups = group_table(b);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[b->system_group_id], OB_SYSTEM_TYPE_ENTRY);
  EXPECT_EQ(groups[ids_["u_help.udo"]], "u_help.udo");
  EXPECT_EQ(groups[ids_["demo.apl"]], "demo.apl");
  std::string expected = std::string("\1demo.apl\0\2\0base.kvd\0rep.kvd\0\3\0", 31);
  for (const std::string& g : groups) expected += g + '\0';
  EXPECT_EQ(stored(), expected);

  // With machine code the libraries are named after their code files; a
  // name without dot gains the extension.
  ASSERT_EQ(write({"C:\\apps\\base.lib.kvl", "plain"}, 1), 1);
  EXPECT_EQ(stored().substr(10, 21), std::string("\2\0base.dll\0plain.dll\0", 21));

  // Refused requests leave the stored record as it was.
  const std::string before = stored();
  LMI_LIBRARY* lib = LMI_OpenLibrary(builder_.pool(), lib_.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  const char* missing[] = {"a.kvl", nullptr};
  EXPECT_EQ(ob_write_exe_info(b, lib, "demo.apl", nullptr, 0, 0, static_cast<uint16_t>(b->group_table_size + 1)), 0);
  EXPECT_EQ(ob_write_exe_info(b, lib, "demo.apl", missing, 2, 0, 1), 0);
  EXPECT_EQ(ob_write_exe_info(b, lib, nullptr, nullptr, 0, 0, 1), 0);
  LMI_CloseLibrary(lib);
  EXPECT_EQ(stored(), before);
}

TEST_F(Startup, ProgramStartsItsApplication) {
  // No separate library, then one: the search list is the program followed
  // by the stored names.
  struct Case {
    std::vector<const char*> separate;
    std::vector<std::string> search_tail;
  } cases[] = {{{}, {}}, {{"/x/other.lib.kvl"}, {"other.kvd"}}};
  for (const Case& c : cases) {
    ASSERT_EQ(write(c.separate), 1);
    const std::string exe = program();
    const std::string entries = listing(exe);
    EXPECT_NE(entries.find(OB_EXE_INFO_ENTRY "\t" + std::to_string(stored().size()) + "\n"), std::string::npos)
        << entries;
    StartSession run;
    obThis* r = run.ctx();
    OB_CLASS_HNDL h = ob_init_executable(r, exe.c_str());
    ASSERT_NE(OB_HNDL_CLASS(h), OB_NO_CLASS) << "error " << r->rt_error_id << " status " << r->group_status;
    EXPECT_STREQ(ob_class_name(r, h), "demo");
    // The restored table has the build's names and ids.
    EXPECT_EQ(OB_HNDL_GROUP(h), ids_["demo.apl"]);
    EXPECT_EQ(group_table(r), group_table(builder_.ctx()));
    EXPECT_EQ(+r->system_group_id, +builder_.ctx()->system_group_id);
    ASSERT_NE(+r->system_group, nullptr);
    EXPECT_EQ(+ob_group_entry(r, r->system_group_id)->lock_state, uint32_t{OB_LOCK_PERMANENT});
    std::vector<std::string> search{exe};
    search.insert(search.end(), c.search_tail.begin(), c.search_tail.end());
    EXPECT_EQ(liblist(r), search);
    EXPECT_STREQ(r->appl_library, exe.c_str());
    EXPECT_STREQ(r->appl_entry, "demo.apl");
    EXPECT_STREQ(r->exe_path, exe.c_str());
    EXPECT_EQ(+r->rt_error_id, 0);
  }
}

TEST_F(Startup, ProgramWithoutItsApplicationAnswersNoClass) {
  // A record naming a group the program does not carry, a program without
  // record, a file that is not a program.
  ASSERT_EQ(write({}, 0, "gone.apl"), 1);
  const std::string exe = program();
  std::string bare = scratch_.file("bare.exe");
  { std::ofstream(bare, std::ios::binary) << std::string(700, 'P'); }
  struct Case {
    std::string path;
    int error;
  } cases[] = {{exe, 25000}, {bare, 0}, {scratch_.file("none.exe"), 0}};
  for (const Case& c : cases) {
    StartSession run;
    EXPECT_EQ(ob_init_executable(run.ctx(), c.path.c_str()), OB_HNDL(OB_NO_GROUP, OB_NO_CLASS)) << c.path;
    EXPECT_EQ(+run.ctx()->rt_error_id, c.error) << c.path;
  }
}


TEST_F(Startup, ApplicationFoundOverTheSearchList) {
  // The program does not carry the group: the search list's library that
  // holds it gives the application, when the entry is an application's.
  const std::vector<std::string> groups = group_table(builder_.ctx());
  struct Case {
    const char* entry;
    const char* class_name;  // null: none, error 25000
  } cases[] = {{"demo.apl", "demo"}, {"u_help.udo", nullptr}, {"gone.apl", nullptr}};
  for (const Case& c : cases) {
    StartSession run;
    obThis* r = run.ctx();
    OB_CLASS_HNDL h = read_record(r, record(c.entry, {lib_}, groups));
    if (!c.class_name) {
      EXPECT_EQ(h, OB_HNDL(OB_NO_GROUP, OB_NO_CLASS)) << c.entry;
      EXPECT_EQ(+r->rt_error_id, 25000) << c.entry;
      EXPECT_EQ(+r->appl_entry, nullptr) << c.entry;
      continue;
    }
    ASSERT_NE(OB_HNDL_CLASS(h), OB_NO_CLASS) << c.entry << " error " << r->rt_error_id;
    EXPECT_STREQ(ob_class_name(r, h), c.class_name);
    EXPECT_EQ(OB_HNDL_GROUP(h), ids_[c.entry]);
    EXPECT_STREQ(r->appl_library, lib_.c_str());
    EXPECT_STREQ(r->appl_entry, c.entry);
  }
}

TEST(ExeRecord, CorruptRecordsChangeNothing) {
  const std::string good = record("demo.apl", {"other.kvd"}, {OB_SYSTEM_TYPE_ENTRY});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"flags only", "\1"},
      {"application without NUL", "\1demo.apl"},
      {"no application", record("", {}, {OB_SYSTEM_TYPE_ENTRY})},
      {"library count cut", std::string("\1demo.apl\0\1", 11)},
      {"library count beyond the entry", std::string("\1demo.apl\0\5\0a\0\0\0", 16)},
      {"library name without NUL", std::string("\1demo.apl\0\1\0other", 17)},
      {"no group count", std::string("\1demo.apl\0\0\0", 12)},
      {"group count beyond the entry", std::string("\1demo.apl\0\0\0\xFF\xFF_t\0", 17)},
      {"group name without NUL", good.substr(0, good.size() - 1)},
      {"bytes after the last group", good + 'x'},
  };
  for (const Case& c : cases) {
    StartSession s;
    EXPECT_EQ(read_record(s.ctx(), c.bytes), OB_HNDL(OB_NO_GROUP, OB_NO_CLASS)) << c.what;
    EXPECT_TRUE(liblist(s.ctx()).empty()) << c.what;
    EXPECT_EQ(+s.ctx()->group_table_size, 0u) << c.what;
    EXPECT_EQ(+s.ctx()->system_group, nullptr) << c.what;
  }
  // The whole record is taken: the search list and the system type group
  // are set; the application is not there.
  StartSession s;
  EXPECT_EQ(read_record(s.ctx(), good), OB_HNDL(OB_NO_GROUP, OB_NO_CLASS));
  EXPECT_EQ(liblist(s.ctx()), (std::vector<std::string>{"/nowhere/demo.exe", "other.kvd"}));
  EXPECT_NE(+s.ctx()->system_group, nullptr);
  EXPECT_EQ(+s.ctx()->rt_error_id, 25000);
}

TEST(ExeRecord, FirstUnderscoreGroupIsTheSystemTypeGroup) {
  struct Case {
    std::vector<std::string> groups;
    int system_id;  // -1: none
    int error;
  } cases[] = {
      {{"u_a.udo", OB_SYSTEM_TYPE_ENTRY, "demo.apl"}, 1, 25000},
      {{OB_SYSTEM_TYPE_ENTRY, "_more.grp"}, 0, 25000},
      {{"u_a.udo", "demo.apl"}, -1, 25001},
      {{}, -1, 25001},
      // Only the system library's type group can be the first.
      {{"_other.grp", OB_SYSTEM_TYPE_ENTRY}, -1, 25001},
  };
  for (const Case& c : cases) {
    StartSession s;
    obThis* ctx = s.ctx();
    EXPECT_EQ(read_record(ctx, record("demo.apl", {}, c.groups)), OB_HNDL(OB_NO_GROUP, OB_NO_CLASS));
    EXPECT_EQ(group_table(ctx), c.groups);
    EXPECT_EQ(+ctx->rt_error_id, c.error);
    if (c.system_id < 0) {
      EXPECT_EQ(+ctx->system_group, nullptr);
    } else {
      ASSERT_NE(+ctx->system_group, nullptr);
      EXPECT_EQ(+ctx->system_group_id, c.system_id);
      EXPECT_EQ(+ob_group_entry(ctx, c.system_id)->lock_state, uint32_t{OB_LOCK_PERMANENT});
    }
  }
}

}  // namespace
