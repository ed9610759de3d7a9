/* Services of the database interface around SQL texts: the literal texts the
 * drivers make, delimiting of names, quote doubling and line-break escapes,
 * keyword comparisons, the fixed choice lists of the runtime's string table,
 * the SQL text parser with the records it hands out, and the syntax builders
 * with the procedure declarations. The records keep their byte layout: the
 * engine library and the drivers read them in place. */
#ifndef KV_KVDBISQL_H
#define KV_KVDBISQL_H

#include <windows.h>

#include "kvdbi.h"

#pragma pack(push, 1)

/* A table of a FROM clause: 426 bytes, zeroed at creation. */
typedef struct DBI_TABLE_ENTRY {
  char name[129];        /* 0 */
  char correlation[129]; /* 129: the alias, empty when none */
  char owner[129];       /* 258: the connection's user id when none is written */
  DWORD zero387;         /* 387: argument C of the columns request */
  DWORD holdlock;        /* 391: the table hint "holdlock" follows the table */
  BYTE reserved395[31];  /* 395 */
} DBI_TABLE_ENTRY;

/* An item of a select list, GROUP BY or ORDER BY: 430 bytes, zeroed. */
typedef struct DBI_COLUMN_ENTRY {
  char* text;            /* 0: the name, or an expression's whole text */
  char qualifier[129];   /* 4: table or correlation name; after resolution the table */
  char owner[129];       /* 133: empty for expressions */
  DWORD ascending;       /* 262: ORDER BY direction, 1 ascending */
  char correlation[129]; /* 266: filled by resolution */
  DWORD expression;      /* 395 */
  BYTE reserved399[31];  /* 399 */
} DBI_COLUMN_ENTRY;

/* One simple condition of a WHERE or HAVING clause: 18 bytes. */
typedef struct DBI_CONDITION {
  char* column;    /* 0 */
  char* value;     /* 4 */
  char* connector; /* 8: 5 bytes, "and", "or" or empty: how it joins the next */
  char* op;        /* 12: 12 bytes, the operator as written */
  WORD zero16;     /* 16 */
} DBI_CONDITION;

/* One possibly qualified and quoted name read by DBI_ParseIdentifier: 399
 * bytes, cleared by the caller, who sets the position and the mode. */
typedef struct DBI_NAME_RECORD {
  char name[129];      /* 0 */
  char qualifier[129]; /* 129 */
  char owner[129];     /* 258 */
  const char* position; /* 387: where reading starts; advanced past the name */
  DWORD tablemode;     /* 391: 1 when the last part is a table name */
  DWORD stop;          /* 395: set when no name could be read */
} DBI_NAME_RECORD;

/* One outer join handed to the driver (request 84): 94 bytes. */
typedef struct DBI_OUTER_JOIN {
  char* left;            /* 0: left column text */
  char* right;           /* 4: right column text */
  char* op;              /* 8: operator text */
  char* outer;           /* 12: the column on the preserved side */
  char* output;          /* 16: buffer of the join condition the driver writes */
  char* lefttable;       /* 20 */
  char* righttable;      /* 24 */
  char* leftalias;       /* 28 */
  char* rightalias;      /* 32 */
  DWORD version;         /* 36: the graphical select's syntax version */
  BYTE reserved40[54];   /* 40 */
} DBI_OUTER_JOIN;

/* The argument list of DBI_KVToArgs: capacity and count, then the
 * declarations, each a name and a pipeline argument type (number 1, number
 * array 2, string 3, string array 4, datetime 5, datetime array 6, date 7,
 * date array 8, time 9, time array 10). */
typedef struct DBI_KV_ARG {
  char name[41];
  BYTE type;
} DBI_KV_ARG;
typedef struct DBI_KV_ARGS {
  WORD capacity;
  WORD count;
  DBI_KV_ARG args[1];
} DBI_KV_ARGS;

/* The fixed-width layout of long syntax shown in a window: 42 bytes, then
 * the text area of the record's lines of 120 characters. */
