// The posted context text read into its records: a header with the first
// row on the page, an optional carried list with its sequence number and an
// optional page list, each list a run of parenthesised entries named by an
// action word. Tokens come from the foundation tokenizer (strings in single
// or double quotes with "~" escapes), in a sub-pool of the instance's pool
// that ends with the call.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzkeyword.h"
#include "html/api/rzhtmlpost.h"
#include "post_local.h"
#include "rzkeyword_tables.h"
#include "shtoken.h"

namespace rzpost {
namespace {

class Reader {
 public:
  Reader(KVSTG_POOL* pool, SH_TOKEN_STATE* tokens) : pool_(pool), tokens_(tokens) {}

  bool open() { return shtokenCheck(tokens_, SH_TOKEN_LPAREN) != 0; }
  bool close() { return shtokenCheck(tokens_, SH_TOKEN_RPAREN) != 0; }
  // Whether the next token is "(", leaving it pending.
  bool at_open() {
    SH_TOKEN_VALUE* v = shtoken(tokens_, SH_TOKEN_LPAREN);
    if (!v) return false;
    shtokenReject(tokens_, v, SH_TOKEN_LPAREN);
    return true;
  }
  // A decimal integer, a leading "-" allowed.
  bool integer(int32_t* out) {
    bool negative = false;
    if (SH_TOKEN_VALUE* sign = shtoken(tokens_, SH_TOKEN_OTHER)) {
      negative = strcmp(sign->text, "-") == 0;
      if (!negative) {
        shtokenReject(tokens_, sign, SH_TOKEN_OTHER);
        return false;
      }
      release(sign);
    }
    SH_TOKEN_VALUE* v = shtoken(tokens_, SH_TOKEN_INTEGER);
    if (!v) return false;
    char* end = nullptr;
    const long long n = strtoll(v->text, &end, 10);
    const bool ok = end && !*end && n <= 0x7FFFFFFFLL;
    release(v);
    if (ok) *out = static_cast<int32_t>(negative ? -n : n);
    return ok;
  }
  bool name(std::string* out) { return take(SH_TOKEN_NAME, out); }
  bool string(std::string* out) { return take(SH_TOKEN_STRING, out); }
  bool at_end() { return shtokenCheck(tokens_, SH_TOKEN_END) != 0; }

 private:
  bool take(SH_TOKEN_TYPE type, std::string* out) {
    SH_TOKEN_VALUE* v = shtoken(tokens_, type);
    if (!v) return false;
    out->assign(v->text);
    release(v);
    return true;
  }
  void release(SH_TOKEN_VALUE* v) {
    if (v && --v->refs == 0) kvstg_fee(pool_, v);
  }
  KVSTG_POOL* pool_;
  SH_TOKEN_STATE* tokens_;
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

bool rzPostedContextParse(RZ_INSTANCE* in, const char* text, RZ_POSTED_CONTEXT* out) {
  if (!text) return false;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  if (!sub) return false;
  kvstg_set_pool_name(in->pool, sub, "CrzHTMLRZContext");
  bool ok = false;
  if (SH_TOKEN_STATE* tokens = shtokenInit(in->pool, sub, text)) {
    Reader r(in->pool, tokens);
    ok = read_context(r, out);
    shtokenEnd(tokens);
  }
  kvstg_free_pool(in->pool, sub);
  return ok;
}

}  // namespace rzpost

extern "C" uint16_t rzHtmlActionLookup(const char* word) {
  return rzKeywordLookup(word, rzHtmlActionKeywords, rzHtmlActionKeywordsCount);
}
