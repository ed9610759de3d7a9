// Profile files on disk: where a name lives, a cache of parsed files that
// reads check against the file's identity, and atomic rewrites.
#ifndef KVPLAT_PROFILEFILE_H
#define KVPLAT_PROFILEFILE_H

#include <functional>
#include <memory>
#include <string>

#include "profiletext.h"
#include "windef.h"

namespace kvprofile {

// The host path of a profile file name (CP932). A name without a directory
// part lives in the Windows directory; NULL names win.ini. False when the
// name cannot be translated.
bool host_path(const char* file, std::string* out);

// The parsed file, from the cache when the file's device, inode, size and
// modification time are unchanged; nullptr when it does not exist.
std::shared_ptr<const Profile> load(const std::string& path);

// Drops the cached copy of one file (all files for an empty path).
void forget(const std::string& path);

// Rewrites the file under a lock that serialises writers of its directory
// (threads and processes): edit changes a fresh copy of the current text
// (empty when the file is missing) and answers whether anything changed. A
// missing file is created only when create is set. The new text goes to a
// temporary file in the same directory that then replaces the file, so a
// reader or a crash never sees half of it. FALSE with the last error on failure.
BOOL update(const std::string& path, bool create, const std::function<bool(Profile&)>& edit);

}  // namespace kvprofile

#endif
