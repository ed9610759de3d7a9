// The native binding tables of the system class library: the descriptor
// that the registration hands out matches the declaration source, the
// registration index and block behave as sessions rely on, and the
// late-binding functions forward to the engine library with the system
// class group current, restoring depth and group on every path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kvplat_base.h"
#include "libloaderapi.h"
#include "ob_session.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/rtrunctl.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shgrwblk.h"
#include "scoped_library.h"
#include "latebinding_fixture.h"
#include "sysbind_local.h"
#include "sysbind_source_rows.h"

namespace {

// One class of the summary the generator wrote beside the tables.
struct SummaryClass {
  uint16_t id;
  std::string name;
  std::vector<std::pair<uint16_t, std::string>> slots;  // slot, "kind:library:export"
};

std::vector<SummaryClass> read_summary(uint32_t* entries) {
  std::ifstream in(SYSBIND_SUMMARY);
  std::vector<SummaryClass> out;
  std::string line;
  bool in_typedef = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "group") {
      std::string name, reg;
      uint32_t classes = 0;
      words >> name >> reg >> classes;
      in_typedef = name == "_typedef";
      if (in_typedef) words >> *entries;
    } else if (kind == "class" && in_typedef) {
      SummaryClass c;
      words >> c.id >> c.name;
      std::string slot;
      while (words >> slot) {
        size_t colon = slot.find(':');
        c.slots.emplace_back(static_cast<uint16_t>(std::stoi(slot.substr(0, colon))), slot.substr(colon + 1));
      }
      out.push_back(c);
    }
  }
  return out;
}

const SH_GRWBLK* block(obThis* ctx) { return ctx->group_id_map; }

