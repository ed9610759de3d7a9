#include <gtest/gtest.h>
#include <stdio.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kvplat_pipes.h"
#include "pipes_internal.h"
#include "windows.h"

namespace {

// Every test has a private pipe directory of its own under a fresh
// XDG_RUNTIME_DIR.
class Pipes : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvpipetest-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    run_ = tmpl;
    const char* old = getenv("XDG_RUNTIME_DIR");
    if (old) old_ = old;
    had_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::string cmd = "rm -rf '" + run_ + "'";
    (void)!system(cmd.c_str());
  }
  std::string dir() const { return run_ + "/kvpipe"; }

  static HANDLE server(const char* name, DWORD instances = PIPE_UNLIMITED_INSTANCES, bool overlapped = false) {
    return CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX | (overlapped ? FILE_FLAG_OVERLAPPED : 0),
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, instances, 512, 512, 1000, nullptr);
  }
  static HANDLE client(const char* name, bool overlapped = false) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
  }
  static bool put(HANDLE h, const std::string& s) {
    DWORD n = 0;
    return WriteFile(h, s.data(), (DWORD)s.size(), &n, nullptr) && n == s.size();
  }

  std::string run_, old_;
  bool had_ = false;
};

TEST_F(Pipes, NamesMapToSocketFilesOfThisComputer) {
  char computer[64];
  DWORD size = sizeof computer;
  ASSERT_TRUE(GetComputerNameA(computer, &size));
  const std::string mine = std::string("\\\\") + computer + "\\pipe\\Svc";
  struct Case {
    std::string name;
    bool client;
    DWORD error;
    const char* file;
  } cases[] = {
      {"\\\\.\\PIPE\\Orders", false, 0, "orders"},
      {"\\\\.\\pipe\\a b\\c", false, 0, "a%20b%5cc"},
      {"//./Pipe/x.y_z-1", false, 0, "x.y_z-1"},
      {"\\\\\\PIPE\\Orders", true, 0, "orders"},  // empty computer name: this one
      {"\\\\localhost\\PIPE\\Orders", true, 0, "orders"},
      {mine, true, 0, "svc"},
      {"\\\\elsewhere\\PIPE\\Orders", true, ERROR_FILE_NOT_FOUND, nullptr},
      {"\\\\localhost\\PIPE\\Orders", false, ERROR_INVALID_NAME, nullptr},  // a server is always "."
      {"\\\\.\\PIPE\\", false, ERROR_INVALID_NAME, nullptr},
      {"\\\\.\\share\\x", false, ERROR_INVALID_NAME, nullptr},
      {"C:\\PIPE\\x", false, ERROR_INVALID_NAME, nullptr},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(c.error, kvpipe::socket_path(c.name.c_str(), c.client, true, &path)) << c.name;
    if (c.file) {
      EXPECT_EQ(dir() + "/" + c.file, path) << c.name;
    }
  }
  // Bytes outside ASCII are escaped one by one; a long name keeps a prefix and a hash.
  EXPECT_EQ("%82%a0", kvpipe::escape_name("\x82\xa0"));
  std::string path, again;
  const std::string longer(200, 'q');
  ASSERT_EQ(0u, kvpipe::socket_path(("\\\\.\\PIPE\\" + longer).c_str(), false, true, &path));
  ASSERT_EQ(0u, kvpipe::socket_path(("\\\\.\\PIPE\\" + longer + "r").c_str(), false, true, &again));
  EXPECT_LT(path.size(), 108u);
  EXPECT_NE(path, again);
  EXPECT_EQ(dir() + "/" + std::string(48, 'q') + "~", path.substr(0, dir().size() + 50));
}

