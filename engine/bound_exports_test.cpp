// The exports the system class library's bindings call by name, against the
// built libraries: every name bound into the engine is one of its exports,
// defined by engine code or by a generated placeholder, and the
// placeholders are exactly the bound names no engine code defines; a
// placeholder called raises the missing export's error with its name; every
// name bound into the rich-text library is an export of its stand-in.
#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "libloaderapi.h"
#include "script_call.h"
#include "script_functions.h"

namespace {

constexpr int kNoSuchExport = 20515;

using Names = std::set<std::string>;

// The names the binding summary binds late into each library.
std::map<std::string, Names> bound_by_library() {
  std::map<std::string, Names> out;
  std::ifstream summary(KV_BINDINGS);
  for (std::string line; std::getline(summary, line);) {
    std::istringstream words(line);
    std::string kind, id, name, slot;
    if (!(words >> kind >> id >> name) || kind != "class") continue;
    while (words >> slot) {
      // <slot>:late:<library>:<export>
      const size_t first = slot.find(':'), second = slot.find(':', first + 1), third = slot.find(':', second + 1);
      if (third == std::string::npos || slot.compare(first + 1, second - first - 1, "late") != 0) continue;
      out[slot.substr(second + 1, third - second - 1)].insert(slot.substr(third + 1));
    }
  }
  return out;
}

// The names of an export list (comments and blank lines skipped).
Names listed(const char* path) {
  Names out;
  std::ifstream list(path);
  for (std::string line; std::getline(list, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string name;
    if (words >> name) out.insert(name);
  }
  return out;
}

// The names readelf shows the file defining (not undefined ones, not local
// ones): of the dynamic symbol table with "--dyn-syms", of every object of an
// archive with "-s".
Names defined_symbols(const std::string& option, const char* file) {
  Names out;
  const std::string command = "readelf " + option + " -W " + file + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) {
    // Num: Value Size Type Bind Vis Ndx Name
    std::istringstream words(buffer);
    std::string num, value, size, type, bind, vis, ndx, name;
    if (!(words >> num >> value >> size >> type >> bind >> vis >> ndx >> name)) continue;
    if (num.empty() || num.back() != ':' || ndx == "UND" || (bind != "GLOBAL" && bind != "WEAK")) continue;
    out.insert(name.substr(0, name.find('@')));
  }
  pclose(pipe);
  return out;
}

class BoundExports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bound_ = new std::map<std::string, Names>(bound_by_library());
  }
  static void TearDownTestSuite() {
    delete bound_;
    bound_ = nullptr;
  }
  static const Names& bound(const char* library) { return (*bound_)[library]; }

  static inline std::map<std::string, Names>* bound_ = nullptr;
};

TEST_F(BoundExports, EveryNameBoundIntoTheEngineIsAnExportOfTheBuiltLibrary) {
  const Names& names = bound("kvrze70j.dll");
  ASSERT_GT(names.size(), 100u);
  Names exports = listed(KV_ENGINE_LIST);
  const Names placeholders = listed(KV_ENGINE_PLACEHOLDERS);
  exports.insert(placeholders.begin(), placeholders.end());
  const Names dynamic = defined_symbols("--dyn-syms", KV_ENGINE_LIBRARY);
  ASSERT_FALSE(dynamic.empty()) << "readelf read nothing of " << KV_ENGINE_LIBRARY;
  HMODULE engine = LoadLibraryA(KV_ENGINE_LIBRARY);
  ASSERT_NE(engine, nullptr);
  for (const std::string& name : names) {
    EXPECT_TRUE(exports.count(name)) << name << " is in neither list";
    EXPECT_TRUE(dynamic.count(name)) << name << " is no dynamic symbol of the library";
    EXPECT_NE(GetProcAddress(engine, name.c_str()), nullptr) << name;
  }
  FreeLibrary(engine);
}

// The engine's objects without the placeholders are its static archive:
// a bound name is a placeholder exactly when none of them defines it, and
// no placeholder stands for a name nothing binds.
TEST_F(BoundExports, ThePlaceholdersAreExactlyTheBoundNamesNoEngineCodeDefines) {
  const Names& names = bound("kvrze70j.dll");
  const Names engine_code = defined_symbols("-s", KV_ENGINE_ARCHIVE);
  ASSERT_GT(engine_code.size(), 1000u) << "readelf read too little of " << KV_ENGINE_ARCHIVE;
  Names undefined;
  for (const std::string& name : names)
    if (!engine_code.count(name)) undefined.insert(name);
  EXPECT_EQ(listed(KV_ENGINE_PLACEHOLDERS), undefined);
}

// Each placeholder, reached in the built library by its name as a binding
// reaches it, raises the error of a missing export naming itself and
// answers 0 without a result.
TEST_F(BoundExports, APlaceholderCalledRaisesTheMissingExportErrorWithItsName) {
  const Names placeholders = listed(KV_ENGINE_PLACEHOLDERS);
  if (placeholders.empty()) GTEST_SKIP() << "every bound export is written";
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  rztest::ScriptCall call(session.ctx());
  HMODULE engine = LoadLibraryA(KV_ENGINE_LIBRARY);
  ASSERT_NE(engine, nullptr);
  for (const std::string& name : placeholders) {
    auto fn = reinterpret_cast<int32_t(KVAPI*)(obThis*, uint32_t)>(
        reinterpret_cast<void*>(GetProcAddress(engine, name.c_str())));
    ASSERT_NE(fn, nullptr) << name;
    const rztest::ScriptResult r = call.call(fn, nullptr, {rztest::ScriptCall::longv(7)});
    EXPECT_EQ(r.code, 0) << name;
    EXPECT_FALSE(r.set) << name;
    EXPECT_EQ(r.error, kNoSuchExport) << name;
    EXPECT_NE(r.error_text.find(name), std::string::npos) << name << ": " << r.error_text;
  }
  FreeLibrary(engine);
}

TEST_F(BoundExports, EveryNameBoundIntoTheRichTextLibraryIsAnExportOfItsStandIn) {
  const Names& names = bound("kvrtc70j.dll");
  ASSERT_GT(names.size(), 50u);
  const Names dynamic = defined_symbols("--dyn-syms", KV_STANDIN);
  ASSERT_FALSE(dynamic.empty()) << "readelf read nothing of " << KV_STANDIN;
  for (const std::string& name : names) EXPECT_TRUE(dynamic.count(name)) << name;
}

}  // namespace
