// The posted context text read into its records: a header with the first
// row on the page, an optional carried list with its sequence number and an
// optional page list, each list a run of parenthesised entries named by an
// action word. The tokens are those of the system's small languages, read
// in place by a scanner of this grammar's few kinds (a page posts
// thousands of entries; the general tokenizer's value per token was most
// of the time of a post).
#include <stdlib.h>
#include <string.h>

#include "core/api/rzkeyword.h"
#include "html/api/rzhtmlpost.h"
#include "post_local.h"
#include "rzkeyword_tables.h"

namespace rzpost {
namespace {

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_name_start(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(unsigned char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// The tokens of a posted context, read in place: names, decimal integers,
// strings in single or double quotes with the "~" escapes of the system's
// languages (double-byte characters taken whole), parentheses; blanks and
// line ends between them.
class Reader {
 public:
  explicit Reader(const char* text) : p_(reinterpret_cast<const unsigned char*>(text)) {}

  bool open() { return punct('('); }
  bool close() { return punct(')'); }
  bool at_open() {
    blanks();
    return *p_ == '(';
  }
  bool at_end() {
    blanks();
    return *p_ == 0;
  }
  // A decimal integer, a leading "-" allowed.
  bool integer(int32_t* out) {
    blanks();
    const unsigned char* p = p_;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9') return false;
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      n = n * 10 + (*p - '0');
      if (n > 0x7FFFFFFFLL) return false;
    }
    if (is_name_char(*p)) return false;
    p_ = p;
    *out = static_cast<int32_t>(negative ? -n : n);
    return true;
  }
  bool name(std::string* out) {
    blanks();
    if (!is_name_start(*p_)) return false;
    const unsigned char* start = p_;
    while (is_name_char(*p_)) ++p_;
    out->assign(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start));
    return true;
  }
  bool string(std::string* out) {
    blanks();
    const unsigned char quote = *p_;
    if (quote != '\'' && quote != '"') return false;
    out->clear();
    for (const unsigned char* p = p_ + 1;;) {
      const unsigned char c = *p;
      if (!c) return false;
      if (c == quote) {
        p_ = p + 1;
        return true;
      }
      if (is_lead(c) && p[1]) {
        out->append(reinterpret_cast<const char*>(p), 2);
        p += 2;
      } else if (c == '~') {
        if (!escape(&p, out)) return false;
      } else {
        out->push_back(static_cast<char>(c));
        ++p;
      }
    }
  }

 private:
  void blanks() {
    while (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n') ++p_;
  }
  bool punct(unsigned char c) {
    blanks();
    if (*p_ != c) return false;
    ++p_;
    return true;
  }
  static int digit(unsigned char c, int base) {
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    return v < base ? v : -1;
  }
  // At the "~": the escaped character; false for a malformed number.
  static bool escape(const unsigned char** at, std::string* out) {
    const unsigned char* p = *at + 1;
    const unsigned char c = *p;
    int base = 0, digits = 0;
    switch (c) {
      case '"': case '\'': case '?': case '\\': case '~': out->push_back(static_cast<char>(c)); *at = p + 1; return true;
      case 'n': out->push_back('\n'); *at = p + 1; return true;
      case 'r': out->push_back('\r'); *at = p + 1; return true;
      case 't': out->push_back('\t'); *at = p + 1; return true;
      case 'a': out->push_back('\a'); *at = p + 1; return true;
      case 'b': out->push_back('\b'); *at = p + 1; return true;
      case 'f': out->push_back('\f'); *at = p + 1; return true;
      case 'v': out->push_back('\v'); *at = p + 1; return true;
      case '0': case '1': case '2': base = 10, digits = 3; break;
      case 'o': case 'O': base = 8, digits = 3, ++p; break;
      case 'h': case 'H': base = 16, digits = 2, ++p; break;
      default: out->push_back('~'); *at = p; return true;  // kept with the "~"
    }
    int value = 0;
    for (int i = 0; i < digits; ++i, ++p) {
      const int d = digit(*p, base);
      if (d < 0) return false;
      value = value * base + d;
    }
    if (value < 1 || value > 255) return false;
    out->push_back(static_cast<char>(value));
    *at = p;
    return true;
  }
  const unsigned char* p_;
};

// "(" column null-flag [string] ")"; a flag other than 0 or 1 is malformed.
bool read_value(Reader& r, RZ_POSTED_VALUE* out) {
  int32_t column = 0, flag = 0;
  if (!r.open() || !r.integer(&column) || !r.integer(&flag)) return false;
  if (column < -32768 || column > 32767 || (flag != 0 && flag != 1)) return false;
  out->column = static_cast<int16_t>(column);
  out->null = flag == 1;
  if (!out->null && !r.string(&out->text)) return false;
  return r.close();
}

bool read_values(Reader& r, std::vector<RZ_POSTED_VALUE>* out) {
  if (!r.open()) return false;
  while (r.at_open()) {
    out->emplace_back();
    if (!read_value(r, &out->back())) return false;
  }
  return r.close();
}

// One "(" word content ")" entry of a list.
bool read_entry(Reader& r, std::vector<RZ_POSTED_CHANGE>* changes, RZ_POSTED_CONTEXT* context) {
  std::string word;
  if (!r.open() || !r.name(&word)) return false;
  const uint16_t action = rzHtmlActionLookup(word.c_str());
  RZ_POSTED_CHANGE change;
  switch (action) {
    case RZ_KW_HTMLACTION_DELETEROW:
      change.kind = kDelete;
      if (!read_values(r, &change.keys)) return false;
      break;
    case RZ_KW_HTMLACTION_INSERTROW:
      change.kind = kInsert;
      if (!r.integer(&change.row) || !read_values(r, &change.values)) return false;
      break;
    case RZ_KW_HTMLACTION_MODIFYROW:
      change.kind = kModify;
      if (!r.integer(&change.row) || !read_values(r, &change.keys) || !read_values(r, &change.values)) return false;
      break;
    case RZ_KW_HTMLACTION_ROW:
      if (!r.integer(&context->current_row)) return false;
      break;
    case RZ_KW_HTMLACTION_SORTSTRING:
      if (!r.string(&context->sort)) return false;
      context->has_sort = true;
      break;
    case RZ_KEYWORD_NONE: return false;  // no page writes such an entry
    default: break;                        // the other words carry nothing
  }
  if (!r.close()) return false;
  if (change.kind >= 0) changes->push_back(std::move(change));
  return true;
}

bool read_list(Reader& r, std::vector<RZ_POSTED_CHANGE>* changes, RZ_POSTED_CONTEXT* context) {
  while (r.at_open())
    if (!read_entry(r, changes, context)) return false;
  return r.close();
}

bool read_context(Reader& r, RZ_POSTED_CONTEXT* out) {
  std::string name;
  if (!r.open() || !r.name(&name) || !r.integer(&out->first_row) || !r.close()) return false;
  if (r.at_open()) {
    r.open();
    if (!r.integer(&out->sequence) || !read_list(r, &out->carried, out)) return false;
    if (r.at_open()) {
      r.open();
      if (!read_list(r, &out->page, out)) return false;
    }
  }
  return r.at_end();
}

}  // namespace

bool rzPostedContextParse(RZ_INSTANCE*, const char* text, RZ_POSTED_CONTEXT* out) {
  if (!text) return false;
  Reader r(text);
  return read_context(r, out);
}

}  // namespace rzpost

extern "C" uint16_t rzHtmlActionLookup(const char* word) {
  return rzKeywordLookup(word, rzHtmlActionKeywords, rzHtmlActionKeywordsCount);
}
