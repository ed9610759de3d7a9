/* Calls the operations of the date-time and decimal interfaces from C by
 * their slot numbers in the interface tables, as a client that knows only the
 * table order does. timevalues_abi_check answers 0, or the line of the first
 * check that failed. */
#include <string.h>

#include "abi_calls.h"
#include "kvtimevalue.h"


/* Asks the value for its text interface, takes a string object from that and copies the characters
   into buf. The copy is made before the string is released, because t points at text the string
   object hands out. When a step fails buf stays empty, so the strcmp in the caller fails as well. */
static const char* text_of(void* value, char* buf, size_t size) {
  void* ts = 0;
  void* s = 0;
  LPCSTR t = 0;
  buf[0] = 0;
  if (CALL(FnPP, value, QI, &IID_IValueToString, &ts) != S_OK) return buf;
  /* Slots 0 to 2 belong to IUnknown, so an interface's own first operation is slot 3. */
  if (CALL(FnP, ts, 3, &s) == S_OK) {
    if (CALL(FnP, s, 5, &t) == S_OK && t) strncpy(buf, t, size - 1);
    CALL0(FnRef, s, RELEASE);
  }
  CALL0(FnRef, ts, RELEASE);
  return buf;
}

/* Calls the date-time, date and time tables on one value, 2023-12-31 23:30:15.000250. The views d
   and tm come from dt and share its object, while other is a second object with the same record. */
static int check_datetime(void) {
  SH_TIME t, r;
  void *dt = 0, *other = 0, *d = 0, *tm = 0, *moved = 0;
  /* 9 is no possible order, so a Compare that leaves it unwritten fails the check. */
  LONG order = 9;
  ULONG n = 0;
  shdtBuildTime(&t, 2023, 12, 31, 23, 30, 15, 250);
  t.spare = 0;
  CHECK(CreateDateTimeFromPSH_TIME(&t, (IValueDateTime**)&dt) == S_OK);
  CHECK(CreateDateTimeFromPSH_TIME(&t, (IValueDateTime**)&other) == S_OK);
  CHECK(CALL(FnPP, dt, 3, other, &order) == S_OK && order == 0);   /* Compare */
  CHECK(CALL(FnP, dt, 4, &d) == S_OK);                             /* GetDate */
  CHECK(CALL(FnP, dt, 5, &tm) == S_OK);                            /* GetTime */
  CHECK(CALL(FnPUP, dt, 6, other, SHDT_UNIT_MINUTES, &order) == S_OK && order == 0); /* Difference */
  /* The out pointer stands between unit and amount in the argument list. 23:30 plus 30 minutes
     carries through hour, day, month and year. */
  CHECK(CALL(FnUPL, dt, 7, SHDT_UNIT_MINUTES, &moved, 30) == S_OK); /* Add */
  CHECK(CopyDateTimeToPSH_TIME((IValueDateTime*)moved, &r) == S_OK);
  /* The raw record counts years from 1900 and months from 0, so 124 and 0 mean January 2024. */
  CHECK(r.year == 124 && r.month == 0 && r.day == 1 && r.hour == 0 && r.minute == 0);
  /* The variable is reused by the next Add, so the reference has to be given back first. */
  CALL0(FnRef, moved, RELEASE);

  CHECK(CALL(FnPP, d, 3, d, &order) == S_OK && order == 0);        /* CompareDate */
  CHECK(CALL(FnP, d, 4, &n) == S_OK && n == 2023);                 /* GetYear */
  CHECK(CALL(FnP, d, 5, &n) == S_OK && n == 12);                   /* GetMonth */
  CHECK(CALL(FnP, d, 6, &n) == S_OK && n == 31);                   /* GetDay */
  CHECK(CALL(FnP, d, 7, &n) == S_OK && n == 1);                    /* GetDayOfWeek: a Sunday */
  CHECK(CALL(FnPUP, d, 8, d, SHDT_UNIT_YEARS, &order) == S_OK && order == 0); /* Difference */
  /* One month after December wraps to January, which the getter reports as 1. */
  CHECK(CALL(FnUPL, d, 9, SHDT_UNIT_MONTHS, &moved, 1) == S_OK);   /* Add */
  CHECK(CALL(FnP, moved, 5, &n) == S_OK && n == 1);
  CALL0(FnRef, moved, RELEASE);

  CHECK(CALL(FnPP, tm, 3, tm, &order) == S_OK && order == 0);      /* CompareTime */
  CHECK(CALL(FnP, tm, 4, &n) == S_OK && n == 23);                  /* GetHour */
  CHECK(CALL(FnP, tm, 5, &n) == S_OK && n == 30);                  /* GetMinute */
  CHECK(CALL(FnP, tm, 6, &n) == S_OK && n == 15);                  /* GetSecond */
  CHECK(CALL(FnP, tm, 7, &n) == S_OK && n == 250);                 /* GetMicrosecond */
  CHECK(CALL(FnPUP, tm, 8, tm, SHDT_UNIT_HOURS, &order) == S_OK && order == 0); /* Difference */
  /* Going back 24 hours returns to the same hour, 23, one day earlier. */
  CHECK(CALL(FnUPL, tm, 9, SHDT_UNIT_HOURS, &moved, -24) == S_OK); /* Add */
  CHECK(CALL(FnP, moved, 4, &n) == S_OK && n == 23);
  CALL0(FnRef, moved, RELEASE);

  /* Creation, GetDate and GetTime left three references on one object, so releasing through three
     different pointers must count down 2, 1, 0. */
  CHECK(CALL0(FnRef, tm, RELEASE) == 2);
  CHECK(CALL0(FnRef, d, RELEASE) == 1);
  CHECK(CALL0(FnRef, dt, RELEASE) == 0);
  CHECK(CALL0(FnRef, other, RELEASE) == 0);
  return 0;
}

