// The OLE layer's message answers and an automation object's error event:
// a failed member access of an oleobject whose class scripts "error" is
// ignored, substituted or raised as the event chooses; without the script
// the runtime error is raised at once.
#include <string>

#include "error_event_class.h"
#include "core/types/class_test_support.h"
#include "kvroiobject.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroierrors.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include "kvsysclass.h"
#include "cp932_text.h"
#include "pasm.h"
#include "testauto_server.h"

namespace {

TEST(RoiErrorMessage, AnswersByTheSignOfTheCodeAndShowsNothingOutsideATransactionServer) {
  const struct {
    int32_t code;
    int32_t answer;
  } rows[] = {
      {0, 0},
      {-4004, 1},                                         // high half 0xFFFF: the whole code is the message
      {5001, 0},                                          // an information
      {static_cast<int32_t>(0xF05C0003u), 1},             // message -4004, user number 3
      {static_cast<int32_t>((5001u << 16) | 7u), 0},      // an information with a user number
      {-7000, 1},                                         // outside the catalogue
  };
  for (const auto& row : rows) EXPECT_EQ(row.answer, KVROI_ErrorMessage(nullptr, row.code)) << row.code;
}

// u_ole : oleobject with an "error" event that sets the action it is
// given, and for a substitution the return value 5.
std::string ole_class(uint32_t action) {
  return kvtest::error_event_class("u_ole", "oleobject",
                                   "unsignedinteger errornumber, string errortext, string errorwindowmenu, "
                                   "string errorobject, string errorscript, unsignedinteger errorline",
                                   action);
}

// The "error" event's name and its six leading arguments.
const char* const kErrorEvent =
    "error(unsignedinteger errornumber, string errortext, string errorwindowmenu, string errorobject, "
    "string errorscript, unsignedinteger errorline";

// u_ole : oleobject whose event (its name and six leading arguments) runs
// `first` (assembler lines) and asks for the access again the first time it
// runs, and substitutes 5 on a later run.
std::string retrying_class(const std::string& event = kErrorEvent, const std::string& first = "") {
  const std::string type = std::to_string(KV_SYSENUM_EXCEPTIONACTION);
  return "global long gl_runs\n"
         "class u_ole : oleobject\n"
         "  event long " +
         event +
         ", ref exceptionaction action, ref any returnvalue)\n"
         "    push_shared_var_lv gl_runs\n    push_shared_var gl_runs\n    push_const_long 1\n    add_long\n"
         "    assign_long 0\n"
         "    push_shared_var gl_runs\n    push_const_long 1\n    eq_long\n    jumpfalse again\n" +
         first +
         "    push_local_argref_rp action\n    push_const_enum " +
         std::to_string(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY) + ", " + type +
         "\n    assign_enum 1\n    jump done\n"
         "again:\n"
         "    push_local_argref_rp action\n    push_const_enum " +
         std::to_string(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) + ", " + type +
         "\n    assign_enum 1\n"
         "    push_local_argref_rp returnvalue\n    push_const_long 5\n    assign_any 1, 8\n"
         "done:\n"
         "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";
}

// The same whose event destroys its own instance before it asks for the
// access again; a second run (on the destroyed instance) would substitute 5.
std::string destroying_class(const std::string& event) { return retrying_class(event, "    push_this\n    destroy\n"); }

// u_ole : oleobject whose "externalexception" event substitutes one of
// its arguments as the result.
std::string exception_class(const std::string& argument) {
  return "class u_ole : oleobject\n"
         "  event long externalexception(unsignedlong resultcode, unsignedlong exceptioncode, string source, "
         "string description, string helpfile, unsignedlong helpcontext, ref exceptionaction action, "
         "ref any returnvalue)\n"
         "    push_local_argref_rp action\n    push_const_enum " +
         std::to_string(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) + ", " +
         std::to_string(KV_SYSENUM_EXCEPTIONACTION) +
         "\n    assign_enum 1\n"
         "    push_local_argref_rp returnvalue\n    push_local_var_any " +
         argument +
         "\n    assign_any 1, 8\n"
         "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";
}

// A native handler of the runtime the session binds, the program's own copy:
// the system class's events run there, so a test that calls handlers itself
// calls the same copy, whose thread state its events start and end.
using Handler = int32_t(KVAPI*)(obThis*, uint32_t);
Handler loaded_handler(const char* name) {
  HMODULE runtime = GetModuleHandleA(nullptr);
  EXPECT_NE(nullptr, runtime);
  auto handler = reinterpret_cast<Handler>(reinterpret_cast<void*>(GetProcAddress(runtime, name)));
  EXPECT_NE(nullptr, handler) << name;
  return handler;
}

class OleErrorEventTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
  }
  void TearDown() override {
    if (inst_ != nullptr) {
      // A runtime error a test raised stops the session: the object's end still runs.
      ctx_->stop = 0;
      ctx_->rt_error_id = 0;
      ot_set_arglist(ctx_, nullptr, nullptr);
      ob_set_curr_rtinst_and_return(ctx_, inst_);
      loaded_handler("KVROI_Destroy_Object")(ctx_, 0);
      ob_unset_curr_rtinst_and_return(ctx_);
      ob_destroy_obinst(ctx_, inst_);
    }
    ClassTest::TearDown();
  }
  // An object of the class assembled from the source, with its client
  // object made as its create event makes it.
  void make(const std::string& source) {
    std::string error;
    obtest::Assembly a =
        pasm_assemble(ctx_, "group \"" + lib_ + "\" u_ole" + std::to_string(++made_) + ".udo\n" + source, &error);
    ASSERT_TRUE(a.ok) << error;
    inst_ = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at("u_ole")));
    ASSERT_NE(nullptr, inst_);
    // Held as a script's variable holds it (its end lets go of the word).
    holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst_));
    ob_insert_instance_ref(ctx_, inst_, &holder_);
    if (KVOLE_ObInstDispatcher(ctx_, inst_) == nullptr) {
      OT_DATA_NODE name{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "u_ole"))), 0x0D00,
                        OT_STRING};
      ot_set_arglist(ctx_, &name, nullptr);
      ob_set_curr_rtinst_and_return(ctx_, inst_);
      ASSERT_EQ(1, loaded_handler("KVROI_Create_Object")(ctx_, 1));
      ob_unset_curr_rtinst_and_return(ctx_);
    }
    ASSERT_NE(nullptr, KVOLE_ObInstDispatcher(ctx_, inst_));
  }
  // A property read of the unconnected object: the handler's answer.
  int32_t call_get() {
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    OT_DATA_NODE name{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "Value"))), 0x0D00,
                      OT_STRING};
    ot_set_arglist(ctx_, &name, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, inst_);
    const int32_t ran = loaded_handler("KVROI_Get_Property")(ctx_, 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    return ran;
  }
  // Runs a handler of the object with the arguments; its answer.
  int32_t run(int32_t(KVAPI* handler)(obThis*, uint32_t), std::vector<OT_DATA_NODE> args) {
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, inst_);
    const int32_t ran = handler(ctx_, static_cast<uint32_t>(args.size()));
    ob_unset_curr_rtinst_and_return(ctx_);
    return ran;
  }
  OT_DATA_NODE text(const char* s) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, s))), 0x0D00, OT_STRING};
  }
  const OT_DATA_NODE* result() {
    uint16_t group = 0;
    const OT_STACK_NODE* node = ot_get_return_value(ctx_, &group);
    return node ? &node->item : nullptr;
  }
  OB_OBJECT* inst_ = nullptr;
  uint32_t holder_ = 0;
  int made_ = 0;
};

