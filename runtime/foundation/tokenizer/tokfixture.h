// A pool and a tokenizer state over a text for the tests.
#ifndef KV_TOKFIXTURE_H
#define KV_TOKFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "shtoken.h"

class Tokens {
 public:
  explicit Tokens(const char* text) : pool_(kvstg_begin(0)), state_(shtokenInit(pool_, nullptr, text)) {}
  ~Tokens() {
    shtokenEnd(state_);
    kvstg_end(pool_);
  }
  Tokens(const Tokens&) = delete;
  Tokens& operator=(const Tokens&) = delete;

  SH_TOKEN_STATE* state() { return state_; }
  KVSTG_POOL* pool() { return pool_; }

  // Type of the pending token, scanning one when none is pending: type 10 is
  // never produced, so asking for it only scans.
  SH_TOKEN_TYPE peek_type() {
    EXPECT_EQ(shtoken(state_, 10), nullptr);
    return state_->slots[state_->pushback].type;
  }

  // The next token as "type:text"; its value is released.
  std::string next() {
    SH_TOKEN_TYPE type = peek_type();
    SH_TOKEN_VALUE* v = shtoken(state_, type);
    std::string out = std::to_string(type) + ":" + (v ? v->text : "<null>");
    drop(v);
    return out;
  }

  // Every token up to the end of the input, joined by " | ".
  std::string all() {
    std::string out;
    for (int i = 0; i < 100; ++i) {
      std::string t = next();
      out += (out.empty() ? "" : " | ") + t;
      if (t.rfind("11:", 0) == 0) break;
    }
    return out;
  }

  void drop(SH_TOKEN_VALUE* v) {
    if (v && --v->refs == 0) kvstg_fee(pool_, v);
  }

 private:
  KVSTG_POOL* pool_;
  SH_TOKEN_STATE* state_;
};

#endif
