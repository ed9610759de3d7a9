// What the file dialogs hand back: the chosen name (or a directory and names)
// written into the caller's record within its buffer sizes.
#ifndef KV_COMDLG_FILENAME_RESULT_H
#define KV_COMDLG_FILENAME_RESULT_H
#include <string>
#include <vector>

#include "commdlg.h"

namespace kvcomdlg {

// The offset of the name in a path: behind the last separator, skipping the
// trail bytes of double-byte characters.
size_t name_offset(const std::string& path);

// A name in a directory; a name that starts at a root or names a drive is a
// path already, another one with separators goes below the directory.
std::string full_path(const std::string& dir, const std::string& name);

// Writes one path, or a directory and the names in it, into lpstrFile (names
// apart by NULs with OFN_EXPLORER, else by blanks) with the offsets and the
// file title. When lpstrFile is too small nothing is written but the needed
// size in its first two bytes, and the answer is FNERR_BUFFERTOOSMALL; else 0.
DWORD write_result(LPOPENFILENAMEA ofn, const std::string& dir, const std::vector<std::string>& names);

}  // namespace kvcomdlg

#endif
