// Applying a registry file in the REGEDIT4 text form, as one transaction.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "textfold.h"
#include "kvplat_base.h"
#include "reghandle.h"
#include "winerror.h"
#include "winreg.h"

using kvreg::KeyId;
using kvreg::Session;

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  // A last line without '\n' still counts, and a final '\n' adds no empty line: "a\r\n\r\nb" gives
  // "a", "" and "b".
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t len = end - start;
    if (len && text[start + len - 1] == '\r') --len;
    lines.push_back(text.substr(start, len));
    start = end + 1;
  }
  return lines;
}

// A quoted text at s[*pos] ('"' ... '"' with \\ and \" escapes); *pos moves past it.
bool parse_quoted(const std::string& s, size_t* pos, std::string* out) {
  size_t i = *pos;
  if (i >= s.size() || s[i] != '"') return false;
  out->clear();
  for (++i; i < s.size();) {
    // Measured in characters, so a trail byte equal to '\' or '"' neither escapes nor closes.
    size_t len = kvtext::char_len(s.data() + i, s.size() - i);
    if (len == 1 && s[i] == '"') {
      *pos = i + 1;
      return true;
    }
    if (len == 1 && s[i] == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return false;
      // Steps over the backslash; the escaped character is one byte, so len is still right for the
      // append.
      ++i;
    }
    out->append(s, i, len);
    i += len;
  }
  // The text ran out before a closing quote; *pos is unchanged, though *out may hold a part.
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Comma-separated hex bytes; a line that ends in '\' continues on the next.
bool parse_hex(std::string text, const std::vector<std::string>& lines, size_t* line, std::string* out) {
  out->clear();
  for (;;) {
    text = trim(text);
    // The marker is taken off before the bytes are read: "25,00,\" is parsed as "25,00,".
    bool more = !text.empty() && text.back() == '\\';
    if (more) text.pop_back();
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i == text.size()) break;
      // lo is -1 when the text ends after one digit, so a lone "1" is refused.
      int hi = hex_digit(text[i]), lo = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
      if (hi < 0 || lo < 0) return false;
      out->push_back(static_cast<char>(hi << 4 | lo));
      i += 2;
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      // Takes the comma. In "01,,02" the second comma then stands where a digit is expected and
      // fails, while a comma at the end passes, as continued lines need.
      if (i < text.size() && text[i++] != ',') return false;
    }
    if (!more) return true;
    // This moves the caller's index too, so run goes on after the last line used here and does not
    // read continuation lines as entries.
    if (++*line >= lines.size()) return false;
    text = lines[*line];
  }
}

class Importer {
 public:
  Importer(Session& s, const std::vector<std::string>& lines) : s_(s), lines_(lines) {}

  LONG run() {
    size_t i = 0;
    while (i < lines_.size() && trim(lines_[i]).empty()) ++i;
    // Nothing but blank lines may precede the head; even a comment there is refused.
    if (i == lines_.size() || trim(lines_[i]) != "REGEDIT4") return ERROR_INVALID_DATA;
    for (++i; i < lines_.size(); ++i) {
      std::string line = trim(lines_[i]);
      LONG rc = ERROR_SUCCESS;
      if (line.empty() || line[0] == ';')
        continue;
      else if (line[0] == '[')
        rc = key_line(line);
      else if (line[0] == '@' || line[0] == '"')
        rc = value_line(line, &i);
      else
        rc = ERROR_INVALID_DATA;
      // The first bad line ends the run. Earlier lines have already been applied to the session,
      // so undoing them is left to the transaction around run.
      if (rc) return rc;
    }
    return ERROR_SUCCESS;
  }

