// Message queues: retrieval order, filters, WM_QUIT, thread messages,
// sending across threads and waiting for input or objects.
#include "wm_fixture.h"

#include <atomic>
#include <thread>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace {

using QueueTest = WmTest;

// Removes and answers what the queue holds, in order (messages only).
std::vector<UINT> drain(HWND filter = nullptr) {
  // Nothing is dispatched here, so a window with a pending update region would keep the loop
  // going: WM_PAINT is answered again until the region is validated.
  std::vector<UINT> got;
  MSG m;
  while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE)) got.push_back(m.message);
  return got;
}

// Blocks until something was sent to this thread.
void await_send() { ASSERT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE)); }

// The sent message is served inside the first PeekMessage and is not returned by it, so it shows
// up in the log and not in the list drain() answers.
TEST_F(QueueTest, SentFirstThenPostedThenQuitThenTimers) {
  kvplat_clock_set_virtual(1);
  HWND h = make();
  ASSERT_EQ(5u, SetTimer(h, 5, 100, nullptr));
  kvplat_clock_advance(100);
  PostMessageA(h, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  PostMessageA(h, WM_USER + 2, 0, 0);  // posted after the quit, still before it
  // The send needs a thread of its own: from this thread SendMessage would call the procedure
  // directly and nothing would be queued.
  std::thread sender([h] { SendMessageA(h, WM_USER + 9, 0, 0); });
  // MsgWait reports the send without serving it. Without this wait drain() could finish before the
  // send arrived, and join() would then block, as nobody would be left to serve the sender.
  await_send();
  forget();
  // PostQuitMessage only sets a flag, which take() looks at once no posted message matches. That
  // is why WM_USER + 2 still comes out ahead of WM_QUIT.
  EXPECT_EQ((std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_TIMER}), drain());
  EXPECT_EQ(std::vector<Seen>{Seen({h, WM_USER + 9, 0})}, log()) << "served on the first look";
  sender.join();
}

