/* The database interface: the transaction block that carries every request
 * to a DBMS driver library, the records that cross between the runtime, the
 * drivers and the engine (describe columns, select-info columns, parameter
 * descriptors, DBParm entries, statement-cache entries), and the DBI_
 * operations. The drivers read and write these records in place, so every
 * offset is fixed and checked here. The request codes are generated from
 * runtime/dbi/dbrequests.table into dbi_request_codes.h. */
#ifndef KV_KVDBI_H
#define KV_KVDBI_H

#include <windef.h>

#include "kvapi.h"
#include "kvstg.h"
#include "shdec.h"
#include "shdt.h"
#include "shlist.h"

#ifdef __cplusplus
#define KVDBI_OFFSET(type, field, at) static_assert(__builtin_offsetof(type, field) == at, #type "." #field " at " #at)
#define KVDBI_SIZE(type, n) static_assert(sizeof(type) == n, #type " is " #n " bytes")
#else
#define KVDBI_OFFSET(type, field, at)
#define KVDBI_SIZE(type, n)
#endif

struct DBI_TRANSACTION;
/* The single entry point of a driver library: the block is its one argument. */
typedef int(KVAPI* DBI_ENTRY)(struct DBI_TRANSACTION* t);

#pragma pack(push, 1)

/* The transaction block: 628 bytes, packed, zero-filled from the caller's
 * pool. Argument words hold numbers or pointers as the request defines. */
typedef struct DBI_TRANSACTION {
  char message[255];          /* 0: message of the last request; empty = none */
  int32_t request;            /* 255: DBI_REQUEST code */
  int32_t error;              /* 259: 0, 1, 2 success; 999 the runtime's own failure */
  DWORD dbhandle;             /* 263: the driver's connection handle */
  DWORD result;               /* 267: the request's answer */
  DBI_ENTRY entry;            /* 271: the driver's entry point */
  HMODULE module;             /* 275: the bound driver library */
  char dbms[128];             /* 279: the DBMS value, at most 127 characters */
  char* logid;                /* 407 */
  char* servername;           /* 411 */
  char* logpass;              /* 415 */
  DWORD arga;                 /* 419: argument A (statement text mostly) */
  char* database;             /* 423 */
  char* dbpass;               /* 427 */
  char* userid;               /* 431 */
  char* lock;                 /* 435 */
  char* dbparm;               /* 439 */
  DWORD argb;                 /* 443 */
  DWORD argc;                 /* 447 */
  DWORD argd;                 /* 451 */
  DWORD arge;                 /* 455 */
  DWORD argf;                 /* 459 */
  DWORD argg;                 /* 463 */
  DWORD argh;                 /* 467 */
  SH_LIST* columns;           /* 471: described columns (DBI_COLUMN) */
  DWORD selbuf2;              /* 475: select-buffer argument 2 */
  DWORD selbuf1;              /* 479: select-buffer argument 1 */
  DWORD stmtarg;              /* 483: statement argument (requests 88, 224) */
  DWORD owner;                /* 487: owner of catalogue requests */
  void* formathash;           /* 491 */
  void* validhash;            /* 495 */
  void* edithash;             /* 499 */
  int32_t dbcode;             /* 503: DBMS error code; read as sqlcode */
  KVSTG_POOL* pool;           /* 507 */
  char* ownedtext511;         /* 511: freed when the block ends */
  SH_LIST* syntax;            /* 515: statement texts of syntax requests */
  DWORD driverstate;          /* 519: the driver's own word for this block */
  BYTE reserved523[4];        /* 523 */
  DWORD cursorstate;          /* 527 */
  BYTE reserved531[7];        /* 531 */
  BYTE nodelimit;             /* 538 */
  BYTE reserved539[2];        /* 539 */
  BYTE blobread;              /* 541: 1 while the embedded-SQL blob read runs */
  char* returntext;           /* 542: copied into sqlreturndata */
  char* ownedtext546;         /* 546: copied into clones */
  BYTE dialogoption;          /* 550 */
  BYTE nocatalogue;           /* 551 */
  DWORD flags;                /* 552: DBI_FLAG_* */
  KVSTG_SUBPOOL* subpool;     /* 556: list sub-pool (statement cache, RPC records) */
  struct DBI_SQLCACHE* cache; /* 560 */
  struct DBI_TRANSACTION* parent; /* 564: the block a clone was made from */
  void* typelist;             /* 568: cached answer of the DBMS type list */
  BYTE describemode;          /* 572 */
  BYTE reserved573;           /* 573 */
  BYTE syntaxonly;            /* 574 */
  BYTE tlcacheuser;           /* 575: the table-list cache file holds the user tables */
  BYTE tlcachesystem;         /* 576: ... the system tables */
  BYTE commitondisconnect;    /* 577 */
  BYTE aliasdelimiter;        /* 578 */
  DWORD tlcachelifetime;      /* 579 */
  DWORD tlcachetime;          /* 583 */
  char* tlcachefile;          /* 587 */
  void* session;              /* 591: the runtime context that connected */
  struct DBI_TRANSACTION* blobconnection; /* 595 */
  BYTE busy;                  /* 599: a pipeline run moves rows through the block */
  BYTE endpending;            /* 600: disconnected while busy: ends when the run returns */
  BYTE reserved601[9];        /* 601 */
  char* ownedtext610;         /* 610: freed when the block ends, cleared in clones */
  BYTE reserved614[2];        /* 614 */
  DWORD txnhanded;            /* 616: a vote went to the transaction server */
  DWORD usecontextobject;     /* 620 */
  DWORD cloneword;            /* 624 */
} DBI_TRANSACTION;

