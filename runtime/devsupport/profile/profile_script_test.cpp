// The profiling classes as scripts call them: a Profiling object names a
// trace of a real application, builds its model and hands out routines,
// lines, calls and classes with names, counts, seconds and percentages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rterror.h"
#include "core/api/otvalue.h"
#include "kvsysclass.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "script_call.h"
#include "shdec.h"
#include "trace_bytes.h"
#include "traced_library.h"

extern "C" {
// Every handler has the same shape, a context and an argument count, so one macro declares them
// all. They sit inside the extern "C" block because the names have to link to the handlers'
// unmangled symbols, and the macro is undefined again right after the list.
#define KV_PROF_METHOD(name) int32_t KVAPI name(obThis*, uint32_t)
KV_PROF_METHOD(prof_SetTraceFileName);
KV_PROF_METHOD(prof_BuildModel);
KV_PROF_METHOD(prof_DestroyModel);
KV_PROF_METHOD(prof_DeleteModel);
KV_PROF_METHOD(prof_GetTraceFileName);
KV_PROF_METHOD(prof_GetTraceApplicationName);
KV_PROF_METHOD(prof_GetNumberOfActivities);
KV_PROF_METHOD(prof_RoutineList);
KV_PROF_METHOD(prof_ClassList);
KV_PROF_METHOD(prof_SystemRoutine);
KV_PROF_METHOD(profRoutine_GetName);
KV_PROF_METHOD(profRoutine_GetKind);
KV_PROF_METHOD(profRoutine_GetHitCount);
KV_PROF_METHOD(profRoutine_GetAbsoluteTotalTime);
KV_PROF_METHOD(profRoutine_GetMinSelfTime);
KV_PROF_METHOD(profRoutine_GetPercentTotalTime);
KV_PROF_METHOD(profRoutine_IncomingCallList);
KV_PROF_METHOD(profRoutine_LineList);
KV_PROF_METHOD(profCall_GetCallingLine);
KV_PROF_METHOD(profCall_GetHitCount);
KV_PROF_METHOD(profLine_GetLineNumber);
KV_PROF_METHOD(profClass_GetName);
#undef KV_PROF_METHOD
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using tracetest::TraceBytes;

// The routine records and the group record in trace() must carry the same index, since that is how
// a routine is tied to u_main.udo. Index 0 is taken by _typedef.grp.
constexpr uint16_t kGroup = 1;

// An item keeps an object as a plain integer value, so it is widened through uintptr_t before it
// becomes a pointer. A value of 0 gives a null pointer, which the tests rely on.
OB_OBJECT* object_of(const OT_DATA_NODE& item) { return (OB_OBJECT*)(uintptr_t)item.value; }

// Each test gets its own session, scratch directory and Profiling object. The tests call the
// handlers directly through calls_ and read the returned item, so no script has to be compiled.
class ProfileScriptTest : public tracetest::TracedLibrarySuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program()) << "the handlers are the program's own";
    rt_add_task(session_.ctx());
    ASSERT_EQ(1, ob_instantiate_system_object(ctx(), KV_SYSCLASS_PROFILING, &profiling_));
  }
  // The model is deleted before the object that owns it is destroyed, and both happen while
  // session_ is still alive, because members are destroyed only after TearDown.
  void TearDown() override {
    call(prof_DeleteModel, profiling_);
    ob_destroy_rtinst(ctx(), profiling_);
  }
  obThis* ctx() { return session_.ctx(); }
  ScriptResult call(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on, std::vector<OT_DATA_NODE> args = {}) {
    return calls_.call(method, on, std::move(args));
  }
  // Status codes and plain numbers both come back in the item's value, so a 12 can be an answer
  // code in one check and a count in the next.
  uint32_t code(const ScriptResult& r) { return r.item.value; }
  // The item's value points to a decimal, and 0 is shown as "null". The text is copied into the
  // returned string before the local buffer goes away.
  std::string seconds(const ScriptResult& r) {
    char text[SHDEC_TEXT_SIZE];
    return r.item.value ? ConvDecimalToAscii(text, (SH_DEC*)(uintptr_t)r.item.value) : "null";
  }
  // The objects a list method put into the array variable.
  std::vector<OB_OBJECT*> list(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on, uint16_t element,
                               std::vector<OT_DATA_NODE> more = {}) {
    // The variable starts as a null array of the wanted class. The method receives a reference to
    // it as its first argument and puts the array there; further arguments such as the merge flag
    // follow it.
    OT_DATA_NODE variable{0, OB_FLD_FLAGS_ARRAY | OT_FLAG_NULL, element};
    std::vector<OT_DATA_NODE> args{calls_.system_refv(&variable)};
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_EQ(1u, code(call(method, on, args)));
    std::vector<OB_OBJECT*> out;
    auto* array = (OB_NARRAY*)(uintptr_t)variable.value;
    // An array pointer still null after the call yields an empty vector, so the caller's size
    // check fails instead of this loop.
    for (uint32_t i = 0; array && i < ot_array_num_items(ctx(), array); ++i)
      out.push_back(object_of(*ot_array_index(ctx(), array, i)));
    return out;
  }
  // Asks for the whole routine list on each call and returns the first exact match, signature
  // included, or null when there is none. It needs a built model.
  OB_OBJECT* routine_named(const std::string& name) {
    for (OB_OBJECT* r : list(prof_RoutineList, profiling_, KV_SYSCLASS_PROFILEROUTINE))
      if (call(profRoutine_GetName, r).text == name) return r;
    return nullptr;
  }

  // g calls f from lines 10 and 11, with a SELECT in between.
  std::string trace() {
    // Times are in microseconds: ue_go runs from 100 to 210, f from 120 to 150 and again from 170
    // to 200, and the SELECT from 161 to 165. The twelve records before the first group are the
    // activities, and close() is given that same 12.
    TraceBytes t;
    t.text_record(9, 1, 0, 0, "run")
        .routine(1, 100, kGroup, class_id_, 22)
        .line(110, 10)
        .routine(1, 120, kGroup, class_id_, tracetest::kOfFSlot)
        .routine(2, 150, kGroup, class_id_, tracetest::kOfFSlot)
        .line(160, 11)
        .record(4, 1, 161, {15})
        .record(4, 2, 165, {15})
        .routine(1, 170, kGroup, class_id_, tracetest::kOfFSlot)
        .routine(2, 200, kGroup, class_id_, tracetest::kOfFSlot)
        .routine(2, 210, kGroup, class_id_, 22)
        .record(9, 2, 300)
        .group(0, "_typedef.grp")
        .group(kGroup, "u_main.udo")
        .library(lib_)
        .close(0, 12);
    std::string path = scratch_.file("run.trc");
    t.write(path);
    return path;
  }

  // The order matters here: calls_ is built from session_.ctx(), so session_ has to be declared
  // before it.
  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  ScriptCall calls_{session_.ctx()};
  OB_OBJECT* profiling_ = nullptr;
};