TEST_F(QueueTest, TimerMessagesCoalesce) {
  kvplat_clock_set_virtual(1);
  HWND h = make();
  SetTimer(h, 1, 100, nullptr);
  // 350 ms covers three periods of 100 ms, yet one message is expected. The next one is due 100 ms
  // after that one was taken: nothing at 449, a message at 450.
  kvplat_clock_advance(350);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ((UINT)WM_TIMER, m.message);
  EXPECT_EQ((std::vector<UINT>{WM_TIMER}), drain()) << "one WM_TIMER however late";
  kvplat_clock_advance(99);
  EXPECT_TRUE(drain().empty());
  kvplat_clock_advance(1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(h, m.hwnd);
  EXPECT_EQ(1u, m.wParam);
  // The virtual clock has not moved since the message was taken, so the two times can be compared
  // exactly.
  EXPECT_EQ((LONG)GetTickCount(), GetMessageTime());
}

TEST_F(QueueTest, FiltersSelectWindowRangeAndKind) {
  HWND a = make();
  HWND a_child = make(WS_CHILD, a);
  HWND b = make();
  // A window filter also takes the messages of its children, so a yields the one for a_child too.
  // The filter -1 takes only messages without a window. The last case asks for sent messages alone
  // through the high word of the flags, so the posted ones are passed over.
  struct Case {
    HWND filter;
    UINT lo, hi;
    UINT flags;
    std::vector<UINT> expected;
  } cases[] = {
      {nullptr, 0, 0, PM_REMOVE, {WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3}},
      {a, 0, 0, PM_REMOVE, {WM_USER, WM_USER + 1}},
      {b, 0, 0, PM_REMOVE, {WM_USER + 2}},
      {(HWND)(LONG_PTR)-1, 0, 0, PM_REMOVE, {WM_USER + 3}},
      {nullptr, WM_USER + 1, WM_USER + 2, PM_REMOVE, {WM_USER + 1, WM_USER + 2}},
      {nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE, {}},
  };
  // Each case posts the same four messages; the drain() at its end removes what the filter left,
  // or the next case would find it.
  for (const Case& c : cases) {
    PostMessageA(a, WM_USER, 0, 0);
    PostMessageA(a_child, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    std::vector<UINT> got;
    MSG m;
    while (PeekMessageA(&m, c.filter, c.lo, c.hi, c.flags)) got.push_back(m.message);
    EXPECT_EQ(c.expected, got) << (void*)c.filter << " " << c.lo << "-" << c.hi;
    drain();
  }
  PostMessageA(a, WM_USER, 7, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ((std::vector<UINT>{WM_USER}), drain()) << "PM_NOREMOVE leaves it";
  SetLastError(0);
  // The handle is checked before the first look at the queue. The queue is empty here, so a
  // GetMessage that went on to wait would not come back.
  EXPECT_EQ(-1, GetMessageA(&m, (HWND)(ULONG_PTR)0x7777, 0, 0));
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
}

TEST_F(QueueTest, PostsToAnotherThreadReachItsQueue) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> tid{0};
  HWND window = nullptr;
  std::vector<MSG> got;
  // The window is made on this thread because posts to a window go to the queue of the thread that
  // owns it.
  std::thread receiver([&] {
    window = make(WS_POPUP);
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    tid = GetCurrentThreadId();
    SetEvent(ready);
    while (GetMessageA(&m, nullptr, 0, 0) > 0) got.push_back(m);
    // GetMessage fills m for WM_QUIT as well but answers 0, so the quit message is added after the
    // loop.
    got.push_back(m);
  });
  // Both tid and window are set before the event, so they can be read once this wait returns.
  WaitForSingleObject(ready, INFINITE);
  EXPECT_TRUE(PostThreadMessageA(tid, WM_USER, 1, 2));
  EXPECT_TRUE(PostMessageA(window, WM_USER + 1, 3, 4));
  // A WM_QUIT posted like this is an ordinary posted message: it keeps its place behind the other
  // two and its wParam of 9.
  EXPECT_TRUE(PostThreadMessageA(tid, WM_QUIT, 9, 0));
  // got belongs to the receiver until it has ended; only then is it read here.
  receiver.join();
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(nullptr, got[0].hwnd);
  EXPECT_EQ((UINT)WM_USER, got[0].message);
  EXPECT_EQ(2, got[0].lParam);
  EXPECT_EQ(window, got[1].hwnd);
  EXPECT_EQ(3u, got[1].wParam);
  EXPECT_EQ((UINT)WM_QUIT, got[2].message);
  EXPECT_EQ(9u, got[2].wParam);
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageA(tid, WM_USER, 0, 0)) << "the thread has ended";
  EXPECT_EQ((DWORD)ERROR_INVALID_THREAD_ID, GetLastError());
  EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
  CloseHandle(ready);
}

// Message times are tick counts: they never go back in the order the
// queue hands the messages out, though two threads post them, and they
// advance with the time.
TEST_F(QueueTest, MessageTimesNeverGoBackAndAdvance) {
  // post() takes the tick count with the lock held, so the order of the stamps is the order in the
  // queue whichever thread posts.
  HWND window = make(WS_POPUP);
  const DWORD before = GetTickCount();
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop) {
      PostMessageA(window, WM_USER + 1, 0, 0);
      Sleep(1);
    }
  });
  // This thread's first message is stamped before first_posted, its last
  // one after last_posting.
  LARGE_INTEGER freq, first_posted, last_posting;
  QueryPerformanceFrequency(&freq);
  PostMessageA(window, WM_USER, 0, 0);
  QueryPerformanceCounter(&first_posted);
  // Posts for at least 30 ms by the performance counter. last_posting is read just before each
  // post, so in the end it holds the moment before the last one.
  do {
    Sleep(1);
    QueryPerformanceCounter(&last_posting);
    PostMessageA(window, WM_USER, 0, 0);
  } while (last_posting.QuadPart - first_posted.QuadPart < 30 * freq.QuadPart / 1000);
  stop = true;
  // The other thread must have ended before the closing time is read, or a later post could carry
  // a stamp beyond it.
  other.join();
  const DWORD after = GetTickCount();
  MSG m;
  // Starting last at the time before the first post makes the first message subject to the same
  // check as the others.
  DWORD last = before, first_mine = 0, last_mine = 0;
  size_t count = 0, mine = 0;
  while (PeekMessageA(&m, window, 0, 0, PM_REMOVE)) {
    ++count;
    ASSERT_GE(m.time, last) << "message " << count;
    last = m.time;
    if (m.message != WM_USER) continue;
    if (mine++ == 0) first_mine = m.time;
    last_mine = m.time;
  }
  // mine counts this thread's messages and count those of both threads, so they would be equal if
  // the other thread had posted nothing.
  ASSERT_LT(mine, count) << "both threads posted";
  EXPECT_LE(last, after);
  const LONGLONG apart_ms = (last_posting.QuadPart - first_posted.QuadPart) * 1000 / freq.QuadPart;
  EXPECT_GE((LONGLONG)(last_mine - first_mine), apart_ms - 1) << "whole milliseconds";
}

