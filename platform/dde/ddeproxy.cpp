// The bridge thread and its proxy windows. A proxy stands for a window of
// another process: what a local window posts or sends to it goes across by
// kind (atoms by name, blocks by content) and what arrives for a local
// window is posted to it from the proxy of its sender, with atoms and
// blocks made anew here. The proxy takes the receiver's part of the rules
// of ownership on this side: it deletes the atoms it is given, frees the
// blocks the receiver would free, and keeps the sender's block of a
// message that waits for an answer until the answer comes back.
//
// An answer that cannot come is given in its place: when the connection
// ends, every local window still waiting on the proxy is refused (so that
// it takes its block and atom back) and every local partner is sent the
// end of the conversation; the proxy goes once the local windows have
// answered what it brought them. A message for a window that is gone, here
// or in the other process, is refused across, and what was made for it
// freed.
#include <string.h>

#include <deque>
#include <future>
#include <map>
#include <thread>

#include "dde.h"
#include "ddebridge.h"
#include "globalmem.h"
#include "kvplat_sends.h"
#include "processthreadsapi.h"
#include "winatom.h"
#include "winnls.h"
#include "winuser.h"

namespace kvdde {

namespace {

constexpr char kProxyClass[] = "KvDdeBridgeProxy";
constexpr UINT kFramesArrived = WM_APP + 0x1DE;
constexpr UINT kSweepMs = 200;  // how often windows gone and ended proxies are looked for

// A block that waits for the answer to its message.
struct Pending {
  UINT msg;
  std::string item;     // empty for an execute
  HGLOBAL block;        // here
  uint32_t handle = 0;  // the sender's execute block, in the other process
  ATOM atom = 0;        // the sender's item atom, which its answer carries back
  HWND window = nullptr;  // the local sender of what was given, the receiver of what was made
};

struct Proxy {
  ConnPtr conn;
  uint32_t remote;
  std::vector<Pending> given;  // what local windows gave the proxy, waiting for the answer
  std::vector<Pending> made;   // what the bridge made for local windows, waiting for theirs
  // The local windows in conversation with the proxy; true once a
  // terminate has passed one way (the answer ends the conversation).
  std::map<HWND, bool> partners;
  bool ended = false;  // the connection is gone
};

struct Arrival {
  ConnPtr conn;
  Frame frame;
  bool end = false;  // no frame: the connection has been closed
};

struct Bridge {
  std::thread thread;
  DWORD tid = 0;
  std::mutex mu;  // the inbox
  std::deque<Arrival> inbox;
  // Of the bridge thread only:
  std::map<HWND, Proxy> proxies;
  ConnPtr serving;  // the connection whose initiate is broadcast now
  uint32_t serving_seq = 0;
};

Bridge& bridge() {
  static Bridge* b = new Bridge;
  return *b;
}

uint32_t wire(HWND h) { return (uint32_t)(uintptr_t)h; }

ATOM add_atom(const std::string& name) { return name.empty() ? 0 : GlobalAddAtomA(name.c_str()); }

void delete_atom(UINT_PTR atom) {
  if (atom >= 0xC000) GlobalDeleteAtom((ATOM)atom);
}

HGLOBAL make_block(const void* head, size_t head_n, const std::vector<uint8_t>& data, size_t extra = 0) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, head_n + data.size() + extra);
  auto* p = h ? static_cast<uint8_t*>(GlobalLock(h)) : nullptr;
  if (!p) return h ? GlobalFree(h) : nullptr;
  if (head_n) memcpy(p, head, head_n);
  if (!data.empty()) memcpy(p + head_n, data.data(), data.size());
  GlobalUnlock(h);
  return h;
}

std::vector<uint8_t> block_bytes(HGLOBAL h, size_t skip) {
  const SIZE_T n = h ? GlobalSize(h) : 0;
  auto* p = n > skip ? static_cast<const uint8_t*>(GlobalLock(h)) : nullptr;
  if (!p) return {};
  std::vector<uint8_t> out(p + skip, p + n);
  GlobalUnlock(h);
  return out;
}