/* Works on a = 7.25 and b = 2 and reads most results back as text. Each result in r is a new
   reference and is released before r is used again. */
static int check_decimal(void) {
  void *a = 0, *b = 0, *r = 0;
  LONG order = 9;
  ULONG n = 0;
  double x = 0;
  char buf[64];
  CHECK(CreateDecimalFromLPTSTR("7.25", (IValueDecimal**)&a) == S_OK);
  CHECK(CreateDecimalFromLong(2, (IValueDecimal**)&b) == S_OK);
  CHECK(CALL(FnPP, a, 3, b, &order) == S_OK && order == 1);        /* Compare */
  CHECK(CALL(FnP, a, 4, &x) == S_OK && x == 7.25);                 /* ToDouble */
  CHECK(CALL(FnP, a, 5, &r) == S_OK);                              /* Negate */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "-7.25") == 0);
  CALL0(FnRef, r, RELEASE);
  /* At one decimal, Round takes 7.25 up to 7.3, while Truncate below cuts it to 7.2. */
  CHECK(CALL(FnPU, a, 6, &r, 1) == S_OK);                          /* Round */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "7.3") == 0);
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnPU, a, 7, &r, 1) == S_OK);                          /* Truncate */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "7.2") == 0);
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnP, a, 8, &r) == S_OK);                              /* Abs */
  CALL0(FnRef, r, RELEASE);
  /* The 2 counts the decimals of 7.25, not its three digits. */
  CHECK(CALL(FnP, a, 9, &n) == S_OK && n == 2);                    /* Precision */
  CHECK(CALL(FnPP, a, 10, b, &r) == S_OK);                         /* Add */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "9.25") == 0);
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnPP, a, 11, b, &r) == S_OK);                         /* Subtract */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "5.25") == 0);
  CALL0(FnRef, r, RELEASE);
  /* The product keeps both decimals, "14.50" and not "14.5". */
  CHECK(CALL(FnPP, a, 12, b, &r) == S_OK);                         /* Multiply */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "14.50") == 0);
  CALL0(FnRef, r, RELEASE);
  /* The quotient is compared as a double, so the number of decimals in its text is left open. */
  CHECK(CALL(FnPP, a, 13, b, &r) == S_OK);                         /* Divide */
  CHECK(CALL(FnP, r, 4, &x) == S_OK && x == 3.625);
  CALL0(FnRef, r, RELEASE);
  /* 7.25 less three times 2 leaves 1.25. */
  CHECK(CALL(FnPP, a, 14, b, &r) == S_OK);                         /* Modulo */
  CHECK(strcmp(text_of(r, buf, sizeof buf), "1.25") == 0);
  CALL0(FnRef, r, RELEASE);
  /* The same object serves as base and exponent: 2 to the power 2. */
  CHECK(CALL(FnPP, b, 15, b, &r) == S_OK);                         /* Exponentiate */
  CHECK(CALL(FnP, r, 4, &x) == S_OK && x == 4.0);
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL0(FnRef, a, RELEASE) == 0);
  CHECK(CALL0(FnRef, b, RELEASE) == 0);
  return 0;
}

/* The decimal checks run when the date-time checks have answered 0. Otherwise the first failing
   line is passed on. */
int timevalues_abi_check(void) {
  int line = check_datetime();
  return line ? line : check_decimal();
}
