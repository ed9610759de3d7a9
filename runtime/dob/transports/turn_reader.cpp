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

DWORD TurnReader::WaitAndRead(ReadTurnWaiter* waiter, DWORD ms) { return Wait(waiter, ms, false); }

DWORD TurnReader::ReadNext(ReadTurnWaiter* waiter) { return Wait(waiter, INFINITE, TurnReadsAtOnce()); }

DWORD TurnReader::Wait(ReadTurnWaiter* waiter, DWORD ms, bool atOnce) {
  if (Holding()) return ReadHolding(ms);
  const SOCKET s = EnterTurnWatch();
  if (s == INVALID_SOCKET) return WAIT_FAILED;
  const ReadTurn::Outcome o = turn_.TakeForCaller(s, waiter, ms, atOnce);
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
