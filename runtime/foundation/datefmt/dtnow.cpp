// The current date and time.
#include "shformat.h"
#include "sysinfoapi.h"

// Reads the local clock into a record and prints that record as short date and time text. Both
// texts come from one reading of the clock, so they show the same instant.
SH_TIME* KVAPI shdtNow(SH_TIME* t) {
  if (!t) return t;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Milliseconds become microseconds: 250 is stored as 250000.
  shdtBuildTime(t, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds * 1000L);
  t->spare = 0;
  return t;
}

void KVAPI shdtString(char* date, char* time) {
  // Buffers of 11 bytes: 10 characters and the terminator.
  const int kRoom = 10;
  SH_TIME now;
  shdtNow(&now);
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  if (date) {
    // Stays empty when the mask does not compile.
    date[0] = '\0';
    if (shformatCmplDateTimeMask(fmt, "[SHORTDATE]", sizeof fmt) == SHFMT_OK)
      shformatDateTime(date, kRoom, fmt, &now, SHFMT_VALUE);
  }
  if (time) {
    time[0] = '\0';
    if (shformatCmplDateTimeMask(fmt, "hh:mm:ss", sizeof fmt) == SHFMT_OK)
      shformatDateTime(time, kRoom, fmt, &now, SHFMT_VALUE);
  }
}
