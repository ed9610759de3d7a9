// The HTML form of a control and the actions posted back from it.
#include "kvrzentries.h"

// UNFINISHED: the HTML form generator (the form, its client script and its
// style sheet) waits for the HTML generation of the presentation; until
// then no control has an HTML form: both texts stay cleared and the
// answer is -5.
extern "C" int32_t KVAPI rzGenerateHTMLForm(HWND window, char** syntax, char** style, const char*, int32_t, int32_t,
                                            int16_t, int16_t, int16_t) {
  (void)window;
  if (syntax) *syntax = nullptr;
  if (style) *style = nullptr;
  return -5;
}
