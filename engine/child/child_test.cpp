// The child Rowscriber cells (cells.txt) in a session with native binding:
// each cell calls the function the system class group's binding tables put
// at the child class's slot, a late-binding function that reaches the
// engine library by name, on a child object tied to the drop-down child of
// a control the engine library made, and the answer must be the one the
// table gives, the same the p-code run must give.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/rtvmstate.h"
#include "kvdbi.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "libloaderapi.h"
#include "lmi.h"
#include "lmlib.h"
#include "ob_session.h"
#include "script_call.h"
#include "state_dir.h"

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using Method = int32_t(KVAPI*)(obThis*, uint32_t);

// One row of the table.
struct Cell {
  std::string name, target, kind, expected;
  uint16_t slot = 0;
  std::vector<std::string> args;
  int protection = 0;
};

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, by);) out.push_back(trim(part));
  return out;
}

std::vector<Cell> read_cells() {
  std::vector<Cell> cells;
  std::ifstream in(KV_CHILD_CELLS);
  for (std::string line; std::getline(in, line);) {
    if (trim(line).empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '|');
    if (f.size() < 5) continue;
    Cell c{f[0], f[1], f[3], f[4], static_cast<uint16_t>(std::stoi(f[2])), {}, 0};
    if (f.size() > 5)
      for (const std::string& a : split(f[5], ';'))
        if (!a.empty()) c.args.push_back(a);
    if (f.size() > 6 && !f[6].empty()) c.protection = std::stoi(f[6]);
    cells.push_back(c);
  }
  return cells;
}

