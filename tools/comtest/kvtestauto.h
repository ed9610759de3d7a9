// kvtestauto.dll: the automation server the OLE client tests and the
// inbound call benchmark connect to. One class, "KvTest.Auto", whose
// objects answer a dual interface (IDispatch, then Add in the table),
// IPersistFile for ".kvt" files, and the members below by English names
// only (the locales 9 and 0x409; any other locale answers
// DISP_E_UNKNOWNNAME).
//
//   id  member                     kind     what it does
//    0  Value                      get/put  a long, 7 at first
//    1  Add(a, b)                  method   a + b (also in the table)
//    2  Subtract(a, b)             method   a - b: shows the argument order
//    3  Echo(v)                    method   a copy of v, references followed
//    4  TypeOf(v)                  method   v's VARTYPE as it arrived
//    5  Item(i, ...)               get/put  a long per subscript list; put
//                                           keeps the value, get answers it
//    6  LastSubscripts             get      the last Item subscripts as
//                                           arrived, "3,2"
//    7  Fill(ref)                  method   writes through a reference:
//                                           42 into a long or variant,
//                                           "filled" into a string
//    8  Pair(out a, out b)         method   writes 1 and 2 through its two
//                                           references
//    9  Vector(n)                  method   longs 0..n-1, lower bound 0
//   10  Matrix(rows, cols)         method   longs r * 10 + c in rows x cols
//   11  Sum(array)                 method   the sum of a long, short, byte
//                                           or double array as a double
//   12  Blob                       get      bytes 1, 2, 3 (VT_ARRAY|VT_UI1)
//   13  Raise                      method   DISP_E_EXCEPTION wCode 5007,
//                                           source "Microsoft Word", when a
//                                           result is asked for; else S_OK
//   14  Throw                      method   throws a C++ exception
//   15  OnlyPut                    put      a write-only property (Value)
//   16  Break                      method   from now on every call and
//                                           lookup answers RPC_E_FAULT
//   17  Disconnect                 method   from now on QueryInterface
//                                           answers CO_E_OBJNOTCONNECTED
//   18  FileName                   get      the file IPersistFile loaded
//   19  Fail(code)                 method   answers the HRESULT it is given
//   20  Object                     get      a new object of the class
//   21  Lookups                    get      the names this object was asked
//                                           for (GetIDsOfNames calls)
//   22  Invokes                    get      the Invoke calls so far
//   23  LastFlags                  get      the flags of the last Invoke
//                                           (reading 21 to 23 counts as
//                                           none)
//   24  Typed(n, c, ref r)         method   the arguments' VARTYPEs as they
//                                           arrived, first first ("3,17:65,
//                                           16387", a byte with its value);
//                                           writes 42 through r. The only
//                                           member the object's type
//                                           information (kvtestauto.tlb
//                                           beside the library) describes:
//                                           long, byte, long by reference.
//
// The table entry after IDispatch's seven is the direct stdcall
// HRESULT Add(self, long a, long b, long* sum).
#pragma once

#include "oleauto.h"

// {6B7C0101-4B56-11D2-9E31-0060084B5670}
#define KVTESTAUTO_CLSID_TEXT "{6B7C0101-4B56-11D2-9E31-0060084B5670}"
#define KVTESTAUTO_CLSID_INIT {0x6B7C0101, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTAUTO_PROGID "KvTest.Auto"
#define KVTESTAUTO_EXTENSION ".kvt"

typedef struct IKvTestAuto IKvTestAuto;
typedef struct IKvTestAutoVtbl {
  IDispatchVtbl dispatch;
  HRESULT(STDMETHODCALLTYPE* Add)(IKvTestAuto* self, LONG a, LONG b, LONG* sum);
} IKvTestAutoVtbl;
struct IKvTestAuto {
  const IKvTestAutoVtbl* lpVtbl;
};

// Exported besides DllGetClassObject and DllCanUnloadNow: the number of
// the library's objects still alive, so that a test can see every
// reference it took given back.
typedef LONG(WINAPI* KvTestAutoLiveObjectsFn)(void);
#define KVTESTAUTO_LIVE_OBJECTS "KvTestAuto_LiveObjects"
