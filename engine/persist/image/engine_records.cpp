// The engine's records that an image holds byte for byte: the offsets the
// image's layouts name, checked when the engine builds, and the size of the
// structure a loaded record becomes (a record's image bytes are the start
// of its structure; the run-time fields after them load as zeros).
#include <stddef.h>

#include "core/api/rzentries.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "image_local.h"
#include "core/api/rzexprtree.h"

#if defined(__i386__)
// These checks run in 32-bit x86 builds, where a pointer takes the same four bytes as a reference
// in an image. On a target with wider pointers, each field behind a pointer would move and the
// offsets could not hold. The field may be a nested member or an array element, as in
// print.margin_left.
#define AT(type, field, offset) (offsetof(type, field) == (offset))
// Counts the offset from the end of the common object header. With its 36 bytes, the column
// object's edit_style at 56 lies at byte 92 of the structure. A change of the header's size moves
// all these offsets together.
#define PART(type, field, offset) (offsetof(type, field) == rzimage::kObjectHeaderSize + (offset))
// A structure at least as long as its image record, 4-byte rounded.
#define HOLDS(type, bytes) (sizeof(type) == (((bytes) + 3u) & ~3u))

// Every object kind starts with this header, and structure_size reads the kind from it before it
// knows which structure applies. The word at 28 is a run-time cache that is written to an image as
// 0.
static_assert(sizeof(RZ_OBJECT) == rzimage::kObjectHeaderSize && AT(RZ_OBJECT, kind, rzimage::kObjectKindOffset) &&
                  AT(RZ_OBJECT, band, 16) && AT(RZ_OBJECT, layout_cache, 28),
              "object header");
// The size must match exactly, without rounding: structure_size gives a font just its record's
// length, so a field added behind the record would lie outside the loaded block.
static_assert(sizeof(RZ_FONT) == KRZ_BYTES_FONT && AT(RZ_FONT, cache_entry, 48), "font record");
// A column object's style_record refers to one of these. They too are loaded at their record's
// length, so a run-time field needs both a relaxed check here and a case in structure_size.
static_assert(sizeof(RZ_DDRZ) == KRZ_BYTES_DDRZ && sizeof(RZ_EDITFIELD) == KRZ_BYTES_EDITFIELD &&
                  sizeof(RZ_EDITMASK) == KRZ_BYTES_EDITMASK && sizeof(RZ_CHECKBOX) == KRZ_BYTES_CHECKBOX,
              "edit-style records");
// The arguments start right where the fixed part ends, so the record's length grows with
// arg_count. Nothing can be added behind the fixed part without moving the arguments.
static_assert(AT(RZ_HTML_LINK, arg_count, 12) && AT(RZ_HTML_LINK, args, KRZ_BYTES_HTMLLINK), "HTML link record");
static_assert(AT(RZ_AGGR_LIST, entries, 4) && AT(RZ_NEST_ARGS, args, 4),
              "counted lists of nodes and slots");
// Key i, counted from 0, lies at 4 + 8 * i, so the third key starts at byte 20.
static_assert(AT(RZ_SORT_KEYS, keys, 4) && sizeof(RZ_SORT_KEY) == 8, "sort keys: an expression list");

// The first run-time field, top, must start exactly at the end of the image's part. A new run-time
// field belongs at top or behind it; placed earlier, it would take over bytes that the image
// fills.
static_assert(AT(RZ_BAND, height, 8) && AT(RZ_BAND, color, 12) && AT(RZ_BAND, first_object, 16) &&
                  AT(RZ_BAND, last_object, 20) && AT(RZ_BAND, pointer, 24) && AT(RZ_BAND, header_index, 44) &&
                  AT(RZ_BAND, height_autosize, 50) && AT(RZ_BAND, image_reset, 60) &&
                  AT(RZ_BAND, top, KRZ_BYTES_BAND),
              "band: the image's 64 bytes, then the run-time fields");
