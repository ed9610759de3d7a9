// The transaction context, its error log and component proxies: outside any
// transaction server (this test program's own state), and inside the
// application server through a stand-in of its dispatch library, loaded
// before detection in a process of its own (detection is kept once made).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "ole/api/kvroimodule.h"
#include "dob/api/ostconn.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

class TxnContextTest : public HandlerTest {
 protected:
  bool bool_of(Handler h, std::vector<OT_DATA_NODE> args = {}, bool* null = nullptr) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(OT_BOOLEAN, r.item.type);
    if (null) *null = is_null(r);
    return r.item.value != 0;
  }
  // The result of a handler whose result is a long on some paths and an
  // integer on others: its value, its type and null flag.
  struct Answer {
    int32_t value;
    uint16_t type;
    bool null;
  };
  Answer answer_of(Handler h, std::vector<OT_DATA_NODE> args) {
    OT_STACK_NODE r = call(h, std::move(args));
    const int32_t v = r.item.type == OT_INTEGER ? (int16_t)r.item.value : (int32_t)r.item.value;
    return {v, r.item.type, is_null(r)};
  }
  // An object variable of the class u_carthome, null, and the by-reference
  // argument that leads to it.
  struct ObjectRef {
    OT_DATA_NODE var;
    OT_REFPAK* pak;
    OT_DATA_NODE arg() const { return OT_DATA_NODE{word(pak), 0x0C80, var.type}; }
  };
  ObjectRef object_ref(const char* class_name) {
    if (asm_.group == nullptr) {
      std::string error;
      asm_ = pasm_assemble(ctx_,
                           "group \"txn.pbl\" \"txn.udo\"\n"
                           "class u_carthome\nendclass\n"
                           "class u_cart\nendclass\n",
                           &error);
      EXPECT_TRUE(asm_.ok) << error;
    }
    ObjectRef r{OT_DATA_NODE{0, 0x0C01, asm_.classes.at(class_name)}, nullptr};
    r.pak = ot_build_simple_refpak(ctx_, &r.var, asm_.group_id);
    return r;
  }
  void drop(ObjectRef& r) { ot_release_refpak(ctx_, r.pak); }
  obtest::Assembly asm_;
};

using Vote = int32_t(OBAPI*)(obThis*, uint32_t);

TEST_F(TxnContextTest, WithoutAServerEveryPathAnswersItsFailure) {
  EXPECT_EQ(0, int_of(fn_txnservice_which_server, {}));
  for (Vote vote : {fn_txnservice_set_complete, fn_txnservice_set_abort, fn_txnservice_enable_commit,
                    fn_txnservice_disable_commit})
    EXPECT_EQ(-1, int_of(vote, {}));
  EXPECT_FALSE(bool_of(fn_txnservice_is_in_txn));
  EXPECT_TRUE(bool_of(fn_txnservice_is_txn_aborted));
  EXPECT_FALSE(bool_of(fn_txnservice_is_security_enabled));
  bool null = false;
  EXPECT_FALSE(bool_of(fn_txnservice_is_caller_in_role, {stringv("managers")}, &null));
  EXPECT_FALSE(null);
  EXPECT_FALSE(bool_of(fn_txnservice_is_caller_in_role, {nullv(OT_STRING)}, &null));
  EXPECT_TRUE(null);
  // ole32.dll is never loaded here: no call context to impersonate with.
  EXPECT_EQ(-1, int_of(fn_txnservice_impersonate_client, {}));
  EXPECT_EQ(-1, int_of(fn_txnservice_revert_to_self, {}));
  EXPECT_FALSE(bool_of(fn_txnservice_is_impersonating));
  EXPECT_EQ(0, int_of(fn_txnservice_srvobj_create, {}));
  OT_STACK_NODE handle = call(fn_txnservice_log_create, {});
  EXPECT_EQ(OT_LONG, handle.item.type);
  EXPECT_EQ(0u, handle.item.value);
}

