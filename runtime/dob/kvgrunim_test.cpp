// Component instances over a class assembled for the test: member numbers,
// properties, calls by name and number with by-value and by-reference
// arguments, the exception texts, runtime errors as the thread's error
// information, and values and contexts that hand out instances.
#include <gtest/gtest.h>
#include <kvcontext.h>
#include <oleauto.h>
#include <rtthread.h>
#include <winnls.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/rtexec.h"
#include "ole/api/kvcontextsvc.h"
#include "core/api/rtvmstate.h"
#include "dob/api/kvi.h"
#include "kvi_test_local.h"
#include "pasm.h"
#include "runtime_group.h"
#include "script_server.h"

namespace {

// u_calc: public z, a (slot 2) and b (slot 3) after nonvisualobject's
// field; f(x, y) = x + y; g overloaded (two of them inherited, one of those
// private); private p and protected q; an event; a function named like
// the field a; h(ref r) stores 42 in r; s(string) answers 7; boom divides
// by zero.
const char kClass[] =
    "class u_base : nonvisualobject\n"
    "  field long z\n"
    "  field long a\n"
    "  field long b\n"
    "  function long f(long x, long y)\n"
    "    push_local_var x\n    push_local_var y\n    add_long\n    return 1, 0\n  end\n"
    "  function long g(long x)\n    push_const_long 1\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_middle : u_base\n"
    "  private function long g(double x)\n    push_const_long 3\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_calc : u_middle\n"
    "  function long g(string x)\n    push_const_long 2\n    return 1, 0\n  end\n"
    "  private function long p()\n    push_const_long 4\n    return 1, 0\n  end\n"
    "  protected function long q()\n    push_const_long 5\n    return 1, 0\n  end\n"
    "  event long ue_done()\n    push_const_long 0\n    return 1, 0\n  end\n"
    "  function long a()\n    push_const_long 9\n    return 1, 0\n  end\n"
    "  function long h(ref long r)\n"
    "    push_local_argref_rp r\n    push_const_long 42\n    assign_long 1\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "  function long s(string t)\n    push_const_long 7\n    return 1, 0\n  end\n"
    "  function double boom(long x)\n"
    "    push_const_double 1.0\n    push_const_double 0.0\n    div_double\n    return 1, 0\n  end\n"
    "endclass\n";

// The session's error hook with the record's text and number replaced
// first, so that a test chooses what the script's error says.
std::string g_error_text;
// A test sets this together with g_error_text before it makes a call that is to fail. It is
// unsigned here, while the description shows the number as signed 16-bit: 13 stays 13, but 65535
// comes out as -1.
uint16_t g_error_number;
void KVAPI chosen_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  // The record borrows the global string's buffer, so g_error_text must stay unchanged until the
  // failing call has returned.
  record->text = const_cast<char*>(g_error_text.c_str());
  record->id = g_error_number;
  kvi_session_error_hook(record, show, action);
}

std::string description_of_thread_error() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return "<none>";
  BSTR text = nullptr, source = nullptr;
  info->lpVtbl->GetDescription(info, &text);
  info->lpVtbl->GetSource(info, &source);
  auto narrow = [](BSTR w) {
    if (!w) return std::string();
    // A length of -1 makes the conversion run through the terminating zero and count it. "x : -1
    // :" therefore needs 9 bytes, and the resize below drops the last one so that comparisons see
    // 8 characters.
    std::string out(WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, -1, out.data(), (int)out.size(), nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
  };
  std::string result = narrow(text) + "|" + narrow(source);
  SysFreeString(text);
  SysFreeString(source);
  info->lpVtbl->Release(info);
  return result;
}