/* Flags of a block (offset 552). */
#define DBI_FLAG_OWN_INSTANCE 0x1000u /* the block holds its own library reference */
#define DBI_FLAG_FORCE_DIALOG 0x04u

/* Error codes of the block that the runtime and the drivers write. */
#define DBI_ERROR_NO_MORE_ROWS 1
#define DBI_ERROR_RUNTIME 999
#define DBI_DBCODE_NO_DATA 100
#define DBI_DBCODE_FAILED (-1)

/* The describe column record: 361 bytes from the block's pool, one per result
 * column of a describe (requests 22 and 30), in the column list at 471.
 * Texts are owned by the record. */
typedef struct DBI_COLUMN {
  char* name;            /* 0: column name */
  DWORD reserved4;       /* 4 */
  char* tabletext;       /* 8: the described table (qualifier) */
  char* sqlname;         /* 12: the name as the DBMS writes it; kept by the cache */
  /* 16-43: the type description, kept by the statement cache. */
  DWORD type;            /* 16: DBI_TYPE_* code */
  DWORD length;          /* 20: buffer length of a value (texts: bytes with terminator) */
  DWORD scale;           /* 24 */
  DWORD displaywidth;    /* 28: 0 = none */
  DWORD nulls;           /* 32: DBI_NULLS_ALLOWED or DBI_NULLS_NOT_ALLOWED */
  DWORD nativetype;      /* 36: the DBMS's own type id */
  DWORD precision;       /* 40 */
  char* nativetypetext;  /* 44: the DBMS's type name */
  DWORD reserved48;      /* 48 */
  char* initialvalue;    /* 52 */
  DWORD reserved56[2];   /* 56 */
  char* displayformat;   /* 64 */
  DWORD reserved68[3];   /* 68 */
  char* label;           /* 80 */
  char* heading;         /* 84 */
  DWORD colflags;        /* 88: DBI_COLFLAG_*; kept by the cache */
  DWORD position;        /* 92: 1-based position in the result; kept by the cache */
  BYTE* valuebuffer;     /* 96: set by the caller: indicator (int32) then the value */
  void* table;           /* 100: table record of the column's table; may be shared */
  DWORD valuesize;       /* 104: bytes at valuebuffer + 4 */
  DWORD reserved108;     /* 108 */
  DWORD updatable;       /* 112: kept by the cache */
  DWORD keycolumn;       /* 116: kept by the cache */
  BYTE reserved120[2];   /* 120 */
  DWORD alignment;       /* 122: kept by the cache */
  char tablename[133];   /* 126: the column's table name in place */
  char* validation;      /* 259 */
  DWORD reserved263[2];  /* 263 */
  char* validationmsg;   /* 271 */
  char* editstyle;       /* 275 */
  char* headingtext;     /* 279 */
  char* formatname;      /* 283: the display format's catalogue name, kept by the merge of extended attributes */
  DWORD reserved287[4];  /* 287 */
  char* tag;             /* 303 */
  BYTE reserved307[54];  /* 307 */
} DBI_COLUMN;

/* Column type codes of describe records, select-info columns and
 * parameter descriptors. */
