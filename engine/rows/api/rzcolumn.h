/* The column descriptor of a table definition, its type codes and flags, and
 * the lists a table entry keeps beside its columns: retrieval-argument
 * definitions and references, key columns, the update method descriptors and
 * the crosstab data texts. All of them live in the instance's pool. */
#ifndef RZ_ROWS_API_RZCOLUMN_H
#define RZ_ROWS_API_RZCOLUMN_H

#include <stddef.h>
#include <stdint.h>

struct RZ_OBJECT;
struct RZ_STATEMENT;

/* The form of a column's item values. */
typedef enum RZ_COLUMN_TYPE {
  RZ_TYPE_CHAR = 1,      /* NUL-terminated multibyte text; length n + 1 */
  RZ_TYPE_NUMBER = 2,    /* double */
  RZ_TYPE_DATETIME = 3,  /* SH_TIME with date and time */
  RZ_TYPE_DATE = 4,      /* SH_TIME without time (hour 255) */
  RZ_TYPE_TIME = 5,      /* SH_TIME without date (year -32767), last byte 0 */
  RZ_TYPE_TIMESTAMP = 6, /* 32-byte buffer with the timestamp as text */
  RZ_TYPE_BLOB = 7,      /* pointer to a blob cell record */
  RZ_TYPE_OLE = 8,       /* blob or OLE cell, no syntax keyword; as 7 */
  RZ_TYPE_DECIMAL = 10,  /* SH_DEC; precision at most 18 */
  RZ_TYPE_REAL = 11,     /* float */
  RZ_TYPE_LONG = 12,     /* signed 32-bit integer */
  RZ_TYPE_ULONG = 13,    /* unsigned 32-bit integer */
  RZ_TYPE_TRAILER = 16   /* column 0: the row's trailer */
} RZ_COLUMN_TYPE;

/* Bytes of a timestamp value. */
#define RZ_TIMESTAMP_SIZE 32
/* Decimal digits a decimal column keeps at most. */
#define RZ_DECIMAL_MAX_PRECISION 18

/* Column flags. */
#define RZ_COL_KEY 0x8000             /* key=yes */
#define RZ_COL_UPDATE 0x4000          /* update=yes */
#define RZ_COL_NOT_WRITTEN 0x2000     /* left out of the written syntax */
#define RZ_COL_AGGREGATE 0x1000       /* the compute expression holds an aggregate */
#define RZ_COL_NO_UPDATEWHERE 0x0800  /* updatewhereclause=no */
#define RZ_COL_CRITERIA_DIALOG 0x0400 /* criteria.dialog=yes */
#define RZ_COL_IDENTITY 0x0200        /* identity=yes */

/* A text as read, or the statement compiled from it. */
typedef union RZ_TEXT_OR_STATEMENT {
  char* text;
  struct RZ_STATEMENT* statement;
} RZ_TEXT_OR_STATEMENT;

/* One column of the table definition; the row store keeps a copy per column,
 * descriptor c describing cell c of every row. The run-time words belong to
 * the presentation. */
typedef struct RZ_COLUMN {
  uint32_t runtime1[2];
  struct RZ_OBJECT* displayObject; /* first column or table-blob object showing it */
  char* name;                      /* lower-cased */
  char* dbName;
  RZ_TEXT_OR_STATEMENT compute; /* text; a statement after the deferred compile */
  char* initial;
  char* values; /* the code table text */
  struct RZ_CODETABLE* codeTable; /* built from values by the presentation */
  RZ_TEXT_OR_STATEMENT validation;    /* text; a boolean statement after the entry */
  RZ_TEXT_OR_STATEMENT validationMsg; /* text; a string statement, null for "" */
  uint32_t runtime3;
  int32_t number; /* 1 for the first column */
  int32_t length; /* bytes of a value */
  uint16_t runtime4;
  uint8_t type; /* RZ_COLUMN_TYPE */
  uint8_t precision;
  uint16_t flags; /* RZ_COL_* */
} RZ_COLUMN;