TEST_F(ProfileScriptTest, ModelStatesAndTheirAnswers) {
  EXPECT_EQ(15u, code(call(prof_BuildModel, profiling_)));  // no file named
  // A null file name is answered with a null result, not with a code.
  EXPECT_TRUE(call(prof_SetTraceFileName, profiling_, {calls_.stringv(nullptr, true)}).item.flags & OT_FLAG_NULL);
  // A file that does not exist gives 5.
  EXPECT_EQ(5u, code(call(prof_SetTraceFileName, profiling_, {calls_.stringv(scratch_.file("none.trc").c_str())})));
  // This trace is written without any records and without close(), and naming it gives 11, a
  // different answer from the missing file.
  TraceBytes open_only;
  open_only.write(scratch_.file("open.trc"));
  EXPECT_EQ(11u, code(call(prof_SetTraceFileName, profiling_, {calls_.stringv(scratch_.file("open.trc").c_str())})));
  EXPECT_EQ("", call(prof_GetTraceFileName, profiling_).text);  // no name accepted
  std::string path = trace();
  EXPECT_EQ(1u, code(call(prof_SetTraceFileName, profiling_, {calls_.stringv(path.c_str())})));
  EXPECT_EQ(path, call(prof_GetTraceFileName, profiling_).text);
  // Application name and activity count are available as soon as the file is named, before any
  // model is built.
  EXPECT_EQ("app", call(prof_GetTraceApplicationName, profiling_).text);
  EXPECT_EQ(12u, call(prof_GetNumberOfActivities, profiling_).item.value);
  // The missing model is reported even though no array variable is passed, so this call can leave
  // the argument out.
  EXPECT_EQ(12u, code(call(prof_RoutineList, profiling_, {})));  // not built
  // The progress form: a NULL argument gives a NULL result, an object
  // without the named event 16, and neither builds.
  OT_DATA_NODE none{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), KV_SYSCLASS_PROFILING};
  ScriptResult null_event =
      call(prof_BuildModel, profiling_, {ScriptCall::objectv(profiling_, KV_SYSCLASS_PROFILING), calls_.stringv(nullptr, true),
                                         ScriptCall::longv(10)});
  EXPECT_EQ(16u, code(null_event));
  EXPECT_TRUE(null_event.item.flags & OT_FLAG_NULL);
  EXPECT_EQ(16u, code(call(prof_BuildModel, profiling_, {none, calls_.stringv("ue_progress"), ScriptCall::longv(10)})));
  EXPECT_EQ(16u, code(call(prof_BuildModel, profiling_,
                           {ScriptCall::objectv(profiling_, KV_SYSCLASS_PROFILING), calls_.stringv("ue_progress"),
                            ScriptCall::longv(150)})));
  // Success here also proves that the refused progress calls above built nothing, because building
  // over an existing model gives 13, as the next line shows.
  EXPECT_EQ(1u, code(call(prof_BuildModel, profiling_)));
  EXPECT_EQ(13u, code(call(prof_BuildModel, profiling_)));
  // While a model exists the file name cannot be changed, not even to the same path.
  EXPECT_EQ(13u, code(call(prof_SetTraceFileName, profiling_, {calls_.stringv(path.c_str())})));
  EXPECT_EQ(1u, code(call(prof_DestroyModel, profiling_)));
  // Destroying the model also forgets the file name. That is why the next build answers 15 again,
  // and a second destroy answers 12.
  EXPECT_EQ("", call(prof_GetTraceFileName, profiling_).text);
  EXPECT_EQ(15u, code(call(prof_BuildModel, profiling_)));
  EXPECT_EQ(12u, code(call(prof_DestroyModel, profiling_)));

  // An object a script makes itself has no model: its getters answer NULL.
  OB_OBJECT* own = nullptr;
  // The test created this object itself, so it also destroys it; it belongs to no model that would
  // do so.
  ASSERT_EQ(1, ob_instantiate_system_object(ctx(), KV_SYSCLASS_PROFILEROUTINE, &own));
  EXPECT_TRUE(call(profRoutine_GetHitCount, own).item.flags & OT_FLAG_NULL);
  EXPECT_TRUE(call(profRoutine_GetAbsoluteTotalTime, own).item.flags & OT_FLAG_NULL);
  ob_destroy_rtinst(ctx(), own);
}