// Gives every test its own library, session and u_calc instance. The tests get at the object
// through instance_ and make their values under session_iface_; ctx_ is borrowed from session_ and
// is not released here.
class KVIInstanceTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the library must exist before it is put in the library list,
  // and the list and the system group are in place before CreateInstance looks up u_calc by name.
  // A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still runs.
  void SetUp() override {
    // The class's library, published by name, under a session over it.
    const std::string library = scratch_.file("calc.kvl");
    ASSERT_EQ("", kvtest::build_script_library(library, "u_calc", kClass));
    session_ = std::make_unique<obtest::Session>(kvtest::kRuntimeLibrary);
    ctx_ = session_->ctx();
    ASSERT_TRUE(obtest::serve_from_program(ctx_)) << "the program does not carry the runtime";
    const char* libraries[] = {library.c_str()};
    ASSERT_EQ(1, ob_set_liblist(ctx_, libraries, 1));
    ASSERT_EQ(1, ob_open_system_type_group(ctx_));
    obtest::bind_thread_slots();
    rt_vm_state(ctx_)->error_no_box = 1;
    // A context that is already there is kept. One must exist in either case, because the runtime
    // error test later asks host_context for a service.
    if (!ctx_->host_context) {
      KvContext* context = nullptr;
      ASSERT_EQ(S_OK, KV_CreateContext(&context));
      ctx_->host_context = context;  // the object manager's end lets go of it
    }
    // The session is reached through two interfaces, both kept: the runtime face is what the
    // creators of runtime values and instances take, the KVISession face is what values and
    // CreateInstance need. Both hold a reference that TearDown gives back.
    ASSERT_EQ(0, CreateKVISessionRuntime(ctx_, &session_face_));
    ASSERT_EQ(0, kvi_query(session_face_, &IID_KVISession, (void**)&session_iface_));
    Text name("u_calc");
    ASSERT_EQ(0, session_iface_->ops->CreateInstance(session_iface_, name.s, (void**)&instance_));
    ASSERT_NE(nullptr, instance_);
  }
  // Runs before the fixture's members are destroyed, so the component objects go while session_ is
  // still alive. The null checks cover a SetUp that stopped halfway.
  void TearDown() override {
    if (instance_) {
      // The count must reach 0 here, so a test that keeps an extra reference to instance_, for
      // example from a query, fails at this point even if its own checks passed.
      EXPECT_EQ(0u, kvi_release(instance_));
    }
    if (session_iface_) kvi_release(session_iface_);
    if (session_face_) kvi_release(session_face_);
  }

  // Returns a new value whose single reference belongs to the caller. Kind 8 is the one that takes
  // SetLong here and that selects g(long) in the overload test.
  KVIValue* long_value(int32_t v) {
    KVIValue* value = nullptr;
    EXPECT_EQ(0, CreateKVIValue(8, session_iface_, &value));
    EXPECT_EQ(0, value->ops->SetLong(value, v));
    return value;
  }
  // Wraps a value for a call. The argument and the value are released separately: giving back the
  // argument does not use up the caller's reference to the value.
  KVIArgument* argument(KVIValue* value, int32_t mode) {
    KVIArgument* a = nullptr;
    EXPECT_EQ(0, CreateKVIArgument(value, mode, &a));
    return a;
  }
  // Turns a failed lookup into 0. That cannot be mistaken for a member, since numbers are index +
  // 1 and so start at 1.
  uint32_t number_of(const char* name) {
    Text t(name);
    uint32_t n = 0;
    return instance_->ops->GetMemberIds(instance_, &t.s, 1, &n) == 0 ? n : 0;
  }
  // Uses up the caller's reference: the exception is released once its text has been copied. A
  // test that goes on with the same variable sets it back to nullptr before the next call. A
  // missing exception and a null text give two different markers.
  std::string message_of(KVIException* e) {
    if (!e) return "<no exception>";
    KVIString* m = nullptr;
    EXPECT_EQ(0, e->ops->GetMessage(e, &m));
    std::string text = kvi_string_text(m) ? kvi_string_text(m) : "<null>";
    kvi_release(m);
    kvi_release(e);
    return text;
  }

  // Declared before session_ and therefore destroyed after it, so the scratch area that holds the
  // library outlives the session using it.
  obtest::Scratch scratch_;
  std::unique_ptr<obtest::Session> session_;
  obThis* ctx_ = nullptr;
  KVISessionRuntime* session_face_ = nullptr;
  KVISession* session_iface_ = nullptr;
  KVIInstance* instance_ = nullptr;
};

// Traces the table's layout. One inherited field takes slot 0, so z, a and b have indices 1 to 3
// and numbers 2 to 4. With five field records the indirect classdefinition gets index 5, number 6;
// index 4 stays an empty entry without a name. Functions are appended from index 6 on, so
// classname is number 7. The function a adds no entry and the overloads of g share one, which is
// why h follows g directly.
TEST_F(KVIInstanceTest, MembersAreNumberedByFieldSlotThenByFunction) {
  struct Case {
    const char* name;
    uint32_t number;  // 0: no member
  } cases[] = {
      {"z", 2}, {"a", 3}, {"b", 4},
      // nonvisualobject's indirect attribute takes the index of the last
      // field record (five of them), its public functions come next,
      // then those of the class and of its ancestor in slot order.
      {"classdefinition", 6}, {"classname", 7}, {"getclassdefinition", 13},
      {"f", 14}, {"g", 15}, {"h", 16}, {"s", 17}, {"boom", 18},
      {"ue_done", 0},  // an event
      {"F", 0},        // names are compared exactly
      {"constructor", 0},  // a system event
      {"p", 0}, {"q", 0},  // private and protected functions
  };
  // The rows with number 0 rely on number_of giving 0 for a name that has no entry.
  for (const Case& c : cases) EXPECT_EQ(c.number, number_of(c.name)) << c.name;
  Text f("f"), x("x"), y("y");
  KVIString* names[] = {f.s, x.s, y.s};
  uint32_t numbers[3] = {};
  ASSERT_EQ(0, instance_->ops->GetMemberIds(instance_, names, 3, numbers));
  // u_calc declares no x or y: 3 and 4 stand for f's argument names here, although the same
  // numbers mean the fields a and b when they are used as member numbers. What a number means thus
  // depends on its place in the request.
  EXPECT_EQ((std::vector<uint32_t>{14, 3, 4}), std::vector<uint32_t>(numbers, numbers + 3))
      << "the names after the first are its arguments'";
  Text none(nullptr);
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->GetMemberIds(instance_, &none.s, 1, numbers));
}

