/* Extended column attributes of a connection: the display formats,
 * validation rules and edit styles that drivers read from the database's
 * catalogue tables into hash tables of the transaction block, the edit-style
 * description the engine applies to a column, and the operations over them.
 * The drivers fill these records in place, so every offset is fixed and
 * checked here. */
#ifndef KV_KVDBIATTR_H
#define KV_KVDBIATTR_H

#include "kvdbi.h"
#include "shhash.h"

#pragma pack(push, 1)

/* An attribute entry: 58 bytes from the block's pool, an item of the hash
 * keyed by its name. An edit style is several entries of one name: the
 * first holds the kind and the flags, the following ones its rows. */
typedef struct DBI_ATTRIBUTE {
  char* name;          /* 0: owned */
  char* value;         /* 4: owned: the format or rule text, or one edit-style row's text */
  DWORD kind;          /* 8: the format's or rule's type; edit styles 85 to 90 in the first row */
  DWORD row;           /* 12: 1 in a new style's first row */
  DWORD flags;         /* 16: DBI_STYLE_* */
  WORD number20;       /* 20 */
  char* second;        /* 22: owned: a row's numbers or option letters; a rule's message */
  BYTE reserved26[30]; /* 26 */
  WORD last;           /* 56 */
} DBI_ATTRIBUTE;

/* Flags of an edit style's first entry. */
#define DBI_STYLE_THIRD_STATE 0x40000000u /* a check box's third state */
#define DBI_STYLE_FORMAT_ROW 0x20000000u  /* a format row follows */
#define DBI_STYLE_CODE_TABLE 0x08000000u  /* a code table follows */

/* The kinds of an edit style's first entry. */
#define DBI_STYLE_KIND_FIRST 85
#define DBI_STYLE_KIND_LAST 90

/* The edit-style description handed to the engine: 72 bytes from the
 * caller's pool and sub-pool, zero-filled; texts owned. */
typedef struct DBI_EDITSTYLE {
  DWORD reserved0;     /* 0 */
  DWORD flags;         /* 4: from the first entry */
  char* codetable;     /* 8: "value\tvalue/value\tvalue/..." */
  char* text12;        /* 12 */
  char* text16;        /* 16 */
  char* text20;        /* 20 */
  char* text24;        /* 24 */
  char name[31];       /* 28 */
  BYTE option;         /* 59 */
  BYTE reserved60[3];  /* 60 */
  short number63;      /* 63 */
  short number65;      /* 65 */
  char letter;         /* 67 */
  BYTE mapped;         /* 68 */
  BYTE reserved69;     /* 69 */
  short number70;      /* 70 */
} DBI_EDITSTYLE;

/* The caller's request record of DBI_EditStyleInfo. */
typedef struct DBI_EDITSTYLE_REQUEST {
  DWORD reserved0;      /* 0 */
  KVSTG_POOL* pool;     /* 4 */
  KVSTG_SUBPOOL* sub;   /* 8 */
  BYTE reserved12[24];  /* 12 */
  DBI_EDITSTYLE* style; /* 36: the description, null when none */
} DBI_EDITSTYLE_REQUEST;

#pragma pack(pop)

KVDBI_SIZE(DBI_ATTRIBUTE, 58);
KVDBI_OFFSET(DBI_ATTRIBUTE, kind, 8);
KVDBI_OFFSET(DBI_ATTRIBUTE, row, 12);
KVDBI_OFFSET(DBI_ATTRIBUTE, flags, 16);
KVDBI_OFFSET(DBI_ATTRIBUTE, second, 22);
KVDBI_OFFSET(DBI_ATTRIBUTE, last, 56);
KVDBI_SIZE(DBI_EDITSTYLE, 72);
KVDBI_OFFSET(DBI_EDITSTYLE, codetable, 8);
KVDBI_OFFSET(DBI_EDITSTYLE, text24, 24);
KVDBI_OFFSET(DBI_EDITSTYLE, name, 28);
KVDBI_OFFSET(DBI_EDITSTYLE, option, 59);
KVDBI_OFFSET(DBI_EDITSTYLE, number63, 63);
KVDBI_OFFSET(DBI_EDITSTYLE, number65, 65);
KVDBI_OFFSET(DBI_EDITSTYLE, letter, 67);
KVDBI_OFFSET(DBI_EDITSTYLE, mapped, 68);
KVDBI_OFFSET(DBI_EDITSTYLE, number70, 70);
KVDBI_OFFSET(DBI_EDITSTYLE_REQUEST, pool, 4);
KVDBI_OFFSET(DBI_EDITSTYLE_REQUEST, sub, 8);
KVDBI_OFFSET(DBI_EDITSTYLE_REQUEST, style, 36);

KV_BEGIN_C

KVEXPORT int KVAPI DBI_ValidHash(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FormatHash(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_EditStyleHash(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_FreeValidHash(DBI_TRANSACTION* t, SH_HASH** hash);
KVEXPORT int KVAPI DBI_EditStyleInfo(DBI_TRANSACTION* t, DBI_EDITSTYLE_REQUEST* request, const char* name);
KVEXPORT int KVAPI DBI_EditUpdate(DBI_TRANSACTION* t, SH_LIST* styles, DWORD second);
KVEXPORT int KVAPI DBI_DescribeExtra(DBI_TRANSACTION* t, const char* sql, SH_LIST** out);

KV_END_C

#endif
