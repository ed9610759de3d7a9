// A DDE server in a process of its own, for the tests of conversations
// across processes: it opens its bridge, answers the application and topic
// of its command line, takes commands, answers requests with what was
// poked (else "value of <item>"), and pushes "hot <item>" at once to an
// advise. The command "[quit]" ends it; it then prints how many of the
// names it used are still atoms and how many DDE blocks are still live. A
// request of the item "vanish" ends it at once, unanswered, as a process
// that dies.
// With --client first it is a client instead: it runs the command
// "[open]", pokes north=12 and ends the conversation, printing each answer.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>

#include "dde.h"
#include "globalmem.h"
#include "kvplat_dde.h"
#include "synchapi.h"
#include "winatom.h"
#include "winnls.h"
#include "winuser.h"

namespace {

std::string g_app, g_topic;
std::map<std::string, std::string> g_values;
bool g_done = false;

std::string name_of(UINT_PTR atom) {
  char s[256];
  const UINT n = GlobalGetAtomNameA((ATOM)atom, s, sizeof s);
  return std::string(s, n);
}

std::string text_of(HGLOBAL h, size_t skip) {
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (!p) return "";
  std::string s(p + skip, strnlen(p + skip, GlobalSize(h) - skip));
  GlobalUnlock(h);
  return s;
}

void ack(HWND me, HWND to, UINT_PTR status, UINT_PTR hi) {
  const LPARAM l = PackDDElParam(WM_DDE_ACK, status, hi);
  if (!PostMessageA(to, WM_DDE_ACK, (WPARAM)me, l)) FreeDDElParam(WM_DDE_ACK, l);
}

void data(HWND me, HWND to, const std::string& item, const std::string& value, WORD flags) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, value.size() + 5);
  auto* d = static_cast<DDEDATA*>(GlobalLock(h));
  d->flags = flags;
  d->cfFormat = CF_TEXT;
  memcpy(d->Value, value.c_str(), value.size() + 1);
  GlobalUnlock(h);
  const ATOM atom = GlobalAddAtomA(item.c_str());
  const LPARAM l = PackDDElParam(WM_DDE_DATA, (UINT_PTR)h, atom);
  if (PostMessageA(to, WM_DDE_DATA, (WPARAM)me, l)) return;
  FreeDDElParam(WM_DDE_DATA, l);
  GlobalFree(h);
  GlobalDeleteAtom(atom);
}

LRESULT CALLBACK server(HWND me, UINT msg, WPARAM w, LPARAM l) {
  HWND client = (HWND)w;
  UINT_PTR lo = 0, hi = 0;
  switch (msg) {
    case WM_DDE_INITIATE:
      if (lstrcmpiA(name_of(LOWORD(l)).c_str(), g_app.c_str()) == 0 &&
          lstrcmpiA(name_of(HIWORD(l)).c_str(), g_topic.c_str()) == 0)
        SendMessageA(client, WM_DDE_ACK, (WPARAM)me,
                     MAKELONG(GlobalAddAtomA(g_app.c_str()), GlobalAddAtomA(g_topic.c_str())));
      return 0;
    case WM_DDE_EXECUTE:
      if (text_of((HGLOBAL)l, 0) == "[quit]") g_done = true;
      ack(me, client, DDE_FACK, (UINT_PTR)l);
      return 0;
    case WM_DDE_REQUEST: {
      const std::string item = name_of(HIWORD(l));
      if (item == "vanish") _exit(0);
      auto it = g_values.find(item);
      GlobalDeleteAtom(HIWORD(l));
      data(me, client, item, it != g_values.end() ? it->second : "value of " + item, DDE_FRELEASE | DDE_FREQUESTED);
      return 0;
    }
    case WM_DDE_POKE:
      UnpackDDElParam(msg, l, &lo, &hi);
      FreeDDElParam(msg, l);
      g_values[name_of(hi)] = text_of((HGLOBAL)lo, 4);
      GlobalFree((HGLOBAL)lo);  // accepted with its release bit: ours to free
      ack(me, client, DDE_FACK, hi);
      return 0;
    case WM_DDE_ADVISE: {
      UnpackDDElParam(msg, l, &lo, &hi);
      FreeDDElParam(msg, l);
      GlobalFree((HGLOBAL)lo);
      const std::string item = name_of(hi);
      ack(me, client, DDE_FACK, hi);
      data(me, client, item, "hot " + item, DDE_FRELEASE);
      return 0;
    }
    case WM_DDE_UNADVISE: ack(me, client, DDE_FACK, HIWORD(l)); return 0;
    case WM_DDE_ACK:
      UnpackDDElParam(msg, l, &lo, &hi);
      FreeDDElParam(msg, l);
      if (hi >= 0xC000) GlobalDeleteAtom((ATOM)hi);
      return 0;
    case WM_DDE_TERMINATE: PostMessageA(client, WM_DDE_TERMINATE, (WPARAM)me, 0); return 0;
    default: return DefWindowProcA(me, msg, w, l);
  }
}


