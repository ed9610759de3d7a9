/* Calls every operation of the dictionary interfaces from C by its slot
 * number in the interface table, as a client that knows only the table order
 * does. dict_abi_check answers 0, or the line of the first check that
 * failed. */
#include <string.h>

#include "abi_calls.h"
#include "kvdictvalue.h"

/* Drives one string-keyed and one integer-keyed dictionary through add, lookup, enumeration,
   clone, flag test and removal, with each operation named only by its slot number. dict_abi_check
   creates the key, the item and both dictionaries and lends them to one check function per
   interface. Those functions must release every reference they obtain, because the final checks
   expect exact reference counts. The steps build on each other: later counts depend on the adds
   and removals before them. */
enum { ENUM_NEXT = 3, STRING_GETTEXT = 5 };

/* The number of items an enumerator hands out; the enumerator is released.
 * first gets the first item (not released: the caller holds it). */
static ULONG count_and_release(void* e, void** first) {
  void* item = 0;
  ULONG fetched = 0, n = 0;
  *first = 0;
  while (CALL(FnUPP, e, ENUM_NEXT, 1, &item, &fetched) == S_OK && fetched == 1) {
    /* Only the first item's reference survives the loop. It passes to the caller, who must release
       it even when only the count matters. */
    if (n++ == 0)
      *first = item;
    else
      CALL0(FnRef, item, RELEASE);
  }
  CALL0(FnRef, e, RELEASE);
  return n;
}

/* The text is read from s without taking a reference, so callers compare it before they release s.
   A null s or a failed call still gives a string that strcmp can take. */
static const char* text_of(void* s) {
  LPCSTR t = 0;
  return s && CALL(FnP, s, STRING_GETTEXT, &t) == S_OK ? t : "";
}

/* Expects a dictionary with one reference, no entries and flags 4, and leaves it empty with one
   reference again. */
static int check_string_interface(void* d, void* key, void* item) {
  void *found = 0, *e = 0, *copy = 0, *first = 0;
  ULONG n = 9;
  CHECK(CALL0(FnRef, d, ADDREF) == 2 && CALL0(FnRef, d, RELEASE) == 1);
  CHECK(CALL(FnPP, d, 3, key, item) == S_OK); /* Add */
  /* Adding the same pair again makes a second entry, hence the counts of 2 below. */
  CHECK(CALL(FnPP, d, 3, key, item) == S_OK);
  CHECK(CALL(FnPP, d, 6, "Key", &found) == S_OK && found == item); /* LookupText */
  CALL0(FnRef, found, RELEASE);
  CHECK(CALL(FnPP, d, 7, "Key", &e) == S_OK && count_and_release(e, &first) == 2); /* LookupAllText */
  CALL0(FnRef, first, RELEASE);
  CHECK(CALL(FnPP, d, 8, key, &found) == S_OK && found == item); /* Lookup */
  CALL0(FnRef, found, RELEASE);
  CHECK(CALL(FnPP, d, 9, key, &e) == S_OK && count_and_release(e, &first) == 2); /* LookupAll */
  CALL0(FnRef, first, RELEASE);
  CHECK(CALL(FnP, d, 10, &e) == S_OK && count_and_release(e, &first) == 2 && first == item); /* EnumerateValues */
  CALL0(FnRef, first, RELEASE);
  /* Keys are listed once per entry, so the one key appears twice. */
  CHECK(CALL(FnP, d, 11, &e) == S_OK && count_and_release(e, &first) == 2); /* EnumerateKeys */
  CHECK(strcmp(text_of(first), "Key") == 0);
  CALL0(FnRef, first, RELEASE);
  CHECK(CALL(FnP, d, 12, &n) == S_OK && n == 2);               /* GetCount */
  CHECK(CALL(FnP, d, 13, &n) == S_OK && n == 0);               /* IsEmpty */
  CHECK(CALL(FnP, d, 15, &copy) == S_OK && copy && copy != d); /* Clone */
  CHECK(CALL(FnP, copy, 12, &n) == S_OK && n == 2);
  CALL0(FnRef, copy, RELEASE);
  CHECK(CALL(FnU, d, 16, 4) == S_OK && CALL(FnU, d, 16, 1) == E_FAIL); /* TestFlag */
  /* Remove takes one of the two entries and RemoveKey the one left, so a second RemoveKey finds
     nothing. */
  CHECK(CALL(FnPP, d, 4, key, item) == S_OK);                          /* Remove */
  CHECK(CALL(FnP, d, 5, key) == S_OK);                                 /* RemoveKey */
  CHECK(CALL(FnP, d, 5, key) == E_FAIL);
  /* Gives RemoveAll an entry to remove. */
  CHECK(CALL(FnPP, d, 3, key, item) == S_OK);
  CHECK(CALL0(FnV, d, 14) == S_OK); /* RemoveAll */
  CHECK(CALL(FnP, d, 13, &n) == S_OK && n == 1);
  return 0;
}

