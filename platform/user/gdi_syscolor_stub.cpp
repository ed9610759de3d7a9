// Stand-in for the system colour brushes of the drawing module until it is
// linked in: one distinct token per colour index, never drawn with.
#include "winuser.h"

#include "gdi_window.h"

HBRUSH WINAPI GetSysColorBrush(int nIndex) { return (HBRUSH)(ULONG_PTR)(0x1000 + nIndex); }
