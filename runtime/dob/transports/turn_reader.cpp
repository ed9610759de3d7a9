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
// about 1.2 times the processor time of a plain blocking send and recv on
// its thread (8.1-9.1 against 6.6-7.7 us, medians 8.7 and 7.1, loads
// 16-80; 9.5-10.7 while each wait disarmed and armed the reader's socket
// and polled the socket and the wake socket; 11.4-12.8 before the socket
// was disarmed in place). System calls a round trip with the plain echo
// server: 6.0 for both ends (8.0 before, 5.0 for the plain client); with a
// reader thread at both ends 6.0 (9.0 before, 5.0 for the plain pair).
// With our servers the 64-connection round trip takes 1.38-1.45 times the
// plain pair's time with reader threads and 1.29 pooled (medians of six
// repetitions; our servers alone with the plain client 1.13-1.17, this
// client with the plain server 1.13-1.16): both ends are left there.
// Left: three system calls where the plain client makes two (the send, the
// wait in the turn's caller set, the receive); the message layer's work,
// some 3,900 instructions a round trip of both ends, with six of the eight
// clock reads a round trip (the transport's header reads make the other
// two). Not done: a blocking receive in place of the wait (a wake from
// another thread, such as the session's work, could not end it, short of
// a signal that races the receive's start); disarming before the send (not
// every send is followed by a wait, and a send blocked with the reader
// stood back could deadlock against a peer that is sending too); a first
// receive without waiting (the reply is there for only ~5% of waits).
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