TEST_F(OleErrorEventTest, WithoutTheEventScriptTheRuntimeErrorIsRaised) {
  ASSERT_NO_FATAL_FAILURE(make("class u_ole : oleobject\nendclass\n"));
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(ctx_, inst_);
  EXPECT_EQ(KVOLE_NO_ROUTINE, d->error_id);
  EXPECT_EQ(KVOLE_NO_ROUTINE, d->externalexception_id);
  EXPECT_EQ(0, call_get());
  EXPECT_EQ(20539, int32_t{ctx_->rt_error_id});
  OT_DATA_NODE action{}, value{};
  RT_ERROR_STRUCT record{};
  EXPECT_EQ(KVROI_NO_ERROR_SCRIPT, KVROI_FireKVErrorEvent(ctx_, inst_, KVOLE_NO_ROUTINE, &record, &action, &value));
  const KVROI_EXCEPTION_VALUES six{};
  EXPECT_EQ(KVROI_NO_EXTERNAL_SCRIPT,
            KVROI_FireKVExternalExceptionEvent(ctx_, inst_, KVOLE_NO_ROUTINE, &six, &action, &value));
  EXPECT_EQ(KVROI_EVENT_RAISED, KVROI_ErrorEventOrRaise(ctx_, inst_, KVOLE_NO_ROUTINE, 20535, "Add", 1));
  EXPECT_EQ(20535, int32_t{ctx_->rt_error_id});
}