#ifdef __cplusplus
static_assert(offsetof(RZ_COLUMN, displayObject) == 8 && offsetof(RZ_COLUMN, name) == 12 &&
                  offsetof(RZ_COLUMN, dbName) == 16 && offsetof(RZ_COLUMN, compute) == 20 &&
                  offsetof(RZ_COLUMN, initial) == 24 && offsetof(RZ_COLUMN, values) == 28 &&
                  offsetof(RZ_COLUMN, codeTable) == 32 && offsetof(RZ_COLUMN, validation) == 36 &&
                  offsetof(RZ_COLUMN, validationMsg) == 40 && offsetof(RZ_COLUMN, runtime3) == 44 &&
                  offsetof(RZ_COLUMN, number) == 48 && offsetof(RZ_COLUMN, length) == 52 &&
                  offsetof(RZ_COLUMN, runtime4) == 56 && offsetof(RZ_COLUMN, type) == 58 &&
                  offsetof(RZ_COLUMN, precision) == 59 && offsetof(RZ_COLUMN, flags) == 60 &&
                  sizeof(RZ_COLUMN) == 64,
              "RZ_COLUMN layout (i386)");
#endif

/* Retrieval-argument types of a definition. */
#define RZ_ARG_STRING 1
#define RZ_ARG_NUMBER 2
#define RZ_ARG_DATETIME 3
#define RZ_ARG_DATE 4
#define RZ_ARG_TIME 5

/* The table's arguments: a count, then one definition each. */
typedef struct RZ_ARG_DEF {
  char* name;
  uint16_t type; /* RZ_ARG_* */
  uint16_t list; /* 1 for the list types */
} RZ_ARG_DEF;

typedef struct RZ_ARG_DEF_LIST {
  uint16_t count;
  RZ_ARG_DEF arg[];
} RZ_ARG_DEF_LIST;

/* The argument references of the select statement, in the order of the 0x01
 * bytes standing for them in the stored text. */
typedef struct RZ_ARG_REF {
  char* name;   /* with its leading colon */
  uint16_t def; /* index of the definition it names */
} RZ_ARG_REF;

typedef struct RZ_ARG_REF_LIST {
  uint16_t count;
  RZ_ARG_REF ref[];
} RZ_ARG_REF_LIST;

/* The key columns: their numbers in column order. */
typedef struct RZ_KEY_COLUMNS {
  uint16_t count;
  uint16_t column[];
} RZ_KEY_COLUMNS;

/* Kinds, directions and value markers of a method argument. */
#define RZ_MARG_COLUMN 1
#define RZ_MARG_COMPUTE 2
#define RZ_MARG_EXPRESSION 3
#define RZ_MARG_UNUSED 6
#define RZ_MARG_IN 1
#define RZ_MARG_OUT 2
#define RZ_MARG_INOUT 3
#define RZ_MARG_ORIGINAL 4
#define RZ_MARG_NEW 5

/* The method records are laid out byte for byte as compiled images store
 * them (18-byte arguments, 10-byte methods). */
typedef struct __attribute__((packed)) RZ_METHOD_ARG {
  uint8_t kind;      /* RZ_MARG_COLUMN ... RZ_MARG_UNUSED */
  uint8_t direction; /* column: RZ_MARG_IN, _OUT, _INOUT */
  uint16_t column;   /* column: the table column found for the name, else 0 */
  uint16_t marker;   /* column: RZ_MARG_ORIGINAL or RZ_MARG_NEW */
  char* name;        /* column: the column name as written; compute: its name */
  char* argName;     /* the method argument's name */
  struct RZ_STATEMENT* expression; /* expression: its statement */
} RZ_METHOD_ARG;

typedef struct RZ_METHOD_ARG_LIST {
  uint16_t count;
  uint16_t pad;
  RZ_METHOD_ARG arg[];
} RZ_METHOD_ARG_LIST;

/* Method types. */
#define RZ_METHOD_SQL 0
#define RZ_METHOD_PROCEDURE 1

typedef struct __attribute__((packed)) RZ_METHOD {
  uint16_t type; /* RZ_METHOD_SQL or RZ_METHOD_PROCEDURE */
  char* name;
  RZ_METHOD_ARG_LIST* arguments;
} RZ_METHOD;

/* Kept when any method is given; a method not given is null. */
typedef struct RZ_METHODS {
  RZ_METHOD* deleteMethod;
  RZ_METHOD* insertMethod;
  RZ_METHOD* updateMethod;
} RZ_METHODS;

/* The sort keys of the table are an RZ_SORT_KEYS list, the record groups use
 * too (core/api/rzinstance.h): a sort text that cannot be parsed yet is kept
 * as one key whose statement is the unresolved placeholder of the text. */

/* The crosstab data texts, crosstabdata(n) setting text n. */
typedef struct RZ_CROSSTAB_DATA {
  uint16_t count;
  char* text[];
} RZ_CROSSTAB_DATA;

#endif
