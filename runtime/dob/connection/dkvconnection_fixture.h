// The fixture of the script connection objects' tests: a session over the
// runtime library with an application library of a remote class n_calc,
// a driver class u_drive whose functions call the connection object's
// methods as a client script does, connection classes whose error event
// chooses an action, a second library of a proxy class, and
// tools/dobpeer/serve.py as the server.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obremotecreate.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "dob/api/dkvconn.h"
#include "dob/transports/frame_peer.h"
#include "dob/transports/transport_test_support.h"
#include "error_event_class.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "pasm.h"
#include "runtime_group.h"
#include "shdt.h"
#include <winsock.h>


namespace dkvconntest {


inline constexpr uint32_t kIgnore = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE;
inline constexpr uint32_t kRetry = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY;
inline constexpr uint32_t kSubstitute = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;
inline constexpr uint32_t kFailAction = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;

inline std::string error_class(const std::string& name, uint32_t action) {
  return kvtest::error_event_class(
      name, "connection", "unsignedinteger errornumber, string errortext, string errorobject, string errorscript, "
                          "unsignedinteger errorline",
      action);
}

// A proxy class as the proxy generator writes one: its first own field
// names the server's class (set by the test), setconnect makes it a remote
// object of the connection, its local f answers -1.
inline std::string proxy_class(const std::string& name) {
  return "class " + name + " : nonvisualobject\n"
         "  field string servername\n"
         "  function long f(long a, string b)\n    push_const_long -1\n    return 1, 0\n  end\n"
         "  function long setconnect(connection ac)\n"
         "    push_local_var ac\n    push_this\n    dotfunccall connection.45, 1, 0\n    pop_n_times 2\n"
         "    return 1, 0\n  end\n"
         "endclass\n";
}

// The proxies' library, a second one beside the application's: the proxy
// class p_calc, the main class of its own entry, so that the libraries'
// class search finds it by name, and a holder class that keeps one in a
// field and calls its f.
inline const std::string kProxyLibrary = proxy_class("p_calc") +
    "class u_hold : nonvisualobject\n"
    "  field p_calc ip_proxy\n"
    "  function long of_proxy_f()\n"
    "    push_this\n    push_const_ref member u_hold.ip_proxy\n    dot 0\n"
    "    push_const_long 2\n    push_const_string \"x\"\n    copy_const_string 1\n"
    "    dotfunccall p_calc.f, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "endclass\n";

// A connection class whose error event keeps the number and text it was
// given and counts its runs, and fails (the default action).
inline const char* const kSeenClass =
    "class u_seen : connection\n"
    "  field unsignedinteger seen\n  field string seentext\n  field long times\n"
    "  event long error(unsignedinteger errornumber, string errortext, string errorobject, string errorscript, "
    "unsignedinteger errorline, ref exceptionaction action, ref any returnvalue)\n"
    "    push_this\n    push_const_ref member u_seen.seen\n    dot_lv 1\n    push_local_var errornumber\n"
    "    assign_uint 2\n"
    "    push_this\n    push_const_ref member u_seen.seentext\n    dot_lv 1\n    push_local_var errortext\n"
    "    copy_lvalue_string 1\n    assign_string 2\n"
    "    push_this\n    push_const_ref member u_seen.times\n    dot_lv 1\n"
    "    push_this\n    push_const_ref member u_seen.times\n    dot 0\n    push_const_long 1\n    add_long\n"
    "    assign_long 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "endclass\n";

// A driver whose functions call the script connection object's methods
// (by their slots) on its argument ac, as a client script does.
inline const char* const kDriver =
    "class u_drive : nonvisualobject\n"
    "  field connectioninfo ii_info[]\n"
    // A proxy of the application's library: p_inner is no entry of its
    // own, so the libraries' class search does not find it by name.
    "  field p_inner ip_inner\n"
    "  function long of_info(connection ac)\n"
    "    push_local_var ac\n    push_this\n    push_const_ref member u_drive.ii_info\n    dot_lv 1\n"
    "    dotfunccall connection.46, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long ping()\n    push_const_long 11\n    return 1, 0\n  end\n"
    // The remote n_calc's g gets this driver object (as a plain
    // nonvisualobject, the kind of object that may cross sessions): the
    // server may call its ping back while the client waits for g's answer.
    "  function long of_call_back(connection ac)\n"
    "    local n_calc lo\n    local nonvisualobject ln\n"
    "    push_local_var_lv ln\n    push_this\n    assign_obinst 0\n"
    "    push_local_var ac\n    push_local_var_rp lo\n"
    "    dotfunccall connection.43, 1, 0\n    pop_n_times 2\n"
    "    push_local_var lo\n    push_local_var ln\n"
    "    dotfunccall n_calc.g, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_connect(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connection.41, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_disconnect(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connection.42, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_create(connection ac)\n"
    "    local n_calc lo\n"
    "    push_local_var ac\n    push_local_var_rp lo\n"
    "    dotfunccall connection.43, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_create_named(connection ac, string as)\n"
    "    local n_calc lo\n"
    "    push_local_var ac\n    push_local_var_rp lo\n    push_local_var as\n"
    "    dotfunccall connection.44, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function long of_call_f(connection ac)\n"
    "    local n_calc lo\n"
    "    push_local_var ac\n    push_local_var_rp lo\n"
    "    dotfunccall connection.43, 1, 0\n    pop_n_times 2\n"
    "    push_local_var lo\n    push_const_long 2\n    push_const_string \"x\"\n    copy_const_string 1\n"
    "    dotfunccall n_calc.f, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function long of_stop_listening(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connection.47, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_stop_connection(connection ac, string as)\n"
    "    push_local_var ac\n    push_local_var as\n"
    "    dotfunccall connection.48, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_errcode(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.24, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function string of_errtext(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.23, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_set_driver(connection ac, string as)\n"
    "    push_local_var ac\n    push_local_var as\n    dotfunccall connectobject.25, 1, 0\n    pop_n_times 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "  function string of_driver(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.26, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "  function long of_set_trace(connection ac, string as)\n"
    "    push_local_var ac\n    push_local_var as\n    dotfunccall connectobject.29, 1, 0\n    pop_n_times 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\n"
    "  function string of_trace(connection ac)\n"
    "    push_local_var ac\n    dotfunccall connectobject.30, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n"
    "endclass\n";

class DkvConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    // The handlers that run the connections are the program's own, so the
    // transports' threads and the message layer's manager, which outlive a
    // session, run in code that stays mapped to the end of the process.
    ASSERT_TRUE(session_.from_program());
    // The session's local session is made here, before the runtime
    // library's handlers would make one of their own.
    ASSERT_NE(ob_get_local_session(ctx()), nullptr);
    rt_vm_state(ctx())->error_no_box = 1;
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    std::string error;
    const obtest::Assembly a = pasm_assemble(
        ctx(),
        "group \"" + obtest::program_dir() + "/dkvconn.kvl\" \"n_calc.udo\"\n"
        "class n_calc : nonvisualobject\n"
        "  function long f(long a, string b)\n    push_const_long 0\n    return 1, 0\n  end\n"
        "  function long g(nonvisualobject a)\n    push_const_long 0\n    return 1, 0\n  end\n"
        "endclass\n" + proxy_class("p_inner") +
        "class u_plain : connection\nendclass\n" + kDriver +
            error_class("u_ignore", kIgnore) + error_class("u_retry", kRetry) +
            error_class("u_subst", kSubstitute) + error_class("u_fail", kFailAction) + kSeenClass,
        &error);
    ASSERT_TRUE(a.ok) << error;
    group_ = a.group_id;
    classes_ = a.classes;
    assembly_ = a;
    const obtest::Assembly p = pasm_assemble(
        ctx(), "group \"" + obtest::program_dir() + "/dkvconn_proxies.kvl\" \"p_calc.udo\"\n" + kProxyLibrary, &error);
    ASSERT_TRUE(p.ok) << error;
    proxies_ = p;
    for (const auto& [assembly, main] : {std::pair{&assembly_, "n_calc"}, std::pair{&proxies_, "p_calc"}}) {
      for (const auto& [name, routine] : assembly->routines) routine.routine->source_length = 1;
      ASSERT_NE(ob_add_glbsym_class(ctx(), assembly->group, main, OB_GLB_DECL, 0, assembly->group_id,
                                    assembly->classes.at(main), OB_SYS_USEROBJECT),
                OB_NO_INDEX);
      ASSERT_EQ(pasm_write_library(ctx(), assembly->group_id), 0);
    }
    const char* libraries[] = {assembly_.library.c_str(), proxies_.library.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx(), libraries, 2), 1);
  }
  // The assembly (the application's or the proxies') that has the class.
  const obtest::Assembly& AssemblyOf(const std::string& cls) {
    return proxies_.classes.count(cls) ? proxies_ : assembly_;
  }
  OB_CLASS_HNDL ClassHandle(const std::string& cls) {
    const obtest::Assembly& a = AssemblyOf(cls);
    return OB_HNDL(a.group_id, a.classes.at(cls));
  }
  void TearDown() override {
    driver_ = nullptr;
    for (OB_OBJECT* o : objects_) ob_destroy_obinst(ctx(), o);
    objects_.clear();
    peer_.Stop();
    WSACleanup();
  }
  obThis* ctx() { return session_.ctx(); }

  // A script connection object of the class; its handle holds the connect
  // object.
  OB_OBJECT* Script(const char* cls) {
    OB_OBJECT* o = ob_create_obinst(ctx(), ClassHandle(cls));
    if (o) objects_.push_back(o);
    return o;
  }
  CONNECT_OBJECT* Handle(OB_OBJECT* script) {
    return reinterpret_cast<CONNECT_OBJECT*>(
        static_cast<uintptr_t>(ob_get_ulong_field(ctx(), script, KV_SYSFIELD_CONNECTOBJECT_HANDLE)));
  }
  // serve.py over TCP (or a named pipe) with the options; the script's
  // properties reach it.
  CONNECT_OBJECT* Served(OB_OBJECT* script, const std::vector<std::string>& options, bool pipe = false) {
    std::vector<std::string> args = {pipe ? "pipe" : "tcp"};
    if (pipe) args.push_back("dkvclients");
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_TRUE(peer_.Start(args, "serve.py"));
    CONNECT_OBJECT* c = Handle(script);
    if (pipe) {
      EXPECT_EQ(peer_.Line(), "ready");
      c->SetProperty("__DriverName", "NamedPipes");
      c->SetProperty("__ApplicationName", "dkvclients");
    } else {
      const int port = peer_.Port();
      EXPECT_GT(port, 0);
      c->SetProperty("__DriverName", "Winsock");
      c->SetProperty("__Location", "127.0.0.1");
      c->SetProperty("__ApplicationName", std::to_string(port).c_str());
    }
    c->SetProperty("__UserId", "clerk");
    c->SetProperty("__Password", "pw");
    c->SetProperty("__ConnectString", "db=shop");
    return c;
  }
  // Logs the script on to serve.py with the options and makes a proxy of
  // n_calc on its connection; null when either fails.
  OB_OBJECT* ConnectedProxy(OB_OBJECT* script, const std::vector<std::string>& options,
                            CONNECT_OBJECT** connection) {
    CONNECT_OBJECT* c = Served(script, options);
    EXPECT_EQ(c->Connect(), 0) << (c->GetErrorText() ? c->GetErrorText() : "");
    *connection = Handle(script);
    OB_OBJECT* proxy = nullptr;
    EXPECT_EQ((*connection)->CreateInstance("n_calc", nullptr, &proxy, 0), 0)
        << ((*connection)->GetErrorText() ? (*connection)->GetErrorText() : "");
    return proxy;
  }
  // Calls f(3, "x") on the proxy: the long it answers, or -1 for null. A
  // failed call leaves the session's stop flag set; it is cleared before
  // and after, so each call and what the test asks next run.
  int32_t CallF(OB_OBJECT* proxy, int32_t* status) {
    ctx()->stop = 0;
    OT_DATA_NODE args[2] = {{3, OB_FLD_FLAGS_LONG, OT_LONG},
                            {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), "x"))),
                             OB_FLD_FLAGS_STRING, OT_STRING}};
    OT_DATA_NODE result{0, OT_FLAG_NULL, OT_ANY};
    *status = proxy->invoke_dynamic(nullptr, 0, "f", 2, args, &result);
    const int32_t value = (result.flags & OT_FLAG_NULL) ? -1 : static_cast<int32_t>(result.value);
    ot_free_out_node(ctx(), &result);
    ctx()->stop = 0;
    return value;
  }
  // The driver's function on the script connection object (and a text, or
  // none); its result item.
  // A routine ("class.name") of the test's classes on the object, with the
  // arguments; its result item.
  // A routine ("class.name") of the test's classes on the object, with the
  // arguments; its result item. The call's status goes to status when it
  // is given, else it must be success.
  OT_DATA_NODE Invoke(OB_OBJECT* self, const std::string& routine, std::vector<OT_DATA_NODE> args,
                      int32_t* status = nullptr) {
    const std::string cls = routine.substr(0, routine.find('.'));
    const obtest::AsmRoutine* r = AssemblyOf(cls).find(routine);
    EXPECT_NE(r, nullptr) << routine;
    if (!r || !self) return {};
    const uint32_t slot = ob_get_vtable_id_from_proto_id(ctx(), ClassHandle(cls), r->proto);
    OT_DATA_NODE result{};
    const int32_t ran =
        ob_invoke_static(self, nullptr, slot, static_cast<uint32_t>(args.size()), args.data(), &result);
    if (status)
      *status = ran;
    else
      EXPECT_EQ(ran, OB_S_OK) << routine << ": "
                              << (rt_vm_state(ctx())->rt_error_text ? rt_vm_state(ctx())->rt_error_text : "");
    return result;
  }
  // An object argument of a system class.
  static OT_DATA_NODE ObjectArg(OB_OBJECT* o, uint16_t system_class) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)), 0x0500, static_cast<uint16_t>(system_class | 0xC000)};
  }
  // The driver's function on the script connection object (and a text, or
  // none); its result item.
  OT_DATA_NODE Run(OB_OBJECT* script, const std::string& name, const char* text = nullptr, bool with_text = false) {
    if (!driver_) driver_ = Script("u_drive");
    std::vector<OT_DATA_NODE> args = {ObjectArg(script, KV_SYSCLASS_CONNECTION)};
    if (with_text)
      args.push_back(text ? OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), text))),
                                         0x0D00, OT_STRING}
                          : OT_DATA_NODE{0, 0x0D01, OT_STRING});
    return Invoke(driver_, "u_drive." + name, args);
  }
  std::string Number(OB_OBJECT* script, const std::string& name, const char* text = nullptr, bool with_text = false) {
    OT_DATA_NODE r = Run(script, name, text, with_text);
    const std::string out = (r.flags & OT_FLAG_NULL) ? "null" : std::to_string(static_cast<int32_t>(r.value));
    ot_free_out_node(ctx(), &r);
    return out;
  }
  std::string Text(OB_OBJECT* script, const std::string& name) {
    OT_DATA_NODE r = Run(script, name);
    const char* value = (r.flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx(), &r));
    const std::string out = value ? value : "(null)";
    ot_free_out_node(ctx(), &r);
    return out;
  }

  // The peer's next line that starts with "got".
  std::string Got() {
    for (std::string l = peer_.Line(); !l.empty(); l = peer_.Line())
      if (l.rfind("got", 0) == 0) return l;
    return "";
  }

  // The peer's remaining lines (up to its end) that start with the text.
  int Count(const std::string& start) {
    int n = 0;
    for (const std::string& l : peer_.Rest()) n += l.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Assembly assembly_;
  obtest::Assembly proxies_;
  OB_OBJECT* driver_ = nullptr;
  uint16_t group_ = 0;
  std::map<std::string, uint16_t> classes_;
  std::vector<OB_OBJECT*> objects_;
  transporttest::FramePeer peer_;
};

class DkvConnectionOver : public DkvConnectionTest, public ::testing::WithParamInterface<bool> {
 protected:
  transporttest::PrivatePipeFolder pipes_;
};
}  // namespace dkvconntest
