// kvtestado.dll: a record set of our own and the two classes that build
// one from column descriptions, for the result-set tests. No database
// stands behind it: rows live in the object.
//
// "RDS.DataSpace" answers IDispatch and the data-space interface
// (KVTESTADO_DATASPACE_IID); its one member:
//    1  CreateObject(progid, server)  method  a new object of the class of
//                                             the ProgID (in process)
// "RDSServer.DataFactory" answers IDispatch:
//    1  CreateRecordSet(columns)      method  a new, empty record set; the
//                                             argument is an array of
//                                             columns, each an array of
//                                             four: name, type, size,
//                                             nulls allowed
// A record set answers IDispatch and the record-set interface
// (KVTESTADO_RECORDSET_IID), both the same dispatch table:
//    1  RecordCount                   get     the rows added
//    2  Fields                        get     the columns (below)
//    3  Move(rows, start)             method  the current row: `rows` after
//                                             the first (start 1) or after
//                                             the current one (start 0 or
//                                             none); outside the rows
//                                             KVTESTADO_E_NO_RECORD
//    4  AddNew(names, values)         method  a new row of empty cells, the
//                                             current one; both arguments
//                                             omitted
// Its fields: 1 Count (get); 0 Item(index) (get) the field of a column
// from 0. A field: 1 Name, 2 Type, 3 DefinedSize (gets, from the column's
// description), 0 Value (get and put: the cell of the current row).
#pragma once

#include "oleauto.h"

// {6B7C0301-4B56-11D2-9E31-0060084B5670}
#define KVTESTADO_DATASPACE_CLSID_TEXT "{6B7C0301-4B56-11D2-9E31-0060084B5670}"
#define KVTESTADO_DATASPACE_PROGID "RDS.DataSpace"
// {6B7C0302-4B56-11D2-9E31-0060084B5670}
#define KVTESTADO_FACTORY_CLSID_TEXT "{6B7C0302-4B56-11D2-9E31-0060084B5670}"
#define KVTESTADO_FACTORY_PROGID "RDSServer.DataFactory"

// The interfaces a client asks for by identifier.
#define KVTESTADO_RECORDSET_IID_INIT {0x0000054F, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}}
#define KVTESTADO_DATASPACE_IID_INIT {0xBD96C556, 0x65A3, 0x11D0, {0x98, 0x3A, 0x00, 0xC0, 0x4F, 0xC2, 0x9E, 0x34}}

// Move to a row that does not exist.
#define KVTESTADO_E_NO_RECORD ((HRESULT)0x800A0BCDL)

// Exported besides DllGetClassObject and DllCanUnloadNow: the library's
// live objects, and what the last CreateRecordSet and CreateObject calls
// received, as text: one "name:type:size:nulls" per column, separated by
// '|' ("~" for a name that is no text), and "progid|server". Each copies
// at most `size` bytes with the terminating 0 and answers the length.
typedef LONG(WINAPI* KvTestAdoLiveObjectsFn)(void);
#define KVTESTADO_LIVE_OBJECTS "KvTestAdo_LiveObjects"
typedef LONG(WINAPI* KvTestAdoRecordFn)(char* out, LONG size);
#define KVTESTADO_COLUMNS "KvTestAdo_Columns"
#define KVTESTADO_CREATED "KvTestAdo_Created"
