// The template language: expansion of a whole template or of one section.
#ifndef KV_TEMPLATE_EXPAND_H
#define KV_TEMPLATE_EXPAND_H

#include "shtemplate.h"

namespace kvtpl {

// Expands from tmpl up to "#es" or the end; answers where it stopped, or
// null when the output could not grow (the output then has its old length).
const char* expand_text(const char* tmpl, SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values);
// Expands the section of that name: SH_TEMPLATE_DONE, SH_TEMPLATE_NONE
// when there is no such section, SH_TEMPLATE_NOMEM as expand_text's null.
int expand_section(const char* tmpl, const char* section, SH_TEMPLATE_TEXT* out, SH_TEMPLATE_VALUES* values);

}  // namespace kvtpl

#endif
