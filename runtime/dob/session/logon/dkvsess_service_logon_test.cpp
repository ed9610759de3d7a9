// A server application in this process, its transport listening on
// "Winsock" and "NamedPipes", driven by the independent peer
// (tools/dobpeer/drive.py): the logon through the application's
// connectionbegin (privileges 0, 1, 2 and a failing script), instances and
// object calls on the client's own session, what only an administrator
// may do, hostile bodies, and the requests pipelined behind a refused
// logon, which never run. The program registers its own main session, so
// it runs apart from the other tests.
#include <gtest/gtest.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obthis.h"
#include "core/api/oblocalsession.h"
#include "core/api/obloader.h"
#include "core/api/obprocmgr.h"
#include "core/api/obproto.h"
#include "core/api/obsearch.h"
#include "core/api/otdllcall.h"
#include "core/api/otvalue.h"
#include "core/api/rtrunctl.h"
#include "core/api/rtvmstate.h"
#include "rtthread.h"
#include "dob/api/dkvlistener.h"
#include "dob/api/dkvsess.h"
#include "dob/transports/transport_test_support.h"
#include "kvsysclass.h"
#include "libloaderapi.h"
#include "ob_session.h"
#include "pasm.h"
#include "winsock.h"

namespace {

constexpr const char* kRuntime = KV_BIN_DIR "/kvvm70j.dll";

// The probe (below) records what the session's outside-call mode words
// hold where its scripts call it: connectionbegin (1), connectionend (2)
// and n_calc's of_probe (3).
#define PROBE_DECLARATION \
  "  external function long lf_probe(long al_code) library \"kvvm70j.dll\" alias \"dkvtest_outside_call\"\n"
#define PROBE(cls, code) "    push_const_long " #code "\n    eventcall " cls ".lf_probe, 1, 0, 0\n    pop\n"

// The server application: connectionbegin answers 2 for "admin", 0 for
// "nobody", a division by zero for "broken", else 1; n_calc is what
// clients make, with a public and a private function, an event and a
// public field.
const char* const kServer =
    "class srvapp : application\n"
    PROBE_DECLARATION
    "  event long connectionend(string userid, string password, string connectstring)\n"
    PROBE("srvapp", 2) "    push_const_long 0\n    return 1, 0\n"
    "  end\n"
    "  event long connectionbegin(string userid, string password, string connectstring)\n"
    PROBE("srvapp", 1)
    "    push_local_var userid\n    push_const_string \"admin\"\n    eq_string 0, 0\n    jumpfalse notadmin\n"
    "    push_const_long 2\n    return 1, 0\n"
    "  notadmin:\n"
    "    push_local_var userid\n    push_const_string \"nobody\"\n    eq_string 0, 0\n    jumpfalse notnobody\n"
    "    push_const_long 0\n    return 1, 0\n"
    "  notnobody:\n"
    "    push_local_var userid\n    push_const_string \"broken\"\n    eq_string 0, 0\n    jumpfalse plain\n"
    "    push_const_double 1.0\n    push_const_double 0.0\n    div_double\n    return 1, 0\n"
    "  plain:\n"
    "    push_const_long 1\n    return 1, 0\n"
    "  end\n"
    "endclass\n"
    "class n_calc : nonvisualobject\n"
    "  field long total\n"
    PROBE_DECLARATION
    "  function long of_probe()\n"
    PROBE("n_calc", 3) "    push_const_long 0\n    return 1, 0\n"
    "  end\n"
    "  function long of_add(long al_a, long al_b)\n"
    "    push_local_var al_a\n    push_local_var al_b\n    add_long\n    return 1, 0\n"
    "  end\n"
    "  function long of_next(long al_a, string as_b)\n"
    "    push_local_var al_a\n    push_const_long 1\n    add_long\n    return 1, 0\n"
    "  end\n"
    "  private function long of_secret()\n"
    "    push_const_long 99\n    return 1, 0\n"
    "  end\n"
    "  event long ue_ping()\n"
    "    push_const_long 5\n    return 1, 0\n"
    "  end\n"
    "endclass\n";

struct Probe {
  int32_t code, first, second;
  bool operator==(const Probe& o) const { return code == o.code && first == o.first && second == o.second; }
};
std::mutex g_probe_lock;
std::condition_variable g_probe_seen;
std::vector<Probe> g_probes;

}  // namespace

