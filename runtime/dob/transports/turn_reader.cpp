// The read turn's road shared by the links that callers read themselves.
#include "turn_reader.h"

namespace {
// How often a wait on the holding thread looks for wakes: it waits on the
// socket alone, since it takes no turn.
constexpr DWORD kHoldingSliceMs = 20;
}  // namespace

void TurnReader::ReadUnderTurn() {
  holder_ = GetCurrentThreadId();
  bool on = false;
  // Messages that came with this one are read too: they lie ahead, where
  // no wait on the socket sees them.
  do {
    on = TurnReadOne() && TurnReadable();
  } while (on && TurnAhead());
  holder_ = static_cast<DWORD>(-1);
  if (!on) turn_.End();
  turn_.Leave(on && TurnAhead());
}

DWORD TurnReader::ReadHolding(DWORD ms) {
  if (!TurnReadable()) return WAIT_FAILED;
  if (!TurnAhead()) {
    const SOCKET s = EnterTurnWatch();
    if (s == INVALID_SOCKET) return WAIT_FAILED;
    const DWORD slice = ms < kHoldingSliceMs ? ms : kHoldingSliceMs;
    ws_fd_set set{};
    WS_FD_ZERO(&set);
    WS_FD_SET(s, &set);
    ws_timeval limit{0, static_cast<long>(slice) * 1000};
    const int ready = ws_select(0, &set, nullptr, nullptr, &limit);
    LeaveTurnWatch();
    // A slice that passed lets the caller look at its replies again (a wake
    // from another thread is seen then).
    if (ready == 0) return slice == ms ? WAIT_TIMEOUT : WAIT_OBJECT_0;
  }
  // The turn stays with its holder; a link no longer read ends it.
  if (!TurnReadOne() || !TurnReadable()) turn_.End();
  return WAIT_OBJECT_0;
}

// UNFINISHED: at 64 connections a Winsock caller's round trip still takes
// about 1.5 times the processor time of a plain blocking send and recv on
// its thread (10.5-11.1 against 6.6-7.0 us, loads 20-120; 11.4-12.8 before
// the reader's socket was disarmed in place and the second look at the
// socket went; with the plain echo server 8.1 system calls a round trip
// for both ends, 10.0 before, 5.05 for the plain client).
// Left: five system calls where the plain client makes two (the send, the
// reader's socket disarmed, the poll on the socket and the wake socket, the
// receive, the socket armed again); the message layer's work, some 3,900
// instructions a round trip of both ends (four messages made, two headers
// written and two read, one reply queued; 10,900 while each first buffer
// was zero-filled and each header written byte by byte); 2-6% of round
// trips where the reply comes before the caller has disarmed the reader's
// socket, which wakes the reader thread for nothing. Not done: a blocking
// receive in place of the poll (a wake from another thread, such as the
// session's work, could not end it); disarming before the send (not every
// send is followed by a wait, and a send blocked with the reader stood back
// could deadlock against a peer that is sending too); a first receive
// without waiting (the reply is there for only ~5% of waits).
DWORD TurnReader::WaitAndRead(ReadTurnWaiter* waiter, DWORD ms) {
  if (Holding()) return ReadHolding(ms);
  const SOCKET s = EnterTurnWatch();
  if (s == INVALID_SOCKET) return WAIT_FAILED;
  const ReadTurn::Outcome o = turn_.TakeForCaller(s, waiter, ms);
  LeaveTurnWatch();
  if (o == ReadTurn::kTimedOut) return WAIT_TIMEOUT;
  if (o == ReadTurn::kEnded) return WAIT_FAILED;
  if (o == ReadTurn::kRead) ReadUnderTurn();
  return WAIT_OBJECT_0;
}

TurnWaitReader::TurnWaitReader(SMI_TRANSPORT* transport, TurnReader* reader)
    : transport_(transport), reader_(reader) {
  transport_->AddRef();
}

void TurnWaitReader::Finish() {
  transport_->Release();
  delete this;
}