TEST(SysbindTables, TheDescriptorHoldsTheSourcesRunsInTheGroupsOrder) {
  obtest::Session s;
  uint32_t entries = 0;
  std::vector<SummaryClass> classes = read_summary(&entries);
  ASSERT_EQ(classes.size(), static_cast<size_t>(kSystemClasses));
  const OB_NATIVE_DESCRIPTOR* d = register_typedef(s.ctx(), 3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(+d->functions[0].slot, 0);
  EXPECT_EQ(+d->functions[0].function, 0u);
  uint32_t running = 1;
  std::set<uint32_t> addresses;
  for (size_t k = 0; k < classes.size(); ++k) {
    const OB_NATIVE_CLASS_RANGE& r = d->ranges[k];
    SCOPED_TRACE(classes[k].name);
    EXPECT_EQ(+r.class_id, classes[k].id);
    EXPECT_EQ(+r.first, running);
    EXPECT_EQ(+r.count, classes[k].slots.size());
    EXPECT_EQ(+r.end, r.first + r.count);
    EXPECT_EQ(+r.reserved, 0u);
    for (uint32_t i = 0; i < r.count && i < classes[k].slots.size(); ++i) {
      EXPECT_EQ(+d->functions[r.first + i].slot, classes[k].slots[i].first);
      EXPECT_NE(+d->functions[r.first + i].function, 0u);
      // Every late-bound slot has a function of its own.
      if (classes[k].slots[i].second.rfind("late:", 0) == 0) {
        EXPECT_TRUE(addresses.insert(+d->functions[r.first + i].function).second) << classes[k].slots[i].first;
      }
    }
    running = r.end;
  }
  EXPECT_EQ(running, entries);
  // The class ids ascend from the root's: 0x4000 plus the type's index.
  EXPECT_EQ(classes.front().id, 16478);
  EXPECT_EQ(classes.back().id, 16624);
  // rzobject's run in its stated order, the compiled destroy body last.
  const OB_NATIVE_CLASS_RANGE& rz = d->ranges[16517 - 16478 - 0];
  ASSERT_EQ(+rz.class_id, 16517);
  std::vector<uint16_t> order;
  for (uint32_t i = rz.first; i < rz.end; ++i) order.push_back(static_cast<uint16_t>(d->functions[i].slot));
  EXPECT_EQ(order, (std::vector<uint16_t>{26, 21, 22, 23, 24, 25, 1}));
  // rowscriberchild's run in slot order, its obsolete twins with functions
  // of their own that forward to the same export.
  const OB_NATIVE_CLASS_RANGE& child = d->ranges[16512 - 16478];
  ASSERT_EQ(+child.class_id, 16512);
  EXPECT_EQ(+child.count, 188u);
  EXPECT_EQ(+d->functions[child.first].slot, 19);
  EXPECT_EQ(+d->functions[child.end - 1].slot, 206);
  for (uint32_t i = child.first + 1; i < child.end; ++i)
    EXPECT_LT(+d->functions[i - 1].slot, +d->functions[i].slot) << i;
  // Slots bound to one export, each through a function of its own (and so
  // a cell of its own): a method under two names, the same method of two
  // classes, and one name whose overloads go to two exports.
  struct Twin {
    const char* what;
    uint16_t first_class, first_slot, second_class, second_slot;
    const char* binding;
  } twins[] = {
      {"rzcrosstabdialog and crosstabdialog", 16512, 22, 16512, 173, "late:kvrze70j.dll:RZ_CrosstabDialog"},
      {"graddcategory and addcategory", 16521, 46, 16521, 212, "late:kvrze70j.dll:fngrAddCategory"},
      {"a data store's and a child control's retrieve", 16495, 181, 16512, 124, "late:kvrze70j.dll:RZ_Retrieve"},
      {"a data store's and a child control's rowscopy", 16495, 187, 16512, 193, "late:kvrze70j.dll:RZ_RowsCopy"},
      {"rzsyntaxfromsql and syntaxfromsql", 16497, 23, 16497, 24, "late:kvrze70j.dll:RZ_SyntaxFromSQL"},
      {"generateresultset's first two forms", 16495, 105, 16495, 106, "late:kvrze70j.dll:RZ_GenerateResultSet"},
      {"generateresultset's last two forms", 16495, 107, 16495, 108, "late:kvrze70j.dll:RZ_GenerateResultSet_RS"},
      {"a data store's and a graph's categorycount", 16495, 36, 16521, 248, "late:kvrze70j.dll:fngrCategoryCount"},
      {"a data store's copyrtf", 16495, 239, 16543, 111, "late:kvrtc70j.dll:rtcCopyRTF"},
      {"describe and rzdescribe", 16494, 362, 16494, 194, "late:kvrze70j.dll:RZ_Describe"},
      {"grcategorycount and categorycount", 16494, 84, 16494, 136, "late:kvrze70j.dll:fngrCategoryCount"},
      {"grdatastyle and getdatastyle by line", 16494, 91, 16494, 151, "late:kvrze70j.dll:fngrDataStyleLine"},
      {"the first and last forms of update", 16494, 356, 16494, 358, "late:kvrze70j.dll:RZ_Update"},
      {"a control's and a child control's getrowidfromrow", 16494, 279, 16512, 99, "late:kvrze70j.dll:RZ_GetRowId"},
  };
  auto binding_at = [&](uint16_t id, uint16_t slot) {
    const SummaryClass& c = classes[id - 16478];
    for (const auto& [s, binding] : c.slots)
      if (s == slot) return binding;
    return std::string();
  };
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(binding_at(t.first_class, t.first_slot), t.binding);
    EXPECT_EQ(binding_at(t.second_class, t.second_slot), t.binding);
    EXPECT_NE(function_at(d, t.first_class, t.first_slot), nullptr);
    EXPECT_NE(function_at(d, t.first_class, t.first_slot), function_at(d, t.second_class, t.second_slot));
  }
  // The data store's run: its two compiled events and four handlers of
  // the runtime library, the rest late-bound, 6 of them into the rich-text
  // library; the transaction object's database handle and its two syntax
  // routines.
  const SummaryClass& store = classes[16495 - 16478];
  ASSERT_EQ(store.id, 16495);
  // A binding's kind: its library for a late binding, else its prefix.
  auto kind_of = [](const std::string& binding) {
    const size_t colon = binding.find(':');
    return binding.substr(0, binding.rfind("late:", 0) == 0 ? binding.find(':', colon + 1) : colon);
  };
  std::map<std::string, int> store_kinds, transaction_kinds;
  for (const auto& [slot, binding] : store.slots) ++store_kinds[kind_of(binding)];
  EXPECT_EQ(store.slots.size(), 213u);
  EXPECT_EQ(store_kinds, (std::map<std::string, int>{
                             {"body", 2}, {"kvvm", 4}, {"late:kvrze70j.dll", 201}, {"late:kvrtc70j.dll", 6}}));
  // The Rowscriber control's run: one entry per method slot, 68-413.
  const SummaryClass& control = classes[16494 - 16478];
  ASSERT_EQ(control.id, 16494);
  std::map<std::string, int> control_kinds;
  for (const auto& [slot, binding] : control.slots) ++control_kinds[kind_of(binding)];
  EXPECT_EQ(control.slots.size(), 346u);
  EXPECT_EQ(control.slots.front().first, 68);
  EXPECT_EQ(control.slots.back().first, 413);
  EXPECT_EQ(control_kinds, (std::map<std::string, int>{
                               {"kvvm", 10}, {"late:kvrze70j.dll", 319}, {"late:kvrtc70j.dll", 17}}));
  // One name, two methods: the row find and the rich-text find.
  EXPECT_EQ(binding_at(16494, 363), "late:kvrze70j.dll:RZ_Find");
  EXPECT_EQ(binding_at(16494, 400), "late:kvrtc70j.dll:rtcFind");
  const SummaryClass& transaction = classes[16497 - 16478];
  ASSERT_EQ(transaction.id, 16497);
  for (const auto& [slot, binding] : transaction.slots) ++transaction_kinds[kind_of(binding)];
  EXPECT_EQ(transaction_kinds, (std::map<std::string, int>{{"kvvm", 2}, {"late:kvrze70j.dll", 2}}));
  // richtextedit: its accessors and methods into the rich-text library, its
  // one attribute of the runtime library's own.
  const SummaryClass& rte = classes[16543 - 16478];
  ASSERT_EQ(rte.id, 16543);
  EXPECT_EQ(rte.slots.size(), 119u);
  int into_rtc = 0;
  for (const auto& [slot, binding] : rte.slots) into_rtc += binding.rfind("late:kvrtc70j.dll:", 0) == 0;
  EXPECT_EQ(into_rtc, 117);
  // graph's obsolete and current names likewise.
  const SummaryClass& graph = classes[16521 - 16478];
  ASSERT_EQ(graph.id, 16521);
  EXPECT_EQ(graph.slots.size(), 332u);
}