// Takes the first entry the test picks out of the list.
template <class Pick>
bool take(std::vector<Pending>& list, Pick pick, Pending* out) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!pick(*it)) continue;
    *out = *it;
    list.erase(it);
    return true;
  }
  return false;
}

auto execute_of(HGLOBAL block) {
  return [block](const Pending& p) { return p.msg == WM_DDE_EXECUTE && p.block == block; };
}

auto item_of(const std::string& item, UINT only = 0) {
  return [item, only](const Pending& p) {
    return p.msg != WM_DDE_EXECUTE && (!only || p.msg == only) && lstrcmpiA(p.item.c_str(), item.c_str()) == 0;
  };
}

HWND proxy_for(const ConnPtr& c, uint32_t remote) {
  Bridge& b = bridge();
  for (const auto& p : b.proxies)
    if (p.second.conn == c && p.second.remote == remote) return p.first;
  HWND h = CreateWindowExA(0, kProxyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (h) b.proxies[h] = Proxy{c, remote, {}, {}, {}, false};
  return h;
}

// A message between the proxy and a local window: a terminate that answers
// one ends the conversation, anything else keeps it going.
void talked(Proxy& p, HWND window, UINT msg) {
  if (msg != WM_DDE_TERMINATE) {
    p.partners[window] = false;
    return;
  }
  auto it = p.partners.find(window);
  if (it == p.partners.end()) return;
  if (it->second) p.partners.erase(it);
  else it->second = true;
}

// Does the message wait for an answer (the data or acknowledgement that
// passes its block and atom on)?
bool wants_answer(UINT msg, uint16_t status) {
  switch (msg) {
    case WM_DDE_EXECUTE:
    case WM_DDE_REQUEST:
    case WM_DDE_POKE:
    case WM_DDE_ADVISE:
    case WM_DDE_UNADVISE: return true;
    case WM_DDE_DATA: return (status & DDE_FACKREQ) != 0;
    default: return false;
  }
}

// Refuses what a local window gave the proxy: the negative acknowledgement
// hands its block and atom back. A sender that is gone takes nothing: its
// atom goes here (its block it may have freed itself already).
void refuse_here(HWND proxy, const Pending& g) {
  const bool execute = g.msg == WM_DDE_EXECUTE;
  const LPARAM l = PackDDElParam(WM_DDE_ACK, 0, execute ? (UINT_PTR)g.block : g.atom);
  if (PostMessageA(g.window, WM_DDE_ACK, (WPARAM)proxy, l)) return;
  FreeDDElParam(WM_DDE_ACK, l);
  if (!execute) delete_atom(g.atom);
}

// Refuses a message of the window `from` in the other process on behalf of
// the local window `to`, which cannot answer it.
void refuse_across(const ConnPtr& c, uint32_t to, uint32_t from, UINT msg, const std::string& item, uint32_t handle) {
  Frame f;
  f.msg = WM_DDE_ACK;
  f.to = from;
  f.from = to;
  if (msg == WM_DDE_EXECUTE) {
    f.flags = kExecuteAck;
    f.handle = handle;
  } else {
    f.name1 = item;
  }
  send_frame(c, f);
}

// The connection is gone: the local windows waiting on the proxy are
// refused and its partners told that the conversation has ended.
void end_proxy(HWND h, Proxy& p) {
  p.ended = true;
  for (const Pending& g : p.given) refuse_here(h, g);
  p.given.clear();
  for (const auto& partner : p.partners)
    if (IsWindow(partner.first)) PostMessageA(partner.first, WM_DDE_TERMINATE, (WPARAM)h, 0);
  p.partners.clear();
}

// Forgets what the windows picked out gave the proxy: the atoms go, the
// blocks stay their senders'.
template <class Pick>
void forget_given(Proxy& p, Pick pick) {
  std::erase_if(p.given, [&pick](const Pending& g) {
    if (!pick(g)) return false;
    if (g.msg != WM_DDE_EXECUTE) delete_atom(g.atom);
    return true;
  });
}

// What the bridge made for a local window that is gone: freed, and the
// sender in the other process refused (it takes its own block back).
void drop_made(Proxy& p, const Pending& m) {
  if (m.block) GlobalFree(m.block);
  if (!p.ended) refuse_across(p.conn, wire(m.window), p.remote, m.msg, m.item, m.handle);
}

// A local window's message to a proxy, sent across.
void forward(HWND proxy, UINT msg, WPARAM from, LPARAM l, bool sent) {
  auto it = bridge().proxies.find(proxy);
  if (it == bridge().proxies.end()) return;
  Proxy& p = it->second;
  Frame f;
  f.msg = (uint16_t)msg;
  f.to = p.remote;
  f.from = wire((HWND)from);
  talked(p, (HWND)from, msg);
  switch (msg) {
    case WM_DDE_ACK:
      if (sent) {  // the answer to an initiate: two atoms the client deletes
        f.flags = kReplyToInitiate;
        f.seq = bridge().serving == p.conn ? bridge().serving_seq : 0;
        f.name1 = atom_name(LOWORD(l));
        f.name2 = atom_name(HIWORD(l));
        delete_atom(LOWORD(l));
        delete_atom(HIWORD(l));
      } else {
        UINT_PTR status = 0, hi = 0;
        if (!UnpackDDElParam(msg, l, &status, &hi)) return;
        FreeDDElParam(msg, l);
        f.status = (uint16_t)status;
        Pending made;
        if (take(p.made, execute_of((HGLOBAL)hi), &made)) {
          // An execute's answer: our copy of the command goes, the sender
          // gets its own block back.
          GlobalFree(made.block);
          f.flags = kExecuteAck;
          f.handle = made.handle;
        } else {
          f.name1 = atom_name(hi);
          delete_atom(hi);
          // A refused block stays with its sender: here, the bridge.
          if (take(p.made, item_of(f.name1), &made) && !(status & DDE_FACK) && made.block)
            GlobalFree(made.block);
        }
      }
      break;
    case WM_DDE_EXECUTE:
      f.handle = (uint32_t)l;
      f.data = block_bytes((HGLOBAL)l, 0);
      p.given.push_back(Pending{msg, "", (HGLOBAL)l, 0, 0, (HWND)from});
      break;
    case WM_DDE_REQUEST:
    case WM_DDE_UNADVISE:
      // The atom waits here for the answer, which brings it back.
      f.format = LOWORD(l);
      f.name1 = atom_name(HIWORD(l));
      p.given.push_back(Pending{msg, f.name1, nullptr, 0, (ATOM)HIWORD(l), (HWND)from});
      break;
    case WM_DDE_ADVISE:
    case WM_DDE_DATA:
    case WM_DDE_POKE: {
      UINT_PTR block = 0, atom = 0;
      if (!UnpackDDElParam(msg, l, &block, &atom)) return;
      FreeDDElParam(msg, l);
      f.name1 = atom_name(atom);
      const std::vector<uint8_t> bytes = block_bytes((HGLOBAL)block, 0);
      if (bytes.size() >= 4) {
        f.status = (uint16_t)(bytes[0] | bytes[1] << 8);
        f.format = (uint16_t)(bytes[2] | bytes[3] << 8);
        f.data.assign(bytes.begin() + 4, bytes.end());
        f.flags = kHasBlock;
      }
      if (msg == WM_DDE_DATA) {  // the answer to a request of the other process, if it was one
        Pending request;
        take(p.made, item_of(f.name1, WM_DDE_REQUEST), &request);
      }
      if (wants_answer(msg, f.status)) {
        p.given.push_back(Pending{msg, f.name1, (HGLOBAL)block, 0, (ATOM)atom, (HWND)from});
        break;
      }
      // No answer comes: the receiver's part is done here.
      delete_atom(atom);
      if (block && (f.status & DDE_FRELEASE)) GlobalFree((HGLOBAL)block);
      break;
    }
    case WM_DDE_TERMINATE: {
      // The window has ended the conversation: the answers it still waits
      // for will find no taker. Their atoms go; their blocks are the
      // window's, which gave up waiting.
      forget_given(p, [from](const Pending& g) { return g.window == (HWND)from; });
      break;
    }
    default: return;
  }
  if (p.ended) {  // nobody is left to answer
    for (const Pending& g : p.given) refuse_here(proxy, g);
    p.given.clear();
    return;
  }
  send_frame(p.conn, f);
}

LRESULT CALLBACK proxy_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg > WM_DDE_FIRST && msg <= WM_DDE_LAST) {
    forward(h, msg, w, l, InSendMessage() != FALSE);
    return 0;
  }
  if (msg == WM_DDE_INITIATE) return 0;
  return DefWindowProcA(h, msg, w, l);
}

