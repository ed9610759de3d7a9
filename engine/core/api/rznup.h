/* Several rows in one detail line: the label presentation's copies of the
 * detail objects, one per label cell, each moved into its cell, cut to it
 * and tied to a row offset; the outlines of the label cells; and the two
 * mappings between a displayed cell and the stored row and column that
 * every presentation with more than one row per detail line (the
 * instance's rows_per_detail above 1) uses. */
#ifndef KV_RZNUP_H
#define KV_RZNUP_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzservices.h"
#include "core/api/rzstatement.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the label layout: print preview on, the fixed bands flattened,
 * the n-up count from the label settings, every design object of the
 * detail band copied into each label cell (the copies appended to the
 * band's chain, the design objects then never shown) and the detail band
 * one sheet high. Answers the new widest right edge (units). */
int32_t rzBuildLabelLayout(RZ_INSTANCE* instance);

/* Appends the copy of the design object for label cell k: generated, with
 * its own layout cache (label number k + 1), its own constant position
 * slots moved into the cell, its row offset k and cut to the cell. A copy
 * that is no column and has no visible slot takes the shown statement;
 * one cut away entirely takes the never statement. Nothing is appended
 * when no memory is left. */
void rzLabelCloneObject(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t k, RZ_STATEMENT* shown,
                        RZ_STATEMENT* never);

/* Keeps a copy inside the cell of label row and column: the x, y, width
 * and height slots (the copy's own constants) are cut to the cell, and a
 * width or height below one pixel makes the copy's visible slot never. */
void rzLabelClipObject(RZ_INSTANCE* instance, RZ_OBJECT* clone, int32_t row, int32_t column, RZ_STATEMENT* x,
                       RZ_STATEMENT* y, RZ_STATEMENT* width, RZ_STATEMENT* height, RZ_STATEMENT* never);
/* Keeps a line copy's ends inside the cell. */
void rzLabelClipLine(RZ_INSTANCE* instance, RZ_OBJECT* clone, int32_t row, int32_t column, RZ_STATEMENT* x1,
                     RZ_STATEMENT* y1, RZ_STATEMENT* x2, RZ_STATEMENT* y2);

/* Draws the outline of every label cell of a detail line (the label
 * shape) on the context's device, skipping cells outside its update
 * region unless measuring on the screen. The second argument is not
 * used. */
void rzDrawLabelOutlines(RZ_INSTANCE* instance, int32_t unused, RZ_DRAW_CONTEXT* context);

/* The stored row and column of a displayed cell: with two or more rows
 * per detail line, display position column (0-based, in the row store's
 * column-object table) names a column object whose column number and row
 * offset (added to the row) answer; otherwise, for 0xFFFF and for a
 * position outside the table, both pass unchanged. */
void rzRowBufferPos(RZ_INSTANCE* instance, int32_t row, uint16_t column, int32_t* row_out, uint16_t* column_out);

/* The displayed cell of a stored row and column: with more than one row
 * per detail line n, the first row of the row's line and the first
 * display position whose column object shows that column at offset
 * row mod n; 1 when found, 0 (outputs untouched) when not. Otherwise (and
 * for column 0xFFFF) both pass unchanged and the answer is 1. */
int rzRowOfNupCell(RZ_INSTANCE* instance, int32_t row, uint16_t column, int32_t* row_out, uint16_t* column_out);

/* Gives back a copy that is no longer in any chain and what it owns: its
 * record, its layout cache, its position slots, its visible slot and a
 * compute's expression copy (statements shared with other objects stay). */
void rzLabelCloneFree(RZ_INSTANCE* instance, RZ_OBJECT* clone);

#ifdef __cplusplus
}
#endif

#endif