// Writes a by number and reads it by name, then does the reverse for b, so both ways of lookup
// have to lead to the same field. The two different values, 3 and 4, would show a mix-up of
// neighbouring slots.
TEST_F(KVIInstanceTest, PropertiesReadAndWriteTheObjectsFields) {
  KVIValue* three = long_value(3);
  EXPECT_EQ(0, instance_->ops->SetPropertyById(instance_, 3, three));
  Text b("b");
  KVIValue* four = long_value(4);
  EXPECT_EQ(0, instance_->ops->SetPropertyByName(instance_, b.s, four));
  KVIValue* got = nullptr;
  Text a("a");
  ASSERT_EQ(0, instance_->ops->GetPropertyByName(instance_, a.s, &got));
  int32_t v = 0;
  EXPECT_EQ(0, got->ops->GetLong(got, &v));
  EXPECT_EQ(3, v);
  kvi_release(got);
  ASSERT_EQ(0, instance_->ops->GetPropertyById(instance_, 4, &got));
  EXPECT_EQ(0, got->ops->GetLong(got, &v));
  EXPECT_EQ(4, v);
  kvi_release(got);
  // A member without the property flag, a number nobody has, a null out.
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->GetPropertyById(instance_, number_of("f"), &got));
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->SetPropertyById(instance_, 99, three));
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->GetPropertyById(instance_, 3, nullptr));
  // An indirect attribute is read through its getter; without a setter a
  // write succeeds and changes nothing.
  Text attribute("classdefinition");
  ASSERT_EQ(0, instance_->ops->GetPropertyByName(instance_, attribute.s, &got));
  int32_t kind = 0;
  EXPECT_EQ(0, got->ops->GetKind(got, &kind));
  EXPECT_EQ(19, kind) << "the getter's object";
  // The value offered is a long although the attribute holds an object; with no setter to call,
  // the write still answers 0.
  EXPECT_EQ(0, instance_->ops->SetPropertyByName(instance_, attribute.s, three));
  kvi_release(got);
  kvi_release(three);
  kvi_release(four);
}

TEST_F(KVIInstanceTest, AFunctionNamedLikeAFieldSharesItsNumber) {
  KVIValue* result = nullptr;
  KVIException* e = nullptr;
  // Number 3 is the entry of the field a, which add_routines also marked as a method. The function
  // returns the constant 9 and no test code has written the field, so a 9 shows that the function
  // ran and the field was not read.
  ASSERT_EQ(0, instance_->ops->InvokeById(instance_, 3, nullptr, 0, &result, &e, nullptr));
  int32_t v = 0;
  EXPECT_EQ(0, result->ops->GetLong(result, &v));
  EXPECT_EQ(9, v) << "the method of entry a";
  kvi_release(result);
  ASSERT_EQ(0, instance_->ops->GetPropertyById(instance_, 3, &result)) << "and its property";
  kvi_release(result);
}

