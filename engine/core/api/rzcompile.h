/* Reading source syntax: the state of one compile handed to every entry
 * reader, the shared value readers and the entry readers. Readers return
 * 0 on success and non-zero when the entry fails; the dispatch loop then
 * records the compile error at the tokenizer's position. */
#ifndef KV_RZCOMPILE_H
#define KV_RZCOMPILE_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzparse.h"
#include "core/api/rzstatement.h"
#include "kvapi.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "shhash.h"
#include "shlist.h"
#include "shtoken.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The message of a failed compile: at most this many bytes with its NUL. */
#define RZ_COMPILE_ERROR_SIZE 256

/* Crosstab flags of the compile state. */
#define RZ_CSF_CROSSTAB_DYNAMIC 0x80u

typedef struct RZ_COMPILE_STATE {
  KVSTG_POOL* pool;    /* the instance's pool */
  KVSTG_SUBPOOL* sub;  /* the compile sub-pool, freed at the end */
  SH_TOKEN_STATE* tokens;
  RZ_INSTANCE* instance;
  char error[RZ_COMPILE_ERROR_SIZE]; /* the first error's message, empty while none */
  RZ_PARSE_CONTEXT* parse_context;   /* made by the table entry */
  SH_HASH* statements;               /* statements by source text, for sharing */
  SH_LIST* fonts;
  SH_LIST* deferred; /* RZ_DEFERRED records of unresolved placeholders */
  SH_LIST* computes;
  SH_TOKEN_VALUE* ole_client_class;
  SH_TOKEN_VALUE* ole_client_name;
  uint32_t reserved[10];
  uint32_t whole_compile;  /* 1: a whole syntax text; 0: the Modify create command */
  uint32_t deferred_step;  /* 1 until the deferred compile has run */
  uint8_t crosstab_flags;  /* RZ_CSF_* */
  /* The nested reports read so far in each kind of band, which number
   * them from 1: detail, header list, footer, background, foreground,
   * summary, group headers, group trailers. */
  uint16_t report_counts[8];
} RZ_COMPILE_STATE;

/* An unresolved placeholder waiting for the finishing pass. */
typedef struct RZ_DEFERRED {
  RZ_STATEMENT* statement;
  uint16_t kind;
} RZ_DEFERRED;

struct obThis;

/* Records the first error of the compile: message 93 with the tokenizer's
 * line and column. The code is not used. */
void rzCompileError(RZ_COMPILE_STATE* cs, int code);

/* Releases a token value taken from the tokenizer (null is ignored). */
void rzTokenRelease(SH_TOKEN_VALUE* value);
/* The parse context every statement compile of the readers goes through:
 * the one the table entry made, else an empty one (no columns) made now
 * and kept in the compile state and the instance. Null without memory. */
RZ_PARSE_CONTEXT* rzCompileParseContext(RZ_COMPILE_STATE* cs);

/* The shared value readers. A reader with an error place sets it to 1 on
 * failure and leaves it alone otherwise. */
void rzCompileInteger(RZ_COMPILE_STATE* cs, int32_t* value, uint16_t* error);
uint16_t rzCompileYesNo(RZ_COMPILE_STATE* cs, uint16_t* error);
char* rzCompileName(RZ_COMPILE_STATE* cs, uint16_t* error); /* lower case, instance pool */
char* rzCompileString(RZ_COMPILE_STATE* cs);                /* instance pool, null when none */
/* 1 when the next token is the punctuation text, else 0 with the token
 * pushed back; the equals sign, comma and semicolon readers. */
int rzCompilePunctuation(RZ_COMPILE_STATE* cs, const char* text);
int rzCompileEquals(RZ_COMPILE_STATE* cs);
int rzCompileComma(RZ_COMPILE_STATE* cs);
int rzCompileSemicolon(RZ_COMPILE_STATE* cs);
/* The next attribute of an entry's list: 1 with the word's id in the table
 * and the "=" after it taken; 0 at the end of the list (no word); -1 for a
 * word the table lacks or one without "=". */
int rzCompileAttribute(RZ_COMPILE_STATE* cs, const RZ_KEYWORD* table, uint32_t count, uint16_t* id);
/* A quoted value compiled as a statement of the kind, or a placeholder
 * when it does not compile; null with the error set when no quoted text. */
RZ_STATEMENT* rzCompileValue(RZ_COMPILE_STATE* cs, uint16_t* error, uint16_t kind);
/* The text compiled as a statement of the kind (a constant part allowed
 * unless the kind is 175 or 35), or a placeholder when it does not compile;
 * null only without memory. */
RZ_STATEMENT* rzCompileStatementText(RZ_COMPILE_STATE* cs, const char* text, uint16_t kind);
/* The default statement of the kind for the text, marked unresolved and
 * put on the deferred list. */
RZ_STATEMENT* rzCompilePlaceholder(RZ_COMPILE_STATE* cs, uint16_t kind, const char* text);
/* An equal earlier statement (its shared mark set) or the given one. */
RZ_STATEMENT* rzStatementIntern(RZ_COMPILE_STATE* cs, RZ_STATEMENT* statement);

/* Bands and objects. */
RZ_BAND* rzNewBand(RZ_INSTANCE* instance, uint16_t scrolling);
RZ_BAND* rzCompileBandName(RZ_COMPILE_STATE* cs, uint16_t* error);
void rzInstallObject(RZ_COMPILE_STATE* cs, RZ_BAND* band, RZ_OBJECT* object, int32_t right);

/* The deferred compile of the texts the head and band entries kept. */
void rzCompileDeferred(RZ_COMPILE_STATE* cs);
void rzCompileBandSlots(RZ_COMPILE_STATE* cs, RZ_BAND* band);
/* The finishing pass after the last entry. */
uint16_t rzCompileFinish(RZ_COMPILE_STATE* cs);

/* Entry readers. */
uint16_t rzCompileHead(RZ_COMPILE_STATE* cs);
uint16_t rzCompileDetail(RZ_COMPILE_STATE* cs);
uint16_t rzCompileFooter(RZ_COMPILE_STATE* cs);
uint16_t rzCompileSummary(RZ_COMPILE_STATE* cs);
uint16_t rzCompileHeader(RZ_COMPILE_STATE* cs, int32_t number);
uint16_t rzCompileGroup(RZ_COMPILE_STATE* cs);
RZ_STATEMENT** rzCompileGroupBy(RZ_COMPILE_STATE* cs, uint16_t* count);
uint16_t rzCompileSparse(RZ_COMPILE_STATE* cs);
uint16_t rzCompileTable(RZ_COMPILE_STATE* cs);
uint16_t rzCompileData(RZ_COMPILE_STATE* cs);
void rzComputedColumnsToComputes(RZ_COMPILE_STATE* cs);

#ifdef __cplusplus
}
#endif

#endif
