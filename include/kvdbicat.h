/* Catalogue services of the database interface: the records of the table,
 * column, key and procedure lists that drivers answer, the operations that
 * ask for them, and the table-list cache file of a dialog connection. The
 * drivers fill these records in place, so every offset is fixed and checked
 * here. */
#ifndef KV_KVDBICAT_H
#define KV_KVDBICAT_H

#include <wingdi.h>

#include "kvdbi.h"

#pragma pack(push, 1)

/* A table record: 559 bytes from the block's pool, zero-filled. The list
 * answer of requests 7 and 106, the argument of 8 to 11 and 182 to 210.
 * Texts are owned by the record; the words the runtime only copies belong
 * to the driver and the engine. */
typedef struct DBI_TABLE {
  char name[129];          /* 0 */
  DWORD word129;           /* 129 */
  char* owner;             /* 133: the schema */
  DWORD word137;           /* 137 */
  char* text141;           /* 141 */
  DWORD word145;           /* 145 */
  DWORD columncount;       /* 149: one more for each column an explode examines */
  LOGFONTA fonts[3];       /* 153: the catalogue's fonts of the table: 0 data, 1 heading, 2 label;
                              a height of 0 is none, a negative one in points */
  SH_LIST* described;      /* 333: answer of request 9 (DBI_COLUMN records) */
  SH_LIST* columns;        /* 337: answer of request 10 (DBI_TABLE_COLUMN) */
  char* text341;           /* 341 */
  DWORD reserved345;       /* 345 */
  void* primarykey;        /* 349: DBI_PRIMARY_KEY, or the answer of 199 */
  SH_LIST* foreignkeys;    /* 353: answer of request 200 */
  BYTE reserved357[130];   /* 357 */
  DWORD describeonly;      /* 487: an explode stops after request 9 */
  DWORD word491;           /* 491 */
  DWORD rowidentity;       /* 495: request 182 answered yes */
  DWORD word499;           /* 499: cleared when read from the cache file */
  DWORD word503;           /* 503 */
  DWORD reserved507;       /* 507 */
  char* comment;           /* 511 */
  BYTE reserved515[44];    /* 515 */
} DBI_TABLE;

/* A column record of request 10: 411 bytes. */
typedef struct DBI_TABLE_COLUMN {
  char name[129];          /* 0 */
  DWORD type;              /* 129: DBI_TYPE_* code */
  DWORD words[32];         /* 133: length, scale, nulls, position, ... */
  DWORD reserved261;       /* 261 */
  DWORD identity;          /* 265: the column identifies the row itself */
  BYTE nulls;              /* 269: 'Y' when the column takes NULL, else 'N' */
  BYTE reserved270[3];     /* 270 */
  DWORD position;          /* 273: 1-based */
  DWORD reserved277;       /* 277 */
  char nativetype[129];    /* 281: the DBMS's type name */
  char keymember;          /* 410: 'Y' for a member of the primary key */
} DBI_TABLE_COLUMN;

/* The primary key record: 426 bytes, zero-filled, made from a key column. */
typedef struct DBI_PRIMARY_KEY {
  char name[129];          /* 0: the column's name */
  DWORD type;              /* 129 */
  DWORD words[32];         /* 133 */
  DWORD position;          /* 261 */
  char nativetype[129];    /* 265 */
  BYTE nulls;              /* 394 */
  BYTE reserved395[31];    /* 395 */
} DBI_PRIMARY_KEY;

/* A foreign key member: the answer records of request 200 (no texts of
 * their own). */
typedef struct DBI_FOREIGN_KEY {
  char column[129];        /* 0 */
  char table[129];         /* 129: the referenced table */
  char refcolumn[129];     /* 258: the referenced column */
  DWORD id;                /* 387: the constraint's number within the table */
  DWORD sequence;          /* 391: the member's place in the constraint */
} DBI_FOREIGN_KEY;

/* A stored procedure of the procedure list (request 73). */
typedef struct DBI_PROC {
  char name[260];          /* 0 */
  char* owner;             /* 260: owned */
  BYTE reserved264[12];    /* 264 */
  DWORD returntype;        /* 276: DBI_TYPE_* code */
  DWORD hasresult;         /* 280 */
  char* second;            /* 284: owned */
} DBI_PROC;

#pragma pack(pop)

