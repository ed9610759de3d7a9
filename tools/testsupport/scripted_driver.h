// Test helper: a transaction block whose driver entry is the test's own. It
// records each request (code, argument B and the text at argument A) and
// answers attribute requests from a table of result words; everything else
// succeeds with result 0. Only the requests are served: the block is never
// connected nor released through the database interface.
#ifndef KV_TESTSUPPORT_SCRIPTED_DRIVER_H
#define KV_TESTSUPPORT_SCRIPTED_DRIVER_H

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "kvdbi.h"

namespace rztest {

struct ScriptedDriver {
  struct Request {
    int32_t code;
    DWORD argb;
    std::string text;
  };
  DBI_TRANSACTION block;
  std::vector<Request> requests;
  std::map<int32_t, DWORD> answers;
  std::vector<int32_t> text_requests; // codes whose argument A is a text

  explicit ScriptedDriver(KVSTG_POOL* pool) {
    memset(&block, 0, sizeof block);
    block.pool = pool;
    block.entry = &ScriptedDriver::entry;
    block.module = reinterpret_cast<HMODULE>(this);
    current() = this;
  }
  ~ScriptedDriver() { current() = nullptr; }
  ScriptedDriver(const ScriptedDriver&) = delete;
  ScriptedDriver& operator=(const ScriptedDriver&) = delete;

  bool asked(int32_t code) const {
    for (const Request& r : requests)
      if (r.code == code) return true;
    return false;
  }

 private:
  static ScriptedDriver*& current() {
    static ScriptedDriver* driver = nullptr;
    return driver;
  }
  static int KVAPI entry(DBI_TRANSACTION* t) {
    ScriptedDriver* d = current();
    // The block's words lie unaligned: read by value.
    const int32_t code = t->request;
    Request r{code, t->argb, ""};
    for (int32_t text_code : d->text_requests)
      if (text_code == code && t->arga) r.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(t->arga));
    d->requests.push_back(r);
    const auto a = d->answers.find(code);
    t->result = a == d->answers.end() ? 0 : a->second;
    t->error = 0;
    t->message[0] = 0;
    return 0;
  }
};

}  // namespace rztest

#endif
