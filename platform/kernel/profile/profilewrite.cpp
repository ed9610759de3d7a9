// Writing profiles: keys, whole sections, deletions, cache flushes.
#include <string.h>

#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "profilefile.h"
#include "profilewatch.h"
#include "textfold.h"
#include "winerror.h"
#include "winprofile.h"

using kvprofile::Line;
using kvprofile::Profile;

namespace {

// A text up to its first line break: a break would start a line of its own.
std::string one_line(const char* s) { return std::string(s, strcspn(s, "\r\n")); }

Line make_line(const std::string& text) { return kvprofile::parse_line(text.data(), text.size()); }

bool is_blank(const Line& l) { return l.kind == kvprofile::kOther && l.text.find_first_not_of(" \t") == std::string::npos; }

// Index of the section's header, appending "[app]" (after a blank line) when missing.
int find_or_add_section(Profile& p, const std::string& app) {
  int h = kvprofile::find_section(p, kvtext::fold(app));
  if (h >= 0) return h;
  if (!p.lines.empty() && !is_blank(p.lines.back())) p.lines.push_back(make_line(""));
  p.lines.push_back(make_line("[" + app + "]"));
  return static_cast<int>(p.lines.size()) - 1;
}

bool set_key(Profile& p, const std::string& app, const std::string& key, const std::string& value) {
  int h = find_or_add_section(p, app);
  int k = kvprofile::find_key(p, h, kvtext::fold(key));
  if (k >= 0) {
    std::string text = p.lines[k].name + "=" + value;  // the key keeps its spelling
    if (text == p.lines[k].text) return false;
    p.lines[k] = make_line(text);
    return true;
  }
  // A new key follows the last entry of the section (or its header), ahead
  // of the comments and blank lines that lead to the next section.
  int at = h;
  int end = kvprofile::section_end(p, h);
  for (int i = h + 1; i < end; ++i)
    if (p.lines[i].kind == kvprofile::kEntry) at = i;
  p.lines.insert(p.lines.begin() + at + 1, make_line(key + "=" + value));
  return true;
}

bool delete_key(Profile& p, const std::string& app, const std::string& key) {
  int h = kvprofile::find_section(p, kvtext::fold(app));
  int k = h < 0 ? -1 : kvprofile::find_key(p, h, kvtext::fold(key));
  if (k < 0) return false;
  p.lines.erase(p.lines.begin() + k);
  return true;
}

bool delete_section(Profile& p, const std::string& app) {
  int h = kvprofile::find_section(p, kvtext::fold(app));
  if (h < 0) return false;
  p.lines.erase(p.lines.begin() + h, p.lines.begin() + kvprofile::section_end(p, h));
  return true;
}

// The body of the section (all but the blank lines before the next section)
// becomes the given lines.
bool replace_section(Profile& p, const std::string& app, const std::vector<std::string>& body) {
  int h = find_or_add_section(p, app);
  int end = kvprofile::section_end(p, h);
  while (end > h + 1 && is_blank(p.lines[end - 1])) --end;
  p.lines.erase(p.lines.begin() + h + 1, p.lines.begin() + end);
  std::vector<Line> lines;
  for (const std::string& text : body) lines.push_back(make_line(text));
  p.lines.insert(p.lines.begin() + h + 1, lines.begin(), lines.end());
  return true;
}

bool resolve(LPCSTR file, std::string* path) {
  if (kvprofile::host_path(file, path)) return true;
  SetLastError(ERROR_PATH_NOT_FOUND);
  return false;
}

}  // namespace

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  std::string path;
  if (!lpAppName) {
    // Readers that keep what they took from the file read it again too.
    if (!lpFileName || kvprofile::host_path(lpFileName, &path)) {
      kvprofile::forget(path);
      kvprofile::note_change(path);
    }
    return TRUE;
  }
  if (!resolve(lpFileName, &path)) return FALSE;
  std::string app = one_line(lpAppName);
  if (!lpKeyName) return kvprofile::update(path, false, [&](Profile& p) { return delete_section(p, app); });
  std::string key = one_line(lpKeyName);
  if (!lpString) return kvprofile::update(path, false, [&](Profile& p) { return delete_key(p, app, key); });
  std::string value = one_line(lpString);
  return kvprofile::update(path, true, [&](Profile& p) { return set_key(p, app, key, value); });
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path;
  if (!resolve(lpFileName, &path)) return FALSE;
  std::string app = one_line(lpAppName);
  if (!lpString) return kvprofile::update(path, false, [&](Profile& p) { return delete_section(p, app); });
  std::vector<std::string> body;
  for (const char* s = lpString; *s; s += strlen(s) + 1) body.push_back(one_line(s));
  return kvprofile::update(path, true, [&](Profile& p) { return replace_section(p, app, body); });
}
