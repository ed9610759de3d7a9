/* P-code blocks: the compiled code of one routine with its line table and
 * the expression-stack depth it needs, and their stored form inside a class
 * group's library entry. */
#ifndef KV_OBPCODE_H
#define KV_OBPCODE_H

#include <stdint.h>

#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"

/* The stored header keeps the code length and the line count in 16 bits. */
#define OB_PCODE_MAX_CODE 0xFFFFu
#define OB_PCODE_MAX_LINES 0xFFFFu
/* Sizing parameters the object manager gives every routine's block. */
#define OB_PCODE_SIZE1 100u
#define OB_PCODE_SIZE2 32u
/* Result of a failed write. */
#define OB_PCODE_WRITE_FAILED 3

#pragma pack(push, 1)
/* One line-table entry: the source line and the byte offset of its first
 * instruction; entries stand in ascending order of pc. */
typedef struct OB_PCODE_LINE {
  uint16_t line;
  uint16_t pc;
} OB_PCODE_LINE;

/* The 6-byte stored header of a block. */
typedef struct OB_PCODE_HEAD {
  uint16_t code_length;
  uint16_t line_count;
  uint16_t max_stack;
} OB_PCODE_HEAD;

typedef struct OB_PCODE_BLK {
  uint16_t stored_length;  /* code length as stored; refreshed on write */
  uint16_t line_count;     /* entries of the line table */
  uint16_t max_stack;      /* expression-stack entries the code needs */
  uint16_t* code;          /* instruction words */
  OB_PCODE_LINE* lines;    /* line table */
  uint32_t size1;          /* first sizing parameter, kept across a reset */
  uint32_t size2;          /* second sizing parameter, kept across a reset */
  uint32_t code_length;    /* bytes of code */
  uint32_t work_lines;     /* line count kept by the code generator */
  uint32_t gen_word;       /* code generator's work word */
  void* gen_buffer1;       /* code generator's work buffer, never stored */
  uint16_t gen_half;       /* code generator's work half-word */
  void* gen_buffer2;       /* code generator's work buffer, never stored */
} OB_PCODE_BLK;
#pragma pack(pop)

static_assert(sizeof(OB_PCODE_LINE) == 4, "line entry is two words");
static_assert(sizeof(OB_PCODE_HEAD) == 6, "stored header is three words");
static_assert(sizeof(OB_PCODE_BLK) == 44, "packed block record");

/* The code of a block that the runtime reads or sets carries, past its last
 * word, OB_PCODE_END_WORDS words of OB_PCODE_END, a word that no opcode
 * has: the execution loop steps through such code and looks at the words
 * of the instructions after the current one without testing for the end.
 * Each block record that ob_init_pcode_blk makes is followed, in its
 * allocation, by a record of the padded code it was given (the code is
 * padded while the block's code and length are those recorded: code that
 * another writer puts into the block runs all the same, with the tests). */
#define OB_PCODE_END 0xFFFFu
#define OB_PCODE_END_WORDS 8u
typedef struct OB_PCODE_PADDED {
  const uint16_t* code; /* the padded code given to the block */
  uint32_t length;      /* its bytes before the padding */
} OB_PCODE_PADDED;

/* Whether the block's code is padded (ob_pcode_set_code). The block comes
 * from ob_init_pcode_blk or ob_pcode_read. */
static inline int ob_pcode_padded(const OB_PCODE_BLK* blk) {
  const OB_PCODE_PADDED* padded = (const OB_PCODE_PADDED*)(blk + 1);
  return padded->code == blk->code && blk->code_length <= padded->length;
}

/* Room in the sub-pool for bytes of code and the padding after them, the
 * padding written and the room recorded as the block's padded code (null
 * when no memory is left): the caller fills the room and makes it the
 * block's code. */
uint16_t* ob_pcode_code_room(obThis* ctx, OB_PCODE_BLK* blk, uint32_t bytes, KVSTG_SUBPOOL* sub);
/* The words, bytes long, copied into padded room as the block's code and
 * code length (its former code freed); 0 when no memory is left (the block
 * is then as it was), else 1. */
int ob_pcode_set_code(obThis* ctx, OB_PCODE_BLK* blk, const uint16_t* words, uint32_t bytes, KVSTG_SUBPOOL* sub);

/* A new empty block in the sub-pool: all zero but the sizing parameters;
 * null when no memory is left. */
OBEXPORT OB_PCODE_BLK* OBAPI ob_init_pcode_blk(obThis* ctx, uint32_t size1, uint32_t size2, KVSTG_SUBPOOL* sub);
/* Frees the code, the line table, the generator buffers and the block. */
OBEXPORT void OBAPI ob_del_pcode_blk(obThis* ctx, OB_PCODE_BLK* blk);
/* Frees the buffers and empties the block, keeping its sizing parameters; 1. */
OBEXPORT int OBAPI ob_reset_pcode_blk(obThis* ctx, OB_PCODE_BLK* blk);
/* Writes the block to the entry open for writing; 0, or 3 when a write fails
 * or the code or line table is longer than the stored header can say. */
OBEXPORT int OBAPI ob_pcode_write(obThis* ctx, OB_PCODE_BLK* blk);
/* Reads a block at the read position of the open entry; null when the entry
 * ends early or no memory is left. */
OBEXPORT OB_PCODE_BLK* OBAPI ob_pcode_read(obThis* ctx, uint32_t size1, uint32_t size2, KVSTG_SUBPOOL* sub);

#endif
