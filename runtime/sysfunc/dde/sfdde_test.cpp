// DDE channels and service between windows of one process: the initiate
// broadcast takes the last server that answers, a window serves only the
// exact application and topic it registered (case ignored), a channel ends
// with the server's answer, and a service ends with its conversations.
// Waits run on the virtual clock, which a helper thread moves past the
// DDE time-out when a partner stays silent.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <utility>
#include <list>
#include <thread>
#include <vector>

#include "shell/objcontrols/opened_window_fixture.h"
#include "dde.h"
#include "shell/api/fndde.h"
#include "globalmem.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "kvplat_clock.h"
#include "kvplat_dde.h"
#include "core/api/otarglist.h"
#include "core/api/otdllcall.h"
#include "sfdde.h"
#include "sysfunc/frame/sfhandlers.h"
#include "synchapi.h"
#include "scoped_env.h"
#include "winatom.h"

namespace {

using Handler = int32_t(OBAPI*)(obThis*, uint32_t);

// A window outside the window layer that answers every initiate.
std::vector<HWND> g_answered;
LRESULT CALLBACK plain_server(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_DDE_INITIATE) return DefWindowProcA(h, msg, w, l);
  g_answered.push_back(h);
  SendMessageA((HWND)w, WM_DDE_ACK, (WPARAM)h, MAKELONG(GlobalAddAtomA("a"), GlobalAddAtomA("t")));
  return 0;
}

