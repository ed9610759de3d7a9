// The engine's records that an image holds byte for byte: their sizes and
// the offsets the image's layouts name, checked when the engine builds.
#include <stddef.h>

#include "core/api/rzentries.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "image_local.h"

#if defined(__i386__)
static_assert(sizeof(RZ_OBJECT) == rzimage::kObjectHeaderSize && offsetof(RZ_OBJECT, kind) == rzimage::kObjectKindOffset &&
                  offsetof(RZ_OBJECT, band) == 16 && offsetof(RZ_OBJECT, layout_cache) == 28,
              "object header");
static_assert(sizeof(RZ_FONT) == KRZ_BYTES_FONT && offsetof(RZ_FONT, cache_entry) == 48, "font record");
static_assert(sizeof(RZ_DDRZ) == KRZ_BYTES_DDRZ && sizeof(RZ_EDITFIELD) == KRZ_BYTES_EDITFIELD &&
                  sizeof(RZ_EDITMASK) == KRZ_BYTES_EDITMASK && sizeof(RZ_CHECKBOX) == KRZ_BYTES_CHECKBOX,
              "edit-style records");
static_assert(offsetof(RZ_HTML_LINK, args) == KRZ_BYTES_HTMLLINK, "HTML link record");
static_assert(offsetof(RZ_COLUMN_OBJ, edit_style) == rzimage::kColumnFlagsOffset &&
                  offsetof(RZ_COLUMN_OBJ, style_record) == rzimage::kObjectHeaderSize + 72,
              "a column's edit-style flags and record");
static_assert(sizeof(RZ_TEXT_OBJ) == KRZ_BYTES_OBJECT_KIND_7 && sizeof(RZ_LINE_OBJ) == KRZ_BYTES_OBJECT_KIND_4 &&
                  sizeof(RZ_TABLEBLOB_OBJ) == KRZ_BYTES_OBJECT_KIND_8 && sizeof(RZ_REPORT_OBJ) == KRZ_BYTES_OBJECT_KIND_11,
              "object records of the image's sizes");
#endif
// UNFINISHED: the other engine records differ from the image's layouts and
// are not yet images' structures: the instance (920 bytes, not 914), the
// band (68 with its area and clip regions, not 64), the group, the column
// (120, not 124, with background, brush and pen records where the image has
// statements), compute, shapes, bitmap, graph, crosstab, OLE, button and
// groupbox objects, and the row store's description part. Writing and
// loading compiled instances, and the loaders of report files and library
// entries, wait on the engine core taking the image's layouts for them.