TEST_F(TxnContextTest, WithoutAServerComponentsAreNeitherMadeNorFound) {
  struct Case {
    Handler h;
    bool with_name;
    bool null_name;
    bool null_result;
  } cases[] = {
      {fn_txnservice_create_instance, true, false, false},
      {fn_txnservice_create_instance, true, true, true},
      {fn_txnservice_lookup, false, false, false},
      {fn_txnservice_lookup, true, false, false},
      {fn_txnservice_lookup, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.h == fn_txnservice_lookup ? "lookup" : "createinstance") << " name "
                                    << c.with_name << " null " << c.null_name);
    ObjectRef var = object_ref("u_cart");
    std::vector<OT_DATA_NODE> args{var.arg()};
    if (c.with_name) args.push_back(c.null_name ? nullv(OT_STRING) : stringv("./u_cart"));
    Answer a = answer_of(c.h, args);
    EXPECT_EQ(-1, a.value);
    EXPECT_EQ(OT_INTEGER, a.type);
    EXPECT_EQ(c.null_result, a.null);
    EXPECT_EQ(0u, var.var.value);
    EXPECT_EQ(0x0C01, var.var.flags);
    drop(var);
  }
}

TEST_F(TxnContextTest, LoggingOutsideAServerIsSilentAndSucceeds) {
  OB_OBJECT* none = nullptr;
  ot_set_arglist(ctx_, nullptr, nullptr);
  for (Handler h : {fn_txnservice_log_close, fn_txnservice_srvobj_destroy}) {
    ob_set_curr_rtinst_and_return(ctx_, none);
    EXPECT_EQ(1, h(ctx_, 0));
    ob_unset_curr_rtinst_and_return(ctx_);
  }
  OT_DATA_NODE text = stringv("text");
  ot_set_arglist(ctx_, &text, nullptr);
  ob_set_curr_rtinst_and_return(ctx_, none);
  EXPECT_EQ(1, fn_txnservice_log_report(ctx_, 1));
  ob_unset_curr_rtinst_and_return(ctx_);
  // The connection export binds no method and does nothing.
  EXPECT_EQ(0, fn_txnservice_get_local_connection(ctx_, 0));
}

TEST_F(TxnContextTest, CreatingAProxyLocallyRaisesItsError) {
  rt_vm_state(ctx_)->errors_absorbed = 1;
  ctx_->rt_error_id = 0;
  EXPECT_EQ(-1, int_of(fnLocalCorbaObjectError, {}));
  EXPECT_EQ(20595, +ctx_->rt_error_id);
  const char* message = rt_vm_state(ctx_)->rt_error_text;
  ASSERT_NE(message, nullptr);
  // "CORBA オブジェクト" in code page 932.
  EXPECT_NE(strstr(message, "CORBA \x83\x49\x83\x75\x83\x57\x83\x46\x83\x4E\x83\x67"), nullptr) << message;
  rt_vm_state(ctx_)->errors_absorbed = 0;
}

// The names a stand-in connection was asked to look up.
std::string g_looked_up;
int32_t KVAPI record_lookup(OB_LOCAL_SESSION*, const char* class_name, const char* component, OB_OBJECT** object) {
  g_looked_up += std::string(class_name) + ">" + component + ";";
  *object = nullptr;
  return -1;
}
int32_t KVAPI record_create(OB_LOCAL_SESSION*, const char* component, const char* class_name, OB_OBJECT** object) {
  g_looked_up += std::string("create ") + component + ">" + class_name + ";";
  *object = nullptr;
  return -1;
}

typedef const char*(KVAPI* Journal)(void);

// Under the stand-in server, in this process only: what each call answered
// and what the dispatch library was asked, one "name=answer[journal]" each.
std::string run_under_server(const std::function<void(std::string&)>& calls) {
  setenv("KVPATH", SYSFUNC_ODISPATCH_DIR, 1);
  HMODULE server = LoadLibraryA("libodispatch.dll");
  if (server == nullptr) return "not loaded";
  KVROI_TxnServerFigureOutWhich();
  std::string report;
  calls(report);
  return report;
}

class TxnServerTest : public TxnContextTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TxnContextTest::SetUp();
  }
  // The answer, then what the dispatch library was asked for it.
  static std::string asked(int32_t answer) { return std::to_string(answer) + "[" + journal() + "]"; }
  static std::string journal() {
    HMODULE server = GetModuleHandleA("libodispatch.dll");
    auto read = server ? (Journal)(void*)GetProcAddress(server, "odispatch_journal") : nullptr;
    return read ? read() : "<no journal>";
  }
  // Runs the calls in a process of its own under the stand-in server; the
  // report goes to standard error for the parent to match.
  void expect_report(std::function<void(std::string&)> calls, const std::string& pattern) {
    EXPECT_EXIT(
        {
          std::string report = run_under_server(calls);
          fprintf(stderr, "{%s}\n", report.c_str());
          fflush(stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), pattern);
  }
};