class DdeChannels : public OpenedWindowTest {
 protected:
  void SetUp() override {
    OpenedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    start_events();
    open();
    server_ = window();
    client_obj_ = make(KV_SYSCLASS_WINDOW);
    ASSERT_EQ(FN_WndOpen(C, client_obj_, nullptr), 1);
    objects_.erase(std::remove(objects_.begin(), objects_.end(), client_obj_), objects_.end());
    client_ = hwnd(C, client_obj_);
    rt_->event_window = client_;
    // The DDE time-out an application starts with.
    rt_->timeout = 20000;
    g_answered.clear();
  }
  void TearDown() override {
    if (IsWindow(client_)) DestroyWindow(client_);
    kvplat_clock_set_virtual(0);
    stop_events();
    OpenedWindowTest::TearDown();
  }
  OT_DATA_NODE text(const char* s) {
    const size_t n = strlen(s) + 1;
    void* p = kvstg_alc(C->pool, (DWORD)n, nullptr);
    memcpy(p, s, n);
    return OT_DATA_NODE{(uint32_t)(uintptr_t)p, OT_OWN_HEAP_FLAGS, OT_STRING};
  }
  static OT_DATA_NODE nullv() { return OT_DATA_NODE{0, 0x0D01, OT_STRING}; }
  static void register_class(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{(uint32_t)v, 0x0900, OT_LONG}; }
  OT_DATA_NODE object(OB_OBJECT* o) { return OT_DATA_NODE{(uint32_t)(uintptr_t)o, 0x0C00, KV_SYSCLASS_WINDOW}; }
  // The handler's result value, with its type checked and its null flag.
  int32_t call(Handler h, std::vector<OT_DATA_NODE> args, uint16_t type = OT_INTEGER, bool* null = nullptr,
               OB_OBJECT* on = nullptr) {
    ot_set_arglist(C, args.empty() ? nullptr : args.data(), nullptr);
    ob_set_curr_rtinst_and_return(C, on);
    EXPECT_EQ(1, h(C, (uint32_t)args.size()));
    ob_unset_curr_rtinst_and_return(C);
    uint16_t group = 0;
    OT_STACK_NODE r = *ot_get_return_value(C, &group);
    EXPECT_EQ(type, r.item.type);
    if (null) *null = (r.item.flags & OT_FLAG_NULL) != 0;
    return type == OT_INTEGER ? (int16_t)r.item.value : (int32_t)r.item.value;
  }
  int32_t open_channel(const char* app, const char* topic) {
    return call(fnOpenChannel, {text(app), text(topic)}, OT_LONG);
  }
  uint32_t conversations(HWND w) {
    const FN_CTLDATA* rec = FN_ActiveFindWnd(C, w);
    return rec && rec->dde_conversations ? shlist_get_count(rec->dde_conversations) : 0;
  }
  // Runs the call while a helper thread moves the virtual clock past the
  // DDE time-out.
  template <class Call>
  void with_time_out(Call c) {
    kvplat_clock_set_virtual(1);
    std::atomic<bool> done{false};
    std::thread clock([&] {
      while (!done) {
        Sleep(20);
        kvplat_clock_advance(rt_->timeout + 1);
      }
    });
    c();
    done = true;
    clock.join();
  }
  // A window of the class w_srv whose event remoteexec answers with the
  // system function RespondRemote(false), opened and serving Sales/Orders.
  HWND scripted_server() {
    // The scripts' system functions are this program's own handlers.
    EXPECT_EQ(ot_add_loaded_dll(C, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
    const char* source =
        "class w_srv : window\n"
        "  event long remoteexec()\n    push_const_int 0\n    push_func_class systemfunctions\n"
        "    class_call 235, 1, 0\n    push_result\n    return 1, 0\n  end\n"
        "endclass\n";
    std::string error;
    const obtest::Assembly a =
        pasm_assemble(C, "group \"" + scratch_.file("dde.kvl") + "\" \"w_srv.apl\"\n" + source, &error);
    EXPECT_TRUE(a.ok) << error;
    if (!a.ok) return nullptr;
    const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("w_srv"));
    EXPECT_EQ(ob_modify_event(C, cls, "remoteexec", "kvm_ddeexecute"), 1);
    OB_OBJECT* w = ob_create_obinst(C, cls);
    if (!w || FN_WndOpen(C, w, nullptr) != 1) return nullptr;
    EXPECT_EQ(1, call(fnStartServerDDE, {object(w), text("Sales"), text("Orders")}));
    return hwnd(C, w);
  }
  // An open client window whose hotlinkalarm event counts in its field
  // il_alarms (field 41, after window's own), its class in the library named.
  OB_OBJECT* alarm_client(const char* library) {
    const char* source =
        "class w_cli : window\n"
        "  field long il_alarms\n"
        "  event long hotlinkalarm()\n"
        "    push_this\n    push_const_ref member w_cli.il_alarms\n    dot_lv 1\n    push_const_long 1\n"
        "    assign_long 2\n    push_const_long 0\n    return 1, 0\n  end\n"
        "endclass\n";
    std::string error;
    const obtest::Assembly a =
        pasm_assemble(C, "group \"" + scratch_.file(library) + "\" \"w_cli.apl\"\n" + source, &error);
    EXPECT_TRUE(a.ok) << error;
    if (!a.ok) return nullptr;
    const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("w_cli"));
    EXPECT_EQ(ob_modify_event(C, cls, "hotlinkalarm", "kvm_ddedata"), 1);
    OB_OBJECT* w = ob_create_obinst(C, cls);
    return w && FN_WndOpen(C, w, nullptr) == 1 ? w : nullptr;
  }
  // An alarm client made the sender of the DDE calls; null when not made.
  OB_OBJECT* sending_client(const char* library) {
    OB_OBJECT* w = alarm_client(library);
    if (w) rt_->event_window = hwnd(C, w);
    return w;
  }
  HWND server_ = nullptr, client_ = nullptr;
  OB_OBJECT* client_obj_ = nullptr;
  std::list<OT_DATA_NODE> vars_;
};

TEST_F(DdeChannels, AWindowServesOnlyTheNamesItRegistered) {
  EXPECT_EQ(-1, open_channel("Sales", "Orders")) << "nobody serves yet";
  EXPECT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  EXPECT_EQ(-1, call(fnStartServerDDE, {object(window_), text("Other"), text("Names")})) << "one service a window";
  EXPECT_EQ(-1, call(fnStartServerDDE, {object(client_obj_), text("SALES"), text("orders")})) << "served elsewhere";
  struct Case {
    const char* app;
    const char* topic;
    bool answered;
  } cases[] = {{"sales", "ORDERS", true}, {"Sales", "Order", false}, {"", "Orders", false}, {"Sales", "", false},
               {"Sale", "Orders", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + "/" + c.topic);
    EXPECT_EQ(c.answered ? (int32_t)(uintptr_t)server_ : -1, open_channel(c.app, c.topic));
  }
  // One conversation with this client, however often it asked.
  EXPECT_EQ(1u, conversations(server_));
  EXPECT_EQ((int32_t)(uintptr_t)server_, open_channel("Sales", "Orders"));
  EXPECT_EQ(1u, conversations(server_));
  bool null = false;
  call(fnOpenChannel, {nullv(), text("Orders")}, OT_LONG, &null);
  EXPECT_TRUE(null);
}

