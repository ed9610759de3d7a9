// Test support for the trace tests: a temporary directory, files read back,
// standard error captured into a file.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shdbg.h"
#include "hostfile.h"

namespace tracetest {

class TempDir {
 public:
  TempDir() {
    char dir[] = "/tmp/trace_test.XXXXXX";
    if (mkdtemp(dir)) path_ = dir;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using kvtest::read_file;
using kvtest::write_file;

// Standard error goes to a file while the capture lives; text() ends it.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string& path) : path_(path) {
    saved_ = dup(2);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrCapture() { end(); }
  std::string text() {
    end();
    return read_file(path_);
  }

 private:
  void end() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_;
};

// A context in a pool of its own that traces category 7 into a file.
class TraceContext {
 public:
  explicit TraceContext(const std::string& file) : pool_(kvstg_begin(0)), ctx_(sh_dbg_init(pool_)) {
    sh_dbg_outfile(ctx_, file.c_str());
    sh_dbg_set(ctx_, 7);
    sh_dbg_on(ctx_);
  }
  ~TraceContext() {
    sh_dbg_term(ctx_);
    kvstg_end(pool_);
  }
  SH_DBG_CONTEXT* get() const { return ctx_; }

 private:
  KVSTG_POOL* pool_;
  SH_DBG_CONTEXT* ctx_;
};

}  // namespace tracetest