#define DBI_TYPE_CHAR 1
#define DBI_TYPE_VARCHAR 2
#define DBI_TYPE_DOUBLE 3
#define DBI_TYPE_DECIMAL 4
#define DBI_TYPE_LONG 5
#define DBI_TYPE_INT 6
#define DBI_TYPE_DATE 7
#define DBI_TYPE_TIME 8
#define DBI_TYPE_DATETIME 9
#define DBI_TYPE_SMALLINT 11
#define DBI_TYPE_STRING 14
#define DBI_TYPE_BIT 16
#define DBI_TYPE_MONEY 17
#define DBI_TYPE_TIMESTAMP 18
#define DBI_TYPE_UINT 19
#define DBI_TYPE_ULONG 20
#define DBI_TYPE_REAL 21
#define DBI_TYPE_LONG4 22
#define DBI_TYPE_BLOB 15 /* remote procedure parameters */

#define DBI_NULLS_ALLOWED 20
#define DBI_NULLS_NOT_ALLOWED 21
#define DBI_COLFLAG_EXPRESSION 0x01u
#define DBI_COLFLAG_BLOB 0x02u

/* A select-info column record: 68 bytes, one per select item, filled by
 * request 54 and bound by request 55 (first argument at 479 the array, second
 * at 475 the count). */
typedef struct DBI_SELECT_INFO {
  BYTE* data;        /* 0: the column's data buffer */
  int32_t* indicator; /* 4: -1 NULL, else 0 or the full length of a cut text */
  DWORD length;      /* 8: bytes of the data buffer */
  DWORD type;        /* 12: DBI_TYPE_* code to deliver */
  DWORD described;   /* 16: the type the driver described */
  DWORD scale;       /* 20 */
  DWORD nulls;       /* 24 */
  char name[40];     /* 28: the column's name, cut to 39 bytes */
} DBI_SELECT_INFO;

/* A parameter descriptor: 98 bytes, zero-filled; the lists of requests 224
 * and 243 to 246 hold them. */
typedef struct DP_PARAM {
  BYTE* value;         /* 0: value buffer */
  int32_t indicator;   /* 4: -1 NULL, else 0 or the text length */
  DWORD textlength;    /* 8 */
  DWORD zero12;        /* 12 */
  DWORD type;          /* 16: DBI_TYPE_* bind type */
  DWORD nativetype;    /* 20 */
  char name[46];       /* 24: placeholder name ":n" */
  DWORD width;         /* 70 */
  DWORD scale;         /* 74 */
  DWORD capacity;      /* 78: bytes of the value buffer */
  DWORD maxlength;     /* 82 */
  BYTE zero86[12];     /* 86: a second buffer word at 86 */
} DP_PARAM;

/* A DBParm entry: 44 bytes, in text order in the parsed list. */
typedef struct DBI_PARM {
  char* key;     /* 0: never null */
  char* value;   /* 4: a quoted value; null for a number or no value */
  int32_t number; /* 8 */
  BYTE zero[32]; /* 12 */
} DBI_PARM;

/* The connect record of DBI_DialogConnect, owned by the caller. */
typedef struct DBI_CONNECT_RECORD {
  DWORD reserved0;
  char* dbms;          /* 4 */
  char* servername;    /* 8 */
  char* logid;         /* 12 */
  char* logpass;       /* 16 */
  char* database;      /* 20 */
  char* userid;        /* 24 */
  char* dbpass;        /* 28 */
  BYTE reserved32[10]; /* 32 */
  char* lock;          /* 42 */
  char* dbparm;        /* 46 */
  KVSTG_POOL* pool;    /* 50 */
  BYTE dialogoption;   /* 54 */
  BYTE nocatalogue;    /* 55 */
} DBI_CONNECT_RECORD;

/* The remote procedure call record: 72 bytes from the list sub-pool. */
typedef struct DBI_RPC_RECORD {
  DWORD b;             /* 0 */
  DWORD reserved4;
  DWORD c;             /* 8 */
  DWORD reserved12;
  DWORD a;             /* 16 */
  BYTE reserved20[52];
} DBI_RPC_RECORD;

/* A parameter of a remote procedure call: 72 bytes from the block's pool,
 * in argument order in the list that request 248 carries at 447. */
typedef struct DBI_RPC_PARAM {
  BYTE* value;          /* 0: value buffer */
  int32_t indicator;    /* 4: -1 NULL */
  DWORD length;         /* 8: bytes of texts, decimal texts, blobs, dates and times */
  DWORD scale;          /* 12: a decimal's places */
  DWORD type;           /* 16: DBI_TYPE_* code */
  BYTE reserved20[20];  /* 20 */
  uint16_t byref;       /* 40: 1 when passed by reference */
  uint16_t array;       /* 42: 1 for an array */
  uint16_t reserved44;  /* 44 */
  uint16_t dectext;     /* 46: 1 when a decimal is passed as text */
  void* writeback;      /* 48: the write-back record of a by-reference argument */
  DWORD count;          /* 52: elements of an array */
  DWORD reserved56;     /* 56 */
  void* indicators;     /* 60: per-element indicators of an array */
  void* lengths;        /* 64: per-element lengths of an array */
  DWORD reserved68;     /* 68 */
} DBI_RPC_PARAM;