// The compiled bodies: each event or function of the system class library
// bound to a body stands at its slot in its class's run, and no other slot
// is bound to a body.
TEST(SysbindTables, TheCompiledBodiesStandAtTheirClassesSlots) {
  std::map<std::string, uint16_t> ids;
  for (const std::vector<std::string>& t : source_rows("type")) ids[t[2]] = (uint16_t)(0x4000 + std::stoi(t[1]));
  std::map<uint16_t, std::set<uint16_t>> expected;
  size_t rows = 0;
  for (const char* kind : {"event", "function"})
    for (const std::vector<std::string>& r : source_rows(kind))
      if (flag_of(r, "bind").rfind("body:", 0) == 0) {
        ASSERT_TRUE(ids.count(r[1])) << r[1];
        expected[ids[r[1]]].insert((uint16_t)std::stoi(r[2]));
        ++rows;
      }
  ASSERT_GT(rows, 0u);
  uint32_t entries = 0;
  std::map<uint16_t, std::set<uint16_t>> bodies;
  size_t count = 0;
  for (const SummaryClass& c : read_summary(&entries))
    for (const auto& [slot, binding] : c.slots)
      if (binding.rfind("body:", 0) == 0) {
        bodies[c.id].insert(slot);
        ++count;
      }
  EXPECT_EQ(bodies, expected);
  EXPECT_EQ(count, rows) << "one body per slot";
}