// The two procedures differ only in their answer to WM_USER, so the number that comes back tells
// which one ran.
LRESULT CALLBACK answers_seven(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_USER ? 7 : 0; }
LRESULT CALLBACK answers_nine(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_USER ? 9 : 0; }

// Sending and dispatching reach the procedure the window has now: after a
// new procedure, after the window went and its slot serves another one, and
// never the procedure of another thread's window.
TEST_F(QueueTest, SendsAndDispatchesReachTheWindowsProcedureOfNow) {
  HWND h = make(WS_POPUP);
  ASSERT_TRUE(h);
  SetWindowLongA(h, GWL_WNDPROC, (LONG)(LONG_PTR)answers_seven);
  EXPECT_EQ(7, SendMessageA(h, WM_USER, 0, 0));
  // The message is built by hand and used again after each change: DispatchMessage looks the
  // procedure up at every call, so the same m gives 7, then 9, then 0.
  MSG m = {h, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(7, DispatchMessageA(&m));
  SetWindowLongA(h, GWL_WNDPROC, (LONG)(LONG_PTR)answers_nine);
  EXPECT_EQ(9, SendMessageA(h, WM_USER, 0, 0)) << "the new procedure";
  EXPECT_EQ(9, DispatchMessageA(&m));
  DestroyWindow(h);
  HWND next = make(WS_POPUP);  // may take the slot h had
  ASSERT_TRUE(next);
  // If the old handle still led to a reused slot, the send and the dispatch to h below would
  // answer 7 instead of 0.
  SetWindowLongA(next, GWL_WNDPROC, (LONG)(LONG_PTR)answers_seven);
  SetLastError(0);
  EXPECT_EQ(0, SendMessageA(h, WM_USER, 0, 0)) << "a window that went";
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
  EXPECT_EQ(0, DispatchMessageA(&m));
  EXPECT_EQ(7, SendMessageA(next, WM_USER, 0, 0));
  // The two events keep the other thread's window in existence, with its procedure set, while this
  // thread tries to dispatch to it.
  HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr), done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND theirs = nullptr;
  std::thread other([&] {
    theirs = CreateWindowExA(0, kRecorderClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongA(theirs, GWL_WNDPROC, (LONG)(LONG_PTR)answers_nine);
    SetEvent(made);
    WaitForSingleObject(done, INFINITE);
    DestroyWindow(theirs);
  });
  WaitForSingleObject(made, INFINITE);
  MSG theirs_msg = {theirs, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(0, DispatchMessageA(&theirs_msg)) << "another thread's window is not dispatched to here";
  SetEvent(done);
  other.join();
  CloseHandle(made);
  CloseHandle(done);
}

// The receiver's procedure for the cross-thread sends: WM_USER sends back to
// the window in lParam (of the sender's thread) and adds one to its answer.
LRESULT CALLBACK echo(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // This send goes to a thread that is itself waiting in SendMessage. It gets an answer because
  // send_across() serves incoming sends while it waits; otherwise both threads would block.
  if (msg == WM_USER) return SendMessageA((HWND)lp, WM_USER + 5, wp, 0) + 1;
  if (msg == WM_USER + 1) return (LRESULT)InSendMessage();
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(QueueTest, SendAcrossThreadsWaitsAndServesSendsMeanwhile) {
  ASSERT_TRUE(register_plain_class("KvEcho", echo));
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND remote = nullptr;
  std::thread receiver([&] {
    remote = CreateWindowExA(0, "KvEcho", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetEvent(ready);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    DestroyWindow(remote);
  });
  WaitForSingleObject(ready, INFINITE);
  HWND local = make();
  Recorder::get().answer(WM_USER + 5, 40);
  // The 6 travels to the receiver and back to local as wParam; local answers 40, and echo adds one
  // to make 41.
  EXPECT_EQ(41, SendMessageA(remote, WM_USER, 6, (LPARAM)local));
  EXPECT_EQ(std::vector<Seen>{Seen({local, WM_USER + 5, 6})}, Recorder::get().seen_of({WM_USER + 5}));
  EXPECT_EQ(TRUE, SendMessageA(remote, WM_USER + 1, 0, 0)) << "InSendMessage while serving";
  // This thread served a send during its own wait, but serve() puts back the previous serving
  // state afterwards.
  EXPECT_FALSE(InSendMessage());
  // GetMessage answers 0 for any message numbered WM_QUIT, even one posted to a window, so this
  // ends the receiver's loop.
  PostMessageA(remote, WM_QUIT, 0, 0);
  receiver.join();
  EXPECT_EQ(0, SendMessageA(remote, WM_USER, 6, (LPARAM)local)) << "window and thread gone";
  EXPECT_TRUE(UnregisterClassA("KvEcho", nullptr));
  CloseHandle(ready);
}

TEST_F(QueueTest, SendToAThreadThatEndsIsAnsweredWithZero) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND remote = nullptr;
  std::thread receiver([&] {
    remote = make(WS_POPUP);
    SetEvent(ready);
    // Learns of the send without serving it, and ends.
    await_send();
  });
  WaitForSingleObject(ready, INFINITE);
  // 5 is what a served send would bring back, so the 0 expected next shows that the procedure did
  // not answer.
  Recorder::get().answer(WM_USER, 5);
  EXPECT_EQ(0, SendMessageA(remote, WM_USER, 0, 0));
  receiver.join();
  EXPECT_TRUE(Recorder::get().seen_of({WM_USER}).empty());
  CloseHandle(ready);
}

TEST_F(QueueTest, MsgWaitAnswersNewInputOfTheMask) {
  HWND h = make();
  // The time-out is 0, so each case is a poll. Without MWMO_INPUTAVAILABLE only input that arrived
  // since the last look counts; a PeekMessage clears that mark even when it leaves the message in
  // the queue.
  struct Case {
    bool post;
    bool look_first;
    DWORD mask;
    DWORD flags;
    DWORD expected;
  } cases[] = {
      {true, false, QS_POSTMESSAGE, 0, WAIT_OBJECT_0},
      {true, false, QS_ALLINPUT, 0, WAIT_OBJECT_0},
      {true, false, QS_SENDMESSAGE | QS_TIMER, 0, WAIT_TIMEOUT},
      {true, true, QS_ALLINPUT, 0, WAIT_TIMEOUT},  // not new once looked at
      {true, true, QS_ALLINPUT, MWMO_INPUTAVAILABLE, WAIT_OBJECT_0},
      {false, false, QS_ALLINPUT, MWMO_INPUTAVAILABLE, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    // Besides emptying the queue this clears the marks for new input, so a case does not see the
    // post of the one before.
    drain();
    if (c.post) PostMessageA(h, WM_USER, 0, 0);
    MSG m;
    if (c.look_first) PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(c.expected, MsgWaitForMultipleObjectsEx(0, nullptr, 0, c.mask, c.flags))
        << c.post << c.look_first << " " << std::hex << c.mask;
  }
}

TEST_F(QueueTest, QueueStatusTellsWhatIsThereAndWhatIsNew) {
  kvplat_clock_set_virtual(1);
  HWND h = make();
  drain();
  EXPECT_EQ(0u, GetQueueStatus(QS_ALLINPUT));
  PostMessageA(h, WM_USER, 0, 0);
  // The high word tells what is in the queue, the low word what has arrived since the last look.
  // Reading the status counts as a look, so the second call has an empty low word.
  EXPECT_EQ((DWORD)(QS_POSTMESSAGE << 16 | QS_POSTMESSAGE), GetQueueStatus(QS_POSTMESSAGE | QS_TIMER));
  EXPECT_EQ((DWORD)(QS_POSTMESSAGE << 16), GetQueueStatus(QS_POSTMESSAGE)) << "no longer new";
  SetTimer(h, 1, 10, nullptr);
  kvplat_clock_advance(10);
  // Only the high word is compared, so the test does not depend on whether the timer is marked as
  // new.
  EXPECT_EQ((DWORD)((QS_POSTMESSAGE | QS_TIMER) << 16), GetQueueStatus(QS_ALLINPUT) & 0xFFFF0000);
  EXPECT_EQ(0u, GetQueueStatus(QS_SENDMESSAGE));
}

TEST_F(QueueTest, MsgWaitWakesForAnEventOrAPostFromAnotherThread) {
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  DWORD self = GetCurrentThreadId();
  // The events reset themselves: the first wait uses up events[1], so only the post can end the
  // second one.
  HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
  std::thread setter([&] { SetEvent(events[1]); });
  EXPECT_EQ(WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT));
  setter.join();
  std::thread poster([&] { PostThreadMessageA(self, WM_USER, 0, 0); });
  // The queue is numbered after the handles: with two of them, input answers WAIT_OBJECT_0 + 2.
  EXPECT_EQ(WAIT_OBJECT_0 + 2, MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT));
  poster.join();
  EXPECT_EQ((std::vector<UINT>{WM_USER}), drain());
  // Waiting for all objects at once is refused as an invalid parameter.
  EXPECT_EQ(WAIT_FAILED, MsgWaitForMultipleObjects(1, events, TRUE, 0, QS_ALLINPUT));
  for (HANDLE e : events) CloseHandle(e);
  HANDLE gone = events[0];
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, MsgWaitForMultipleObjects(1, &gone, FALSE, 0, QS_ALLINPUT));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// Runs wait on a thread of its own and moves the virtual clock until it
// has answered.
template <typename Wait>
auto under_moving_clock(Wait wait) {
  std::atomic<bool> done{false};
  decltype(wait()) result{};
  std::thread waiter([&] {
    result = wait();
    done = true;
  });
  // The clock is moved again and again because a single advance might come before wait has read
  // its starting time. At 10 ms a round, a time-out of 500 ms takes about 50 rounds.
  while (!done) {
    kvplat_clock_advance(10);
    Sleep(1);
  }
  waiter.join();
  return result;
}

TEST_F(QueueTest, TimeOutsFollowTheVirtualClock) {
  kvplat_clock_set_virtual(1);
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ((DWORD)WAIT_TIMEOUT,
            under_moving_clock([never] { return MsgWaitForMultipleObjects(1, &never, FALSE, 500, QS_ALLINPUT); }));
  // GetMessage sleeps until a timer is due.
  MSG got = under_moving_clock([] {
    // The timer is set on the waiting thread because GetMessage looks only at the timers of its
    // own queue.
    UINT_PTR id = SetTimer(nullptr, 0, 200, nullptr);
    MSG m = {};
    GetMessageA(&m, nullptr, 0, 0);
    KillTimer(nullptr, id);
    return m;
  });
  EXPECT_EQ((UINT)WM_TIMER, got.message);
  EXPECT_EQ(nullptr, got.hwnd);
  CloseHandle(never);
}

}  // namespace
