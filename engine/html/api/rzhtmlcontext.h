/* The options of one HTML generation, gathered once from the instance's
 * htmlgen and htmltable entries, its run-time script-file settings and the
 * browser the page is for; the argument provider of the client-script
 * template; and the inclusion of external script files into a page. */
#ifndef RZ_HTML_API_RZHTMLCONTEXT_H
#define RZ_HTML_API_RZHTMLCONTEXT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "html/api/rzhtmlwriter.h"
#include "kvdictvalue.h"
#include "shtemplate.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_HTML_LINK;

typedef struct RZ_HTML_CONTEXT {
  /* The script-file settings, borrowed texts of the instance's pool (null
   * when not set). */
  char* resource_base;
  char* common_script;
  char* date_script;
  char* number_script;
  char* string_script;
  char* user_script;
  /* The paths of the script files already referenced by this page;
   * owned. */
  IValueStringDictionary* scripts;
  int32_t netscape_layers;
  RZ_INSTANCE* instance;
  int32_t sequence;    /* also the instance's html_sequence */
  int32_t htmlrz;      /* the instance is a client-side control */
  int32_t grid_style;  /* grid or crosstab presentation */
  int32_t input_form;  /* the page carries input fields */
  const char* action;  /* the form's ACTION, borrowed; null when none */
  int32_t start_row;   /* 0-based, -1 when not given */
  int32_t end_row;     /* exclusive, -1 when not given */
  int32_t generate_css;
  int32_t layers;
  int32_t generate_script;
  int32_t client_events;
  int32_t client_validation;
  int32_t client_scriptable;
  int32_t client_formatting;
  int32_t client_computed_fields;
  int32_t first_on_page;
  int32_t script_level4; /* the browser has the version-4 object model */
  int32_t msie;
  int32_t netscape;
  int32_t opera;
  int32_t browser_version; /* major version, 0 when unknown */
  int32_t positioned;      /* objects carry positions (the grid clears it) */
  int32_t tab_index_base;
  int32_t no_wrap;
  int32_t border;
  int32_t cell_spacing;
  int32_t cell_padding;
  int32_t width;
  int32_t page_size;
  int32_t page_first_row; /* the first row on the page, 0 when none */
  char* object_name;      /* the client control's and its forms' name */
  char* browser;          /* the browser's user-agent text; null when none */
  struct RZ_HTML_LINK* self_link; /* borrowed from the htmlgen entry */
  RZ_HTML_WRITER* writer;         /* owned (general heap) */
} RZ_HTML_CONTEXT;

/* Fills the context for the instance and answers it (null when no writer
 * could be made; the context then holds nothing to free). */
RZ_HTML_CONTEXT* rzHtmlContextInit(RZ_HTML_CONTEXT* context, RZ_INSTANCE* instance);
/* Releases the script dictionary and the tag writer; the record itself
 * stays the caller's. */
void rzHtmlContextFree(RZ_HTML_CONTEXT* context);

/* The browser fields from the context's browser text. */
void rzHtmlDetectBrowser(RZ_HTML_CONTEXT* context);
void rzHtmlBrowserMSIE(RZ_HTML_CONTEXT* context, const char* text);
void rzHtmlBrowserNetscape(RZ_HTML_CONTEXT* context, const char* version);
void rzHtmlBrowserOpera(RZ_HTML_CONTEXT* context, const char* text);

/* One reference to an external script file, once per page; inScript
 * closes the open inline block first and reopens it after. 0x80000000 when
 * the file is not set, else 0. */
#define RZ_HTML_NO_SCRIPT_FILE ((int32_t)0x80000000)
int32_t rzHtmlIncludeCommonScript(RZ_HTML_CONTEXT* context, int inScript);
int32_t rzHtmlIncludeDateScript(RZ_HTML_CONTEXT* context, int inScript);
int32_t rzHtmlIncludeNumberScript(RZ_HTML_CONTEXT* context, int inScript);
int32_t rzHtmlIncludeStringScript(RZ_HTML_CONTEXT* context, int inScript);
int32_t rzHtmlIncludeUserScript(RZ_HTML_CONTEXT* context, int inScript);

/* The page's name sets (script files referenced, sections written): 1 when
 * the text is in the dictionary; adding enters it with an empty value (0
 * when no memory was left). */
int rzHtmlNameSeen(IValueStringDictionary* names, const char* text);
int rzHtmlNameAdd(IValueStringDictionary* names, const char* text);

/* ---- The client-script template ---- */

/* The template's resource: type "TEMPLATE", id 400, in the engine library. */
#define RZ_HTML_TEMPLATE_ID 400
/* The template text, or null when the resource is missing. Never freed. */
const char* rzHtmlFindTemplate(int32_t id);

/* The arguments a section is expanded with. The provider record comes
 * first, so that the block is the expander's provider. */
typedef struct RZ_TEMPLATE_ARGS {
  SH_TEMPLATE_VALUES provider;
  int32_t row;    /* $R */
  int32_t column; /* $C */
  const char* a;  /* $A */
  const char* g;  /* $G: the object name */
  const char* b;  /* $B */
  const char* d;  /* $D */
  const char* e;  /* $E */
  int32_t autoselect;
  int32_t number[5]; /* $0 to $4 */
  int32_t flag[5];   /* $5 to $9 */
  const char* s;     /* $S */
  char scratch[64];
  RZ_HTML_CONTEXT* context;
} RZ_TEMPLATE_ARGS;

void rzTemplateArgsInit(RZ_TEMPLATE_ARGS* args, RZ_HTML_CONTEXT* context);
void rzTemplateArgsSetContext(RZ_TEMPLATE_ARGS* args, RZ_HTML_CONTEXT* context);
/* Row and column as given, $G the name ("no_name" for null), the texts
 * cleared, AUTOSELECT 0, $0-$4 -1, $5-$9 false. */
void rzTemplateArgsReset(RZ_TEMPLATE_ARGS* args, int32_t row, int32_t column, const char* name);
/* The answer to a condition; the name is not terminated. */
int rzTemplateArgsFlag(RZ_TEMPLATE_ARGS* args, const char* flag);
/* The text of an argument character, null for none; valid until the next
 * call. */
const char* rzTemplateArgsValue(RZ_TEMPLATE_ARGS* args, char character);

/* The writer's expansions: one section of the template, or a whole text,
 * appended to the buffer (the writer's page text when the buffer is null).
 * 0 when the buffer could not grow (it is then left as it was). */
int rzHtmlExpandSection(RZ_HTML_WRITER* writer, const char* templ, const char* section, RZ_TEMPLATE_ARGS* args,
                        RZ_HTML_BUFFER* buffer);
int rzHtmlExpandText(RZ_HTML_WRITER* writer, const char* text, RZ_TEMPLATE_ARGS* args, RZ_HTML_BUFFER* buffer);

#ifdef __cplusplus
}
#endif

#endif
