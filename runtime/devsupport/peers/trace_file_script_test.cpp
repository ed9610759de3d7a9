// The TraceFile class as scripts call it: a trace of a real application
// opened, walked record by record as activity objects with their names,
// started again and closed; the answers without a file, at the end of the
// records and in a protected session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/rterror.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "script_call.h"
#include "shdec.h"
#include "trace_bytes.h"
#include "traced_library.h"

extern "C" {
// Runs the TraceFile handlers in a runtime session against trace files that TraceBytes writes
// record by record. SetUp makes one TraceFile script object, call() runs a handler on it, and
// open() and next() wrap the two calls used most. trace() writes the twelve-record run whose
// values the walk test expects again, so the two must be changed together. TearDown closes the
// reader and checks that the native peer field is cleared.
#define KV_TRACE_FILE_METHOD(name) int32_t KVAPI name(obThis*, uint32_t)
KV_TRACE_FILE_METHOD(traceFile_Open);
KV_TRACE_FILE_METHOD(traceFile_Close);
KV_TRACE_FILE_METHOD(traceFile_NextActivity);
KV_TRACE_FILE_METHOD(traceFile_Reset);
KV_TRACE_FILE_METHOD(traceFile_GetLastError);
KV_TRACE_FILE_METHOD(traceFile_GetNumberOfActivities);
KV_TRACE_FILE_METHOD(traceFile_GetFileName);
KV_TRACE_FILE_METHOD(traceFile_GetApplicationName);
KV_TRACE_FILE_METHOD(traceFile_GetCollectionTime);
#undef KV_TRACE_FILE_METHOD
}

namespace {

using rztest::ScriptCall;
using rztest::ScriptResult;
using tracetest::TraceBytes;

// The routine and object records of trace() refer to this group, and its group entry names
// u_main.udo under the same number.
constexpr uint16_t kGroup = 1;

// lib_ and class_id_ come from the base suite and describe the library that the traced names are
// resolved from.
class TraceFileScriptTest : public tracetest::TracedLibrarySuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program()) << "the handlers are the program's own";
    rt_add_task(session_.ctx());
    ASSERT_EQ(1, ob_instantiate_system_object(ctx(), KV_SYSCLASS_TRACEFILE, &file_));
  }
  void TearDown() override {
    // Runs after every test, also when the test has closed the file or never opened it; Close then
    // only answers its not-open code and the field check still holds.
    call(traceFile_Close, file_);
    EXPECT_EQ(0u, ob_get_ulong_field(ctx(), file_, KV_SYSFIELD_TRACEFILE___NATIVEPEER));
    ob_destroy_rtinst(ctx(), file_);
  }
  obThis* ctx() { return session_.ctx(); }
  ScriptResult call(int32_t(KVAPI* method)(obThis*, uint32_t), OB_OBJECT* on, std::vector<OT_DATA_NODE> args = {}) {
    return calls_.call(method, on, std::move(args));
  }
  // Enumerated results arrive as the plain number in the item's value.
  uint32_t code(const ScriptResult& r) { return r.item.value; }
  uint32_t open(const std::string& path) { return code(call(traceFile_Open, file_, {calls_.stringv(path.c_str())})); }

  // The activity object nextactivity hands out, or null.
  OB_OBJECT* next() {
    // The test that receives an object has to destroy it with ob_destroy_rtinst.
    ScriptResult r = call(traceFile_NextActivity, file_);
    return (r.item.flags & OT_FLAG_NULL) ? nullptr : (OB_OBJECT*)(uintptr_t)r.item.value;
  }
  std::string text(OB_OBJECT* o, uint32_t field) {
    OT_DATA_NODE item;
    ob_get_field(ctx(), o, field, &item);
    // A NULL or unset field reads as <null>, so it cannot be mistaken for a stored empty text.
    return (item.flags & OT_FLAG_NULL) || !item.value ? "<null>" : (const char*)(uintptr_t)item.value;
  }
  std::string seconds(OB_OBJECT* o, uint32_t field) {
    OT_DATA_NODE item;
    ob_get_field(ctx(), o, field, &item);
    char out[SHDEC_TEXT_SIZE];
    // The text keeps the decimals of the value, which is why the walk test can expect 1.500000.
    return item.value ? ConvDecimalToAscii(out, (SH_DEC*)(uintptr_t)item.value) : "<null>";
  }
  uint32_t word(OB_OBJECT* o, uint32_t field) {
    OT_DATA_NODE item;
    ob_get_field(ctx(), o, field, &item);
    // The raw value without a look at the NULL flag; meant for numbers, booleans and enumerated
    // fields.
    return item.value;
  }

  // A run of the traced application: the root's call, a call of of_f
  // from a line, a SELECT, a user record, an object made and destroyed,
  // an error, a collection, the root's end.
  std::string trace(uint32_t timer_kind = 2) {
    // At 1000000 ticks per second the stamp 110 reads as 0.000110 and 1500000 as 1.500000. Twelve
    // records come before the first group entry, matching the 12 given to close. Object records
    // pack the class in the high half of their first word and the group in the low half.
    TraceBytes t(timer_kind, 1000000);
    t.text_record(9, 1, 0, 0, "run")
        .routine(1, 100, 0xFFFF, 0xFFFF, 0xFFFF)
        .routine(1, 110, kGroup, class_id_, tracetest::kOfFSlot, 0x1234)
        .line(120, 10)
        .record(4, 1, 130, {15})
        .text_record(7, 3, 140, 42, "hello")
        .record(5, 3, 150, {(uint32_t)class_id_ << 16 | kGroup, 0x55})
        .record(6, 3, 160, {(uint32_t)class_id_ << 16 | kGroup, 0x55})
        .text_record(8, 3, 170, 3, "bad thing")
        .record(10, 3, 180)
        .routine(2, 1500000, kGroup, class_id_, tracetest::kOfFSlot, 0x1234)
        .record(9, 2, 2000000)
        .group(0, "_typedef.grp")
        .group(kGroup, "u_main.udo")
        .library(lib_)
        .close(0, 12);
    // The timer kind is part of the file name, so traces of different kinds do not overwrite each
    // other.
    std::string path = scratch_.file("run" + std::to_string(timer_kind) + ".trc");
    t.write(path);
    return path;
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  // Built from session_.ctx(), so it must stay declared after session_.
  ScriptCall calls_{session_.ctx()};
  OB_OBJECT* file_ = nullptr;
};

