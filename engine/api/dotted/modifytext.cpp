// The Modify text of a dotted assignment, path.name = value: the name one
// name token, numbers and booleans as the syntax writes them, a string as
// one quoted token, so that neither name nor value adds a command, a path
// or an expression to the text.
#include <stdio.h>
#include <string.h>

#include "core/api/rztext.h"
#include "dotted_local.h"
#include "kvcrt.h"
#include "windows.h"

namespace {

// True when the text is one whole quoted token: a double quote, then
// bytes in which "~" and "\" take the next byte and a double-byte
// character is taken whole, up to a double quote that ends the text.
bool oneQuotedToken(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (*p != '"') return false;
  for (++p; *p; ++p) {
    if (*p == '"') return p[1] == 0;
    if (*p == '~' || *p == '\\' || IsDBCSLeadByte(*p)) {
      if (!p[1]) return false;
      ++p;
    }
  }
  return false;
}

char* quoted(KVSTG_POOL* pool, const char* text) {
  char* inner = rzSyntaxQuote(pool, nullptr, text);
  if (!inner) return nullptr;
  const size_t n = strlen(inner);
  auto* out = static_cast<char*>(kvstg_alc(pool, static_cast<DWORD>(n + 3), nullptr));
  if (out) {
    out[0] = '"';
    memcpy(out + 1, inner, n);
    out[n + 1] = '"';
    out[n + 2] = 0;
  }
  kvstg_fee(pool, inner);
  return out;
}

// The text of the value in the pool; null with *code RZ_DOT_TYPE for a
// type that has none, null with *code 0 without memory.
char* valueText(KVSTG_POOL* pool, const OT_DATA_NODE* value, int32_t* code) {
  *code = 0;
  char number[24];
  switch (value ? value->type : static_cast<uint16_t>(OT_VOID)) {
    case OT_INTEGER:
      snprintf(number, sizeof number, "%i", static_cast<int16_t>(value->value));
      return kvstg_strdup(pool, number, nullptr);
    case OT_LONG:
      snprintf(number, sizeof number, "%li", static_cast<long>(static_cast<int32_t>(value->value)));
      return kvstg_strdup(pool, number, nullptr);
    case OT_BOOLEAN:
      return kvstg_strdup(pool, value->value ? "TRUE" : "FALSE", nullptr);
    case OT_STRING: {
      const auto* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(value->value));
      if (!text || (value->flags & OT_FLAG_NULL)) text = "";
      if (_stricmp(text, "yes") == 0 || _stricmp(text, "no") == 0 || oneQuotedToken(text))
        return kvstg_strdup(pool, text, nullptr);
      return quoted(pool, text);
    }
    default:
      *code = RZ_DOT_TYPE;
      return nullptr;
  }
}

// path.name = value in the pool.
char* command(KVSTG_POOL* pool, const char* path, const char* name, const char* value) {
  const size_t a = strlen(path), b = strlen(name), c = strlen(value);
  auto* text = static_cast<char*>(kvstg_alc(pool, static_cast<DWORD>(a + b + c + 5), nullptr));
  if (!text) return nullptr;
  char* at = text;
  memcpy(at, path, a);
  at += a;
  *at++ = '.';
  memcpy(at, name, b);
  at += b;
  memcpy(at, " = ", 3);
  memcpy(at + 3, value, c + 1);
  return text;
}

}  // namespace

extern "C" char* rzDottedModifyText(KVSTG_POOL* pool, const char* path, const char* name, const OT_DATA_NODE* value,
                                    int32_t* code) {
  *code = RZ_DOT_FAILED;
  if (!rzDotNameToken(name)) {
    *code = RZ_DOT_BAD_NAME;
    return nullptr;
  }
  if (!path) return nullptr;
  int32_t type = 0;
  char* text = valueText(pool, value, &type);
  if (!text) {
    if (type) *code = type;
    return nullptr;
  }
  char* modify = command(pool, path, name, text);
  kvstg_fee(pool, text);
  if (modify) *code = 0;
  return modify;
}
