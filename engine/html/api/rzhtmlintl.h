/* The server's locale formats that the page's script formats and parses
 * with (from the "intl" section of the system profile), and the two text
 * rules of labels and texts written into HTML. */
#ifndef RZ_HTML_API_RZHTMLINTL_H
#define RZ_HTML_API_RZHTMLINTL_H

#include <stdint.h>

#include "html/api/rzhtmlwriter.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The room of each format buffer, with its NUL. */
#define RZ_INTL_FORMAT_SIZE 100

/* The short-date (isLong 0) or long-date format. */
void rzIntlDateFormat(char* buffer, int isLong);
/* "hh", separator, "mm", separator, "ss". */
void rzIntlTimeFormat(char* buffer);
/* Append the positive and the negative currency format to an empty buffer
 * of RZ_INTL_FORMAT_SIZE bytes. */
void rzIntlPosCurrencyFormat(char* buffer);
void rzIntlNegCurrencyFormat(char* buffer);

/* A label as HTML text: "&&" is an ampersand, "&nbsp;" stays, any other
 * ampersand (the accelerator mark) goes; the markup characters become
 * entities. */
void rzHtmlLabelText(RZ_HTML_BUFFER* buffer, const char* text);
/* Into out (size bytes, emptied first): at most limit bytes of text, each
 * blank as "&nbsp;", cut at a whole character where out is full. */
void rzHtmlSpacesToNbsp(char* out, uint32_t size, const char* text, uint32_t limit);

#ifdef __cplusplus
}
#endif

#endif
