// LIKE: the pattern compiled into literal bytes and the codes of its
// wildcards, then matched against a text, double-byte characters as units.
#include <string.h>

#include "eval_local.h"
#include "windows.h"

namespace {

enum : unsigned char { ANY_BYTE = 1, FLOAT_BEGIN = 2, FLOAT_END = 3, REST_MATCHES = 4 };

// The bytes of the character at p: 2 for a lead byte followed by a trail
// byte, else 1 (0 at the end).
int char_size(const unsigned char* p) {
  if (!*p) return 0;
  const unsigned char trail = p[1];
  if (IsDBCSLeadByte(*p) && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) return 2;
  return 1;
}

// Compares the literal segment seg (up to FLOAT_END) with the text at t:
// 1 it matches (*after the end of it in the text), 0 it does not, -1 the
// text ends inside it.
int segment_at(const unsigned char* seg, const unsigned char* t, const unsigned char** after) {
  while (*seg != FLOAT_END) {
    const int n = char_size(seg);
    for (int i = 0; i < n; ++i) {
      if (!t[i]) return -1;
      if (t[i] != seg[i]) return 0;
    }
    seg += n;
    t += n;
  }
  *after = t;
  return 1;
}

}  // namespace

extern "C" char* rzLikeCompile(RZ_INSTANCE* instance, const char* pattern, uint8_t escape) {
  const auto* p = reinterpret_cast<const unsigned char*>(pattern);
  // Each pattern byte gives at most two bytes, the end at most two more.
  auto* out = static_cast<unsigned char*>(
      kvstg_alc(instance->pool, static_cast<DWORD>(2 * strlen(pattern) + 3), instance->sub));
  if (!out) return nullptr;
  unsigned char* o = out;
  bool floating = false;
  bool just_began = false;  // the last code written began a floating segment
  while (*p) {
    if (*p == escape) {
      ++p;
      if (!*p) {
        kvstg_fee(instance->pool, out);
        return nullptr;
      }
    } else if (*p == '%') {
      if (just_began) {
        kvstg_fee(instance->pool, out);
        return nullptr;
      }
      if (floating) *o++ = FLOAT_END;
      *o++ = FLOAT_BEGIN;
      floating = just_began = true;
      ++p;
      continue;
    } else if (*p == '_') {
      if (floating) *o++ = FLOAT_END;
      *o++ = ANY_BYTE;
      floating = just_began = false;
      ++p;
      continue;
    }
    const int n = char_size(p);
    memcpy(o, p, n);
    o += n;
    p += n;
    just_began = false;
  }
  if (floating) {
    if (just_began)
      o[-1] = REST_MATCHES;
    else
      *o++ = FLOAT_END;
  }
  *o = 0;
  return reinterpret_cast<char*>(out);
}

extern "C" int rzLikeMatch(const char* text, const char* compiled) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const auto* c = reinterpret_cast<const unsigned char*>(compiled);
  if (!*c) return *t == 0;
  bool floating = false;
  while (*t && *c) {
    if (!floating) {
      if (*c == ANY_BYTE) {
        ++t;
        ++c;
      } else if (*c == FLOAT_BEGIN) {
        floating = true;
        ++c;
      } else if (*c == REST_MATCHES) {
        return 1;
      } else {
        const int n = char_size(c);
        if (memcmp(t, c, n) != 0) return 0;
        t += n;
        c += n;
      }
      continue;
    }
    const unsigned char* end = c;
    while (*end != FLOAT_END) end += char_size(end);
    const bool ends_pattern = end[1] == 0;
    const unsigned char* after = nullptr;
    for (;;) {
      const int found = segment_at(c, t, &after);
      if (found < 0) return 0;
      if (found > 0 && !(ends_pattern && *after)) break;
      t += char_size(t);
    }
    t = after;
    c = end + 1;
    floating = false;
  }
  return *t == 0 && (*c == 0 || (c[0] == REST_MATCHES && c[1] == 0));
}

extern "C" int16_t rzEvalLike(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* instance = context->instance;
  RZ_COUNTED_TEXT* value = rzEvalString(rzOperand(node, 0), context);
  RZ_COUNTED_TEXT* pattern = value ? rzEvalString(rzOperand(node, 1), context) : nullptr;
  const void* escape_node = rzOperand(node, 2);
  RZ_COUNTED_TEXT* escape = pattern && escape_node ? rzEvalString(escape_node, context) : nullptr;
  int16_t answer = 0;
  if (pattern && (escape || !escape_node)) {
    const uint8_t byte = escape ? static_cast<uint8_t>(escape->text[0]) : 1;
    if (char* compiled = rzLikeCompile(instance, pattern->text, byte)) {
      answer = static_cast<int16_t>(rzLikeMatch(value->text, compiled));
      kvstg_fee(instance->pool, compiled);
    }
  }
  rzCountedTextRelease(instance, value);
  rzCountedTextRelease(instance, pattern);
  rzCountedTextRelease(instance, escape);
  return answer;
}
