/* The data pipeline of the database interface: the blocks that hold a read
 * pipeline definition (tables, columns, blobs, retrieval arguments), the
 * pipeline object with its status record, and the DP_ operations (the DBMS
 * type list and the records of the DDL requests are those of kvdbiddl.h).
 * The blocks keep their byte layout: the development tools read them in
 * place. */
#ifndef KV_KVDBIPIPE_H
#define KV_KVDBIPIPE_H

#include "kvdbi.h"
#include "kvdbicat.h"
#include "kvdbiddl.h"

#pragma pack(push, 1)

/* One column of a pipeline table or blob: 94 bytes. */
typedef struct DP_COLUMN {
  char* rawname;       /* 0: the name as the syntax gives it */
  char* name;          /* 4: the column name */
  char* qualifier;     /* 8: table or correlation name */
  char* dbtype;        /* 12: the DBMS type text */
  void* bindbuffer;    /* 16: owned by the transfer */
  char* defaultvalue;  /* 20: keyword default_value */
  char* initialvalue;  /* 24: keyword initial_value */
  void* defaultbind;   /* 28: made by DP_SetDefaultBind */
  int32_t itemsize;    /* 32: bind item size */
  int32_t buflen;      /* 36: width + 1 */
  int32_t width;       /* 40: length or precision */
  int32_t scale;       /* 44 */
  int32_t nativetype;  /* 48: native type identifier of the DBMS type */
  int32_t type;        /* 52: the pipeline column type code */
  int32_t bindtype;    /* 56 */
  int32_t nulls;       /* 60: 20 nulls allowed, 21 not null, 0 not said */
  int16_t keypos;      /* 64: 1-based place in the key found in the database */
  int16_t key;         /* 66: the column belongs to the key */
  int16_t widthgiven;  /* 68 */
  int16_t scalegiven;  /* 70 */
  int16_t ownpointers; /* 72: the bind items own pointers */
  int16_t keyfound;    /* 74 */
  int16_t describe;    /* 76 */
  int16_t exclude;     /* 78: left out of the transfer */
  int32_t valuesize;   /* 80: bytes of a fetched value with its null indicator */
  int16_t hugebuffer;  /* 84: the bind buffer is 64,001 bytes or more */
  BYTE reserved86[8];  /* 86 */
} DP_COLUMN;

/* A retrieval argument: its name and DP_ARG_* type. */
typedef struct DP_ARG {
  char name[41];
  BYTE type;
} DP_ARG;

/* The retrieval arguments of a source statement, allocated for count + 1
 * entries (46 + 42 x count bytes). */
typedef struct DP_ARGS {
  int16_t count;
  int16_t count2;
  DP_ARG args[1];
} DP_ARGS;

/* A table definition: one allocation of sizeof(DP_TABLE) + 94 x n bytes for
 * n columns (room for one spare column record). */
typedef struct DP_TABLE {
  char* name;          /* 0: the unqualified table name */
  char* givenname;     /* 4: as the syntax gives it; the quoted form of a quoted name */
  char* owner;         /* 8 */
  char* qualifier;     /* 12: written before the owner */
  char* statement;     /* 16: the retrieve statement (source table) */
  DP_ARGS* args;       /* 20: its retrieval arguments */
  char* texts[4];      /* 24: texts of the run */
  int32_t bindrows;    /* 40: rows of each column's bind buffer */
  int16_t quoted;      /* 44: the given name was written in the delimiter */
  int16_t ncolumns;    /* 46 */
  int16_t nkeys;       /* 48 */
  char keyname[32];    /* 50 */
  BYTE reserved82[16]; /* 82 */
  DP_COLUMN columns[1]; /* 98 */
} DP_TABLE;

/* A blob column copied after the rows: 286 bytes. */
typedef struct DP_BLOB {
  char* table;         /* 0 */
  char* giventable;    /* 4: the source_table value */
  char* owner;         /* 8 */
  char* keylist;       /* 12 */
  char* texts[2];      /* 16: texts of the run */
  DP_COLUMN source;    /* 24 */
  DP_COLUMN dest;      /* 118 */
  char* text212;       /* 212 */
  int16_t active;      /* 216 */
  int16_t create;      /* 218: the pipeline kind is create or replace */
  int16_t nkeys;       /* 220: key columns found among the source columns */
  int16_t keys[32];    /* 222: their indexes in the source table */
} DP_BLOB;