/* The capability record that request 249 fills (argument at 447): 16-bit
 * words by index. */
typedef struct DBI_RPC_CAPS {
  uint16_t word[12];
} DBI_RPC_CAPS;
#define DBI_RPC_CAP_ARRAYS 0
#define DBI_RPC_CAP_INDICATOR_ARRAYS 1
#define DBI_RPC_CAP_LENGTH_ARRAYS 2
#define DBI_RPC_CAP_BLOBS 4
#define DBI_RPC_CAP_BLOB_LIMIT 5
#define DBI_RPC_CAP_ARRAY_LIMIT 6
#define DBI_RPC_CAP_MAX_BLOB 8
#define DBI_RPC_CAP_MAX_ARRAY 9
#define DBI_RPC_CAP_INDICATOR_SIZE 10
#define DBI_RPC_CAP_LENGTH_SIZE 11

/* A statement-cache entry: 30 bytes from the list sub-pool. */
typedef struct DBI_SQLCACHE_ENTRY {
  char* sql;           /* 0: the text without its leading blanks */
  SH_LIST* columns;    /* 4: DBI_SQLCACHE_COLUMN records or null */
  DWORD reserved8;     /* 8 */
  DWORD statement;     /* 12: the driver's statement handle */
  DWORD uses;          /* 16: hits of this entry */
  BYTE reserved20[10]; /* 20 */
} DBI_SQLCACHE_ENTRY;

/* A cached describe column: 64 bytes. */
typedef struct DBI_SQLCACHE_COLUMN {
  char* name;          /* 0: describe offset 0 */
  char* sqlname;       /* 4: describe offset 12 */
  DWORD type[7];       /* 8: describe offsets 16 to 43 */
  DWORD colflags;      /* 36: describe 88 */
  DWORD position;      /* 40: describe 92 */
  DWORD updatable;     /* 44: describe 112 */
  DWORD keycolumn;     /* 48: describe 116 */
  DWORD alignment;     /* 52: describe 122 */
  BYTE zero[8];        /* 56 */
} DBI_SQLCACHE_COLUMN;

#pragma pack(pop)

/* The statement cache of a block (offset 560). */
typedef struct DBI_SQLCACHE {
  SH_LIST* entries; /* most recently returned first */
  DWORD limit;      /* the "SQLCache" number */
  DWORD hits;
  DWORD misses;
  DWORD reserved;
} DBI_SQLCACHE;

/* A blob as the interface passes it: the length, then the bytes. */
typedef struct DBI_BLOB {
  DWORD length;
  BYTE data[1];
} DBI_BLOB;

