// The DDE bridge: its frames read back and refuse every wrong length, its
// directory is the user's alone, a process of another user is closed
// unread, a peer that stays silent is dropped after the DDE time-out, and
// closing does not wait on a send of the bridge thread that nobody serves.
#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "dde.h"
#include "ddebridge.h"
#include "ddewire.h"
#include "kvplat_dde.h"
#include "scoped_env.h"
#include "synchapi.h"
#include "winatom.h"
#include "winuser.h"

namespace {

using namespace kvdde;

Frame sample() {
  Frame f;
  f.kind = Kind::kMessage;
  f.msg = 0x03E5;  // WM_DDE_DATA
  f.seq = 7;
  f.to = 0x1000;
  f.from = 0x2000;
  f.status = 0x3000;
  f.format = 1;
  f.handle = 0xABCD;
  f.flags = kHasBlock;
  f.name1 = "north";
  f.name2 = "";
  f.data = {'1', '2', 0};
  return f;
}

TEST(DdeWire, AFrameReadsBackAndEveryWrongLengthIsRefused) {
  const std::vector<uint8_t> bytes = encode(sample());
  Frame back;
  ASSERT_TRUE(parse_body(bytes.data() + 4, bytes.size() - 4, &back));
  EXPECT_EQ(sample().name1, back.name1);
  EXPECT_EQ(sample().data, back.data);
  EXPECT_EQ(0xABCDu, back.handle);
  EXPECT_EQ(0x3000, back.status);
  // Every shorter body and a longer one.
  for (size_t n = 0; n < bytes.size() - 4; ++n) EXPECT_FALSE(parse_body(bytes.data() + 4, n, &back)) << n;
  std::vector<uint8_t> longer(bytes.begin() + 4, bytes.end());
  longer.push_back(0);
  EXPECT_FALSE(parse_body(longer.data(), longer.size(), &back));
  // Bytes that are wrong in place: the version, the kind, the message, a
  // name's length past the end, a NUL in a name.
  struct Case {
    size_t at;
    uint8_t value;
  } cases[] = {{0, 2}, {1, 0}, {1, 4}, {2, 0xF0}, {25, 200}, {26, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> body(bytes.begin() + 4, bytes.end());
    body[c.at] = c.value;
    EXPECT_FALSE(parse_body(body.data(), body.size(), &back)) << c.at;
  }
}

TEST(DdeWire, TheReaderWaitsForWholeFramesAndRefusesAnOverlongOne) {
  const std::vector<uint8_t> one = encode(sample());
  Reader r;
  Frame f;
  for (size_t i = 0; i < one.size(); ++i) {
    ASSERT_EQ(Reader::kNeedMore, r.next(&f)) << i;
    r.feed(&one[i], 1);
  }
  ASSERT_EQ(Reader::kFrame, r.next(&f));
  EXPECT_EQ("north", f.name1);
  EXPECT_FALSE(r.partial());
  const uint8_t overlong[] = {0xFF, 0xFF, 0xFF, 0x7F, 1};
  r.feed(overlong, sizeof overlong);
  EXPECT_EQ(Reader::kBad, r.next(&f));
}

class DdeBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvddetest.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    root_ = tmpl;
    env_.emplace("XDG_RUNTIME_DIR", root_);
  }
  void TearDown() override {
    kvplat_dde_bridge_close();
    kvplat_dde_bridge_set_timeout(20000);
    env_.reset();
    std::filesystem::remove_all(root_);
  }
  std::string dir() const { return root_ + "/kvdde"; }
  std::string socket_of(pid_t pid) const { return dir() + "/" + std::to_string(pid) + ".sock"; }
  std::string root_;
  std::optional<ScopedEnv> env_;
};

