// An application that traces its own run, built with `pasm exe` over the
// launcher and started as a user starts it (testdata/traced_run.pasm): its
// script opens the trace, switches the kinds on, begins, works, ends and
// closes it. The file it leaves is read back by tools/tracecheck, listed by
// the text dump, nested by the trace tree and counted by the profiling
// classes, each against the figures the program's work gives.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/api/obtrace.h"
#include "core/api/otvalue.h"
#include "devsupport/api/trwriter.h"
#include "devsupport/api/trformat.h"
#include "devsupport/api/trtree.h"
#include "hostfile.h"
#include "runtime_group.h"
#include "kvsysclass.h"
#include "ob_session.h"
#include "rtthread.h"
#include "script_call.h"
#include "shdec.h"

extern "C" {
#define KV_PROF_METHOD(name) int32_t KVAPI name(obThis*, uint32_t)
KV_PROF_METHOD(prof_SetTraceFileName);
KV_PROF_METHOD(prof_BuildModel);
KV_PROF_METHOD(prof_DeleteModel);
KV_PROF_METHOD(prof_RoutineList);
KV_PROF_METHOD(prof_ClassList);
KV_PROF_METHOD(prof_SystemRoutine);
KV_PROF_METHOD(profRoutine_GetName);
KV_PROF_METHOD(profRoutine_GetKind);
KV_PROF_METHOD(profRoutine_GetHitCount);
KV_PROF_METHOD(profRoutine_GetAbsoluteSelfTime);
KV_PROF_METHOD(profRoutine_GetAbsoluteTotalTime);
KV_PROF_METHOD(profRoutine_IncomingCallList);
KV_PROF_METHOD(profRoutine_LineList);
KV_PROF_METHOD(profCall_GetCallingLine);
KV_PROF_METHOD(profCall_GetCallingRoutine);
KV_PROF_METHOD(profCall_GetHitCount);
KV_PROF_METHOD(profLine_GetLineNumber);
KV_PROF_METHOD(profLine_GetHitCount);
KV_PROF_METHOD(profClass_GetName);
#undef KV_PROF_METHOD
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;

// The application ran twice, each time in a directory of its own: once to
// the end of its trace, once leaving it open ("unclosed").
class TracedRun : public ::testing::Test {
 protected:
  static int run_app(const std::string& dir, const char* argument) {
    const std::string q = "'" + dir + "'";
    return system(("mkdir -p " + q + " && cd " + q + " && " + KV_PYTHON3 +
                   " -c \"import sqlite3; d=sqlite3.connect('esql.db'); d.execute('create table items (id integer)');"
                   " d.execute('insert into items values (42)'); d.commit()\" && KVROOT=" + q + " '" + KV_PASM +
                   "' exe '" + KV_LAUNCHER + "' app.exe '" + KV_SOURCE_DIR + "/testdata/traced_run.pasm' && KVROOT=" +
                   q + " ./app.exe " + argument)
                      .c_str());
  }
  static void SetUpTestSuite() {
    obtest::bind_thread_slots();
    scratch_ = new obtest::Scratch;
    ran_ = run_app(scratch_->file("closed"), "");
    unclosed_ran_ = run_app(scratch_->file("open"), "unclosed");
    trace_ = scratch_->file("closed") + "/acc.trc";
    unclosed_ = scratch_->file("open") + "/acc.trc";
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  static std::string tool(const std::string& args) {
    return kvtest::CommandOutput(std::string(KV_PYTHON3) + " " + KV_TRACECHECK + " " + args);
  }
  // tracecheck's lines of the trace that start with the prefix.
  static std::vector<std::string> shown(const std::string& file, const char* prefix) {
    std::vector<std::string> out;
    std::istringstream in(tool("show '" + file + "'"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  static obtest::Scratch* scratch_;
  static std::string trace_, unclosed_;
  static int ran_, unclosed_ran_;
};

obtest::Scratch* TracedRun::scratch_ = nullptr;
std::string TracedRun::trace_, TracedRun::unclosed_;
int TracedRun::ran_ = -1, TracedRun::unclosed_ran_ = -1;

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST_F(TracedRun, TracecheckShowsTheRecordsTheWorkGives) {
  ASSERT_TRUE(WIFEXITED(ran_) && WEXITSTATUS(ran_) == 0) << "a trace function answered other than 1: " << ran_;
  // The objects' addresses by their part: the routine records of kvtr run
  // for the application object, those of u_item and the object records for
  // the item.
  std::vector<std::string> got;
  std::string app, item;
  for (const std::string& line : shown(trace_, "rec ")) {
    std::vector<std::string> w = words_of(line);
    std::string* object = nullptr;
    if (w[1] == "1" && w.size() == 7 && w[4] == "0x80010001") object = &app;
    if ((w[1] == "1" && w.size() == 7 && w[4] == "0x80000001") || ((w[1] == "5" || w[1] == "6") && w.size() == 6))
      object = &item;
    if (object) {
      std::string& address = w.back();
      if (object->empty()) *object = address;
      EXPECT_EQ(address, *object) << line;
      address = object == &app ? "app" : "item";
      std::string joined;
      for (const std::string& part : w) joined += (joined.empty() ? "" : " ") + part;
      got.push_back(joined);
    } else {
      got.push_back(line);
    }
  }
  EXPECT_NE(app, item);
  std::vector<std::string> want;
  std::istringstream expected(kvtest::read_file(std::string(KV_SOURCE_DIR) + "/testdata/traced_run.records"));
  for (std::string line; std::getline(expected, line);)
    if (!line.empty() && line[0] != ';') want.push_back(line);
  EXPECT_EQ(got, want);
  // Closed: both tables, timer kind 1 without a frequency, every record counted.
  EXPECT_EQ(shown(trace_, "group "), (std::vector<std::string>{"group 0 0x00000000 _typedef.grp",
                                                                 "group 1 0x00000000 kvtr.apl"}));
  const std::vector<std::string> libraries = shown(trace_, "lib ");
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_NE(libraries[0].find("app.exe"), std::string::npos) << libraries[0];
  EXPECT_EQ(shown(trace_, "timer_kind "), std::vector<std::string>{"timer_kind 1"});
  EXPECT_EQ(shown(trace_, "ticks_per_second "), std::vector<std::string>{"ticks_per_second 0"});
  EXPECT_EQ(shown(trace_, "activity_count "), std::vector<std::string>{"activity_count " + std::to_string(want.size())});
  EXPECT_EQ(shown(trace_, "application "), std::vector<std::string>{"application kvtr"});
}

TEST_F(TracedRun, TheDumpEqualsTracechecksClosedOrNot) {
  ASSERT_TRUE(WIFEXITED(unclosed_ran_) && WEXITSTATUS(unclosed_ran_) == 0) << unclosed_ran_;
  obtest::Session session;
  for (const std::string& file : {trace_, unclosed_}) {
    SCOPED_TRACE(file);
    const std::string ours = file + ".ours.txt";
    ASSERT_EQ(ob_dump_trace(session.ctx(), file.c_str(), ours.c_str()), 1);
    const std::string text = kvtest::read_file(ours);
    EXPECT_EQ(text, tool("dump '" + file + "'"));
    EXPECT_NE(text.find("kvtr"), std::string::npos);
  }
  // The trace left open has its header's opening fields and nothing the
  // close writes.
  EXPECT_EQ(shown(unclosed_, "group_table_offset "), std::vector<std::string>{"group_table_offset 0"});
  EXPECT_EQ(shown(unclosed_, "rec "), std::vector<std::string>{});
}

// The tree as text: a node a line, indented by its depth; routines by
// their class word's class and slot, lines by number, leaves by kind.
void render(const TraceTreeNode* n, int depth, std::string* out) {
  char text[96];
  switch (n->type) {
    case TREE_ROUTINE: snprintf(text, sizeof text, "routine %u:%u:0x%X", n->group, n->cls, n->routine); break;
    case TREE_LINE: snprintf(text, sizeof text, "line %u", n->value); break;
    case TREE_ESQL: snprintf(text, sizeof text, "esql %u", n->value); break;
    case TREE_OBJECT_CREATE: snprintf(text, sizeof text, "create %u", n->cls); break;
    case TREE_OBJECT_DESTROY: snprintf(text, sizeof text, "destroy %u", n->cls); break;
    case TREE_USER: snprintf(text, sizeof text, "user %u %s", n->value, n->message ? n->message : ""); break;
    case TREE_ERROR: snprintf(text, sizeof text, "error %u %s", n->value, n->message ? n->message : ""); break;
    case TREE_GARBAGE_COLLECT: snprintf(text, sizeof text, "collect"); break;
    default: snprintf(text, sizeof text, "type %u", n->type);
  }
  *out += std::string(2 * depth, ' ') + text + "\n";
  for (const TraceTreeNode* c : n->children) render(c, depth + 1, out);
}

TEST_F(TracedRun, TheTreeNestsTheCallsAsTheyRan) {
  TraceTree* tree = new TraceTree;
  ASSERT_EQ(tree_set_trace_file(tree, trace_.c_str()), 1);
  ASSERT_EQ(tree_open(tree), 1);
  ASSERT_EQ(tree_build(tree), 1);
  std::string text;
  for (const TraceTreeNode* n : tree->children) render(n, 0, &text);
  tree_delete(tree);
  // of_g's shape: its lines, each call of of_f under the line that made it.
  const std::string g = "  routine 1:32769:0x1D\n"
                        "    line 30\n"
                        "    routine 1:32769:0x1C\n"
                        "      line 20\n"
                        "    line 30\n"
                        "    line 31\n"
                        "    routine 1:32769:0x1C\n"
                        "      line 20\n"
                        "    line 31\n"
                        "    line 32\n";
  // The recursion: four of_rec nested, each but the deepest passing line
  // 41 into the next and coming back to it.
  std::string rec;
  for (int depth = 0; depth < 4; ++depth) {
    const std::string in(2 * (depth + 1), ' ');
    rec += in + "routine 1:32769:0x1E\n" + in + "  line 40\n" + (depth < 3 ? in + "  line 41\n" : in + "  line 42\n");
  }
  for (int depth = 2; depth >= 0; --depth) {
    const std::string in(2 * (depth + 2), ' ');
    rec += in + "line 41\n" + in + "line 42\n";
  }
  // The root begun inside tracebegin takes that function's exit as its own
  // and closes there: the run lies at the top level, and traceend's entry
  // is closed by the root's exit.
  const std::string want =
      "routine 0:16565:0x175\n"
      "routine 1:32769:0x20\n"  // of_ok after tracebegin
      "  line 0\n"
      "routine 1:32769:0x1F\n"  // of_main
      "  line 50\n" + g + "  line 50\n  line 51\n" + g + "  line 51\n  line 52\n" + g +
      "  line 52\n  line 53\n" + rec + "  line 53\n"
      "  line 54\n"
      "  create 32768\n    routine 1:32768:0x0\n"
      "  line 55\n"
      "  destroy 32768\n    routine 1:32768:0x1\n"
      "  line 56\n"
      "  esql 15\n"
      "  line 57\n"
      "  routine 1:32769:0x1A\n    collect\n"
      "  line 58\n"
      "  routine 0:16565:0x179\n    user 7 user seven\n"
      "  line 59\n"
      "  routine 0:16565:0x17A\n    error 3 error three\n"
      "  line 60\n"
      "routine 0:16565:0x176\n";
  EXPECT_EQ(text, want);
}

// The profile of the run through the Profiling classes, as a script reads it.
class TracedRunProfile : public TracedRun {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program()) << "the handlers are the program's own";
    rt_add_task(session_.ctx());
    ASSERT_EQ(1, ob_instantiate_system_object(ctx(), KV_SYSCLASS_PROFILING, &profiling_));
  }
  void TearDown() override {
    call(prof_DeleteModel, profiling_);
    ob_destroy_rtinst(ctx(), profiling_);
  }
  obThis* ctx() { return session_.ctx(); }
  ScriptResult call(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on, std::vector<OT_DATA_NODE> args = {}) {
    return calls_.call(method, on, std::move(args));
  }
  uint32_t value(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on, std::vector<OT_DATA_NODE> args = {}) {
    return call(method, on, std::move(args)).item.value;
  }
  std::string seconds(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on) {
    const ScriptResult r = call(method, on);
    char text[SHDEC_TEXT_SIZE];
    return r.item.value ? ConvDecimalToAscii(text, (SH_DEC*)(uintptr_t)r.item.value) : "null";
  }
  static OB_OBJECT* object_of(const OT_DATA_NODE& item) { return (OB_OBJECT*)(uintptr_t)item.value; }
  std::vector<OB_OBJECT*> list(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on, uint16_t element,
                               std::vector<OT_DATA_NODE> more = {}) {
    OT_DATA_NODE variable{0, OB_FLD_FLAGS_ARRAY | OT_FLAG_NULL, element};
    std::vector<OT_DATA_NODE> args{calls_.system_refv(&variable)};
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_EQ(1u, value(method, on, args));
    std::vector<OB_OBJECT*> out;
    auto* array = (OB_NARRAY*)(uintptr_t)variable.value;
    for (uint32_t i = 0; array && i < ot_array_num_items(ctx(), array); ++i)
      out.push_back(object_of(*ot_array_index(ctx(), array, i)));
    return out;
  }
  std::string name(OB_OBJECT* routine) { return call(profRoutine_GetName, routine).text; }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  ScriptCall calls_{session_.ctx()};
  OB_OBJECT* profiling_ = nullptr;
};

TEST_F(TracedRunProfile, HitsCallsLinesKindsAndNamesOfTheRun) {
  ASSERT_EQ(1u, value(prof_SetTraceFileName, profiling_, {calls_.stringv(trace_.c_str())}));
  ASSERT_EQ(1u, value(prof_BuildModel, profiling_));
  // Every routine: name, kind, hits; under timer kind 1 every time is 0.
  std::map<std::string, std::pair<uint32_t, uint32_t>> routines;
  std::map<std::string, OB_OBJECT*> by_name;
  for (OB_OBJECT* r : list(prof_RoutineList, profiling_, KV_SYSCLASS_PROFILEROUTINE)) {
    const std::string n = name(r);
    routines[n] = {value(profRoutine_GetKind, r), value(profRoutine_GetHitCount, r)};
    by_name[n] = r;
    for (auto time : {profRoutine_GetAbsoluteTotalTime, profRoutine_GetAbsoluteSelfTime})
      EXPECT_EQ(0.0, strtod(seconds(time, r).c_str(), nullptr)) << n;
  }
  // Kinds: 1 a function, 2 an event, 3 SQL, 4 the root, 5 a collection,
  // 6 and 7 object creation and destruction. tracebegin's exit alone
  // makes no routine; the root is entered once.
  using KindHits = std::pair<uint32_t, uint32_t>;
  const std::map<std::string, KindHits> want = {
      {"<Garbage Collect>", {5, 1}},
      {"<Object Create>", {6, 1}},
      {"<Object Destroy>", {7, 1}},
      {"<System>", {4, 1}},
      {"DB Select", {3, 1}},
      {"create() long", {2, 1}},
      {"destroy() long", {2, 1}},
      {"of_f(Ref string, ReadOnly long) boolean", {1, 6}},
      {"of_g() long", {1, 3}},
      {"of_main() long", {1, 1}},
      {"of_ok(long) long", {1, 1}},
      {"of_rec(long) long", {1, 4}},
      {"rt_garbage_collection_hack() long", {1, 1}},
      {"traceend() errorreturn", {1, 1}},
      {"traceerror(unsignedinteger, string) errorreturn", {1, 1}},
      {"traceuser(unsignedinteger, string) errorreturn", {1, 1}},
  };
  EXPECT_EQ(routines, want);
  OB_OBJECT* f = by_name["of_f(Ref string, ReadOnly long) boolean"];
  ASSERT_TRUE(f);
  // of_f per calling line: 30 and 31 of of_g, three calls each; merged one
  // call of six with no line.
  OT_DATA_NODE no{0, OB_FLD_FLAGS_INT, OT_BOOLEAN}, yes{1, OB_FLD_FLAGS_INT, OT_BOOLEAN};
  std::map<uint32_t, uint32_t> per_line;
  for (OB_OBJECT* c : list(profRoutine_IncomingCallList, f, KV_SYSCLASS_PROFILECALL, {no})) {
    OB_OBJECT* line = object_of(call(profCall_GetCallingLine, c).item);
    ASSERT_TRUE(line);
    per_line[value(profLine_GetLineNumber, line)] = value(profCall_GetHitCount, c);
  }
  EXPECT_EQ(per_line, (std::map<uint32_t, uint32_t>{{30, 3}, {31, 3}}));
  std::vector<OB_OBJECT*> merged = list(profRoutine_IncomingCallList, f, KV_SYSCLASS_PROFILECALL, {yes});
  ASSERT_EQ(1u, merged.size());
  EXPECT_EQ(6u, value(profCall_GetHitCount, merged[0]));
  EXPECT_TRUE(call(profCall_GetCallingLine, merged[0]).item.flags & OT_FLAG_NULL);
  // of_g's line hits: each line once a call (coming back to a line after
  // a call is no new hit), line 0 the entry before the first line.
  std::map<uint32_t, uint32_t> g_lines;
  ASSERT_TRUE(by_name["of_g() long"]);
  for (OB_OBJECT* l : list(profRoutine_LineList, by_name["of_g() long"], KV_SYSCLASS_PROFILELINE))
    g_lines[value(profLine_GetLineNumber, l)] = value(profLine_GetHitCount, l);
  EXPECT_EQ(g_lines, (std::map<uint32_t, uint32_t>{{0, 3}, {30, 3}, {31, 3}, {32, 3}}));
}

// A class of another group than the system type group is named with its
// group ("kvtr`u_item"); the system class and the application's own class
// (named like its group) by their names alone.
TEST_F(TracedRunProfile, EveryClassOfTheRunHasItsName) {
  ASSERT_EQ(1u, value(prof_SetTraceFileName, profiling_, {calls_.stringv(trace_.c_str())}));
  ASSERT_EQ(1u, value(prof_BuildModel, profiling_));
  std::vector<std::string> classes;
  for (OB_OBJECT* c : list(prof_ClassList, profiling_, KV_SYSCLASS_PROFILECLASS))
    classes.push_back(call(profClass_GetName, c).text);
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<std::string>{"<ESQL>", "kvtr", "kvtr`u_item", "systemfunctions"}));
}

}  // namespace