TEST_F(KVIInstanceTest, CallsPassArgumentsByValueAndByReference) {
  KVIValue* x = long_value(2);
  KVIValue* y = long_value(3);
  KVIArgument* args[] = {argument(x, KVI_BY_VALUE), argument(y, KVI_READONLY)};
  Text f("f");
  KVIValue* result = nullptr;
  KVIException* e = nullptr;
  ASSERT_EQ(0, instance_->ops->InvokeByName(instance_, f.s, args, 2, &result, &e, nullptr));
  EXPECT_EQ(nullptr, e);
  int32_t v = 0;
  EXPECT_EQ(0, result->ops->GetLong(result, &v));
  EXPECT_EQ(5, v);
  kvi_release(result);
  uint32_t null = 0;
  // The caller's own y is looked at here, not a value fetched from the argument: a read-only
  // argument works on the caller's value object, and a call that ran leaves it null. To use y
  // again, a test would have to set it first.
  EXPECT_EQ(0, y->ops->IsNull(y, &null));
  EXPECT_EQ(1u, null) << "a read-only argument's value went into the call";
  for (KVIArgument* a : args) kvi_release(a);

  // By reference: the routine writes into the caller's value object.
  KVIValue* r = long_value(1);
  // r starts at 1, so the 42 read back can only come from h's assignment. No result pointer is
  // passed, which is allowed; h's return value 0 is dropped.
  KVIArgument* by_ref = argument(r, KVI_BY_REFERENCE);
  ASSERT_EQ(0, instance_->ops->InvokeById(instance_, number_of("h"), &by_ref, 1, nullptr, &e, nullptr));
  EXPECT_EQ(0, r->ops->GetLong(r, &v));
  EXPECT_EQ(42, v);
  kvi_release(by_ref);

  // A by-value string is NULL afterwards.
  KVIValue* t = nullptr;
  ASSERT_EQ(0, CreateKVIValue(17, session_iface_, &t));
  Text word("word");
  ASSERT_EQ(0, t->ops->SetString(t, word.s));
  KVIArgument* by_value = argument(t, KVI_BY_VALUE);
  // The value is fetched from the argument before the call and checked after it, since it is the
  // argument's value that the call empties. The fetched pointer has its own reference and is
  // released below.
  KVIValue* inner = nullptr;
  ASSERT_EQ(0, by_value->ops->GetValue(by_value, &inner));
  ASSERT_EQ(0, instance_->ops->InvokeById(instance_, number_of("s"), &by_value, 1, &result, &e, nullptr));
  EXPECT_EQ(0, inner->ops->IsNull(inner, &null));
  EXPECT_EQ(1u, null);
  kvi_release(inner);
  kvi_release(result);
  kvi_release(by_value);
  for (KVIValue* value : {x, y, r, t}) kvi_release(value);
}

TEST_F(KVIInstanceTest, OverloadsAreChosenByTheArguments) {
  Text g("g");
  // A long reaches g(long), inherited from u_base, and answers 1; a string reaches g(string) of
  // u_calc itself and answers 2. Both go through the one entry g, so the name alone does not
  // decide which routine runs.
  for (auto [kind, expected] : {std::pair{8, 1}, std::pair{17, 2}}) {
    KVIValue* value = nullptr;
    ASSERT_EQ(0, CreateKVIValue(kind, session_iface_, &value));
    if (kind == 8) value->ops->SetLong(value, 5);
    else {
      Text text("x");
      value->ops->SetString(value, text.s);
    }
    KVIArgument* a = argument(value, KVI_BY_VALUE);
    KVIValue* result = nullptr;
    ASSERT_EQ(0, instance_->ops->InvokeByName(instance_, g.s, &a, 1, &result, nullptr, nullptr)) << kind;
    int32_t v = 0;
    EXPECT_EQ(0, result->ops->GetLong(result, &v));
    EXPECT_EQ(expected, v) << kind;
    kvi_release(result);
    kvi_release(a);
    kvi_release(value);
  }
}

// The name g passes the member lookup because it has public overloads; the refusal comes later,
// when the double selects u_middle's private g(double). That is why the text is "No matching
// method" and not "No method for member name". Had the private routine run, the result would have
// been 3.
TEST_F(KVIInstanceTest, APrivateOverloadIsNeverCalled) {
  KVIValue* value = nullptr;
  ASSERT_EQ(0, CreateKVIValue(12, session_iface_, &value));
  ASSERT_EQ(1, value->ops->SetDouble(value, 1.5));  // the setter that answers 1
  KVIArgument* a = argument(value, KVI_BY_VALUE);
  Text g("g");
  KVIValue* result = nullptr;
  KVIException* e = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, g.s, &a, 1, &result, &e, nullptr));
  EXPECT_EQ(nullptr, result);
  EXPECT_EQ("No matching method", message_of(e)) << "the arguments choose the private g(double)";
  double kept = 0;
  // Unlike the by-value string of a completed call, which is null afterwards, this value still
  // holds 1.5: arguments are given up only when a routine is really entered.
  EXPECT_EQ(0, value->ops->GetDouble(value, &kept));
  EXPECT_EQ(1.5, kept) << "a call that did not run leaves its arguments as they were";
  kvi_release(a);
  kvi_release(value);
}

