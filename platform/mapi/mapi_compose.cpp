// Writing a message file: RFC 5322 headers with encoded words for texts
// that are not ASCII, the body as UTF-8 text and the attachments as MIME
// parts in base64.
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "mapi_local.h"
#include "mapi_mime.h"

namespace kvmapi {

namespace {

bool is_ascii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80 || (c < 0x20 && c != '\t')) return false;
  return true;
}

// ASCII text of lines: tabs, CR and LF allowed.
bool is_ascii_text(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\r' && c != '\n')) return false;
  return true;
}

// Whole UTF-8 characters of at most max bytes from s at *at.
std::string utf8_piece(const std::string& s, size_t* at, size_t max) {
  size_t end = *at;
  while (end < s.size()) {
    size_t len = 1;
    const unsigned char c = (unsigned char)s[end];
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    if (end + len - *at > max && end > *at) break;
    end += len;
  }
  std::string piece = s.substr(*at, end - *at);
  *at = end;
  return piece;
}

// A header text: as it is when ASCII and not like an encoded word, else
// encoded words of at most 45 bytes each (60 base64 characters), folded
// onto lines of their own.
std::string header_text(const std::string& s) {
  if (is_ascii(s) && s.find("=?") == std::string::npos) return s;
  std::string out;
  size_t at = 0;
  while (at < s.size()) {
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(utf8_piece(s, &at, 45)) + "?=";
  }
  return out;
}

// A display name as a quoted string when ASCII, else encoded words.
std::string phrase(const std::string& name) {
  if (!is_ascii(name)) return header_text(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string mailbox(const Address& a) {
  if (a.name.empty() || a.name == a.address) return a.address;
  return phrase(a.name) + " <" + a.address + ">";
}

void add_addresses(std::string* out, const char* field, const std::vector<Address>& list) {
  if (list.empty()) return;
  *out += field;
  *out += ": ";
  for (size_t i = 0; i < list.size(); ++i) *out += (i ? ",\r\n " : "") + mailbox(list[i]);
  *out += "\r\n";
}

std::string rfc5322_date(time_t t) {
  struct tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return text;
}

// Base64 in lines of 76 characters.
std::string base64_lines(const std::string& bytes) {
  const std::string flat = base64(bytes);
  std::string out;
  for (size_t i = 0; i < flat.size(); i += 76) out += flat.substr(i, 76) + "\r\n";
  return out;
}

// A body goes as it is (7bit) when it is ASCII in lines of at most 998
// bytes and ends with a line end, so that it reads back the same; any
// other body in base64.
bool plain_body(const std::string& body) {
  if (!is_ascii_text(body) || body.empty() || body.back() != '\n') return false;
  size_t line = 0;
  for (char c : body) {
    line = c == '\n' ? 0 : line + 1;
    if (line > 998) return false;
  }
  return true;
}

std::string text_part_headers(const std::string& body) {
  return plain_body(body) ? "Content-Type: text/plain; charset=\"us-ascii\"\r\nContent-Transfer-Encoding: 7bit\r\n"
                          : "Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n";
}
std::string text_part_body(const std::string& body) {
  if (!plain_body(body)) return base64_lines(body);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) out += '\r';
    out += body[i];
  }
  return out;
}

// The file-name parameter: quoted when ASCII, else in the extended form.
std::string file_name_parameter(const char* name, const std::string& value) {
  if (is_ascii(value) && value.find('"') == std::string::npos) return std::string(name) + "=\"" + value + "\"";
  return std::string(name) + "*=utf-8''" + percent_encoded(value);
}

}  // namespace

std::string compose(const Message& m) {
  static std::atomic<unsigned> serial{0};
  const time_t now = time(nullptr);
  std::string out = "Date: " + rfc5322_date(now) + "\r\n";
  add_addresses(&out, "From", {m.from});
  add_addresses(&out, "To", m.to);
  add_addresses(&out, "Cc", m.cc);
  add_addresses(&out, "Bcc", m.bcc);
  out += "Subject: " + header_text(m.subject) + "\r\n";
  char id[96];
  snprintf(id, sizeof id, "<%lld.%d.%u@kv.localhost>", (long long)now, (int)getpid(), serial++);
  out += std::string("Message-ID: ") + id + "\r\n";
  if (m.receipt_requested) out += "Disposition-Notification-To: " + mailbox(m.from) + "\r\n";
  if (!m.message_type.empty()) out += "X-Message-Type: " + header_text(m.message_type) + "\r\n";
  if (!m.conversation_id.empty()) out += "X-Conversation-ID: " + header_text(m.conversation_id) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  if (m.attachments.empty()) return out + text_part_headers(m.body) + "\r\n" + text_part_body(m.body);
  char boundary[64];
  snprintf(boundary, sizeof boundary, "=_kv_%lld_%u", (long long)now, serial++);
  out += std::string("Content-Type: multipart/mixed; boundary=\"") + boundary + "\"\r\n\r\n";
  // The line end before each delimiter belongs to the delimiter.
  out += std::string("--") + boundary + "\r\n" + text_part_headers(m.body) + "\r\n" + text_part_body(m.body);
  for (const Attachment& a : m.attachments) {
    out += std::string("\r\n--") + boundary + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += "Content-Disposition: attachment; " + file_name_parameter("filename", a.file_name) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n" + base64_lines(a.bytes);
  }
  return out + "\r\n--" + boundary + "--\r\n";
}

}  // namespace kvmapi