typedef struct DBI_SYNTAX_LAYOUT {
  char* start;      /* 0 */
  char* end;        /* 4: current end of the text */
  char* areaend;    /* 8 */
  char* lineend;    /* 12 */
  char* linestart;  /* 16 */
  LONG extentcx;    /* 20: extent of the last measurement */
  LONG extentcy;    /* 24 */
  HDC dc;           /* 28 */
  WORD charwidth;   /* 32: the measured width of ";" */
  WORD widest;      /* 34: widest line in pixels */
  HWND window;      /* 36 */
  BYTE reserved40[2]; /* 40 */
} DBI_SYNTAX_LAYOUT;

/* A parameter of a procedure (request 30). */
typedef struct DBI_PROC_PARAM {
  char* name;            /* 0 */
  BYTE reserved4[20];    /* 4 */
  DWORD type;            /* 24: DBI_TYPE_* code */
  BYTE reserved28[263];  /* 28 */
  DWORD output;          /* 291: passed by reference */
} DBI_PROC_PARAM;

#pragma pack(pop)

KVDBI_SIZE(DBI_TABLE_ENTRY, 426);
KVDBI_OFFSET(DBI_TABLE_ENTRY, correlation, 129);
KVDBI_OFFSET(DBI_TABLE_ENTRY, owner, 258);
KVDBI_OFFSET(DBI_TABLE_ENTRY, zero387, 387);
KVDBI_OFFSET(DBI_TABLE_ENTRY, holdlock, 391);
KVDBI_SIZE(DBI_COLUMN_ENTRY, 430);
KVDBI_OFFSET(DBI_COLUMN_ENTRY, qualifier, 4);
KVDBI_OFFSET(DBI_COLUMN_ENTRY, owner, 133);
KVDBI_OFFSET(DBI_COLUMN_ENTRY, ascending, 262);
KVDBI_OFFSET(DBI_COLUMN_ENTRY, correlation, 266);
KVDBI_OFFSET(DBI_COLUMN_ENTRY, expression, 395);
KVDBI_SIZE(DBI_CONDITION, 18);
KVDBI_OFFSET(DBI_CONDITION, op, 12);
KVDBI_SIZE(DBI_NAME_RECORD, 399);
KVDBI_OFFSET(DBI_NAME_RECORD, qualifier, 129);
KVDBI_OFFSET(DBI_NAME_RECORD, owner, 258);
KVDBI_OFFSET(DBI_NAME_RECORD, position, 387);
KVDBI_OFFSET(DBI_NAME_RECORD, tablemode, 391);
KVDBI_OFFSET(DBI_NAME_RECORD, stop, 395);
KVDBI_SIZE(DBI_OUTER_JOIN, 94);
KVDBI_OFFSET(DBI_OUTER_JOIN, output, 16);
KVDBI_OFFSET(DBI_OUTER_JOIN, lefttable, 20);
KVDBI_OFFSET(DBI_OUTER_JOIN, rightalias, 32);
KVDBI_OFFSET(DBI_OUTER_JOIN, version, 36);
KVDBI_SIZE(DBI_KV_ARG, 42);
KVDBI_OFFSET(DBI_KV_ARGS, args, 4);
KVDBI_SIZE(DBI_SYNTAX_LAYOUT, 42);
KVDBI_OFFSET(DBI_SYNTAX_LAYOUT, extentcx, 20);
KVDBI_OFFSET(DBI_SYNTAX_LAYOUT, dc, 28);
KVDBI_OFFSET(DBI_SYNTAX_LAYOUT, charwidth, 32);
KVDBI_OFFSET(DBI_SYNTAX_LAYOUT, widest, 34);
KVDBI_OFFSET(DBI_SYNTAX_LAYOUT, window, 36);
KVDBI_OFFSET(DBI_PROC_PARAM, type, 24);
KVDBI_OFFSET(DBI_PROC_PARAM, output, 291);

/* Line width of the syntax layout and the continuation indent. */
#define DBI_SYNTAX_LINE 120
#define DBI_SYNTAX_INDENT 7
/* Answers of the procedure syntax operations. */
#define DBI_SYNTAX_NO_ROOM (-9999)

KV_BEGIN_C

/* Literal texts and delimiting, asked of the driver. The double's address
 * goes to the driver. The delimiting buffer must hold twice the word's
 * length and three bytes; empty afterwards means the word needs no
 * delimiting. */