bool is_proxy(HWND h) { return bridge().proxies.count(h) != 0; }

// A message from another process for the local window f.to.
void arrive(const ConnPtr& c, const Frame& f) {
  HWND to = (HWND)(uintptr_t)f.to;
  const UINT msg = f.msg;
  if (is_proxy(to)) return;
  if (!IsWindow(to)) {
    if (wants_answer(msg, f.status)) refuse_across(c, f.to, f.from, msg, f.name1, f.handle);
    return;
  }
  HWND from = proxy_for(c, f.from);
  if (!from) return;
  Proxy& p = bridge().proxies[from];
  talked(p, to, msg);
  LPARAM l = 0;
  switch (msg) {
    case WM_DDE_ACK:
      if (f.flags & kReplyToInitiate) {
        if (!initiate_waited(f.seq)) {
          // Too late: the client has stopped listening; the server is told.
          Frame end;
          end.msg = WM_DDE_TERMINATE;
          end.to = f.from;
          end.from = f.to;
          send_frame(c, end);
          return;
        }
        const ATOM app = add_atom(f.name1), topic = add_atom(f.name2);
        SendMessageA(to, WM_DDE_ACK, (WPARAM)from, MAKELONG(app, topic));
        return;
      }
      if (f.flags & kExecuteAck) {
        Pending given;
        if (!take(p.given, execute_of((HGLOBAL)(uintptr_t)f.handle), &given)) return;  // no execute of ours
        l = PackDDElParam(msg, f.status, (UINT_PTR)given.block);
      } else {
        Pending given{};
        // A positive answer passes the block on: the receiver's to free.
        if (take(p.given, item_of(f.name1), &given) && (f.status & DDE_FACK) && given.block) {
          WORD flags = 0;
          if (auto* q = static_cast<WORD*>(GlobalLock(given.block))) {
            flags = *q;
            GlobalUnlock(given.block);
          }
          if (given.msg == WM_DDE_ADVISE || (flags & DDE_FRELEASE)) GlobalFree(given.block);
        }
        l = PackDDElParam(msg, f.status, given.atom ? given.atom : add_atom(f.name1));
      }
      break;
    case WM_DDE_EXECUTE: {
      HGLOBAL block = make_block(nullptr, 0, f.data, 1);
      if (!block) return;
      p.made.push_back(Pending{msg, "", block, f.handle, 0, to});
      l = (LPARAM)block;
      break;
    }
    case WM_DDE_REQUEST:
    case WM_DDE_UNADVISE:
      // No block, but an answer owed: kept to refuse it when the window goes.
      p.made.push_back(Pending{msg, f.name1, nullptr, 0, 0, to});
      l = MAKELONG(f.format, add_atom(f.name1));
      break;
    case WM_DDE_ADVISE:
    case WM_DDE_DATA:
    case WM_DDE_POKE: {
      HGLOBAL block = nullptr;
      if (f.flags & kHasBlock) {
        // The copy is always the receiver's to free once it accepts it.
        const WORD head[2] = {(WORD)(f.status | (msg == WM_DDE_ADVISE ? 0 : DDE_FRELEASE)), f.format};
        block = make_block(head, sizeof head, f.data);
        if (!block) return;
        if (wants_answer(msg, f.status)) p.made.push_back(Pending{msg, f.name1, block, 0, 0, to});
      }
      // The answer to a request brings the request's atom back.
      Pending request{};
      const bool answer = msg == WM_DDE_DATA && take(p.given, item_of(f.name1, WM_DDE_REQUEST), &request);
      l = PackDDElParam(msg, (UINT_PTR)block, answer ? request.atom : add_atom(f.name1));
      break;
    }
    case WM_DDE_TERMINATE: break;
    default: return;
  }
  if (PostMessageA(to, msg, (WPARAM)from, l)) return;
  // Nobody takes it: what was made for it goes, and the sender is refused.
  UINT_PTR lo = 0, hi = 0;
  UnpackDDElParam(msg, l, &lo, &hi);
  if (msg == WM_DDE_EXECUTE) {
    Pending made;
    if (take(p.made, execute_of((HGLOBAL)l), &made)) GlobalFree(made.block);
  } else if (msg != WM_DDE_TERMINATE) {
    if (!(msg == WM_DDE_ACK && (f.flags & kExecuteAck))) delete_atom(hi);
    Pending made;
    if (msg != WM_DDE_ACK && take(p.made, item_of(f.name1, msg), &made) && made.block) GlobalFree(made.block);
    else if (msg == WM_DDE_DATA && lo && !(f.status & DDE_FACKREQ)) GlobalFree((HGLOBAL)lo);
    FreeDDElParam(msg, l);
  }
  if (wants_answer(msg, f.status)) refuse_across(c, f.to, f.from, msg, f.name1, f.handle);
}

