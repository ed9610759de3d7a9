// The encodings of mail files: base64, quoted-printable, percent-encoding,
// encoded words and the character sets a message may declare.
#pragma once

#include <string>

namespace kvmapi {

std::string base64(const std::string& bytes);
// Undecodable characters are skipped.
std::string unbase64(const std::string& text);
// Quoted-printable of a body (soft line breaks joined); in a header word
// "_" is a space as well.
std::string unquoted_printable(const std::string& text, bool header_word);
std::string percent_encoded(const std::string& bytes);
std::string percent_decoded(const std::string& text);
// The bytes of a character set as UTF-8: utf-8 and us-ascii as they are,
// iso-8859-1, and shift_jis / cp932 / windows-31j; false for another set.
bool charset_to_utf8(const std::string& charset, const std::string& bytes, std::string* out);
// A header text with its encoded words decoded (white space between two
// of them dropped); a word of an unknown set stays as written.
std::string decode_words(const std::string& text);

}  // namespace kvmapi