// The late-binding functions per library, and the distinct exports they
// name.
TEST(SysbindTables, LateBindingFunctionsAndExportsPerLibrary) {
  uint32_t entries = 0;
  std::map<std::string, int> functions;
  std::map<std::string, std::set<std::string>> exports;
  for (const SummaryClass& c : read_summary(&entries))
    for (const auto& [slot, binding] : c.slots) {
      if (binding.rfind("late:", 0) != 0) continue;
      size_t colon = binding.find(':', 5);
      std::string library = binding.substr(5, colon - 5);
      ++functions[library];
      exports[library].insert(binding.substr(colon + 1));
    }
  EXPECT_EQ(functions["kvrze70j.dll"], 1041);
  EXPECT_EQ(exports["kvrze70j.dll"].size(), 166u);
  EXPECT_EQ(functions["kvrtc70j.dll"], 140);
  EXPECT_EQ(exports["kvrtc70j.dll"].size(), 106u);
  EXPECT_EQ(functions.size(), 2u);
}

// Every handler of the runtime library that the tables bind is one of its
// exports: in its export list, or a placeholder in the generated list that
// the export list takes in.
TEST(SysbindTables, EveryBoundHandlerIsAnExportOfTheRuntimeLibrary) {
  std::set<std::string> exports;
  for (const char* path : {KV_SOURCE_DIR "/../kvvm70j.exports", SYSBIND_PLACEHOLDERS}) {
    std::ifstream list(path);
    const size_t before = exports.size();
    ASSERT_TRUE(list.is_open()) << path;
    for (std::string name; std::getline(list, name);) exports.insert(name);
    // The placeholders are few and become fewer as handlers are built.
    if (path != std::string(SYSBIND_PLACEHOLDERS)) {
      ASSERT_GT(exports.size(), before + 10) << path;
    }
  }
  uint32_t entries = 0;
  int handlers = 0;
  for (const SummaryClass& c : read_summary(&entries))
    for (const auto& [slot, binding] : c.slots) {
      if (binding.rfind("late:", 0) == 0) continue;
      ++handlers;
      std::string name = binding.substr(binding.rfind(':') + 1);
      EXPECT_TRUE(exports.count(name)) << c.name << " slot " << slot << ": " << name;
    }
  EXPECT_GT(handlers, 0);
}

// The registration index is process-wide and taken once; each session's
// block holds its own group id at it, and the items it skips read as no
// group.
TEST(SysbindTables, RegistrationTakesItsIndexOnceAndStoresEachSessionsGroupId) {
  obtest::Session a, b;
  std::atomic<int32_t> first{-1}, second{-1};
  const OB_NATIVE_DESCRIPTOR* d = register_typedef(a.ctx(), 4);
  int32_t typedef_index = sysbind_index__typedef.load();
  ASSERT_GE(typedef_index, 0);
  uint32_t out = 0;
  sysbind_register(a.ctx(), 7, &out, d, &first);
  sysbind_register(a.ctx(), 8, &out, d, &second);
  EXPECT_EQ(second.load(), first.load() + 1);
  EXPECT_GT(first.load(), typedef_index);
  // Again, in this session and another: the same indexes.
  register_typedef(b.ctx(), 9);
  sysbind_register(b.ctx(), 10, &out, d, &second);
  sysbind_register(a.ctx(), 11, &out, d, &first);
  EXPECT_EQ(sysbind_index__typedef.load(), typedef_index);
  EXPECT_EQ(second.load(), first.load() + 1);
  EXPECT_EQ(sysbind_registered_group(a.ctx(), typedef_index), 4);
  EXPECT_EQ(sysbind_registered_group(b.ctx(), typedef_index), 9);
  EXPECT_EQ(sysbind_registered_group(a.ctx(), first.load()), 11);
  EXPECT_EQ(sysbind_registered_group(a.ctx(), second.load()), 8);
  EXPECT_EQ(sysbind_registered_group(b.ctx(), second.load()), 10);
  EXPECT_EQ(sysbind_registered_group(b.ctx(), first.load()), OB_NO_GROUP);
  EXPECT_EQ(sysbind_registered_group(b.ctx(), 1000), OB_NO_GROUP);
  EXPECT_EQ(sysbind_registered_group(b.ctx(), -1), OB_NO_GROUP);
}

