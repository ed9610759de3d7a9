// The run of an executable and the application object's start and end:
// programs made of a small loadable image with an assembled application
// behind it, run through FN_RunExecutableEx with a hook that watches the
// run's steps; and the application steps in a session of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "shell/api/fnmaillib.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnstartup.h"
#include "kvcrt.h"
#include "kvplat_version.h"
#include "shell/api/libhooks.h"
#include "lmi.h"
#include "ob_session.h"
#include "core/api/obexeinfo.h"
#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obref.h"
#include "core/api/obroutine.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"
#include "shlist.h"
#include "startup_local.h"

namespace {

using obtest::Scratch;
using obtest::Session;

constexpr const char* kRuntime = KV_BIN_DIR "/kvvm70j.dll";

// The application class of the programs: its create and open events have
// scripts that do nothing.
constexpr const char* kApplication =
    "class demo : application\n"
    "  event long create()\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "  event long open(string commandline)\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n";

// An application whose close script stores 77 as the exit code into the
// object its field names.
constexpr const char* kCloser =
    "class closer : application\n"
    "  field u_msg io_msg\n"
    "  event long close()\n"
    "    push_this\n    push_const_ref member closer.io_msg\n    dot 0\n    push_const_ref member u_msg.f4\n"
    "    dot_lv 1\n    push_const_long 77\n    assign_long 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "endclass\n";

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string dir_of(const Scratch& scratch) {
  std::string path = scratch.file("");
  path.pop_back();
  return path;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes of a start record, counts little-endian, no separate library.
std::string record(const std::string& appl, const std::vector<std::string>& groups) {
  std::string bytes(1, '\1');
  bytes += appl + '\0';
  bytes += std::string(2, '\0');
  bytes += static_cast<char>(groups.size() & 0xFF);
  bytes += static_cast<char>(groups.size() >> 8);
  for (const std::string& g : groups) bytes += g + '\0';
  return bytes;
}

// What a program carries behind its image.
struct ProgramContents {
  bool start_record = true;
  std::string appl = "demo.apl";
  bool system_group = true;  // the record names the system type group
  // The program's own group: its entry and classes.
  std::string group = "demo.apl";
  std::string source = kApplication;
};

// Builds the program demo.exe in the directory: an application class
// assembled into a library, the start record written there, the library
// appended behind a copy of the image. The building session ends before
// the program runs, since a run ends the process's loader registry.
std::string build_program(const std::string& dir, const ProgramContents& contents = {}) {
  const std::string lib = dir + "/demo.kvl", exe = dir + "/demo.exe";
  Session builder(kRuntime);
  obThis* b = builder.ctx();
  const char* libraries[] = {lib.c_str()};
  EXPECT_EQ(ob_set_liblist(b, libraries, 1), 1);
  EXPECT_EQ(ob_open_system_type_group(b), 1);
  std::string error;
  obtest::Assembly a =
      pasm_assemble(b, "group \"" + lib + "\" " + contents.group + "\n" + contents.source, &error);
  EXPECT_TRUE(a.ok) << error;
  if (!a.ok) return exe;
  // The program's application class, when it has one, is found by name.
  if (const auto demo = a.classes.find("demo"); demo != a.classes.end()) {
    EXPECT_NE(ob_add_glbsym_class(b, a.group, "demo", OB_GLB_DECL, 0, a.group_id, demo->second, OB_SYS_APPLICATION),
              OB_NO_INDEX);
  }
  EXPECT_EQ(pasm_write_library(b, a.group_id), 0);
  if (contents.start_record) {
    std::vector<std::string> groups;
    for (uint16_t id = 0; id < b->group_table_size; ++id) {
      const char* name = ob_group_entry(b, id)->entry_name;
      if (name && (contents.system_group || name[0] != '_')) groups.push_back(name);
    }
    const std::string bytes = record(contents.appl, groups);
    LMI_LIBRARY* l = LMI_OpenLibrary(builder.pool(), lib.c_str(), LM_MODE_UPDATE, 0);
    EXPECT_NE(l, nullptr);
    EXPECT_EQ(LMI_OpenEntry(l, OB_EXE_INFO_ENTRY, LM_ENTRY_WRITE, nullptr), 0);
    EXPECT_EQ(LMI_WriteEntry(l, bytes.data(), static_cast<DWORD>(bytes.size())), static_cast<int>(bytes.size()));
    LMI_CloseEntry(l);
    LMI_CloseLibrary(l);
  }
  std::filesystem::copy_file(KV_PROGRAM_IMAGE, exe, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(LMI_AppendExecutable(builder.pool(), exe.c_str(), lib.c_str()), 0);
  return exe;
}

// The hook of the runs: forwards each step to the running test.
std::function<void(FnRunStep, obThis*)> g_watch;
void watch_step(FnRunStep step, obThis* C) {
  if (g_watch) g_watch(step, C);
}

class ExecutableRun : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    // The window layer's module is the built runtime library, as in a
    // program: its string table and the system type group behind its image.
    runtime_ = LoadLibraryA(kRuntime);
    ASSERT_NE(runtime_, nullptr);
    FN_LibAttach(runtime_);
    fn_set_run_step_hook(watch_step);
  }
  void TearDown() override {
    fn_set_run_step_hook(nullptr);
    g_watch = nullptr;
    FN_LibAttach(GetModuleHandleA(nullptr));
    if (runtime_) FreeLibrary(runtime_);
  }
  // Loads the program as the run's module and runs it; the exit code.
  int32_t run(const std::string& exe, const char* command_line = "", uint32_t machine_code = 0) {
    HMODULE module = LoadLibraryA(exe.c_str());
    EXPECT_NE(module, nullptr) << exe;
    module_ = module;
    const FN_STARTUP_BLOCK block = {module, nullptr, command_line, SW_SHOWNORMAL, 1000, machine_code};
    const int32_t code = FN_RunExecutableEx(&block);
    FreeLibrary(module);
    return code;
  }
  // The steps a run took.
  std::vector<FnRunStep> steps_of(const std::string& exe, int32_t* code = nullptr) {
    std::vector<FnRunStep> steps;
    g_watch = [&](FnRunStep s, obThis*) { steps.push_back(s); };
    const int32_t c = run(exe);
    if (code) *code = c;
    return steps;
  }

  Scratch scratch_;
  HMODULE module_ = nullptr;
  HMODULE runtime_ = nullptr;
};

TEST_F(ExecutableRun, DebugSwitchesChooseTheTraceAndTheApplicationSeesThemUnchanged) {
  const std::string exe = build_program(dir_of(scratch_));
  const std::string dbg = scratch_.file("demo.dbg");
  const long probes[] = {5, 7, 9, 12, 30, 31};
  struct Case {
    const char* line;
    bool to_file;
    std::vector<long> on;  // of the probed categories
  } cases[] = {
      {"", false, {}},
      {"x", false, {}},
      {"/KVDEBU -DEBUG", false, {}},
      {"abc /kvdebug def", true, {30, 31}},
      {"-KVDEBUG", true, {30, 31}},
      {"-DEBUG=5", true, {5}},
      {"/debug=", true, {30, 31}},
      {"/DEBUG=0", true, {30, 31}},
      // A level beyond 31 bits counts as none.
      {"/DEBUG=2147483648", true, {30, 31}},
      {"/DEBUG=99999999999999999999", true, {30, 31}},
      {"/DEBUG=2147483647 -debug=12", true, {12}},
      // Each switch reads its own level.
      {"/DEBUG=5 /DEBUG=12", true, {5, 12}},
      {"/DEBUG=5 /DEBUG= x", true, {5, 30, 31}},
      // The character right after the digits is not examined.
      {"/DEBUG=5-DEBUG=7", true, {5}},
      {"/DEBUG=5 -DEBUG=7", true, {5, 7}},
      // The scan ends at "/KVDEBUG".
      {"/DEBUG=7 /KVDEBUG /DEBUG=9", true, {7, 30, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(dbg);
    std::string seen_line, outfile, program;
    std::vector<long> on;
    int header = -1;
    g_watch = [&](FnRunStep s, obThis* C) {
      if (s != FN_STEP_APPLICATION_OPENED) return;
      const FN_RTCONTEXT* rt = fn_rt_context(C);
      program = C->exe_path;
      seen_line = rt->command_line ? rt->command_line : "(none)";
      auto* trace = C->trace;
      outfile = trace->outfile ? trace->outfile : "";
      header = sh_dbg_is_hdr_on(trace);
      for (long p : probes)
        if (sh_dbg_query(trace, p)) on.push_back(p);
    };
    EXPECT_EQ(run(exe, c.line), 0);
    EXPECT_EQ(seen_line, c.line);
    EXPECT_EQ(on, c.on);
    EXPECT_EQ(std::filesystem::exists(dbg), c.to_file);
    // The trace file is the program's name with the extension "dbg".
    ASSERT_GT(program.size(), 4u);
    EXPECT_EQ(outfile, c.to_file ? program.substr(0, program.size() - 3) + "dbg" : std::string("nul"));
    EXPECT_EQ(header, c.to_file ? 0 : 1);
  }
}

TEST_F(ExecutableRun, DebugFileThatCannotBeMadeTracesToNulWithOneLine) {
  const std::string exe = build_program(dir_of(scratch_));
  std::filesystem::create_directory(scratch_.file("demo.dbg"));
  std::string outfile;
  g_watch = [&](FnRunStep s, obThis* C) {
    if (s == FN_STEP_APPLICATION_OPENED) outfile = C->trace->outfile;
  };
  testing::internal::CaptureStderr();
  const int32_t code = run(exe, "/KVDEBUG");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(outfile, "nul");
  size_t lines = 0;
  for (size_t at = err.find("demo.dbg"); at != std::string::npos; at = err.find("demo.dbg", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << err;
}

TEST_F(ExecutableRun, RunEndsInTheReverseOrderOfItsStart) {
  const std::string exe = build_program(dir_of(scratch_));
  std::vector<FnRunStep> steps;
  std::vector<std::string> faults;
  auto expect = [&](bool ok, const char* what) {
    if (!ok) faults.push_back(what);
  };
  g_watch = [&](FnRunStep s, obThis* C) {
    steps.push_back(s);
    const FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
    switch (s) {
      case FN_STEP_APPLICATION_OPENED:
        expect(rt->run_flags & 2, "started as an executable");
        expect(rt->show_command == SW_SHOWNORMAL, "show command stored");
        expect(rt->run_instance == module_ && rt->application_instance == module_, "instance stored");
        // The application class read from the program's library has its
        // virtual table, so its object is made.
        expect(rt->application_object != nullptr, "application object made");
        break;
      case FN_STEP_RUN_STOP: expect(!rt->application_object && !rt->active, "application closed"); break;
      case FN_STEP_WINDOW_LAYER: expect(C->window_context != nullptr, "window layer alive"); break;
      case FN_STEP_OBJECT_MANAGER: expect(C->window_context == nullptr, "window layer ended first"); break;
      default: break;
    }
  };
  EXPECT_EQ(run(exe), 0);
  EXPECT_TRUE(faults.empty()) << faults.front();
  const std::vector<FnRunStep> order = {FN_STEP_APPLICATION_OPENED, FN_STEP_PASS_ENDED,     FN_STEP_CLOSE,
                                        FN_STEP_RUN_STOP,           FN_STEP_PROCESS_MANAGER, FN_STEP_SHARED_OBJECTS,
                                        FN_STEP_WINDOW_LAYER,       FN_STEP_OBJECT_MANAGER,  FN_STEP_POOL,
                                        FN_STEP_LOADER_REGISTRY,    FN_STEP_PROCESS_MANAGER_FREED};
  EXPECT_EQ(steps, order);
  // The process-wide state a run ends is made again by the next run.
  EXPECT_EQ(steps_of(exe), order);
}

TEST_F(ExecutableRun, ProgramPathLongerThanABufferIsTakenWhole) {
  std::string dir = dir_of(scratch_);
  for (int i = 0; i < 3; ++i) dir += "/" + std::string(90, static_cast<char>('a' + i));
  std::filesystem::create_directories(dir);
  const std::string exe = dir + "/demo.exe";
  std::filesystem::rename(build_program(dir_of(scratch_)), exe);
  ASSERT_GT(exe.size(), 260u);
  std::string program;
  g_watch = [&](FnRunStep s, obThis* C) {
    if (s == FN_STEP_SHARED_OBJECTS) program = C->exe_path ? C->exe_path : "";
  };
  testing::internal::CaptureStderr();
  const int32_t code = run(exe);
  const std::string err = testing::internal::GetCapturedStderr();
  std::string named = exe;
  std::replace(named.begin(), named.end(), '/', '\\');
  ASSERT_GE(program.size(), named.size());
  EXPECT_EQ(program.substr(program.size() - named.size()), named);
  // The library manager takes names of up to 260 bytes: such a program
  // is refused, and the refusal names it whole.
  if (code != 0) {
    EXPECT_EQ(code, FN_NOT_RUNNABLE);
    EXPECT_NE(err.find(named + " "), std::string::npos) << err;
  }
}

TEST_F(ExecutableRun, RunExecutableRefusesAnOldSystemAndElseRunsWithItsValues) {
  const std::string exe = build_program(dir_of(scratch_));
  HMODULE module = LoadLibraryA(exe.c_str());
  ASSERT_NE(module, nullptr);
  struct Seen {
    int32_t show = -1, native = -1;
    std::string line;
  };
  std::vector<Seen> runs;
  g_watch = [&](FnRunStep s, obThis* C) {
    if (s != FN_STEP_APPLICATION_OPENED) return;
    const FN_RTCONTEXT* rt = fn_rt_context(C);
    runs.push_back({rt->show_command, C->native_binding, rt->command_line});
  };
  kvplat_set_major_version(3);
  testing::internal::CaptureStderr();
  EXPECT_EQ(FN_RunExecutable(module, nullptr, "x", SW_SHOWMINIMIZED, 1000, 1), 0);
  testing::internal::GetCapturedStderr();
  kvplat_set_major_version(0);
  EXPECT_TRUE(runs.empty()) << "nothing runs on an old system";
  // The machine-code flag is 1 only for the value 1.
  for (uint32_t machine_code : {1u, 7u})
    EXPECT_EQ(FN_RunExecutable(module, nullptr, "x", SW_SHOWMINIMIZED, 1000, machine_code), 0);
  FreeLibrary(module);
  ASSERT_EQ(runs.size(), 2u);
  for (const Seen& r : runs) {
    EXPECT_EQ(r.show, SW_SHOWMINIMIZED);
    EXPECT_EQ(r.line, "x");
  }
  EXPECT_EQ(runs[0].native, 1);
  EXPECT_EQ(runs[1].native, 0);
}

TEST_F(ExecutableRun, RestartRunsAnotherPassAndClosesOnce) {
  const std::string exe = build_program(dir_of(scratch_));
  struct Pass {
    int32_t restart;
  };
  std::vector<Pass> passes;
  std::vector<FnRunStep> steps;
  g_watch = [&](FnRunStep s, obThis* C) {
    steps.push_back(s);
    if (s != FN_STEP_APPLICATION_OPENED) return;
    FN_RTCONTEXT* rt = fn_rt_context(C);
    passes.push_back({rt->restart_requested});
    if (passes.size() == 1) {
      // As the script function that restarts the application does.
      C->stop = 1;
      rt->restart_requested = 1;
      rt->events_suppressed = 1;
    }
  };
  EXPECT_EQ(run(exe), 0);
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[1].restart, 0) << "the restart is taken by the second pass";
  const std::vector<FnRunStep> head = {FN_STEP_APPLICATION_OPENED, FN_STEP_PASS_ENDED, FN_STEP_APPLICATION_OPENED,
                                       FN_STEP_PASS_ENDED, FN_STEP_CLOSE, FN_STEP_RUN_STOP};
  ASSERT_GE(steps.size(), head.size());
  EXPECT_EQ(std::vector<FnRunStep>(steps.begin(), steps.begin() + head.size()), head);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), FN_STEP_CLOSE), 1);
}

TEST_F(ExecutableRun, AProgramWithoutAnApplicationOfItsOwnRunsTheDefaultApplication) {
  ProgramContents contents;
  contents.appl = "__kv_default_application.apl";
  contents.group = "demo.udo";
  contents.source = "class helper : nonvisualobject\nendclass\n";
  const std::string exe = build_program(dir_of(scratch_), contents);
  // The five global objects in their variables, with the system class of
  // each; message is the session's message object.
  const auto& globals = kvtest::kGlobalObjects;
  std::vector<std::string> faults;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) faults.push_back(what);
  };
  std::string application, appname;
  uint32_t held[5] = {};
  bool opened = false;
  g_watch = [&](FnRunStep s, obThis* C) {
    if (s == FN_STEP_APPLICATION_OPENED) {
      opened = true;
      const FN_RTCONTEXT* rt = fn_rt_context(C);
      auto* app = static_cast<OB_OBJECT*>(rt->application_object);
      expect(app != nullptr, "application object made");
      if (!app) return;
      application = ob_get_obinst_class_name(C, app);
      const OT_DATA_NODE* name = ob_get_field_data(C, app, 0);
      if (name && !(name->flags & OT_FLAG_NULL) && name->value)
        appname = reinterpret_cast<const char*>(static_cast<uintptr_t>(name->value));
      for (size_t i = 0; i < std::size(globals); ++i) {
        const OT_DATA_NODE* v = ob_get_global_var_data(C, globals[i].variable);
        auto* o = v && !(v->flags & OT_FLAG_NULL) ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(v->value))
                                                  : nullptr;
        expect(o != nullptr, std::string(globals[i].variable) + " made");
        if (!o) continue;
        const char* cls = ob_get_obinst_class_name(C, o);
        expect(cls && std::string(cls) == globals[i].cls, std::string(globals[i].variable) + " of its class");
        held[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o));
        ob_insert_instance_ref(C, o, &held[i]);
      }
      const OT_DATA_NODE* message = ob_get_global_var_data(C, "message");
      expect(message && rt->message_object == reinterpret_cast<void*>(static_cast<uintptr_t>(message->value)),
             "the message object is the global one");
    } else if (s == FN_STEP_RUN_STOP) {
      // Closing destroyed the application, whose destroy event destroyed
      // the five objects: every reference held to them is cleared.
      for (size_t i = 0; i < std::size(globals); ++i)
        expect(held[i] == 0, std::string(globals[i].variable) + " destroyed at the close");
    }
  };
  EXPECT_EQ(run(exe, "", 1), 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(application, "__kv_default_application");
  EXPECT_EQ(appname, "__kv_default_application");
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(ExecutableRun, ProgramWithoutRunnableApplicationIsRefusedWith65) {
  // Changes of the trailer, the last 512 bytes: the tag, the start offset
  // (bytes 4 to 7) and the reserved bytes after it.
  auto poke = [](size_t from_end, char value) {
    return [=](std::string& b) { b[b.size() - from_end] = value; };
  };
  auto set_start = [](uint32_t start) {
    return [=](std::string& b) {
      for (int i = 0; i < 4; ++i) b[b.size() - 508 + i] = static_cast<char>(start >> (8 * i));
    };
  };
  auto keep = [](std::string&) {};
  const std::string no_library = "アプリケーションのライブラリが付いていません";
  const std::string no_record = "起動情報「ob.exe」がないか、読み取れません";
  const std::string no_class = "アプリケーション クラスが見つかりません";
  const std::string no_system = "システム型グループを開けません";
  struct Case {
    const char* what;
    ProgramContents contents;
    std::function<void(std::string&)> change;
    std::string cause;
  } cases[] = {
      {"wrong tag", {}, poke(512, 'X'), no_library},
      {"non-zero reserved byte", {}, poke(100, 1), no_library},
      {"offset out of range", {}, set_start(0x7FFFFFF0u), no_library},
      {"truncated file", {}, [](std::string& b) { b.resize(b.size() - 100); }, no_library},
      {"no start record", {false}, keep, no_record},
      {"no application", {true, "gone.apl"}, keep, no_class},
      {"no system type group", {true, "demo.apl", false}, keep, no_system},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    const std::string exe = build_program(dir_of(dir), c.contents);
    std::string bytes = file_bytes(exe);
    c.change(bytes);
    write_bytes(exe, bytes);
    int32_t code = -1;
    testing::internal::CaptureStderr();
    const std::vector<FnRunStep> steps = steps_of(exe, &code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, FN_NOT_RUNNABLE);
    std::string named = exe;  // as the program names itself
    std::replace(named.begin(), named.end(), '/', '\\');
    EXPECT_NE(err.find(named), std::string::npos) << err;
    EXPECT_NE(err.find(c.cause), std::string::npos) << err;
    EXPECT_EQ(file_bytes(exe), bytes) << "the program is unchanged";
    // Nothing ran: only the teardown.
    EXPECT_EQ(steps, (std::vector<FnRunStep>{FN_STEP_SHARED_OBJECTS, FN_STEP_WINDOW_LAYER, FN_STEP_OBJECT_MANAGER,
                                             FN_STEP_POOL, FN_STEP_LOADER_REGISTRY, FN_STEP_PROCESS_MANAGER_FREED}));
  }
}

// The application steps in a session of the test's own, its application
// class and a class standing for the message object assembled in it.
class ApplicationObject : public ::testing::Test {
 protected:
  ApplicationObject() : session_(kRuntime) {}
  void SetUp() override {
    obtest::bind_thread_slots();
    FN_LibAttach(GetModuleHandleA(nullptr));
    C = session_.ctx();
    rt_vm_state(C)->error_no_box = 1;
    const char* libraries[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(C, libraries, 1), 1);
    ASSERT_TRUE(ob_open_system_type_group(C));
    std::string error;
    asm_ = pasm_assemble(C,
                         "group \"" + lib_ + "\" demo.apl\n" + kApplication +
                             "class u_msg : nonvisualobject\n  field long f1, f2, f3, f4, f5\nendclass\n" +
                             kCloser,
                         &error);
    ASSERT_TRUE(asm_.ok) << error;
    cls_ = OB_HNDL(asm_.group_id, asm_.classes.at("demo"));

    ob_set_mode(C, OB_MODE_EXECUTABLE);
    rt_ = FN_Init(C, session_.pool(), nullptr, 1);
    ASSERT_NE(rt_, nullptr);
  }
  void TearDown() override {
    FN_AppClose(C, 0);
    FN_Uninit(C);
  }
  std::vector<std::string> library_list_copy() const {
    std::vector<std::string> names;
    for (char** n = rt_->library_list; n && *n; ++n) names.push_back(*n);
    return names;
  }

  Scratch scratch_;
  std::string lib_ = scratch_.file("demo.kvl");
  Session session_;
  obThis* C = nullptr;
  FN_RTCONTEXT* rt_ = nullptr;
  obtest::Assembly asm_;
  OB_CLASS_HNDL cls_ = 0;
};

TEST_F(ApplicationObject, EveryStartSeesTheSameRandomSequence) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_EQ(FN_AppCreate(C, cls_), 1);
    EXPECT_EQ(crt_rand(), 41);
    EXPECT_EQ(crt_rand(), 18467);
    for (int i = 0; i < 5; ++i) crt_rand();
    FN_AppClose(C, 0);
  }
}