// The by-expressions are four-byte references behind the fixed 40 bytes, by_count of them: one
// makes a record of 44 bytes, three make 52. As the array ends the record, a group has no room for
// run-time fields.
static_assert(AT(RZ_GROUP, header, 8) && AT(RZ_GROUP, trailer, 12) && AT(RZ_GROUP, sort_keys, 16) &&
                  AT(RZ_GROUP, aggr_list, 20) && AT(RZ_GROUP, level, 28) && AT(RZ_GROUP, by_count, 30) &&
                  AT(RZ_GROUP, by, KRZ_BYTES_GROUP),
              "group: 40 bytes and its by-expressions");

// HOLDS asks for equality after rounding up to a multiple of four: 122 bytes would need a
// structure of 124. A new field therefore fails the build, unless it fits into the padding at the
// end, where only the offset checks could notice a shift.
static_assert(PART(RZ_BITMAP_OBJ, file_name, 0) && PART(RZ_BITMAP_OBJ, page, 40) &&
                  PART(RZ_BITMAP_OBJ, image_reset, 44) && PART(RZ_BITMAP_OBJ, html_link, 48) &&
                  HOLDS(RZ_BITMAP_OBJ, KRZ_BYTES_OBJECT_KIND_0),
              "bitmap");
// The edit style's place is stated twice, as 56 behind the header and as kColumnFlagsOffset from
// the object's start, so that code reading the raw record and code using the structure agree. Its
// flags tell which edit style the object has and so how style_record is to be taken. Neighbours
// such as limit at 76 and ime_mode at 78 have two bytes between them; widening one moves the next.
static_assert(PART(RZ_COLUMN_OBJ, font, 0) && PART(RZ_COLUMN_OBJ, background, 4) && PART(RZ_COLUMN_OBJ, color, 12) &&
                  PART(RZ_COLUMN_OBJ, protect, 44) && PART(RZ_COLUMN_OBJ, row_in_detail, 48) &&
                  PART(RZ_COLUMN_OBJ, column, 52) && PART(RZ_COLUMN_OBJ, tab_sequence, 54) &&
                  PART(RZ_COLUMN_OBJ, edit_style, 56) && PART(RZ_COLUMN_OBJ, html_link, 60) &&
                  PART(RZ_COLUMN_OBJ, value_is_html, 64) && PART(RZ_COLUMN_OBJ, edit_name, 68) &&
                  PART(RZ_COLUMN_OBJ, style_record, 72) && PART(RZ_COLUMN_OBJ, limit, 76) &&
                  PART(RZ_COLUMN_OBJ, ime_mode, 78) && PART(RZ_COLUMN_OBJ, column_flags, 84) &&
                  offsetof(RZ_COLUMN_OBJ, edit_style) == rzimage::kColumnFlagsOffset &&
                  HOLDS(RZ_COLUMN_OBJ, KRZ_BYTES_OBJECT_KIND_1),
              "column");
static_assert(PART(RZ_COMPUTE_OBJ, font, 0) && PART(RZ_COMPUTE_OBJ, color, 12) && PART(RZ_COMPUTE_OBJ, border, 44) &&
                  PART(RZ_COMPUTE_OBJ, html_link, 48) && PART(RZ_COMPUTE_OBJ, value_is_html, 52) &&
                  PART(RZ_COMPUTE_OBJ, compute_number, 56) && HOLDS(RZ_COMPUTE_OBJ, KRZ_BYTES_OBJECT_KIND_2),
              "compute");
// Kinds 3 and 5 have records of equal length that stop where ellipse_height begins, at 36 + 60 =
// 96 bytes. Kind 6 goes on with the two ellipse slots. One structure can serve all three only
// while those slots stay last.
static_assert(PART(RZ_SHAPE_OBJ, pen, 0) && PART(RZ_SHAPE_OBJ, brush, 20) && PART(RZ_SHAPE_OBJ, background, 36) &&
                  PART(RZ_SHAPE_OBJ, x, 44) && PART(RZ_SHAPE_OBJ, width, 56) &&
                  PART(RZ_SHAPE_OBJ, ellipse_height, 60) && PART(RZ_SHAPE_OBJ, ellipse_width, 64) &&
                  HOLDS(RZ_SHAPE_OBJ, KRZ_BYTES_OBJECT_KIND_6) &&
                  KRZ_BYTES_OBJECT_KIND_3 == KRZ_BYTES_OBJECT_KIND_5 &&
                  offsetof(RZ_SHAPE_OBJ, ellipse_height) == KRZ_BYTES_OBJECT_KIND_3,
              "ellipse, rectangle and roundrectangle");