TEST_F(DdeChannels, OfTwoServersTheLastToAnswerIsThePartner) {
  register_class("KvDdePlainServer", plain_server);
  HWND first = CreateWindowExA(0, "KvDdePlainServer", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "KvDdePlainServer", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const int32_t partner = open_channel("Any", "Thing");
  ASSERT_EQ(2u, g_answered.size());
  EXPECT_EQ((int32_t)(uintptr_t)g_answered.back(), partner);
  DestroyWindow(first);
  DestroyWindow(second);
  // The answers' atoms went with them.
  EXPECT_EQ(0, GlobalFindAtomA("a"));
  EXPECT_EQ(0, GlobalFindAtomA("t"));
}

TEST_F(DdeChannels, AChannelEndsWithTheServersAnswer) {
  // The current window serves, then stops; then the other window serves.
  ASSERT_EQ(1, call(fnStartServerDDE, {text("Sales"), text("Orders")}));
  EXPECT_NE(nullptr, FN_ActiveFindWnd(C, client_)->dde_servers);
  ASSERT_EQ(1, call(fnStopServerDDE, {text("Sales"), text("Orders")}));
  EXPECT_EQ(nullptr, FN_ActiveFindWnd(C, client_)->dde_servers);
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  const int32_t channel = open_channel("Sales", "Orders");
  ASSERT_EQ((int32_t)(uintptr_t)server_, channel);
  EXPECT_EQ(1, call(fnCloseChannel, {longv(channel)}));
  EXPECT_EQ(0u, conversations(server_));
  // A window that holds no conversation with the client does not answer.
  with_time_out([&] { EXPECT_EQ(-3, call(fnCloseChannel, {longv(channel)})); });
}

TEST_F(DdeChannels, StoppingTheServiceEndsItsConversations) {
  EXPECT_EQ(-1, call(fnStopServerDDE, {object(window_), text("Sales"), text("Orders")})) << "not serving";
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders"), text("north"), nullv(),
                                       text("south")}));
  const FN_CTLDATA* rec = FN_ActiveFindWnd(C, server_);
  const auto* service = (const sfdde::Server*)shlist_get_first(rec->dde_servers);
  ASSERT_NE(service, nullptr);
  // The items end at the null one.
  ASSERT_EQ(1u, shlist_get_count(service->items));
  EXPECT_STREQ("north", (const char*)shlist_get_first(service->items));
  ASSERT_EQ((int32_t)(uintptr_t)server_, open_channel("Sales", "Orders"));
  ASSERT_EQ(1u, conversations(server_));
  // The client of a channel keeps no conversation and so does not answer
  // the terminate: the service ends, the conversation waits for its answer.
  rt_->event_window = server_;
  with_time_out([&] { EXPECT_EQ(-3, call(fnStopServerDDE, {object(window_), text("Sales"), text("Orders")})); });
  EXPECT_EQ(nullptr, rec->dde_servers);
  EXPECT_EQ(1u, conversations(server_));
  EXPECT_EQ(-1, call(fnStopServerDDE, {object(window_), text("Sales"), text("Orders")}));
  EXPECT_EQ(-1, open_channel("Sales", "Orders"));
}

TEST_F(DdeChannels, WithoutAWindowTheServiceCallsFail) {
  rt_->event_window = nullptr;
  rt_vm_state(C)->errors_absorbed = 1;
  C->rt_error_id = 0;
  EXPECT_EQ(-10, call(fnStartServerDDE, {text("Sales"), text("Orders")}));
  EXPECT_EQ(20502, +C->rt_error_id);
  rt_vm_state(C)->errors_absorbed = 0;
}