TEST_F(DdeBridgeTest, OnlyADirectoryOfTheUsersOwnIsTaken) {
  struct Case {
    const char* what;
    int mode;  // -1 none there, -2 a file, -3 a link to a good directory
    bool opens;
    const char* cause;
  } cases[] = {
      {"made", -1, true, ""},           {"0700", 0700, true, ""},
      {"0777", 0777, false, "open to other users"}, {"0750", 0750, false, "open to other users"},
      {"a file", -2, false, "not a directory"},     {"a link", -3, false, "not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir());
    if (c.mode >= 0) {
      ASSERT_EQ(0, mkdir(dir().c_str(), 0700));
      ASSERT_EQ(0, chmod(dir().c_str(), c.mode));
    } else if (c.mode == -2) {
      FILE* f = fopen(dir().c_str(), "w");
      ASSERT_NE(nullptr, f);
      fclose(f);
    } else if (c.mode == -3) {
      const std::string real = root_ + "/real";
      mkdir(real.c_str(), 0700);
      ASSERT_EQ(0, symlink(real.c_str(), dir().c_str()));
    }
    char why[200] = "";
    EXPECT_EQ(c.opens, kvplat_dde_bridge_open(why, sizeof why) != FALSE);
    EXPECT_NE(nullptr, strstr(why, c.cause)) << why;
    if (c.opens) {
      struct stat st;
      ASSERT_EQ(0, stat(dir().c_str(), &st));
      EXPECT_EQ(0700u, st.st_mode & 0777);
      EXPECT_TRUE(std::filesystem::exists(socket_of(getpid())));
    }
    kvplat_dde_bridge_close();
    EXPECT_FALSE(std::filesystem::exists(socket_of(getpid())));
  }
  if (getuid() != 0) return;
  // Owned by another user.
  std::filesystem::remove_all(dir());
  ASSERT_EQ(0, mkdir(dir().c_str(), 0700));
  ASSERT_EQ(0, chown(dir().c_str(), 65534, 65534));
  char why[200] = "";
  EXPECT_FALSE(kvplat_dde_bridge_open(why, sizeof why));
  EXPECT_NE(nullptr, strstr(why, "owned by another user")) << why;
}

TEST_F(DdeBridgeTest, WithoutARuntimeDirectoryTheUsersOwnUnderTmpIsTaken) {
  ScopedEnv none("XDG_RUNTIME_DIR", nullptr);
  ASSERT_TRUE(kvplat_dde_bridge_open(nullptr, 0));
  const std::string fallback = "/tmp/kvdde-" + std::to_string(getuid());
  struct stat st;
  ASSERT_EQ(0, lstat(fallback.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  EXPECT_TRUE(std::filesystem::exists(fallback + "/" + std::to_string(getpid()) + ".sock"));
}

// The bytes of an initiate for Sales/Orders.
std::vector<uint8_t> initiate_bytes(uint32_t seq) {
  Frame f;
  f.kind = Kind::kInitiate;
  f.seq = seq;
  f.from = 0x1234;
  f.name1 = "Sales";
  f.name2 = "Orders";
  return encode(f);
}

// A socket connected to the bridge's at path, or -1.
int connect_to(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  memcpy(a.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd >= 0 && connect(fd, (sockaddr*)&a, sizeof a) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Connects to the socket as the given effective user (the file system
// user stays root, so that the private directory is reached), sends an
// initiate and tells what came back: 0 the frame that ends it, 1 the
// connection closed, 2 nothing in time, 3 no connection.
int initiate_as(uid_t uid, const std::string& path, const std::vector<uint8_t>& frame) {
  const pid_t child = fork();
  if (child == 0) {
    if (uid != getuid() && (seteuid(uid) != 0 || (setfsuid(0), false))) _exit(4);
    const int fd = connect_to(path);
    if (fd < 0) _exit(3);
    // A bridge that closes the connection at once may do so before the frame
    // is written: that is a close too, not a broken pipe that ends the child.
    const ssize_t sent = send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) _exit(1);
    if (sent != (ssize_t)frame.size()) _exit(3);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) _exit(2);
    uint8_t b[64];
    const ssize_t n = read(fd, b, sizeof b);
    if (n <= 0) _exit(1);
    Reader r;
    r.feed(b, (size_t)n);
    Frame f;
    _exit(r.next(&f) == Reader::kFrame && f.kind == Kind::kInitiateDone && f.seq == 41 ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DdeBridgeTest, AProcessOfAnotherUserIsClosedUnread) {
  if (getuid() != 0) GTEST_SKIP() << "a process of another user needs root to start";
  ASSERT_TRUE(kvplat_dde_bridge_open(nullptr, 0));
  const std::vector<uint8_t> bytes = initiate_bytes(41);
  EXPECT_EQ(0, initiate_as(getuid(), socket_of(getpid()), bytes)) << "the same user is answered";
  EXPECT_EQ(1, initiate_as(65534, socket_of(getpid()), bytes)) << "another user is closed";
}

// The initiate of a peer reaches this thread's window by a send of the
// bridge thread; this thread does not take it but closes the bridge, as a
// process that ends does. The close returns, the send is never served and
// the peer sees its connection closed.
std::atomic<int> g_initiates{0};
LRESULT CALLBACK counting_window(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_DDE_INITIATE) ++g_initiates;
  return DefWindowProcA(h, msg, w, l);
}

TEST_F(DdeBridgeTest, ClosingDoesNotWaitOnASendThatThisThreadDoesNotServe) {
  ASSERT_TRUE(kvplat_dde_bridge_open(nullptr, 0));
  WNDCLASSA wc{};
  wc.lpfnWndProc = counting_window;
  wc.lpszClassName = "KvDdeCountingWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  g_initiates = 0;
  const std::vector<uint8_t> bytes = initiate_bytes(5);
  const std::string path = socket_of(getpid());
  const pid_t child = fork();
  if (child == 0) {
    // The peer: sends the initiate, then reads until the connection closes.
    const int fd = connect_to(path);
    if (fd < 0) _exit(3);
    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != (ssize_t)bytes.size()) _exit(3);
    uint8_t b[256];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) _exit(2);
      if (read(fd, b, sizeof b) <= 0) _exit(0);
    }
  }
  ASSERT_GT(child, 0);
  // Until the bridge thread's send is queued here.
  for (int i = 0; i < 2000 && !(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE); ++i) Sleep(5);
  ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) << "the initiate was not sent here";
  // A close that waited on the send would wait for ever: the guard ends
  // the program instead of hanging it.
  std::atomic<bool> closed{false};
  std::thread guard([&] {
    for (int i = 0; i < 3000 && !closed; ++i) Sleep(10);
    if (!closed) {
      fprintf(stderr, "the close waited on the bridge thread's send\n");
      _exit(3);
    }
  });
  kvplat_dde_bridge_close();
  closed = true;
  guard.join();
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(0, g_initiates.load()) << "a send taken back is never served";
  EXPECT_FALSE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer saw its connection closed";
  DestroyWindow(window);
}

TEST_F(DdeBridgeTest, APeerThatStaysSilentIsDroppedAfterTheTimeOut) {
  kvplat_dde_bridge_set_timeout(300);
  ASSERT_TRUE(kvplat_dde_bridge_open(nullptr, 0));
  // A peer that takes the connection and never answers.
  const std::string path = dir() + "/silent.sock";
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  memcpy(a.sun_path, path.c_str(), path.size() + 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(0, bind(listener, (sockaddr*)&a, sizeof a));
  ASSERT_EQ(0, listen(listener, 1));
  int got = -1;
  ssize_t after = -1;
  std::thread peer([&] {
    got = accept(listener, nullptr, nullptr);
    uint8_t b[4096];
    // The initiate, then the end of the connection.
    ssize_t n;
    do {
      pollfd p{got, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      n = read(got, b, sizeof b);
      after = n;
    } while (n > 0);
  });
  const ATOM app = GlobalAddAtomA("Sales"), topic = GlobalAddAtomA("Orders");
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, 0, MAKELONG(app, topic));
  peer.join();
  EXPECT_GE(got, 0);
  EXPECT_EQ(0, after) << "the connection was closed";
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  close(got);
  close(listener);
}

}  // namespace
