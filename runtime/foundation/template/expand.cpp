#include "expand.h"

#include <string.h>

#include "kvplat_base.h"
#include "textout.h"

namespace kvtpl {

namespace {

// The provider used when the caller gives none: no condition holds, no
// variable has a value.
int STDMETHODCALLTYPE no_test(SH_TEMPLATE_VALUES*, const char*) { return 0; }
const char* STDMETHODCALLTYPE no_value(SH_TEMPLATE_VALUES*, DWORD) { return nullptr; }
const SH_TEMPLATE_VALUES_VTBL kNoValuesVtbl = {no_test, no_value};
SH_TEMPLATE_VALUES g_no_values = {&kNoValuesVtbl};

bool starts(const char* p, const char* word) { return strncmp(p, word, strlen(word)) == 0; }
bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_name_char(char c) { return is_alnum(c) || c == '_'; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

const char* end_of(const char* p) { return p + strlen(p); }

// Past one line end: CR LF, CR or LF.
const char* skip_line_end(const char* p) {
  if (*p == '\r') return p[1] == '\n' ? p + 2 : p + 1;
  return *p == '\n' ? p + 1 : p;
}

// Past the rest of the line and its line end.
const char* skip_line(const char* p) {
  while (*p && *p != '\r' && *p != '\n') ++p;
  return skip_line_end(p);
}

// Past the next occurrence of word, or the end of the text.
const char* skip_past(const char* p, const char* word) {
  const char* q = strstr(p, word);
  return q ? q + strlen(word) : end_of(p);
}

// The section name compared over its own length, ASCII case ignored; the
// bytes of a double-byte character compare exactly.
bool name_matches(const char* p, const char* name) {
  for (; *name; ++p, ++name) {
    if (kvplat_cp932_is_lead((unsigned char)*name)) {
      if (*p != *name || !name[1] || p[1] != name[1]) return false;
      ++p, ++name;
    } else if (ascii_lower(*p) != ascii_lower(*name)) {
      return false;
    }
  }
  return !is_alnum(*p);
}

struct Expansion {
  SH_TEMPLATE_TEXT* out;
  SH_TEMPLATE_VALUES* values;

  bool test(const char* name) { return values->lpVtbl->Test(values, name) != 0; }

  bool put_value(char c) {
    if (c == '#' || c == '$') return text_put_char(out, c);
    const char* text = values->lpVtbl->Value(values, (DWORD)(unsigned char)c);
    return !text || text_put(out, text, strlen(text));
  }

  // One step of expansion at the directive or character p; answers the next
  // position and whether it lies at a line start. Null: output failed.
  const char* step(const char* p, bool* bol) {
    bool line_start = *bol;
    *bol = false;
    if (*p == '\r' || *p == '\n') {
      *bol = true;
      return text_put(out, "\r\n", 2) ? skip_line_end(p) : nullptr;
    }
    if (*p == '$' && p[1]) return put_value(p[1]) ? p + 2 : nullptr;
    if (*p == '#') {
      if (starts(p, "#ifdef ")) {
        *bol = true;
        const char* name = p + 7;
        return test(name) ? skip_line(name) : skip_line(skip_past(name, "#endif"));
      }
      if (starts(p, "#if ")) {
        const char* name = p + 4;
        if (!test(name)) return skip_past(name, "#eif");
        while (is_name_char(*name)) ++name;
        return name;
      }
      if (starts(p, "#eif")) return p + 4;
      if (line_start && (starts(p, "#en") || starts(p, "#s"))) {
        *bol = true;
        return skip_line(p);
      }
    }
    return text_put_char(out, *p) ? p + 1 : nullptr;
  }

  // Runs to "#es" or the end of the text; null when output failed.
  const char* run(const char* p, bool bol) {
    DWORD kept = out->length;
    while (*p && !starts(p, "#es")) {
      p = step(p, &bol);
      if (!p) {
        out->length = kept;
        if (out->text) out->text[kept] = '\0';
        return nullptr;
      }
    }
    return p;
  }
};

Expansion make_expansion(SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values) {
  return Expansion{out, values ? values : &g_no_values};
}

}  // namespace

const char* expand_text(const char* tmpl, SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values) {
  return make_expansion(out, values).run(tmpl, true);
}

int expand_section(const char* tmpl, const char* section, SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values) {
  for (const char* p = tmpl; *p; p = skip_line(p)) {
    bool header = p[0] == '#' && p[1] == 's' && p[2] && p[2] != '\r' && p[2] != '\n';
    if (header && name_matches(p + 3, section)) {
      const char* body = p + 3 + strlen(section);
      return make_expansion(out, values).run(body, false) ? SH_TEMPLATE_DONE : SH_TEMPLATE_NOMEM;
    }
  }
  return SH_TEMPLATE_NONE;
}

}  // namespace kvtpl
