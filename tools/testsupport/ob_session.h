// Test support: a session in a pool of its own, with a trace context that
// can write chosen categories to a file read back by the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "hostfile.h"
#include "core/api/obmgr.h"
#include "foundation/api/rtentry.h"

namespace obtest {

// The program's own directory, lower-case since library paths are; KVROOT
// points into it for the whole run (the platform reads it once). Removed
// when the program ends.
class ProgramDir {
 public:
  ProgramDir() : path_("/tmp/obtest" + std::to_string(getpid())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ + "/root");
    setenv("KVROOT", (path_ + "/root").c_str(), 1);
  }
  ~ProgramDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& program_dir() {
  static ProgramDir dir;
  return dir.path();
}

// A scratch directory of one test, removed at its end.
class Scratch {
 public:
  Scratch() {
    static int serial = 0;
    path_ = program_dir() + "/" + std::to_string(++serial);
    std::filesystem::create_directories(path_);
  }
  ~Scratch() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The thread slots through which a context is bound to its thread, as the
// library's attach makes them.
inline void bind_thread_slots() {
  static const int attached = rt_attach_sequence(nullptr, nullptr, 0);
  (void)attached;
}

class Session {
 public:
  explicit Session(const char* system_library = nullptr)
      : pool_(kvstg_begin(0)), trace_(sh_dbg_init(pool_)), ctx_(ob_mgr_init_ex(trace_, pool_, system_library)) {}
  ~Session() { end(); }
  // Ends the session now, where a test has more to check after its end;
  // the context, trace and pool are gone afterwards.
  void end() {
    if (ctx_) ob_mgr_terminate(ctx_);
    ctx_ = nullptr;
    if (trace_) sh_dbg_term(trace_);
    trace_ = nullptr;
    if (pool_) kvstg_end(pool_);
    pool_ = nullptr;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  obThis* ctx() const { return ctx_; }
  KVSTG_POOL* pool() const { return pool_; }
  SH_DBG_CONTEXT* trace() const { return trace_; }

  // Lines of these categories go to the file, without header or indent.
  void trace_to(const std::string& file, std::initializer_list<long> categories) {
    sh_dbg_outfile(trace_, file.c_str());
    for (long c : categories) sh_dbg_set(trace_, c);
    sh_dbg_header(trace_, 0);
    sh_dbg_indent(trace_, 0);
    sh_dbg_on(trace_);
  }

 private:
  KVSTG_POOL* pool_;
  SH_DBG_CONTEXT* trace_;
  obThis* ctx_;
};

}  // namespace obtest
