/* The translation of compiled engine expressions into client script (into
 * the tag writer's growable texts): the translation context, the
 * list of script-library sections a translation needs, the entry point and
 * the dispatchers by value type that the script forms of the operators and
 * functions share. */
#ifndef KV_RZEXPRSCRIPT_H
#define KV_RZEXPRSCRIPT_H

#include <stdint.h>

#include "html/api/rzhtmlwriter.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A required script-library section: the list belongs to the caller, the
 * names are constants. One name may be recorded several times. */
typedef struct RZ_SCRIPT_SECTION {
  struct RZ_SCRIPT_SECTION* next;
  struct RZ_SCRIPT_SECTION* previous;
  const char* name;
} RZ_SCRIPT_SECTION;
typedef struct RZ_SCRIPT_SECTION_LIST {
  RZ_SCRIPT_SECTION* head;
  RZ_SCRIPT_SECTION* tail;
} RZ_SCRIPT_SECTION_LIST;
/* Frees every node of the list and leaves it empty. */
void rzScriptSectionsFree(RZ_SCRIPT_SECTION_LIST* list);

/* The value the caller asks for. */
typedef enum RZ_SCRIPT_RESULT_KIND {
  RZ_SCRIPT_BOOLEAN = 0,
  RZ_SCRIPT_TEXT = 1,
  RZ_SCRIPT_NUMBER = 2,
  RZ_SCRIPT_FORMAT = 3,
  RZ_SCRIPT_WHOLE_NUMBER = 4,
  RZ_SCRIPT_DATETIME = 5
} RZ_SCRIPT_RESULT_KIND;

/* The state of one translation. */
typedef struct RZ_SCRIPT_EXPR_CTX {
  RZ_HTML_BUFFER output;
  uint32_t failed;
  uint32_t script40;
  RZ_SCRIPT_SECTION_LIST* sections;
  uint32_t tempCounter;
  uint32_t indent;
} RZ_SCRIPT_EXPR_CTX;

void rzScriptCtxInit(RZ_SCRIPT_EXPR_CTX* ctx, uint32_t script40);
void rzScriptCtxFree(RZ_SCRIPT_EXPR_CTX* ctx);
/* The body that assigns the statement's value of the kind to the variable
 * named target, the sections it needs recorded in the list (none: not
 * recorded). The text is the context's, valid until the next call or
 * rzScriptCtxFree; null when the statement has no script form. */
const char* rzExprToScript(RZ_SCRIPT_EXPR_CTX* ctx, int32_t kind, const void* statement, const char* target,
                           RZ_SCRIPT_SECTION_LIST* sections);

/* The dispatchers by value type: the node's script expression goes to e,
 * the condition under which it is null to n. */
void rzScriptBool(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
void rzScriptNumber(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
void rzScriptString(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
void rzScriptDateTime(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
void rzScriptAnyType(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);

/* Pieces the translators share. */
void rzScriptNumberLiteral(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n, double value);
void rzScriptStringLiteral(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* e, const char* text);
void rzScriptColumnRef(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
void rzScriptComputeRef(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n);
void rzScriptRequireSection(RZ_SCRIPT_EXPR_CTX* ctx, const char* name);
/* The next temporary name (prefix and the counter in upper-case hex) into
 * name, of at least RZ_SCRIPT_TEMP_NAME bytes. */
#define RZ_SCRIPT_TEMP_NAME 24
void rzScriptNewTemp(RZ_SCRIPT_EXPR_CTX* ctx, char* name, const char* prefix);
void rzScriptNullJoin(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* n);
void rzScriptIndent(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* buffer);
int rzScriptAlwaysNull(const RZ_HTML_BUFFER* n);
int rzScriptIsNullableRef(const void* node);
void rzScriptResolveNull(RZ_SCRIPT_EXPR_CTX* ctx, const char* null_value, int pass_on, const RZ_HTML_BUFFER* inner_e,
                         const RZ_HTML_BUFFER* inner_n, RZ_HTML_BUFFER* outer_e, RZ_HTML_BUFFER* outer_n, const char* target);
/* Appends the source comment of the statement (its source text between the
 * comment's delimiters, then CR LF); the source of a record that is no
 * statement is named as such. The comment never ends early or closes
 * the script block. Returns 0 when no memory is left. */
int rzScriptSourceComment(RZ_HTML_BUFFER* buffer, const void* statement);

#ifdef __cplusplus
}
#endif

#endif
