// Writing and reading the text form of binary data sections.
#include <cstring>

#include "lmihex.h"

namespace lmi {

namespace {

char upper_digit(unsigned v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10); }

// Value of a hexadecimal digit of either case, -1 for anything else.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void name_line(std::string& out, char kind, const std::string& name, DWORD length, DWORD time) {
  unsigned sum = 0;
  for (unsigned char c : name) sum += c;
  out += kind;
  out += upper_digit(sum % 16);
  out += name;
  out += ' ';
  out += std::to_string(length);
  out += ' ';
  out += std::to_string(time);
  out += "\r\n";
}

bool is_eol(char c) { return c == '\r' || c == '\n'; }

// The recorded length: the next-to-last blank-separated field of the line.
bool recorded_length(const char* line, const char* end, DWORD& length) {
  const char* p = end;
  while (p > line && p[-1] != ' ') --p;  // time
  if (p == line) return false;
  const char* stop = --p;
  while (p > line && p[-1] != ' ') --p;  // length
  if (p == stop) return false;
  DWORD v = 0;
  for (const char* q = p; q < stop; ++q) {
    if (*q < '0' || *q > '9') return false;
    v = v * 10 + static_cast<DWORD>(*q - '0');
  }
  length = v;
  return true;
}

}  // namespace

void hex_begin(std::string& out, const std::string& name, DWORD length, DWORD time) {
  out += "\r\n";
  out += kHexStart;
  out += "\r\n";
  name_line(out, '0', name, length, time);
}

void hex_data_line(std::string& out, const BYTE* data, DWORD length) {
  static const char digits[] = "0123456789abcdef";
  out += "20";
  for (DWORD i = 0; i < length; i += 4) {
    BYTE w[4] = {0, 0, 0, 0};
    memcpy(w, data + i, length - i < 4 ? length - i : 4);
    for (int b = 3; b >= 0; --b) {
      out += digits[w[b] >> 4];
      out += digits[w[b] & 15];
    }
  }
  out += "\r\n";
}

void hex_end(std::string& out, const std::string& name, DWORD length, DWORD time) {
  name_line(out, '1', name, length, time);
  out += kHexEnd;
  out += "\r\n";
}

bool hex_decode(const char* text, DWORD length, std::vector<BYTE>& data) {
  data.clear();
  if (!text) return false;
  const char* end = text + length;
  size_t mlen = strlen(kHexStart);
  const char* p = text;
  while (p + mlen <= end && memcmp(p, kHexStart, mlen) != 0) ++p;
  if (p + mlen > end) return false;
  p += mlen;
  bool have_length = false;
  DWORD recorded = 0;
  while (p < end) {
    while (p < end && is_eol(*p)) ++p;
    const char* line = p;
    while (p < end && !is_eol(*p)) ++p;
    if (line == p) break;
    int kind = digit_value(*line);
    if (kind == 0) {
      have_length = recorded_length(line, p, recorded);
    } else if (kind == 1) {
      break;
    } else if (kind == 2) {
      for (const char* g = line + 2; g + 8 <= p; g += 8) {
        DWORD v = 0;
        for (int i = 0; i < 8; ++i) v = v * 16 + static_cast<DWORD>(digit_value(g[i]) & 15);
        for (int b = 0; b < 4; ++b) data.push_back(static_cast<BYTE>(v >> (8 * b)));
      }
    }
  }
  if (have_length && recorded < data.size()) data.resize(recorded);
  return true;
}

}  // namespace lmi