KVDBI_SIZE(DBI_TRANSACTION, 628);
KVDBI_OFFSET(DBI_TRANSACTION, request, 255);
KVDBI_OFFSET(DBI_TRANSACTION, error, 259);
KVDBI_OFFSET(DBI_TRANSACTION, dbhandle, 263);
KVDBI_OFFSET(DBI_TRANSACTION, result, 267);
KVDBI_OFFSET(DBI_TRANSACTION, entry, 271);
KVDBI_OFFSET(DBI_TRANSACTION, module, 275);
KVDBI_OFFSET(DBI_TRANSACTION, dbms, 279);
KVDBI_OFFSET(DBI_TRANSACTION, logid, 407);
KVDBI_OFFSET(DBI_TRANSACTION, servername, 411);
KVDBI_OFFSET(DBI_TRANSACTION, logpass, 415);
KVDBI_OFFSET(DBI_TRANSACTION, arga, 419);
KVDBI_OFFSET(DBI_TRANSACTION, database, 423);
KVDBI_OFFSET(DBI_TRANSACTION, dbpass, 427);
KVDBI_OFFSET(DBI_TRANSACTION, userid, 431);
KVDBI_OFFSET(DBI_TRANSACTION, lock, 435);
KVDBI_OFFSET(DBI_TRANSACTION, dbparm, 439);
KVDBI_OFFSET(DBI_TRANSACTION, argb, 443);
KVDBI_OFFSET(DBI_TRANSACTION, argc, 447);
KVDBI_OFFSET(DBI_TRANSACTION, argd, 451);
KVDBI_OFFSET(DBI_TRANSACTION, arge, 455);
KVDBI_OFFSET(DBI_TRANSACTION, argf, 459);
KVDBI_OFFSET(DBI_TRANSACTION, argg, 463);
KVDBI_OFFSET(DBI_TRANSACTION, argh, 467);
KVDBI_OFFSET(DBI_TRANSACTION, columns, 471);
KVDBI_OFFSET(DBI_TRANSACTION, selbuf2, 475);
KVDBI_OFFSET(DBI_TRANSACTION, selbuf1, 479);
KVDBI_OFFSET(DBI_TRANSACTION, stmtarg, 483);
KVDBI_OFFSET(DBI_TRANSACTION, owner, 487);
KVDBI_OFFSET(DBI_TRANSACTION, formathash, 491);
KVDBI_OFFSET(DBI_TRANSACTION, validhash, 495);
KVDBI_OFFSET(DBI_TRANSACTION, edithash, 499);
KVDBI_OFFSET(DBI_TRANSACTION, dbcode, 503);
KVDBI_OFFSET(DBI_TRANSACTION, pool, 507);
KVDBI_OFFSET(DBI_TRANSACTION, ownedtext511, 511);
KVDBI_OFFSET(DBI_TRANSACTION, syntax, 515);
KVDBI_OFFSET(DBI_TRANSACTION, driverstate, 519);
KVDBI_OFFSET(DBI_TRANSACTION, cursorstate, 527);
KVDBI_OFFSET(DBI_TRANSACTION, busy, 599);
KVDBI_OFFSET(DBI_TRANSACTION, nodelimit, 538);
KVDBI_OFFSET(DBI_TRANSACTION, blobread, 541);
KVDBI_OFFSET(DBI_TRANSACTION, returntext, 542);
KVDBI_OFFSET(DBI_TRANSACTION, ownedtext546, 546);
KVDBI_OFFSET(DBI_TRANSACTION, dialogoption, 550);
KVDBI_OFFSET(DBI_TRANSACTION, nocatalogue, 551);
KVDBI_OFFSET(DBI_TRANSACTION, flags, 552);
KVDBI_OFFSET(DBI_TRANSACTION, subpool, 556);
KVDBI_OFFSET(DBI_TRANSACTION, cache, 560);
KVDBI_OFFSET(DBI_TRANSACTION, parent, 564);
KVDBI_OFFSET(DBI_TRANSACTION, typelist, 568);
KVDBI_OFFSET(DBI_TRANSACTION, describemode, 572);
KVDBI_OFFSET(DBI_TRANSACTION, syntaxonly, 574);
KVDBI_OFFSET(DBI_TRANSACTION, tlcacheuser, 575);
KVDBI_OFFSET(DBI_TRANSACTION, commitondisconnect, 577);
KVDBI_OFFSET(DBI_TRANSACTION, aliasdelimiter, 578);
KVDBI_OFFSET(DBI_TRANSACTION, tlcachelifetime, 579);
KVDBI_OFFSET(DBI_TRANSACTION, tlcachetime, 583);
KVDBI_OFFSET(DBI_TRANSACTION, tlcachefile, 587);
KVDBI_OFFSET(DBI_TRANSACTION, session, 591);
KVDBI_OFFSET(DBI_TRANSACTION, blobconnection, 595);
KVDBI_OFFSET(DBI_TRANSACTION, ownedtext610, 610);
KVDBI_OFFSET(DBI_TRANSACTION, txnhanded, 616);
KVDBI_OFFSET(DBI_TRANSACTION, usecontextobject, 620);
KVDBI_OFFSET(DBI_TRANSACTION, cloneword, 624);