// First calls the handlers with no reader bound, then opens four files, twice each, to see both
// the result of the open and the refusal of a second one.
TEST_F(TraceFileScriptTest, AnswersWithoutAFileAndOpenResults) {
  // Without a reader.
  EXPECT_EQ(8u, code(call(traceFile_Close, file_)));
  EXPECT_EQ(8u, code(call(traceFile_Reset, file_)));
  EXPECT_EQ(8u, code(call(traceFile_GetLastError, file_)));
  EXPECT_EQ(nullptr, next());
  EXPECT_EQ(0u, call(traceFile_GetNumberOfActivities, file_).item.value);
  EXPECT_EQ("", call(traceFile_GetFileName, file_).text);
  EXPECT_EQ("", call(traceFile_GetApplicationName, file_).text);
  // The collection time is the one getter here that answers NULL without a reader; the count is 0
  // and the texts are empty.
  EXPECT_TRUE(call(traceFile_GetCollectionTime, file_).item.flags & OT_FLAG_NULL);
  // A NULL name answers NULL and attaches nothing.
  EXPECT_TRUE(call(traceFile_Open, file_, {calls_.stringv(nullptr, true)}).item.flags & OT_FLAG_NULL);
  EXPECT_EQ(0u, ob_get_ulong_field(ctx(), file_, KV_SYSFIELD_TRACEFILE___NATIVEPEER));

  // first is the answer of the first open, again that of a second open with the same path while
  // the reader is still bound.
  struct Case {
    const char* what;
    std::string path;
    uint32_t first, again;
  };
  // Written without a call to close(), which the open answers with 11.
  TraceBytes never_closed;
  never_closed.write(scratch_.file("open.trc"));
  TraceBytes missing_library;
  // The trace itself is closed properly, but it names a library that this test never creates; the
  // open then answers 25.
  missing_library.group(0, "_typedef.grp").library(scratch_.file("gone.kvl")).close();
  missing_library.write(scratch_.file("gone.trc"));
  const Case cases[] = {
      {"no such file", scratch_.file("none.trc"), 5, 9},
      {"never closed", scratch_.file("open.trc"), 11, 9},
      {"library missing", scratch_.file("gone.trc"), 25, 9},
      {"a closed trace", trace(), 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.first, open(c.path));
    // The reader stays attached whatever the open answered.
    EXPECT_EQ(c.again, open(c.path));
    EXPECT_EQ(1u, code(call(traceFile_GetLastError, file_)));  // open results are not kept
    // Close succeeds after a failed open as well, because a reader was bound. It also frees the
    // script object for the next case.
    EXPECT_EQ(1u, code(call(traceFile_Close, file_)));
    EXPECT_EQ(0u, ob_get_ulong_field(ctx(), file_, KV_SYSFIELD_TRACEFILE___NATIVEPEER));
  }
}

