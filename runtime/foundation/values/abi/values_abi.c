/* Calls every operation of the value interfaces from C by its slot number in
 * the interface table, as a client that knows only the table order does.
 * values_abi_check answers 0, or the line of the first check that failed. */
#include <string.h>

#include "abi_calls.h"
#include "kvvalue.h"


static const char* text_of_string(void* s) {
  LPCSTR t = 0;
  return CALL(FnP, s, 5, &t) == S_OK ? t : "";
}

static int check_string(void) {
  IValueString *s = 0, *other = 0, *r = 0;
  LONG order = 9;
  ULONG n = 0;
  BYTE ch = 0;
  void* blob_view = 0;
  IValueBlob* blob = 0;
  CHECK(CreateString("Abc", &s) == S_OK && CreateString("abc", &other) == S_OK);
  CHECK(CALL0(FnRef, s, ADDREF) == 2 && CALL0(FnRef, s, RELEASE) == 1);
  CHECK(CALL(FnPP, s, 3, other, &order) == S_OK && order == -1);             /* Compare */
  CHECK(CALL(FnPP, s, 4, other, &order) == S_OK && order == 0);              /* CompareNoCase */
  CHECK(strcmp(text_of_string(s), "Abc") == 0);                              /* GetText */
  CHECK(CALL(FnP, s, 6, &n) == S_OK && n == 4);                              /* GetSize */
  CHECK(CALL(FnUP, s, 7, 1, &ch) == S_OK && ch == 'b');                      /* GetChar */
  CHECK(CALL(FnUUP, s, 8, 1, 5, &r) == S_OK && strcmp(text_of_string(r), "bc") == 0); /* Mid */
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnPP, s, 9, other, &r) == S_OK && strcmp(text_of_string(r), "Abcabc") == 0); /* Concat */
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnP, s, 10, &r) == S_OK && strcmp(text_of_string(r), "ABC") == 0); /* ToUpper */
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnP, s, 11, &r) == S_OK && strcmp(text_of_string(r), "abc") == 0); /* ToLower */
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnBLP, s, 12, 'A', -1, &r) == S_OK && strcmp(text_of_string(r), "bc") == 0); /* Trim */
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnUPP, s, 13, 0, other, &n) == E_FAIL && n == 0);               /* Find */
  CHECK(CALL(FnPP, s, QI, &IID_IValueToBlob, &blob_view) == S_OK);
  CHECK(CALL(FnP, blob_view, 3, &blob) == S_OK);                             /* ToBlob */
  CHECK(CALL(FnP, blob, 3, &n) == S_OK && n == 4);
  CALL0(FnRef, blob, RELEASE);
  CHECK(CALL0(FnRef, blob_view, RELEASE) == 1);
  CHECK(CALL0(FnRef, other, RELEASE) == 0 && CALL0(FnRef, s, RELEASE) == 0);
  return 0;
}

