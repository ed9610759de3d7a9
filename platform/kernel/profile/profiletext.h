// The text of a profile (.ini) file as a list of lines: section headers
// "[name]", entries "key=value" and the rest (comments, blank lines), each
// kept as written so that a rewrite changes only what it must.
#ifndef KVPLAT_PROFILETEXT_H
#define KVPLAT_PROFILETEXT_H

#include <stddef.h>

#include <string>
#include <vector>

namespace kvprofile {

enum LineKind { kOther, kSection, kEntry };

struct Line {
  LineKind kind;
  std::string text;   // the line as written, without its end of line
  std::string name;   // section name or key, blanks trimmed
  std::string fold;   // name folded for comparison
  std::string value;  // entry value, blanks trimmed, quotes kept
};

struct Profile {
  std::vector<Line> lines;
};

// One line: "[name]" is a section header; a line whose first non-blank
// character is ';' and a blank line are kOther; anything else is an entry
// (text before the first '=' is the key; a line without '=' is a key without
// a value).
Line parse_line(const char* text, size_t n);
// Lines end with LF or CR LF; a last line without an end counts too.
Profile parse(const char* data, size_t n);
// The file text, every line ended with CR LF.
std::string serialize(const Profile& p);

// Index of the first header of the section (folded name), or -1.
int find_section(const Profile& p, const std::string& fold);
// Index of the line after the last line of the section that starts at header.
int section_end(const Profile& p, int header);
// Index of the first entry of the key (folded) in the section, or -1.
int find_key(const Profile& p, int header, const std::string& fold);

// The value as read: one pair of matching quotes (" or ') around it removed.
std::string unquote(const std::string& value);

}  // namespace kvprofile

#endif
