// Reading a message file: headers unfolded and their encoded words decoded,
// the address lists, the MIME structure with its transfer encodings and
// character sets. Any text gives a message; what cannot be read stays empty.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <utility>
#include <vector>

#include "mapi_local.h"
#include "mapi_mime.h"

namespace kvmapi {

namespace {

// Turns the text of a mail file into a Message. parse splits off the top headers, fills the plain
// fields from them and hands the same Part to read_part, which goes down into multipart bodies by
// splitting each inner part in the same way. Leaves of that tree become the body or an attachment,
// with have_body shared by the whole descent so that only one text is taken as the body. Header
// names, parameter names and media types are put in lower case on reading, so lookups must use
// lower-case names.
constexpr int kMaxDepth = 8;  // nesting of multipart parts read

struct Header {
  std::string name, value;
};

struct Part {
  std::vector<Header> headers;
  std::string body;
};

std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isspace((unsigned char)s[b])) ++b;
  while (e > b && isspace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

// The headers (unfolded) and the body of a part's text.
Part split(const std::string& text) {
  Part part;
  size_t at = 0;
  while (at < text.size()) {
    size_t eol = text.find('\n', at);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(at, eol - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = eol + 1;
    if (line.empty()) {
      // at may lie past the end here, when the text ends in a lone CR, and substr would then
      // throw.
      part.body = at < text.size() ? text.substr(at) : std::string();
      return part;
    }
    if ((line[0] == ' ' || line[0] == '\t') && !part.headers.empty()) {
      // A folded line keeps its leading blank, which separates it from the text before: "a" and "
      // b" join to "a b".
      part.headers.back().value += line;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    part.headers.push_back({lower(trimmed(line.substr(0, colon))), trimmed(line.substr(colon + 1))});
  }
  return part;
}

// Gives the first header of that name, or null when there is none, so a caller can tell a missing
// header from an empty one. The pointer leads into part and must not outlive it.
const std::string* header(const Part& part, const char* name) {
  for (const Header& h : part.headers)
    if (h.name == name) return &h.value;
  return nullptr;
}

std::string header_or_empty(const Part& part, const char* name) {
  const std::string* v = header(part, name);
  return v ? *v : std::string();
}

// A header value's main value and its parameters (names in lower case,
// extended values decoded, continuations not joined).
struct Params {
  std::string value;
  std::vector<std::pair<std::string, std::string>> list;
  std::string get(const char* name) const {
    for (const auto& p : list)
      if (p.first == name) return p.second;
    return "";
  }
};

Params params_of(const std::string& text) {
  Params out;
  size_t at = text.find(';');
  out.value = lower(trimmed(text.substr(0, at)));
  while (at != std::string::npos && at < text.size()) {
    ++at;
    const size_t eq = text.find('=', at);
    if (eq == std::string::npos) break;
    std::string name = lower(trimmed(text.substr(at, eq - at)));
    size_t v = eq + 1;
    while (v < text.size() && isspace((unsigned char)text[v])) ++v;
    std::string value;
    if (v < text.size() && text[v] == '"') {
      // A quoted value is read to its closing quote first and the next ";" looked for after it, so
      // filename="a;b" stays whole. A backslash makes the next character literal.
      for (++v; v < text.size() && text[v] != '"'; ++v) {
        if (text[v] == '\\' && v + 1 < text.size()) ++v;
        value += text[v];
      }
      at = text.find(';', v);
    } else {
      at = text.find(';', v);
      value = trimmed(text.substr(v, at == std::string::npos ? std::string::npos : at - v));
    }
    // A trailing "*" marks the form charset'language'bytes: utf-8''a%20b gives "a b", its quotes
    // being at 5 and 6. With an unknown charset the percent-decoded bytes are kept.
    if (!name.empty() && name.back() == '*') {
      name.pop_back();
      const size_t q1 = value.find('\'');
      const size_t q2 = q1 == std::string::npos ? q1 : value.find('\'', q1 + 1);
      if (q2 != std::string::npos) {
        std::string decoded;
        const std::string bytes = percent_decoded(value.substr(q2 + 1));
        value = charset_to_utf8(value.substr(0, q1), bytes, &decoded) ? decoded : bytes;
      }
    } else {
      value = decode_words(value);
    }
    out.list.emplace_back(name, value);
  }
  return out;
}

std::string transfer_decoded(const Part& part) {
  const std::string encoding = lower(trimmed(header_or_empty(part, "content-transfer-encoding")));
  if (encoding == "base64") return unbase64(part.body);
  if (encoding == "quoted-printable") return unquoted_printable(part.body, false);
  return part.body;
}

void read_part(const Part& part, Message* m, bool* have_body, int depth) {
  const Params type = params_of(header_or_empty(part, "content-type"));
  const std::string media = type.value.empty() ? "text/plain" : type.value;
  if (media.compare(0, 10, "multipart/") == 0) {
    const std::string boundary = type.get("boundary");
    // The top level is depth 0, so multiparts at depths 0 to 7 are opened and one at depth 8 is
    // ignored with all it holds.
    if (boundary.empty() || depth >= kMaxDepth) return;
    const std::string dash = "--" + boundary;
    size_t at = part.body.find(dash);
    while (at != std::string::npos) {
      at += dash.size();
      if (part.body.compare(at, 2, "--") == 0) return;
      const size_t start = part.body.find('\n', at);
      if (start == std::string::npos) return;
      // Without a next delimiter the part runs to the end of the body, so a cut-off message still
      // gives its last part.
      size_t next = part.body.find("\n" + dash, start);
      const size_t end = next == std::string::npos ? part.body.size() : next;
      std::string inner = part.body.substr(start + 1, end - start - 1);
      // The line break before a delimiter belongs to the delimiter: the search left out its LF,
      // this takes off the CR.
      if (!inner.empty() && inner.back() == '\r') inner.pop_back();
      read_part(split(inner), m, have_body, depth + 1);
      at = next == std::string::npos ? next : next + 1;
    }
    return;
  }
  const Params disposition = params_of(header_or_empty(part, "content-disposition"));
  std::string file_name = disposition.get("filename");
  if (file_name.empty()) file_name = type.get("name");
  // A leaf without a file name is still an attachment when its type is not text, for example
  // image/png. An unnamed text/html part not marked as an attachment is left out of the message
  // altogether.
  const bool attached = disposition.value == "attachment" || !file_name.empty() || media.compare(0, 5, "text/") != 0;
  const std::string bytes = transfer_decoded(part);
  if (!attached && media == "text/plain" && !*have_body) {
    std::string text;
    if (!charset_to_utf8(type.get("charset"), bytes, &text)) text = bytes;
    m->body = text;
    *have_body = true;
    return;
  }
  if (attached) m->attachments.push_back({file_name.empty() ? "attachment" : file_name, bytes});
}

// One address of a list: "name" <address>, name <address>, or an address.
Address address_of(const std::string& text) {
  Address a;
  const size_t open = text.rfind('<');
  const size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close != std::string::npos) {
    a.address = trimmed(text.substr(open + 1, close - open - 1));
    std::string name = trimmed(text.substr(0, open));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      std::string unquoted;
      for (size_t i = 1; i + 1 < name.size(); ++i) {
        // The bound keeps a backslash right before the closing quote as a plain character, so the
        // loop does not step onto that quote.
        if (name[i] == '\\' && i + 2 < name.size()) ++i;
        unquoted += name[i];
      }
      name = unquoted;
    }
    a.name = decode_words(name);
  } else {
    a.address = trimmed(text);
  }
  if (a.name.empty()) a.name = a.address;
  return a;
}

std::vector<Address> addresses_of(const std::string& list) {
  std::vector<Address> out;
  std::string current;
  bool quoted = false, angle = false;
  // One step past the end acts as a comma, which puts out the last address.
  for (size_t i = 0; i <= list.size(); ++i) {
    const char c = i < list.size() ? list[i] : ',';
    if (c == '"' && !angle) quoted = !quoted;
    if (c == '\\' && quoted && i + 1 < list.size()) {
      current += c;
      current += list[++i];
      continue;
    }
    if (c == '<' && !quoted) angle = true;
    if (c == '>' && !quoted) angle = false;
    // A comma inside quotes or angle brackets does not split: "B, A" <a>, b gives two addresses.
    if (c == ',' && !quoted && !angle) {
      if (!trimmed(current).empty()) out.push_back(address_of(current));
      current.clear();
      continue;
    }
    current += c;
  }
  return out;
}

}  // namespace

std::string received_date(const std::string& date) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string text = date;
  const size_t comma = text.find(',');
  if (comma != std::string::npos) text = text.substr(comma + 1);
  int day = 0, year = 0, hour = 0, minute = 0;
  char month[4] = "";
  // All five fields must be read. Seconds and zone are ignored, so the time is not converted to
  // local time. %3s fits month with its terminator, and a longer month name fails at the next %d.
  if (sscanf(text.c_str(), "%d %3s %d %d:%d", &day, month, &year, &hour, &minute) != 5) return "";
  int m = 0;
  while (m < 12 && strcasecmp(month, kMonths[m]) != 0) ++m;
  if (m == 12 || day < 1 || day > 31 || year < 0 || year > 9999 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59)
    return "";
  // Years below 50 get 2000 added and those from 50 to 999 get 1900: 24 gives 2024, 75 gives 1975
  // and 103 gives 2003.
  if (year < 50) year += 2000;
  else if (year < 1000) year += 1900;
  char out[32];
  snprintf(out, sizeof out, "%04d/%02d/%02d %02d:%02d", year, m + 1, day, hour, minute);
  return out;
}

Message parse(const std::string& text) {
  Message m;
  const Part top = split(text);
  m.subject = decode_words(header_or_empty(top, "subject"));
  m.message_type = decode_words(header_or_empty(top, "x-message-type"));
  m.conversation_id = decode_words(header_or_empty(top, "x-conversation-id"));
  m.date = received_date(header_or_empty(top, "date"));
  const std::vector<Address> from = addresses_of(header_or_empty(top, "from"));
  if (!from.empty()) m.from = from.front();
  for (const Header& h : top.headers) {
    // Repeated headers add up here, while header would give the first one only.
    if (h.name == "to") for (Address& a : addresses_of(h.value)) m.to.push_back(std::move(a));
    if (h.name == "cc") for (Address& a : addresses_of(h.value)) m.cc.push_back(std::move(a));
    if (h.name == "bcc") for (Address& a : addresses_of(h.value)) m.bcc.push_back(std::move(a));
  }
  m.receipt_requested = header(top, "disposition-notification-to") != nullptr;
  bool have_body = false;
  read_part(top, &m, &have_body, 0);
  return m;
}

}  // namespace kvmapi