// The probe the server's scripts call as an external function of the
// runtime library, which this program's image stands for.
extern "C" KVEXPORT int32_t KVAPI dkvtest_outside_call(int32_t code) {
  obThis* ctx = rt_get_current_this();
  std::lock_guard<std::mutex> hold(g_probe_lock);
  g_probes.push_back({code, ctx ? ctx->outside_call[0] : -1, ctx ? ctx->outside_call[1] : -1});
  g_probe_seen.notify_all();
  return 0;
}

namespace {

// The probes recorded once there are count of them, or those there are
// after 20 s.
std::vector<Probe> take_probes(size_t count) {
  std::unique_lock<std::mutex> hold(g_probe_lock);
  g_probe_seen.wait_for(hold, std::chrono::seconds(20), [&] { return g_probes.size() >= count; });
  std::vector<Probe> taken;
  taken.swap(g_probes);
  return taken;
}

// Writes the server's classes into the library, each published by name.
std::string build_library(const std::string& library) {
  obtest::Session builder(kRuntime);
  obThis* b = builder.ctx();
  const char* names[] = {library.c_str()};
  if (ob_set_liblist(b, names, 1) != 1 || ob_open_system_type_group(b) != 1) return "no session";
  std::string error;
  obtest::Assembly a = pasm_assemble(b, "group \"" + library + "\" \"srvapp.apl\"\n" + kServer, &error);
  if (!a.ok) return error;
  for (const auto& [name, cls] : a.classes) {
    const uint16_t kind = name == "srvapp" ? KV_SYSCLASS_APPLICATION : OB_SYS_USEROBJECT;
    if (ob_add_glbsym_class(b, a.group, name.c_str(), OB_GLB_DECL, 0, a.group_id, cls, kind) == OB_NO_INDEX)
      return "not published: " + name;
  }
  return pasm_write_library(b, a.group_id) == 0 ? "" : "not written";
}

std::vector<std::string> run_lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  char line[4096];
  while (fgets(line, sizeof line, p)) lines.emplace_back(line, strcspn(line, "\n"));
  pclose(p);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

class ServerApplication : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    obtest::bind_thread_slots();
    library_ = new std::string(obtest::program_dir() + "/srvapp.kvl");
    error_ = new std::string(build_library(*library_));
    if (!error_->empty()) return;
    main_ = new obtest::Session(kRuntime);
    obThis* ctx = main_->ctx();
    // The program's own copy of the runtime stands for the runtime library:
    // the handlers a script calls (a transport's listen among them) run on
    // this object manager and its process manager, not on a second copy.
    if (ot_add_loaded_dll(ctx, GetModuleHandleA(nullptr), OB_SYSTEM_LIBRARY) != 1) {
      *error_ = "the program's image is not the runtime library";
      return;
    }
    const char* names[] = {library_->c_str()};
    ob_set_liblist(ctx, names, 1);
    ob_open_system_type_group(ctx);
    ob_set_default_appl(ctx, library_->c_str(), "srvapp");

