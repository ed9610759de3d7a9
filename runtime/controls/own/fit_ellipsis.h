// What the header and the list view draw alike: texts cut with "..." to a
// width, aligned by a column format, and the XOR line that follows a
// dragged divider.
#ifndef KV_CONTROLS_FIT_ELLIPSIS_H
#define KV_CONTROLS_FIT_ELLIPSIS_H

#include <windows.h>

constexpr int kFitBuffer = 260;

// Copies text into out (kFitBuffer bytes) whole when it fits width in the
// font selected into dc; otherwise the longest prefix of at most 256 bytes
// that fits with "..." after it, never splitting a double-byte character and
// keeping at least one character, followed by "...". Answers the length.
int fit_ellipsis(HDC dc, const char* text, int width, char* out);

// DT_LEFT, DT_RIGHT or DT_CENTER for the low two bits of a header or
// column format (left 0, right 1, centre 2).
UINT format_align(int fmt);

// Draws a vertical line from top to bottom at x by XOR with a white pen; the
// same call again erases it.
void xor_line(HWND window, int x, int top, int bottom);

#endif