// A top-level window of a class of its own with that procedure.
HWND top_level(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
  return CreateWindowExA(0, name, "peer", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// How many of the names used are still atoms, and how many DDE blocks live.
void print_left() {
  int atoms = 0;
  for (const std::string& s : {g_app, g_topic, std::string("north"), std::string("pier")}) atoms += GlobalFindAtomA(s.c_str()) != 0;
  printf("atoms %d blocks %ld\n", atoms, (long)kvplat_global_shared_blocks());
  fflush(stdout);
}

// The client's view of its partner's answers.
HWND g_partner = nullptr;
int g_status = -1;  // of the last acknowledgement, -1 none yet
bool g_ended = false;

LRESULT CALLBACK client(HWND me, UINT msg, WPARAM w, LPARAM l) {
  UINT_PTR lo = 0, hi = 0;
  switch (msg) {
    case WM_DDE_ACK:
      if (InSendMessage()) {  // an answer to the initiate
        if (!g_partner) g_partner = (HWND)w;
        GlobalDeleteAtom(LOWORD(l));
        GlobalDeleteAtom(HIWORD(l));
        return 0;
      }
      UnpackDDElParam(msg, l, &lo, &hi);
      FreeDDElParam(msg, l);
      g_status = (int)lo;
      if (hi >= 0xC000 && hi < 0x10000) GlobalDeleteAtom((ATOM)hi);
      return 0;
    case WM_DDE_TERMINATE: g_ended = true; return 0;
    default: return DefWindowProcA(me, msg, w, l);
  }
}

// Takes messages until the test holds or 10 s have passed.
template <class Done>
bool pump(Done done) {
  MSG m;
  for (int i = 0; i < 2000 && !done(); ++i) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (!done()) Sleep(5);
  }
  return done();
}

int run_client(const char* app, const char* topic) {
  HWND me = top_level("KvDdePeerClient", client);
  const ATOM a = GlobalAddAtomA(app), t = GlobalAddAtomA(topic);
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, (WPARAM)me, MAKELONG(a, t));
  GlobalDeleteAtom(a);
  GlobalDeleteAtom(t);
  if (!g_partner) {
    printf("no server\n");
    return 1;
  }
  HGLOBAL command = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 7);
  memcpy(GlobalLock(command), "[open]", 7);
  GlobalUnlock(command);
  PostMessageA(g_partner, WM_DDE_EXECUTE, (WPARAM)me, (LPARAM)command);
  pump([] { return g_status >= 0; });
  printf("exec %x\n", g_status);
  GlobalFree(command);
  g_status = -1;
  HGLOBAL poke = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 7);
  auto* d = static_cast<DDEPOKE*>(GlobalLock(poke));
  d->flags = DDE_FRELEASE;
  d->cfFormat = CF_TEXT;
  memcpy(d->Value, "12", 3);
  GlobalUnlock(poke);
  PostMessageA(g_partner, WM_DDE_POKE, (WPARAM)me, PackDDElParam(WM_DDE_POKE, (UINT_PTR)poke, GlobalAddAtomA("north")));
  pump([] { return g_status >= 0; });
  printf("poke %x\n", g_status);
  if (!(g_status & DDE_FACK)) GlobalFree(poke);  // refused: still the sender's
  PostMessageA(g_partner, WM_DDE_TERMINATE, (WPARAM)me, 0);
  printf(pump([] { return g_ended; }) ? "ended\n" : "not ended\n");
  DestroyWindow(me);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool as_client = argc > 1 && strcmp(argv[1], "--client") == 0;
  if (argc < 3 + as_client) return 2;
  g_app = argv[1 + as_client];
  g_topic = argv[2 + as_client];
  char why[256] = "";
  if (!kvplat_dde_bridge_open(why, sizeof why)) {
    printf("refused %s\n", why);
    return 3;
  }
  if (as_client) {
    const int code = run_client(g_app.c_str(), g_topic.c_str());
    print_left();
    kvplat_dde_bridge_close();
    return code;
  }
  HWND me = top_level("KvDdePeerServer", server);
  printf("ready\n");
  fflush(stdout);
  MSG m;
  while (!g_done && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  // What is still in the queue (the client's end) is taken before counting.
  for (int i = 0; i < 50; ++i) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
  DestroyWindow(me);
  print_left();
  kvplat_dde_bridge_close();
  return 0;
}