    rt_vm_state(ctx)->error_no_box = 1;
    ob_register_main_session(ctx);
  }
  static void TearDownTestSuite() {
    OB_PROCESS_MGR* manager = nullptr;
    if (ob_get_process_mgr(&manager) >= 0 && manager) manager->ShutdownSessions();
    ob_free_process_mgr();
    if (main_) ob_detach_local_session(main_->ctx());
    delete main_;
    delete library_;
    delete error_;
    WSACleanup();
  }
  void SetUp() override {
    ASSERT_TRUE(error_->empty()) << *error_;
    log_ = obtest::program_dir() + "/trace" + std::to_string(++serial_) + ".log";
  }
  void TearDown() override {
    if (listener_) {
      if (listener_->IsListening()) listener_->StopListening();
      listener_->Release();
    }
  }
  // Starts the transport on the driver; its trace goes to log_.
  void Listen(const char* driver) {
    listener_ = DKV_LISTENER::Create(ob_get_local_session(main_->ctx()));
    ASSERT_NE(listener_, nullptr);
    listener_->SetProperty("__DriverName", driver);
    if (strcmp(driver, "Winsock") == 0) {
      port_ = transporttest::FreePort();
      listener_->SetProperty("__Location", "127.0.0.1");
      listener_->SetProperty("__ApplicationName", port_.c_str());
      where_ = "tcp " + port_;
    } else {
      listener_->SetProperty("__ApplicationName", "srvapp");
      where_ = "pipe srvapp";
    }
    ASSERT_EQ(listener_->SetTraceOptions(("SmiCalls=1,ObjectLife=1,Log=\"" + log_ + "\"").c_str()), 0);
    ASSERT_EQ(listener_->Listen(), 0) << listener_->GetErrorText();
  }
  std::vector<std::string> Drive(const std::vector<std::string>& steps) {
    std::string command = "python3 " KV_TOOLS_DIR "/dobpeer/drive.py " + where_;
    for (const std::string& s : steps) command += " '" + s + "'";
    return run_lines(command);
  }
  std::string Trace() {
    std::ifstream in(log_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string* library_;
  static std::string* error_;
  static obtest::Session* main_;
  static int serial_;
  transporttest::PrivatePipeFolder pipes_;
  DKV_LISTENER* listener_ = nullptr;
  std::string port_, where_, log_;
};

std::string* ServerApplication::library_ = nullptr;
std::string* ServerApplication::error_ = nullptr;
obtest::Session* ServerApplication::main_ = nullptr;
int ServerApplication::serial_ = 0;

class OverTransport : public ServerApplication, public ::testing::WithParamInterface<const char*> {};

TEST_P(OverTransport, ConnectionbeginGivesThePrivilege) {
  Listen(GetParam());
  struct Case {
    const char* user;
    const char* privilege;
  } cases[] = {{"alice", " 1"}, {"admin", " 2"}, {"nobody", " 0"}};
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Drive({std::string("logon:") + c.user, "info:0"});
    ASSERT_GE(lines.size(), 2u) << c.user << "\n" << joined(lines);
    EXPECT_TRUE(starts(lines[0], "session ")) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), c.privilege) << c.user;
    if (std::string(c.privilege) == " 0") {
      // A refused logon ends the connection: nothing more is served.
      EXPECT_TRUE(starts(lines[1], "eof") || lines[1].find("E15") != std::string::npos) << lines[1];
    } else {
      EXPECT_TRUE(starts(lines[1], "info Connection:")) << lines[1];
      EXPECT_NE(lines[1].find(std::string("|") + c.user + "|"), std::string::npos) << lines[1];
    }
  }
  // A failing connectionbegin answers its runtime error and ends the link.
  const std::vector<std::string> broken = Drive({"logon:broken", "info:0"});
  ASSERT_GE(broken.size(), 2u) << joined(broken);
  EXPECT_TRUE(starts(broken[0], "error ")) << broken[0];
  // What comes behind it is refused before the link ends, or meets its end.
  EXPECT_TRUE(starts(broken[1], "eof") || broken[1].find("E15") != std::string::npos) << broken[1];
  // A second logon on one connection is refused unread.
  const std::vector<std::string> twice = Drive({"logon:alice", "logon:admin", "info:0"});
  ASSERT_GE(twice.size(), 3u) << joined(twice);
  EXPECT_TRUE(starts(twice[1], "error ")) << twice[1];
  EXPECT_NE(twice[1].find("E23"), std::string::npos) << twice[1];
  EXPECT_NE(twice[2].find("|alice|"), std::string::npos) << twice[2];
}