 private:
  // "[root\path]" opens the key, creating it; "[-root\path]" deletes it.
  LONG key_line(const std::string& line) {
    // Asks for at least one character between the brackets, so path[0] below is a real one.
    if (line.size() < 3 || line.back() != ']') return ERROR_INVALID_DATA;
    std::string path = line.substr(1, line.size() - 2);
    bool remove = path[0] == '-';
    if (remove) path.erase(0, 1);
    // The search goes by characters, so 83 5C is not split. Without a separator the whole path is
    // the root's name and sub stays empty.
    size_t sep = kvtext::find_char(path, '\\');
    KeyId root = kvreg::root_by_name(path.substr(0, sep));
    if (!root) return ERROR_INVALID_DATA;
    std::string sub = sep == std::string::npos ? std::string() : path.substr(sep + 1);
    // Cleared before the outcome is known: value lines after a deleting section then have no key
    // and are refused by value_line.
    key_ = 0;
    if (!remove) {
      bool created;
      return kvreg::key_create(s_, root, sub.c_str(), "", &key_, &created);
    }
    KeyId victim;
    LONG rc = kvreg::key_open(s_, root, sub.c_str(), &victim);
    // Deleting a key that is not there counts as done, as it does for values below.
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    return rc ? rc : kvreg::key_delete_tree(s_, victim);
  }

  LONG value_line(const std::string& line, size_t* index) {
    if (!key_) return ERROR_INVALID_DATA;
    std::string name;
    size_t pos = 0;
    if (line[0] == '@')
      pos = 1;
    else if (!parse_quoted(line, &pos, &name))
      return ERROR_INVALID_DATA;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') return ERROR_INVALID_DATA;
    std::string data = trim(line.substr(pos + 1));
    // data still has its quotes here, so a quoted "-" is a text and not a deletion.
    if (data == "-") {
      LONG rc = kvreg::value_delete(s_, key_, name.c_str());
      return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
    }
    std::string bytes;
    DWORD type;
    if (!parse_data(data, index, &type, &bytes)) return ERROR_INVALID_DATA;
    return kvreg::value_set(s_, key_, name.c_str(), type, bytes);
  }

  bool parse_data(const std::string& data, size_t* index, DWORD* type, std::string* bytes) {
    // Quoted text goes first, because a colon inside it, as in "c:\\kv", would be taken below for
    // the end of a head.
    if (!data.empty() && data[0] == '"') {
      size_t pos = 0;
      // pos has to reach the end, so text after the closing quote is refused.
      if (!parse_quoted(data, &pos, bytes) || pos != data.size()) return false;
      *type = REG_SZ;
      bytes->push_back('\0');
      return true;
    }
    if (data.compare(0, 6, "dword:") == 0) {
      std::string digits = data.substr(6);
      // strtoul alone would also take a sign, leading blanks or a 0x prefix. With at most eight
      // digits the value fits in 32 bits.
      if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
      // The bytes are stored low one first: FFFFFFFE becomes fe ff ff ff.
      unsigned long v = strtoul(digits.c_str(), nullptr, 16);
      *type = REG_DWORD;
      *bytes = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
      return true;
    }
    size_t colon = data.find(':');
    if (colon == std::string::npos) return false;
    std::string head = data.substr(0, colon);
    if (head == "hex") {
      *type = REG_BINARY;
    } else if (head.size() > 5 && head.compare(0, 4, "hex(") == 0 && head.back() == ')') {
      // "hex(2)" has size 6, which leaves the one character at offset 4. The size test above keeps
      // "hex()" out, so t is not empty.
      std::string t = head.substr(4, head.size() - 5);
      if (t.size() > 8 || t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
      *type = static_cast<DWORD>(strtoul(t.c_str(), nullptr, 16));
    } else {
      return false;
    }
    return parse_hex(data.substr(colon + 1), lines_, index, bytes);
  }

  // Held by reference, like the lines, so both must outlive the importer.
  Session& s_;
  const std::vector<std::string>& lines_;
  KeyId key_ = 0;  // the key the value lines belong to (0: none)
};

bool read_file(const char* path, std::string* text) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  char buf[16384];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, got);
  // fread returns 0 at the end and on an error alike; ferror tells them apart and has to be asked
  // before fclose.
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

}  // namespace

LONG kvplat_reg_import(LPCSTR lpFileName) {
  if (!lpFileName) return ERROR_INVALID_PARAMETER;
  char path[4096];
  std::string text;
  // The whole file is in memory before the store is opened, so the write transaction does not wait
  // on reading it. A file that cannot be read is also reported as not found.
  if (kvplat_path_to_host(lpFileName, path, sizeof path) < 0 || !read_file(path, &text)) return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> lines = split_lines(text);
  Session s;
  return kvreg::write_txn(s, [&]() { return Importer(s, lines).run(); });
}