// Sessions on threads of their own registering at once take one index
// between them, and use up one number of the counter.
TEST(SysbindTables, SessionsRegisteringAtOnceShareOneIndex) {
  constexpr int kThreads = 8;
  std::vector<std::unique_ptr<obtest::Session>> sessions;
  for (int i = 0; i < kThreads; ++i) sessions.push_back(std::make_unique<obtest::Session>());
  OB_NATIVE_DESCRIPTOR d = {nullptr, nullptr};
  std::atomic<int32_t> shared{-1};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      uint32_t out = 0;
      sysbind_register(sessions[i]->ctx(), 100 + i, &out, &d, &shared);
    });
  go.store(true);
  for (std::thread& t : threads) t.join();
  int32_t index = shared.load();
  ASSERT_GE(index, 0);
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(sysbind_registered_group(sessions[i]->ctx(), index), 100 + i) << i;
  std::atomic<int32_t> next{-1};
  uint32_t out = 0;
  sysbind_register(sessions[0]->ctx(), 1, &out, &d, &next);
  EXPECT_EQ(next.load(), index + 1);
}

TEST(SysbindTables, AnIndexOfTwelveGrowsAFreshBlockToTwentyTwoItems) {
  obtest::Session s;
  std::atomic<int32_t> index{12};
  uint32_t out = 0;
  OB_NATIVE_DESCRIPTOR d = {nullptr, nullptr};
  ASSERT_EQ(+block(s.ctx())->count, 0u);
  sysbind_register(s.ctx(), 5, &out, &d, &index);
  EXPECT_EQ(out, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&d)));
  EXPECT_EQ(+block(s.ctx())->capacity, 22u);
  EXPECT_EQ(+block(s.ctx())->count, 13u);
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(sysbind_registered_group(s.ctx(), i), OB_NO_GROUP) << i;
  EXPECT_EQ(sysbind_registered_group(s.ctx(), 12), 5);
}

// What the generated stand-in of a handler bound as pending does (no row
// of the table is pending now; the stand-ins call this).
TEST_F(LateBinding, APlaceholderRaisesItsNameAndAnswersZero) {
  clear_error();
  EXPECT_EQ(sysbind_placeholder(ctx_, "DKVTraceGet"), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_FUNCTION);
  EXPECT_EQ(error_text(), "外部関数 DKVTraceGet の呼び出しエラーです");
}

TEST_F(LateBinding, WithoutTheRichTextLibraryEveryCallFailsWithItsName) {
  SysbindNative undo = function_at(d_, 16543, 174);
  ASSERT_NE(undo, nullptr);
  for (int round = 0; round < 2; ++round) {
    clear_error();
    EXPECT_EQ(call(undo, 0), 0);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_OPEN);
    EXPECT_EQ(error_text(), "外部関数に対する DLL ライブラリ kvrtc70j.dll のオープン エラーです");
  }
}