// Every few moments: what was made for local windows that are gone is
// freed and refused across, the atoms that senders gone gave are deleted
// (their blocks they free themselves when they stop waiting), partners
// that are gone end their conversation in the other process, and ended
// proxies go once nothing they brought waits for an answer.
void sweep() {
  // A window's answer posted before it went is taken first: it may have
  // freed what was made for it.
  MSG queued;
  if (PeekMessageA(&queued, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE)) return;
  Bridge& b = bridge();
  for (auto it = b.proxies.begin(); it != b.proxies.end();) {
    Proxy& p = it->second;
    std::erase_if(p.made, [&p](const Pending& m) {
      if (IsWindow(m.window)) return false;
      drop_made(p, m);
      return true;
    });
    forget_given(p, [](const Pending& g) { return !IsWindow(g.window); });
    std::erase_if(p.partners, [&p](const auto& partner) {
      if (IsWindow(partner.first)) return false;
      Frame end;
      end.msg = WM_DDE_TERMINATE;
      end.to = p.remote;
      end.from = wire(partner.first);
      send_frame(p.conn, end);
      return true;
    });
    if (p.ended && p.made.empty()) {
      DestroyWindow(it->first);
      it = b.proxies.erase(it);
    } else {
      ++it;
    }
  }
}

// An initiate from another process, broadcast here from the proxy of its
// client; every local answer goes back before the frame that ends it.
void initiate(const ConnPtr& c, const Frame& f) {
  Bridge& b = bridge();
  HWND client = proxy_for(c, f.from);
  if (client) {
    const ATOM app = add_atom(f.name1), topic = add_atom(f.name2);
    b.serving = c;
    b.serving_seq = f.seq;
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, (WPARAM)client, MAKELONG(app, topic));
    b.serving = nullptr;
    b.serving_seq = 0;
    delete_atom(app);
    delete_atom(topic);
  }
  Frame done;
  done.kind = Kind::kInitiateDone;
  done.seq = f.seq;
  send_frame(c, done);
}

