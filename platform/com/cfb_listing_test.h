// The independent reader of compound files the tests check what is written
// with: cfb_check.py over python3-olefile lists each stream as
// "path<TAB>size<TAB>crc32\n". "SKIP" when olefile is not installed; the
// reader's complaint after "FAILED\n" when the file is damaged.
#ifndef KVPLAT_CFB_LISTING_TEST_H
#define KVPLAT_CFB_LISTING_TEST_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

inline std::string cfb_listing(const std::string& path) {
  if (system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0) return "SKIP";
  std::string cmd = "/usr/bin/python3 '" KV_SOURCE_DIR "/cfb_check.py' '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  return rc == 0 ? out : "FAILED\n" + out;
}

#endif
