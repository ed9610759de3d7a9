/* The p-code instruction set: every opcode by its number (numbers are
 * stored in compiled libraries and never change), and per opcode its
 * operand word count, its stack effect and its name.
 *
 * An instruction is a 16-bit opcode followed by its operand words. The
 * stack effect is the net number of expression-stack nodes the instruction
 * adds (negative when it removes); SM_EFFECT_VARIES marks opcodes whose
 * effect depends on their operands, resolved by ob_get_pcode_stack_effect.
 * Each row also holds the handler that carries the instruction out (the
 * handler contract is in rtloop.h). */
#ifndef KV_SMOPCODE_H
#define KV_SMOPCODE_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "rtloop.h"

#define SM_EFFECT_VARIES 256
#define SM_OPCODE_COUNT 485

typedef enum SM_OPCODE {
  SM_RETURN = 0,
  SM_JUMPTRUE = 1,
  SM_JUMPFALSE = 2,
  SM_JUMP = 3,
  SM_DBSTART = 4,
  SM_DBCOMMIT = 5,
  SM_DBROLLBACK = 6,
  SM_DBSTOP = 7,
  SM_DBCLOSE = 8,
  SM_DBOPEN = 9,
  SM_DBDELETE = 10,
  SM_DBUPDATE = 11,
  SM_DBEXECUTE = 12,
  SM_DBFETCH = 13,
  SM_DBINSERT = 14,
  SM_DBSELECT = 15,
  SM_DESTROY = 16,
  SM_HALT = 17,
  SM_EVENTCALL = 18,
  SM_LVALUE_EXPR = 19,
  SM_DBEXECUTEDYN = 20,
  SM_DBPREPARE = 21,
  SM_DBOPENDYN = 22,
  SM_DBEXECDYNPROC = 23,
  SM_DBDESCRIBE = 24,
  SM_DBSELECTBLOB = 25,
  SM_DBUPDATEBLOB = 26,
  SM_PUSH_LOCAL_VAR = 27,
  SM_PUSH_SHARED_VAR = 28,
  SM_PUSH_CONST_REF = 29,
  SM_PUSH_THIS = 30,
  SM_PUSH_PARENT = 31,
  SM_PUSH_PRIMARY = 32,
  SM_AND = 33,
  SM_OR = 34,
  SM_NOT = 35,
  SM_DOT = 36,
  SM_INDEX = 37,
  SM_GLOBFUNCCALL = 38,
  SM_SYSFUNCCALL = 39,
  SM_DLLFUNCCALL = 40,
  SM_DOTFUNCCALL = 41,
  SM_CREATE = 42,
  SM_ARRAYLIST = 43,
  SM_PUSH_LOCAL_GLOBREF = 44,
  SM_PUSH_LOCAL_ARGREF = 45,
  SM_PUSH_SHARED_GLOBREF = 46,
  SM_PUSH_CONST_INT = 47,
  SM_PUSH_CONST_UINT = 48,
  SM_PUSH_CONST_LONG = 49,
  SM_PUSH_CONST_ULONG = 50,
  SM_PUSH_CONST_DEC = 51,
  SM_PUSH_CONST_FLOAT = 52,
  SM_PUSH_CONST_DOUBLE = 53,
  SM_PUSH_CONST_TIME = 54,
  SM_PUSH_CONST_DATE = 55,
  SM_PUSH_CONST_STRING = 56,
  SM_PUSH_CONST_BOOL = 57,
  SM_PUSH_CONST_ENUM = 58,
  SM_CNV_INT_TO_UINT = 59,
  SM_CNV_INT_TO_LONG = 60,
  SM_CNV_INT_TO_ULONG = 61,
  SM_CNV_INT_TO_DEC = 62,
  SM_CNV_INT_TO_FLOAT = 63,
  SM_CNV_INT_TO_DOUBLE = 64,
  SM_CNV_UINT_TO_LONG = 65,
  SM_CNV_UINT_TO_ULONG = 66,
  SM_CNV_UINT_TO_DEC = 67,
  SM_CNV_UINT_TO_FLOAT = 68,
  SM_CNV_UINT_TO_DOUBLE = 69,
  SM_CNV_LONG_TO_ULONG = 70,
  SM_CNV_LONG_TO_DEC = 71,
  SM_CNV_LONG_TO_FLOAT = 72,
  SM_CNV_LONG_TO_DOUBLE = 73,
  SM_CNV_ULONG_TO_DEC = 74,
  SM_CNV_ULONG_TO_FLOAT = 75,
  SM_CNV_ULONG_TO_DOUBLE = 76,
  SM_CNV_DEC_TO_FLOAT = 77,
  SM_CNV_DEC_TO_DOUBLE = 78,
  SM_CNV_FLOAT_TO_DOUBLE = 79,
  SM_ADD_INT = 80,
  SM_ADD_UINT = 81,
  SM_ADD_LONG = 82,
  SM_ADD_ULONG = 83,
  SM_ADD_DEC = 84,
  SM_ADD_FLOAT = 85,
  SM_ADD_DOUBLE = 86,
  SM_SUB_INT = 87,
  SM_SUB_UINT = 88,
  SM_SUB_LONG = 89,
  SM_SUB_ULONG = 90,
  SM_SUB_DEC = 91,
  SM_SUB_FLOAT = 92,
  SM_SUB_DOUBLE = 93,
  SM_MULT_INT = 94,
  SM_MULT_UINT = 95,
  SM_MULT_LONG = 96,
  SM_MULT_ULONG = 97,
  SM_MULT_DEC = 98,
  SM_MULT_FLOAT = 99,
  SM_MULT_DOUBLE = 100,
  SM_DIV_INT = 101,
  SM_DIV_UINT = 102,
  SM_DIV_LONG = 103,
  SM_DIV_ULONG = 104,
  SM_DIV_DEC = 105,
  SM_DIV_FLOAT = 106,
  SM_DIV_DOUBLE = 107,
  SM_POWER_INT = 108,
  SM_POWER_UINT = 109,
  SM_POWER_LONG = 110,
  SM_POWER_ULONG = 111,
  SM_POWER_DEC = 112,
  SM_POWER_FLOAT = 113,
  SM_POWER_DOUBLE = 114,
  SM_NEGATE_INT = 115,
  SM_NEGATE_UINT = 116,
  SM_NEGATE_LONG = 117,
  SM_NEGATE_ULONG = 118,
  SM_NEGATE_DEC = 119,
  SM_NEGATE_FLOAT = 120,
  SM_NEGATE_DOUBLE = 121,
  SM_CAT_STRING = 122,
  SM_CAT_BINARY = 123,
  SM_ASSIGN_ARRAY = 124,
  SM_ASSIGN_INT = 125,
  SM_ASSIGN_UINT = 126,
  SM_ASSIGN_LONG = 127,
  SM_ASSIGN_ULONG = 128,
  SM_ASSIGN_DEC = 129,
  SM_ASSIGN_FLOAT = 130,
  SM_ASSIGN_DOUBLE = 131,
  SM_ASSIGN_BLOB = 132,
  SM_ASSIGN_STRING = 133,
  SM_ASSIGN_TIME = 134,
  SM_ASSIGN_OBINST = 135,
  SM_ASSIGN_ANCESTOR = 136,
  SM_ASSIGN_ENUM = 137,
  SM_CNV_UINT_TO_INT = 138,
  SM_CNV_LONG_TO_INT = 139,
  SM_CNV_ULONG_TO_INT = 140,
  SM_CNV_DEC_TO_INT = 141,
  SM_CNV_FLOAT_TO_INT = 142,
  SM_CNV_DOUBLE_TO_INT = 143,
  SM_CNV_LONG_TO_UINT = 144,
  SM_CNV_ULONG_TO_UINT = 145,
  SM_CNV_DEC_TO_UINT = 146,
  SM_CNV_FLOAT_TO_UINT = 147,
  SM_CNV_DOUBLE_TO_UINT = 148,
  SM_CNV_ULONG_TO_LONG = 149,
  SM_CNV_DEC_TO_LONG = 150,
  SM_CNV_FLOAT_TO_LONG = 151,
  SM_CNV_DOUBLE_TO_LONG = 152,
  SM_CNV_DEC_TO_ULONG = 153,
  SM_CNV_FLOAT_TO_ULONG = 154,
  SM_CNV_DOUBLE_TO_ULONG = 155,
  SM_CNV_FLOAT_TO_DEC = 156,
  SM_CNV_DOUBLE_TO_DEC = 157,
  SM_CNV_DOUBLE_TO_FLOAT = 158,
  SM_CNV_STRING_TO_CHAR = 159,
  SM_CNV_CHAR_TO_STRING = 160,
  SM_CNV_STRING_TO_CHARARRAY = 161,
  SM_CNV_CHARARRAY_TO_STRING = 162,
  SM_EQ_INT = 163,
  SM_EQ_UINT = 164,
  SM_EQ_LONG = 165,
  SM_EQ_ULONG = 166,
  SM_EQ_DEC = 167,
  SM_EQ_FLOAT = 168,
  SM_EQ_DOUBLE = 169,
  SM_EQ_STRING = 170,
  SM_EQ_BOOL = 171,
  SM_EQ_BINARY = 172,
  SM_EQ_TIME = 173,
  SM_EQ_DATE = 174,
  SM_EQ_DATETIME = 175,
  SM_EQ_CHAR = 176,
  SM_EQ_OBINST = 177,
  SM_EQ_ENUM = 178,
  SM_NE_INT = 179,
  SM_NE_UINT = 180,
  SM_NE_LONG = 181,
  SM_NE_ULONG = 182,
  SM_NE_DEC = 183,
  SM_NE_FLOAT = 184,
  SM_NE_DOUBLE = 185,
  SM_NE_STRING = 186,
  SM_NE_BOOL = 187,
  SM_NE_BINARY = 188,
  SM_NE_TIME = 189,
  SM_NE_DATE = 190,
  SM_NE_DATETIME = 191,
  SM_NE_CHAR = 192,
  SM_NE_OBINST = 193,
  SM_NE_ENUM = 194,
  SM_GT_INT = 195,
  SM_GT_UINT = 196,
  SM_GT_LONG = 197,
  SM_GT_ULONG = 198,
  SM_GT_DEC = 199,
  SM_GT_FLOAT = 200,
  SM_GT_DOUBLE = 201,
  SM_GT_STRING = 202,
  SM_GT_TIME = 203,
  SM_GT_DATE = 204,
  SM_GT_DATETIME = 205,
  SM_GT_CHAR = 206,
  SM_LT_INT = 207,
  SM_LT_UINT = 208,
  SM_LT_LONG = 209,
  SM_LT_ULONG = 210,
  SM_LT_DEC = 211,
  SM_LT_FLOAT = 212,
  SM_LT_DOUBLE = 213,
  SM_LT_STRING = 214,
  SM_LT_TIME = 215,
  SM_LT_DATE = 216,
  SM_LT_DATETIME = 217,
  SM_LT_CHAR = 218,
  SM_GE_INT = 219,
  SM_GE_UINT = 220,
  SM_GE_LONG = 221,
  SM_GE_ULONG = 222,
  SM_GE_DEC = 223,
  SM_GE_FLOAT = 224,
  SM_GE_DOUBLE = 225,
  SM_GE_STRING = 226,
  SM_GE_TIME = 227,
  SM_GE_DATE = 228,
  SM_GE_DATETIME = 229,
  SM_GE_CHAR = 230,
  SM_LE_INT = 231,
  SM_LE_UINT = 232,
  SM_LE_LONG = 233,
  SM_LE_ULONG = 234,
  SM_LE_DEC = 235,
  SM_LE_FLOAT = 236,
  SM_LE_DOUBLE = 237,
  SM_LE_STRING = 238,
  SM_LE_TIME = 239,
  SM_LE_DATE = 240,
  SM_LE_DATETIME = 241,
  SM_LE_CHAR = 242,
  SM_INCR_INT = 243,
  SM_INCR_UINT = 244,
  SM_INCR_LONG = 245,
  SM_INCR_ULONG = 246,
  SM_INCR_DEC = 247,
  SM_INCR_FLOAT = 248,
  SM_INCR_DOUBLE = 249,
  SM_DECR_INT = 250,
  SM_DECR_UINT = 251,
  SM_DECR_LONG = 252,
  SM_DECR_ULONG = 253,
  SM_DECR_DEC = 254,
  SM_DECR_FLOAT = 255,
  SM_DECR_DOUBLE = 256,
  SM_ADDASSIGN_INT = 257,
  SM_ADDASSIGN_UINT = 258,
  SM_ADDASSIGN_LONG = 259,
  SM_ADDASSIGN_ULONG = 260,
  SM_ADDASSIGN_DEC = 261,
  SM_ADDASSIGN_FLOAT = 262,
  SM_ADDASSIGN_DOUBLE = 263,
  SM_SUBASSIGN_INT = 264,
  SM_SUBASSIGN_UINT = 265,
  SM_SUBASSIGN_LONG = 266,
  SM_SUBASSIGN_ULONG = 267,
  SM_SUBASSIGN_DEC = 268,
  SM_SUBASSIGN_FLOAT = 269,
  SM_SUBASSIGN_DOUBLE = 270,
  SM_MULTASSIGN_INT = 271,
  SM_MULTASSIGN_UINT = 272,
  SM_MULTASSIGN_LONG = 273,
  SM_MULTASSIGN_ULONG = 274,
  SM_MULTASSIGN_DEC = 275,
  SM_MULTASSIGN_FLOAT = 276,
  SM_MULTASSIGN_DOUBLE = 277,
  SM_DUP_STACKED_LVALUE = 278,
  SM_EQ_ARRAY = 279,
  SM_NE_ARRAY = 280,
  SM_CONV_TO_LVALUE = 281,
  SM_PUSH_LOCAL_VAR_LV = 282,
  SM_PUSH_SHARED_VAR_LV = 283,
  SM_PUSH_LOCAL_GLOBREF_LV = 284,
  SM_PUSH_LOCAL_ARGREF_LV = 285,
  SM_PUSH_SHARED_GLOBREF_LV = 286,
  SM_DOT_LV = 287,
  SM_INDEX_LV = 288,
  SM_NOOP = 289,
  SM_POP = 290,
  SM_FREE = 291,
  SM_PUSH_RESULT = 292,
  SM_POP_POP = 293,
  SM_POP_FREE = 294,
  SM_FREE_POP = 295,
  SM_FREE_FREE = 296,
  SM_COPY_ARRAY_INSTANCE = 297,
  SM_COPY_STRUCTURE_INSTANCE = 298,
  SM_COPY_CONST_DOUBLE = 299,
  SM_COPY_CONST_DEC = 300,
  SM_COPY_CONST_DATE = 301,
  SM_COPY_CONST_TIME = 302,
  SM_COPY_CONST_DATETIME = 303,
  SM_COPY_CONST_STRING = 304,
  SM_COPY_LVALUE_DOUBLE = 305,
  SM_COPY_LVALUE_DEC = 306,
  SM_COPY_LVALUE_DATE = 307,
  SM_COPY_LVALUE_TIME = 308,
  SM_COPY_LVALUE_DATETIME = 309,
  SM_COPY_LVALUE_STRING = 310,
  SM_COPY_LVALUE_BINARY = 311,
  SM_POP_N_TIMES = 312,
  SM_FREE_NODE_N = 313,
  SM_CONV_DBL_RVALUE_TO_PTR = 314,
  SM_COPY_EXPR_DOUBLE = 315,
  SM_BREAKPOINT = 316,
  SM_INDEX_ERR_CHK = 317,
  SM_DOT_DOUBLE = 318,
  SM_DOT_DEC = 319,
  SM_INDEX_DOUBLE = 320,
  SM_INDEX_DEC = 321,
  SM_INDEX_ERR_CHK_DBL = 322,
  SM_INDEX_ERR_CHK_DEC = 323,
  SM_GLOBFUNCCALL_DOUBLE = 324,
  SM_GLOBFUNCCALL_DEC = 325,
  SM_SYSFUNCCALL_DOUBLE = 326,
  SM_SYSFUNCCALL_DEC = 327,
  SM_DLLFUNCCALL_DOUBLE = 328,
  SM_DLLFUNCCALL_DEC = 329,
  SM_DOTFUNCCALL_DOUBLE = 330,
  SM_DOTFUNCCALL_DEC = 331,
  SM_PUSH_LOCAL_VAR_DOUBLE = 332,
  SM_PUSH_LOCAL_VAR_DEC = 333,
  SM_PUSH_SHARED_VAR_DOUBLE = 334,
  SM_PUSH_SHARED_VAR_DEC = 335,
  SM_PUSH_LOCAL_GLOBREF_DOUBLE = 336,
  SM_PUSH_LOCAL_GLOBREF_DEC = 337,
  SM_PUSH_LOCAL_ARGREF_DOUBLE = 338,
  SM_PUSH_LOCAL_ARGREF_DEC = 339,
  SM_PUSH_SHARED_GLOBREF_DOUBLE = 340,
  SM_PUSH_SHARED_GLOBREF_DEC = 341,
  SM_ASSIGN_ANY = 342,
  SM_CNV_ANY_TO_INT = 343,
  SM_CNV_ANY_TO_UINT = 344,
  SM_CNV_ANY_TO_LONG = 345,
  SM_CNV_ANY_TO_ULONG = 346,
  SM_CNV_ANY_TO_DEC = 347,
  SM_CNV_ANY_TO_FLOAT = 348,
  SM_CNV_ANY_TO_DOUBLE = 349,
  SM_CNV_ANY_TO_STRING = 350,
  SM_CNV_ANY_TO_BOOL = 351,
  SM_CNV_ANY_TO_BINARY = 352,
  SM_CNV_ANY_TO_DATE = 353,
  SM_CNV_ANY_TO_TIME = 354,
  SM_CNV_ANY_TO_DATETIME = 355,
  SM_CNV_ANY_TO_CHAR = 356,
  SM_CNV_ANY_TO_HANDLE = 357,
  SM_CNV_ANY_TO_ENUM = 358,
  SM_CNV_ANY_TO_OBJECT = 359,
  SM_CONV_DEC_RVALUE_TO_PTR = 360,
  SM_COPY_EXPR_DEC = 361,
  SM_CREATE_EXT_OBJ = 362,
  SM_GLOBFUNCCALL_ANY = 363,
  SM_SYSFUNCCALL_ANY = 364,
  SM_DLLFUNCCALL_ANY = 365,
  SM_DOTFUNCCALL_ANY = 366,
  SM_PUSH_LOCAL_VAR_ANY = 367,
  SM_PUSH_SHARED_VAR_ANY = 368,
  SM_PUSH_LOCAL_GLOBREF_ANY = 369,
  SM_PUSH_LOCAL_ARGREF_ANY = 370,
  SM_PUSH_SHARED_GLOBREF_ANY = 371,
  SM_ADD_ANY = 372,
  SM_SUB_ANY = 373,
  SM_MULT_ANY = 374,
  SM_DIV_ANY = 375,
  SM_POWER_ANY = 376,
  SM_NEGATE_ANY = 377,
  SM_EQ_ANY = 378,
  SM_NE_ANY = 379,
  SM_GT_ANY = 380,
  SM_LT_ANY = 381,
  SM_GE_ANY = 382,
  SM_LE_ANY = 383,
  SM_AND_ANY = 384,
  SM_OR_ANY = 385,
  SM_NOT_ANY = 386,
  SM_DOT_ANY = 387,
  SM_INDEX_ANY = 388,
  SM_INDEX_ERR_CHK_ANY = 389,
  SM_INT = 390,
  SM_ABS_LONG = 391,
  SM_ABS_DOUBLE = 392,
  SM_ASC = 393,
  SM_BLOB = 394,
  SM_CEILING = 395,
  SM_COS = 396,
  SM_EXP = 397,
  SM_FACT = 398,
  SM_INTHIGH = 399,
  SM_INTLOW = 400,
  SM_ISDATE = 401,
  SM_ISNULL = 402,
  SM_ISNUMBER = 403,
  SM_ISTIME = 404,
  SM_ISVALID = 405,
  SM_LEFTTRIM = 406,
  SM_LEN_STRING = 407,
  SM_LEN_BINARY = 408,
  SM_LOG = 409,
  SM_LOGTEN = 410,
  SM_LOWER = 411,
  SM_PI = 412,
  SM_RAND_LONG = 413,
  SM_RAND_DOUBLE = 414,
  SM_RIGHTTRIM = 415,
  SM_SIN = 416,
  SM_SQRT = 417,
  SM_TAN = 418,
  SM_TRIM = 419,
  SM_UPPER = 420,
  SM_CONV_TO_REFPAK = 421,
  SM_PUSH_LOCAL_GLOBREF_RP = 422,
  SM_PUSH_LOCAL_ARGREF_RP = 423,
  SM_PUSH_SHARED_GLOBREF_RP = 424,
  SM_PUSH_LOCAL_VAR_RP = 425,
  SM_PUSH_SHARED_VAR_RP = 426,
  SM_TRANSFORM_BOUNDED_TO_BOUNDED = 427,
  SM_TRANSFORM_BOUNDED_TO_UNBOUNDED = 428,
  SM_TRANSFORM_UNBOUNDED_TO_BOUNDED = 429,
  SM_TRANSFORM_UNBOUNDED_TO_UNBOUNDED = 430,
  SM_CALC_UNBOUNDED_ARRAY_BOUND = 431,
  SM_CALC_SIMPLE_ARRAY_BOUND = 432,
  SM_CALC_COMPLEX_ARRAY_BOUND = 433,
  SM_BUILD_UNBOUNDED_ARRAYLIST = 434,
  SM_BUILD_BOUNDED_ARRAYLIST = 435,
  SM_TRANSFORM_ARRAYLIST_TO_UNBOUNDED = 436,
  SM_TRANSFORM_ARRAYLIST_TO_BOUNDED = 437,
  SM_FREE_REF_PAK_N = 438,
  SM_ARRAY_BOUND_INFO = 439,
  SM_LOWERBOUND = 440,
  SM_UPPERBOUND = 441,
  SM_INCR_ANY = 442,
  SM_DECR_ANY = 443,
  SM_PUSH_FUNC_CLASS = 444,
  SM_CLASS_CALL = 445,
  SM_CLASS_CALL_DEC = 446,
  SM_CLASS_CALL_DOUBLE = 447,
  SM_CLASS_CALL_ANY = 448,
  SM_INDEX_RP = 449,
  SM_DBDELETEWITHCURS = 450,
  SM_DBEXECUTEIMMED = 451,
  SM_DBEXECDYNWITHDESC = 452,
  SM_DBFETCHWITHDESC = 453,
  SM_DBOPENDYNWITHDESC = 454,
  SM_DBUPDATEWITHCURS = 455,
  SM_CREATE_USING = 456,
  SM_TRANSFORM_ANY_TO_UNBOUNDED = 457,
  SM_TRANSFORM_ANY_TO_BOUNDED = 458,
  SM_FREE_INV_METH_ARGS = 459,
  SM_PUSH_NULL = 460,
  SM_COPY_LVALUE_ANY = 461,
  SM_ENTER_EMBEDDED = 462,
  SM_EXIT_EMBEDDED = 463,
  SM_DOT_FLD_UPDATE_INDEX_RP = 464,
  SM_CNV_STRING_TO_BOUNDED_CHARARRAY = 465,
  SM_PUSH_NTH_PARENT = 466,
  SM_MOD_LONG = 467,
  SM_MOD_ULONG = 468,
  SM_MOD_DOUBLE = 469,
  SM_MOD_DEC = 470,
  SM_MOD_ANY = 471,
  SM_ABS_DEC = 472,
  SM_ABS_ANY = 473,
  SM_CEILING_ANY = 474,
  SM_MIN_LONG = 475,
  SM_MIN_ULONG = 476,
  SM_MIN_DOUBLE = 477,
  SM_MIN_DEC = 478,
  SM_MIN_ANY = 479,
  SM_MAX_LONG = 480,
  SM_MAX_ULONG = 481,
  SM_MAX_DOUBLE = 482,
  SM_MAX_DEC = 483,
  SM_MAX_ANY = 484,
} SM_OPCODE;