KVEXPORT int KVAPI DBI_DoubleString(DBI_TRANSACTION* t, const double* value);
KVEXPORT int KVAPI DBI_DelimitReservedWord(DBI_TRANSACTION* t, const char* word, char* buffer);

/* Text functions. DBI_DoCompare takes the text's start as well as the
 * position, and never looks before the start. */
KVEXPORT int KVAPI DBI_DoubleTheQuotes(DBI_TRANSACTION* t, const char* text, char** out);
KVEXPORT int KVAPI DBI_SearchReplace(DBI_TRANSACTION* t, const char* text, const char* search,
                                     const char* replacement, const char* skip, char** out);
KVEXPORT int KVAPI DBI_CtrlChars2Text(DBI_TRANSACTION* t, const char* text, char** out);
KVEXPORT int KVAPI DBI_Text2CtrlChars(DBI_TRANSACTION* t, const char* text, char** out);
KVEXPORT int KVAPI DBI_DoCompare(const char* text, const char* position, const char* keyword);
KVEXPORT int KVAPI DBI_DoCompareFirst(const char* text, const char* keyword);
KVEXPORT int KVAPI DBI_DoCompareFirstWithSkip(const char* text, const char* keyword);
KVEXPORT int KVAPI DBI_FillBlanks(char* buffer, int count);

/* Choice lists and resources. Texts handed out by DBI_DataTypeListString and
 * DBI_FindComboListString are the caller's to free(); the static texts of
 * DBI_LoadString and DBI_GetKVTypeString are the calling thread's. */
KVEXPORT int KVAPI DBI_ComboList(int listid, HWND dialog);
KVEXPORT SH_LIST* KVAPI DBI_BuildComboList(KVSTG_POOL* pool, int listid);
KVEXPORT HRESULT KVAPI DBI_DataTypeListString(int listid, char** out);
KVEXPORT int KVAPI DBI_FindComboString(int listid, int stringid, HWND dialog);
KVEXPORT HRESULT KVAPI DBI_FindComboListString(int listid, int stringid, char** out);
KVEXPORT int KVAPI DBI_MatchCombo(int listid, HWND dialog, int* stringid);
KVEXPORT int KVAPI DBI_MatchString(int listid, const char* text, int* stringid);
KVEXPORT const char* KVAPI DBI_LoadString(int stringid);
KVEXPORT int KVAPI DBI_GetKVTypeString(DBI_TRANSACTION* t);

/* Dialog services. */
KVEXPORT int KVAPI DBI_DialogBoxCenter(HWND window);
KVEXPORT int KVAPI DBI_KVC_DialogBox(HINSTANCE instance, int templateid, HWND parent, DLGPROC proc, INT_PTR* out);
KVEXPORT int KVAPI DBI_KVC_DialogBoxParam(HINSTANCE instance, int templateid, HWND parent, DLGPROC proc,
                                          LPARAM param, INT_PTR* out);
KVEXPORT int KVAPI DBI_KVC_ShowWindow(HWND window, int show);

/* The SQL text parser. Lists and texts come from the block's list pool; the
 * main result also goes to the result word. Without a table-list pointer
 * DBI_ParseFrom builds the list of outer joins (DBI_OUTER_JOIN) instead. */
KVEXPORT int KVAPI DBI_ParseFrom(DBI_TRANSACTION* t, const char* text, SH_LIST** tables, int* correlated);
KVEXPORT int KVAPI DBI_ParseColList(DBI_TRANSACTION* t, const char* text, SH_LIST* tables, int resolve,
                                    SH_LIST** columns);
KVEXPORT int KVAPI DBI_GetColumnExpression(DBI_TRANSACTION* t, const char* text, short number, char** out);
KVEXPORT int KVAPI DBI_ParseKeyWords(DBI_TRANSACTION* t, const char* text, int* found);
KVEXPORT int KVAPI DBI_LookForKeyWord(DBI_TRANSACTION* t, const char* keyword, const char* text, int* found,
                                      DWORD* offset, DWORD* length);
KVEXPORT int KVAPI DBI_ParseColSubset(DBI_TRANSACTION* t, const char* text, SH_LIST* tables, int kind, int resolve,
                                      SH_LIST** columns);
KVEXPORT int KVAPI DBI_ParseWhere(DBI_TRANSACTION* t, const char* text, int kind, SH_LIST** conditions,
                                  DWORD* erroroffset, DWORD* errorlength);