KVDBI_SIZE(DBI_TABLE, 559);
KVDBI_OFFSET(DBI_TABLE, word129, 129);
KVDBI_OFFSET(DBI_TABLE, owner, 133);
KVDBI_OFFSET(DBI_TABLE, text141, 141);
KVDBI_OFFSET(DBI_TABLE, columncount, 149);
KVDBI_OFFSET(DBI_TABLE, fonts, 153);
KVDBI_OFFSET(DBI_TABLE, described, 333);
KVDBI_OFFSET(DBI_TABLE, columns, 337);
KVDBI_OFFSET(DBI_TABLE, text341, 341);
KVDBI_OFFSET(DBI_TABLE, primarykey, 349);
KVDBI_OFFSET(DBI_TABLE, foreignkeys, 353);
KVDBI_OFFSET(DBI_TABLE, describeonly, 487);
KVDBI_OFFSET(DBI_TABLE, rowidentity, 495);
KVDBI_OFFSET(DBI_TABLE, word499, 499);
KVDBI_OFFSET(DBI_TABLE, word503, 503);
KVDBI_OFFSET(DBI_TABLE, comment, 511);
KVDBI_SIZE(DBI_TABLE_COLUMN, 411);
KVDBI_OFFSET(DBI_TABLE_COLUMN, type, 129);
KVDBI_OFFSET(DBI_TABLE_COLUMN, words, 133);
KVDBI_OFFSET(DBI_TABLE_COLUMN, identity, 265);
KVDBI_OFFSET(DBI_TABLE_COLUMN, nulls, 269);
KVDBI_OFFSET(DBI_TABLE_COLUMN, position, 273);
KVDBI_OFFSET(DBI_TABLE_COLUMN, nativetype, 281);
KVDBI_OFFSET(DBI_TABLE_COLUMN, keymember, 410);
KVDBI_SIZE(DBI_PRIMARY_KEY, 426);
KVDBI_OFFSET(DBI_PRIMARY_KEY, words, 133);
KVDBI_OFFSET(DBI_PRIMARY_KEY, position, 261);
KVDBI_OFFSET(DBI_PRIMARY_KEY, nativetype, 265);
KVDBI_OFFSET(DBI_PRIMARY_KEY, nulls, 394);
KVDBI_SIZE(DBI_FOREIGN_KEY, 395);
KVDBI_SIZE(DBI_PROC, 288);
KVDBI_OFFSET(DBI_PROC, owner, 260);
KVDBI_OFFSET(DBI_PROC, returntype, 276);
KVDBI_OFFSET(DBI_PROC, hasresult, 280);
KVDBI_OFFSET(DBI_PROC, second, 284);

KV_BEGIN_C

/* Catalogue lists and texts. */
KVEXPORT int KVAPI DBI_DatabaseLoad(DBI_TRANSACTION* t, SH_LIST** out);
KVEXPORT int KVAPI DBI_SystemDatabaseLoad(DBI_TRANSACTION* t, SH_LIST* old, SH_LIST** out);
KVEXPORT int KVAPI DBI_TableLoad(DBI_TRANSACTION* t, DBI_TABLE* table, DWORD* out);
KVEXPORT int KVAPI DBI_TableExplode(DBI_TRANSACTION* t, DBI_TABLE* table, int keys);
KVEXPORT int KVAPI DBI_PrimaryKeyReferences(DBI_TRANSACTION* t, DBI_TABLE* table, const char* owner, DWORD third,
                                            DWORD* out);
KVEXPORT int KVAPI DBI_UniqueKey(DBI_TRANSACTION* t, const char* table, const char* owner, DWORD* out);
KVEXPORT int KVAPI DBI_FreeMem(DBI_TRANSACTION* t, void* memory);
KVEXPORT int KVAPI DBI_ProcInfo(DBI_TRANSACTION* t, SH_LIST** out);
KVEXPORT int KVAPI DBI_ProcText(DBI_TRANSACTION* t, const char* procedure, char** out);
KVEXPORT int KVAPI DBI_ViewText(DBI_TRANSACTION* t, const char* owner, const char* view, char** out);
KVEXPORT int KVAPI DBI_ExecPlan(DBI_TRANSACTION* t, const char* statement, char** out);

/* Freeing what the catalogue handed out. */
KVEXPORT int KVAPI DBI_DeleteDir(KVSTG_POOL* pool, SH_LIST* tables);
KVEXPORT int KVAPI DBI_DeleteProcDir(KVSTG_POOL* pool, SH_LIST* procedures);
KVEXPORT int KVAPI DBI_FreePrepList(DBI_TRANSACTION* t, SH_LIST* list);
KVEXPORT int KVAPI DBI_FreeColBlkList(DBI_TRANSACTION* t, SH_LIST* list);
KVEXPORT int KVAPI DBI_FreeWhereList(DBI_TRANSACTION* t, SH_LIST* list);

/* The reader of the table-list cache file: the whole records from the start
 * of the open file descriptor as a new table list in the block's pool (empty
 * when none is whole). Not exported: the cache and its fuzz target use it. */
SH_LIST* KVAPI dbi_table_list_read(DBI_TRANSACTION* t, int fd);

KV_END_C

#endif
