// Texts cut with "..." to a width, as the header and the list view draw
// their titles and labels.
#ifndef KV_CONTROLS_FIT_ELLIPSIS_H
#define KV_CONTROLS_FIT_ELLIPSIS_H

#include <windows.h>

constexpr int kFitBuffer = 260;

// Copies text into out (kFitBuffer bytes) whole when it fits width in the
// font selected into dc; otherwise the longest prefix of at most 256 bytes
// that fits with "..." after it, never splitting a double-byte character and
// keeping at least one character, followed by "...". Answers the length.
int fit_ellipsis(HDC dc, const char* text, int width, char* out);

#endif