TEST_F(DdeChannels, CommandsAndItemsGoToTheServersEvents) {
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  const int32_t channel = open_channel("Sales", "Orders");
  ASSERT_EQ((int32_t)(uintptr_t)server_, channel);
  // Without a script the server's events accept: the acknowledgement is
  // positive, on the channel and in a conversation of the call's own, which
  // the server's answer to its end removes again.
  EXPECT_EQ(1, call(fnExecRemote, {text("[open]"), longv(channel)}));
  EXPECT_EQ(1, call(fnSetRemote, {text("north"), text("12"), longv(channel)}));
  EXPECT_EQ(1u, conversations(server_));
  ASSERT_EQ(1, call(fnCloseChannel, {longv(channel)}));
  EXPECT_EQ(1, call(fnExecRemote, {text("[open]"), text("Sales"), text("Orders")}));
  EXPECT_EQ(1, call(fnSetRemote, {text("north"), text("12"), text("Sales"), text("Orders")}));
  EXPECT_EQ(0u, conversations(server_));
  EXPECT_EQ(-1, call(fnExecRemote, {text("[open]"), text("Sales"), text("Nothing")}));
  bool null = false;
  call(fnSetRemote, {text("north"), nullv(), longv(channel)}, OT_INTEGER, &null);
  EXPECT_TRUE(null);
}

TEST_F(DdeChannels, ARequestNobodyAnswersTimesOut) {
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  const int32_t channel = open_channel("Sales", "Orders");
  vars_.push_back(text("before"));
  OT_REFPAK* target = ot_build_simple_refpak(C, &vars_.back(), OB_NO_GROUP);
  with_time_out([&] {
    EXPECT_EQ(-2, call(fnGetRemote, {text("north"), OT_DATA_NODE{(uint32_t)(uintptr_t)target, 0x0D80, OT_STRING},
                                     longv(channel)}));
  });
  EXPECT_STREQ("before", (const char*)(uintptr_t)vars_.back().value);
  ot_release_refpak(C, target);
  // Outside an event nothing reads or answers a message.
  EXPECT_EQ(-1, call(fnRespondRemote, {OT_DATA_NODE{0, 0x0500, OT_BOOLEAN}}));
  EXPECT_EQ(-1, call(fnSetDataDDE, {text("x")}));
}

TEST_F(DdeChannels, TheServersScriptAnswersInItsEvents) {
  HWND scripted = scripted_server();
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(-2, call(fnExecRemote, {text("[refused]"), text("Sales"), text("Orders")}))
      << "RespondRemote(false) in remoteexec";
  // Without a script of its own the poke is accepted.
  EXPECT_EQ(1, call(fnSetRemote, {text("north"), text("12"), text("Sales"), text("Orders")}));
  DestroyWindow(scripted);
}

TEST_F(DdeChannels, APokeOfAnotherFormatIsRefused) {
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  const int32_t channel = open_channel("Sales", "Orders");
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, 16);
  auto* poke = (DDEPOKE*)GlobalLock(block);
  poke->flags = DDE_FRELEASE;
  poke->cfFormat = 2;
  GlobalUnlock(block);
  const ATOM item = GlobalAddAtomA("north");
  PostMessageA((HWND)(uintptr_t)channel, WM_DDE_POKE, (WPARAM)client_, PackDDElParam(WM_DDE_POKE, (UINT_PTR)block, item));
  // The refusal comes back to the client window as a negative answer.
  MSG m{};
  bool refused = false;
  for (int i = 0; i < 100 && !refused; ++i) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_DDE_ACK && m.hwnd == client_) {
        UINT_PTR status = 1, atom = 0;
        ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &atom));
        FreeDDElParam(WM_DDE_ACK, m.lParam);
        EXPECT_EQ(0u, status);
        EXPECT_EQ((UINT_PTR)item, atom);
        refused = true;
        break;
      }
      DispatchMessageA(&m);
    }
  }
  EXPECT_TRUE(refused);
  // Refused, the block stays the sender's.
  EXPECT_EQ(16u, GlobalSize(block));
  GlobalFree(block);
  GlobalDeleteAtom(item);
}


TEST_F(DdeChannels, AQuitRequestEndsTheWaitAndStaysForTheLoop) {
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  const int32_t channel = open_channel("Sales", "Orders");
  ASSERT_EQ(1, call(fnCloseChannel, {longv(channel)}));
  // The server holds no conversation now and stays silent; the quit
  // request ends the wait at once, and the thread still sees it afterwards.
  PostQuitMessage(3);
  EXPECT_EQ(-3, call(fnCloseChannel, {longv(channel)}));
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ((UINT)WM_QUIT, m.message);
}