std::string cp932(const std::string& utf8) {
  char out[1024];
  const int n = kvplat_utf8_to_cp932(utf8.c_str(), -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

std::string utf8(const char* text) {
  char out[2048];
  const int n = text ? kvplat_cp932_to_utf8(text, -1, out, sizeof out) : 0;
  return n > 0 ? std::string(out) : std::string();
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The engine library's entry of that name, through the loaded module.
template <typename T>
T entry(HMODULE engine, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(engine, name)));
}

// The name a refusal in a protected session gives for the slot's method.
std::string refused_name(uint16_t slot) {
  switch (slot) {
    case 118:
    case 119:
      return "Print";
    case 120:
      return "PrintCancel";
    case 128:
    case 129:
      return "SaveAs";
    default:
      return "?";
  }
}

class ChildCells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    ASSERT_EQ(kvtest::CommandOutput(std::string(KV_PYTHON3 " " KV_CHILD_SCRIPT " fixture ") + dir_), "");
    setenv("KV_CHILD_XLS", (dir_ + "/child.xls").c_str(), 1);
    remove((dir_ + "/child.xls").c_str());
    // The engine the late-binding functions find by name is this one.
    setenv("KVPATH", KV_ENGINE_DIR, 1);
    kvplat_reset_settings();
    engine_ = LoadLibraryA(KV_ENGINE_DIR "/kvrze70j.dll");
    ASSERT_NE(engine_, nullptr);
    // A session with native binding: the system type group it opens has
    // its classes' functions bound from the group's tables.
    ctx_ = session_.ctx();
    ASSERT_NE(ctx_, nullptr);
    ctx_->native_binding = 1;
    // The engine loads definitions from a list that names a library file
    // (".kvd", ".dll" or ".exe").
    library_ = dir_ + "/child.kvd";
    const char* libraries[] = {library_.c_str()};
    ASSERT_TRUE(write_library());
    ASSERT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
    ASSERT_TRUE(ob_open_system_type_group(ctx_));
    rt_vm_state(ctx_)->error_no_box = 1;
    OB_RUNTIME_CLASS* child = ob_get_runtime_class(ctx_, ctx_->system_group, KV_SYSCLASS_ROWSCRIBERCHILD);
    ASSERT_TRUE(child && child->natives) << "the child class has no bound functions";
    natives_ = child->natives;
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    if (transaction_) DBI_Disconnect(transaction_);
    if (pool_) kvstg_end(pool_);
    if (engine_) FreeLibrary(engine_);
    unsetenv("KVPATH");
    unsetenv("KV_CHILD_XLS");
  }

  // The library holding the drop-down child's definition "d_dept.rzo", its
  // compiled image written by the engine library.
  bool write_library() {
    auto compile = entry<decltype(&rzCompile)>(engine_, "rzCompile");
    auto save = entry<decltype(&rzSaveLibrary)>(engine_, "rzSaveLibrary");
    auto release = entry<decltype(&rzFree)>(engine_, "rzFree");
    if (!compile || !save || !release) return false;
    // A library left by an earlier run of the test is not made again.
    remove(library_.c_str());
    KVSTG_POOL* pool = kvstg_begin(0);
    bool written = pool && LMI_CreateLibrary(pool, library_.c_str(), "child") == 0;
    if (pool) kvstg_end(pool);
    char errors[256] = "";
    RZ_INSTANCE* in = written ? compile(file_text(dir_ + "/d_dept.srd").c_str(), errors, nullptr, 0) : nullptr;
    EXPECT_TRUE(!written || in) << errors;
    written = in && save(in, library_.c_str(), "d_dept.rzo") == 1;
    if (in) release(in);
    return written;
  }

  // The parent control, made by the engine library over the library list,
  // so that its drop-down child column has its child control.
  HWND make_parent() {
    auto compile = entry<decltype(&rzCompile)>(engine_, "rzCompile");
    auto set_library = entry<decltype(&rzSetLibrary)>(engine_, "rzSetLibrary");
    auto create = entry<decltype(&rzCreateWindow)>(engine_, "rzCreateWindow");
    if (!compile || !set_library || !create) return nullptr;
    char errors[256] = "";
    RZ_INSTANCE* in = compile(file_text(dir_ + "/parent.srd").c_str(), errors, ctx_, 0);
    EXPECT_NE(in, nullptr) << errors;
    if (!in) return nullptr;
    const char* libraries[] = {library_.c_str()};
    EXPECT_EQ(set_library(in, libraries, 1), 0);
    window_ = create(nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr, nullptr, in);
    return window_;
  }

  // The connected transaction object over the run's database.
  OB_OBJECT* transaction(ScriptCall& call) {
    pool_ = kvstg_begin(0);
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &transaction_);
    if (!transaction_) return nullptr;
    DBI_Connect(transaction_, (dir_ + "/child.db").c_str(), "", "", nullptr);
    EXPECT_EQ(+transaction_->error, 0) << transaction_->message;
    return call.transaction(transaction_);
  }

  OT_DATA_NODE argument(ScriptCall& call, const std::string& a, OT_DATA_NODE* child, OT_DATA_NODE* other,
                        OB_OBJECT* trans) {
    const std::string kind = a.substr(0, a.find(':')), value = a.substr(a.find(':') + 1);
    if (a == "trans") return ScriptCall::objectv(trans, KV_SYSCLASS_TRANSACTION);
    if (kind == "l") return ScriptCall::longv(std::stoi(value));
    if (kind == "i") return ScriptCall::intv(static_cast<int16_t>(std::stoi(value)));
    if (kind == "d") return call.doublev(std::stod(value));
    if (kind == "b") return OT_DATA_NODE{static_cast<uint32_t>(std::stoi(value)), 0x0500, OT_BOOLEAN};
    if (kind == "e") {
      const size_t colon = value.find(':');
      return OT_DATA_NODE{static_cast<uint32_t>(std::stoi(value.substr(0, colon))), 0x0502,
                          static_cast<uint16_t>(std::stoi(value.substr(colon + 1)))};
    }
    if (kind == "s") {
      std::string text = value;
      for (size_t at; (at = text.find("\\t")) != std::string::npos;) text.replace(at, 2, "\t");
      return call.stringv(cp932(text).c_str());
    }
    if (kind == "env") return call.stringv(getenv(value.c_str()));
    if (kind == "ref") return call.refv(value == "child" ? child : other);
    if (a == "null:string") return call.stringv("", true);
    if (kind == "null")
      return ScriptCall::objectv(nullptr, value == "datastore" ? KV_SYSCLASS_DATASTORE : KV_SYSCLASS_ROWSCRIBER);
    ADD_FAILURE() << "unknown argument " << a;
    return OT_DATA_NODE{};
  }

  // The answer in the table's terms.
  static std::string answer_of(const Cell& cell, const ScriptResult& r) {
    // The error raised; whether it also fails the call is the session's
    // choice (an application without a SystemError script halts).
    if (cell.kind == "error") return r.error ? std::to_string(r.error) : "no error";
    if (r.code != 1 || r.error) return "failed (" + std::to_string(r.error) + ")";
    if (r.item.flags & OT_FLAG_NULL) return "null";
    if (cell.kind == "text") return utf8(r.text.c_str());
    if (cell.kind == "double") {
      char out[64];
      snprintf(out, sizeof out, "%g", *reinterpret_cast<const double*>(static_cast<uintptr_t>(r.item.value)));
      return out;
    }
    if (cell.kind == "long") return std::to_string(static_cast<int32_t>(r.item.value));
    return std::to_string(static_cast<int16_t>(r.item.value));
  }

  std::string dir_, library_;
  obtest::Session session_{KV_RUNTIME_LIBRARY};
  obThis* ctx_ = nullptr;
  void** natives_ = nullptr;
  HMODULE engine_ = nullptr;
  HWND window_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* transaction_ = nullptr;
};

