// Compiling a group from its source entry through a stand-in of the script
// compiler library: the calling path (bind, scan, compile, write the entry
// set), the compiler messages of the failure paths, and the runtime errors
// when the library or an entry point is absent.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <libloaderapi.h>

#include "compiler_standin.h"
#include "core/types/typedef_session.h"
#include "core/api/obgroupio.h"
#include "core/api/rtdebug.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

class Compile : public TypedefSession {
 protected:
  void SetUp() override {
    TypedefSession::SetUp();
    use_standin(GROUPIO_STANDIN_DIR);
    unsetenv("STANDIN_COMPILE_RESULT");
    clear_log();
  }
  void TearDown() override {
    unsetenv("KVPATH");
    unsetenv("STANDIN_COMPILE_RESULT");
    TypedefSession::TearDown();
  }

  static void unload_compiler() { obtest::unload_compiler(); }
  static void use_standin(const char* dir) { obtest::use_compiler_standin(dir); }
  static std::string log() { return obtest::compiler_log(); }
  static void clear_log() { obtest::clear_compiler_log(); }

  void put_text(const std::string& entry, const std::string& text) {
    put_entry(entry, std::vector<uint8_t>(text.begin(), text.end()));
  }
  bool exists(const std::string& entry) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool_, lib_.c_str(), 1, 0);
    LMI_ENTRY_INFO info{};
    bool found = lib && LMI_EntryInformation(lib, entry.c_str(), &info) == 0;
    if (lib) LMI_CloseLibrary(lib);
    return found;
  }

  const std::string source_ = "@1 forward\r\n@3 type w_main\r\nend type\r\n@5 event open\r\n";
};

TEST_F(Compile, CompiledGroupIsWrittenWithItsEntrySet) {
  put_text("w_main.srw", source_);
  put_text("w_main.prp", "unread");
  ASSERT_EQ(ob_compile_lib_entry(ctx_, lib_.c_str(), "w_main.win", 1), 1);
  EXPECT_EQ(log(),
            "scn_init\n"
            "compile w_main.win 3 1 ctx [1]@1 forward\r\n [3]@3 type w_main\r\nend type\r\n [5]@5 event open\r\n\n");
  ASSERT_TRUE(exists("w_main.win"));
  EXPECT_EQ(check_section("group", entry_bytes("w_main.win")), 0);
  EXPECT_EQ(entry_bytes("w_main.prp"), std::vector<uint8_t>({'u', 'n', 'r', 'e', 'a', 'd'}))
      << "a compile that never read the group's properties keeps their entry";
  EXPECT_TRUE(exists("w_main.srw"));
}

TEST_F(Compile, TypeDeclarationPassCompilesDeclarationsOnly) {
  put_text("w_main.srw", source_);
  ASSERT_EQ(ob_compile_lib_typedefs(ctx_, lib_.c_str(), "w_main.win"), 1);
  EXPECT_NE(log().find("compile w_main.win 3 0 ctx"), std::string::npos) << log();
}