// The hot-link items of the window's conversation on Sales/Orders.
std::vector<std::string> linked(obThis* C, HWND w) {
  std::vector<std::string> out;
  const FN_CTLDATA* rec = FN_ActiveFindWnd(C, w);
  if (!rec || !rec->dde_conversations) return out;
  for (void* at = shlist_get_first(rec->dde_conversations); at; at = shlist_get_next(rec->dde_conversations)) {
    const auto* c = (const sfdde::Conversation*)at;
    if (!c->items) continue;
    for (void* i = shlist_get_first(c->items); i; i = shlist_get_next(c->items)) out.push_back((const char*)i);
  }
  return out;
}

// Its items are names no other test uses: global atoms are the process's.
TEST_F(DdeChannels, HotLinksCarryTheServersDataUntilTheLastOneStops) {
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  EXPECT_EQ(1, call(fnStartHotLink, {text("pier"), text("Sales"), text("Orders")}));
  EXPECT_EQ(-1, call(fnStartHotLink, {text("PIER"), text("Sales"), text("Orders")})) << "linked already";
  EXPECT_EQ(1, call(fnStartHotLink, {text("dock"), text("Sales"), text("Orders")}));
  EXPECT_EQ((std::vector<std::string>{"pier", "dock"}), linked(C, client_));
  EXPECT_EQ((std::vector<std::string>{"pier", "dock"}), linked(C, server_));
  // The server pushes data of a linked item only.
  rt_->event_window = server_;
  EXPECT_EQ(1, call(fnSetDataDDE, {text("42"), text("Sales"), text("Orders"), text("pier")}));
  EXPECT_EQ(-1, call(fnSetDataDDE, {text("42"), text("Sales"), text("Orders"), text("east")}));
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  rt_->event_window = client_;
  EXPECT_EQ(-1, call(fnStopHotLink, {text("east"), text("Sales"), text("Orders")}));
  EXPECT_EQ(1, call(fnStopHotLink, {text("pier"), text("Sales"), text("Orders")}));
  EXPECT_EQ((std::vector<std::string>{"dock"}), linked(C, server_));
  EXPECT_EQ(1u, conversations(client_));
  // The last one ends the conversation on both sides.
  EXPECT_EQ(1, call(fnStopHotLink, {text("dock"), text("Sales"), text("Orders")}));
  EXPECT_EQ(0u, conversations(client_));
  EXPECT_EQ(0u, conversations(server_));
  EXPECT_EQ(0, GlobalFindAtomA("pier"));
  EXPECT_EQ(0, GlobalFindAtomA("dock"));
}


TEST_F(DdeChannels, AsAWindowMethodTheWindowCalledOnIsTheSender) {
  ASSERT_EQ(1, call(fnwStartServerDDE, {text("Sales"), text("Orders")}, OT_INTEGER, nullptr, window_));
  EXPECT_NE(nullptr, FN_ActiveFindWnd(C, server_)->dde_servers);
  // The current window is another one before and after each call.
  HWND elsewhere = (HWND)(uintptr_t)0x4321;
  rt_->event_window = elsewhere;
  EXPECT_EQ((int32_t)(uintptr_t)server_,
            call(fnwOpenChannel, {text("Sales"), text("Orders")}, OT_LONG, nullptr, client_obj_));
  EXPECT_EQ(elsewhere, rt_->event_window);
  const auto* c = (const sfdde::Conversation*)shlist_get_first(FN_ActiveFindWnd(C, server_)->dde_conversations);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(client_, c->partner);
  EXPECT_EQ(1, call(fnwCloseChannel, {longv((int32_t)(uintptr_t)server_)}, OT_INTEGER, nullptr, client_obj_));
  EXPECT_EQ(elsewhere, rt_->event_window);
  // A failing call restores the current window as well.
  EXPECT_EQ(-1, call(fnwOpenChannel, {text("Sales"), text("Nothing")}, OT_LONG, nullptr, client_obj_));
  EXPECT_EQ(elsewhere, rt_->event_window);
  rt_->event_window = client_;
}