TEST_F(ProfileScriptTest, AProtectedSessionRefusesToNameATraceFile) {
  const std::string path = trace();
  // The flag is raised for the one call only and lowered before anything is checked, so the later
  // calls and TearDown run unprotected. The trace file is written beforehand.
  ctx()->protected_session = 1;
  const ScriptResult refused = call(prof_SetTraceFileName, profiling_, {calls_.stringv(path.c_str())});
  ctx()->protected_session = 0;
  // The refusal arrives as a runtime error of the call, not as one of the numeric answers.
  EXPECT_EQ(RT_ERR_PROTECTED_FUNCTION, refused.error);
  EXPECT_EQ("", call(prof_GetTraceFileName, profiling_).text) << "no name taken";
  // The same path is accepted once the flag is down, which shows that the flag alone caused the
  // refusal.
  EXPECT_EQ(1u, code(call(prof_SetTraceFileName, profiling_, {calls_.stringv(path.c_str())})));
}

TEST_F(ProfileScriptTest, RoutinesCallsLinesAndClassesWithNames) {
  ASSERT_EQ(1u, code(call(prof_SetTraceFileName, profiling_, {calls_.stringv(trace().c_str())})));
  ASSERT_EQ(1u, code(call(prof_BuildModel, profiling_)));

  OT_DATA_NODE root_var{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), KV_SYSCLASS_PROFILEROUTINE};
  EXPECT_EQ(1u, code(call(prof_SystemRoutine, profiling_, {calls_.system_refv(&root_var)})));
  OB_OBJECT* root = object_of(root_var);
  ASSERT_TRUE(root);
  EXPECT_EQ("<System>", call(profRoutine_GetName, root).text);
  EXPECT_EQ(4u, call(profRoutine_GetKind, root).item.value);
  // The root covers ue_go's whole run, 210 - 100 = 110 microseconds. The closing record at 300
  // does not lengthen it.
  EXPECT_EQ("0.000110", seconds(call(profRoutine_GetAbsoluteTotalTime, root)));
  // A percentage comes back as a pointer to a double, so it is read through the value and not from
  // it.
  EXPECT_DOUBLE_EQ(100.0, *(double*)(uintptr_t)call(profRoutine_GetPercentTotalTime, root).item.value);

  std::vector<OB_OBJECT*> routines = list(prof_RoutineList, profiling_, KV_SYSCLASS_PROFILEROUTINE);
  // The four are the root, ue_go, of_f and the SELECT, which counts as a routine of its own.
  ASSERT_EQ(4u, routines.size());
  EXPECT_EQ(root, routines[0]);  // the same object each time it is asked for
  OB_OBJECT* f = routine_named("of_f(Ref string, ReadOnly long) boolean");
  ASSERT_TRUE(f);
  EXPECT_EQ(1u, call(profRoutine_GetKind, f).item.value);
  EXPECT_EQ(2u, call(profRoutine_GetHitCount, f).item.value);
  // Two runs of 30 microseconds each add up to 60, and since f calls nothing, the shortest self
  // time below is 30.
  EXPECT_EQ("0.000060", seconds(call(profRoutine_GetAbsoluteTotalTime, f)));
  EXPECT_EQ("0.000030", seconds(call(profRoutine_GetMinSelfTime, f)));
  OB_OBJECT* go = routine_named("ue_go()");
  ASSERT_TRUE(go);
  EXPECT_EQ(2u, call(profRoutine_GetKind, go).item.value);  // an event
  OB_OBJECT* select = routine_named("DB Select");
  ASSERT_TRUE(select);
  EXPECT_EQ(3u, call(profRoutine_GetKind, select).item.value);

  // Per line two calls of f, merged one with the sum and no line.
  OT_DATA_NODE no{0, OB_FLD_FLAGS_INT, OT_BOOLEAN}, yes{1, OB_FLD_FLAGS_INT, OT_BOOLEAN};
  std::vector<OB_OBJECT*> per_line = list(profRoutine_IncomingCallList, f, KV_SYSCLASS_PROFILECALL, {no});
  ASSERT_EQ(2u, per_line.size());
  OB_OBJECT* line = object_of(call(profCall_GetCallingLine, per_line[0]).item);
  ASSERT_TRUE(line);
  EXPECT_EQ(10u, call(profLine_GetLineNumber, line).item.value);
  std::vector<OB_OBJECT*> merged = list(profRoutine_IncomingCallList, f, KV_SYSCLASS_PROFILECALL, {yes});
  ASSERT_EQ(1u, merged.size());
  EXPECT_EQ(2u, call(profCall_GetHitCount, merged[0]).item.value);
  EXPECT_TRUE(call(profCall_GetCallingLine, merged[0]).item.flags & OT_FLAG_NULL);
  std::vector<OB_OBJECT*> lines = list(profRoutine_LineList, go, KV_SYSCLASS_PROFILELINE);
  ASSERT_EQ(3u, lines.size());  // 0, 10, 11
  EXPECT_EQ(0u, call(profLine_GetLineNumber, lines[0]).item.value);

  std::vector<OB_OBJECT*> classes = list(prof_ClassList, profiling_, KV_SYSCLASS_PROFILECLASS);
  // Embedded SQL gets a class of its own beside u_main, while the root adds none to the list.
  ASSERT_EQ(2u, classes.size());
  EXPECT_EQ("<ESQL>", call(profClass_GetName, classes[0]).text);
  EXPECT_EQ("u_main", call(profClass_GetName, classes[1]).text);
  // The model's objects go with it, while the variable that holds the root
  // still lives: the reference it holds is let go.
  EXPECT_EQ(1u, code(call(prof_DestroyModel, profiling_)));
  // Only the script variable is cleared. The raw pointers in root, f and the vectors are not, so
  // nothing may use them after the destroy.
  EXPECT_EQ(nullptr, object_of(root_var));
}

}  // namespace