// Walks the whole trace once, compares the objects with what trace() wrote, and then rewinds. The
// indexes into all follow the order of the records there.
TEST_F(TraceFileScriptTest, WalksTheActivitiesWithNamesAndStartsAgain) {
  std::string path = trace();
  ASSERT_EQ(1u, open(path));
  EXPECT_EQ(path, call(traceFile_GetFileName, file_).text);
  EXPECT_EQ("app", call(traceFile_GetApplicationName, file_).text);
  EXPECT_EQ(12u, call(traceFile_GetNumberOfActivities, file_).item.value);

  std::vector<OB_OBJECT*> all;
  // The objects are kept until the comparisons are done; reading on does not invalidate the
  // earlier ones.
  for (OB_OBJECT* o; (o = next()) != nullptr;) all.push_back(o);
  // Twelve objects for twelve records also shows that no kind in this trace was passed over.
  ASSERT_EQ(12u, all.size());
  // The end of the records is reported here, not by NextActivity itself, which just answers NULL.
  EXPECT_EQ(10u, code(call(traceFile_GetLastError, file_)));
  EXPECT_EQ(nullptr, next());

  // Kind, category and seconds of every record; the class of each.
  const uint32_t kinds[] = {9, 1, 1, 2, 4, 7, 5, 6, 8, 10, 1, 9};
  const uint16_t classes[] = {KV_SYSCLASS_TRACEBEGINEND, KV_SYSCLASS_TRACEROUTINE,  KV_SYSCLASS_TRACEROUTINE,
                              KV_SYSCLASS_TRACELINE,     KV_SYSCLASS_TRACEESQL,     KV_SYSCLASS_TRACEUSER,
                              KV_SYSCLASS_TRACEOBJECT,   KV_SYSCLASS_TRACEOBJECT,   KV_SYSCLASS_TRACEERROR,
                              KV_SYSCLASS_TRACEGARBAGECOLLECT, KV_SYSCLASS_TRACEROUTINE, KV_SYSCLASS_TRACEBEGINEND};
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(classes[i], ob_get_obinst_class_id(ctx(), all[i], nullptr));
    EXPECT_EQ(kinds[i], word(all[i], KV_SYSFIELD_TRACEACTIVITYNODE_ACTIVITYTYPE));
  }
  // The category is the record's second number: 1 in the routine record at 110's caller and 2 in
  // the one that ends of_f.
  EXPECT_EQ(1u, word(all[1], KV_SYSFIELD_TRACEACTIVITYNODE_CATEGORY));
  EXPECT_EQ(2u, word(all[10], KV_SYSFIELD_TRACEACTIVITYNODE_CATEGORY));
  EXPECT_EQ("1.500000", seconds(all[10], KV_SYSFIELD_TRACEACTIVITYNODE_TIMERVALUE));
  EXPECT_EQ("0.000110", seconds(all[2], KV_SYSFIELD_TRACEACTIVITYNODE_TIMERVALUE));

  EXPECT_EQ("run", text(all[0], KV_SYSFIELD_TRACEBEGINEND_MESSAGE));
  // The closing record was written without a text, and its message is the empty text, not NULL.
  EXPECT_EQ("", text(all[11], KV_SYSFIELD_TRACEBEGINEND_MESSAGE));
  // The root's routine resolves to nothing.
  EXPECT_EQ("", text(all[1], KV_SYSFIELD_TRACEROUTINE_LIBRARYNAME));
  EXPECT_EQ("", text(all[1], KV_SYSFIELD_TRACEROUTINE_CLASSNAME));
  // Group, class and slot are all 0xFFFF. That class id has the system class bit, which gives the
  // empty library name, and no signature is found for the slot.
  EXPECT_EQ("<unknown>", text(all[1], KV_SYSFIELD_TRACEROUTINE_NAME));
  EXPECT_EQ(0u, word(all[1], KV_SYSFIELD_TRACEROUTINE_ISEVENT));
  // of_f of u_main with its signature.
  EXPECT_EQ(lib_, text(all[2], KV_SYSFIELD_TRACEROUTINE_LIBRARYNAME));
  EXPECT_EQ("u_main", text(all[2], KV_SYSFIELD_TRACEROUTINE_CLASSNAME));
  // The name field holds the full signature with parameter passing and return type, not just of_f.
  EXPECT_EQ("of_f(Ref string, ReadOnly long) boolean", text(all[2], KV_SYSFIELD_TRACEROUTINE_NAME));
  EXPECT_EQ(0u, word(all[2], KV_SYSFIELD_TRACEROUTINE_ISEVENT));
  EXPECT_EQ(0x1234u, word(all[2], KV_SYSFIELD_TRACEROUTINE_OBJECTID));
  EXPECT_EQ(10u, word(all[3], KV_SYSFIELD_TRACELINE_LINENUMBER));
  EXPECT_EQ("DB Select", text(all[4], KV_SYSFIELD_TRACEESQL_NAME));
  EXPECT_EQ("hello", text(all[5], KV_SYSFIELD_TRACEUSER_MESSAGE));
  EXPECT_EQ(42u, word(all[5], KV_SYSFIELD_TRACEUSER_ARGUMENT));
  // Both records carry the same class and object id; only the create flag separates index 6 (kind
  // 5) from index 7 (kind 6).
  for (int k : {6, 7}) {
    EXPECT_EQ(lib_, text(all[k], KV_SYSFIELD_TRACEOBJECT_LIBRARYNAME));
    EXPECT_EQ("u_main", text(all[k], KV_SYSFIELD_TRACEOBJECT_CLASSNAME));
    EXPECT_EQ(0x55u, word(all[k], KV_SYSFIELD_TRACEOBJECT_OBJECTID));
    EXPECT_EQ(k == 6 ? 1u : 0u, word(all[k], KV_SYSFIELD_TRACEOBJECT_ISCREATE));
  }
  EXPECT_EQ("bad thing", text(all[8], KV_SYSFIELD_TRACEERROR_MESSAGE));
  EXPECT_EQ(3u, word(all[8], KV_SYSFIELD_TRACEERROR_SEVERITY));
  for (OB_OBJECT* o : all) ob_destroy_rtinst(ctx(), o);

  // Reset starts again at the first record.
  EXPECT_EQ(1u, code(call(traceFile_Reset, file_)));
  // The walk above had reached the end, so this also shows that a rewind works from there.
  OB_OBJECT* first = next();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ("run", text(first, KV_SYSFIELD_TRACEBEGINEND_MESSAGE));
  ob_destroy_rtinst(ctx(), first);
}

// trace() writes the same time stamps for both timer kinds, yet with kind 1 every activity must
// report zero seconds.
TEST_F(TraceFileScriptTest, TimerKindOneGivesZeroSeconds) {
  ASSERT_EQ(1u, open(trace(1)));
  for (OB_OBJECT* o; (o = next()) != nullptr;) {
    EXPECT_EQ("0", seconds(o, KV_SYSFIELD_TRACEACTIVITYNODE_TIMERVALUE));
    ob_destroy_rtinst(ctx(), o);
  }
}

TEST_F(TraceFileScriptTest, AProtectedSessionRefusesToOpen) {
  std::string path = trace();
  // The trace exists and is valid, so the flag alone causes the refusal. It is cleared right after
  // the call, before TearDown runs Close.
  ctx()->protected_session = 1;
  ScriptResult r = call(traceFile_Open, file_, {calls_.stringv(path.c_str())});
  ctx()->protected_session = 0;
  EXPECT_EQ(RT_ERR_PROTECTED_FUNCTION, r.error);
  // The refusal comes before a reader is created, so nothing was bound.
  EXPECT_EQ(0u, ob_get_ulong_field(ctx(), file_, KV_SYSFIELD_TRACEFILE___NATIVEPEER));
}

}  // namespace