// A client window whose hotlinkalarm event sets its field il_alarms.
TEST_F(DdeChannels, PushedDataFiresTheClientsHotLinkAlarm) {
  OB_OBJECT* w = alarm_client("cli.kvl");
  ASSERT_NE(w, nullptr);
  HWND cli = hwnd(C, w);
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  rt_->event_window = cli;
  ASSERT_EQ(1, call(fnStartHotLink, {text("quay"), text("Sales"), text("Orders")}));
  rt_->event_window = server_;
  ASSERT_EQ(1, call(fnSetDataDDE, {text("42"), text("Sales"), text("Orders"), text("quay")}));
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  // The window's own field follows the 41 of window.
  EXPECT_EQ(1, ob_get_long_field(C, w, 41));
  rt_->event_window = cli;
  EXPECT_EQ(1, call(fnStopHotLink, {text("quay"), text("Sales"), text("Orders")}));
  DestroyWindow(cli);
  rt_->event_window = client_;
}

// The DDE server of another process of the user (testdata/ddepeer.cpp),
// started with its bridge in the directory given; it says "ready" once it
// serves and, when it ends, how many of its atoms and blocks are left.
class PeerProcess {
 public:
  explicit PeerProcess(std::vector<std::string> args) {
    std::vector<char*> argv{(char*)KV_DDE_PEER};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execv(KV_DDE_PEER, argv.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~PeerProcess() {
    die();
    if (fd_ >= 0) close(fd_);
  }
  // Ends it as a process that dies, without a word to its partners.
  void die() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The next line it writes, waiting at most `ms` for each byte; empty
  // when none came whole (what came stays for the next call).
  std::string line(int ms = 10000) {
    for (char c; pending_.empty() || pending_.back() != '\n';) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0 || read(fd_, &c, 1) != 1) return "";
      pending_ += c;
    }
    return std::exchange(pending_, std::string());
  }
  // What it writes up to the line of its counts, this thread's messages
  // taken meanwhile.
  std::string lines_to_counts() {
    std::string said;
    for (int i = 0; i < 2000 && said.find("atoms") == std::string::npos; ++i) {
      for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
      said += line(5);
    }
    return said;
  }
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
};

// This process's bridge in a private directory of the test's own.
class PrivateBridge {
 public:
  PrivateBridge() : dir_(make_dir()), env_("XDG_RUNTIME_DIR", dir_) {
    char why[200] = "";
    open_ = kvplat_dde_bridge_open(why, sizeof why) != FALSE;
    why_ = why;
  }
  ~PrivateBridge() {
    kvplat_dde_bridge_close();
    std::filesystem::remove_all(dir_);
  }
  bool open() const { return open_; }
  const std::string& why() const { return why_; }

 private:
  static std::string make_dir() {
    char dir[] = "/tmp/kvddeprocess.XXXXXX";
    return mkdtemp(dir) ? dir : "";
  }
  std::string dir_;
  ScopedEnv env_;
  bool open_ = false;
  std::string why_;
};

// A run allows the bridge but makes no socket for it until a conversation
// needs one: a service registered or a channel looked for. The end of the
// run closes it; without the run's leave nothing opens.
TEST_F(DdeChannels, TheBridgeOpensWithTheFirstConversationThatNeedsIt) {
  char dir[] = "/tmp/kvddeneed.XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ScopedEnv env("XDG_RUNTIME_DIR", dir);
  const std::string socket = std::string(dir) + "/kvdde/" + std::to_string(getpid()) + ".sock";
  const struct {
    const char* what;
    bool allowed;
    bool server;  // else a client's channel
  } cases[] = {{"service, no run", false, true}, {"channel", true, false}, {"service", true, true}};
  int topic = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fn_dde_bridge_allow(c.allowed);
    EXPECT_FALSE(std::filesystem::exists(socket)) << "nothing opens before a conversation";
    const std::string name = "Topic" + std::to_string(++topic);
    if (c.server) {
      EXPECT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text(name.c_str())}));
    } else {
      EXPECT_EQ(-1, open_channel("Sales", name.c_str())) << "no server";
    }
    EXPECT_EQ(c.allowed, std::filesystem::exists(socket));
    if (c.server) {
      EXPECT_EQ(1, call(fnStopServerDDE, {object(window_), text("Sales"), text(name.c_str())}));
    }
    fn_dde_bridge_allow(0);
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the run's end closes it";
  }
  std::filesystem::remove_all(dir);
}

