/* The tokenizer of the system's small languages: splits a code page 932 text
 * into names, runs of other characters, numbers, quoted strings, date and
 * time literals and punctuation, skipping blanks and comments.
 *
 * A parser asks for a token of the type it expects. The scanned token stays
 * pending until it is asked for with its own type; up to five tokens can be
 * pushed back on top of it. Malformed literals, unterminated strings and
 * comments and unknown "#" directives are no errors of the tokenizer: they
 * come back as SH_TOKEN_BAD with the text read so far.
 *
 * Token values are pool blocks of the state's pool and sub-pool: a reference
 * count (1 when made) followed by the token's text. The caller owns what
 * shtoken returns and releases it by the count; shtokenCheck releases the
 * value it takes itself. */
#ifndef KV_SHTOKEN_H
#define KV_SHTOKEN_H

#include <stddef.h>

#include "kvstg.h"

/* Token types (SH_TOKEN_TYPE). 10 is not produced. */
typedef WORD SH_TOKEN_TYPE;
#define SH_TOKEN_NAME 0
#define SH_TOKEN_OTHER 1 /* run of other characters; a lone "=" */
#define SH_TOKEN_BACKQUOTE 2
#define SH_TOKEN_INTEGER 3
#define SH_TOKEN_REAL 4
#define SH_TOKEN_STRING 5 /* without its quotes, escapes resolved */
#define SH_TOKEN_DOT 6
#define SH_TOKEN_COLON 7
#define SH_TOKEN_LPAREN 8
#define SH_TOKEN_RPAREN 9
#define SH_TOKEN_END 11
#define SH_TOKEN_LBRACE 12
#define SH_TOKEN_RBRACE 13
#define SH_TOKEN_NUMBER_SIGN 14 /* "#" and digits; the text holds the digits */
#define SH_TOKEN_DATE 15
#define SH_TOKEN_TIME 16
#define SH_TOKEN_DATETIME 17
#define SH_TOKEN_BAD 18
#define SH_TOKEN_REST 19 /* asked of shtoken only: the rest of the input */
#define SH_TOKEN_ANY 65535

#define SH_TOKEN_PUSHBACK_MAX 5
#define SH_TOKEN_SOURCE_MAX 5
#define SH_TOKEN_BUFFER_INITIAL 255
#define SH_TOKEN_BUFFER_STEP 100

typedef struct SH_TOKEN_VALUE {
  DWORD refs;
  char text[1]; /* the token's text, as long as it is */
} SH_TOKEN_VALUE;

typedef struct SH_TOKEN_SLOT {
  SH_TOKEN_VALUE* value;
  SH_TOKEN_TYPE type;
} SH_TOKEN_SLOT;

typedef struct SH_TOKEN_SOURCE {
  const char* position; /* the next character to read */
  char* block;          /* text freed when the source is left (nested only) */
  WORD column;          /* of the current character; 0 before the first */
  WORD line;
  char* name; /* null for the main text */
} SH_TOKEN_SOURCE;

typedef struct SH_TOKEN_STATE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char* text; /* the token text, terminated */
  DWORD capacity;
  DWORD length;
  int pushback; /* index of the top pending token; -1 when none */
  SH_TOKEN_SLOT slots[SH_TOKEN_PUSHBACK_MAX];
  BYTE current; /* 0 at the end of the input */
  BYTE next;
  /* 0: a dot followed by a letter or digit continues a name. */
  int dot_ends_names;
  /* 1: four digits followed by a hyphen and a digit begin a date. */
  int date_literals;
  int level; /* current source; 0 for the main text */
  SH_TOKEN_SOURCE sources[SH_TOKEN_SOURCE_MAX];
} SH_TOKEN_STATE;

#ifdef __cplusplus
static_assert(sizeof(void*) == 4, "token slots hold 32-bit values");
static_assert(sizeof(SH_TOKEN_SLOT) == 8 && sizeof(SH_TOKEN_SOURCE) == 16, "token records");
static_assert(offsetof(SH_TOKEN_VALUE, text) == 4, "token value: count, then text");
static_assert(offsetof(SH_TOKEN_STATE, text) == 8 && offsetof(SH_TOKEN_STATE, pushback) == 20 &&
                  offsetof(SH_TOKEN_STATE, slots) == 24 && offsetof(SH_TOKEN_STATE, current) == 64 &&
                  offsetof(SH_TOKEN_STATE, dot_ends_names) == 68 && offsetof(SH_TOKEN_STATE, level) == 76 &&
                  offsetof(SH_TOKEN_STATE, sources) == 80 && sizeof(SH_TOKEN_STATE) == 160,
              "token state layout");
#endif

/* A new state in the pool and sub-pool over the text (null: empty), at line
 * 1 of the text with its first character read; null when no memory is left.
 * The text is read in place and must outlive the state. */
KVEXPORT SH_TOKEN_STATE* KVAPI shtokenInit(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text);
/* Frees the state with its token text; pending tokens are released. */
KVEXPORT void KVAPI shtokenEnd(SH_TOKEN_STATE* state);
/* Scans a token when none is pending. When the pending token has the asked
 * type (or SH_TOKEN_ANY is asked), it is removed and its value returned to
 * the caller; otherwise null, and the token stays pending.
 * SH_TOKEN_REST: the current character and everything behind it in the input
 * are appended to the token text, which still holds the text of the last
 * scanned token, and the whole is returned as a new value; pending tokens
 * stay pending and the input is used up. */
KVEXPORT SH_TOKEN_VALUE* KVAPI shtoken(SH_TOKEN_STATE* state, SH_TOKEN_TYPE type);
/* As shtoken, but the token's value is released: 1 when a token was taken,
 * 0 when the pending one has another type. */
KVEXPORT int KVAPI shtokenCheck(SH_TOKEN_STATE* state, SH_TOKEN_TYPE type);
/* Pushes a token back on top of the pending ones; the tokenizer owns it
 * again. With five pending the push is ignored and the value released. */
KVEXPORT void KVAPI shtokenReject(SH_TOKEN_STATE* state, SH_TOKEN_VALUE* value, SH_TOKEN_TYPE type);
/* Line, column and name (null for the main text) of the current source. */
KVEXPORT int KVAPI shtokenLine(SH_TOKEN_STATE* state);
KVEXPORT int KVAPI shtokenColumn(SH_TOKEN_STATE* state);
KVEXPORT const char* KVAPI shtokenFile(SH_TOKEN_STATE* state);

#endif