TEST_P(OverTransport, ObjectsLiveInTheClientsSession) {
  Listen(GetParam());
  const std::vector<std::string> lines = Drive({
      "logon:alice", "create:n_calc", "invoke:1:of_add:L3,L4", "set:1:total:long:L5", "get:1:total:long",
      "invoke:1:of_secret", "invoke:1:ue_ping", "invoke:1:of_none", "create:nonvisualobject", "create:n_none",
      "delete:1", "invoke:1:of_add:L1,L2", "disconnect"});
  ASSERT_EQ(lines.size(), 13u) << joined(lines);
  EXPECT_TRUE(starts(lines[1], "instance ")) << lines[1];
  EXPECT_EQ(lines[2], "result 2:7");
  EXPECT_EQ(lines[3], "done");
  EXPECT_EQ(lines[4], "result 2:5");
  // Only public functions are called: not a private one, not an event.
  for (int i : {5, 6, 7}) EXPECT_TRUE(starts(lines[i], "error ")) << i << ": " << lines[i];
  // Only classes of the application's libraries are made.
  for (int i : {8, 9}) {
    EXPECT_TRUE(starts(lines[i], "error ")) << lines[i];
    EXPECT_NE(lines[i].find("E10"), std::string::npos) << lines[i];
  }
  EXPECT_EQ(lines[10], "done");
  EXPECT_TRUE(starts(lines[11], "error ")) << "a deleted instance answers no more: " << lines[11];
  EXPECT_EQ(lines[12], "done");
}

// The connection events run with the session's two outside-call mode
// words at 1; after them and after the instance's creation (which runs no
// script to look) they are back at 0 for the client's ordinary calls.
TEST_P(OverTransport, EventsAndCreationsForAClientAreOutsideCalls) {
  Listen(GetParam());
  take_probes(0);
  const std::vector<std::string> lines =
      Drive({"logon:alice", "create:n_calc", "invoke:1:of_probe", "disconnect"});
  ASSERT_EQ(lines.size(), 4u) << joined(lines);
  EXPECT_EQ(lines[2], "result 2:0");
  const std::vector<Probe> expected = {{1, 1, 1}, {3, 0, 0}, {2, 1, 1}};
  const std::vector<Probe> seen = take_probes(expected.size());
  std::string codes;
  for (const Probe& p : seen) codes += " " + std::to_string(p.code);
  ASSERT_EQ(seen.size(), expected.size()) << codes;
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], expected[i]) << i << ": code " << seen[i].code << " words " << seen[i].first << ","
                                    << seen[i].second;
}

// A text argument is the called routine's once it is handed over: calls
// with one, again and again, free it once each (the sanitizer build sees a
// second free).
TEST_P(OverTransport, TextArgumentsAreHandedToTheRoutine) {
  Listen(GetParam());
  const std::vector<std::string> lines =
      Drive({"logon:alice", "create:n_calc", "invoke:1:of_next:L3,Stwelve_bytes", "invoke:1:of_next:L4,Sx",
             "invoke:1:of_next:L5,Sthe_third_one", "disconnect"});
  ASSERT_EQ(lines.size(), 6u) << joined(lines);
  EXPECT_EQ(lines[2], "result 2:4");
  EXPECT_EQ(lines[3], "result 2:5");
  EXPECT_EQ(lines[4], "result 2:6");
}