// Goes through the points at which a call can fail before any script code runs: a malformed name,
// a name or number without a method, arguments that match no overload, and an argument that cannot
// be converted. The variable e is reset each time because message_of has released what it pointed
// to.
TEST_F(KVIInstanceTest, FailuresComeBackAsExceptionTexts) {
  KVIException* e = nullptr;
  Text missing("nothere"), null_name(nullptr), event("ue_done"), f("f");
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, missing.s, nullptr, 0, nullptr, &e, nullptr));
  EXPECT_EQ("No method for member name", message_of(e));
  e = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, null_name.s, nullptr, 0, nullptr, &e, nullptr));
  EXPECT_EQ("Badly formed member name value", message_of(e));
  e = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, event.s, nullptr, 0, nullptr, &e, nullptr));
  EXPECT_EQ("No method for member name", message_of(e)) << "events are no members";
  e = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeById(instance_, 77, nullptr, 0, nullptr, &e, nullptr));
  EXPECT_EQ("No method for the member id", message_of(e));
  e = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, f.s, nullptr, 0, nullptr, &e, nullptr));
  EXPECT_EQ("No matching method", message_of(e)) << "f needs two arguments";
  e = nullptr;
  // An argument without a value: its index comes back.
  KVIValue* one = long_value(1);
  KVIArgument* good = argument(one, KVI_BY_VALUE);
  KVIArgument* args[] = {good, nullptr};
  // Starts at a value that is no valid index for two arguments, so the 1 checked below must have
  // been written by the call. The index counts from 0: args[1] is the null one.
  uint32_t failed = 99;
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, f.s, args, 2, nullptr, &e, &failed));
  EXPECT_EQ("Argument conversion failed", message_of(e));
  EXPECT_EQ(1u, failed);
  kvi_release(good);
  kvi_release(one);
}

// boom divides 1.0 by 0.0 whatever its argument is, so the call fails each time, and chosen_error
// decides what the failure says. The description is built as "text : number :", with a default
// text in place of an empty one.
TEST_F(KVIInstanceTest, ARuntimeErrorBecomesTheThreadsErrorInformation) {
  ctx_->error_hook = chosen_error;
  struct Case {
    const char* text;
    uint16_t number;
    const char* description;
  } cases[] = {
      {"division by zero", 13, "division by zero : 13 :"},
      {"", 13, "Unknown Signaled By Component : 13 :"},
      {"x", 65535, "x : -1 :"},  // the number is signed
  };
  for (const Case& c : cases) {
    g_error_text = c.text;
    g_error_number = c.number;
    // Clears what an earlier pass or call may have left on the thread, so that the description
    // read below belongs to this call.
    SetErrorInfo(0, nullptr);
    KVIValue* x = long_value(4);
    KVIArgument* a = argument(x, KVI_BY_VALUE);
    Text boom("boom");
    // Neither an exception nor an index pointer is passed: the failure is reported by the return
    // code and the thread's error information alone.
    EXPECT_EQ(KVRESULT_FAIL, instance_->ops->InvokeByName(instance_, boom.s, &a, 1, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(c.description) + "|Korvanthemis Generated Component", description_of_thread_error());
    // The test clears the context's stop flag and error number itself, so that the next call
    // starts without the previous failure.
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
    kvi_release(a);
    kvi_release(x);
  }
  // Nothing stays registered once the call is over.
  void* left = nullptr;
  EXPECT_NE(S_OK, ctx_->host_context->lpVtbl->QueryService(ctx_->host_context, (const IID*)&IID_KVIInstance, &left));
  // A long text is cut to 255 characters.
  g_error_text = std::string(300, 'e');
  KVIValue* x = long_value(4);
  KVIArgument* a = argument(x, KVI_BY_VALUE);
  Text boom("boom");
  instance_->ops->InvokeByName(instance_, boom.s, &a, 1, nullptr, nullptr, nullptr);
  // The limit covers the whole description, not just the script's text: 300 characters plus the
  // number part come out as 255 in total. The 1 is the separator added by the helper and the 32 is
  // the length of the source name, which makes 288.
  EXPECT_EQ(255u + 1 + 32, description_of_thread_error().size());
  ctx_->stop = 0;
  ctx_->rt_error_id = 0;
  kvi_release(a);
  kvi_release(x);
}

TEST_F(KVIInstanceTest, InterfacesTwinsAndTheBindingOfTheThread) {
  KVIInstanceRuntime* runtime = nullptr;
  ASSERT_EQ(0, kvi_query(instance_, &IID_KVIInstanceRuntime, (void**)&runtime));
  uint32_t in = 0;
  EXPECT_EQ(0, runtime->ops->IsInRuntime(runtime, ctx_, &in));
  EXPECT_EQ(1u, in);
  EXPECT_EQ(0, runtime->ops->IsInRuntime(runtime, nullptr, &in));
  EXPECT_EQ(0u, in);
  void* object = nullptr;
  EXPECT_EQ(0, runtime->ops->GetObjectInstance(runtime, &object));
  EXPECT_NE(nullptr, object);
  void* dispatch = &dispatch;
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(instance_, &IID_KVIAutomationObject, &dispatch)) << "no automation object";
  EXPECT_EQ(KVRESULT_FAIL, kvi_query(instance_, &IID_KVIArray, &dispatch));
  // A twin is a second wrapper with a count of its own around the same object. Its count reaches 0
  // while instance_ stays usable, as the property read further down shows.
  KVIInstance* twin = nullptr;
  ASSERT_EQ(0, instance_->ops->CreateTwin(instance_, &twin));
  KVIInstanceRuntime* twin_runtime = nullptr;
  ASSERT_EQ(0, kvi_query(twin, &IID_KVIInstanceRuntime, (void**)&twin_runtime));
  void* same = nullptr;
  twin_runtime->ops->GetObjectInstance(twin_runtime, &same);
  EXPECT_EQ(object, same);
  kvi_release(twin_runtime);
  EXPECT_EQ(0u, kvi_release(twin)) << "the twin's end leaves the object to the first wrapper";
  KVISession* session = nullptr;
  EXPECT_EQ(0, instance_->ops->GetSession(instance_, &session));
  EXPECT_EQ(session_iface_, session);
  kvi_release(session);
  // The thread's binding before an operation comes back after it.
  rt_move_thread(nullptr);
  Text a("a");
  KVIValue* got = nullptr;
  // The thread has just been unbound, so the read succeeds only if the operation binds the
  // session's context itself. Afterwards the binding must be null again and not ctx_.
  ASSERT_EQ(0, instance_->ops->GetPropertyByName(instance_, a.s, &got));
  EXPECT_EQ(nullptr, rt_get_current_this());
  kvi_release(got);
  // Undoes the test's own unbinding, so that TearDown runs with the thread bound as SetUp left it.
  rt_move_thread(ctx_);
  kvi_release(runtime);
}