// A script session here talks to a server in another process: the commands,
// the items and a hot link go across, and both ends give back every atom and
// DDE block they took.
TEST_F(DdeChannels, AServerInAnotherProcessOfTheUserServesThroughTheBridge) {
  PrivateBridge bridge;
  ASSERT_TRUE(bridge.open()) << bridge.why();
  const LONG blocks = kvplat_global_shared_blocks();
  PeerProcess peer({"Harbour", "Berths"});
  ASSERT_EQ("ready\n", peer.line());
  OB_OBJECT* w = sending_client("far.kvl");
  ASSERT_NE(w, nullptr);
  HWND cli = hwnd(C, w);

  EXPECT_EQ(1, call(fnExecRemote, {text("[open]"), text("Harbour"), text("Berths")}));
  EXPECT_EQ(-1, call(fnExecRemote, {text("[open]"), text("Harbour"), text("Nothing")})) << "no such topic there";
  EXPECT_EQ(1, call(fnSetRemote, {text("north"), text("12"), text("Harbour"), text("Berths")}));
  struct Case {
    const char* item;
    const char* value;
  } cases[] = {{"north", "12"}, {"south", "value of south"}};
  for (const Case& c : cases) {
    vars_.push_back(text("before"));
    OT_REFPAK* target = ot_build_simple_refpak(C, &vars_.back(), OB_NO_GROUP);
    EXPECT_EQ(1, call(fnGetRemote, {text(c.item), OT_DATA_NODE{(uint32_t)(uintptr_t)target, 0x0D80, OT_STRING},
                                    text("Harbour"), text("Berths")}));
    EXPECT_STREQ(c.value, (const char*)(uintptr_t)vars_.back().value) << c.item;
    ot_release_refpak(C, target);
  }
  // The server pushes the item at once when the link starts.
  ASSERT_EQ(1, call(fnStartHotLink, {text("pier"), text("Harbour"), text("Berths")}));
  for (int i = 0; i < 1000 && ob_get_long_field(C, w, 41) == 0; ++i) {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
    Sleep(5);
  }
  EXPECT_EQ(1, ob_get_long_field(C, w, 41));
  EXPECT_EQ(1, call(fnStopHotLink, {text("pier"), text("Harbour"), text("Berths")}));
  EXPECT_EQ(0u, conversations(cli));

  EXPECT_EQ(1, call(fnExecRemote, {text("[quit]"), text("Harbour"), text("Berths")}));
  EXPECT_EQ("atoms 0 blocks 0\n", peer.line());
  EXPECT_EQ(0, peer.wait());
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  DestroyWindow(cli);
  rt_->event_window = client_;
  for (const char* name : {"Harbour", "Berths", "north", "south", "pier"}) EXPECT_EQ(0, GlobalFindAtomA(name)) << name;
  EXPECT_EQ(blocks, kvplat_global_shared_blocks());
}

// The other way: a client in another process of the user runs a command
// and pokes an item on a server window of this session, which serves the
// initiate while this thread takes its messages.
TEST_F(DdeChannels, AClientInAnotherProcessOfTheUserIsServedThroughTheBridge) {
  PrivateBridge bridge;
  ASSERT_TRUE(bridge.open()) << bridge.why();
  ASSERT_EQ(1, call(fnStartServerDDE, {object(window_), text("Sales"), text("Orders")}));
  const LONG blocks = kvplat_global_shared_blocks();
  PeerProcess peer({"--client", "Sales", "Orders"});
  const std::string said = peer.lines_to_counts();
  EXPECT_EQ("exec 8000\npoke 8000\nended\natoms 0 blocks 0\n", said);
  EXPECT_EQ(0, peer.wait());
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(0u, conversations(server_));
  for (const char* name : {"Sales", "Orders", "north"}) EXPECT_EQ(0, GlobalFindAtomA(name)) << name;
  EXPECT_EQ(blocks, kvplat_global_shared_blocks());
}

// Takes this thread's messages until the test holds or about 10 s have passed.
template <class Done>
bool pump_until(Done done) {
  for (int i = 0; i < 2000 && !done(); ++i) {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
    if (!done()) Sleep(5);
  }
  return done();
}