/* The slots differ from the string interface: there are no text lookups, so Lookup is 6 rather
   than 8, and the two enumerations stand in the opposite order. */
static int check_ulong_interface(void* d, void* item) {
  void *found = 0, *e = 0, *copy = 0, *first = 0;
  ULONG n = 9;
  CHECK(CALL(FnUP, d, 3, 42, item) == S_OK); /* Add */
  CHECK(CALL(FnUP, d, 3, 42, item) == S_OK);
  CHECK(CALL(FnUP, d, 4, 42, item) == S_OK);                    /* Remove */
  /* Key 7 was never added; the remaining entry under 42 must survive this call. */
  CHECK(CALL(FnU, d, 5, 7) == E_FAIL);                          /* RemoveKey */
  CHECK(CALL(FnUP, d, 6, 42, &found) == S_OK && found == item); /* Lookup */
  CALL0(FnRef, found, RELEASE);
  CHECK(CALL(FnUP, d, 7, 42, &e) == S_OK && count_and_release(e, &first) == 1); /* LookupAll */
  CALL0(FnRef, first, RELEASE);
  CHECK(CALL(FnP, d, 8, &e) == S_OK && count_and_release(e, &first) == 1); /* EnumerateKeys */
  /* An integer key is enumerated as a string value holding its decimal digits. */
  CHECK(strcmp(text_of(first), "42") == 0);
  CALL0(FnRef, first, RELEASE);
  CHECK(CALL(FnP, d, 9, &e) == S_OK && count_and_release(e, &first) == 1 && first == item); /* EnumerateValues */
  CALL0(FnRef, first, RELEASE);
  CHECK(CALL(FnP, d, 10, &n) == S_OK && n == 1);               /* GetCount */
  CHECK(CALL(FnP, d, 11, &n) == S_OK && n == 0);               /* IsEmpty */
  CHECK(CALL(FnP, d, 13, &copy) == S_OK && copy && copy != d); /* Clone */
  /* The clone shares the item itself and does not copy it. */
  CHECK(CALL(FnUP, copy, 6, 42, &found) == S_OK && found == item);
  CALL0(FnRef, found, RELEASE);
  CALL0(FnRef, copy, RELEASE);
  CHECK(CALL(FnU, d, 14, 4) == S_OK && CALL(FnU, d, 14, 2) == E_FAIL); /* TestFlag */
  CHECK(CALL0(FnV, d, 12) == S_OK);                                    /* RemoveAll */
  CHECK(CALL(FnP, d, 10, &n) == S_OK && n == 0);
  return 0;
}

int dict_abi_check(void) {
  IValueStringDictionary* sd = 0;
  IValueUlongDictionary* ud = 0;
  IValueString *key = 0, *item = 0;
  void* other = 0;
  int line;
  CHECK(CreateString("Key", &key) == S_OK && CreateString("item", &item) == S_OK);
  CHECK(CreateStringDictionaryWithFlags(7, 4, &sd) == S_OK);
  line = check_string_interface(sd, key, item);
  if (line) return line;
  CHECK(CALL(FnPP, sd, QI, &IID_IValueUlongDictionary, &other) == S_OK);
  /* Both interfaces count on one object: releasing other leaves the creator's reference, and
     releasing that one gives 0. A reference leaked by the checks above would show here. */
  CHECK(CALL0(FnRef, other, RELEASE) == 1 && CALL0(FnRef, sd, RELEASE) == 0);
  CHECK(CreateUlongDictionaryWithFlags(7, 4, &ud) == S_OK);
  line = check_ulong_interface(ud, item);
  if (line) return line;
  CHECK(CALL(FnPP, ud, QI, &IID_IValueStringDictionary, &other) == S_OK && other != (void*)ud);
  CALL0(FnRef, other, RELEASE);
  CHECK(CALL0(FnRef, ud, RELEASE) == 0);
  /* Counts of 0 prove that the destroyed dictionaries gave back every reference they took on the
     item and the key. */
  CHECK(CALL0(FnRef, item, RELEASE) == 0 && CALL0(FnRef, key, RELEASE) == 0);
  return 0;
}
