// Change counters of profile files (kvplat_profile_generation): the writes of
// this process move them at once.
#ifndef KVPLAT_PROFILEWATCH_H
#define KVPLAT_PROFILEWATCH_H

#include <string>

namespace kvprofile {

// This process changed (or dropped its cached copy of) the file at the host
// path; an empty path stands for every file.
void note_change(const std::string& path);

}  // namespace kvprofile

#endif
