// Parsing and writing the lines of a profile file.
#include "profiletext.h"

#include "textfold.h"

namespace kvprofile {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const char* s, size_t n) {
  size_t b = 0, e = n;
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s + b, e - b);
}

}  // namespace

Line parse_line(const char* text, size_t n) {
  Line line{kOther, std::string(text, n), {}, {}, {}};
  std::string t = trim(text, n);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    size_t close = kvtext::find_char(t, ']', 1);
    if (close != std::string::npos) {
      line.kind = kSection;
      line.name = trim(t.data() + 1, close - 1);
      line.fold = kvtext::fold(line.name);
      return line;
    }
  }
  line.kind = kEntry;
  size_t eq = kvtext::find_char(t, '=');
  if (eq == std::string::npos) {
    line.name = t;
  } else {
    line.name = trim(t.data(), eq);
    line.value = trim(t.data() + eq + 1, t.size() - eq - 1);
  }
  line.fold = kvtext::fold(line.name);
  return line;
}

Profile parse(const char* data, size_t n) {
  Profile p;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && data[end] != '\n') ++end;
    size_t len = end - start;
    if (len > 0 && data[start + len - 1] == '\r') --len;
    p.lines.push_back(parse_line(data + start, len));
    start = end + 1;
  }
  return p;
}

std::string serialize(const Profile& p) {
  std::string out;
  for (const Line& line : p.lines) {
    out += line.text;
    out += "\r\n";
  }
  return out;
}

int find_section(const Profile& p, const std::string& fold) {
  for (size_t i = 0; i < p.lines.size(); ++i)
    if (p.lines[i].kind == kSection && p.lines[i].fold == fold) return static_cast<int>(i);
  return -1;
}

int section_end(const Profile& p, int header) {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < p.lines.size() && p.lines[i].kind != kSection) ++i;
  return static_cast<int>(i);
}

int find_key(const Profile& p, int header, const std::string& fold) {
  int end = section_end(p, header);
  for (int i = header + 1; i < end; ++i)
    if (p.lines[i].kind == kEntry && p.lines[i].fold == fold) return i;
  return -1;
}

std::string unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace kvprofile
