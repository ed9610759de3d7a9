// The mode a control counts its pages in, shared by the page functions down
// and across.
#ifndef KV_PAGEMODE_H
#define KV_PAGEMODE_H

#include "core/api/rzinstance.h"

enum RZ_PAGE_MODE {
  RZ_PAGES_SAVING_TEXT, /* the rows are being saved as text */
  RZ_PAGES_HTML,        /* HTML is being generated */
  RZ_PAGES_RICHTEXT,    /* the rich-text presentation counts its own */
  RZ_PAGES_PRINTING,
  RZ_PAGES_PREVIEW,
  RZ_PAGES_SCREEN
};

inline RZ_PAGE_MODE rzPageMode(const RZ_INSTANCE* in) {
  if (in->output_flags & RZ_OUT_SAVING_TEXT) return RZ_PAGES_SAVING_TEXT;
  if (in->output_flags & RZ_OUT_HTML) return RZ_PAGES_HTML;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) return RZ_PAGES_RICHTEXT;
  if (in->state1 & RZ_SF1_PRINTER_DC) return RZ_PAGES_PRINTING;
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) return RZ_PAGES_PREVIEW;
  return RZ_PAGES_SCREEN;
}

#endif