KVEXPORT int KVAPI DBI_ParseBasicSelect(DBI_TRANSACTION* t, const char* text, const char** position);
KVEXPORT int KVAPI DBI_ParseIdentifier(DBI_TRANSACTION* t, DBI_NAME_RECORD* record, const char** position);
KVEXPORT int KVAPI DBI_SquishSyntax(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text, char** out);

/* The graphical select syntax. DBI_KVToSQL hands out a new SQL text of the
 * pool and sub-pool for the connection (a copy of the input when the text
 * is SQL already, or when it does not convert: then the block carries
 * message 140 and error code 140). DBI_KVToArgs hands out the argument
 * list of the declarations (DBI_KV_ARGS), or null when there is none or
 * they are faulty. DBI_OuterJoinSyntax_ANSI, for drivers: the outer joins
 * of the list at argument A in the standard form (mode 2: the escape form
 * in braces) as a text of the block's pool in the result word. */
KVEXPORT int KVAPI DBI_KVToSQL(const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DBI_TRANSACTION* t,
                               char** result);
KVEXPORT int KVAPI DBI_KVToArgs(const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void** result);
KVEXPORT int KVAPI DBI_OuterJoinSyntax_ANSI(DBI_TRANSACTION* t, int mode);

/* Syntax builders: key syntax and outer joins asked of the driver, the
 * statement list at 515, the line layout, stored procedures. */
typedef struct DBI_TEXT_BUILDER {
  char* text; /* a growable text of the block's pool */
  DWORD capacity;
  DWORD length;
} DBI_TEXT_BUILDER;
KVEXPORT int KVAPI DBI_CreatePrimaryKeySyntax(DBI_TRANSACTION* t, const void* key, const void* table, char** out);
KVEXPORT int KVAPI DBI_CreateNoLogPKeySyntax(DBI_TRANSACTION* t, const void* key, const char* owner, const void* table,
                                             short flag);
KVEXPORT int KVAPI DBI_AlterPrimaryKeySyntax(DBI_TRANSACTION* t, const void* key, DWORD flag, const void* table,
                                             char** out);
KVEXPORT int KVAPI DBI_CreateForeignKeySyntax(DBI_TRANSACTION* t, const void* key, char** out);
KVEXPORT int KVAPI DBI_AlterForeignKeySyntax(DBI_TRANSACTION* t, const void* key, DWORD flag, const void* table,
                                             char** out);
KVEXPORT int KVAPI DBI_GetForeignKYOptions(DBI_TRANSACTION* t, DWORD* options);
KVEXPORT int KVAPI DBI_OuterJoinSyntax(DBI_TRANSACTION* t, SH_LIST* joins, char** out);
KVEXPORT int KVAPI DBI_AddSyntaxLine(DBI_TRANSACTION* t, const char* text);
KVEXPORT int KVAPI DBI_DeleteSyntaxList(DBI_TRANSACTION* t);
KVEXPORT int KVAPI DBI_StartSyntax(DBI_TRANSACTION* t, int lines, HWND window, int width, DBI_SYNTAX_LAYOUT** out);
KVEXPORT int KVAPI DBI_FinishLine(DBI_TRANSACTION* t, int last, DBI_SYNTAX_LAYOUT* layout);
KVEXPORT int KVAPI DBI_EndSyntax(DBI_TRANSACTION* t, DBI_SYNTAX_LAYOUT* layout);
KVEXPORT int KVAPI DBI_PubProcList(DBI_TRANSACTION* t, char* buffer, DWORD size);
KVEXPORT int KVAPI DBI_PubProcRPCSyntax(DBI_TRANSACTION* t, const char* procedure, char* buffer, DWORD size);
KVEXPORT int KVAPI DBI_BuildRPCAlias(DBI_TRANSACTION* t, const char* owner, const char* name,
                                     DBI_TEXT_BUILDER* builder);

/* Kinds of DBI_ParseColSubset and DBI_ParseWhere. */
#define DBI_SUBSET_GROUP_BY 1
#define DBI_SUBSET_ORDER_BY 2
#define DBI_WHERE_CLAUSE 3
#define DBI_HAVING_CLAUSE 4

KV_END_C

#endif