// Server processes end while a window here talks to them: one dies while
// the window holds a hot link with it, whose conversation ends with the
// terminate of the server's proxy, and the proxy goes; another ends on a
// request that the window waits for, which is refused at once and its
// atom released. Every atom and block comes back.
TEST_F(DdeChannels, ServerProcessesThatEndEndTheirConversationsHere) {
  PrivateBridge bridge;
  ASSERT_TRUE(bridge.open()) << bridge.why();
  const LONG blocks = kvplat_global_shared_blocks();
  OB_OBJECT* link_obj = sending_client("link.kvl");
  ASSERT_NE(link_obj, nullptr);
  HWND link = hwnd(C, link_obj);
  {
    PeerProcess linked({"Harbour", "Berths"});
    ASSERT_EQ("ready\n", linked.line());
    ASSERT_EQ(1, call(fnStartHotLink, {text("pier"), text("Harbour"), text("Berths")}));
    ASSERT_EQ(1u, conversations(link));
    FN_CTLDATA* rec = FN_ActiveFindWnd(C, link);
    const HWND proxy = static_cast<sfdde::Conversation*>(shlist_get_first(rec->dde_conversations))->partner;
    ASSERT_TRUE(IsWindow(proxy));
    linked.die();
    EXPECT_TRUE(pump_until([&] { return conversations(link) == 0; })) << "the hot link still holds";
    EXPECT_TRUE(pump_until([&] { return !IsWindow(proxy); })) << "the proxy is still there";
  }
  {
    PeerProcess asked({"Quay", "Berths"});
    ASSERT_EQ("ready\n", asked.line());
    // The server ends on this request without answering it.
    vars_.push_back(text("before"));
    OT_REFPAK* target = ot_build_simple_refpak(C, &vars_.back(), OB_NO_GROUP);
    EXPECT_EQ(-2, call(fnGetRemote, {text("vanish"), OT_DATA_NODE{(uint32_t)(uintptr_t)target, 0x0D80, OT_STRING},
                                     text("Quay"), text("Berths")}));
    ot_release_refpak(C, target);
    EXPECT_STREQ("before", (const char*)(uintptr_t)vars_.back().value);
    EXPECT_EQ(0, asked.wait());
  }
  EXPECT_TRUE(pump_until([] { return GlobalFindAtomA("vanish") == 0; })) << "the request's atom is still held";
  DestroyWindow(link);
  rt_->event_window = client_;
  for (const char* name : {"Harbour", "Quay", "Berths", "pier"}) EXPECT_EQ(0, GlobalFindAtomA(name)) << name;
  EXPECT_EQ(blocks, kvplat_global_shared_blocks());
}

// A client process's server window here goes while the client's command
// waits for it: the copy made here is freed and the command refused
// across, a poke for the window gone is refused too, and the conversation
// ends in the client's process; both ends give back their atoms and blocks.
TEST_F(DdeChannels, ACommandForAServerWindowThatIsGoneIsRefusedAcross) {
  PrivateBridge bridge;
  ASSERT_TRUE(bridge.open()) << bridge.why();
  register_class("KvDdePlainServer", plain_server);
  HWND server = CreateWindowExA(0, "KvDdePlainServer", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(nullptr, server);
  const LONG blocks = kvplat_global_shared_blocks();
  PeerProcess peer({"--client", "Sales", "Orders"});
  // The initiate is served while this thread looks for the command, which
  // stays in the queue.
  MSG m;
  bool queued = false;
  for (int i = 0; i < 2000 && !(queued = PeekMessageA(&m, server, WM_DDE_EXECUTE, WM_DDE_EXECUTE, PM_NOREMOVE)); ++i)
    Sleep(5);
  ASSERT_TRUE(queued);
  DestroyWindow(server);
  const std::string said = peer.lines_to_counts();
  EXPECT_EQ("exec 0\npoke 0\nended\natoms 0 blocks 0\n", said);
  EXPECT_EQ(0, peer.wait());
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  for (const char* name : {"Sales", "Orders", "north", "a", "t"}) EXPECT_EQ(0, GlobalFindAtomA(name)) << name;
  EXPECT_EQ(blocks, kvplat_global_shared_blocks());
}

}  // namespace
