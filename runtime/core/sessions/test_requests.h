// Test support: small requests whose filing is chosen per test, and which
// record what the queue and the dispatch loop did with them.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/api/obreqqueue.h"

namespace reqtest {

// What happened to the requests of one test.
struct Log {
  std::mutex lock;
  std::vector<int> executed;  // tags, in execution order
  std::vector<int> cancelled;
  std::vector<int> marked;
  std::vector<int> aborted;
  std::atomic<int> live{0};

  std::vector<int> executed_now() {
    std::lock_guard<std::mutex> hold(lock);
    return executed;
  }
};

enum Kind { kRemote, kLocal, kSync };

class Request : public OB_REQUEST {
 public:
  Request(Log* log, int tag, Kind kind) : log_(log), tag_(tag), kind_(kind) { ++log_->live; }
  ~Request() override { --log_->live; }

  // Runs inside Execute; its answer is Execute's (0 without one).
  std::function<int32_t(obThis*)> on_execute;
  bool throw_in_execute = false;
  bool throw_in_abort = false;
  int32_t abort_status = 0;

  int32_t KVAPI Execute(obThis* session) override {
    {
      std::lock_guard<std::mutex> hold(log_->lock);
      log_->executed.push_back(tag_);
    }
    if (throw_in_execute) throw std::runtime_error("execute");
    return on_execute ? on_execute(session) : 0;
  }
  int32_t KVAPI Abort(obThis*) override {
    log_->aborted.push_back(tag_);
    if (throw_in_abort) throw std::runtime_error("abort");
    return abort_status;
  }
  int32_t KVAPI Cancel(obThis*) override {
    log_->cancelled.push_back(tag_);
    return 0;
  }
  int KVAPI IsSynchronous() override { return kind_ == kSync; }
  int KVAPI IsLocal() override { return kind_ == kLocal; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis* session) override {
    log_->marked.push_back(tag_);
    if (on_mark) on_mark(session);
  }
  // Runs inside MarkObjects: marks what the request holds.
  std::function<void(obThis*)> on_mark;

  LONG refs() const { return refs_; }

 private:
  Log* log_;
  int tag_;
  Kind kind_;
};

// A counted request made for the test: the test's reference is given back
// at the end of its scope.
class Held {
 public:
  Held(Log* log, int tag, Kind kind) : request_(new Request(log, tag, kind)) { request_->AddRef(); }
  ~Held() { request_->Release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Request* operator->() const { return request_; }
  Request* get() const { return request_; }

 private:
  Request* request_;
};

// A reply counted in the log's live objects.
class Reply : public OB_REPLY {
 public:
  explicit Reply(Log* log) : log_(log) { ++log_->live; }
  ~Reply() override { --log_->live; }

 private:
  Log* log_;
};

// A reply for the sequence number, with the test's reference.
inline Reply* new_reply(Log* log, uint32_t sequence) {
  Reply* reply = new Reply(log);
  reply->AddRef();
  reply->SetSequenceNumber(sequence);
  return reply;
}

}  // namespace reqtest
