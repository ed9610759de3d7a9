// The source syntax of a new object from a column description and a style
// text: one column per description entry, its header text named
// "<name>_t", in the presentation the style names. Its least form: the
// style's rowscriber, text and column attributes are copied as they are,
// and of the presentations the grid (every other style is tabular).
// UNFINISHED: the other presentation styles, the layout options of the
// style text and the argument list are laid out once the syntax generator
// of the data pipelines exists (issue 76).
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "kvrzcoldesc.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "rows/api/rzcolumn.h"

namespace {

// Units of the generated layout (the style text's units).
constexpr int kColumnWidth = 1000;
constexpr int kColumnGap = 20;
constexpr int kHeaderHeight = 150;
constexpr int kDetailHeight = 200;

// The text between the parentheses of the first top-level entry with that
// keyword ("text" in "text(...)"), or "" when the style has none.
std::string entryOf(const char* style, const char* keyword) {
  if (!style)
    return "";
  const size_t n = strlen(keyword);
  int depth = 0;
  bool quoted = false;
  for (const char* p = style; *p; ++p) {
    if (quoted) {
      if (*p == '~' && p[1])
        ++p;
      else if (*p == '"')
        quoted = false;
      continue;
    }
    if (*p == '"') {
      quoted = true;
    } else if (*p == '(') {
      ++depth;
    } else if (*p == ')') {
      --depth;
    } else if (depth == 0 && strncasecmp(p, keyword, n) == 0 && p[n] == '(' &&
               (p == style || !(isalnum(static_cast<unsigned char>(p[-1])) || p[-1] == '_' || p[-1] == '.'))) {
      const char* start = p + n + 1;
      int inner = 1;
      bool q = false;
      for (const char* e = start; *e; ++e) {
        if (q) {
          if (*e == '~' && e[1])
            ++e;
          else if (*e == '"')
            q = false;
        } else if (*e == '"') {
          q = true;
        } else if (*e == '(') {
          ++inner;
        } else if (*e == ')' && --inner == 0) {
          return std::string(start, static_cast<size_t>(e - start));
        }
      }
      return "";
    }
  }
  return "";
}

// A quoted source-syntax text: "~" before a double quote, a backslash or a
// tilde.
std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"' || *p == '\\' || *p == '~')
      out += '~';
    out += *p;
  }
  return out + "\"";
}

// The attributes of a style entry with every value quoted, as an object
// entry reads them: "font.height=-9" becomes font.height="-9".
std::string quotedValues(const std::string& attributes) {
  std::string out;
  for (size_t i = 0; i < attributes.size();) {
    if (attributes[i] == ' ') {
      ++i;
      continue;
    }
    const size_t eq = attributes.find('=', i);
    const size_t blank = attributes.find(' ', i);
    if (eq == std::string::npos || (blank != std::string::npos && blank < eq)) {
      // A word without a value (or a blank before the "="): kept as it is.
      const size_t end = blank == std::string::npos ? attributes.size() : blank;
      out += attributes.substr(i, end - i) + " ";
      i = end;
      continue;
    }
    size_t v = eq + 1;
    while (v < attributes.size() && attributes[v] == ' ')
      ++v;
    out += attributes.substr(i, eq - i) + "=";
    if (v < attributes.size() && attributes[v] == '"') {
      size_t e = v + 1;
      for (; e < attributes.size() && attributes[e] != '"'; ++e)
        if (attributes[e] == '~')
          ++e;
      e = e < attributes.size() ? e + 1 : attributes.size();
      out += attributes.substr(v, e - v) + " ";
      i = e;
    } else {
      size_t e = attributes.find(' ', v);
      if (e == std::string::npos)
        e = attributes.size();
      out += quoted(attributes.substr(v, e - v).c_str()) + " ";
      i = e;
    }
  }
  return out;
}

// The type attribute of a described column; "" for a type no column takes.
std::string typeOf(const RZ_COLDESC_ENTRY& e) {
  switch (e.type) {
    case RZ_TYPE_CHAR: return "char(" + std::to_string(e.length > 0 ? e.length : 1) + ")";
    case RZ_TYPE_NUMBER: return "number";
    case RZ_TYPE_DATETIME: return "datetime";
    case RZ_TYPE_DATE: return "date";
    case RZ_TYPE_TIME: return "time";
    case RZ_TYPE_TIMESTAMP: return "timestamp";
    case RZ_TYPE_DECIMAL: return "decimal(" + std::to_string(e.precision) + ")";
    case RZ_TYPE_REAL: return "real";
    case RZ_TYPE_LONG: return "long";
    case RZ_TYPE_ULONG: return "ulong";
    default: return "";
  }
}

void fail(char* errors, const char* text) {
  if (errors) {
    strncpy(errors, text, 255);
    errors[255] = 0;
  }
}

}  // namespace

extern "C" char* KVAPI rzSyntaxFromDesc(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const RZ_COLDESC* columns,
                                        const char* source, const void* /*arguments*/, const char* style,
                                        char* errors) {
  if (!columns || columns->count == 0) {
    fail(errors, "no columns are described");
    return nullptr;
  }
  const std::string styleType = entryOf(style, "style");
  const bool grid = strcasestr(styleType.c_str(), "type=grid") != nullptr;
  std::string text = "release 7;\r\nrowscriber(" + entryOf(style, "rowscriber") +
                     (grid ? " processing=1" : " processing=0") + ")\r\nheader(height=" +
                     std::to_string(kHeaderHeight) + ")\r\ndetail(height=" + std::to_string(kDetailHeight) +
                     ")\r\ntable(";
  std::string objects;
  const std::string textStyle = quotedValues(entryOf(style, "text")),
                    columnStyle = quotedValues(entryOf(style, "column"));
  for (uint16_t i = 0; i < columns->count; ++i) {
    const RZ_COLDESC_ENTRY& e = columns->entries[i];
    const std::string name(e.name, strnlen(e.name, sizeof e.name));
    const std::string type = typeOf(e);
    if (name.empty() || type.empty()) {
      fail(errors, "a described column has no name or no type a column takes");
      return nullptr;
    }
    text += "column=(type=" + type + " name=" + name + " dbname=" + quoted(e.dbName ? e.dbName : name.c_str()) +
            ")\r\n ";
    const std::string x = std::to_string(kColumnGap + i * (kColumnWidth + kColumnGap));
    const std::string place = " x=\"" + x + "\" width=\"" + std::to_string(kColumnWidth) + "\"";
    objects += "text(band=header name=" + name + "_t text=" + quoted(e.dbName ? e.dbName : name.c_str()) + place +
               " y=\"4\" height=\"" + std::to_string(kHeaderHeight - 8) + "\" " + textStyle + ")\r\n";
    objects += "column(band=detail id=" + std::to_string(i + 1) + " name=" + name + place + " y=\"4\" height=\"" +
               std::to_string(kDetailHeight - 8) + "\" tabsequence=" + std::to_string((i + 1) * 10) + " " +
               columnStyle + ")\r\n";
  }
  if (source)
    text += "retrieve=" + quoted(source);
  text += ")\r\n" + objects;
  char* out = kvstg_strdup(pool, text.c_str(), sub);
  if (!out)
    fail(errors, "no memory is left");
  return out;
}

extern "C" int32_t KVAPI rzSyntaxFree(KVSTG_POOL* pool, char* syntax) {
  return syntax ? kvstg_fee(pool, syntax) : 0;
}