// The changed word is the last four bytes of both parts. In a shape, where the pen starts at 0 and
// the brush at 20, the two words lie at 16 and 32 behind the header.
static_assert(AT(RZ_PEN, changed, 16) && AT(RZ_BRUSH, changed, 12), "pen and brush: the words images swap");
// A line has its background before its pen, the reverse of the shapes, so the pen starts at 8 here
// and at 0 there. Code that works on raw records cannot use one pen offset for both.
static_assert(PART(RZ_LINE_OBJ, background, 0) && PART(RZ_LINE_OBJ, pen, 8) && PART(RZ_LINE_OBJ, x1, 28) &&
                  PART(RZ_LINE_OBJ, y2, 40) && HOLDS(RZ_LINE_OBJ, KRZ_BYTES_OBJECT_KIND_4),
              "line");
static_assert(PART(RZ_TEXT_OBJ, font, 0) && PART(RZ_TEXT_OBJ, color, 12) && PART(RZ_TEXT_OBJ, text, 40) &&
                  PART(RZ_TEXT_OBJ, html_link, 44) && PART(RZ_TEXT_OBJ, value_is_html, 48) &&
                  HOLDS(RZ_TEXT_OBJ, KRZ_BYTES_OBJECT_KIND_7),
              "text");
static_assert(PART(RZ_TABLEBLOB_OBJ, table, 16) && PART(RZ_TABLEBLOB_OBJ, key_clause, 20) &&
                  PART(RZ_TABLEBLOB_OBJ, border, 36) && PART(RZ_TABLEBLOB_OBJ, column, 40) &&
                  HOLDS(RZ_TABLEBLOB_OBJ, KRZ_BYTES_OBJECT_KIND_8),
              "table blob");
// The offsets follow from the two part sizes. Display attributes take 84 bytes: 56 + 84 = 140 for
// the pie's, and 140 + 84 = 224 for the border. An axis takes 260, its last two parts being
// display attributes at 92 and 176: 228 + 260 = 488, then 748, then 1008 for the perspective. A
// change in either part's size moves everything behind it.
static_assert(PART(RZ_GRAPH_OBJ, graph_type, 0) && PART(RZ_GRAPH_OBJ, title, 52) &&
                  PART(RZ_GRAPH_OBJ, title_dispattr, 56) && PART(RZ_GRAPH_OBJ, pie_dispattr, 140) &&
                  PART(RZ_GRAPH_OBJ, border, 224) && PART(RZ_GRAPH_OBJ, category_axis, 228) &&
                  PART(RZ_GRAPH_OBJ, series_axis, 488) && PART(RZ_GRAPH_OBJ, values_axis, 748) &&
                  PART(RZ_GRAPH_OBJ, perspective, 1008) && PART(RZ_GRAPH_OBJ, legend, 1032) &&
                  PART(RZ_GRAPH_OBJ, legend_dispattr, 1036) && PART(RZ_GRAPH_OBJ, registered_before, 1120) &&
                  PART(RZ_GRAPH_OBJ, range, 1128) && HOLDS(RZ_GRAPH_OBJ, KRZ_BYTES_OBJECT_KIND_9) &&
                  AT(RZ_DISPATTR, back_color, 60) && sizeof(RZ_DISPATTR) == 84 &&
                  AT(RZ_GRAPH_AXIS, slots[RZ_AXIS_MAXVALDATETIME], 40) && AT(RZ_GRAPH_AXIS, dispattr, 92) &&
                  AT(RZ_GRAPH_AXIS, label_dispattr, 176) && sizeof(RZ_GRAPH_AXIS) == 260,
              "graph, its display attributes and axes");