TEST_F(Pipes, MessagesKeepTheirBoundariesAndAClientBeforeConnectIsConnected) {
  HANDLE s = server("\\\\.\\PIPE\\msg");
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  HANDLE c = client("\\\\.\\PIPE\\MSG");
  ASSERT_NE(c, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_FALSE(ConnectNamedPipe(s, nullptr));
  EXPECT_EQ((DWORD)ERROR_PIPE_CONNECTED, GetLastError());
  EXPECT_TRUE(ImpersonateNamedPipeClient(s));
  EXPECT_TRUE(RevertToSelf());
  ASSERT_TRUE(put(c, "hello world"));
  ASSERT_TRUE(put(c, "two"));
  ASSERT_TRUE(put(c, ""));
  char buf[64];
  DWORD n = 0;
  // A message-mode read of part of a message says that more follows.
  EXPECT_FALSE(ReadFile(s, buf, 5, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_MORE_DATA, GetLastError());
  EXPECT_EQ("hello", std::string(buf, n));
  ASSERT_TRUE(ReadFile(s, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(" world", std::string(buf, n));
  ASSERT_TRUE(ReadFile(s, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ("two", std::string(buf, n));
  ASSERT_TRUE(ReadFile(s, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(0u, n);
  // The client reads in byte mode: no ERROR_MORE_DATA.
  ASSERT_TRUE(put(s, "reply"));
  ASSERT_TRUE(ReadFile(c, buf, 3, &n, nullptr));
  EXPECT_EQ("rep", std::string(buf, n));
  ASSERT_TRUE(ReadFile(c, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ("ly", std::string(buf, n));
  CloseHandle(c);
  CloseHandle(s);
  struct stat st;
  EXPECT_NE(0, lstat((dir() + "/msg").c_str(), &st)) << "the last instance removes the socket file";
}

TEST_F(Pipes, OverlappedConnectAndReadCompleteThroughTheirEvents) {
  HANDLE s = server("\\\\.\\PIPE\\ov", PIPE_UNLIMITED_INSTANCES, true);
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  OVERLAPPED co{}, ro{};
  co.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ro.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(ConnectNamedPipe(s, &co));
  EXPECT_EQ((DWORD)ERROR_IO_PENDING, GetLastError());
  DWORD n = 0;
  EXPECT_FALSE(GetOverlappedResult(s, &co, &n, FALSE));
  EXPECT_EQ((DWORD)ERROR_IO_INCOMPLETE, GetLastError());
  HANDLE c = client("\\\\.\\PIPE\\ov", true);
  ASSERT_NE(c, INVALID_HANDLE_VALUE);
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(co.hEvent, INFINITE));
  EXPECT_TRUE(GetOverlappedResult(s, &co, &n, FALSE));
  char buf[32] = {};
  EXPECT_FALSE(ReadFile(s, buf, sizeof buf, nullptr, &ro));
  EXPECT_EQ((DWORD)ERROR_IO_PENDING, GetLastError());
  EXPECT_FALSE(HasOverlappedIoCompleted(&ro));
  ASSERT_TRUE(put(c, "late bytes"));
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(ro.hEvent, INFINITE));
  ASSERT_TRUE(GetOverlappedResult(s, &ro, &n, TRUE));
  EXPECT_EQ("late bytes", std::string(buf, n));
  // Bytes already there complete the read at once.
  OVERLAPPED wo{};
  wo.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(WriteFile(s, "x", 1, nullptr, &wo));
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(wo.hEvent, 0));
  char one = 0;
  ASSERT_TRUE(ReadFile(c, &one, 1, &n, &ro));
  EXPECT_EQ('x', one);
  // A pending read that its handle's close abandons ends aborted, and its
  // buffer stays untouched even when bytes come afterwards.
  char untouched[8] = "-------";
  ASSERT_FALSE(ReadFile(c, untouched, sizeof untouched, nullptr, &ro));
  ASSERT_EQ((DWORD)ERROR_IO_PENDING, GetLastError());
  EXPECT_TRUE(CancelIo(c));
  EXPECT_FALSE(GetOverlappedResult(c, &ro, &n, TRUE));
  EXPECT_EQ((DWORD)ERROR_OPERATION_ABORTED, GetLastError());
  ASSERT_TRUE(put(s, "abc"));
  ASSERT_TRUE(ReadFile(c, buf, sizeof buf, &n, nullptr));  // the bytes wait for the next read
  EXPECT_EQ("abc", std::string(buf, n));
  EXPECT_STREQ("-------", untouched);
  ASSERT_FALSE(ReadFile(c, untouched, sizeof untouched, nullptr, &ro));
  CloseHandle(c);
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(ro.hEvent, 0));
  EXPECT_EQ(kvpipe::status_of(ERROR_OPERATION_ABORTED), ro.Internal);
  CloseHandle(s);
  for (HANDLE e : {co.hEvent, ro.hEvent, wo.hEvent}) CloseHandle(e);
}

// One event serves the overlapped reads and writes of an end in turn, as a
// transport's does: an operation done at once leaves it signalled, and a
// read that has to wait finds it unsignalled until its bytes come, whatever
// the operations before it left.
TEST_F(Pipes, AReadThatWaitsFindsItsEventUnsignalledAfterOperationsDoneAtOnce) {
  HANDLE s = server("\\\\.\\PIPE\\oneevent", PIPE_UNLIMITED_INSTANCES, true);
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  HANDLE c = client("\\\\.\\PIPE\\oneevent", true);
  ASSERT_NE(c, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ConnectNamedPipe(s, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED);
  OVERLAPPED op{};
  op.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  char buf[16] = {};
  DWORD n = 0;
  // What comes before the waiting read: a write, a read of bytes already
  // there, both, or nothing (the event as made).
  const struct {
    bool write, readAtOnce;
  } before[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const auto& b : before) {
    SCOPED_TRACE(testing::Message() << "write " << b.write << " read at once " << b.readAtOnce);
    if (b.write) {
      ASSERT_TRUE(WriteFile(c, "w", 1, &n, &op));
      EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(op.hEvent, 0));
      ASSERT_TRUE(ReadFile(s, buf, sizeof buf, &n, nullptr));
    }
    if (b.readAtOnce) {
      ASSERT_TRUE(put(s, "now"));
      ASSERT_TRUE(ReadFile(c, buf, sizeof buf, &n, &op));
      EXPECT_EQ("now", std::string(buf, n));
      EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(op.hEvent, 0));
    }
    ASSERT_FALSE(ReadFile(c, buf, sizeof buf, nullptr, &op));
    ASSERT_EQ((DWORD)ERROR_IO_PENDING, GetLastError());
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(op.hEvent, 0));
    EXPECT_FALSE(GetOverlappedResult(c, &op, &n, FALSE));
    EXPECT_EQ((DWORD)ERROR_IO_INCOMPLETE, GetLastError());
    ASSERT_TRUE(put(s, "later"));
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(op.hEvent, INFINITE));
    ASSERT_TRUE(GetOverlappedResult(c, &op, &n, FALSE));
    EXPECT_EQ("later", std::string(buf, n));
  }
  CloseHandle(c);
  CloseHandle(s);
  CloseHandle(op.hEvent);
}

// The ends of one server connect, wait in overlapped reads, answer and see
// their clients leave side by side: one end's operations never wait for
// another's, and a closing client ends only its own end's read.
TEST_F(Pipes, ManyEndsReadAndAnswerAtOnce) {
  constexpr int kEnds = 16, kRounds = 40;
  const char* name = "\\\\.\\pipe\\many";
  std::vector<HANDLE> ends;
  for (int i = 0; i < kEnds; ++i) {
    ends.push_back(server(name, PIPE_UNLIMITED_INSTANCES, true));
    ASSERT_NE(ends.back(), INVALID_HANDLE_VALUE);
  }
  std::atomic<int> answered{0}, broken{0};
  std::vector<std::thread> threads;
  for (HANDLE s : ends) {
    threads.emplace_back([&, s] {
      HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      OVERLAPPED connect{};
      connect.hEvent = event;
      DWORD n = 0;
      if (!ConnectNamedPipe(s, &connect) && GetLastError() == ERROR_IO_PENDING) GetOverlappedResult(s, &connect, &n, TRUE);
      char buffer[64];
      for (;;) {
        OVERLAPPED read{};
        read.hEvent = event;
        BOOL ok = ReadFile(s, buffer, sizeof buffer, &n, &read);
        if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(s, &read, &n, TRUE);
        if (!ok) {
          if (GetLastError() == ERROR_BROKEN_PIPE) ++broken;
          break;
        }
        if (WriteFile(s, buffer, n, &n, nullptr)) ++answered;
      }
      CloseHandle(event);
    });
  }
  std::atomic<int> echoed{0};
  for (int i = 0; i < kEnds; ++i) {
    threads.emplace_back([&, i] {
      HANDLE c = client(name);
      if (c == INVALID_HANDLE_VALUE) return;
      for (int round = 0; round < kRounds; ++round) {
        const std::string text = std::to_string(i) + "/" + std::to_string(round);
        char back[64];
        DWORD n = 0;
        if (!put(c, text) || !ReadFile(c, back, sizeof back, &n, nullptr)) break;
        if (std::string(back, n) == text) ++echoed;
      }
      CloseHandle(c);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(echoed.load(), kEnds * kRounds);
  EXPECT_EQ(answered.load(), kEnds * kRounds);
  EXPECT_EQ(broken.load(), kEnds);
  for (HANDLE s : ends) CloseHandle(s);
}

TEST_F(Pipes, BusyInstancesWaitingAndClientsThatLeave) {
  EXPECT_EQ(INVALID_HANDLE_VALUE, client("\\\\.\\PIPE\\none"));
  EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
  HANDLE s = server("\\\\.\\PIPE\\one", 1);
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  EXPECT_EQ(INVALID_HANDLE_VALUE, server("\\\\.\\PIPE\\one", 1));
  EXPECT_EQ((DWORD)ERROR_PIPE_BUSY, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, server("\\\\.\\PIPE\\one", 2));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_TRUE(WaitNamedPipeA("\\\\.\\PIPE\\one", NMPWAIT_USE_DEFAULT_WAIT));
  HANDLE c = client("\\\\.\\PIPE\\one");
  ASSERT_NE(c, INVALID_HANDLE_VALUE);
  EXPECT_EQ(INVALID_HANDLE_VALUE, client("\\\\.\\PIPE\\one"));
  EXPECT_EQ((DWORD)ERROR_PIPE_BUSY, GetLastError());
  EXPECT_FALSE(WaitNamedPipeA("\\\\.\\PIPE\\one", 1));
  EXPECT_EQ((DWORD)ERROR_SEM_TIMEOUT, GetLastError());
  // The client leaves: reads answer a broken pipe, writes no data, and the
  // instance takes no client before it is disconnected.
  CloseHandle(c);
  char buf[8];
  DWORD n;
  EXPECT_FALSE(ReadFile(s, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_BROKEN_PIPE, GetLastError());
  EXPECT_FALSE(WriteFile(s, "x", 1, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_NO_DATA, GetLastError());
  EXPECT_FALSE(ConnectNamedPipe(s, nullptr));
  EXPECT_EQ((DWORD)ERROR_NO_DATA, GetLastError());
  EXPECT_TRUE(DisconnectNamedPipe(s));
  EXPECT_FALSE(ReadFile(s, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_PIPE_NOT_CONNECTED, GetLastError());
  // A waiting client is told when the instance is free again.
  std::thread waiter([] { EXPECT_TRUE(WaitNamedPipeA("\\\\.\\PIPE\\one", NMPWAIT_WAIT_FOREVER)); });
  HANDLE next = INVALID_HANDLE_VALUE;
  std::thread second([&] {
    waiter.join();
    next = client("\\\\.\\PIPE\\one");
  });
  ASSERT_TRUE(ConnectNamedPipe(s, nullptr));
  second.join();
  ASSERT_NE(next, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(put(next, "again"));
  ASSERT_TRUE(ReadFile(s, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ("again", std::string(buf, n));
  // The server's instance closes: the client's read ends.
  CloseHandle(s);
  EXPECT_FALSE(ReadFile(next, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_BROKEN_PIPE, GetLastError());
  CloseHandle(next);
}

// A socket file that no server answers any more is taken over; one that a
// server of another process answers keeps its name for that server.
TEST_F(Pipes, ASocketFileLeftBehindIsTakenOverAndALiveOneIsNot) {
  std::string path;
  ASSERT_EQ(0u, kvpipe::socket_path("\\\\.\\PIPE\\left", false, true, &path));
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  memcpy(a.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(0, bind(fd, (sockaddr*)&a, sizeof a));
  close(fd);  // the file stays, with no one listening
  HANDLE s = server("\\\\.\\PIPE\\left");
  ASSERT_NE(s, INVALID_HANDLE_VALUE) << GetLastError();
  HANDLE c = client("\\\\.\\PIPE\\left");
  EXPECT_NE(c, INVALID_HANDLE_VALUE);
  CloseHandle(c);
  CloseHandle(s);

  const std::string env = "XDG_RUNTIME_DIR=" + run_ + " ";
  FILE* p = popen((env + "/usr/bin/python3 " + KV_TOOLS_DIR + "/dobpeer/pipewire.py serve taken").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[32] = "";
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  ASSERT_STREQ("ready\n", line);
  EXPECT_EQ(INVALID_HANDLE_VALUE, server("\\\\.\\PIPE\\taken"));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
  // The probe went without asking for anything: the peer ends.
  EXPECT_EQ(0, pclose(p));
}

TEST_F(Pipes, ADirectoryOthersMayEnterIsRefused) {
  ASSERT_EQ(0, mkdir(dir().c_str(), 0755));
  ASSERT_EQ(0, chmod(dir().c_str(), 0755));
  EXPECT_EQ(INVALID_HANDLE_VALUE, server("\\\\.\\PIPE\\open"));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, client("\\\\.\\PIPE\\open"));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_FALSE(WaitNamedPipeA("\\\\.\\PIPE\\open", 1));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
  // A link in its place is refused too.
  ASSERT_EQ(0, rmdir(dir().c_str()));
  ASSERT_EQ(0, mkdir((run_ + "/real").c_str(), 0700));
  ASSERT_EQ(0, symlink((run_ + "/real").c_str(), dir().c_str()));
  EXPECT_EQ(INVALID_HANDLE_VALUE, server("\\\\.\\PIPE\\open"));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
}

// A peer of another user, run with setpriv: the server refuses it even when
// it reaches the socket, and a client refuses a server of another user.
TEST_F(Pipes, PeersOfAnotherUserAreRefused) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const std::string peer = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 " +
                           std::string(KV_TOOLS_DIR) + "/dobpeer/pipewire.py";
  HANDLE s = server("\\\\.\\PIPE\\guarded");
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  // Let the other user reach the socket file, so that only the credentials decide.
  ASSERT_EQ(0, chmod(run_.c_str(), 0711));
  ASSERT_EQ(0, chmod(dir().c_str(), 0711));
  ASSERT_EQ(0, chmod((dir() + "/guarded").c_str(), 0666));
  FILE* p = popen((peer + " open-raw " + dir() + "/guarded").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[32] = "";
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_EQ(0, pclose(p));
  EXPECT_STREQ("2\n", line);
  // The refused peer took no instance: a client of ours still gets it.
  ASSERT_EQ(0, chmod(dir().c_str(), 0700));
  HANDLE c = client("\\\\.\\PIPE\\guarded");
  EXPECT_NE(c, INVALID_HANDLE_VALUE);
  CloseHandle(c);
  CloseHandle(s);

  // The other user serves a socket in our directory: our client refuses it.
  ASSERT_EQ(0, chmod(dir().c_str(), 0733));
  const std::string env = "XDG_RUNTIME_DIR=" + run_ + " ";
  p = popen((env + peer + " serve theirs").c_str(), "r");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("ready\n", line);
  ASSERT_EQ(0, chmod(dir().c_str(), 0700));
  EXPECT_EQ(INVALID_HANDLE_VALUE, client("\\\\.\\PIPE\\theirs"));
  EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
  // The peer ends when its one client goes without asking for anything.
  EXPECT_EQ(0, pclose(p));
}

// A reader that waits on a pipe together with other sockets: the pipe's
// socket becomes readable with a record, the bytes a read took ahead are told
// apart (the socket is quiet then), and closing the pipe's handle or the
// peer leaving makes the socket readable, so that a wait on it ends.
TEST_F(Pipes, APipesReadSocketShowsItsRecordsAndItsEnd) {
  HANDLE s = server("\\\\.\\PIPE\\watched");
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  EXPECT_EQ(~(UINT_PTR)0, kvplat_pipe_read_socket(s)) << "no client yet";
  EXPECT_EQ((DWORD)ERROR_PIPE_LISTENING, GetLastError());
  HANDLE c = client("\\\\.\\PIPE\\watched", true);
  ASSERT_NE(c, INVALID_HANDLE_VALUE);
  const UINT_PTR watched = kvplat_pipe_read_socket(c);
  ASSERT_NE(~(UINT_PTR)0, watched);
  auto readable = [](UINT_PTR fd, int ms) {
    pollfd p{(int)fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
  };
  EXPECT_FALSE(readable(watched, 0));
  EXPECT_FALSE(kvplat_pipe_bytes_ahead(c));
  ASSERT_TRUE(put(s, "header"));
  ASSERT_TRUE(put(s, "body"));
  EXPECT_TRUE(readable(watched, 10000));
  char buffer[64];
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(c, buffer, 6, &n, nullptr));
  EXPECT_EQ("header", std::string(buffer, n));
  // Both records came with one receive: the second lies ahead, not in the
  // socket.
  EXPECT_TRUE(kvplat_pipe_bytes_ahead(c));
  EXPECT_FALSE(readable(watched, 0));
  ASSERT_TRUE(ReadFile(c, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ("body", std::string(buffer, n));
  EXPECT_FALSE(kvplat_pipe_bytes_ahead(c));
  // The descriptor is the caller's: it outlives the handle, and closing the
  // handle wakes a wait on it.
  std::atomic<bool> woke{false};
  std::thread waiter([&] { woke = readable(watched, 60000); });
  CloseHandle(c);
  waiter.join();
  EXPECT_TRUE(woke);
  EXPECT_FALSE(kvplat_pipe_bytes_ahead(c));
  EXPECT_EQ(0, close((int)watched));
  // The peer leaving is readable too.
  HANDLE again = server("\\\\.\\PIPE\\watched");
  HANDLE d = client("\\\\.\\PIPE\\watched");
  ASSERT_NE(d, INVALID_HANDLE_VALUE);
  const UINT_PTR second = kvplat_pipe_read_socket(d);
  ASSERT_NE(~(UINT_PTR)0, second);
  CloseHandle(again);
  EXPECT_TRUE(readable(second, 60000));
  close((int)second);
  CloseHandle(d);
  CloseHandle(s);
}

// Messages written together arrive as the same messages one WriteFile each
// would give, in order across the sends a long list takes; a few short ones
// come with the first one's receive (the rest lie ahead, the socket is
// quiet); a list to a peer that left fails as WriteFile does.
TEST_F(Pipes, MessagesWrittenTogetherKeepTheirBoundariesAndComeTogether) {
  HANDLE s = server("\\\\.\\PIPE\\together");
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  HANDLE c = client("\\\\.\\PIPE\\together");
  ASSERT_NE(c, INVALID_HANDLE_VALUE);
  const UINT_PTR watched = kvplat_pipe_read_socket(c);
  ASSERT_NE(~(UINT_PTR)0, watched);
  // Counts below, at and above the records one send takes (32).
  for (const DWORD count : {2u, 32u, 70u}) {
    SCOPED_TRACE(count);
    std::vector<std::string> texts;
    for (DWORD k = 0; k < count; ++k) texts.push_back(k == 1 ? "" : "message " + std::to_string(k));
    std::vector<KVPLAT_PIPE_RECORD> records;
    DWORD total = 0;
    for (const std::string& t : texts) {
      records.push_back({t.data(), (DWORD)t.size()});
      total += (DWORD)t.size();
    }
    DWORD written = 0;
    ASSERT_TRUE(kvplat_pipe_write_records(s, records.data(), count, &written));
    EXPECT_EQ(total, written);
    for (DWORD k = 0; k < count; ++k) {
      char buffer[64];
      DWORD n = 0;
      // A short buffer gets part of a message (the client reads bytes): the
      // next read gets the rest of it, not the next message.
      const DWORD ask = k == 2 ? 3 : sizeof buffer;
      ASSERT_TRUE(ReadFile(c, buffer, ask, &n, nullptr));
      std::string got(buffer, n);
      if (k == 2) {
        ASSERT_TRUE(ReadFile(c, buffer, sizeof buffer, &n, nullptr));
        got += std::string(buffer, n);
      }
      EXPECT_EQ(texts[k], got) << k;
      if (k == 0 && count == 2) {
        EXPECT_TRUE(kvplat_pipe_bytes_ahead(c));
        pollfd p{(int)watched, POLLIN, 0};
        EXPECT_EQ(0, poll(&p, 1, 0));
      }
    }
    EXPECT_FALSE(kvplat_pipe_bytes_ahead(c));
  }
  close((int)watched);
  CloseHandle(c);
  const KVPLAT_PIPE_RECORD late[] = {{"late", 4}, {"later", 5}};
  DWORD written = 99;
  EXPECT_FALSE(kvplat_pipe_write_records(s, late, 2, &written));
  EXPECT_EQ((DWORD)ERROR_NO_DATA, GetLastError());
  EXPECT_EQ(0u, written);
  EXPECT_FALSE(WriteFile(s, "x", 1, &written, nullptr));
  EXPECT_EQ((DWORD)ERROR_NO_DATA, GetLastError());
  CloseHandle(s);
  EXPECT_FALSE(kvplat_pipe_write_records(s, late, 2, nullptr));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// The record reader over a socket pair: records that arrive together keep
// their boundaries whatever the read sizes, a record longer than the bytes
// received ahead arrives whole behind short ones, and the peer's end is
// told only after every record it sent has been read.
TEST(PipeRecords, RecordsReadTogetherKeepTheirBoundariesAndTheEndComesLast) {
  const size_t ahead = sizeof(kvpipe::Conn::ahead);
  std::string large(3 * ahead + 17, 'x');
  for (size_t i = 0; i < large.size(); ++i) large[i] = (char)('a' + i % 26);
  const std::vector<std::string> sent = {"header-of-24-bytes......", "body", "", large, "body2"};
  // Bytes asked of each read, one list per case, used in turn.
  const std::vector<std::vector<DWORD>> cases = {
      {1}, {5, 24}, {24, 3}, {(DWORD)ahead}, {(DWORD)(4 * ahead)}, {7, (DWORD)ahead + 1, 2}};
  for (const std::vector<DWORD>& pieces : cases) {
    SCOPED_TRACE(pieces[0]);
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    kvpipe::Conn writer(pair[0]), reader(pair[1]);
    for (const std::string& r : sent) ASSERT_EQ(0u, kvpipe::write_record(writer, r.data(), (DWORD)r.size()));
    shutdown(pair[0], SHUT_WR);
    std::vector<std::string> got;
    std::string current;
    std::vector<char> buffer(4 * ahead);
    for (size_t k = 0;; ++k) {
      DWORD n = 0, error = 0;
      bool more = false;
      const DWORD piece = pieces[k % pieces.size()];
      const kvpipe::ReadResult r = kvpipe::read_some(reader, buffer.data(), piece, &n, &more, &error);
      if (r == kvpipe::kEnd) break;
      ASSERT_EQ(kvpipe::kRead, r) << error;
      ASSERT_LT(got.size(), sent.size()) << "a record more than was sent";
      ASSERT_LE(n, piece);
      current.append(buffer.data(), n);
      const size_t expected = sent[got.size()].size();
      ASSERT_LE(current.size(), expected) << "a read ran into the next record";
      EXPECT_EQ(more, current.size() < expected && n == piece);
      if (current.size() == expected) {
        got.push_back(current);
        current.clear();
      }
    }
    EXPECT_EQ(sent, got);
    EXPECT_TRUE(current.empty());
  }
}

// While a thread waits on a pipe socket, another reader takes only the bytes
// it asks for: none lie ahead where that wait would not see them. A pending
// read armed when bytes already lie ahead is ready at once.
TEST(PipeRecords, NoBytesLieAheadWhileAWaitWatchesTheSocket) {
  int pair[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
  kvpipe::Conn writer(pair[0]);
  auto reader = std::make_shared<kvpipe::Conn>(pair[1]);
  // A wait that watches the socket, as wait_readable and an armed read
  // count themselves.
  {
    std::lock_guard<std::mutex> g(reader->read_lock);
    ++reader->watchers;
  }
  for (const char* r : {"first", "second"}) ASSERT_EQ(0u, kvpipe::write_record(writer, r, (DWORD)strlen(r)));
  char buffer[64];
  DWORD n = 0, error = 0;
  bool more = false;
  ASSERT_EQ(kvpipe::kRead, kvpipe::read_some(*reader, buffer, sizeof buffer, &n, &more, &error));
  EXPECT_EQ("first", std::string(buffer, n));
  EXPECT_EQ(reader->ahead_at, reader->ahead_end) << "bytes ahead while a wait watches the socket";
  {
    std::lock_guard<std::mutex> g(reader->read_lock);
    --reader->watchers;
  }

  // Nobody waits now: the next record comes with a receive ahead, and a
  // read armed then is ready without the reactor.
  ASSERT_EQ(0u, kvpipe::write_record(writer, "third", 5));
  ASSERT_EQ(kvpipe::kRead, kvpipe::read_some(*reader, buffer, sizeof buffer, &n, &more, &error));
  EXPECT_EQ("second", std::string(buffer, n));
  ASSERT_NE(reader->ahead_at, reader->ahead_end);
  // A wait for the socket returns at once: the bytes are there, ahead.
  auto wait = std::async(std::launch::async, [&] { kvpipe::wait_readable(*reader); });
  if (wait.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    shutdown(pair[0], SHUT_RDWR);  // lets the wait go
    ADD_FAILURE() << "a wait missed the bytes ahead";
  }
  wait.get();
  EXPECT_EQ(0, reader->watchers);
  kvpipe::End end;
  end.conn = reader;
  OVERLAPPED op{};
  op.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  end.read_op = &op;
  kvpipe::arm(end);
  EXPECT_FALSE(end.read_armed);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(op.hEvent, 0));
  EXPECT_EQ(0, reader->watchers);
  CloseHandle(op.hEvent);
}

}  // namespace