// Each hold raises the context's call_depth by one and each release lowers it by one, so holds
// nest: the first release still leaves one hold in force.
TEST_F(KVIInstanceTest, TheCollectorIsHeldOffUntilTheLastHoldGoes) {
  const uint32_t before = ctx_->call_depth;
  EXPECT_EQ(0, instance_->ops->HoldCollection(instance_));
  EXPECT_EQ(0, instance_->ops->HoldCollection(instance_));
  EXPECT_EQ(before + 2, uint32_t{ctx_->call_depth});
  EXPECT_EQ(0, instance_->ops->ReleaseCollection(instance_));
  EXPECT_EQ(0, instance_->ops->ReleaseCollection(instance_));
  EXPECT_EQ(before, uint32_t{ctx_->call_depth});
  // The lower bound can be tried only when the depth was 0 at the start. With a larger depth, one
  // more release would take away a level this test did not add.
  if (before == 0) {
    EXPECT_EQ(0, instance_->ops->ReleaseCollection(instance_));
    EXPECT_EQ(0u, uint32_t{ctx_->call_depth}) << "never below zero";
  }
  // The reserved slot answers nothing; the context is the session's.
  void* reserved = &reserved;
  EXPECT_EQ(0, instance_->ops->Reserved(instance_, &reserved));
  EXPECT_EQ(nullptr, reserved);
  KVIContext* context = nullptr;
  ASSERT_EQ(0, instance_->ops->GetContext(instance_, (void**)&context));
  ASSERT_NE(nullptr, context);
  kvi_release(context);
  EXPECT_EQ(KVRESULT_FAIL, instance_->ops->GetContext(instance_, nullptr));
}

TEST_F(KVIInstanceTest, AnAutomationHoldingObjectWithoutItsObjectIsNotWrapped) {
  const uint16_t resultset = kvtest::system_class(ctx_, "resultset");
  ASSERT_NE(OB_NO_CLASS, resultset);
  OB_OBJECT* object = ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, resultset));
  ASSERT_NE(nullptr, object);
  // Starts as a non-null pointer, so the null check below proves that the creator clears its out
  // parameter when it fails.
  KVIInstanceRuntime* wrapped = reinterpret_cast<KVIInstanceRuntime*>(&wrapped);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIInstanceRuntime(object, session_face_, &wrapped))
      << "a result set that holds no record set has no IDispatch";
  EXPECT_EQ(nullptr, wrapped);
  // No wrapper was made, so the object still belongs to the test, which has to destroy it.
  ob_destroy_obinst(ctx_, object);
}