/* The status record handed to the notify callback: 68 bytes. */
struct DP_STATUS;
typedef void(KVAPI* DP_NOTIFY)(struct DP_STATUS* status, DWORD data);
typedef struct DP_STATUS {
  DWORD reserved0;     /* 0 */
  DWORD reserved4;     /* 4 */
  void* grid;          /* 8: the error grid record, with kind 3 */
  DP_NOTIFY notify;    /* 12 */
  DWORD rowsread;      /* 16 */
  DWORD rowswritten;   /* 20 */
  DWORD rowsinerror;   /* 24 */
  DWORD reserved28;    /* 28 */
  DWORD gridwindow;    /* 32 */
  int32_t result;      /* 36 */
  int32_t dbcode;      /* 40: with kind 5 */
  char* dbtext;        /* 44: with kind 5 */
  DWORD instance;      /* 48 */
  DWORD parent;        /* 52 */
  DWORD kind;          /* 56: DP_NOTIFY_* */
  DWORD subcode;       /* 60 */
  WORD zero64;         /* 64 */
  WORD repair;         /* 66: 1 during a repair */
} DP_STATUS;

/* The error grid of a transfer: the record DP_rzCreate makes its window
 * from, 78 bytes, zero-filled. */
typedef struct DP_ERROR_GRID {
  DWORD statusword;    /* 0: the word of status offset 0 */
  void* context;       /* 4: the runtime context */
  KVSTG_POOL* pool;    /* 8 */
  void* instance;      /* 12: the compiled engine instance */
  KVSTG_SUBPOOL* sub;  /* 16 */
  DWORD module;        /* 20: the module instance handle */
  BYTE zero24[6];      /* 24 */
  DWORD parent;        /* 30: the parent window */
  DWORD window;        /* 34: the grid's window, set by DP_rzCreate */
  BYTE zero38[4];      /* 38 */
  DWORD style;         /* 42: the window style */
  DWORD id;            /* 46: the child-window id */
  BYTE zero50[2];      /* 50 */
  int32_t width;       /* 52 */
  int32_t height;      /* 56 */
  int32_t x;           /* 60 */
  int32_t y;           /* 64 */
  BYTE zero68[10];     /* 68 */
} DP_ERROR_GRID;

/* One retrieval argument value of a run: 7 bytes. A single value (count -1)
 * points at the value, an array at a table of count element pointers; a
 * null pointer is a null value. Numbers are doubles, dates and times SH_TIME
 * records, strings zero-terminated texts. */
typedef struct DP_ARGVALUE {
  BYTE kind;           /* 0: DP_VALUE_* */
  int16_t count;       /* 1: -1 for a single value */
  void* value;         /* 3 */
} DP_ARGVALUE;

/* The values of a run's retrieval arguments, in the order of their
 * declarations. */
typedef struct DP_ARGVALUES {
  uint16_t count;
  DP_ARGVALUE values[1];
} DP_ARGVALUES;

#pragma pack(pop)

/* Kinds of a retrieval argument value. */
#define DP_VALUE_STRING 1
#define DP_VALUE_NUMBER 2
#define DP_VALUE_DATETIME 3
#define DP_VALUE_DATE 4
#define DP_VALUE_TIME 5

/* The pipeline object: an in-memory record from the caller's pool,
 * zero-filled; everything else the pipeline allocates comes from its
 * sub-pool. */
typedef struct DP_PIPE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char* name;                /* used in messages */
  DWORD words[2];
  char* sourceconnect;       /* from the PIPELINE section */
  char* destconnect;
  void* context;             /* the runtime context of the creator */
  DBI_TRANSACTION* source;
  DBI_TRANSACTION* dest;     /* also the connection DP_BuildTablename asks */
  DP_TABLE* sourcetable;
  DP_TABLE* desttable;
  DP_TABLE* errorblock;      /* the one-row block of the repair */
  DWORD words2[3];
  DP_TABLE* existing;        /* the existing destination table, or null */
  void* transfer;            /* exists while a transfer or repair runs */
  DP_STATUS* status;
  DWORD data;                /* the caller's, passed to the callback */
  char* errortext;           /* owned, of the current result */
  DP_ARGVALUES* argvalues;   /* retrieval argument values, or null */
  SH_LIST* blobs;            /* DP_BLOB list, or null */
  DWORD errorstyle;          /* window style of the caller's error control */
  int32_t result;
  int32_t commit;            /* effective commit interval */
  int32_t commitread;        /* as read from the syntax */
  int32_t errorlimit;
  int32_t errorlimitread;
  DWORD instance;
  DWORD parent;
  WORD kind;                 /* DP_KIND_* */
  WORD keykind;              /* 1 primary key, 2 unique index */
  BYTE phase;                /* 'S', 'D', 'P' or 0 */
  WORD errorrows;
  WORD repairing;
  WORD running;
  WORD attributes;           /* create the catalogue attributes */
  WORD attributesread;
  WORD sourceautocommit;
  WORD destautocommit;
  DWORD errorkind;           /* 1 a visual control, 2 a data store */
  WORD procedure;            /* the source statement calls a stored procedure */
  WORD sourcekey;            /* the derived source definition has key columns */
} DP_PIPE;

