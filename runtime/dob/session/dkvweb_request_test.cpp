// A server application answering web requests over a "Winsock" listener,
// driven by the independent gateway of tools/dobpeer (web.py): every
// request runs in a fresh session of the process manager whose application
// object's connectionbegin may refuse it; the method's string or blob
// result, or an error text, comes back, and the connection closes.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obprocmgr.h"
#include "core/api/obroutine.h"
#include "core/api/rtexec.h"
#include "core/api/rtrunctl.h"
#include "core/api/rtvmstate.h"
#include "dob/api/dkvsess.h"
#include "dob/api/dkvweb.h"
#include "dob/smi/smi_test_support.h"
#include "dob/transports/frame_peer.h"
#include "dob/transports/transport_test_support.h"
#include "ob_session.h"
#include "pasm.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "shdbg.h"

namespace {

// The application: a_web lets every request in, a_refuse none, a_broken
// fails in its connectionbegin; each event and method leaves its digit in
// gl_trail (1 connectionbegin, 2 a method, 3 connectionend).
std::string Trail(int digit) {
  return "    push_shared_var_lv gl_trail\n    push_shared_var gl_trail\n    push_const_long 10\n    mult_long\n"
         "    push_const_long " + std::to_string(digit) + "\n    add_long\n    assign_long 0\n";
}

// A division by zero, the runtime error of a script.
constexpr const char* kDivideByZero = "    push_const_long 1\n    push_const_long 0\n    div_long\n    pop_n_times 1\n";

std::string Application(const std::string& name, int answer, bool fails = false) {
  const std::string args = "(string userid, string password, string connectstring)";
  return "class " + name + " : application\n"
         "  event long connectionbegin" + args + "\n" + Trail(1) + (fails ? kDivideByZero : "") +
         "    push_const_long " + std::to_string(answer) + "\n    return 1, 0\n  end\n"
         "  event long connectionend" + args + "\n" + Trail(3) +
         "    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

std::string Program(const std::string& library) {
  return "group \"" + library + "\" \"web.pbg\"\n"
         "global long gl_trail, gl_round\n" +
         Application("a_web", 1) + Application("a_refuse", 0) + Application("a_broken", 1, true) +
         "class u_base : nonvisualobject\n"
         "  function string of_twice(string as_a)\n    push_local_var as_a\n    return 1, 0\n  end\n"
         "endclass\n"
         "class u_web : u_base\n"
         "  function string of_join(string as_a, string as_b)\n" + Trail(2) +
         "    push_local_var as_a\n    push_const_string \"|\"\n    copy_const_string 1\n    cat_string\n    pop_pop\n"
         "    push_local_var as_b\n    cat_string\n    pop_pop\n    return 1, 0\n  end\n"
         "  function string of_count(long al_n)\n" + Trail(2) +
         "    push_local_var al_n\n    push_const_long 13\n    eq_long\n    jumpfalse other\n"
         "    push_const_string \"thirteen\"\n    copy_const_string 1\n    return 1, 0\n  other:\n"
         "    push_const_string \"other\"\n    copy_const_string 1\n    return 1, 0\n  end\n"
         "  function string of_twice(long al_a)\n    push_const_string \"long\"\n    copy_const_string 1\n    return 1, 0\n  end\n"
         "  function long of_trail()\n    push_shared_var gl_trail\n    return 1, 0\n  end\n"
         "  function string of_hello()\n" + Trail(2) + "    push_const_string \"hello\"\n    copy_const_string 1\n"
         "    return 1, 0\n  end\n"
         "  function string of_ref(ref string as_a)\n    push_const_string \"ref\"\n    copy_const_string 1\n"
         "    return 1, 0\n  end\n"
         "  function long of_number()\n    push_const_long 1\n    return 1, 0\n  end\n"
         "  private function string of_hidden()\n    push_const_string \"hidden\"\n    copy_const_string 1\n    return 1, 0\n  end\n"
         "  event string ue_event()\n    push_const_string \"event\"\n    copy_const_string 1\n    return 1, 0\n  end\n"
         "  function string of_fail()\n" + kDivideByZero + "    push_const_string \"never\"\n    copy_const_string 1\n    return 1, 0\n  end\n"
         "  function blob of_part(blob ab_data)\n    local blob lb_empty\n" + Trail(2) +
         "    push_shared_var_lv gl_round\n    push_shared_var gl_round\n    push_const_long 1\n    add_long\n"
         "    assign_long 0\n    push_shared_var gl_round\n    push_const_long 1\n    eq_long\n"
         "    jumpfalse last\n    push_local_var ab_data\n    return 1, 0\n  last:\n"
         "    push_local_var lb_empty\n    return 1, 0\n  end\n"
         "  function blob of_stream(blob ab_data)\n    local blob lb_empty\n" + Trail(2) +
         "    push_shared_var_lv gl_round\n    push_shared_var gl_round\n    push_const_long 1\n    add_long\n"
         "    assign_long 0\n    push_shared_var gl_round\n    push_const_long 3\n    le_long\n"
         "    jumpfalse last\n    push_local_var ab_data\n    return 1, 0\n  last:\n"
         "    push_local_var lb_empty\n    return 1, 0\n  end\n"
         "endclass\n";
}

struct World {
  std::string library;
  std::string application;  // the class of the sessions' application object, or empty
  std::atomic<long> trail{-1};
  std::atomic<int> sessions{0};
};
World& world() {
  static World w;
  return w;
}

// A runtime over the program's library whose application object is of the
// world's application class.
obThis* KVAPI make_runtime(HINSTANCE, const char*, char**, uint32_t, int32_t, KVSTG_POOL* pool, obThis*) {
  obThis* ctx = ob_mgr_init_ex(sh_dbg_init(pool), pool, kvtest::kRuntimeLibrary);
  if (!ctx) return nullptr;
  const char* libs[] = {world().library.c_str()};
  if (!kvtest::open_runtime_group(ctx) || ob_set_liblist(ctx, libs, 1) != 1) {
    ob_mgr_terminate(ctx);
    return nullptr;
  }
  rt_vm_state(ctx)->error_no_box = 1;
  ctx->appl_library = kvstg_strdup(pool, world().library.c_str(), nullptr);
  ctx->appl_entry = kvstg_strdup(pool, "web.pbg", nullptr);
  OB_GROUP* group = nullptr;
  uint16_t cls = OB_NO_CLASS;
  if (!world().application.empty() && ob_class_to_create(ctx, world().application.c_str(), &group, &cls) == 0) {
    OB_OBJECT* app = ob_create_obinst(ctx, OB_HNDL(group->group_id, cls));
    if (app) rt_set_class_handle(ctx, OB_HNDL(group->group_id, cls), app);
  }
  ++world().sessions;
  return ctx;
}

// Before the runtime ends, what its scripts left in gl_trail.
void KVAPI end_runtime(obThis* ctx) {
  OB_GROUP* group = nullptr;
  uint16_t cls = OB_NO_CLASS;
  obThis* before = rt_get_current_this();
  rt_move_thread(ctx);
  OB_OBJECT* o = ob_class_to_create(ctx, "u_web", &group, &cls) == 0 ? ob_create_obinst(ctx, OB_HNDL(group->group_id, cls))
                                                                     : nullptr;
  if (o && rtRoutineExecByName(ctx, "of_trail", 0, o, RT_MODE_OBJECT, 0, nullptr, 0, RT_KIND_FUNCTION, 1) == RT_EXEC_RAN)
    world().trail = static_cast<long>(static_cast<int32_t>(rtReturnValGet(ctx)->item.value));
  rtReturnValFree(ctx);
  if (o) ob_destroy_obinst(ctx, o);
  rt_move_thread(before);
  rt_set_class_handle(ctx, 0, nullptr);
  auto* trace = ctx->trace;
  ob_mgr_terminate(ctx);
  sh_dbg_term(trace);
}

const OB_RUNTIME_HOOKS kHooks = {make_runtime, end_runtime, nullptr};

SMI_SERVICE_MANAGER* Manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

using Lines = std::vector<std::string>;

// A request, the gateway's lines and what the scripts left in gl_trail.
struct WebCase {
  const char* what;
  std::string request;
  Lines expected;
  long trail;
};

class WebRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.opened());
    std::string error;
    world().library = scratch_.file("web.kvl");
    world().application = "a_web";
    world().trail = -1;
    const char* libraries[] = {world().library.c_str()};
    ASSERT_EQ(ob_set_liblist(main_.ctx(), libraries, 1), 1);
    obtest::Assembly a = pasm_assemble(main_.ctx(), Program(world().library), &error);
    ASSERT_TRUE(a.ok) << error;
    // The classes are declared global, as the compiler declares a
    // library's classes.
    for (const auto& [name, sys] : {std::pair<const char*, uint16_t>{"a_web", OB_SYS_APPLICATION},
                                    {"a_refuse", OB_SYS_APPLICATION}, {"a_broken", OB_SYS_APPLICATION},
                                    {"u_base", OB_SYS_USEROBJECT},
                                    {"u_web", OB_SYS_USEROBJECT}})
      ASSERT_NE(ob_add_glbsym_class(main_.ctx(), a.group, name, OB_GLB_DECL, 0, a.group_id, a.classes.at(name), sys),
                OB_NO_INDEX);
    ASSERT_EQ(pasm_write_library(main_.ctx(), a.group_id), 0);
    previous_ = ob_set_runtime_hooks(&kHooks);
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    Manager()->SetService(0, nullptr);
    dkvsess_register_factory(Manager());
    ASSERT_EQ(0, transporttest::LoopbackListener(Manager(), &port_, &listener_));
    log_ = scratch_.file("web.log");
    ASSERT_EQ(listener_->SetTraceOptions(("WebKv=1,Log=\"" + log_ + "\"").c_str()), 0);
    ASSERT_EQ(0, listener_->StartListening(0));
  }
  void TearDown() override {
    if (listener_) {
      listener_->StopListening();
      listener_->CloseAllConnections();
      listener_->Release();
    }
    Manager()->SetService(0, nullptr);
    WSACleanup();
    ob_destroy_process_mgr();
    ob_free_process_mgr();
    ob_set_runtime_hooks(previous_);
  }
  // The gateway's lines for the request (JSON, see web.py).
  std::vector<std::string> Ask(const std::string& request, const char* mode = "connect") {
    transporttest::FramePeer peer;
    EXPECT_TRUE(peer.Start({mode, port_, request}, "web.py"));
    return peer.Rest();
  }
  void ExpectAnswers(const std::vector<WebCase>& cases) {
    for (const WebCase& c : cases) {
      world().trail = -1;
      EXPECT_EQ(Ask(c.request), c.expected) << c.what;
      EXPECT_EQ(world().trail, c.trail) << c.what;
    }
  }
  std::string Log() {
    std::ifstream in(log_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession main_{kvtest::kRuntimeLibrary};
  const OB_RUNTIME_HOOKS* previous_ = nullptr;
  SMI_LISTENER* listener_ = nullptr;
  std::string port_, log_;
};


TEST_F(WebRequests, AStringMethodAnswersOnceAndTheConnectionCloses) {
  ExpectAnswers({
      {"by name", R"({"class":"u_web","method":"of_join","user":[["as_b","2"],["as_a","1"]],"cgi":[]})",
       {"string sf=1 seq=ok \"1|2\"", "closed"}, 123},
      {"names ignore case, the first of repeated values",
       R"({"class":"U_WEB","method":"OF_Join","user":[["AS_A","x"],["as_a","y"],["As_B","z"]],"cgi":[]})",
       {"string sf=1 seq=ok \"x|z\"", "closed"}, 123},
      {"positional once one is unnamed, CGI first by name",
       R"({"class":"u_web","method":"of_join","user":[[null,"p"],["","q"]],"cgi":[["as_a","c"]]})",
       {"string sf=1 seq=ok \"c|p\"", "closed"}, 123},
      {"a parameter without argument is NULL", R"({"class":"u_web","method":"of_join","user":[["as_a","a"]],"cgi":[]})",
       {"string sf=1 seq=ok null", "closed"}, 123},
      {"a long", R"({"class":"u_web","method":"of_count","user":[["al_n","13"]],"cgi":[]})",
       {"string sf=1 seq=ok \"thirteen\"", "closed"}, 123},
      {"no arguments, no parameters", R"({"class":"u_web","method":"of_hello"})",
       {"string sf=1 seq=ok \"hello\"", "closed"}, 123},
  });
  const std::string log = Log();
  EXPECT_NE(log.find("DKV70 Web KV: Execute Request : class(u_web), Method(of_join) \r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("            User Arguments (2)\r\n"), std::string::npos);
  EXPECT_NE(log.find("            CGI Arguments (1)\r\n"), std::string::npos);
  EXPECT_NE(log.find("                <noName>='p'\r\n"), std::string::npos);
  EXPECT_NE(log.find("          : Sent String return value\r\n"), std::string::npos);
}

TEST_F(WebRequests, ABlobMethodRunsUntilItReturnsAnEmptyPart) {
  EXPECT_EQ(Ask(R"({"class":"u_web","method":"of_part","user":[["ab_data","0123456789"]],"cgi":[]})"),
            (Lines{"blob sf=1 seq=ok " + std::string("30313233343536373839") + " more 1", "blob sf=1 seq=ok  more 0",
                   "closed"}));
  EXPECT_EQ(world().trail, 1223);
  const std::string log = Log();
  EXPECT_NE(log.find("          : Sent Blob return value, bMoreData(TRUE)\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("          : Sent Blob return value, bMoreData(FALSE)\r\n"), std::string::npos);
}

TEST_F(WebRequests, FailuresAreAnsweredWithTheirText) {
  ExpectAnswers({
      {"no such class", R"({"class":"u_none","method":"of_join"})",
       {"error sf=0 seq=ok \"Could not create remote Korvanthemis object 'u_none'\"", "closed"}, 1},
      {"a system class", R"({"class":"nonvisualobject","method":"classname"})",
       {"error sf=0 seq=ok \"Could not create remote Korvanthemis object 'nonvisualobject'\"", "closed"}, 1},
      {"no such method", R"({"class":"u_web","method":"of_none"})",
       {"error sf=0 seq=ok \"Remote Korvanthemis method 'of_none' not found in object 'u_web'\"", "closed"}, 1},
      {"a private function", R"({"class":"u_web","method":"of_hidden"})",
       {"error sf=0 seq=ok \"Remote Korvanthemis method 'of_hidden' not found in object 'u_web'\"", "closed"}, 1},
      {"an event", R"({"class":"u_web","method":"ue_event"})",
       {"error sf=0 seq=ok \"Remote Korvanthemis method 'ue_event' not found in object 'u_web'\"", "closed"}, 1},
      {"overloaded", R"({"class":"u_web","method":"of_twice"})",
       {"error sf=0 seq=ok \"Multiple versions of remote method 'of_twice' in object 'u_web'\"", "closed"}, 1},
      {"a long result", R"({"class":"u_web","method":"of_number"})",
       {"error sf=0 seq=ok \"Korvanthemis method needs to return a string or blob, method 'of_number' in object "
        "'u_web'\"",
        "closed"},
       1},
      {"a runtime error", R"({"class":"u_web","method":"of_fail"})",
       {"error sf=0 seq=ok \"Runtime error calling method 'of_fail' in object 'u_web'\"", "closed"}, 1},
      {"a by-reference parameter", R"({"class":"u_web","method":"of_ref","user":[["as_a","x"]]})",
       {"error sf=0 seq=ok \"Could not convert argument 'as_a' of method 'of_ref' in object 'u_web'\"", "closed"}, 1},
      {"letters after the digits", R"({"class":"u_web","method":"of_count","user":[["al_n","12abc"]]})",
       {"error sf=0 seq=ok \"Could not convert argument 'al_n' of method 'of_count' in object 'u_web'\"", "closed"}, 1},
  });  // the method does not run, connectionend does not fire
  EXPECT_NE(Log().find("          : Sent Error return value 'Remote Korvanthemis method 'of_none' not found in object "
                       "'u_web''\r\n"),
            std::string::npos);
}

TEST_F(WebRequests, ARefusedOrFailedConnectionBeginIsAnsweredTwiceAndNothingRuns) {
  world().application = "a_refuse";
  EXPECT_EQ(Ask(R"({"class":"u_web","method":"of_join"})"),
            (Lines{"error sf=0 seq=ok \"Connect disallowed in ConnectionBegin() event. (trying to call method 'of_join' "
                   "in object 'u_web')\"",
                   "error sf=0 seq=ok \"Could not create remote Korvanthemis object 'u_web'\"", "closed"}));
  EXPECT_EQ(world().trail, 1);
  world().application = "a_broken";
  EXPECT_EQ(Ask(R"({"class":"u_web","method":"of_join"})"),
            (Lines{"error sf=0 seq=ok \"Runtime error calling ConnectionBegin for method 'of_join' in object 'u_web'\"",
                   "error sf=0 seq=ok \"Could not create remote Korvanthemis object 'u_web'\"", "closed"}));
  EXPECT_EQ(world().trail, 1);
  // Without an application object nothing is asked.
  world().application = "";
  EXPECT_EQ(Ask(R"({"class":"u_web","method":"of_join","user":[["as_a","a"],["as_b","b"]]})"),
            (Lines{"string sf=1 seq=ok \"a|b\"", "closed"}));
  EXPECT_EQ(world().trail, 2);
}

TEST_F(WebRequests, ABodyThatBreaksItsFormatIsAnsweredAndTheServerServesOn) {
  const std::string text = "0000000275" "00";  // "u"
  const char* kIncomplete = "メッセージが完全に送られませんでした";
  struct Case {
    const char* what;
    std::string body;
    const char* shown;
  } cases[] = {
      {"cut short", text, kIncomplete},
      {"a count beyond the body", text + text + "ffffffff", kIncomplete},
      {"an unterminated string", text + text + "00000001" "00000002" "6161" "00000000" "00000000", "E07"},
      {"a string of length 0", "00000000", "E07"},
  };
  const int sessions = world().sessions;
  for (const Case& c : cases) {
    transporttest::FramePeer peer;
    ASSERT_TRUE(peer.Start({"raw", port_, c.body}, "web.py"));
    const Lines lines = peer.Rest();
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0].rfind("error sf=0 seq=ok \"Error reading message '", 0), 0u) << c.what << ": " << lines[0];
    EXPECT_NE(lines[0].find(c.shown), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_EQ(lines[1], "closed") << c.what;
  }
  EXPECT_EQ(world().sessions, sessions) << "no session is made for an unreadable request";
  EXPECT_EQ(Ask(R"({"class":"u_web","method":"of_join","user":[["as_a","a"],["as_b","b"]]})"),
            (Lines{"string sf=1 seq=ok \"a|b\"", "closed"}));
}

TEST_F(WebRequests, APasswordArgumentNeverReachesTheTrace) {
  EXPECT_EQ(Ask(R"({"class":"u_web","method":"of_join","user":[["as_a","a"],["UserPassword","s3cret"]]})"),
            (Lines{"string sf=1 seq=ok null", "closed"}));
  const std::string log = Log();
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_NE(log.find("                UserPassword='********'\r\n"), std::string::npos) << log;
}

TEST_F(WebRequests, ANamedPipeCarriesTheRequestToo) {
  const transporttest::PrivatePipeFolder folder;
  SMI_LISTENER* pipes = nullptr;
  ASSERT_EQ(0, Manager()->CreateLocalListener(&pipes));
  pipes->SetProperty("__DriverName", "NamedPipes");
  pipes->SetProperty("__ApplicationName", "webkv");
  ASSERT_EQ(0, pipes->StartListening(0));
  transporttest::FramePeer peer;
  ASSERT_TRUE(peer.Start({"pipe", "webkv", R"({"class":"u_web","method":"of_join","user":[["as_a","a"],["as_b","b"]]})"},
                         "web.py"));
  EXPECT_EQ(peer.Rest(), (Lines{"string sf=1 seq=ok \"a|b\"", "closed"}));
  EXPECT_EQ(world().trail, 123);
  pipes->StopListening();
  pipes->CloseAllConnections();
  Manager()->RemoveListener(pipes);
}

// The method would give three parts; a connection that can send none
// ends the rounds after the first, and the failed invocation fires no
// connectionend.
TEST_F(WebRequests, BlobRoundsStopWhenAPartCannotBeSent) {
  SMI_CONNECTION* unlinked = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&unlinked), 0);
  const auto text = [](const char* t) { return std::string(1, '\0') + '\0' + '\0' + char(strlen(t) + 1) + t + '\0'; };
  SMIMSG* m = smi_new_message(0);
  dkvsess_write_request_header(m, DKV_REQ_EXEC_WEB_KV, 0);
  const std::string image = smitest::MessageImage(m) + text("u_web") + text("of_stream") + std::string(3, '\0') +
                            '\1' + text("ab_data") + text("part") + std::string(4, '\0');
  m->Release();
  SMIMSG* request = smitest::Received(image);
  uint8_t code = 0, version = 0;
  DataIter* reader = nullptr;
  ASSERT_EQ(dkvsess_read_header(request, &code, &version, &reader), 0);
  EXPECT_EQ(DKVWebExecuteRequest(request, version, reader, unlinked), SMI_E_NOT_CONNECTED);
  EXPECT_EQ(world().trail, 12);
  shmi_DataIter_Release(reader);
  request->Release();
  unlinked->Release();
}

// A listener whose connections are read by pooled threads serves the
// request on one of them and closes the connection from there.
TEST_F(WebRequests, APooledListenerServesTheRequestToo) {
  SMI_LISTENER* pooled = nullptr;
  const std::string port = transporttest::FreePort();
  ASSERT_EQ(0, Manager()->CreateLocalListener(&pooled));
  pooled->SetProperty("__DriverName", "Winsock");
  pooled->SetProperty("__Location", "127.0.0.1");
  pooled->SetProperty("__ApplicationName", port.c_str());
  pooled->SetProperty("ThreadPooling", "1");
  ASSERT_EQ(0, pooled->StartListening(0));
  for (int round = 0; round < 2; ++round) {
    transporttest::FramePeer peer;
    ASSERT_TRUE(peer.Start({"connect", port, R"({"class":"u_web","method":"of_part","user":[["ab_data","ab"]]})"},
                           "web.py"));
    EXPECT_EQ(peer.Rest(), (Lines{"blob sf=1 seq=ok 6162 more 1", "blob sf=1 seq=ok  more 0", "closed"})) << round;
  }
  pooled->StopListening();
  pooled->CloseAllConnections();
  pooled->Release();
}

}  // namespace