static_assert(PART(RZ_CROSSTAB_OBJ, columns, 0) && PART(RZ_CROSSTAB_OBJ, values, 8) &&
                  PART(RZ_CROSSTAB_OBJ, source_names, 12) && PART(RZ_CROSSTAB_OBJ, crosstab_only, 16) &&
                  HOLDS(RZ_CROSSTAB_OBJ, KRZ_BYTES_OBJECT_KIND_10),
              "crosstab");
static_assert(PART(RZ_REPORT_OBJ, border, 16) && PART(RZ_REPORT_OBJ, criteria, 20) &&
                  PART(RZ_REPORT_OBJ, data_object, 24) && PART(RZ_REPORT_OBJ, template_row, 28) &&
                  PART(RZ_REPORT_OBJ, nest_args, 32) && PART(RZ_REPORT_OBJ, report_number, 36) &&
                  PART(RZ_REPORT_OBJ, report_flags, 38) && HOLDS(RZ_REPORT_OBJ, KRZ_BYTES_OBJECT_KIND_11),
              "nested report");
// The type at 88 decides whether the word at 84 is a reference to a text record: it is one when
// the type is 1, and otherwise it must not be followed as a reference.
static_assert(PART(RZ_OLE_OBJ, target, 24) && PART(RZ_OLE_OBJ, binary, 28) && PART(RZ_OLE_OBJ, self, 32) &&
                  PART(RZ_OLE_OBJ, instance, 36) && PART(RZ_OLE_OBJ, activation, 40) &&
                  PART(RZ_OLE_OBJ, link_update_options, 52) && PART(RZ_OLE_OBJ, binary_index, 56) &&
                  PART(RZ_OLE_OBJ, items, 68) && PART(RZ_OLE_OBJ, range, 78) && PART(RZ_OLE_OBJ, client_name, 80) &&
                  PART(RZ_OLE_OBJ, text_record, 84) && PART(RZ_OLE_OBJ, type, 88) &&
                  HOLDS(RZ_OLE_OBJ, KRZ_BYTES_OBJECT_KIND_12),
              "OLE object");
static_assert(PART(RZ_BUTTON_OBJ, font, 0) && PART(RZ_BUTTON_OBJ, text, 52) &&
                  PART(RZ_BUTTON_OBJ, transparent_color, 56) && PART(RZ_BUTTON_OBJ, page, 64) &&
                  PART(RZ_BUTTON_OBJ, image_reset, 68) && PART(RZ_BUTTON_OBJ, button_flags, 72) &&
                  HOLDS(RZ_BUTTON_OBJ, KRZ_BYTES_OBJECT_KIND_13),
              "button");
static_assert(PART(RZ_GROUPBOX_OBJ, font, 0) && PART(RZ_GROUPBOX_OBJ, color, 12) &&
                  PART(RZ_GROUPBOX_OBJ, border, 20) && PART(RZ_GROUPBOX_OBJ, text, 40) &&
                  HOLDS(RZ_GROUPBOX_OBJ, KRZ_BYTES_OBJECT_KIND_14),
              "groupbox");

// The image's part may end at or before library, so the comparison is not an equality. The fields
// from library on belong to the run time, and structure_size returns the full structure to make
// room for them.
static_assert(AT(RZ_RICHTEXT_SETTINGS, detail_text, 12) && AT(RZ_RICHTEXT_SETTINGS, initial_file, 24) &&
                  AT(RZ_RICHTEXT_SETTINGS, compute_list, 32) && AT(RZ_RICHTEXT_SETTINGS, column_list, 36) &&
                  AT(RZ_RICHTEXT_SETTINGS, back_color, 40) && AT(RZ_RICHTEXT_SETTINGS, units_scale, 48) &&
                  AT(RZ_RICHTEXT_SETTINGS, flags, 52) && AT(RZ_RICHTEXT_SETTINGS, library, 60) &&
                  KRZ_BYTES_BLOCK740 <= offsetof(RZ_RICHTEXT_SETTINGS, library),
              "rich-text settings: the instance's block 740");