KVDBI_SIZE(DBI_COLUMN, 361);
KVDBI_OFFSET(DBI_COLUMN, tabletext, 8);
KVDBI_OFFSET(DBI_COLUMN, sqlname, 12);
KVDBI_OFFSET(DBI_COLUMN, type, 16);
KVDBI_OFFSET(DBI_COLUMN, nativetypetext, 44);
KVDBI_OFFSET(DBI_COLUMN, initialvalue, 52);
KVDBI_OFFSET(DBI_COLUMN, displayformat, 64);
KVDBI_OFFSET(DBI_COLUMN, label, 80);
KVDBI_OFFSET(DBI_COLUMN, heading, 84);
KVDBI_OFFSET(DBI_COLUMN, colflags, 88);
KVDBI_OFFSET(DBI_COLUMN, position, 92);
KVDBI_OFFSET(DBI_COLUMN, valuebuffer, 96);
KVDBI_OFFSET(DBI_COLUMN, table, 100);
KVDBI_OFFSET(DBI_COLUMN, updatable, 112);
KVDBI_OFFSET(DBI_COLUMN, keycolumn, 116);
KVDBI_OFFSET(DBI_COLUMN, alignment, 122);
KVDBI_OFFSET(DBI_COLUMN, tablename, 126);
KVDBI_OFFSET(DBI_COLUMN, validation, 259);
KVDBI_OFFSET(DBI_COLUMN, validationmsg, 271);
KVDBI_OFFSET(DBI_COLUMN, editstyle, 275);
KVDBI_OFFSET(DBI_COLUMN, headingtext, 279);
KVDBI_OFFSET(DBI_COLUMN, formatname, 283);
KVDBI_OFFSET(DBI_COLUMN, tag, 303);

KVDBI_SIZE(DBI_SELECT_INFO, 68);
KVDBI_OFFSET(DBI_SELECT_INFO, indicator, 4);
KVDBI_OFFSET(DBI_SELECT_INFO, length, 8);
KVDBI_OFFSET(DBI_SELECT_INFO, type, 12);
KVDBI_OFFSET(DBI_SELECT_INFO, name, 28);

KVDBI_SIZE(DP_PARAM, 98);
KVDBI_OFFSET(DP_PARAM, indicator, 4);
KVDBI_OFFSET(DP_PARAM, textlength, 8);
KVDBI_OFFSET(DP_PARAM, type, 16);
KVDBI_OFFSET(DP_PARAM, nativetype, 20);
KVDBI_OFFSET(DP_PARAM, name, 24);
KVDBI_OFFSET(DP_PARAM, width, 70);
KVDBI_OFFSET(DP_PARAM, scale, 74);
KVDBI_OFFSET(DP_PARAM, capacity, 78);
KVDBI_OFFSET(DP_PARAM, maxlength, 82);
KVDBI_OFFSET(DP_PARAM, zero86, 86);

KVDBI_SIZE(DBI_PARM, 44);
KVDBI_OFFSET(DBI_PARM, value, 4);
KVDBI_OFFSET(DBI_PARM, number, 8);

KVDBI_SIZE(DBI_CONNECT_RECORD, 56);
KVDBI_OFFSET(DBI_CONNECT_RECORD, dbms, 4);
KVDBI_OFFSET(DBI_CONNECT_RECORD, dbpass, 28);
KVDBI_OFFSET(DBI_CONNECT_RECORD, lock, 42);
KVDBI_OFFSET(DBI_CONNECT_RECORD, dbparm, 46);
KVDBI_OFFSET(DBI_CONNECT_RECORD, pool, 50);
KVDBI_OFFSET(DBI_CONNECT_RECORD, dialogoption, 54);
KVDBI_OFFSET(DBI_CONNECT_RECORD, nocatalogue, 55);

KVDBI_SIZE(DBI_RPC_RECORD, 72);
KVDBI_SIZE(DBI_RPC_PARAM, 72);
KVDBI_OFFSET(DBI_RPC_PARAM, type, 16);
KVDBI_OFFSET(DBI_RPC_PARAM, byref, 40);
KVDBI_OFFSET(DBI_RPC_PARAM, array, 42);
KVDBI_OFFSET(DBI_RPC_PARAM, dectext, 46);
KVDBI_OFFSET(DBI_RPC_PARAM, writeback, 48);
KVDBI_OFFSET(DBI_RPC_PARAM, count, 52);
KVDBI_OFFSET(DBI_RPC_PARAM, indicators, 60);
KVDBI_OFFSET(DBI_RPC_PARAM, lengths, 64);
KVDBI_OFFSET(DBI_RPC_RECORD, c, 8);
KVDBI_OFFSET(DBI_RPC_RECORD, a, 16);

KVDBI_SIZE(DBI_SQLCACHE_ENTRY, 30);
KVDBI_OFFSET(DBI_SQLCACHE_ENTRY, statement, 12);
KVDBI_OFFSET(DBI_SQLCACHE_ENTRY, uses, 16);
KVDBI_SIZE(DBI_SQLCACHE_COLUMN, 64);
KVDBI_OFFSET(DBI_SQLCACHE_COLUMN, colflags, 36);
KVDBI_OFFSET(DBI_SQLCACHE_COLUMN, alignment, 52);
KVDBI_SIZE(DBI_SQLCACHE, 20);

