// Test support: a SQLite database file in a temporary directory of its own,
// written and read back by Python's sqlite3, an independent reader of what
// the system stored. With trace() the trace driver logs beside it.
#ifndef KV_TESTSUPPORT_SQLITE_FILE_H
#define KV_TESTSUPPORT_SQLITE_FILE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "windows.h"

namespace kvtest {

class SqliteFile {
 public:
  explicit SqliteFile(const std::string& name = "test.db") {
    dir_ = "/tmp/kvsqliteXXXXXX";
    if (!mkdtemp(dir_.data())) dir_.clear();
    path_ = dir_ + "/" + name;
  }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;
  ~SqliteFile() {
    if (tracing_) WriteProfileStringA("DBTrace", "LogFile", nullptr);
    unlink(path_.c_str());
    unlink(log_.c_str());
    unlink(script().c_str());
    rmdir(dir_.c_str());
  }

  const std::string& path() const { return path_; }
  // The directory, for other files of the test; removed with the database
  // when they are gone.
  const std::string& dir() const { return dir_; }
  // The trace driver's log of this database; set as the trace driver's log
  // file until the database goes.
  const std::string& trace() {
    log_ = dir_ + "/trace.log";
    WriteProfileStringA("DBTrace", "LogFile", log_.c_str());
    tracing_ = true;
    return log_;
  }

  // The text argument (field 419) of each request of the code in the
  // trace driver's log, "" for a request without one.
  std::vector<std::string> traced(int code) const {
    std::vector<std::string> out;
    std::ifstream in(log_);
    const std::string head = " " + std::to_string(code) + " ";
    for (std::string line; std::getline(in, line);) {
      const size_t time_end = line.find(' ', line.find(' ') + 1);
      if (time_end == std::string::npos || line.compare(time_end, head.size(), head) != 0) continue;
      const size_t start = line.find("419='", time_end);
      if (start == std::string::npos) {
        out.push_back("");
        continue;
      }
      // The text ends at the quote before the next field, the result or the
      // end of the line.
      size_t end = start + 5;
      for (; end < line.size(); ++end) {
        if (line[end] != '\'') continue;
        const char after = end + 2 < line.size() ? line[end + 2] : 0;
        if (end + 1 == line.size() || (line[end + 1] == ' ' && ((after >= '0' && after <= '9') || after == '|'))) break;
      }
      out.push_back(line.substr(start + 5, end - start - 5));
    }
    return out;
  }

  // Runs the Python program with `c` connected to the database and
  // answers what it printed, its errors included ("" when it printed
  // nothing and did not fail).
  std::string python(const std::string& body) const {
    {
      std::ofstream out(script());
      out << "import sqlite3\nc = sqlite3.connect('" << path_ << "')\n" << body << "\n";
      if (!out) return "script not written";
    }
    std::string printed;
    if (FILE* p = popen(("python3 " + script() + " 2>&1").c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) printed.append(buf, n);
      pclose(p);
    }
    return printed;
  }
  // The rows a query gives, one line each with the values joined by "|"
  // as Python prints them (None for a null).
  std::string rows(const std::string& query) const {
    return python("for r in c.execute(\"\"\"" + query + "\"\"\"): print('|'.join(map(str, r)))");
  }

 private:
  std::string script() const { return dir_ + "/program.py"; }

  std::string dir_, path_, log_;
  bool tracing_ = false;
};

}  // namespace kvtest

#endif