TEST_F(TxnServerTest, VotesAndStateGoToTheDispatchLibrary) {
  expect_report(
      [this](std::string& r) {
        r += "which=" + asked(int_of(fn_txnservice_which_server, {}));
        for (Vote vote : {fn_txnservice_set_complete, fn_txnservice_set_abort, fn_txnservice_enable_commit,
                          fn_txnservice_disable_commit})
          r += " " + asked(int_of(vote, {}));
        r += " in=" + std::to_string(bool_of(fn_txnservice_is_in_txn));
        r += " aborted=" + std::to_string(bool_of(fn_txnservice_is_txn_aborted));
      },
      "\\{which=1\\[\\] 1\\[OstCompleteWork;\\] 1\\[OstRollbackWork;\\] 1\\[OstContinueWork;\\] "
      "1\\[OstDisallowCommit;\\] in=1 aborted=0\\}");
}

TEST_F(TxnServerTest, RolesAndSecurityComeFromTheObjectContext) {
  expect_report(
      [this](std::string& r) {
        r += "security=" + asked(bool_of(fn_txnservice_is_security_enabled));
        for (const char* role : {"managers", "staff"})
          r += std::string(" ") + role + "=" + asked(bool_of(fn_txnservice_is_caller_in_role, {stringv(role)}));
      },
      // The role goes as a wide string with its byte length before it.
      "\\{security=1\\[Release;\\] managers=1\\[IsCallerInRole\\(16\\);Release;\\] "
      "staff=0\\[IsCallerInRole\\(10\\);Release;\\]\\}");
}

TEST_F(TxnServerTest, LogLinesGoToTheServersLogWithALineFeed) {
  expect_report(
      [this](std::string& r) {
        OT_DATA_NODE text = stringv("text");
        ot_set_arglist(ctx_, &text, nullptr);
        ob_set_curr_rtinst_and_return(ctx_, nullptr);
        r += asked(fn_txnservice_log_report(ctx_, 1));
        ob_unset_curr_rtinst_and_return(ctx_);
        OT_DATA_NODE none = nullv(OT_STRING);
        ot_set_arglist(ctx_, &none, nullptr);
        ob_set_curr_rtinst_and_return(ctx_, nullptr);
        r += " null " + asked(fn_txnservice_log_report(ctx_, 1));
        ob_unset_curr_rtinst_and_return(ctx_);
        OT_STACK_NODE handle = call(fn_txnservice_log_create, {});
        r += " handle=" + std::to_string(handle.item.value);
      },
      "\\{1\\[OstLog\\(1,text\n\\);\\] null 1\\[\\] handle=0\\}");
}

TEST_F(TxnServerTest, ALookupDerivesTheComponentFromTheDeclaredClass) {
  expect_report(
      [this](std::string& r) {
        const OSTCONN_CALLS calls{record_create, record_lookup};
        ostconn_set_calls(&calls);
        struct Case {
          const char* cls;
          const char* name;
        } cases[] = {{"u_carthome", nullptr}, {"u_cart", nullptr}, {"u_carthome", "shop/cart"}};
        for (const Case& c : cases) {
          ObjectRef var = object_ref(c.cls);
          std::vector<OT_DATA_NODE> args{var.arg()};
          if (c.name) args.push_back(stringv(c.name));
          Answer a = answer_of(fn_txnservice_lookup, args);
          r += std::to_string(a.value) + (a.type == OT_LONG ? "L " : "? ");
          drop(var);
        }
        ObjectRef var = object_ref("u_cart");
        Answer a = answer_of(fn_txnservice_create_instance, {var.arg(), stringv("shop/cart")});
        r += std::to_string(a.value) + (a.type == OT_LONG ? "L " : "? ") + g_looked_up;
        drop(var);
        ostconn_set_calls(nullptr);
      },
      "\\{-1L -1L -1L -1L u_carthome>\\./u_cart;u_cart>\\./u_cart;u_carthome>shop/cart;"
      "create shop/cart>u_cart;\\}");
}

}  // namespace