KV_BEGIN_C

/* Driver binding and the block. */
KVEXPORT int KVAPI DBI_LibraryName(KVSTG_POOL* pool, DWORD flags, char* buffer, const char* dbms, const char* dbparm);
KVEXPORT DBI_ENTRY KVAPI KVGetDBIProc(char* library, HMODULE module);
KVEXPORT HMODULE KVAPI DBI_LoadDBInterface(const char* file, DWORD* flags);
KVEXPORT int KVAPI DBI_FreeDBInterface(HMODULE module, DWORD flags);
KVEXPORT DBI_TRANSACTION* KVAPI DBI_NewTransaction(KVSTG_POOL* pool, const char* dbms, const char* servername,
                                                    const char* logid, const char* logpass, const char* dbparm,
                                                    DWORD flags);
KVEXPORT int KVAPI DBI_DummyConnect(KVSTG_POOL* pool, DWORD flags, const char* dbms, const char* dbparm,
                                    DBI_TRANSACTION** out);
KVEXPORT int KVAPI DBI_AttrInfo(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_DatabaseInfo(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_ErrorSQL(const DBI_TRANSACTION* t);

/* Connections and DBParm. */
KVEXPORT int KVAPI DBI_LogIn(KVSTG_POOL* pool, const char* dbms, const char* servername, const char* logid,
                             const char* logpass, const char* dbparm, DBI_TRANSACTION** out);
KVEXPORT int KVAPI DBI_Connect(DBI_TRANSACTION* t, const char* database, const char* userid, const char* dbpass,
                               const char* lock);
KVEXPORT int KVAPI DBI_DialogConnect(DBI_CONNECT_RECORD* record, DWORD flags, DBI_TRANSACTION** out);
KVEXPORT int KVAPI DBI_GetBlobConnect(DBI_TRANSACTION* t, DBI_TRANSACTION** out);
KVEXPORT int KVAPI DBI_Disconnect(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_TerminateSQL(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_ParseParms(DBI_TRANSACTION* t, SH_LIST** out);
KVEXPORT int KVAPI DBI_GetParm(DBI_TRANSACTION* t, SH_LIST* list, const char* key, DBI_PARM** out);
KVEXPORT int KVAPI DBI_FreeParmList(DBI_TRANSACTION* t, SH_LIST** list);
KVEXPORT int KVAPI DBI_YesTrue1(const DBI_PARM* entry);
KVEXPORT int KVAPI DBI_NewDBParm(DBI_TRANSACTION* t, const char* dbparm);
KVEXPORT int KVAPI DBI_ReplaceDbParm(DBI_TRANSACTION* t, const char* key, const char* value);
KVEXPORT int KVAPI DBI_ThreadSafeEnabled(int* flag);

/* Transactions. */
KVEXPORT int KVAPI DBI_StartTran(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_Commit(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_RollBack(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_Command_Tran(DBI_TRANSACTION* t, const char* sql);

/* Statements, cursors, fetches, blobs and procedure calls. */
KVEXPORT int KVAPI DBI_Prepare(DBI_TRANSACTION* t, const char* sql, int statement);
KVEXPORT int KVAPI DBI_PrepareWithParms(DBI_TRANSACTION* t, const char* sql, SH_LIST* parms, const char* statement);
KVEXPORT int KVAPI DBI_Describe(DBI_TRANSACTION* t, int statement, SH_LIST** columns);
KVEXPORT int KVAPI DBI_Execute(DBI_TRANSACTION* t, int bind, const char* sql);
KVEXPORT int KVAPI DBI_DynamicBind(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FetchNext(DBI_TRANSACTION* t, DWORD* answer);
KVEXPORT int KVAPI DBI_RuntimeExecute(DBI_TRANSACTION* t, const char* statement, int procedure, const char* sql);
KVEXPORT int KVAPI DBI_RuntimeFetchNext(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_MKorvFetchNext(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FetchFirst(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FetchPrev(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FetchRandom(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FetchRelative(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FetchLast(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_GetNextResultSet(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_Step(DBI_TRANSACTION* t, const char* sql);
KVEXPORT int KVAPI DBI_Parse(DBI_TRANSACTION* t, const char* sql);
KVEXPORT int KVAPI DBI_GetSelectItems(DBI_TRANSACTION* t, DWORD* answer);
KVEXPORT int KVAPI DBI_GetSelectInfo(DBI_TRANSACTION* t, DBI_SELECT_INFO* columns, DWORD count);
KVEXPORT int KVAPI DBI_BindSelectBuffer(DBI_TRANSACTION* t, DBI_SELECT_INFO* columns, DWORD count);
KVEXPORT HRESULT KVAPI DBI_GetDriverObjects(DBI_TRANSACTION* t, DWORD first, void* second);
KVEXPORT int KVAPI DBI_Rows(DBI_TRANSACTION* t, DWORD* count);
KVEXPORT int KVAPI DBI_Cancel(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_GetTimestamp(DBI_TRANSACTION* t, DWORD* answer);
KVEXPORT int KVAPI DBI_GetIdentityValue(DBI_TRANSACTION* t, DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, short f,
                                        DWORD* answer);
KVEXPORT int KVAPI DBI_DBHandle(DBI_TRANSACTION* t, short kind, DWORD* handle);
KVEXPORT int KVAPI DBI_ProcPrepare(DBI_TRANSACTION* t, const char* call, int statement);
KVEXPORT int KVAPI DBI_ProcDescribe(DBI_TRANSACTION* t, const char* procedure, SH_LIST** list);
KVEXPORT int KVAPI DBI_ReadBlob(DBI_TRANSACTION* t, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* column,
                                const char* table, const char* statement, DWORD* answer);
KVEXPORT int KVAPI DBI_WriteBlob(DBI_TRANSACTION* t, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* column,
                                 const char* table, const char* statement, const DBI_BLOB* blob);
KVEXPORT int KVAPI DBI_RPC_DoCall(DBI_TRANSACTION* t, DWORD first, DWORD second, DWORD a, DWORD b, DWORD c);
KVEXPORT int KVAPI DBI_DescribeInput(DBI_TRANSACTION* t, const char* sql);
KVEXPORT int KVAPI DBI_DescribeOutput(DBI_TRANSACTION* t, const char* sql);
KVEXPORT int KVAPI DBI_CursorConnect(DBI_TRANSACTION* t, DBI_TRANSACTION** cursor);
KVEXPORT int KVAPI DBI_RZCursorConnect(DBI_TRANSACTION* t, DBI_TRANSACTION** cursor);
KVEXPORT int KVAPI DBI_CleanUpColumnList(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_ReleaseInputParms(DBI_TRANSACTION* t, SH_LIST** list);

/* The statement cache. */
KVEXPORT int KVAPI DBI_SQLCacheBegin(DBI_TRANSACTION* t, DWORD limit, DBI_SQLCACHE** out);
KVEXPORT int KVAPI DBI_SQLCacheEnd(DBI_TRANSACTION* t, DBI_SQLCACHE* cache);
KVEXPORT int KVAPI DBI_SQLCacheFlushEntries(DBI_TRANSACTION* t, SH_LIST** list);
KVEXPORT int KVAPI DBI_SQLCacheDiscardEntry(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry, int free_entry);
KVEXPORT int KVAPI DBI_SQLCacheRegisterSQLStatement(DBI_TRANSACTION* t, const char* sql, DWORD statement,
                                                    DBI_SQLCACHE_ENTRY** out);
KVEXPORT int KVAPI DBI_SQLCacheRegisterDescribe(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry, SH_LIST* columns);
KVEXPORT int KVAPI DBI_SQLCacheRequestSqlStatement(DBI_TRANSACTION* t, DBI_SQLCACHE* cache, const char* sql,
                                                   DBI_SQLCACHE_ENTRY** out);
KVEXPORT SH_LIST* KVAPI DBI_SQLCacheRequestDescribe(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry);
KVEXPORT int KVAPI DBI_SQLCacheMakeSQLStatementAvailable(DBI_TRANSACTION* t, DBI_SQLCACHE_ENTRY* entry,
                                                         DBI_SQLCACHE* cache);
KVEXPORT int KVAPI DBI_SQLCacheSetSelectCacheSize(DBI_TRANSACTION* t);
KVEXPORT const char* KVAPI DBI_SQLCacheStatistics(DBI_TRANSACTION* t, int store);

/* Literal texts the drivers make. */
KVEXPORT int KVAPI DBI_DateString(DBI_TRANSACTION* t, const SH_TIME* value, char** text);
KVEXPORT int KVAPI DBI_DecimalString(DBI_TRANSACTION* t, const SH_DEC* value);
KVEXPORT int KVAPI DBI_NumericString(DBI_TRANSACTION* t, char* text, short scale, char separator, int ask,
                                     int second);

KV_END_C

#endif