// The connection has been closed: its proxies end.
void conn_ended(const ConnPtr& c) {
  for (auto& p : bridge().proxies)
    if (p.second.conn == c && !p.second.ended) end_proxy(p.first, p.second);
}

void take_inbox() {
  for (;;) {
    Arrival next;
    {
      std::lock_guard<std::mutex> lock(bridge().mu);
      if (bridge().inbox.empty()) return;
      next = std::move(bridge().inbox.front());
      bridge().inbox.pop_front();
    }
    const Frame& f = next.frame;
    if (next.end) conn_ended(next.conn);
    else if (f.kind == Kind::kInitiate) initiate(next.conn, f);
    else if (f.kind == Kind::kInitiateDone) initiate_done(next.conn, f.seq);
    else arrive(next.conn, f);
  }
}

void run(std::promise<bool>* ready) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proxy_proc;
  wc.lpszClassName = kProxyClass;
  RegisterClassA(&wc);
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
  bridge().tid = GetCurrentThreadId();
  const UINT_PTR timer = SetTimer(nullptr, 0, kSweepMs, nullptr);
  ready->set_value(true);
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (!m.hwnd && m.message == kFramesArrived) take_inbox();
    else if (!m.hwnd && m.message == WM_TIMER) sweep();
    else DispatchMessageA(&m);
  }
  KillTimer(nullptr, timer);
  // The bridge closes: every conversation through it ends. What was made
  // for a window that is still there stays: the window may be reading it.
  take_inbox();
  for (auto& p : bridge().proxies) {
    if (!p.second.ended) end_proxy(p.first, p.second);
    for (const Pending& made : p.second.made)
      if (!IsWindow(made.window) && made.block) GlobalFree(made.block);
    DestroyWindow(p.first);
  }
  bridge().proxies.clear();
  std::lock_guard<std::mutex> lock(bridge().mu);
  bridge().inbox.clear();
}

}  // namespace

