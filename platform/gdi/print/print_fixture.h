// Test support of the printing tests: a platform root of each test's own,
// commands run for their output, and printer DCs of chosen settings.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

#include "test_env.h"
#include "windows.h"
#include "winspool.h"

namespace kvprinttest {

// KVROOT in a fresh directory for the test's life.
class PrintRoot {
 public:
  PrintRoot() : env_("KVROOT", dir_.path().c_str()) {}
  const std::string& path() const { return dir_.path(); }
  std::string spool() const { return dir_.path() + "/spool"; }

 private:
  TempDir dir_;
  ScopedEnv env_;
};

// The exit status of a command; its standard output in out.
inline int run(const std::string& cmd, std::string& out) {
  out.clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  return pclose(p);
}

inline bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The names in a directory, sorted ("." and ".." left out).
inline std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A settings record of the printer with the fields named merged over its defaults.
struct Choice {
  DWORD fields = 0;
  short orientation = DMORIENT_PORTRAIT;
  short paper = DMPAPER_A4;
  short quality = 300;
};
inline DEVMODEA settings(const char* printer, const Choice& c) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  strncpy((char*)dm.dmDeviceName, printer, CCHDEVICENAME - 1);
  dm.dmFields = c.fields;
  dm.dmOrientation = c.orientation;
  dm.dmPaperSize = c.paper;
  dm.dmPrintQuality = c.quality;
  return dm;
}

// A printer DC of the choice; nullptr when it cannot be made.
inline HDC printer_dc(const char* printer, const Choice& c = {}, const char* port = "FILE:") {
  DEVMODEA dm = settings(printer, c);
  return CreateDCA("WINSPOOL", printer, port, &dm);
}

}  // namespace kvprinttest
