// Opening and closing the bridge, and the initiate across processes: sent
// to every peer socket of the private directory, answered while the caller
// waits serving the messages sent to it, ended by each peer's last frame
// or, for a silent peer, by the DDE time-out that drops it.
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

#include "ddebridge.h"
#include "kvplat_handles.h"
#include "kvdde_bridge.h"
#include "kvplat_dde.h"
#include "synchapi.h"
#include "winatom.h"
#include "winuser.h"

namespace kvdde {

namespace {

std::atomic<uint32_t> g_timeout{20000};

struct Wait {
  uint32_t seq;
  std::vector<ConnPtr> left;
  HANDLE event;
};

struct State {
  std::mutex mu;  // open and close
  bool open = false;
  bool at_exit = false;
  int listen_fd = -1;
  std::string dir, path;
  std::map<std::string, ConnPtr> peers;  // connections this process opened, by socket
  std::mutex wait_mu;
  std::vector<Wait*> waits;
  std::atomic<uint32_t> seq{0};
};

State& state() {
  static State* s = new State;
  return *s;
}

void close_at_exit() { kvplat_dde_bridge_close(); }


// The sockets of the other processes in the directory.
std::vector<std::string> peer_paths() {
  std::vector<std::string> out;
  State& s = state();
  if (DIR* d = opendir(s.dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
      const std::string path = s.dir + "/" + name;
      if (path != s.path) out.push_back(path);
    }
    closedir(d);
  }
  return out;
}

ConnPtr peer(const std::string& path) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  // A close that came after the initiate looked connects nothing more.
  if (!s.open) return nullptr;
  auto it = s.peers.find(path);
  if (it != s.peers.end() && !it->second->dead) return it->second;
  ConnPtr c = connect_peer(path);
  if (c) s.peers[path] = c;
  else s.peers.erase(path);
  return c;
}

}  // namespace

uint32_t timeout_ms() { return g_timeout.load(); }

std::string atom_name(UINT_PTR atom) {
  char name[kMaxName + 1];
  const UINT n = atom ? GlobalGetAtomNameA((ATOM)atom, name, sizeof name) : 0;
  return std::string(name, n);
}

namespace {

// The initiates of seq (every one when `all`) no longer wait for the connection.
void leave_waits(const ConnPtr& c, uint32_t seq, bool all) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.wait_mu);
  for (Wait* w : s.waits) {
    if (!all && w->seq != seq) continue;
    w->left.erase(std::remove(w->left.begin(), w->left.end(), c), w->left.end());
    if (w->left.empty()) SetEvent(w->event);
  }
}

}  // namespace

void initiate_done(const ConnPtr& c, uint32_t seq) { leave_waits(c, seq, false); }

void closed(const ConnPtr& c) {
  leave_waits(c, 0, true);
  deliver_end(c);
}

bool initiate_waited(uint32_t seq) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.wait_mu);
  for (Wait* w : s.waits)
    if (w->seq == seq) return true;
  return false;
}

}  // namespace kvdde

using namespace kvdde;

void kvdde_bridge_initiate(HWND client, LPARAM atoms) {
  // An initiate from another process: its broadcast stays here. (Asked
  // first: a close holds the lock while it waits for the bridge thread.)
  if (on_bridge_thread()) return;
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.open) return;
  }
  Frame f;
  f.kind = Kind::kInitiate;
  f.from = (uint32_t)(uintptr_t)client;
  f.name1 = atom_name(LOWORD(atoms));
  f.name2 = atom_name(HIWORD(atoms));
  Wait w{++s.seq, {}, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  if (!w.event) return;
  f.seq = w.seq;
  {
    std::lock_guard<std::mutex> lock(s.wait_mu);
    s.waits.push_back(&w);
  }
  for (const std::string& path : peer_paths()) {
    ConnPtr c = peer(path);
    if (!c) continue;
    {
      std::lock_guard<std::mutex> lock(s.wait_mu);
      w.left.push_back(c);
    }
    if (!send_frame(c, f)) initiate_done(c, w.seq);
  }
  {
    std::lock_guard<std::mutex> lock(s.wait_mu);
    if (w.left.empty()) SetEvent(w.event);
  }
  // The answers are sent to this thread: served while it waits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms());
  for (;;) {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (WaitForSingleObject(w.event, 0) == WAIT_OBJECT_0) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    const DWORD left = (DWORD)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    MsgWaitForMultipleObjects(1, &w.event, FALSE, left + 1, QS_SENDMESSAGE);
  }
  std::vector<ConnPtr> silent;
  {
    std::lock_guard<std::mutex> lock(s.wait_mu);
    s.waits.erase(std::remove(s.waits.begin(), s.waits.end(), &w), s.waits.end());
    silent = w.left;
  }
  for (const ConnPtr& c : silent) drop(c);  // silent for the DDE time-out
  CloseHandle(w.event);
}

BOOL kvplat_dde_bridge_open(char* why, DWORD n) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.open) return TRUE;
  std::string cause;
  auto fail = [&](const std::string& text) {
    if (why && n) {
      strncpy(why, text.c_str(), n - 1);
      why[n - 1] = 0;
    }
    return FALSE;
  };
  s.dir = private_dir(&cause);
  if (s.dir.empty()) return fail(cause);
  s.path = s.dir + "/" + std::to_string(getpid()) + ".sock";
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (s.path.size() >= sizeof a.sun_path) return fail(s.path + ": name too long");
  memcpy(a.sun_path, s.path.c_str(), s.path.size() + 1);
  unlink(s.path.c_str());  // left by an ended process of the same number
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 16) != 0) {
    cause = s.path + ": " + strerror(errno);
    if (fd >= 0) close(fd);
    return fail(cause);
  }
  if (!start_bridge_thread() || !start_io(fd)) {
    stop_bridge_thread();
    close(fd);
    unlink(s.path.c_str());
    return fail("no bridge thread");
  }
  s.listen_fd = fd;
  s.open = true;
  if (!s.at_exit) {
    s.at_exit = true;
    atexit(close_at_exit);
  }
  return TRUE;
}

void kvplat_dde_bridge_close(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.open) return;
  s.open = false;
  unlink(s.path.c_str());
  stop_io();
  stop_bridge_thread();
  close(s.listen_fd);
  s.listen_fd = -1;
  s.peers.clear();
}

void kvplat_dde_bridge_set_timeout(DWORD milliseconds) {
  if (milliseconds) g_timeout = milliseconds;
}