// This block and the next have no run-time tail: structure and record are equally long, and
// structure_size passes their length through.
static_assert(sizeof(RZ_HTMLTABLE) == KRZ_BYTES_BLOCK824 && AT(RZ_HTMLTABLE, style_sheet, 20),
              "HTML table settings: block 824");
static_assert(sizeof(RZ_HTMLGEN) == KRZ_BYTES_BLOCK836 && AT(RZ_HTMLGEN, self_link, 32) &&
                  AT(RZ_HTMLGEN, page_first_row, 48),
              "HTML generation settings: block 836");

// Fields named image_reset_, image_zero_, image_number_ or image_text_ carry their own offset in
// their name, so a field that moves needs a new name as well as a new number here.
static_assert(AT(RZ_INSTANCE, pool, 4) && AT(RZ_INSTANCE, sub, 8) && AT(RZ_INSTANCE, row_store, 28) &&
                  AT(RZ_INSTANCE, header_bands, 32) && AT(RZ_INSTANCE, footer_band, 36) &&
                  AT(RZ_INSTANCE, detail_band, 40) && AT(RZ_INSTANCE, summary_band, 44) &&
                  AT(RZ_INSTANCE, background_band, 48) && AT(RZ_INSTANCE, foreground_band, 52) &&
                  AT(RZ_INSTANCE, groups, 56) && AT(RZ_INSTANCE, timer_interval, 60) &&
                  AT(RZ_INSTANCE, image_zero_64, 64) && AT(RZ_INSTANCE, image_reset_96, 96) &&
                  AT(RZ_INSTANCE, grid_lines, 148) && AT(RZ_INSTANCE, background_color, 164) &&
                  AT(RZ_INSTANCE, grid_color, 204) && AT(RZ_INSTANCE, image_reset_232, 232) &&
                  AT(RZ_INSTANCE, image_reset_260, 260) && AT(RZ_INSTANCE, edit_state, 268) &&
                  AT(RZ_INSTANCE, units, 270) && AT(RZ_INSTANCE, reserved_block, 304) &&
                  AT(RZ_INSTANCE, page_aggr_list, 308) && AT(RZ_INSTANCE, page_aggr_results, 312) &&
                  AT(RZ_INSTANCE, object_aggr_list, 316) && AT(RZ_INSTANCE, object_aggr_results, 320) &&
                  AT(RZ_INSTANCE, image_chains, 328) && AT(RZ_INSTANCE, rows_per_detail, 336) &&
                  AT(RZ_INSTANCE, message_title, 372) && AT(RZ_INSTANCE, image_reset_376, 376) &&
                  AT(RZ_INSTANCE, presentation_style, 384) && AT(RZ_INSTANCE, row_resize, 386) &&
                  AT(RZ_INSTANCE, image_reset_388, 388) && AT(RZ_INSTANCE, widest_right_edge, 392) &&
                  AT(RZ_INSTANCE, image_zero_396, 396),
              "instance: references and numbers up to 400");