static int check_buffer(void) {
  IValueStringBuffer *b = 0, *clone = 0;
  IValueString *s = 0, *r = 0;
  void* view = 0;
  LPCSTR t = 0;
  ULONG n = 0;
  LONG order = 9;
  BYTE ch = 0;
  CHECK(CreateStringBufferFromLPTSTR("hello", &b) == S_OK && CreateString("XY", &s) == S_OK);
  CHECK(CALL(FnP, b, 3, &clone) == S_OK);                                    /* Clone */
  CHECK(CALL(FnP, b, 4, &t) == S_OK && strcmp(t, "hello") == 0);             /* GetText */
  CHECK(CALL(FnP, b, 5, &n) == S_OK && n == 6);                              /* GetSize */
  CHECK(CALL(FnPP, b, 6, clone, &order) == S_OK && order == 0);              /* Compare */
  CHECK(CALL(FnPP, b, 7, clone, &order) == S_OK && order == 0);              /* CompareNoCase */
  CHECK(CALL(FnUP, b, 8, 4, &ch) == S_OK && ch == 'o');                      /* GetChar */
  CHECK(CALL(FnUB, b, 9, 0, 'j') == S_OK);                                   /* SetChar */
  CHECK(CALL(FnUUP, b, 10, 0, 2, &r) == S_OK && strcmp(text_of_string(r), "je") == 0); /* Mid */
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL(FnP, b, 11, s) == S_OK);                                        /* Append: jelloXY */
  CHECK(CALL(FnUP, b, 12, 0, s) == S_OK);                                    /* Insert: XYjelloXY */
  CHECK(CALL(FnUU, b, 13, 0, 1) == S_OK);                                    /* Delete: YjelloXY */
  CHECK(CALL(FnUUP, b, 14, 0, 1, s) == S_OK);                                /* Replace: XYjelloXY */
  CHECK(CALL0(FnV, b, 15) == S_OK);                                          /* MakeUpper */
  CHECK(CALL0(FnV, b, 16) == S_OK);                                          /* MakeLower */
  CHECK(CALL(FnBL, b, 17, 'x', 0) == S_OK);                                  /* Trim: yjelloxy */
  CHECK(CALL(FnP, b, 4, &t) == S_OK && strcmp(t, "yjelloxy") == 0);
  CHECK(CALL(FnUPP, b, 18, 0, s, &n) == E_FAIL);                             /* Find */
  CHECK(CALL(FnP, b, 19, "abc") == S_OK);                                    /* SetText */
  CHECK(CALL(FnP, b, 20, s) == S_OK);                                        /* Assign */
  CHECK(CALL(FnP, b, 5, &n) == S_OK && n == 3);
  CHECK(CALL(FnPP, b, QI, &IID_IValueToString, &view) == S_OK);
  CHECK(CALL(FnP, view, 3, &r) == S_OK && strcmp(text_of_string(r), "XY") == 0); /* ToString */
  CALL0(FnRef, r, RELEASE);
  CALL0(FnRef, view, RELEASE);
  CALL0(FnRef, clone, RELEASE);
  CALL0(FnRef, s, RELEASE);
  CHECK(CALL0(FnRef, b, RELEASE) == 0);
  return 0;
}

static int check_blob(void) {
  IValueBlob *b = 0, *r = 0, *r2 = 0;
  const BYTE* data = 0;
  ULONG n = 0;
  CHECK(CreateBlobFromBytes((const BYTE*)"abcd", 4, &b) == S_OK);
  CHECK(CALL(FnP, b, 3, &n) == S_OK && n == 4);                              /* GetLength */
  CHECK(CALL(FnP, b, 4, &data) == S_OK && memcmp(data, "abcd", 4) == 0);     /* GetData */
  CHECK(CALL(FnUUP, b, 5, 1, 2, &r) == S_OK);                                /* Mid: bc */
  CHECK(CALL(FnUPUP, b, 6, 2, "XY", 2, &r2) == S_OK);                        /* InsertBytes */
  CHECK(CALL(FnP, r2, 4, &data) == S_OK && memcmp(data, "abXYcd", 6) == 0);
  CALL0(FnRef, r2, RELEASE);
  CHECK(CALL(FnUPP, b, 7, 0, r, &r2) == S_OK);                               /* InsertBlob */
  CHECK(CALL(FnP, r2, 4, &data) == S_OK && memcmp(data, "bcabcd", 6) == 0);
  CALL0(FnRef, r2, RELEASE);
  CALL0(FnRef, r, RELEASE);
  CHECK(CALL0(FnRef, b, RELEASE) == 0);
  return 0;
}