// Builds a value straight from an object's address and class, takes an instance out of it and puts
// it back. Writing 7 through the instance handed out and reading it through instance_ shows that
// both wrap one object.
TEST_F(KVIInstanceTest, ValuesHandOutAndTakeObjectsOfTheirOwnRuntime) {
  KVIInstanceRuntime* runtime = nullptr;
  ASSERT_EQ(0, kvi_query(instance_, &IID_KVIInstanceRuntime, (void**)&runtime));
  void* object = nullptr;
  runtime->ops->GetObjectInstance(runtime, &object);
  kvi_release(runtime);
  const OB_CLASS_HNDL cls = ob_get_obinst_class_hndl(ctx_, (OB_OBJECT*)object);
  // The node keeps the object's address in a 32-bit word, and the class part of the handle says
  // what kind of object it is.
  OT_DATA_NODE item{(uint32_t)(uintptr_t)object, 0x0D00, (uint16_t)OB_HNDL_CLASS(cls)};
  KVIValueRuntime* made = nullptr;
  ASSERT_EQ(0, CreateKVIValueRuntime(&item, session_face_, &made));
  KVIValue* value = nullptr;
  ASSERT_EQ(0, kvi_query(made, &IID_KVIValue, (void**)&value));
  kvi_release(made);
  KVIInstance* out = nullptr;
  ASSERT_EQ(0, value->ops->GetObject(value, (void**)&out));
  Text a("a");
  KVIValue* seven = long_value(7);
  ASSERT_EQ(0, out->ops->SetPropertyByName(out, a.s, seven)) << "the instance handed out is the same object";
  KVIValue* got = nullptr;
  ASSERT_EQ(0, instance_->ops->GetPropertyByName(instance_, a.s, &got));
  int32_t v = 0;
  got->ops->GetLong(got, &v);
  EXPECT_EQ(7, v);
  kvi_release(got);
  EXPECT_EQ(0, value->ops->SetObject(value, out));
  // An instance of another runtime is refused.
  {
    obtest::Session other(kvtest::kRuntimeLibrary);
    const std::string library = scratch_.file("calc.kvl");
    const char* libraries[] = {library.c_str()};
    ASSERT_EQ(1, ob_set_liblist(other.ctx(), libraries, 1));
    ASSERT_EQ(1, ob_open_system_type_group(other.ctx()));
    KVISessionRuntime* other_face = nullptr;
    ASSERT_EQ(0, CreateKVISessionRuntime(other.ctx(), &other_face));
    KVIInstance* foreign = nullptr;
    ASSERT_EQ(0, other_face->ops->CreateInstanceForObject(other_face, nullptr, (void**)&foreign));
    EXPECT_EQ(KVRESULT_FAIL, value->ops->SetObject(value, foreign));
    // Both must be released inside this block, before the session they belong to ends with it.
    kvi_release(foreign);
    kvi_release(other_face);
    // Setting up the second session can leave the thread bound to that session's context; the
    // remaining checks work on the first one.
    rt_move_thread(ctx_);
  }
  KVIValue* number = long_value(1);
  EXPECT_EQ(KVRESULT_FAIL, number->ops->GetObject(number, (void**)&out)) << "a long holds no object";
  EXPECT_EQ(KVRESULT_FAIL, number->ops->SetObject(number, instance_));
  kvi_release(out);
  kvi_release(seven);
  kvi_release(number);
  kvi_release(value);
}

// A host's service lookup: "Keyword" is a new u_calc made for the
// caller, which it remembers; every other name has none.
struct ServiceHost {
  // Must stay the first member: host_service receives a pointer to face and casts it back to the
  // whole ServiceHost.
  KvServiceProvider face;
  OB_OBJECT* caller = nullptr;
};
HRESULT STDMETHODCALLTYPE host_query(KvServiceProvider*, const GUID*, void**) { return E_NOINTERFACE; }
// Serves as both counting functions of the table. The host lives on the test's stack, so its
// lifetime does not depend on the count and a constant is enough.
ULONG STDMETHODCALLTYPE host_count(KvServiceProvider*) { return 1; }
HRESULT STDMETHODCALLTYPE host_service(KvServiceProvider* self, obThis* ctx, const char* name, OB_OBJECT* caller,
                                       OB_OBJECT** out) {
  // Recorded before the name is checked, so the caller is remembered for refused names as well.
  reinterpret_cast<ServiceHost*>(self)->caller = caller;
  *out = nullptr;
  if (strcmp(name, "Keyword") != 0) return E_FAIL;
  void* made = nullptr;
  rt_create_obinst(ctx, "u_calc", &made);
  *out = static_cast<OB_OBJECT*>(made);
  return made ? S_OK : E_FAIL;
}
// The order is fixed by the interface: query, the two counting functions, then the service lookup.
const KvServiceProviderVtbl kHostTable = {host_query, host_count, host_count, host_service};