// The print settings fill 400 to 451, as 400 + 52 = 452, with page_range_include at 50 inside
// them. The image's part ends at 914, which is not a multiple of four, so the first run-time
// field, window, starts at 916 behind two bytes that are not part of the record.
static_assert(AT(RZ_INSTANCE, print.document_name, 400) && AT(RZ_INSTANCE, print.file_name, 404) &&
                  AT(RZ_INSTANCE, print.margin_left, 412) && AT(RZ_INSTANCE, print.columns_width, 428) &&
                  AT(RZ_INSTANCE, print.orientation, 432) && AT(RZ_INSTANCE, print.page_range_include, 450) &&
                  sizeof(RZ_PRINT_SETTINGS) == 52 && AT(RZ_INSTANCE, sparse_names, 456) &&
                  AT(RZ_INSTANCE, image_text_460, 460) && AT(RZ_INSTANCE, sparse_columns, 464) &&
                  AT(RZ_INSTANCE, label.name, 488) && AT(RZ_INSTANCE, label.width, 492) &&
                  AT(RZ_INSTANCE, label.ellipse_width, 512) && AT(RZ_INSTANCE, group_header_height, 516) &&
                  AT(RZ_INSTANCE, pointer, 520) && AT(RZ_INSTANCE, zoom, 524) && AT(RZ_INSTANCE, preview_zoom, 550) &&
                  AT(RZ_INSTANCE, font_bias, 562) && AT(RZ_INSTANCE, image_text_568, 568) &&
                  AT(RZ_INSTANCE, compute_number, 628) && AT(RZ_INSTANCE, image_reset_644, 644) &&
                  AT(RZ_INSTANCE, image_reset_660, 660) && AT(RZ_INSTANCE, image_reset_676, 676) &&
                  AT(RZ_INSTANCE, sparse_count, 680) && AT(RZ_INSTANCE, image_zero_696, 696) &&
                  AT(RZ_INSTANCE, image_reset_708, 708) && AT(RZ_INSTANCE, image_reset_720, 720) &&
                  AT(RZ_INSTANCE, richtext, 740) && AT(RZ_INSTANCE, image_chain_744, 744) &&
                  AT(RZ_INSTANCE, image_reset_752, 752) && AT(RZ_INSTANCE, html_table, 824) &&
                  AT(RZ_INSTANCE, html_gen, 836) && AT(RZ_INSTANCE, state1, 840) && AT(RZ_INSTANCE, state2, 848) &&
                  AT(RZ_INSTANCE, state3, 856) && AT(RZ_INSTANCE, image_end, KRZ_BYTES_INSTANCE) &&
                  AT(RZ_INSTANCE, window, KRZ_BYTES_INSTANCE + 2),
              "instance: the image's 914 bytes, then the run-time fields");
// The row store's description part starts at image_reset_0.
#define DESC(field, offset) (offsetof(RZ_ROW_STORE, field) - offsetof(RZ_ROW_STORE, image_reset_0) == (offset))
// Offsets count from the description's start, not from the row store's, as run-time fields come
// first. Column descriptors follow at 260, 64 bytes each, so the second column's codeTable lies at
// 260 + 64 + 32 = 356. The word at 112 depends on sourceKind at 248: it is kept unless that byte
// is 2 or 3.
static_assert(DESC(sortKeys, 4) && DESC(argRefs, 8) && DESC(argDefs, 12) && DESC(keyColumns, 16) &&
                  DESC(updateTable, 20) && DESC(methods, 24) && DESC(storageMode, 28) && DESC(image_chain, 52) &&
                  DESC(image_reset_56, 56) && DESC(image_number_64, 64) && DESC(image_reset_68, 68) &&
                  DESC(filter, 88) && DESC(image_reset_92, 92) && DESC(image_reset_104, 104) && DESC(select, 108) &&
                  DESC(image_reset_112, 112) && DESC(language, 144) && DESC(image_zero_148, 148) &&
                  DESC(aggrList, 156) && DESC(aggrResults, 160) && DESC(sortSequence, 168) &&
                  DESC(oleClientClass, 172) && DESC(oleClientName, 176) && DESC(image_number_192, 192) &&
                  DESC(keptRowCount, 200) && DESC(keptRows, 204) && DESC(crosstabData, 216) &&
                  DESC(levelCount, 220) && DESC(computedColumns, 222) && DESC(blobColumns, 224) &&
                  DESC(updateWhere, 226) && DESC(levelIndex, 228) && DESC(cellCount, 230) && DESC(flags, 232) &&
                  DESC(image_number_234, 234) && DESC(image_number_242, 242) && DESC(sourceKind, 248) &&
                  DESC(image_reset_252, 252) && DESC(column, KRZ_BYTES_TABLE) && sizeof(RZ_COLUMN) == 64 &&
                  offsetof(RZ_COLUMN, codeTable) == 32,
              "row store: its description part and 64-byte column descriptors");