/* The state of one transfer or repair, from the pipeline's sub-pool,
 * zero-filled; it exists only while rows move. */
typedef struct DP_TRANSFER_STATE {
  BYTE* general;             /* compiled number mask "[GENERAL]" */
  BYTE* exponent;            /* compiled number mask "0.0##############e+##0" */
  BYTE* datetimemask;        /* display masks of the error grid, compiled on first use */
  BYTE* datemask;
  BYTE* timemask;
  SH_LIST* insertparams;     /* placeholders of the prepared insert and update */
  SH_LIST* updateparams;
  void* grid;                /* the error grid record, null until a row fails */
  DP_PIPE* pipe;
  DWORD statusword0;         /* the word at offset 0 of the status record */
  void* context;             /* the runtime context */
  int32_t placeholders;      /* 0 literal statements, 1 ":n", 2 "?" */
  int32_t errorcount;
  int32_t errorlimit;        /* 0: no limit */
  DWORD errorstyle;          /* window style of the caller's error control */
  DWORD instance;
  DWORD parent;
  BYTE separator;            /* the decimal separator; 0 for a full stop */
  WORD decimalliterals;      /* the destination's answer to request 221 */
  WORD from253;              /* the placeholder style came from request 253 */
  WORD numericliterals;      /* the destination's answer to request 250 */
  WORD prepareinsert;        /* the prepared insert is prepared again before use */
  WORD prepareupdate;
  WORD hasnonkey;            /* type update: the destination has a non-key column */
  WORD blobs;                /* blob columns move row by row */
  DWORD errorkind;           /* 1 a visual control, 2 a data store */
  BYTE rowflags[100];        /* 1: the row of the block went to the error grid */
} DP_TRANSFER_STATE;

/* Notification kinds of the status record (offset 56). */
#define DP_NOTIFY_METER 0
#define DP_NOTIFY_START 1
#define DP_NOTIFY_END 2
#define DP_NOTIFY_GRID 3
#define DP_NOTIFY_CLOSE 4
#define DP_NOTIFY_DBERROR 5

/* Pipeline kinds. */
#define DP_KIND_CREATE 0
#define DP_KIND_REPLACE 1
#define DP_KIND_REFRESH 2
#define DP_KIND_APPEND 3
#define DP_KIND_UPDATE 4

/* Retrieval argument types. */
#define DP_ARG_NUMBER 1
#define DP_ARG_NUMBER_ARRAY 2
#define DP_ARG_STRING 3
#define DP_ARG_STRING_ARRAY 4
#define DP_ARG_DATETIME 5
#define DP_ARG_DATETIME_ARRAY 6
#define DP_ARG_DATE 7
#define DP_ARG_DATE_ARRAY 8
#define DP_ARG_TIME 9
#define DP_ARG_TIME_ARRAY 10

/* The count of a single retrieval-argument value. */
#define DP_VALUE_SINGLE (-1)

/* The error grid's window: its child-window id under a visual error
 * control, the style bits it adds to the error control's. */
#define DP_GRID_ID 8502
#define DP_GRID_STYLE 0x800003u

/* Limits of a definition. */
#define DP_MAX_COLUMNS 678
#define DP_MAX_BLOCK 64000u
#define DP_MAX_ARGNAME 40
#define DP_MAX_PRIMARY_KEY 32 /* ordinals of the primary-key record */

/* Key kinds of DP_CheckKeytype. */
#define DP_KEY_PRIMARY 1
#define DP_KEY_UNIQUE_INDEX 2

