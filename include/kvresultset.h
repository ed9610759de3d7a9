/* The result-set interface: tabular data handed between components, a
 * reference-counted object whose operations report its row and column
 * counts, describe each column and give each item as a value object.
 * Rows and columns are counted from 1. Every part of the system that makes
 * or asks for result sets uses the one identifier below. */
#ifndef KV_KVRESULTSET_H
#define KV_KVRESULTSET_H

#include "kvtimevalue.h"
#include "kvunknwn.h"
#include "kvvalue.h"

/* Column type codes of the interface. */
#define KV_RS_TYPE_BAD 0
#define KV_RS_TYPE_INTEGER 1
#define KV_RS_TYPE_LONG 2
#define KV_RS_TYPE_REAL 3
#define KV_RS_TYPE_NUMBER 4
#define KV_RS_TYPE_DECIMAL 5
#define KV_RS_TYPE_CHAR 6
#define KV_RS_TYPE_BOOLEAN 7
#define KV_RS_TYPE_UINT 9
#define KV_RS_TYPE_ULONG 10
#define KV_RS_TYPE_BLOB 11
#define KV_RS_TYPE_DATE 12
#define KV_RS_TYPE_TIME 13
#define KV_RS_TYPE_DATETIME 14

typedef struct IResultSet IResultSet;
typedef struct IResultSetVtbl {
  KV_UNKNOWN_SLOTS(IResultSet);
  HRESULT(STDMETHODCALLTYPE* RowCount)(IResultSet* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* ColumnCount)(IResultSet* self, ULONG* out);
  /* Every out-argument may be null: the name (a new string object, null
   * for a nameless column), a second text of the column (null where the
   * source has none; the caller releases one it gets), the type code, the
   * size (a decimal's precision, else the bytes of a value) and a reserved
   * word (0). */
  HRESULT(STDMETHODCALLTYPE* DescribeColumn)(IResultSet* self, ULONG column, IValueString** name,
                                             IValueString** text, WORD* type, ULONG* size, ULONG* reserved);
  /* An item as a new value object; a null item gives null and S_OK. */
  HRESULT(STDMETHODCALLTYPE* ItemString)(IResultSet* self, ULONG row, ULONG column, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* ItemDateTime)(IResultSet* self, ULONG row, ULONG column, IValueDateTime** out);
  HRESULT(STDMETHODCALLTYPE* ItemDate)(IResultSet* self, ULONG row, ULONG column, IValueDate** out);
  HRESULT(STDMETHODCALLTYPE* ItemTime)(IResultSet* self, ULONG row, ULONG column, IValueTime** out);
  /* A numeric item: the value, and *null 1 for a null item. */
  HRESULT(STDMETHODCALLTYPE* ItemNumber)(IResultSet* self, ULONG row, ULONG column, double* out, ULONG* null);
  HRESULT(STDMETHODCALLTYPE* ItemDecimal)(IResultSet* self, ULONG row, ULONG column, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Unsupported)(IResultSet* self, void* argument);
} IResultSetVtbl;
struct IResultSet {
  const IResultSetVtbl* lpVtbl;
};

/* {3A7C9E41-58D2-4F06-B1E3-6C0D24A9F5B7} */
static const IID IID_IResultSet = {0x3A7C9E41, 0x58D2, 0x4F06, {0xB1, 0xE3, 0x6C, 0x0D, 0x24, 0xA9, 0xF5, 0xB7}};

#endif
