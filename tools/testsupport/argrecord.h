// The test side of the argument recorder (argrecorder.cpp): a record file of
// the test's own, named in KV_ARGRECORDER_OUT for the programs it starts, and
// the arguments a started recorder wrote there.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class ArgRecord {
 public:
  explicit ArgRecord(const char* name) : path_(::testing::TempDir() + name + "." + std::to_string(getpid())) {
    unlink(path_.c_str());
    setenv("KV_ARGRECORDER_OUT", path_.c_str(), 1);
  }
  ~ArgRecord() { unlink(path_.c_str()); }
  ArgRecord(const ArgRecord&) = delete;
  ArgRecord& operator=(const ArgRecord&) = delete;

  // The arguments of the last recorder run, once it has written them (at
  // most 10 s; wait false looks once), and the record removed for the next.
  std::vector<std::string> take(bool wait = true) {
    for (int i = 0; wait && i < 1000 && access(path_.c_str(), F_OK) != 0; ++i) usleep(10000);
    std::ifstream f(path_, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t pos = 0; pos < all.size();) {
      size_t end = all.find('\0', pos);
      args.push_back(all.substr(pos, end - pos));
      pos = end + 1;
    }
    unlink(path_.c_str());
    return args;
  }

 private:
  std::string path_;
};