static int check_collections(void) {
  IValueString *a = 0, *b = 0;
  IValueList *l = 0, *copy = 0;
  IValueDynamicVector *v = 0, *vcopy = 0;
  IEnumUnknown *en = 0, *en2 = 0;
  IUnknown* got[2] = {0, 0};
  ULONG n = 0;
  CHECK(CreateString("a", &a) == S_OK && CreateString("b", &b) == S_OK);
  CHECK(CreateList(&l) == S_OK);
  CHECK(CALL(FnP, l, 3, a) == S_OK);                                         /* AddHead: a */
  CHECK(CALL(FnP, l, 4, b) == S_OK);                                         /* AddTail: a b */
  CHECK(CALL(FnP, l, 5, &got[0]) == S_OK && got[0] == (IUnknown*)a);         /* RemoveHead: b */
  CALL0(FnRef, got[0], RELEASE);
  CHECK(CALL(FnP, l, 6, &got[0]) == S_OK && got[0] == (IUnknown*)b);         /* RemoveTail: - */
  CALL0(FnRef, got[0], RELEASE);
  CHECK(CALL(FnP, l, 4, a) == S_OK);                                         /* a */
  CHECK(CALL(FnPP, l, 7, a, b) == S_OK);                                     /* InsertAfter: a b */
  CHECK(CALL(FnPP, l, 8, a, b) == S_OK);                                     /* InsertBefore: b a b */
  CHECK(CALL(FnPP, l, 9, a, &got[0]) == S_OK && got[0] == (IUnknown*)b);     /* RemoveAfter: a b */
  CALL0(FnRef, got[0], RELEASE);
  CHECK(CALL(FnPP, l, 10, b, &got[0]) == S_OK && got[0] == (IUnknown*)a);    /* RemoveBefore: b */
  CALL0(FnRef, got[0], RELEASE);
  CHECK(CALL(FnP, l, 11, b) == S_OK);                                        /* Remove: - */
  CHECK(CALL(FnP, l, 12, a) == E_INVALIDARG);                                /* Find on empty */
  CHECK(CALL(FnP, l, 4, a) == S_OK && CALL(FnP, l, 12, a) == S_OK);
  CHECK(CALL(FnP, l, 13, &en) == S_OK);                                      /* Enumerate */
  CHECK(CALL(FnP, l, 14, &n) == S_OK && n == 1);                             /* GetCount */
  CHECK(CALL(FnP, l, 15, &n) == S_OK && n == 0);                             /* IsEmpty */
  CHECK(CALL(FnP, l, 17, &copy) == S_OK);                                    /* Copy */
  CHECK(CALL0(FnV, l, 16) == S_OK && CALL(FnP, l, 14, &n) == S_OK && n == 0); /* RemoveAll */

  CHECK(CALL(FnUPP, en, 3, 2, got, &n) == S_OK && n == 1 && got[0] == (IUnknown*)a); /* Next */
  CALL0(FnRef, got[0], RELEASE);
  CHECK(CALL(FnU, en, 4, 1) == S_FALSE);                                     /* Skip */
  CHECK(CALL0(FnV, en, 5) == S_OK);                                          /* Reset */
  CHECK(CALL(FnP, en, 6, &en2) == S_OK);                                     /* Clone */
  CHECK(CALL(FnUPP, en2, 3, 1, got, 0) == S_OK && got[0] == (IUnknown*)a);
  CALL0(FnRef, got[0], RELEASE);

  CHECK(CreateDynamicVectorWithSize(2, &v) == S_OK);
  CHECK(CALL(FnP, v, 3, &n) == S_OK && n == 2);                              /* GetSize */
  CHECK(CALL(FnU, v, 4, 4) == S_OK);                                         /* SetSize */
  CHECK(CALL(FnUP, v, 5, 0, &got[0]) == KV_S_EMPTY_SLOT && got[0] == 0);     /* GetAt */
  CHECK(CALL(FnUP, v, 6, 5, b) == S_OK);                                     /* SetAt */
  CHECK(CALL(FnP, v, 7, &n) == S_OK && n == 0);                              /* IsEmpty */
  CHECK(CALL(FnP, v, 8, &vcopy) == S_OK);                                    /* Copy */
  CHECK(CALL(FnUP, vcopy, 5, 5, &got[0]) == S_OK && got[0] == (IUnknown*)b);
  CALL0(FnRef, got[0], RELEASE);

  CALL0(FnRef, vcopy, RELEASE);
  CALL0(FnRef, v, RELEASE);
  CALL0(FnRef, en2, RELEASE);
  CALL0(FnRef, en, RELEASE);
  CALL0(FnRef, copy, RELEASE);
  CALL0(FnRef, l, RELEASE);
  CHECK(CALL0(FnRef, a, RELEASE) == 0 && CALL0(FnRef, b, RELEASE) == 0);
  return 0;
}

int values_abi_check(void) {
  int line;
  if ((line = check_string()) != 0) return line;
  if ((line = check_buffer()) != 0) return line;
  if ((line = check_blob()) != 0) return line;
  return check_collections();
}