#ifdef __cplusplus
KVDBI_SIZE(DP_COLUMN, 94);
KVDBI_OFFSET(DP_COLUMN, defaultbind, 28);
KVDBI_OFFSET(DP_COLUMN, type, 52);
KVDBI_OFFSET(DP_COLUMN, keypos, 64);
KVDBI_OFFSET(DP_COLUMN, exclude, 78);
KVDBI_OFFSET(DP_COLUMN, valuesize, 80);
KVDBI_SIZE(DP_ARG, 42);
KVDBI_SIZE(DP_ARGS, 46);
KVDBI_SIZE(DP_TABLE, 192);
KVDBI_OFFSET(DP_TABLE, bindrows, 40);
KVDBI_OFFSET(DP_TABLE, keyname, 50);
KVDBI_OFFSET(DP_TABLE, columns, 98);
KVDBI_SIZE(DP_BLOB, 286);
KVDBI_OFFSET(DP_BLOB, source, 24);
KVDBI_OFFSET(DP_BLOB, dest, 118);
KVDBI_OFFSET(DP_BLOB, active, 216);
KVDBI_SIZE(DP_ERROR_GRID, 78);
KVDBI_OFFSET(DP_ERROR_GRID, parent, 30);
KVDBI_OFFSET(DP_ERROR_GRID, window, 34);
KVDBI_OFFSET(DP_ERROR_GRID, style, 42);
KVDBI_OFFSET(DP_ERROR_GRID, id, 46);
KVDBI_OFFSET(DP_ERROR_GRID, width, 52);
KVDBI_OFFSET(DP_ERROR_GRID, y, 64);
KVDBI_SIZE(DP_STATUS, 68);
KVDBI_SIZE(DP_ARGVALUE, 7);
KVDBI_OFFSET(DP_ARGVALUES, values, 2);
KVDBI_OFFSET(DP_STATUS, notify, 12);
KVDBI_OFFSET(DP_STATUS, gridwindow, 32);
KVDBI_OFFSET(DP_STATUS, dbtext, 44);
KVDBI_OFFSET(DP_STATUS, kind, 56);
KVDBI_OFFSET(DP_STATUS, repair, 66);
#endif

KV_BEGIN_C

/* The pipeline object: created on a runtime context with the callback its
 * status record notifies; run with a syntax text (the result also at status
 * offset 36); cancelled after the current block; closed. */
struct obThis;
KVEXPORT DP_PIPE* KVAPI DP_RTCreatePipe(struct obThis* context, DP_NOTIFY callback);
KVEXPORT int32_t KVAPI DP_RTRunPipe(DP_PIPE* pipe, const char* syntax);
KVEXPORT int32_t KVAPI DP_RTCancelPipe(DP_PIPE* pipe);
KVEXPORT int32_t KVAPI DP_RTClosePipe(DP_PIPE* pipe);
KVEXPORT void KVAPI DP_TransferData(DP_PIPE* pipe, DP_NOTIFY callback, int controls);

/* The definition and its syntax. */
KVEXPORT void KVAPI DP_TextToBlocks(DP_PIPE* pipe, const char* text, int huge);
KVEXPORT char* KVAPI DP_BlocksToText(DP_PIPE* pipe);
KVEXPORT char* KVAPI DP_BuildTablename(DP_PIPE* pipe, DBI_TRANSACTION* t, const DP_TABLE* table);
KVEXPORT int KVAPI DP_AppendText(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, DWORD* capacity, DWORD* length,
                                 const char* add, int large);
KVEXPORT int KVAPI DP_AppendChar(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, DWORD* capacity, DWORD* length,
                                 int ch);
KVEXPORT void KVAPI DP_DestroyDPtable(DP_PIPE* pipe, DP_TABLE* table);
KVEXPORT void KVAPI DP_DestroyDPBlob(DP_PIPE* pipe, DP_BLOB* blob);
KVEXPORT void KVAPI DP_DestroyDPBlobList(DP_PIPE* pipe, SH_LIST* list);
KVEXPORT void KVAPI DP_DestroyDPinfo(DP_PIPE* pipe);
KVEXPORT void KVAPI DP_DestroyBindBuffer(DP_PIPE* pipe, DP_TABLE* table);

/* The source definition a statement (graphical select, SQL or a stored
 * procedure call) describes on the source connection, with its key columns
 * marked from the unique keys of its tables; null with the pipeline's result
 * and message set. The key columns of a table for a statement. */
KVEXPORT DP_TABLE* KVAPI DP_genSQLData(DP_PIPE* pipe, const char* text, DP_ARGS* args);
KVEXPORT void KVAPI DP_setKeys(DP_PIPE* pipe, const char* text, DP_TABLE* table);

/* Column types, defaults and table definitions. */
KVEXPORT void KVAPI DP_SetBindType(DP_COLUMN* column, int32_t type);
KVEXPORT int KVAPI DP_MatchKVtype(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, SH_LIST* types, DP_COLUMN* column,
                                  int32_t type, int withwidth);
