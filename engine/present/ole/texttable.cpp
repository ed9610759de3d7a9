// The tab-separated text table sent to servers: an optional first line,
// then one line per row or group, text values in double quotes.
#include <string.h>

#include <string>

#include "ole_local.h"

namespace rzole {

namespace {

constexpr size_t kMargin = 19;

// A value as a field: inside quotes a quote is doubled; a tab or a line end
// in the value would split the table and becomes a blank.
std::string field(const char* text, bool quoted) {
  std::string out;
  if (quoted) out += '"';
  for (const char* p = text ? text : ""; *p; ++p) {
    const char c = *p;
    if (c == '\t' || c == '\r' || c == '\n')
      out += ' ';
    else if (c == '"' && quoted)
      out += "\"\"";
    else
      out += c;
  }
  if (quoted) out += '"';
  return out;
}

}  // namespace

HGLOBAL text_table(const Transfer& t, Heading heading) {
  const RZ_STMT_LIST_T* list = targets(t.object);
  TextBlock block;
  if (!block.ok() || !list) return nullptr;
  if (heading == Heading::empty_line && !block.add("\r\n")) return nullptr;
  if (heading == Heading::expressions) {
    std::string line;
    for (uint16_t i = 0; i < list->count; ++i) {
      if (i) line += '\t';
      line += field(list->elements[i]->source, true);
    }
    line += "\r\n";
    if (!block.add(line.data(), line.size(), kMargin)) return nullptr;
  }
  const bool written = for_each_line(t, [&](int32_t, int32_t) {
    std::string line;
    for (uint16_t i = 0; i < list->count; ++i) {
      RZ_STATEMENT* element = list->elements[i];
      char* text = value_text(t.in, element);
      if (i) line += '\t';
      line += field(text, !numeric(element));
      if (text) kvstg_fee(t.in->pool, text);
    }
    line += "\r\n";
    return block.add(line.data(), line.size(), kMargin);
  });
  return written ? block.release() : nullptr;
}

}  // namespace rzole