TEST_F(ApplicationObject, CreateStartsTheContextAfresh) {
  rt_->events_suppressed = rt_->menu_init = rt_->drop_in_progress = 1;
  rt_->loop_nesting = rt_->response_windows = 3;
  rt_->timeout = 5;
  rt_->drag_window = rt_->drop_target = (HWND)1;
  ASSERT_EQ(FN_AppCreate(C, cls_), 1);
  EXPECT_EQ(rt_->active, 1);
  ASSERT_NE(rt_->application_object, nullptr);
  EXPECT_EQ(ob_get_obinst_class_hndl(C, static_cast<OB_OBJECT*>(rt_->application_object)), cls_);
  EXPECT_EQ(rt_->application_class, cls_);
  EXPECT_EQ(rt_->message_object, nullptr) << "the application has no message variable";
  for (int32_t flag : {rt_->events_suppressed, rt_->menu_init, rt_->drop_in_progress, rt_->loop_nesting,
                       rt_->response_windows})
    EXPECT_EQ(flag, 0);
  EXPECT_EQ(rt_->timeout, 20000u);
  EXPECT_EQ(rt_->drag_window, nullptr);
  EXPECT_EQ(rt_->drop_target, nullptr);
  // In executable mode the context keeps a copy of the library list.
  int count = 0;
  char** names = ob_get_liblist(C, &count);
  const std::vector<std::string> listed(names, names + count);
  ob_free_memory(C, names);
  EXPECT_EQ(library_list_copy(), listed);
  EXPECT_FALSE(listed.empty());

  // The release gives back the copy and the lists of the script files and
  // mail sessions.
  rt_->script_files = shlist_new(session_.pool(), nullptr);
  auto* mail = (FN_MAILLIB*)kvstg_alc(session_.pool(), sizeof(FN_MAILLIB), nullptr);
  *mail = FN_MAILLIB{};
  mail->open_sessions = shlist_new(session_.pool(), nullptr);
  rt_->mail_library = mail;
  FN_AppRelease(C);
  EXPECT_EQ(rt_->library_list, nullptr);
  EXPECT_EQ(rt_->script_files, nullptr);
  EXPECT_EQ(rt_->mail_library, nullptr);
  EXPECT_EQ(rt_->active, 0);

  // Outside executable mode no copy is made.
  ob_set_mode(C, OB_MODE_IDLE);
  ASSERT_EQ(FN_AppCreate(C, cls_), 1);
  EXPECT_EQ(rt_->library_list, nullptr);
}