TEST_F(ChildCells, EachCellAnswersAsTheTableSaysThroughTheBoundSlots) {
  const std::vector<Cell> cells = read_cells();
  ASSERT_GT(cells.size(), 30u) << "the table was not read: " KV_CHILD_CELLS;
  ScriptCall call(ctx_);
  const HWND parent = make_parent();
  ASSERT_NE(parent, nullptr);
  // The parent's cells go through a child object over the parent's window,
  // as getchild on another child does.
  OB_OBJECT* over_parent = call.child(parent);
  OB_OBJECT* child = call.child(nullptr);
  OB_OBJECT* untied = call.child(nullptr);
  OB_OBJECT* other = call.child(nullptr);
  OT_DATA_NODE child_variable = ScriptCall::objectv(child), other_variable = ScriptCall::objectv(other);
  OB_OBJECT* trans = transaction(call);
  ASSERT_NE(trans, nullptr);
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.name);
    if (cell.target == "parent" && cell.slot == 0) {
      // The parent's control window goes, and the drop-down child with it.
      EXPECT_EQ(DestroyWindow(parent) ? "1" : "0", cell.expected);
      window_ = nullptr;
      continue;
    }
    const Method fn = reinterpret_cast<Method>(natives_[cell.slot]);
    ASSERT_NE(fn, nullptr) << "slot " << cell.slot << " has no function";
    OB_OBJECT* self = cell.target == "parent" ? over_parent : cell.target == "child" ? child : untied;
    std::vector<OT_DATA_NODE> args;
    for (const std::string& a : cell.args) args.push_back(argument(call, a, &child_variable, &other_variable, trans));
    ctx_->protected_session = cell.protection;
    const ScriptResult r = call.call(fn, self, args);
    ctx_->protected_session = 0;
    EXPECT_EQ(answer_of(cell, r), cell.expected) << "slot " << cell.slot << ": " << r.error_text;
    // A refusal names the method.
    if (cell.kind == "error" && cell.expected == "20569") {
      EXPECT_NE(r.error_text.find("関数 " + refused_name(cell.slot) + " を"), std::string::npos) << r.error_text;
    }
  }
  call.detach(trans);
  // The excel5 cell wrote the child's rows without a heading row.
  EXPECT_EQ(kvtest::CommandOutput(std::string(KV_PYTHON3 " " KV_CHILD_SCRIPT " xls ") + getenv("KV_CHILD_XLS")), "");
}

}  // namespace
