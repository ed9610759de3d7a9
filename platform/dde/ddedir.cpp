// The bridge's private directory: one per user, reachable by no one else.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ddebridge.h"

namespace kvdde {

// On failure returns an empty string, with the reason in *why.
std::string private_dir(std::string* why) {
  const char* run = getenv("XDG_RUNTIME_DIR");
  // Without an absolute XDG_RUNTIME_DIR, uid 1000 gets /tmp/kvdde-1000.
  std::string dir = run && run[0] == '/' ? std::string(run) + "/kvdde" : "/tmp/kvdde-" + std::to_string(getuid());
  // An entry that already exists still has to pass the checks below.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = dir + ": " + strerror(errno);
    return "";
  }
  struct stat st;
  // lstat does not follow a symbolic link, so a link fails the directory test.
  if (lstat(dir.c_str(), &st) != 0) {
    *why = dir + ": " + strerror(errno);
    return "";
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = dir + ": not a directory";
    return "";
  }
  if (st.st_uid != getuid()) {
    *why = dir + ": owned by another user";
    return "";
  }
  // Any group or other bit refuses it: 0750 & 077 leaves 050.
  if (st.st_mode & 077) {
    *why = dir + ": open to other users";
    return "";
  }
  return dir;
}

}  // namespace kvdde
