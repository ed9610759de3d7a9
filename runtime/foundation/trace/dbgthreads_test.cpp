// Tracing from several threads at once: every line whole, in the file and on
// the console, while lines of all lengths make the shared buffers grow.
#include <gtest/gtest.h>
#include <stdio.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "trace_fixture.h"

namespace {

using tracetest::read_file;
using tracetest::StderrCapture;
using tracetest::TempDir;
using tracetest::TraceContext;

constexpr int kThreads = 8;
constexpr int kLines = 1500;

// The payload of line i of thread t: its length varies from 0 to 600.
std::string payload(int t, int i) { return std::string((size_t)(i * 37 + t * 11) % 601, (char)('a' + t)); }

// Checks that text is exactly kThreads x kLines lines "<prefix>T<t> <i> <payload>\r\n",
// each thread's lines in order.
void expect_whole_lines(const std::string& text, const std::string& prefix) {
  std::vector<int> next(kThreads, 0);
  size_t pos = 0;
  int lines = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "unterminated line at " << pos;
    std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line.substr(0, 80);
    int t = -1, i = -1, used = 0;
    ASSERT_EQ(sscanf(line.c_str() + prefix.size(), "T%d %d %n", &t, &i, &used), 2) << line.substr(0, 80);
    ASSERT_TRUE(t >= 0 && t < kThreads);
    ASSERT_EQ(i, next[t]) << "thread " << t;
    ASSERT_EQ(line.substr(prefix.size() + used), payload(t, i)) << "thread " << t << " line " << i;
    ++next[t];
    ++lines;
  }
  EXPECT_EQ(lines, kThreads * kLines);
}

TEST(TraceThreads, EightThreadsLeaveEveryLineWhole) {
  TempDir dir;
  std::string path = dir.file("mt.dbg");
  TraceContext t(path);
  SH_DBG_CONTEXT* ctx = t.get();
  sh_dbg_set(ctx, SH_DBG_CONSOLE);
  std::string console;
  {
    StderrCapture err(dir.file("console"));
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n) {
      threads.emplace_back([n] {
        for (int i = 0; i < kLines; ++i) _sh_dbg_out(7, "T%d %d %s\n", n, i, payload(n, i).c_str());
      });
    }
    // Meanwhile the context's table changes in another category.
    std::thread changer([ctx] {
      for (int i = 0; i < 5000; ++i) {
        sh_dbg_set(ctx, 9);
        sh_dbg_query(ctx, 7);
        sh_dbg_del(ctx, 9);
      }
    });
    for (std::thread& th : threads) th.join();
    changer.join();
    console = err.text();
  }
  expect_whole_lines(read_file(path), "(7)         ");
  expect_whole_lines(console, "(7)         ");
}

}  // namespace
