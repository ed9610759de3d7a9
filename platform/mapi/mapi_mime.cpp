// The encodings of mail files.
#include "mapi_mime.h"

#include <ctype.h>
#include <stdint.h>
#include <string.h>
#include <strings.h>

#include "textcodec.h"

namespace kvmapi {

namespace {

// Converts between raw bytes and the text forms found in mail: base64, quoted-printable,
// percent-encoding and encoded words. The decoders do not report malformed input but skip it or
// copy it through; charset_to_utf8 alone can refuse. decode_words builds on the others, undoing
// the transfer encoding of each word first and then its character set. The functions keep no state
// between calls.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

}  // namespace

std::string base64(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  // Three bytes make 24 bits, written as four 6-bit digits from the top: "Man" is 0x4D616E and
  // gives "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint8_t)bytes[i] << 16 | (uint8_t)bytes[i + 1] << 8 | (uint8_t)bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  if (i + 1 == bytes.size()) {
    const uint32_t v = (uint8_t)bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (uint8_t)bytes[i] << 16 | (uint8_t)bytes[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string unbase64(const std::string& text) {
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    // strchr also matches the terminating zero of kAlphabet, so a zero byte is ruled out first;
    // otherwise it would count as digit 64.
    const char* at = c ? strchr(kAlphabet, c) : nullptr;
    if (at == nullptr) continue;
    v = v << 6 | (uint32_t)(at - kAlphabet);
    bits += 6;
    // A byte leaves once eight bits are there; older bits stay in v and are masked off. Bits left
    // at the end are dropped: "TQ" gives 12 bits, so one byte "M" and 4 unused.
    if (bits >= 8) {
      bits -= 8;
      out += (char)((v >> bits) & 0xFF);
    }
  }
  return out;
}

std::string unquoted_printable(const std::string& text, bool header_word) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_' && header_word) {
      out += ' ';
    } else if (c == '=' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      // A soft break is "=" with CRLF, LF or CR; the extra step covers the LF of a CRLF.
      i += text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n' ? 2 : 1;
    } else if (c == '=' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += (char)(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string percent_encoded(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string percent_decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An incomplete or non-hex escape stays as written: "%4" and "%zz" come out unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += (char)(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool charset_to_utf8(const std::string& charset, const std::string& bytes, std::string* out) {
  const std::string set = lower(charset);
  if (set.empty() || set == "utf-8" || set == "utf8" || set == "us-ascii" || set == "ascii") {
    *out = bytes;
    return true;
  }
  if (set == "iso-8859-1" || set == "latin1" || set == "latin-1") {
    out->clear();
    // Code points 0x80 to 0xFF take two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        *out += (char)c;
      } else {
        *out += (char)(0xC0 | c >> 6);
        *out += (char)(0x80 | (c & 0x3F));
      }
    }
    return true;
  }
  if (set == "shift_jis" || set == "shift-jis" || set == "sjis" || set == "cp932" || set == "windows-31j" ||
      set == "ms932") {
    *out = kvplat::text::cp932_to_utf8(bytes.data(), bytes.size());
    return true;
  }
  return false;
}

std::string decode_words(const std::string& text) {
  std::string out;
  size_t i = 0;
  size_t pending_space = std::string::npos;  // white space after a decoded word
  while (i < text.size()) {
    if (text.compare(i, 2, "=?") == 0) {
      const size_t q1 = text.find('?', i + 2);
      const size_t q2 = q1 == std::string::npos ? q1 : text.find('?', q1 + 1);
      // The search starts behind the third question mark, so that in "=?utf-8?Q?=41?=" the "?="
      // formed by it and the payload's first "=" is not taken for the end.
      const size_t end = q2 == std::string::npos ? q2 : text.find("?=", q2 + 1);
      if (end != std::string::npos && q2 == q1 + 2) {
        std::string charset = text.substr(i + 2, q1 - i - 2);
        const size_t star = charset.find('*');  // a language suffix
        if (star != std::string::npos) charset.resize(star);
        const char kind = (char)toupper((unsigned char)text[q1 + 1]);
        const std::string payload = text.substr(q2 + 1, end - q2 - 1);
        std::string bytes, decoded;
        if (kind == 'B' || kind == 'Q') {
          bytes = kind == 'B' ? unbase64(payload) : unquoted_printable(payload, true);
          if (charset_to_utf8(charset, bytes, &decoded)) {
            // Cuts the output back to the end of the previous decoded word, dropping the blanks
            // between the two: encoded "a", a space and encoded "b" give "ab".
            if (pending_space != std::string::npos) out.resize(pending_space);
            out += decoded;
            i = end + 2;
            pending_space = out.size();
            continue;
          }
        }
      }
    }
    // An undecodable word is copied from its "=" on, one character at a time.
    const char c = text[i++];
    if (c != ' ' && c != '\t') pending_space = std::string::npos;
    out += c;
  }
  return out;
}

}  // namespace kvmapi
