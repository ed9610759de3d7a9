/* Result sets over ADO record sets: the adapter that serves the result-set
 * interface from a record set (and builds a disconnected record set from
 * any result set through the data factory), the type maps between the two,
 * and the date form ADO uses. Private to the OLE module. */
#ifndef KV_OLE_ADO_LOCAL_H
#define KV_OLE_ADO_LOCAL_H

#include <stdint.h>

#include <oleauto.h>

#include "kvapi.h"
#include "kvresultset.h"

KV_BEGIN_C

typedef struct KvAdoResultSet KvAdoResultSet;
typedef struct KvAdoResultSetVtbl {
  IResultSetVtbl results; /* the result-set interface's thirteen */
  void(STDMETHODCALLTYPE* Destroy)(KvAdoResultSet* self);
  /* Replaces what *out holds (released) by the record set with a new
   * reference (null when none is held); S_OK. */
  HRESULT(STDMETHODCALLTYPE* GetRecordSet)(KvAdoResultSet* self, IDispatch** out);
  /* Releases the record set held, then holds the argument's IDispatch; that
   * query's HRESULT. */
  HRESULT(STDMETHODCALLTYPE* SetRecordSet)(KvAdoResultSet* self, IUnknown* recordset);
  /* The held record set's IDispatch; E_POINTER when none is held. */
  HRESULT(STDMETHODCALLTYPE* GetDispatch)(KvAdoResultSet* self, IDispatch** out);
} KvAdoResultSetVtbl;
struct KvAdoResultSet {
  const KvAdoResultSetVtbl* lpVtbl;
  volatile LONG refs;   /* 0 after construction */
  IDispatch* recordset; /* one reference, or null */
};

/* Answered by every adapter besides IUnknown and the result-set
 * interface. */
extern const IID IID_KvAdoResultSet;
/* The record-set interface of ADO; the data space's interface. */
extern const IID IID_KvAdoRecordset;
extern const IID IID_KvAdoDataSpace;

/* A new adapter holding no record set, its count 0; null without memory. */
KvAdoResultSet* KvAdoNewResultSet(void);

/* The record set for a result set handed to an automation call: an
 * adapter's own, else one built from the rows; *out released and replaced
 * (a new reference, null on failure). */
HRESULT KvResultSetToRecordset(IResultSet* source, IDispatch** out);

/* A new record set of the source's columns (named "col<n>" where the source
 * gives no name) from the data factory, and the source's rows copied into
 * it. */
HRESULT KvAdoCreateRecordset(IResultSet* source, IDispatch** out);
HRESULT KvAdoFillRows(IDispatch* recordset, IResultSet* source);

/* ADO's data type codes and the result sets' value type codes. */
uint16_t KvAdoTypeToValueType(uint16_t ado_type);
uint16_t KvValueTypeToAdoType(uint16_t value_type);
/* Whether the code is one ADO defines. */
int KvAdoTypeIsKnown(uint16_t ado_type);

/* OLE automation dates (days from 1899-12-30, the time of day counting
 * forward also before it) and continuous Modified Julian Day numbers. */
double KvOleDateToMJD(double date);
double KvMJDToOleDate(double mjd);

/* Dispatch calls by name on a record set and its fields, with the
 * arguments in their order (the first first); the result is cleared
 * first. */
HRESULT KvAdoCall(IDispatch* object, const char* name, WORD flags, VARIANT* args, UINT count, VARIANT* result);

KV_END_C

#endif
