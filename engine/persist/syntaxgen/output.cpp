// The generated text: appends, the escaping of quoted texts, and the
// failure message of a generation call.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/api/rzmessage.h"
#include "core/api/rztext.h"
#include "syntaxgen_local.h"
#include "windows.h"

void rzSynAppend(RZ_SYNTAXGEN* ctx, const char* text) {
  if (!rzTextAppend(ctx->pool, ctx->resultSubpool, &ctx->result, &ctx->resultCapacity, &ctx->resultLength, text))
    ctx->lostText = 1;
}

void rzSynAppendChar(RZ_SYNTAXGEN* ctx, char c) {
  if (!rzTextAppendChar(ctx->pool, ctx->resultSubpool, &ctx->result, &ctx->resultCapacity, &ctx->resultLength, c))
    ctx->lostText = 1;
}

void rzSynAppendf(RZ_SYNTAXGEN* ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(ctx->scratch, sizeof ctx->scratch, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof ctx->scratch) {
    rzSynAppend(ctx, ctx->scratch);
    return;
  }
  // A piece longer than the scratch buffer (long names in a format): made
  // whole on the heap instead of cut.
  if (n < 0) return;
  std::string whole(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  vsnprintf(whole.data(), whole.size(), format, args);
  va_end(args);
  rzSynAppend(ctx, whole.c_str());
}

void rzSynAppendEscaped(RZ_SYNTAXGEN* ctx, const char* text) {
  if (!text) return;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (IsDBCSLeadByte(*p) && p[1]) {
      rzSynAppendChar(ctx, static_cast<char>(p[0]));
      rzSynAppendChar(ctx, static_cast<char>(p[1]));
      ++p;
      continue;
    }
    switch (*p) {
      case '"': rzSynAppend(ctx, "~\""); break;
      case '\n': rzSynAppend(ctx, "~n"); break;
      case '\r': rzSynAppend(ctx, "~r"); break;
      case '~': rzSynAppend(ctx, "~~"); break;
      default:
        // A lead byte that ends the text has no trail byte: it would take
        // the closing quote as its second byte, so it is left out.
        if (!IsDBCSLeadByte(*p)) rzSynAppendChar(ctx, static_cast<char>(*p));
    }
  }
}

void rzSynCopyCut(char* to, const char* from, size_t room) {
  if (!room) return;
  size_t n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(from ? from : "");
  while (p[n]) {
    const size_t step = IsDBCSLeadByte(p[n]) && p[n + 1] ? 2 : 1;
    if (n + step > room - 1) break;
    n += step;
  }
  memcpy(to, p, n);
  to[n] = 0;
}

void rzSynFail(RZ_SYNTAXGEN* ctx, uint16_t id, const char* argument) {
  if (ctx->message) kvstg_fee(ctx->pool, ctx->message);
  ctx->message = rzFormatMessage(ctx->pool, ctx->subpool, id, argument);
  if (ctx->errorText) rzSynCopyCut(ctx->errorText, ctx->message, kSynErrorRoom);
}

RZ_SYNTAXGEN* rzSynBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* resultSubpool, const char* source, char* errors) {
  KVSTG_SUBPOOL* own = kvstg_new_pool(pool);
  if (!own) return nullptr;
  auto* ctx = static_cast<RZ_SYNTAXGEN*>(kvstg_alc(pool, sizeof(RZ_SYNTAXGEN), own));
  if (!ctx) {
    kvstg_free_pool(pool, own);
    return nullptr;
  }
  memset(ctx, 0, sizeof *ctx);
  ctx->pool = pool;
  ctx->resultSubpool = resultSubpool;
  ctx->subpool = own;
  ctx->errorText = errors;
  ctx->sourceText = source;
  return ctx;
}

char* rzSynEnd(RZ_SYNTAXGEN* ctx, int ok) {
  KVSTG_POOL* pool = ctx->pool;
  char* result = ctx->result;
  // A text that could not grow whole is no syntax either.
  const bool whole = result && !ctx->lostText;
  kvstg_free_pool(pool, ctx->subpool);
  if (ok && whole) return result;
  if (result) kvstg_fee(pool, result);
  return nullptr;
}