TEST_P(OverTransport, RequestsBehindARefusedLogonNeverRun) {
  Listen(GetParam());
  const std::vector<std::string> lines =
      Drive({"+logon:nobody", "+create:n_calc", "+invoke:1:of_add:L3,L4", "+info:0"});
  // The session reply comes from the session's thread; the call's refusal
  // (no such instance) may come before it from the receiving thread.
  bool refused = false;
  for (const std::string& line : lines) {
    refused = refused || line == "session " + line.substr(8, line.find(' ', 8) - 8) + " 0";
    EXPECT_FALSE(starts(line, "instance") || starts(line, "result") || starts(line, "info")) << line;
  }
  EXPECT_TRUE(refused) << joined(lines);
  // No instance was made: the creation never began on the session's thread.
  listener_->StopListening();
  const std::string trace = Trace();
  EXPECT_NE(trace.find("DKV20"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("DKV43"), std::string::npos) << trace;
}

TEST_P(OverTransport, AdministrationNeedsPrivilegeTwo) {
  Listen(GetParam());
  const std::vector<std::string> plain = Drive({"logon:alice", "stop:Connection:1", "stopserver", "info:1"});
  ASSERT_EQ(plain.size(), 4u) << joined(plain);
  EXPECT_NE(plain[1].find("E17"), std::string::npos) << plain[1];
  EXPECT_NE(plain[2].find("E17"), std::string::npos) << plain[2];
  EXPECT_EQ(plain[3].find(' ', 5), std::string::npos) << "one record without privilege 2: " << plain[3];
  // The administrator stops another client's connection by its id
  // ("Connection:" and its number); that client hears that it was ended.
  FILE* other = popen(("python3 " KV_TOOLS_DIR "/dobpeer/drive.py " + where_ + " logon:carol wait").c_str(), "r");
  ASSERT_NE(other, nullptr);
  char line[512] = "";
  ASSERT_NE(fgets(line, sizeof line, other), nullptr);
  EXPECT_TRUE(starts(line, "session ")) << line;
  const std::vector<std::string> stop = Drive({"logon:admin", "stop:Connection", "info:1", "stop:@carol", "info:1"});
  ASSERT_EQ(stop.size(), 5u) << joined(stop);
  EXPECT_NE(stop[1].find("E21"), std::string::npos) << "no colon: " << stop[1];
  EXPECT_NE(stop[2].find("|carol|"), std::string::npos) << "every connection for an administrator: " << stop[2];
  EXPECT_EQ(stop[3], "done");
  // The other client's line, or nothing when none comes within 20 s.
  pollfd wait{fileno(other), POLLIN, 0};
  std::string told = poll(&wait, 1, 20000) == 1 && fgets(line, sizeof line, other) ? line : "";
  EXPECT_TRUE(starts(told, "forced")) << told << Trace();
  pclose(other);
  // STOP_SERVER from an administrator: answered, then nobody is served.
  const std::vector<std::string> server = Drive({"logon:admin", "stopserver"});
  ASSERT_EQ(server.size(), 2u) << joined(server);
  EXPECT_EQ(server[1], "done");
  EXPECT_EQ(listener_->IsListening(), 0);
  const std::vector<std::string> after = Drive({"logon:alice"});
  ASSERT_FALSE(after.empty());
  EXPECT_TRUE(starts(after[0], "refused") || starts(after[0], "eof")) << after[0];
}

// A client that ends its link without DISCONNECT (drive.py closes with
// the transport's own handshake only) is disconnected at once: its session
// is gone from an administrator's list long before any idle time-out, and
// its end came by the lost link's road.
TEST_P(OverTransport, AClientClosingWithoutDisconnectIsDisconnected) {
  Listen(GetParam());
  const std::vector<std::string> carol = Drive({"logon:carol"});
  ASSERT_EQ(carol.size(), 1u) << joined(carol);
  ASSERT_TRUE(starts(carol[0], "session ")) << carol[0];
  // The teardown runs on carol's session thread: asked again until her
  // record is gone, a bounded number of times.
  std::string last;
  bool gone = false;
  for (int round = 0; round < 100 && !gone; ++round) {
    const std::vector<std::string> admin = Drive({"logon:admin", "info:1", "disconnect"});
    ASSERT_EQ(admin.size(), 3u) << joined(admin);
    last = admin[1];
    gone = last.find("|carol|") == std::string::npos;
  }
  EXPECT_TRUE(gone) << last << Trace();
  listener_->StopListening();
  EXPECT_NE(Trace().find("DKV42"), std::string::npos) << "the link's end was reported: " << Trace();
}

TEST_P(OverTransport, HostileBodiesAreRefusedAndTheServerServesOn) {
  Listen(GetParam());
  // Each count of the bodies that the bytes left cannot hold (the array's
  // 2^32-1 elements, the u16 argument count 0xFFFF, bounds whose extents
  // multiply beyond 32 bits) breaks the encoding; a length of a string, a
  // blob or the function's name that runs past the end reads as a body that
  // ended too early.
  const char* const kIncomplete = "メッセージが完全に送られませんでした";
  const struct {
    const char* step;
    const char* answer;
  } bounded[] = {{"hostile:1:count", "E07"},
                 {"hostile:1:unterminated", "E07"},
                 {"hostile:1:argcount", "E07"},
                 {"hostile:1:extents", "E07"},
                 {"hostile:1:stringcount", kIncomplete},
                 {"hostile:1:blobcount", kIncomplete},
                 {"hostile:1:namecount", kIncomplete},
                 // CREATE_INSTANCE whose class name claims 2^32-2 bytes.
                 {"raw:3:0:fffffffe", kIncomplete}};
  std::vector<std::string> steps = {"logon:alice", "create:n_calc", "hostile:1:nesting"};
  for (const auto& b : bounded) steps.push_back(b.step);
  for (const char* step : {"hostile:1:refbits", "raw:6:1:00", "info:0", "invoke:1:of_add:L3,L4"}) steps.push_back(step);
  const std::vector<std::string> lines = Drive(steps);
  ASSERT_EQ(lines.size(), steps.size()) << joined(lines) << Trace().substr(0, 3000);
  // Structures nested 10^5 deep are refused (their class is none of the
  // application's, and no reader goes deeper than 32); the rest break the
  // encoding's bounds.
  EXPECT_TRUE(starts(lines[2], "error ")) << lines[2];
  const size_t after = 3 + std::size(bounded);
  for (size_t i = 3; i < after; i++) {
    EXPECT_TRUE(starts(lines[i], "error ")) << steps[i] << ": " << lines[i];
    EXPECT_NE(lines[i].find(bounded[i - 3].answer), std::string::npos) << steps[i] << ": " << lines[i];
  }
  // The reference bits of the flags are the reader's: the value is a long
  // passed by reference, not a pointer; of_add takes it as its long.
  EXPECT_TRUE(starts(lines[after], "result 2:7") || starts(lines[after], "error ")) << lines[after];
  EXPECT_NE(lines[after + 1].find("E09"), std::string::npos) << lines[after + 1];
  EXPECT_EQ(lines[after + 3], "result 2:7");
}

INSTANTIATE_TEST_SUITE_P(Drivers, OverTransport, ::testing::Values("Winsock", "NamedPipes"));

TEST_F(ServerApplication, TheTransportListensOnceAndStopsOnce) {
  Listen("Winsock");
  EXPECT_EQ(listener_->Listen(), DKV_E_ALREADY_LISTENING);
  EXPECT_EQ(listener_->StopListening(), 0);
  EXPECT_EQ(listener_->StopListening(), DKV_E_NOT_LISTENING);
  for (const char* local : {"Local", "LOCAL", "local"}) {
    listener_->SetProperty("__DriverName", local);
    EXPECT_EQ(listener_->Listen(), DKV_E_LOCAL_DRIVER_LISTEN) << local;
    EXPECT_EQ(listener_->IsListening(), 0);
  }
}

// A transport made and started by a script of the application's session:
// a client logs on and calls through it, the script stops it, and the
// transport's destroy lets its listener go.
TEST_F(ServerApplication, AScriptsTransportListensServesAndStops) {
  obThis* ctx = main_->ctx();
  std::string error;
  const obtest::Assembly a = pasm_assemble(
      ctx,
      "group \"" + obtest::program_dir() + "/srvscript.kvl\" \"u_serve.udo\"\n"
      "class u_serve : nonvisualobject\n"
      "  function long of_listen(transport at, string as_port)\n"
      "    push_local_var at\n    push_const_string \"Winsock\"\n    dotfunccall connectobject.25, 1, 0\n"
      "    pop_n_times 2\n"
      "    push_local_var at\n    push_const_string \"127.0.0.1\"\n    dotfunccall connectobject.27, 1, 0\n"
      "    pop_n_times 2\n"
      "    push_local_var at\n    push_local_var as_port\n    dotfunccall connectobject.21, 1, 0\n"
      "    pop_n_times 2\n"
      "    push_local_var at\n    dotfunccall transport.37, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
      "  function long of_stop(transport at, string as_unused)\n"
      "    push_local_var at\n    dotfunccall transport.38, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
      "endclass\n",
      &error);
  ASSERT_TRUE(a.ok) << error;
  const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("u_serve"));
  OB_OBJECT* script = ob_create_obinst(ctx, cls);
  OB_OBJECT* transport = ob_create_obinst(ctx, OB_HNDL(ctx->system_group_id, KV_SYSCLASS_TRANSPORT));
  ASSERT_NE(script, nullptr);
  ASSERT_NE(transport, nullptr);
  port_ = transporttest::FreePort();
  where_ = "tcp " + port_;
  auto call = [&](const char* name) {
    const uint32_t slot = ob_get_vtable_id_from_proto_id(ctx, cls, a.find(std::string("u_serve.") + name)->proto);
    OT_DATA_NODE args[2] = {
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(transport)), 0x0500,
         static_cast<uint16_t>(KV_SYSCLASS_TRANSPORT | 0xC000)},
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx, port_.c_str()))), 0x0D00, OT_STRING}};
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(script, nullptr, slot, 2, args, &result), OB_S_OK) << name;
    return (result.flags & OT_FLAG_NULL) ? -1 : static_cast<int32_t>(result.value);
  };
  ASSERT_EQ(call("of_listen"), 0);
  const std::vector<std::string> lines = Drive({"logon:alice", "create:n_calc", "invoke:1:of_add:L3,L4", "disconnect"});
  ASSERT_EQ(lines.size(), 4u) << joined(lines);
  EXPECT_TRUE(starts(lines[1], "instance ")) << lines[1];
  EXPECT_EQ(lines[2], "result 2:7");
  EXPECT_EQ(lines[3], "done");
  EXPECT_EQ(call("of_stop"), 0);
  EXPECT_NE(call("of_stop"), 0) << "no longer listening";
  EXPECT_FALSE(starts(joined(Drive({"logon:alice"})), "session")) << "nobody listens any more";
  ob_destroy_obinst(ctx, transport);
  ob_destroy_obinst(ctx, script);
}

