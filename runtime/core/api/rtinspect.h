/* The tests of texts that the built-in instructions and the value
 * inspection functions share: whether a text reads as a date, a time or a
 * number. Both give a null answer for a null text; that rule stays with
 * the caller, which alone sees the null flag. */
#ifndef KV_RTINSPECT_H
#define KV_RTINSPECT_H

namespace rtinspect {

/* Whether the parser takes the text as a date (SHDT_DATE) or a time
 * (SHDT_TIME) in the order of the user's locale; false for no text. */
bool text_is(const char* text, int kind);

/* Whether the text is a number under the current decimal and thousands
 * separators; the empty text and no text are none. */
bool text_is_number(const char* text);

}  // namespace rtinspect

#endif