TEST_F(KVIInstanceTest, AContextHandsOutItsServicesAsInstances) {
  ServiceHost host{{&kHostTable}};
  KVIContextProvider* provider_face = nullptr;
  ASSERT_EQ(0, CreateKVIContextRuntime(&host.face, &provider_face));
  KVIContext* context = nullptr;
  ASSERT_EQ(0, kvi_query(provider_face, &IID_KVIContext, (void**)&context));
  kvi_release(provider_face);
  Text keyword("Keyword"), other("Internet");
  KVIInstance* service = nullptr;
  // The requester is passed as an instance, but the provider receives the object it wraps, which
  // is why host.caller is compared with the result of GetObjectInstance below.
  ASSERT_EQ(0, context->ops->GetContextService(context, session_iface_, keyword.s, instance_, (void**)&service));
  KVIInstanceRuntime* runtime = nullptr;
  ASSERT_EQ(0, kvi_query(instance_, &IID_KVIInstanceRuntime, (void**)&runtime));
  void* requester = nullptr;
  runtime->ops->GetObjectInstance(runtime, &requester);
  kvi_release(runtime);
  EXPECT_EQ(requester, host.caller) << "the provider is told who asks";
  EXPECT_NE(0u, [&] {
    Text f("f");
    uint32_t n = 0;
    service->ops->GetMemberIds(service, &f.s, 1, &n);
    return n;
  }()) << "the service is an instance of the session";
  // The caller's reference is the only one: neither the context nor the session keeps the service
  // instance alive.
  EXPECT_EQ(0u, kvi_release(service));
  // Four refusals follow from here on: a name the provider turns down, a missing requester, a
  // missing session, and finally a context made without a provider. That last context can be
  // created; just its lookups fail.
  EXPECT_EQ(KVRESULT_FAIL, context->ops->GetContextService(context, session_iface_, other.s, instance_, (void**)&service));
  EXPECT_EQ(KVRESULT_FAIL, context->ops->GetContextService(context, session_iface_, keyword.s, nullptr, (void**)&service));
  EXPECT_EQ(KVRESULT_FAIL, context->ops->GetContextService(context, nullptr, keyword.s, instance_, (void**)&service));
  kvi_release(context);
  // A context without a provider has no services.
  ASSERT_EQ(0, CreateKVIContextRuntime(nullptr, &provider_face));
  ASSERT_EQ(0, kvi_query(provider_face, &IID_KVIContext, (void**)&context));
  EXPECT_EQ(KVRESULT_FAIL, context->ops->GetContextService(context, session_iface_, keyword.s, instance_, (void**)&service));
  kvi_release(context);
  kvi_release(provider_face);
}

TEST(KVIExceptionTest, MessagesAreHeldCountedAndCloned) {
  KVIException* e = nullptr;
  ASSERT_EQ(0, CreateKVIException(nullptr, &e));
  KVIString* m = nullptr;
  ASSERT_EQ(0, e->ops->GetMessage(e, &m));
  EXPECT_EQ(nullptr, kvi_string_text(m)) << "a new exception holds a null text";
  Text text("went wrong");
  // This additional reference is given back last so that the count can be read. By then the
  // exception, its clone and both getters have let go of theirs, so the release answers 1, the
  // reference text still has.
  kvi_addref(text.s);
  KVIString* held = text.s;
  ASSERT_EQ(0, e->ops->SetMessage(e, text.s));
  // The out pointer held the old message: it is let go of.
  ASSERT_EQ(0, e->ops->GetMessage(e, &m));
  EXPECT_EQ(text.s, m);
  // A refused null leaves the message in place: the clone made next still carries the earlier one.
  EXPECT_EQ(KVRESULT_FAIL, e->ops->SetMessage(e, nullptr));
  KVIException* copy = nullptr;
  ASSERT_EQ(0, e->ops->Clone(e, &copy));
  KVIString* copied = nullptr;
  ASSERT_EQ(0, copy->ops->GetMessage(copy, &copied));
  EXPECT_EQ(held, copied) << "the clone holds the same message";
  kvi_release(copied);
  kvi_release(m);
  EXPECT_EQ(0u, kvi_release(copy));
  EXPECT_EQ(0u, kvi_release(e));
  EXPECT_EQ(1u, kvi_release(held)) << "only the test's own reference is left";
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIException(nullptr, nullptr));
}

TEST(KVIInstanceCreators, RefuseMissingArguments) {
  // Points at itself to be non-null, so the check after the failed call shows that the out
  // parameter was cleared. No fixture is needed, as these calls are refused before a session comes
  // into play.
  KVIInstance* out = reinterpret_cast<KVIInstance*>(&out);
  Text name("u_calc");
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIInstance(name.s, nullptr, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIInstance(nullptr, nullptr, nullptr));
  KVIInstanceRuntime* wrapped = reinterpret_cast<KVIInstanceRuntime*>(&wrapped);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIInstanceRuntime(nullptr, nullptr, &wrapped));
  EXPECT_EQ(nullptr, wrapped);
}

}  // namespace
