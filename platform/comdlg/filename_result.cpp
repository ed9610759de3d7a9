/*
 * Turns a directory and the chosen names into the bytes and offsets of a file dialog's record.
 * write_result joins a single name with full_path and finds its start with name_offset; several
 * names become a list behind the directory. The text is built whole in a string first, so its size
 * is known before the caller's buffer is touched.
 */
#include "filename_result.h"

#include <string.h>

#include "kvplat_base.h"

namespace kvcomdlg {

size_t name_offset(const std::string& path) {
  size_t name = 0;
  for (size_t i = 0; i < path.size(); i++) {
    if (kvplat_cp932_is_lead((unsigned char)path[i]) && i + 1 < path.size()) {
      i++;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') name = i + 1;
  }
  return name;
}

namespace {

// Copies text into a buffer of size bytes, cut at a character boundary.
void copy_cut(char* out, DWORD size, const char* text) {
  if (!out || size == 0) return;
  size_t n = strlen(text), keep = 0;
  for (size_t i = 0; i < n;) {
    size_t w = kvplat_cp932_is_lead((unsigned char)text[i]) && i + 1 < n ? 2 : 1;
    // One byte is kept for the NUL: two double-byte characters in a buffer of 4 leave 2 bytes and
    // the NUL.
    if (keep + w > size - 1) break;
    keep += w;
    i += w;
  }
  memcpy(out, text, keep);
  out[keep] = '\0';
}

}  // namespace

std::string full_path(const std::string& dir, const std::string& name) {
  if (dir.empty() || name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
    return name;
  char last = dir.back();
  return dir + (last == '\\' || last == '/' ? "" : "\\") + name;
}

DWORD write_result(LPOPENFILENAMEA ofn, const std::string& dir, const std::vector<std::string>& names) {
  std::string out;
  WORD offset, ext;
  if (names.size() == 1) {
    out = full_path(dir, names[0]);
    out.push_back('\0');
    size_t name = name_offset(out.c_str());
    // A byte search will do, as no cp932 trail byte equals a dot; starting at the name leaves out
    // dots in directories.
    const char* dot = strrchr(out.c_str() + name, '.');
    offset = (WORD)name;
    // out already ends in its NUL, so without a dot this is the terminator's index: C:\d\name
    // gives 9.
    ext = (WORD)(dot ? dot - out.c_str() + 1 : out.size() - 1);
  } else {
    char sep = (ofn->Flags & OFN_EXPLORER) ? '\0' : ' ';
    // With OFN_EXPLORER, C:\d with a and b becomes C:\d, NUL, a, NUL, b, NUL, NUL: 10 bytes,
    // offset 5.
    out = dir;
    for (const std::string& n : names) out += sep + n;
    out += '\0';
    if (sep == '\0') out += '\0';
    offset = (WORD)(dir.size() + 1);
    ext = 0;
  }
  if (out.size() > ofn->nMaxFile) {
    if (ofn->nMaxFile >= sizeof(WORD)) {
      WORD need = (WORD)(out.size() > 0xFFFF ? 0xFFFF : out.size());
      memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    return FNERR_BUFFERTOOSMALL;
  }
  memcpy(ofn->lpstrFile, out.data(), out.size());
  ofn->nFileOffset = offset;
  ofn->nFileExtension = ext;
  if (names.size() == 1) copy_cut(ofn->lpstrFileTitle, ofn->nMaxFileTitle, ofn->lpstrFile + offset);
  return 0;
}

}  // namespace kvcomdlg
