/* The records of a destination table that the data pipeline hands to the
 * DBMS driver with its DDL requests (create and drop table, index, primary
 * key), and the entries of the DBMS type list that the driver answers for
 * the pipeline's type matching. The driver reads the records in place, so
 * every offset is fixed and checked here. */
#ifndef KV_KVDBIDDL_H
#define KV_KVDBIDDL_H

#include "kvdbi.h"

#pragma pack(push, 1)

/* A table of the DDL requests: 559 bytes, zeroed. */
typedef struct DBI_DDL_TABLE {
  char name[129];        /* 0 */
  BYTE reserved129[4];   /* 129 */
  char* owner;           /* 133 */
  BYTE reserved137[4];   /* 137 */
  char* text141;         /* 141: extended attributes: copied from the source's table record */
  DWORD columncount;     /* 145 */
  BYTE reserved149[4];   /* 149 */
  DWORD fonts[45];       /* 153: three font records of fifteen words, copied likewise */
  SH_LIST* columns;      /* 333: DBI_DDL_COLUMN */
  SH_LIST* indexes;      /* 337: DBI_DDL_INDEX */
  BYTE reserved341[8];   /* 341 */
  struct DBI_DDL_PRIMARY_KEY* primarykey; /* 349 */
  BYTE reserved353[158]; /* 353 */
  char* comment;         /* 511: the table's comment */
  BYTE reserved515[44];  /* 515 */
} DBI_DDL_TABLE;

/* A column of a DDL table: 361 bytes, zeroed. */
typedef struct DBI_DDL_COLUMN {
  char* name;            /* 0 */
  BYTE reserved4[12];    /* 4 */
  DWORD width;           /* 16 */
  DWORD nativetype;      /* 20: the DBMS type's identifier (type list) */
  DWORD type;            /* 24: pipeline column type code */
  DWORD reserved28;      /* 28 */
  DWORD scale;           /* 32 */
  DWORD position;        /* 36: 1-based, set with the extended attributes */
  DWORD nulls;           /* 40: DBI_NULLS_ALLOWED or DBI_NULLS_NOT_ALLOWED */
  BYTE reserved44[8];    /* 44 */
  char* initialvalue;    /* 52: extended attributes: the initial value */
  BYTE reserved56[8];    /* 56 */
  char* displayformat;   /* 64: the display format's name */
  BYTE reserved68[12];   /* 68 */
  char* validation;      /* 80: the validation rule's name */
  char* heading;         /* 84: the heading */
  BYTE reserved88[4];    /* 88 */
  DWORD widthgiven;      /* 92 */
  BYTE reserved96[163];  /* 96 */
  char* label;           /* 259: the label */
  BYTE reserved263[8];   /* 263 */
  char* editstyle;       /* 271: the edit style's name */
  char* comment;         /* 275: the comment */
  BYTE reserved279[24];  /* 279 */
  char* defaultvalue;    /* 303 */
  BYTE reserved307[54];  /* 307 */
} DBI_DDL_COLUMN;

/* The key index of a DDL table: 475 bytes, zeroed; its columns are the
 * table's column list. */
typedef struct DBI_DDL_INDEX {
  char name[129];        /* 0 */
  DWORD columncount;     /* 129 */
  BYTE reserved133[128]; /* 133 */
  DWORD unique;          /* 261: 1 */
  DWORD one265;          /* 265: 1 */
  BYTE reserved269[12];  /* 269 */
  char owner[129];       /* 281 */
  BYTE reserved410[65];  /* 410 */
} DBI_DDL_INDEX;

/* The primary key of a DDL table: 426 bytes, zeroed; its columns are the
 * table's column list, in the order of the ordinals. */
typedef struct DBI_DDL_PRIMARY_KEY {
  char name[129];        /* 0 */
  DWORD columncount;     /* 129 */
  DWORD ordinals[32];    /* 133: 1, 2, ... */
  DBI_DDL_TABLE* table;  /* 261 */
  char owner[129];       /* 265 */
  BYTE reserved394[32];  /* 394 */
} DBI_DDL_PRIMARY_KEY;

/* One entry of the DBMS type list (request 252), in the list's order of
 * preference for each pipeline type code. */
typedef struct DBI_DBMS_TYPE {
  char name[129];        /* 0: the type's name as DDL writes it */
  DWORD nativetype;      /* 129 */
  DWORD type;            /* 133: pipeline column type code */
  WORD takeswidth;       /* 137 */
  WORD takesscale;       /* 139 */
} DBI_DBMS_TYPE;

#pragma pack(pop)

KVDBI_SIZE(DBI_DDL_TABLE, 559);
KVDBI_OFFSET(DBI_DDL_TABLE, owner, 133);
KVDBI_OFFSET(DBI_DDL_TABLE, text141, 141);
KVDBI_OFFSET(DBI_DDL_TABLE, columncount, 145);
KVDBI_OFFSET(DBI_DDL_TABLE, fonts, 153);
KVDBI_OFFSET(DBI_DDL_TABLE, columns, 333);
KVDBI_OFFSET(DBI_DDL_TABLE, indexes, 337);
KVDBI_OFFSET(DBI_DDL_TABLE, primarykey, 349);
KVDBI_OFFSET(DBI_DDL_TABLE, comment, 511);
KVDBI_SIZE(DBI_DDL_COLUMN, 361);
KVDBI_OFFSET(DBI_DDL_COLUMN, width, 16);
KVDBI_OFFSET(DBI_DDL_COLUMN, nativetype, 20);
KVDBI_OFFSET(DBI_DDL_COLUMN, type, 24);
KVDBI_OFFSET(DBI_DDL_COLUMN, scale, 32);
KVDBI_OFFSET(DBI_DDL_COLUMN, position, 36);
KVDBI_OFFSET(DBI_DDL_COLUMN, nulls, 40);
KVDBI_OFFSET(DBI_DDL_COLUMN, initialvalue, 52);
KVDBI_OFFSET(DBI_DDL_COLUMN, displayformat, 64);
KVDBI_OFFSET(DBI_DDL_COLUMN, validation, 80);
KVDBI_OFFSET(DBI_DDL_COLUMN, heading, 84);
KVDBI_OFFSET(DBI_DDL_COLUMN, widthgiven, 92);
KVDBI_OFFSET(DBI_DDL_COLUMN, label, 259);
KVDBI_OFFSET(DBI_DDL_COLUMN, editstyle, 271);
KVDBI_OFFSET(DBI_DDL_COLUMN, comment, 275);
KVDBI_OFFSET(DBI_DDL_COLUMN, defaultvalue, 303);
KVDBI_SIZE(DBI_DDL_INDEX, 475);
KVDBI_OFFSET(DBI_DDL_INDEX, columncount, 129);
KVDBI_OFFSET(DBI_DDL_INDEX, unique, 261);
KVDBI_OFFSET(DBI_DDL_INDEX, owner, 281);
KVDBI_SIZE(DBI_DDL_PRIMARY_KEY, 426);
KVDBI_OFFSET(DBI_DDL_PRIMARY_KEY, ordinals, 133);
KVDBI_OFFSET(DBI_DDL_PRIMARY_KEY, table, 261);
KVDBI_OFFSET(DBI_DDL_PRIMARY_KEY, owner, 265);
KVDBI_SIZE(DBI_DBMS_TYPE, 141);
KVDBI_OFFSET(DBI_DBMS_TYPE, type, 133);
KVDBI_OFFSET(DBI_DBMS_TYPE, takesscale, 139);

#endif