namespace {

// The bridge thread is woken only when the inbox was empty: a wake-up
// takes everything in it, so arrivals behind one need no message of their
// own.
void queue(std::vector<Arrival> arrivals) {
  if (arrivals.empty()) return;
  Bridge& b = bridge();
  bool was_empty;
  {
    std::lock_guard<std::mutex> lock(b.mu);
    was_empty = b.inbox.empty();
    for (Arrival& a : arrivals) b.inbox.push_back(std::move(a));
  }
  if (was_empty) PostThreadMessageA(b.tid, kFramesArrived, 0, 0);
}

}  // namespace

void deliver(const ConnPtr& c, std::vector<Frame> frames) {
  std::vector<Arrival> arrivals;
  arrivals.reserve(frames.size());
  for (Frame& f : frames) arrivals.push_back(Arrival{c, std::move(f), false});
  queue(std::move(arrivals));
}

void deliver_end(const ConnPtr& c) {
  std::vector<Arrival> end;
  end.push_back(Arrival{c, Frame{}, true});
  queue(std::move(end));
}

bool on_bridge_thread() { return bridge().tid && GetCurrentThreadId() == bridge().tid; }

bool start_bridge_thread() {
  std::promise<bool> ready;
  bridge().thread = std::thread(run, &ready);
  return ready.get_future().get();
}

void stop_bridge_thread() {
  Bridge& b = bridge();
  if (!b.thread.joinable()) return;
  // A send of the thread to a window of the closing thread would wait for
  // ever: it is answered 0 now, and so is every later one.
  kvplat_refuse_sends(b.tid);
  PostThreadMessageA(b.tid, WM_QUIT, 0, 0);
  b.thread.join();
  b.tid = 0;
}

}  // namespace kvdde
