// The Describe requests an expression can make before the property
// language is there: "<object>.<attribute>" for an object's visible, x, y,
// width and height, each answered with the attribute's source text ("?"
// without a statement, "1" for visible without one). Anything else cannot
// be answered: "!" ends the answer there.
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzdescribe.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzstatement.h"
#include "core/api/rztext.h"
#include "shhash.h"
#include "windows.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A-Z lowered; the bytes of double-byte characters stay as they are.
std::string lowered(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsDBCSLeadByte(c) && i + 1 < s.size())
      ++i;
    else if (c >= 'A' && c <= 'Z')
      s[i] = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The statement's source text as Describe shows it: quoted, with ~ before
// each double quote, when it holds "?", "!", a tab or a newline or begins
// with a double quote; "?" without a statement or source.
std::string source_answer(const RZ_STATEMENT* statement) {
  if (!statement || !statement->source) return "?";
  const std::string text = statement->source;
  bool quote = !text.empty() && text[0] == '"';
  for (size_t i = 0; i < text.size() && !quote; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsDBCSLeadByte(c) && i + 1 < text.size())
      ++i;
    else if (c == '?' || c == '!' || c == '\t' || c == '\n')
      quote = true;
  }
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '~';
    out += c;
  }
  return out + "\"";
}

int has_name(RZ_INSTANCE*, RZ_OBJECT* object, void* name) {
  return object->name && strcmp(object->name, static_cast<const char*>(name)) == 0;
}

// The object of the lower-case name: through the name hash of an attached
// instance, else by walking the bands.
RZ_OBJECT* named_object(RZ_INSTANCE* in, const std::string& name) {
  if (in->name_hash) return static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, name.c_str()));
  return rzForEachObject(in, const_cast<char*>(name.c_str()), has_name, 0);
}

// The answer for one item, false when it cannot be answered.
bool answer_item(RZ_INSTANCE* in, const std::string& item, std::string* answer) {
  const size_t dot = item.find('.');
  if (dot == std::string::npos) return false;
  const std::string name = item.substr(0, dot), attribute = item.substr(dot + 1);
  RZ_OBJECT* object = named_object(in, name);
  if (!object) return false;
  if (attribute == "visible") {
    *answer = object->visible ? source_answer(object->visible) : "1";
    return true;
  }
  static const char* const kPositions[] = {"x", "y", "width", "height"};
  RZ_OBJECT_SLOTS slots;
  // A line has its two end points instead of a position and a size.
  if (object->kind == RZ_OBJ_LINE || !rzObjectSlots(object, &slots)) return false;
  for (int i = 0; i < 4; ++i) {
    if (attribute != kPositions[i]) continue;
    if (!slots.position[i]) return false;
    *answer = source_answer(*slots.position[i]);
    return true;
  }
  return false;
}

}  // namespace

extern "C" char* rzDescribeRun(RZ_INSTANCE* instance, const char* request) {
  if (!instance) return nullptr;
  RZ_TEXTBUF out{nullptr, 0, 0};
  auto append = [&](const std::string& s) {
    rzTextAppend(instance->pool, instance->sub, &out.text, &out.capacity, &out.length, s.c_str());
  };
  const char* p = request ? request : "";
  while (true) {
    while (*p && is_blank(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && !is_blank(*p)) ++p;
    std::string answer;
    if (!answer_item(instance, lowered(std::string(start, p)), &answer)) {
      append("!");
      break;
    }
    append(out.text ? "\n" + answer : answer);
  }
  if (!out.text) append("");
  return out.text;
}