KVEXPORT int KVAPI DP_MatchTypeName(SH_LIST* types, DP_COLUMN* column, int mode, int keepwidth);
KVEXPORT char* KVAPI DP_SetDefaultText(DP_PIPE* pipe, int32_t type);
KVEXPORT void* KVAPI DP_SetDefaultBind(DP_PIPE* pipe, int32_t bindtype, const char* text);
KVEXPORT DP_TABLE* KVAPI DP_getTblDef(DP_PIPE* pipe, const char* name);
KVEXPORT void KVAPI DP_PrepareSQLNames(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table);

/* DDL of the destination table. */
KVEXPORT SH_LIST* KVAPI DP_BuildCreateBlks(DP_PIPE* pipe);
KVEXPORT SH_LIST* KVAPI DP_BuildNdxBlks(DP_PIPE* pipe);
KVEXPORT SH_LIST* KVAPI DP_BuildPrimaryKeyBlks(DP_PIPE* pipe);
KVEXPORT int KVAPI DP_BuildCreateSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option);
KVEXPORT int KVAPI DP_BuildDropSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option);
KVEXPORT int KVAPI DP_BuildNdxSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option);
KVEXPORT int KVAPI DP_BuildAttrSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option);
KVEXPORT int KVAPI DP_BuildExistingSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option);
KVEXPORT int KVAPI DP_BuildPrimaryKeySyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option);
KVEXPORT int KVAPI DP_ApplyDDLSyntax(DBI_TRANSACTION* t, HWND window);
KVEXPORT void KVAPI DP_DestroySyntax(DBI_TRANSACTION* t);
KVEXPORT void KVAPI DP_DestroyCreateBlks(DP_PIPE* pipe, SH_LIST* blocks);
KVEXPORT int KVAPI DP_CheckKeytype(DBI_TRANSACTION* t);

/* The source select: arguments put into the statement, the statement
 * prepared, described and executed with bind buffers of a block of rows,
 * blocks of rows fetched into them. */
KVEXPORT int KVAPI DP_SubstituteArgs(DP_PIPE* pipe, DBI_TRANSACTION* t, const char* statement, const DP_ARGS* args,
                                     const DP_ARGVALUES* values, char** out);
KVEXPORT int32_t KVAPI DP_ExecuteSelect(DP_PIPE* pipe, DWORD instance, const char* statement, DP_ARGS* args,
                                        DP_ARGVALUES* values, DP_TABLE* table, DBI_TRANSACTION* t);
KVEXPORT int32_t KVAPI DP_FetchBlock(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, int32_t rows);
KVEXPORT void KVAPI DP_DestroyColumnList(DP_PIPE* pipe, DBI_TRANSACTION* t);

/* The blobs made ready for a run: 0, or -19 when a blob's key list is
 * missing or names a column the source does not select. */
KVEXPORT int32_t KVAPI DP_SetBlobs(DP_PIPE* pipe);

/* A value of a row as an SQL literal of the destination, appended to a text
 * of the pool. */
KVEXPORT void KVAPI DP_AppendSQLLiteral(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t bindtype, int32_t desttype,
                                       const void* value, int32_t indicator, DP_TRANSFER_STATE* state,
                                       DBI_TRANSACTION* t, char** text, DWORD* length, DWORD* capacity, int large);

/* The rows of a fetched block written into the destination table: inserts,
 * or for type update updates by key falling back to inserts. Answers the
 * rows handed to the database, the failed ones included. */
KVEXPORT int32_t KVAPI DP_WriteRows(DBI_TRANSACTION* s, DBI_TRANSACTION* d, int kind, DP_TABLE* sb, DP_TABLE* db,
                                    KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t count, DP_TRANSFER_STATE* state);
KVEXPORT void KVAPI DP_DeleteAllRows(DBI_TRANSACTION* d, DP_TABLE* db, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);

/* The error grid: its window made from the record (shown for show 1),
 * destroyed, and the pipeline's grid closed. */
KVEXPORT int KVAPI DP_rzCreate(DP_ERROR_GRID* grid, int show);
KVEXPORT BOOL KVAPI DP_rzDestroy(HWND window);
KVEXPORT void KVAPI DP_rzCloseError(DP_PIPE* pipe);
/* The rows corrected in the error grid written again: the repair's result
 * code (also at status offset 36); its loop. */
KVEXPORT int32_t KVAPI DP_RTRepairPipe(DP_PIPE* pipe, DBI_TRANSACTION* dest, int autocommit);
KVEXPORT void KVAPI DP_ExecuteError(DP_PIPE* pipe, DP_NOTIFY callback, int controls);

KV_END_C

#endif