TEST_F(ApplicationObject, CreateAfterARestartClearsTheHaltingState) {
  // A locked group stays loaded over the restart's unloading.
  ob_group_entry(C, asm_.group_id)->lock_state = OB_LOCK_PERMANENT;
  const struct {
    int32_t restart;
    int32_t created;  // a halted session runs no constructor script
  } cases[] = {{1, 1}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restart);
    // As the script function that restarts the application leaves it.
    rt_->restart_requested = c.restart;
    C->stop = 1;
    rt_->events_suppressed = 1;
    EXPECT_EQ(FN_AppCreate(C, cls_), c.created);
    EXPECT_EQ(rt_->active, c.created);
    EXPECT_EQ(rt_->restart_requested, 0);
    if (c.created) {
      EXPECT_EQ(C->stop, 0);
      EXPECT_EQ(rt_->events_suppressed, 0);
    }
    C->stop = 0;
    FN_AppClose(C, 0);
  }
}

TEST_F(ApplicationObject, OpenRunsTheOpenEventUnderItsOwnDispatchHandler) {
  FN_DISPATCH_HANDLER before;
  ob_set_windows_dispatch_handler(C, &before);
  for (const char* line : {"a /kvdebug b", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(line ? line : "(none)");
    rt_->command_line = line ? kvstg_strdup(session_.pool(), line, nullptr) : nullptr;
    EXPECT_EQ(FN_AppOpen(C, cls_), 1);
    EXPECT_EQ(+C->stop, 0);
    EXPECT_EQ(before.owner(), C) << "the handler before is installed again";
    FN_AppClose(C, 0);
    kvstg_fee(session_.pool(), rt_->command_line);
    rt_->command_line = nullptr;
  }
  EXPECT_EQ(ob_set_windows_dispatch_handler(C, nullptr), &before);
  // An application object that cannot be made fires nothing.
  EXPECT_EQ(FN_AppOpen(C, OB_HNDL(asm_.group_id, 0x3FFF)), 0);
  EXPECT_EQ(rt_->active, 0);
}

// The exit code is the message object's longparm as the close script leaves
// it; a value left there before the close event does not count.
TEST_F(ApplicationObject, CloseAnswersTheMessageObjectsLongparm) {
  OB_OBJECT* message = ob_create_obinst(C, OB_HNDL(asm_.group_id, asm_.classes.at("u_msg")));
  ASSERT_NE(message, nullptr);
  const OB_CLASS_HNDL closer = OB_HNDL(asm_.group_id, asm_.classes.at("closer"));
  const struct {
    OB_CLASS_HNDL cls;
    int32_t fire;
    bool with_message;
    int32_t code;
  } cases[] = {{closer, 1, true, 77}, {cls_, 1, true, 0}, {cls_, 0, true, 0}, {cls_, 1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fire);
    ASSERT_EQ(FN_AppCreate(C, c.cls), 1);
    if (c.with_message) {
      rt_->message_object = message;
      ob_insert_inst_ref_dbg(C, message, reinterpret_cast<uint32_t*>(&rt_->message_object), "test", 0);
      const OT_DATA_NODE value{55, OB_FLD_FLAGS_LONG, OT_LONG};
      ASSERT_GE(ob_set_field(C, message, 4, &value), 0);
      if (c.cls == closer) {
        // io_msg, the closer's own first field.
        OB_OBJECT* app = static_cast<OB_OBJECT*>(rt_->application_object);
        ASSERT_EQ(ob_set_obinst_field(C, app, ob_get_first_user_field(C, app), message), 1);
      }
    }
    EXPECT_EQ(FN_AppClose(C, c.fire), c.code);
    EXPECT_EQ(rt_->application_object, nullptr);
    EXPECT_EQ(rt_->message_object, nullptr);
    EXPECT_EQ(rt_->active, 0);
  }
  // Without an application object there is nothing to close.
  EXPECT_EQ(FN_AppClose(C, 1), 0);
}

}  // namespace