// In one process over "Inproc": the client's own connection sends the
// logon and the instance request the session service's writers make.
TEST_F(ServerApplication, AnInprocClientLogsOnAndMakesAnInstance) {
  Listen("Inproc");
  SMI_SERVICE_MANAGER* manager = nullptr;
  ASSERT_EQ(smi_get_service_manager(&manager), 0);
  obThis* ctx = main_->ctx();
  struct Case {
    const char* user;
    uint8_t privilege;
  } cases[] = {{"admin", 2}, {"alice", 1}, {"nobody", 0}};
  for (const Case& c : cases) {
    SMI_CONNECTION* client = nullptr;
    ASSERT_EQ(manager->CreateLocalConnection(&client), 0);
    client->SetProperty("__DriverName", "Inproc");
    ASSERT_EQ(client->Connect(), 0);
    auto ask = [&](SMIMSG* m) -> SMIMSG* {
      uint32_t number = 0;
      m->GetSequenceNumber(&number);
      SMIMSG* reply = nullptr;
      if (client->Send(m, 1) < 0 || client->WaitForReply(number, &reply) < 0) reply = nullptr;
      m->Release();
      return reply;
    };
    SMIMSG* m = client->CreateMessage();
    ASSERT_GE(dkvsess_write_create_session(m, ctx, c.user, "secret", "", 9), 0);
    SMIMSG* reply = ask(m);
    ASSERT_NE(reply, nullptr) << c.user;
    uint32_t id = 0;
    uint8_t privilege = 0xFF;
    EXPECT_EQ(dkvsess_read_session_reply(reply, &id, &privilege, client), 0) << c.user;
    reply->Release();
    EXPECT_EQ(privilege, c.privilege) << c.user;
    if (c.privilege > 0) {
      m = client->CreateMessage();
      ASSERT_GE(dkvsess_write_create_instance(m, ctx, "n_calc"), 0);
      reply = ask(m);
      ASSERT_NE(reply, nullptr);
      uint32_t instance = 0;
      EXPECT_EQ(dkvsess_read_instance_reply(reply, &instance, client), 0) << client->GetErrorText();
      EXPECT_NE(instance, 0u);
      reply->Release();
      m = client->CreateMessage();
      ASSERT_GE(dkvsess_write_disconnect(m, ctx), 0);
      reply = ask(m);
      ASSERT_NE(reply, nullptr);
      EXPECT_EQ(dkvsess_read_done_reply(reply, client), 0) << client->GetErrorText();
      reply->Release();
    }
    client->Close();
    client->Release();
  }
}

}  // namespace
