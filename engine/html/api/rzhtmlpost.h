/* The action and context a page of generated HTML posts back: the context
 * text read into its records, checked as a whole against the control (a
 * posted form is outside input), replayed on the rows, and the action
 * performed (paging, inserting, appending, deleting, sorting, retrieving,
 * updating). rzSetHTMLAction itself is declared with the engine's other
 * entries in kvrzentries.h. */
#ifndef RZ_HTML_API_RZHTMLPOST_H
#define RZ_HTML_API_RZHTMLPOST_H

#include <stdint.h>

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The action word's id in rzHtmlActionKeywords (RZ_KW_HTMLACTION_*,
 * case-insensitive), RZ_KEYWORD_NONE for any other word or none. */
uint16_t rzHtmlActionLookup(const char* word);

/* Parses the context text, checks every change it carries against the
 * control and, only when all of them pass, applies them; the header's first
 * row becomes the first row on the page. -5 when the text does not parse or
 * a change does not pass (nothing is changed then), else the first failing
 * change's answer (earlier changes stay) or 0. The posted current row (-1
 * when none) and a heap copy of the posted sort string (null when none;
 * the caller frees it) are handed out when asked for. */
int16_t rzHtmlApplyContext(RZ_INSTANCE* instance, const char* context, int32_t* row, char** sortString);

/* Whether a posted sort string is only column names or "#n" column numbers
 * (1 to the column count), each followed by "A" or "D", separated by commas
 * or blanks: 1 or 0. Expressions are refused, so a post can not make the
 * control evaluate a text of its choosing. */
int rzHtmlSortStringAllowed(RZ_INSTANCE* instance, const char* sortString);

#ifdef __cplusplus
}
#endif

#endif
