// A link read under a ReadTurn by whichever thread holds the turn: the
// link's reader thread, a caller that waits for its reply, or an idle
// session thread. The holder hands each message to the sink before it gives
// the turn back, so that messages reach the sink in the order they came
// (the parts of a reply, a call back and what follows it); a wait on the
// holding thread meanwhile (a message handed on that calls the peer and
// waits for the answer) reads on under the same turn.
#ifndef KV_DOB_TRANSPORTS_TURN_READER_H
#define KV_DOB_TRANSPORTS_TURN_READER_H

#include <winsock.h>

#include "dob/api/smi.h"
#include "read_turn.h"

class TurnReader {
 public:
  // With the turn taken: reads a message and those that lie ahead behind
  // it, each handed on, then gives the turn back, or ends it once the link
  // is no longer read.
  void ReadUnderTurn();
  // A wait for a reply, for at most ms: WAIT_OBJECT_0 when a message was
  // read and handed on, another thread read one, or a wake came;
  // WAIT_TIMEOUT when ms passed; WAIT_FAILED once nobody reads the link.
  DWORD WaitAndRead(ReadTurnWaiter* waiter, DWORD ms);
  // The same with no limit, for a wait that only the link can end: a
  // waiter alone on the link reads at once where the link lets it
  // (TurnReadsAtOnce).
  DWORD ReadNext(ReadTurnWaiter* waiter);
  // Ends the waiter's current or next wait as a wake; any thread.
  void Wake(ReadTurnWaiter* waiter) { turn_.Wake(waiter); }
  // Whether the calling thread holds the turn inside ReadUnderTurn.
  bool Holding() const { return holder_ == GetCurrentThreadId(); }

 protected:
  ~TurnReader() = default;
  // A wait's hold on the socket the turn waits on (INVALID_SOCKET: none);
  // each one that got a socket is paired with LeaveTurnWatch.
  virtual SOCKET EnterTurnWatch() = 0;
  virtual void LeaveTurnWatch() = 0;
  // Whether the link is still read.
  virtual bool TurnReadable() = 0;
  // Whether bytes of a next message were read ahead already, where no wait
  // on the socket sees them.
  virtual bool TurnAhead() = 0;
  // Reads one message, waiting for it, and hands it to the sink; false once
  // the link cannot be read on.
  virtual bool TurnReadOne() = 0;
  // Whether a receive that waits for the link's bytes ends when the link is
  // closed from another thread, so that a reader may wait in it.
  virtual bool TurnReadsAtOnce() { return false; }

  ReadTurn turn_;

 private:
  // A wait on the thread that holds the turn: reads and hands on one
  // message once one comes, looking for wakes after each slice.
  DWORD ReadHolding(DWORD ms);
  DWORD Wait(ReadTurnWaiter* waiter, DWORD ms, bool atOnce);

  // The thread inside ReadUnderTurn, or (DWORD)-1.
  volatile DWORD holder_ = static_cast<DWORD>(-1);
};

// A caller's wait that reads a TurnReader's link; it holds a reference of
// the link's transport while it lives.
class TurnWaitReader final : public SMI_WAIT_READER {
 public:
  TurnWaitReader(SMI_TRANSPORT* transport, TurnReader* reader);
  DWORD WaitAndRead(DWORD ms) override { return reader_->WaitAndRead(&waiter_, ms); }
  DWORD ReadNext() override { return reader_->ReadNext(&waiter_); }
  void Wake() override { reader_->Wake(&waiter_); }
  void Finish() override;

 private:
  SMI_TRANSPORT* transport_;
  TurnReader* reader_;
  ReadTurnWaiter waiter_;
};

#endif