// An argument takes 18 bytes, with four-byte slots at 2, 6 and 14. A structure with naturally
// aligned four-byte members would have a size divisible by four, so the packing must be kept, or
// every argument after the first would be misplaced.
static_assert(sizeof(RZ_METHODS) == KRZ_BYTES_PROCDESC && sizeof(RZ_METHOD) == KRZ_BYTES_PROCPART &&
                  AT(RZ_METHOD, name, 2) && AT(RZ_METHOD, arguments, 6) && sizeof(RZ_METHOD_ARG) == 18 &&
                  AT(RZ_METHOD_ARG, column, 2) && AT(RZ_METHOD_ARG, name, 6) && AT(RZ_METHOD_ARG, expression, 14) &&
                  AT(RZ_METHOD_ARG_LIST, arg, KRZ_BYTES_PROCPARAMS),
              "update methods: the stored-procedure records");
// Argument references and definitions step by 8 from byte 4, so the second one starts at 12. The
// key columns start at 2, which leaves just two bytes before them.
static_assert(AT(RZ_ARG_REF_LIST, ref, 4) && sizeof(RZ_ARG_REF) == 8 && AT(RZ_ARG_DEF_LIST, arg, 4) &&
                  sizeof(RZ_ARG_DEF) == 8 && AT(RZ_ARG_DEF, type, 4) && AT(RZ_KEY_COLUMNS, column, 2) &&
                  AT(RZ_CROSSTAB_DATA, text, 4),
              "argument, key and crosstab-data lists");
#undef DESC
#undef AT
#undef PART
#undef HOLDS
#endif

namespace rzimage {

// Tells where in its loaded block a record's image bytes begin. A table's bytes go behind the row
// store's leading run-time fields; other records start at 0, so there the block's address is also
// the record's.
uint32_t image_offset(uint16_t type) {
  return type == KRZ_REC_TABLE ? static_cast<uint32_t>(offsetof(RZ_ROW_STORE, image_reset_0)) : 0;
}

// The result is the size of the block to allocate, which can be larger than the record. The
// record's bytes are read for objects alone, to find their kind, and swap tells rd16 that the
// image has the other byte order. The cases that return a sizeof give the same size whatever
// length is.
uint32_t structure_size(uint16_t type, const uint8_t* rec, uint32_t length, bool swap) {
  switch (type) {
    // The length already covers the column descriptors. For two columns it is 260 + 2 * 64 = 388,
    // and the row store's leading part is added to that.
    case KRZ_REC_TABLE: return image_offset(type) + length;
    // A data row gets its trailer behind the cells, as every row has.
    case KRZ_REC_DATAROW: return length + RZ_TRAILER_SIZE;
    // The record's 914 bytes would end before window at 916, so the full structure is needed for
    // the run-time fields. The band and the rich-text settings below need theirs for the same
    // reason.
    case KRZ_REC_INSTANCE: return sizeof(RZ_INSTANCE);
    case KRZ_REC_BAND: return sizeof(RZ_BAND);
    case KRZ_REC_BLOCK740: return sizeof(RZ_RICHTEXT_SETTINGS);
    case KRZ_REC_OBJECT:
      // The kind lies inside the header, so a record shorter than the header is not read at all
      // and keeps its own length: 20 bytes give 20.
      if (length < kObjectHeaderSize) return length;
      switch (rd16(rec + kObjectKindOffset, swap)) {
        // HOLDS ties this size to the compute's record length rounded up to four, so at most three
        // bytes of padding are added to a record of the usual length.
        case RZ_OBJ_COMPUTE: return sizeof(RZ_COMPUTE_OBJ);
        // The three shapes share one structure, the ellipse's slots unused.
        case RZ_OBJ_ELLIPSE:
        case RZ_OBJ_RECTANGLE:
        case RZ_OBJ_ROUNDRECTANGLE: return sizeof(RZ_SHAPE_OBJ);
        case RZ_OBJ_BUTTON: return sizeof(RZ_BUTTON_OBJ);
        // The remaining kinds get no room beyond their record. A kind that gains run-time fields
        // needs its own case above, and its HOLDS check must change with it.
        default: return length;
      }
    // Records that end in an array, such as groups and HTML links, depend on this: their length
    // includes the elements, which a sizeof would not count.
    default: return length;
  }
}

}  // namespace rzimage
