/* The template expander: turns a template text with conditional blocks, named
 * sections and one-character variables into output text. The expander holds
 * no state; the caller gives the template, an output buffer and a provider
 * that answers the template's conditions and variables.
 *
 * Template language, read character by character:
 *   LF, CR, CR LF          "\r\n" (a CR LF pair counts once)
 *   $c                     "$$" gives "$", "$#" gives "#", any other c the
 *                          provider's Value of c (nothing for null); a "$"
 *                          that ends the template is kept as it is
 *   #if name               Test(name) true: output goes on after the name;
 *                          false: skipped up to and including the next "#eif"
 *   #eif                   dropped
 *   #ifdef name ...        true: the rest of the line is dropped; false:
 *                          skipped up to and including the next "#endif" and
 *                          the rest of that line
 *   line starting "#en"    dropped with its line end ("#endif")
 *   line starting "#s"     a section header, dropped with its line end
 *   #es                    ends the expansion
 *   any other "#"          kept as it is
 * Conditions do not nest. Names run over ASCII letters, digits and "_".
 *
 * Every operation is stdcall and takes its object first. */
#ifndef KV_SHTEMPLATE_H
#define KV_SHTEMPLATE_H

#include "kvapi.h"
#include "windef.h"

/* Output text: text from the general allocator (may start null), grown by
 * reallocation and zero-terminated after every append; capacity is the bytes
 * allocated, length the bytes used (without the terminator). */
typedef struct SH_TEMPLATE_TEXT {
  char* text;
  DWORD capacity;
  DWORD length;
} SH_TEMPLATE_TEXT;

/* The caller's provider of conditions and variables. Test gets the template
 * position where a name starts (not terminated: the name runs as far as
 * letters, digits and underscores go) and answers nonzero when the condition
 * holds. Value gets the variable's character in the low byte and answers the
 * text to insert, or null for nothing. */
typedef struct SH_TEMPLATE_VALUES SH_TEMPLATE_VALUES;
typedef struct SH_TEMPLATE_VALUES_VTBL {
  int(STDMETHODCALLTYPE* Test)(SH_TEMPLATE_VALUES* self, const char* name);
  const char*(STDMETHODCALLTYPE* Value)(SH_TEMPLATE_VALUES* self, DWORD character);
} SH_TEMPLATE_VALUES_VTBL;
struct SH_TEMPLATE_VALUES {
  const SH_TEMPLATE_VALUES_VTBL* lpVtbl;
};

/* Result of ExpandSection. */
#define SH_TEMPLATE_NONE 0    /* null argument or no section of that name */
#define SH_TEMPLATE_DONE 1    /* the section was expanded */
#define SH_TEMPLATE_NOMEM (-1) /* the output could not grow */

/* The expander. Destroy frees the object when bit 0 of flags is set.
 * Expand expands the whole template up to "#es" or its end and answers the
 * position where it stopped (the "#" of "#es", or the terminator); null for a
 * null template or buffer. ExpandSection expands the section of that name
 * (case ignored). A provider of null answers every Test with 0 and every
 * Value with null. When the output cannot grow, both leave the buffer's text
 * as it was before the call (length restored) and answer null and
 * SH_TEMPLATE_NOMEM: the output is never cut short silently. */
typedef struct SH_TEMPLATE_EXPANDER SH_TEMPLATE_EXPANDER;
typedef struct SH_TEMPLATE_EXPANDER_VTBL {
  void(STDMETHODCALLTYPE* Destroy)(SH_TEMPLATE_EXPANDER* self, unsigned flags);
  const char*(STDMETHODCALLTYPE* Expand)(SH_TEMPLATE_EXPANDER* self, const char* tmpl, SH_TEMPLATE_TEXT* out,
                                         SH_TEMPLATE_VALUES* values);
  int(STDMETHODCALLTYPE* ExpandSection)(SH_TEMPLATE_EXPANDER* self, const char* tmpl, const char* section,
                                        SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values);
} SH_TEMPLATE_EXPANDER_VTBL;
struct SH_TEMPLATE_EXPANDER {
  const SH_TEMPLATE_EXPANDER_VTBL* lpVtbl;
};

/* A new expander from the general allocator, or null when out of memory. */
KVEXPORT SH_TEMPLATE_EXPANDER* KVAPI shCreateTemplateExpander(void);
/* Calls the expander's Destroy with flag 1; null is ignored. */
KVEXPORT void KVAPI shDestroyTemplateExpander(SH_TEMPLATE_EXPANDER* expander);

#endif
