/* Appending to a text in its own block: s = s + x carried out without a copy
 * of s. The concatenation handler uses it, and so does the fast copy of the
 * loop, which also keeps the length of the text it grew from one append to
 * the next while nothing else runs between them. */
#ifndef KV_RTAPPEND_H
#define KV_RTAPPEND_H

#include <stdint.h>

#include "core/api/otvalue.h"

/* The block the previous append of a chain left, with its text's length and
 * the block's usable size; text null when none is known. Only its keeper
 * knows whether the block can have changed since (the fast loop forgets it
 * whenever a handler runs): a chain is trusted for its block alone, and
 * only while nothing but appends has touched that block. */
typedef struct RT_APPEND_CHAIN {
  char* text;
  uint32_t length;
  uint32_t room;
} RT_APPEND_CHAIN;

#ifdef __cplusplus
extern "C" {
#endif

/* The string concatenation at instruction, with its left operand below its
 * right one under top (one past the right operand), when the two
 * instructions after it pop both operands and store the result into the
 * item that the node below them addresses, and the left operand is that
 * item's own block: the text grows in its block (resized with room to spare
 * when it is too small), the item and the call-result node both hold it,
 * and the stack is left as it is (the store that follows would keep the
 * block the item already holds). The text's length comes from the chain
 * when it names the block, else it is counted; the chain then names the
 * grown block. 1 when appended; 0, with nothing changed, in any other case. */
int32_t rt_append_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top, RT_APPEND_CHAIN* chain,
                           OT_STACK_NODE* result);

#ifdef __cplusplus
}
#endif

#endif