TEST_F(OleErrorEventTest, TheEventsChoiceDecides) {
  const struct {
    const char* name;
    std::string source;
    int32_t ran;        // the handler's answer
    int32_t error;      // the runtime error raised, 0 none
    bool null_result;   // the read answers a NULL value
    int32_t value;      // else this value
  } cases[] = {
      {"ignore", ole_class(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE), 1, 0, true, 0},
      {"substitute", ole_class(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE), 1, 0, false, 5},
      {"fail", ole_class(KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL), 0, 20539, true, 0},
      // Only a second run of the whole access reaches the substitution.
      {"retry, then substitute", retrying_class(), 1, 0, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_->stop = 0;
    ASSERT_NO_FATAL_FAILURE(make(c.source));
    EXPECT_NE(KVOLE_NO_ROUTINE, KVOLE_ObInstDispatcher(ctx_, inst_)->error_id);
    EXPECT_EQ(c.ran, call_get());
    EXPECT_EQ(c.error, int32_t{ctx_->rt_error_id});
    if (c.error == 0) {
      const OT_DATA_NODE* r = result();
      ASSERT_NE(nullptr, r);
      EXPECT_EQ(c.null_result, (r->flags & OT_FLAG_NULL) != 0);
      if (!c.null_result) {
        EXPECT_EQ(static_cast<uint32_t>(c.value), r->value);
      }
    }
    ctx_->stop = 0;  // the "fail" case's raised error stops the session
    ctx_->rt_error_id = 0;
    ot_set_arglist(ctx_, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, inst_);
    loaded_handler("KVROI_Destroy_Object")(ctx_, 0);
    ob_unset_curr_rtinst_and_return(ctx_);
    ob_destroy_obinst(ctx_, inst_);
    inst_ = nullptr;
  }
}

// An event that destroys the object it runs on and asks for the access
// again ends the access with the null object reference error: the access is
// not made again and no event runs on the destroyed instance.
TEST_F(OleErrorEventTest, ARetryAskedForAfterTheEventDestroyedItsObjectFailsAsANullObject) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  const struct {
    const char* name;
    std::string source;
    bool throws;  // the failure is the server's exception (externalexception), else an unconnected read (error)
  } cases[] = {
      {"error", destroying_class(kErrorEvent), false},
      {"externalexception",
       destroying_class("externalexception(unsignedlong resultcode, unsignedlong exceptioncode, string source, "
                        "string description, string helpfile, unsignedlong helpcontext"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_->stop = 0;
    ASSERT_NO_FATAL_FAILURE(make(c.source));
    int32_t ran = -1;
    if (c.throws) {
      ASSERT_EQ(1, run(loaded_handler("KVROI_New_Object"), {text(KVTESTAUTO_PROGID)}));
      ran = run(loaded_handler("KVROI_Invoke_Method"), {text("Throw"), {0, 0x1D00, OT_LONG}, {0, 0x0D01, OT_ANY}});
    } else {
      ran = call_get();
    }
    EXPECT_EQ(0, ran);
    EXPECT_EQ(RT_ERR_NULL_OBJECT, int32_t{ctx_->rt_error_id});
    // The instance is gone: its end cleared the fixture's holder.
    EXPECT_EQ(0u, holder_);
    inst_ = nullptr;
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
  }
  EXPECT_EQ(0, test_auto_live_objects());
}

// A server's C++ exception reaches the script's externalexception event as
// result code and exception code 65535 with the two default texts; the
// event's substituted value is the method's result.
TEST_F(OleErrorEventTest, AThrownExceptionReachesTheExternalExceptionEvent) {
  ASSERT_NO_FATAL_FAILURE(register_test_auto());
  const struct {
    const char* argument;
    bool is_text;
    uint32_t number;
    const char* text;
  } cases[] = {
      {"resultcode", false, 65535, nullptr},
      {"exceptioncode", false, 65535, nullptr},
      {"source", true, 0, "コンポーネントがエラー情報を提供していません。"},
      {"description", true, 0, "コンポーネントが異常終了。Korvanthemis が例外をキャッチ。"},
      {"helpfile", true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    ctx_->stop = 0;
    ASSERT_NO_FATAL_FAILURE(make(exception_class(c.argument)));
    EXPECT_NE(KVOLE_NO_ROUTINE, KVOLE_ObInstDispatcher(ctx_, inst_)->externalexception_id);
    ASSERT_EQ(1, run(loaded_handler("KVROI_New_Object"), {text(KVTESTAUTO_PROGID)}));
    ASSERT_EQ(1, run(loaded_handler("KVROI_Invoke_Method"), {text("Throw"), {0, 0x1D00, OT_LONG}, {0, 0x0D01, OT_ANY}}));
    EXPECT_EQ(0, int32_t{ctx_->rt_error_id});
    const OT_DATA_NODE* r = result();
    ASSERT_NE(nullptr, r);
    if (c.is_text) {
      ASSERT_EQ(OT_STRING, r->type);
      EXPECT_EQ(testsupport::Cp932(c.text), reinterpret_cast<const char*>(static_cast<uintptr_t>(r->value))) << "the text in code page 932";
    } else {
      EXPECT_EQ(c.number, r->value);
    }
    run(loaded_handler("KVROI_Destroy_Object"), {});
    ob_destroy_obinst(ctx_, inst_);
    inst_ = nullptr;
  }
  EXPECT_EQ(0, test_auto_live_objects());
}

}  // namespace