#pragma pack(push, 1)
/* One row of the opcode table. */
typedef struct SM_OPCODE_INFO {
  uint32_t operand_words; /* operand words after the opcode */
  int32_t stack_effect;   /* net nodes added, or SM_EFFECT_VARIES */
  const char* name;       /* with the "SM_" prefix */
  RT_PCODE_HANDLER handler;
} SM_OPCODE_INFO;
#pragma pack(pop)

#ifdef __cplusplus
extern "C" {
#endif

/* The opcode table itself, one row per opcode in opcode order; read
 * directly by the execution loop (not exported). */
extern const SM_OPCODE_INFO sm_opcode_rows[SM_OPCODE_COUNT];
/* The table row of an opcode, or NULL for a number outside the set. */
OBEXPORT const SM_OPCODE_INFO* OBAPI rt_pcode_info(uint16_t op);
/* Operand word count of an opcode (0 outside the set). */
OBEXPORT uint32_t OBAPI rt_semfun_args_index(uint16_t op);
/* Name of an opcode (NULL outside the set). */
OBEXPORT const char* OBAPI rt_pcode_name_index(uint16_t op);
/* The table's stack effect of an opcode (SM_EFFECT_VARIES outside the set). */
OBEXPORT int32_t OBAPI rt_pcode_stack_effect(uint16_t op);
/* Stack effect of one instruction (the opcode word followed by its
 * operands), with operand-dependent effects resolved. An opcode with a
 * varying effect and no rule, or a number outside the set, is an internal
 * error and answers SM_EFFECT_VARIES. */
OBEXPORT int32_t OBAPI ob_get_pcode_stack_effect(obThis* ctx, const uint16_t* instruction);

/* The handlers of the table, by instruction family (the contract of
 * RT_PCODE_HANDLER). Control flow: */
#define SM_HANDLER(name) \
  int32_t OBAPI name(obThis* ctx, const uint16_t* instruction, obThis* om, OT_STACK_NODE* result, int32_t unused)
SM_HANDLER(sm_return);
SM_HANDLER(sm_jumptrue);
SM_HANDLER(sm_jumpfalse);
SM_HANDLER(sm_jump);
SM_HANDLER(sm_breakpoint);
SM_HANDLER(sm_destroy); SM_HANDLER(sm_halt);
/* Opcodes a compiled library never holds: internal error 25010, stop. */
SM_HANDLER(sm_never_emitted);
/* Pushes: */
SM_HANDLER(sm_push_local_var); SM_HANDLER(sm_push_local_var_double); SM_HANDLER(sm_push_local_var_dec);
SM_HANDLER(sm_push_local_var_any); SM_HANDLER(sm_push_local_var_lv); SM_HANDLER(sm_push_local_var_rp);
SM_HANDLER(sm_push_shared_var); SM_HANDLER(sm_push_shared_var_double); SM_HANDLER(sm_push_shared_var_dec);
SM_HANDLER(sm_push_shared_var_any); SM_HANDLER(sm_push_shared_var_lv); SM_HANDLER(sm_push_shared_var_rp);
SM_HANDLER(sm_push_local_globref); SM_HANDLER(sm_push_local_globref_double); SM_HANDLER(sm_push_local_globref_dec);
SM_HANDLER(sm_push_local_globref_any); SM_HANDLER(sm_push_local_globref_lv); SM_HANDLER(sm_push_local_globref_rp);
SM_HANDLER(sm_push_shared_globref); SM_HANDLER(sm_push_shared_globref_double); SM_HANDLER(sm_push_shared_globref_dec);
SM_HANDLER(sm_push_shared_globref_any); SM_HANDLER(sm_push_shared_globref_lv); SM_HANDLER(sm_push_shared_globref_rp);
SM_HANDLER(sm_push_local_argref); SM_HANDLER(sm_push_local_argref_double); SM_HANDLER(sm_push_local_argref_dec);
SM_HANDLER(sm_push_local_argref_any); SM_HANDLER(sm_push_local_argref_lv); SM_HANDLER(sm_push_local_argref_rp);
SM_HANDLER(sm_push_const_int); SM_HANDLER(sm_push_const_uint); SM_HANDLER(sm_push_const_bool); SM_HANDLER(sm_push_const_long);
SM_HANDLER(sm_push_const_ulong); SM_HANDLER(sm_push_const_float); SM_HANDLER(sm_push_const_double); SM_HANDLER(sm_push_const_dec);
SM_HANDLER(sm_push_const_string); SM_HANDLER(sm_push_const_date); SM_HANDLER(sm_push_const_time); SM_HANDLER(sm_push_const_enum);
SM_HANDLER(sm_push_const_ref); SM_HANDLER(sm_push_null); SM_HANDLER(sm_push_this); SM_HANDLER(sm_push_parent);
SM_HANDLER(sm_push_nth_parent); SM_HANDLER(sm_push_primary); SM_HANDLER(sm_push_func_class); SM_HANDLER(sm_push_result);
/* Copies, pops and frees: */
SM_HANDLER(sm_copy_structure_instance); SM_HANDLER(sm_copy_const_double); SM_HANDLER(sm_copy_const_dec); SM_HANDLER(sm_copy_const_date);
SM_HANDLER(sm_copy_const_time); SM_HANDLER(sm_copy_const_datetime); SM_HANDLER(sm_copy_const_string); SM_HANDLER(sm_copy_lvalue_double);
SM_HANDLER(sm_copy_lvalue_dec); SM_HANDLER(sm_copy_lvalue_date); SM_HANDLER(sm_copy_lvalue_time); SM_HANDLER(sm_copy_lvalue_datetime);
SM_HANDLER(sm_copy_lvalue_string); SM_HANDLER(sm_copy_lvalue_binary); SM_HANDLER(sm_copy_lvalue_any); SM_HANDLER(sm_copy_expr_double);
SM_HANDLER(sm_copy_expr_dec); SM_HANDLER(sm_pop); SM_HANDLER(sm_free); SM_HANDLER(sm_pop_pop);
SM_HANDLER(sm_pop_free); SM_HANDLER(sm_free_pop); SM_HANDLER(sm_free_free); SM_HANDLER(sm_pop_n_times);
SM_HANDLER(sm_free_node_n); SM_HANDLER(sm_free_ref_pak_n); SM_HANDLER(sm_free_inv_meth_args);
/* Assignments: */
SM_HANDLER(sm_assign_int);
SM_HANDLER(sm_assign_uint);
SM_HANDLER(sm_assign_enum);
SM_HANDLER(sm_assign_long);
SM_HANDLER(sm_assign_ulong);
SM_HANDLER(sm_assign_float);
SM_HANDLER(sm_assign_dec);
SM_HANDLER(sm_assign_double);
SM_HANDLER(sm_assign_blob);
SM_HANDLER(sm_assign_string);
SM_HANDLER(sm_assign_time);
SM_HANDLER(sm_assign_obinst);
SM_HANDLER(sm_assign_ancestor);
SM_HANDLER(sm_assign_array);
SM_HANDLER(sm_assign_any);
/* Compound assignments: */
SM_HANDLER(sm_addassign_int);
SM_HANDLER(sm_subassign_int);
SM_HANDLER(sm_multassign_int);
SM_HANDLER(sm_addassign_uint);
SM_HANDLER(sm_subassign_uint);
SM_HANDLER(sm_multassign_uint);
SM_HANDLER(sm_addassign_long);
SM_HANDLER(sm_subassign_long);
SM_HANDLER(sm_multassign_long);
SM_HANDLER(sm_addassign_ulong);
SM_HANDLER(sm_subassign_ulong);
SM_HANDLER(sm_multassign_ulong);
SM_HANDLER(sm_addassign_dec);
SM_HANDLER(sm_subassign_dec);
SM_HANDLER(sm_multassign_dec);
SM_HANDLER(sm_addassign_float);
SM_HANDLER(sm_subassign_float);
SM_HANDLER(sm_multassign_float);
SM_HANDLER(sm_addassign_double);
SM_HANDLER(sm_subassign_double);
SM_HANDLER(sm_multassign_double);
/* Arithmetic, by operation and type (the integer divides are never emitted): */
SM_HANDLER(sm_add_int); SM_HANDLER(sm_add_uint); SM_HANDLER(sm_add_long); SM_HANDLER(sm_add_ulong);
SM_HANDLER(sm_add_dec); SM_HANDLER(sm_add_float); SM_HANDLER(sm_add_double);
SM_HANDLER(sm_sub_int); SM_HANDLER(sm_sub_uint); SM_HANDLER(sm_sub_long); SM_HANDLER(sm_sub_ulong);
SM_HANDLER(sm_sub_dec); SM_HANDLER(sm_sub_float); SM_HANDLER(sm_sub_double);
SM_HANDLER(sm_mult_int); SM_HANDLER(sm_mult_uint); SM_HANDLER(sm_mult_long); SM_HANDLER(sm_mult_ulong);
SM_HANDLER(sm_mult_dec); SM_HANDLER(sm_mult_float); SM_HANDLER(sm_mult_double);
SM_HANDLER(sm_div_dec); SM_HANDLER(sm_div_float); SM_HANDLER(sm_div_double);
SM_HANDLER(sm_power_int); SM_HANDLER(sm_power_uint); SM_HANDLER(sm_power_long); SM_HANDLER(sm_power_ulong);
SM_HANDLER(sm_power_dec); SM_HANDLER(sm_power_float); SM_HANDLER(sm_power_double);
SM_HANDLER(sm_negate_int); SM_HANDLER(sm_negate_uint); SM_HANDLER(sm_negate_long); SM_HANDLER(sm_negate_ulong);
SM_HANDLER(sm_negate_dec); SM_HANDLER(sm_negate_float); SM_HANDLER(sm_negate_double);
SM_HANDLER(sm_add_any); SM_HANDLER(sm_sub_any); SM_HANDLER(sm_mult_any); SM_HANDLER(sm_div_any);
SM_HANDLER(sm_power_any); SM_HANDLER(sm_negate_any);
/* Logical operators: */
SM_HANDLER(sm_and); SM_HANDLER(sm_or); SM_HANDLER(sm_not);
SM_HANDLER(sm_and_any); SM_HANDLER(sm_or_any); SM_HANDLER(sm_not_any);
/* Increment and decrement: */
SM_HANDLER(sm_incr_int); SM_HANDLER(sm_incr_uint); SM_HANDLER(sm_incr_long); SM_HANDLER(sm_incr_ulong);
SM_HANDLER(sm_incr_dec); SM_HANDLER(sm_incr_float); SM_HANDLER(sm_incr_double); SM_HANDLER(sm_incr_any);
SM_HANDLER(sm_decr_int); SM_HANDLER(sm_decr_uint); SM_HANDLER(sm_decr_long); SM_HANDLER(sm_decr_ulong);
SM_HANDLER(sm_decr_dec); SM_HANDLER(sm_decr_float); SM_HANDLER(sm_decr_double); SM_HANDLER(sm_decr_any);
/* Comparisons (integer, boolean, character and enumerated equality share
 * sm_eq_int and sm_ne_int): */
SM_HANDLER(sm_eq_int); SM_HANDLER(sm_ne_int); SM_HANDLER(sm_eq_long); SM_HANDLER(sm_ne_long); SM_HANDLER(sm_eq_ulong); SM_HANDLER(sm_ne_ulong);
SM_HANDLER(sm_eq_dec); SM_HANDLER(sm_ne_dec); SM_HANDLER(sm_eq_float); SM_HANDLER(sm_ne_float); SM_HANDLER(sm_eq_double); SM_HANDLER(sm_ne_double);
SM_HANDLER(sm_eq_string); SM_HANDLER(sm_ne_string); SM_HANDLER(sm_eq_binary); SM_HANDLER(sm_ne_binary); SM_HANDLER(sm_eq_date); SM_HANDLER(sm_ne_date);
SM_HANDLER(sm_eq_time); SM_HANDLER(sm_ne_time); SM_HANDLER(sm_eq_datetime); SM_HANDLER(sm_ne_datetime); SM_HANDLER(sm_eq_obinst); SM_HANDLER(sm_ne_obinst);
SM_HANDLER(sm_eq_array); SM_HANDLER(sm_ne_array); SM_HANDLER(sm_eq_any); SM_HANDLER(sm_ne_any); SM_HANDLER(sm_gt_int); SM_HANDLER(sm_lt_int);
SM_HANDLER(sm_ge_int); SM_HANDLER(sm_le_int); SM_HANDLER(sm_gt_uint); SM_HANDLER(sm_lt_uint); SM_HANDLER(sm_ge_uint); SM_HANDLER(sm_le_uint);
SM_HANDLER(sm_gt_char); SM_HANDLER(sm_lt_char); SM_HANDLER(sm_ge_char); SM_HANDLER(sm_le_char); SM_HANDLER(sm_gt_long); SM_HANDLER(sm_lt_long);
SM_HANDLER(sm_ge_long); SM_HANDLER(sm_le_long); SM_HANDLER(sm_gt_ulong); SM_HANDLER(sm_lt_ulong); SM_HANDLER(sm_ge_ulong); SM_HANDLER(sm_le_ulong);
SM_HANDLER(sm_gt_dec); SM_HANDLER(sm_lt_dec); SM_HANDLER(sm_ge_dec); SM_HANDLER(sm_le_dec); SM_HANDLER(sm_gt_float); SM_HANDLER(sm_lt_float);
SM_HANDLER(sm_ge_float); SM_HANDLER(sm_le_float); SM_HANDLER(sm_gt_double); SM_HANDLER(sm_lt_double); SM_HANDLER(sm_ge_double); SM_HANDLER(sm_le_double);
SM_HANDLER(sm_gt_string); SM_HANDLER(sm_lt_string); SM_HANDLER(sm_ge_string); SM_HANDLER(sm_le_string); SM_HANDLER(sm_gt_date); SM_HANDLER(sm_lt_date);
SM_HANDLER(sm_ge_date); SM_HANDLER(sm_le_date); SM_HANDLER(sm_gt_time); SM_HANDLER(sm_lt_time); SM_HANDLER(sm_ge_time); SM_HANDLER(sm_le_time);
SM_HANDLER(sm_gt_datetime); SM_HANDLER(sm_lt_datetime); SM_HANDLER(sm_ge_datetime); SM_HANDLER(sm_le_datetime); SM_HANDLER(sm_gt_any); SM_HANDLER(sm_lt_any);
SM_HANDLER(sm_ge_any); SM_HANDLER(sm_le_any);
/* Conversions and concatenations: */
SM_HANDLER(sm_cnv_int_to_uint); SM_HANDLER(sm_cnv_int_to_long); SM_HANDLER(sm_cnv_int_to_ulong); SM_HANDLER(sm_cnv_int_to_dec);
SM_HANDLER(sm_cnv_int_to_float); SM_HANDLER(sm_cnv_int_to_double); SM_HANDLER(sm_cnv_uint_to_int); SM_HANDLER(sm_cnv_uint_to_long);
SM_HANDLER(sm_cnv_uint_to_ulong); SM_HANDLER(sm_cnv_uint_to_dec); SM_HANDLER(sm_cnv_uint_to_float); SM_HANDLER(sm_cnv_uint_to_double);
SM_HANDLER(sm_cnv_long_to_int); SM_HANDLER(sm_cnv_long_to_uint); SM_HANDLER(sm_cnv_long_to_ulong); SM_HANDLER(sm_cnv_long_to_dec);
SM_HANDLER(sm_cnv_long_to_float); SM_HANDLER(sm_cnv_long_to_double); SM_HANDLER(sm_cnv_ulong_to_int); SM_HANDLER(sm_cnv_ulong_to_uint);
SM_HANDLER(sm_cnv_ulong_to_long); SM_HANDLER(sm_cnv_ulong_to_dec); SM_HANDLER(sm_cnv_ulong_to_float); SM_HANDLER(sm_cnv_ulong_to_double);
SM_HANDLER(sm_cnv_dec_to_int); SM_HANDLER(sm_cnv_dec_to_uint); SM_HANDLER(sm_cnv_dec_to_long); SM_HANDLER(sm_cnv_dec_to_ulong);
SM_HANDLER(sm_cnv_dec_to_float); SM_HANDLER(sm_cnv_dec_to_double); SM_HANDLER(sm_cnv_float_to_int); SM_HANDLER(sm_cnv_float_to_uint);
SM_HANDLER(sm_cnv_float_to_long); SM_HANDLER(sm_cnv_float_to_ulong); SM_HANDLER(sm_cnv_float_to_dec); SM_HANDLER(sm_cnv_float_to_double);
SM_HANDLER(sm_cnv_double_to_int); SM_HANDLER(sm_cnv_double_to_uint); SM_HANDLER(sm_cnv_double_to_long); SM_HANDLER(sm_cnv_double_to_ulong);
SM_HANDLER(sm_cnv_double_to_dec); SM_HANDLER(sm_cnv_double_to_float); SM_HANDLER(sm_conv_dbl_rvalue_to_ptr); SM_HANDLER(sm_conv_dec_rvalue_to_ptr);
SM_HANDLER(sm_cnv_string_to_char); SM_HANDLER(sm_cnv_char_to_string); SM_HANDLER(sm_cnv_string_to_chararray); SM_HANDLER(sm_cnv_string_to_bounded_chararray);
SM_HANDLER(sm_cnv_chararray_to_string); SM_HANDLER(sm_cnv_any_to_int); SM_HANDLER(sm_cnv_any_to_uint); SM_HANDLER(sm_cnv_any_to_long);
SM_HANDLER(sm_cnv_any_to_ulong); SM_HANDLER(sm_cnv_any_to_dec); SM_HANDLER(sm_cnv_any_to_float); SM_HANDLER(sm_cnv_any_to_double);
SM_HANDLER(sm_cnv_any_to_string); SM_HANDLER(sm_cnv_any_to_bool); SM_HANDLER(sm_cnv_any_to_binary); SM_HANDLER(sm_cnv_any_to_date);
SM_HANDLER(sm_cnv_any_to_time); SM_HANDLER(sm_cnv_any_to_datetime); SM_HANDLER(sm_cnv_any_to_char); SM_HANDLER(sm_cnv_any_to_handle);
SM_HANDLER(sm_cnv_any_to_enum); SM_HANDLER(sm_cnv_any_to_object); SM_HANDLER(sm_cat_string); SM_HANDLER(sm_cat_binary);
/* Built-in functions: */
SM_HANDLER(sm_int); SM_HANDLER(sm_abs_long); SM_HANDLER(sm_abs_double); SM_HANDLER(sm_abs_dec); SM_HANDLER(sm_abs_any); SM_HANDLER(sm_asc);
SM_HANDLER(sm_blob); SM_HANDLER(sm_ceiling); SM_HANDLER(sm_ceiling_any); SM_HANDLER(sm_cos); SM_HANDLER(sm_exp); SM_HANDLER(sm_fact);
SM_HANDLER(sm_inthigh); SM_HANDLER(sm_intlow); SM_HANDLER(sm_isdate); SM_HANDLER(sm_isnull); SM_HANDLER(sm_isnumber); SM_HANDLER(sm_istime);
SM_HANDLER(sm_isvalid); SM_HANDLER(sm_lefttrim); SM_HANDLER(sm_len_string); SM_HANDLER(sm_len_binary); SM_HANDLER(sm_log); SM_HANDLER(sm_logten);
SM_HANDLER(sm_lower); SM_HANDLER(sm_pi); SM_HANDLER(sm_rand_long); SM_HANDLER(sm_rand_double); SM_HANDLER(sm_righttrim); SM_HANDLER(sm_sin);
SM_HANDLER(sm_sqrt); SM_HANDLER(sm_tan); SM_HANDLER(sm_trim); SM_HANDLER(sm_upper); SM_HANDLER(sm_mod_long); SM_HANDLER(sm_mod_ulong);
SM_HANDLER(sm_mod_double); SM_HANDLER(sm_mod_dec); SM_HANDLER(sm_mod_any); SM_HANDLER(sm_min_long); SM_HANDLER(sm_min_ulong); SM_HANDLER(sm_min_double);
SM_HANDLER(sm_min_dec); SM_HANDLER(sm_min_any); SM_HANDLER(sm_max_long); SM_HANDLER(sm_max_ulong); SM_HANDLER(sm_max_double); SM_HANDLER(sm_max_dec);
SM_HANDLER(sm_max_any);
/* Member access, object creation and calls: */
SM_HANDLER(sm_dot); SM_HANDLER(sm_dot_double); SM_HANDLER(sm_dot_dec); SM_HANDLER(sm_dot_any);
SM_HANDLER(sm_dot_lv); SM_HANDLER(sm_dot_fld_update_index_rp); SM_HANDLER(sm_dup_stacked_lvalue);
SM_HANDLER(sm_create); SM_HANDLER(sm_create_using); SM_HANDLER(sm_create_ext_obj);
SM_HANDLER(sm_dotfunccall); SM_HANDLER(sm_dotfunccall_double); SM_HANDLER(sm_dotfunccall_dec);
SM_HANDLER(sm_dotfunccall_any);
SM_HANDLER(sm_class_call); SM_HANDLER(sm_class_call_double); SM_HANDLER(sm_class_call_dec);
SM_HANDLER(sm_class_call_any); SM_HANDLER(sm_eventcall); SM_HANDLER(sm_lvalue_expr);
SM_HANDLER(sm_enter_embedded); SM_HANDLER(sm_exit_embedded);

#ifdef __cplusplus
}
#endif

#endif