// The cells are process-wide: the program without engine library shows
// the failures without it, and the retry that then binds.
TEST_F(LateBinding, ResolvesOncePerSlotRetriesFailuresAndForwardsTheCall) {
  for (auto& [slot, fn] : slot_) ASSERT_NE(fn, nullptr) << slot;
  // With the library (loaded by its path, so that the load by file name
  // answers it): an export it lacks fails alone, with 20515.
  setenv("KVPATH", SYSBIND_ENGINE_DIR, 1);
  ScopedLibrary standin(SYSBIND_ENGINE_DIR "/kvrze70j.dll");
  HMODULE engine = standin.module();
  ASSERT_NE(engine, nullptr);
  clear_error();
  EXPECT_EQ(call(slot_[25], 4), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_FUNCTION);
  EXPECT_EQ(error_text(), "外部関数 rzInvokeMethod の呼び出しエラーです");
  clear_error();
  const auto [seen, behave] = engine_hooks(engine);
  ASSERT_TRUE(seen && behave);

  struct Case {
    const char* what;
    uint16_t slot;
    int32_t answer;
    int32_t set_error;
    int32_t expected;
  } cases[] = {
      {"the export's answer", 21, 5, 0, 5},
      {"an answer of 0", 22, 0, 0, 0},
      {"1 with the error word set", 23, 1, 1, 0},
      {"another slot, the same contract", 26, 3, 0, 3},
  };
  uint32_t base_depth = ctx_->call_depth;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_error();
    behave(c.answer, c.set_error, nullptr);
    uint32_t args = 0, depth = 0;
    OB_GROUP* current = nullptr;
    int before = seen(&args, &depth, &current);
    EXPECT_EQ(call(slot_[c.slot], 3), c.expected);
    EXPECT_EQ(seen(&args, &depth, &current), before + 1);
    EXPECT_EQ(args, 3u);
    EXPECT_EQ(depth, base_depth + 1);
    EXPECT_EQ(current, group_);
    EXPECT_EQ(+ctx_->group_status, 0);
  }
  clear_error();
  behave(1, 0, nullptr);

  // A nested call through the same function raises the depth twice.
  behave(1, 0, slot_[22]);
  EXPECT_EQ(call(slot_[22], 1), 1);
  uint32_t args = 0, depth = 0;
  OB_GROUP* current = nullptr;
  seen(&args, &depth, &current);
  EXPECT_EQ(depth, base_depth + 2);

  // A resolved cell pins its library: once the session's library list is
  // freed the library stays loaded, and a session whose list never held it,
  // with the library off the path, still reaches the export.
  standin.release();
  ot_free_dll_list(ctx_);
  EXPECT_EQ(GetModuleHandleA("kvrze70j.dll"), engine);
  setenv("KVPATH", "/nonexistent", 1);
  obtest::Session other;
  int before = seen(&args, &depth, &current);
  OB_GROUP marker;
  other.ctx()->current_group = &marker;
  EXPECT_EQ(slot_[21](other.ctx(), 0), 1);
  EXPECT_EQ(seen(&args, &depth, &current), before + 1);
  // Without the registration the export runs with no current group.
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(+other.ctx()->current_group, &marker);
  EXPECT_EQ(+other.ctx()->rt_error_id, 0);
}

// The Rowscriber control's methods with the engine library on the path and
// no rich-text library: the rich-text methods fail with the library's name,
// while the methods bound to the engine reach their exports, a method under
// two names and the overloads of one method each through a function of its
// own that passes the argument count on unchanged.
TEST_F(LateBinding, TheRowscriberControlReachesTheEngineWithoutTheRichTextLibrary) {
  setenv("KVPATH", SYSBIND_ENGINE_DIR, 1);
  const uint16_t control = 16494;
  SysbindNative find_text = function_at(d_, control, 400);
  ASSERT_NE(find_text, nullptr);
  clear_error();
  EXPECT_EQ(call(find_text, 5), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_OPEN);
  EXPECT_EQ(error_text(), "外部関数に対する DLL ライブラリ kvrtc70j.dll のオープン エラーです");

  HMODULE engine = LoadLibraryA(SYSBIND_ENGINE_DIR "/kvrze70j.dll");
  ASSERT_NE(engine, nullptr);
  const auto [seen, behave] = engine_hooks(engine);
  ASSERT_TRUE(seen && behave);
  behave(7, 0, nullptr);
  struct Case {
    const char* what;
    uint16_t slot;
    uint32_t args;
  } cases[] = {
      {"describe", 362, 1}, {"rzdescribe", 194, 1}, {"update", 356, 0}, {"update(a)", 357, 1}, {"update(a, c)", 358, 2},
  };
  std::set<SysbindNative> functions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SysbindNative fn = function_at(d_, control, c.slot);
    ASSERT_NE(fn, nullptr);
    EXPECT_TRUE(functions.insert(fn).second);
    clear_error();
    uint32_t args = 99, depth = 0;
    OB_GROUP* current = nullptr;
    const int before = seen(&args, &depth, &current);
    EXPECT_EQ(call(fn, c.args), 7);
    EXPECT_EQ(seen(&args, &depth, &current), before + 1);
    EXPECT_EQ(args, c.args);
    EXPECT_EQ(+ctx_->rt_error_id, 0);
  }
  // The rich-text method still fails after the engine's calls.
  clear_error();
  EXPECT_EQ(call(find_text, 5), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_DLL_OPEN);
  behave(1, 0, nullptr);
  FreeLibrary(engine);
}

}  // namespace
