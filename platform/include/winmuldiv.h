/* Scaling by a fraction in integers. */
#ifndef KVPLAT_WINMULDIV_H
#define KVPLAT_WINMULDIV_H
#include "windef.h"

/* a * b / c through 64 bits, rounded half away from zero; -1 when c is 0 or
 * the result does not fit 32 bits. */
WINBASEAPI int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

#endif