// Each failure path reports its compiler message through the error entry
// with the compiler's current context, and leaves no compiled entry.
TEST_F(Compile, FailurePathsReportCompilerMessages) {
  struct Case {
    const char* name;
    const char* library;  // null: the fixture's
    const char* source;   // null: no source entry
    const char* result;   // the stand-in's compile answer
    std::string expected;
  } cases[] = {
      {"no library", "/nonexistent/dir/none.kvl", nullptr, nullptr, "error 718 /nonexistent/dir/none.kvl ctx\n"},
      {"no source entry", nullptr, nullptr, nullptr, "error 718 w_main.srw ctx\n"},
      {"unscannable", nullptr, "@1 x\r\n!bad\r\n", nullptr, "scn_init\nerror 719 w_main ctx\n"},
      {"no blocks", nullptr, "no marker\r\n", nullptr, "scn_init\nerror 719 w_main ctx\n"},
      {"compile fails", nullptr, "@1 x\r\n", "0", "scn_init\ncompile w_main.win 1 1 ctx [1]@1 x\r\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.source) put_text("w_main.srw", c.source);
    if (c.result) setenv("STANDIN_COMPILE_RESULT", c.result, 1);
    ctx_->source_scanner = nullptr;
    clear_log();
    EXPECT_EQ(ob_compile_lib_entry(ctx_, c.library ? c.library : lib_.c_str(), "w_main.win", 1), 0);
    EXPECT_EQ(log(), c.expected);
    EXPECT_FALSE(exists("w_main.win"));
    unsetenv("STANDIN_COMPILE_RESULT");
  }
}

// The scanner's line ranges cut the text: the first block from offset 0, the
// last one through the text's last character; a second scan reuses the
// session's scanner.
TEST_F(Compile, ScanCutsBlocksByLines) {
  struct Case {
    std::string text;
    std::vector<std::string> blocks;
    std::vector<uint32_t> kinds;
  } cases[] = {
      {"@1 a\n@3 b", {"@1 a\n", "@3 b"}, {1, 3}},
      {"@1 a\r\nmore\r\n@2 c\r\n", {"@1 a\r\nmore\r\n", "@2 c\r\n"}, {1, 2}},
      {"lead\n@5 x\n", {"@5 x\n"}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t* records = nullptr;
    uint32_t count = 0;
    char** texts = ob_scan_source_blocks(ctx_, c.text.c_str(), (uint32_t)c.text.size(), &records, &count,
                                         ctx_->value_subpool);
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(count, c.blocks.size());
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(texts[i], c.blocks[i]);
      EXPECT_EQ(records[i * 3], c.kinds[i]);
      kvstg_fee(pool_, texts[i]);
    }
    kvstg_fee(pool_, texts);
    kvstg_fee(pool_, records);
  }
  EXPECT_EQ(log(), "scn_init\n");
}

TEST_F(Compile, ThreePassesFreeTheErrorListAfterFailedDeclarationPasses) {
  put_text("w_main.srw", "@1 x\r\n");
  setenv("STANDIN_COMPILE_RESULT", "0", 1);
  EXPECT_EQ(ob_compile_lib_entry_3_pass(ctx_, lib_.c_str(), "w_main.win"), 0);
  const std::string pass0 = "compile w_main.win 1 0 ctx [1]@1 x\r\n\n";
  const std::string pass2 = "compile w_main.win 1 1 ctx [1]@1 x\r\n\n";
  EXPECT_EQ(log(), "scn_init\n" + pass0 + "free ctx\n" + pass0 + "free ctx\n" + pass2);
}

TEST_F(Compile, AbsentLibraryOrEntryRaisesRuntimeErrors) {
  put_text("w_main.srw", source_);
  struct Case {
    const char* dir;  // null: no library anywhere
    int error;
    const char* named;
  } cases[] = {{nullptr, RT_ERR_DLL_OPEN, "kvcmp70j.dll"}, {GROUPIO_STANDIN_NOCOMPILE_DIR, RT_ERR_DLL_FUNCTION, "cm_src_block_compile"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    if (c.dir) {
      use_standin(c.dir);
    } else {
      unsetenv("KVPATH");
      unload_compiler();
    }
    ctx_->source_scanner = nullptr;
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ob_compile_lib_entry(ctx_, lib_.c_str(), "w_main.win", 1), 0);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
    EXPECT_NE(strstr(rt_vm_state(ctx_)->rt_error_text, c.named), nullptr) << rt_vm_state(ctx_)->rt_error_text;
    EXPECT_FALSE(exists("w_main.win"));
  }
  unsetenv("KVPATH");
  unload_compiler();
  EXPECT_EQ(ob_cm_get_curr_this(ctx_), nullptr);
  ob_cm_bind_compiler_error(ctx_);
  EXPECT_EQ(+ctx_->compiler_error_cb, nullptr);
}

// Machine-code generation goes to the compiler library step by step with
// the session and the build request; without the library each step raises
// 20514 naming it and answers 0.
TEST_F(Compile, CodeGenerationStepsReachTheCompilerInOrder) {
  struct OB_BUILD_REQUEST* request = reinterpret_cast<struct OB_BUILD_REQUEST*>(&lib_);
  setenv("STANDIN_GEN_FAIL", "4", 1);
  EXPECT_EQ(ob_cm_gen_exe_setup(ctx_, request), 1);
  EXPECT_EQ(ob_cm_gen_group_code(ctx_, request, 3), 1);
  EXPECT_EQ(ob_cm_gen_group_code(ctx_, request, 4), 0);
  EXPECT_EQ(ob_cm_gen_finish_up(ctx_, request, 1), 1);
  unsetenv("STANDIN_GEN_FAIL");
  EXPECT_EQ(log(), "gen setup\ngen group 3\ngen group 4\ngen finish 1\n");

  unsetenv("KVPATH");
  unload_compiler();
  struct {
    const char* what;
    int answer;
  } cases[] = {
      {"setup", ob_cm_gen_exe_setup(ctx_, request)},
      {"group", ob_cm_gen_group_code(ctx_, request, 3)},
      {"finish", ob_cm_gen_finish_up(ctx_, request, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, 0) << c.what;
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_OPEN);
  ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
  EXPECT_NE(strstr(rt_vm_state(ctx_)->rt_error_text, "kvcmp70j.dll"), nullptr) << rt_vm_state(ctx_)->rt_error_text;
}

// A debugger expression goes to the compiler with the compile context; its
// value comes back in the result item, a failure answers 0.
TEST_F(Compile, ExpressionsAreEvaluatedByTheCompiler) {
  struct {
    const char* text;
    int answer;
    uint16_t type;
    uint32_t value;
  } cases[] = {
      {"true", 1, OT_BOOLEAN, 1},
      {"false", 1, OT_BOOLEAN, 0},
      {"42", 1, OT_LONG, 42},
      {"a +", 0, OT_VOID, 0},
  };
  std::string expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OT_DATA_NODE result = {};
    EXPECT_EQ(ob_cm_evaluate_expression(ctx_, c.text, &result), c.answer);
    EXPECT_EQ(uint16_t{result.type}, c.type);
    EXPECT_EQ(uint32_t{result.value}, c.value);
    expected += std::string("evaluate ") + c.text + " ctx\n";
  }
  EXPECT_EQ(log(), expected);

  unsetenv("KVPATH");
  unload_compiler();
  OT_DATA_NODE result = {};
  EXPECT_EQ(ob_cm_evaluate_expression(ctx_, "true", &result), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_OPEN);
}

}  // namespace
