// The context of one syntax-generation call and the writers the layouts
// share: the style text's reader, the measures, the attribute writers, the
// table section and the head.
#ifndef KV_SYNTAXGEN_LOCAL_H
#define KV_SYNTAXGEN_LOCAL_H

#include <stdint.h>

#include <string>

#include "core/api/rzinstance.h"
#include "kvrzcoldesc.h"
#include "kvstg.h"
#include "shhash.h"
#include "shtoken.h"
#include "windows.h"

// Style codes of the style text's "TYPE".
enum RZ_SYN_STYLE : uint32_t {
  RZ_SYN_TABULAR = 1,
  RZ_SYN_FORM = 2,
  RZ_SYN_LABEL = 3,
  RZ_SYN_GRAPH = 4,
  RZ_SYN_CROSSTAB = 5,
  RZ_SYN_GROUP = 6,
  RZ_SYN_NESTED = 7,
  RZ_SYN_OLE = 8,
  RZ_SYN_RICHTEXT = 9,
};

// The messages of the generators.
constexpr uint16_t kSynMsgBadColumn = 7;
constexpr uint16_t kSynMsgTooManyColumns = 92;
constexpr uint16_t kSynMsgBadStyle = 98;
constexpr uint16_t kSynPageText = 260;
constexpr uint16_t kSynPageOfText = 261;
constexpr uint16_t kSynGraphTitle = 262;
constexpr uint16_t kSynAxisLabel = 263;
constexpr int kSynMaxColumns = 1000;
constexpr size_t kSynErrorRoom = 256;
// "ＭＳ ゴシック" in code page 932: the default face of generated fonts.
extern const char kSynGothicFace[];

struct RZ_SYN_ARGUMENTS;
struct DBI_COLUMN;

typedef struct RZ_SYNTAXGEN {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* resultSubpool;
  void* transaction;
  const RZ_SYN_ARGUMENTS* arguments;
  const char* sourceText;
  char* errorText;
  const RZ_COLDESC* desc;
  // The select road's described columns (columnCount of them) and, per
  // column, 1 for a column of the update table's unique key.
  struct DBI_COLUMN** described;
  uint8_t* keyColumns;
  int32_t tabSequence; // the next tab sequence of the select road
  const RZ_FONTDESC* headingFont;
  const RZ_FONTDESC* columnFontDesc;
  HFONT headingFontHandle;
  int32_t headingHeight;
  int32_t columnHeight;
  const RZ_BACKDESC* headingBackground;
  const RZ_BACKDESC* columnBackground;
  const char* headingColor;
  const char* columnColorText;
  const char* headingBorder;
  const char* columnBorderText;
  char* result;
  int32_t resultCapacity;
  int32_t resultLength;
  uint32_t lostText; // 1 once an append could not grow the text
  KVSTG_SUBPOOL* subpool;
  SH_TOKEN_STATE* tokens;
  char* message;
  SH_HASH* nameHash;
  uint16_t nameSuffix;
  int32_t pageWidth;
  int32_t charWidth;
  int32_t charHeight;
  int32_t dpiX, dpiY;
  uint16_t tableCount;
  int16_t columnCount;
  uint32_t updatable;
  uint32_t report;
  uint32_t qualifyNames;
  uint32_t style;
  int32_t leftMargin;
  int32_t headerTopMargin, headerBottomMargin, detailTopMargin, detailBottomMargin;
  int32_t horizontalSpread;
  int32_t verticalSpread;
  int32_t verticalSize;
  int32_t headers;
  // 1 when the text gave them, in this order: left margin, header top,
  // header bottom, detail top, detail bottom, horizontal spread, vertical
  // spread, vertical size.
  uint32_t given[8];
  int32_t timerInterval;
  int32_t units;
  int32_t processing;
  uint32_t color;
  const char* messageTitle;
  int32_t rowsPerDetail;
  int32_t rowResize;
  char* columnAttrCache;
  LOGFONTA columnFont;
  LOGFONTA columnFontPixels;
  uint32_t columnColor;
  uint32_t columnBackColor;
  int32_t columnBackMode;
  int32_t columnBorder;
  uint32_t editAutoHScroll, editAutoSelect, editAutoVScroll, editFocusRectangle;
  int32_t columnLineHeight;
  int32_t columnPoints;
  int32_t columnAveWidth;
  char* textAttrCache;
  LOGFONTA textFont, textFontPixels;
  uint32_t textColor, textBackColor;
  int32_t textBackMode, textBorder, textAlignment;
  int32_t textLineHeight, textPoints, textAveWidth;
  int32_t printMarginLeft, printMarginRight, printMarginTop, printMarginBottom;
  char *crosstabColumns, *crosstabRows, *crosstabValues, *crosstabSourceNames;
  uint32_t crosstabOnly;
  uint32_t crosstabDynamic;
  int32_t numValues, numRows, numColumns;
  char* computations;        // NUL-separated strings
  uint32_t computationsSize; // bytes of the block
  const char* labelName;
  int16_t labelWidth, labelHeight;
  int16_t labelRows, labelRowsSpacing, labelColumns, labelColumnsSpacing;
  uint32_t labelTopDown, labelSheet;
  char labelShape[16];
  int16_t labelEllipseHeight, labelEllipseWidth;
  char* richInitialFile;
  uint32_t richBackColor, richInputFieldBackColor;
  uint16_t richUnitsPerInch;
  uint32_t richHeaderFooter, richWordWrap, richPopMenu, richPictureFrame, richInputFieldNamesVisible,
      richInputFieldsVisible, richTabsVisible, richSpacesVisible, richReturnsVisible, richToolbar, richTabBar,
      richRulerBar, richReadOnly;
  uint32_t htmlGenerateCss, htmlNoWrap, htmlBorder, htmlCellSpacing, htmlCellPadding;
  int16_t groupCount;
  uint16_t* groupColumns;
  const char* title;
  uint32_t groupNewPage, groupResetPageCount;
  uint32_t query;
  uint32_t printPreviewButtons;
  char scratch[1046];
} RZ_SYNTAXGEN;

// The retrieval-argument list: a word not read, a count, then the
// entries.
#pragma pack(push, 1)
struct RZ_SYN_ARGUMENT {
  char name[41];
  uint8_t type;
};
struct RZ_SYN_ARGUMENTS {
  uint16_t reserved;
  int16_t count;
  RZ_SYN_ARGUMENT entries[];
};
#pragma pack(pop)
static_assert(sizeof(RZ_SYN_ARGUMENT) == 42 && sizeof(RZ_SYN_ARGUMENTS) == 4, "argument list");

// A generation call's context, zeroed in a sub-pool of its own; and its
// end: the sub-pool freed, and the text handed out when the call succeeded
// and every append went in (else freed).
RZ_SYNTAXGEN* rzSynBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* resultSubpool, const char* source, char* errors);
char* rzSynEnd(RZ_SYNTAXGEN* ctx, int ok);

// Output. Every append goes to `result`; a failed growth marks the
// context so that the generator answers null.
void rzSynAppend(RZ_SYNTAXGEN* ctx, const char* text);
void rzSynAppendChar(RZ_SYNTAXGEN* ctx, char c);
void rzSynAppendf(RZ_SYNTAXGEN* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void rzSynAppendEscaped(RZ_SYNTAXGEN* ctx, const char* text);
// The message formatted into `message` and copied into `errorText`, cut on
// a character.
void rzSynFail(RZ_SYNTAXGEN* ctx, uint16_t id, const char* argument);
// Copies at most room - 1 bytes of the text, never half a double-byte
// character, and a NUL.
void rzSynCopyCut(char* to, const char* from, size_t room);

// The style text (defaults, sections, completion).
int rzStyleParse(RZ_SYNTAXGEN* ctx, const char* style);
void rzStyleSetDefaults(RZ_SYNTAXGEN* ctx);
void rzStyleFinish(RZ_SYNTAXGEN* ctx);
// The settings of a STYLE "TYPE" word: 1, or 0 for no style word.
int rzStyleApplyType(RZ_SYNTAXGEN* ctx, const char* word);

// Measures and units.
int32_t rzSynPixelsToUnitsX(const RZ_SYNTAXGEN* ctx, int32_t v);
int32_t rzSynPixelsToUnitsY(const RZ_SYNTAXGEN* ctx, int32_t v);
int32_t rzSynUnitsToPixelsX(const RZ_SYNTAXGEN* ctx, int32_t v);
int32_t rzSynUnitsToPixelsY(const RZ_SYNTAXGEN* ctx, int32_t v);
void rzSynComputePageWidth(RZ_SYNTAXGEN* ctx);
void rzSynReadScreen(RZ_SYNTAXGEN* ctx);
void rzSynMeasureFonts(RZ_SYNTAXGEN* ctx, int labelFont);
void rzSynTextWidth(RZ_SYNTAXGEN* ctx, const char* text, int inColumnFont, int32_t* height, int32_t* width);
// Pixel width of the text's extent in the font.
int32_t rzSynFontExtent(HFONT font, const char* text);

// Attribute writers.
// The font, border and colours of a column and its edit flags; with a
// described column its catalogue tag too, and no edit flags when it names
// a catalogue edit style.
void rzSynWriteColumnAttrs(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column = nullptr);
void rzSynWriteBoldFont(RZ_SYNTAXGEN* ctx);
void rzSynWriteTextAttrs(RZ_SYNTAXGEN* ctx);
// The words, the text escaped, a double quote and a blank.
void rzSynWriteQuoted(RZ_SYNTAXGEN* ctx, const char* words, const char* text);
void rzSynWriteFontDesc(RZ_SYNTAXGEN* ctx, const RZ_FONTDESC* font, int bold);
void rzSynWriteFormat(RZ_SYNTAXGEN* ctx, const char* text);
void rzSynWriteBackgroundDesc(RZ_SYNTAXGEN* ctx, const RZ_BACKDESC* background);
void rzSynWriteAlignmentDesc(RZ_SYNTAXGEN* ctx, const char* text);
void rzSynWriteColorDesc(RZ_SYNTAXGEN* ctx, const char* text);
void rzSynWriteBorderDesc(RZ_SYNTAXGEN* ctx, const char* text);
HFONT rzSynFontFromDesc(RZ_SYNTAXGEN* ctx, const RZ_FONTDESC* font);
int32_t rzSynDescNumber(const char* text);
// Italic and underline texts: set when present, not empty, not "0...".
int rzSynDescFlag(const char* text);

// Table section and head.
int rzSynWriteTableDesc(RZ_SYNTAXGEN* ctx);
void rzSynWriteArguments(RZ_SYNTAXGEN* ctx);
int rzSynWriteHeader(RZ_SYNTAXGEN* ctx);
int rzSynWriteHtmlTable(RZ_SYNTAXGEN* ctx);
void rzSynWriteGraph(RZ_SYNTAXGEN* ctx);
void rzSynWriteOle(RZ_SYNTAXGEN* ctx);

// Layouts of the description generator.
int rzSynLayoutTabularDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutFormDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutLabelDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutGraphDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutOleDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutRichTextDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutGroupDesc(RZ_SYNTAXGEN* ctx);
int rzSynLayoutCrosstabDesc(RZ_SYNTAXGEN* ctx);
char* rzSynRichTextDocument(RZ_SYNTAXGEN* ctx);
// The hidden rich-text control of a rich-text layout: made, fed a text
// through the clipboard, and its document read back as it is destroyed.
HWND rzSynRichTextOpen(RZ_SYNTAXGEN* ctx);
void rzSynRichTextPaste(HWND window, const char* text);
char* rzSynRichTextClose(RZ_SYNTAXGEN* ctx, HWND window);
// A rich-text layout with the library loaded for its span: the table
// section, the detail band of the document, the column entries; 0 without
// the library or when the table fails.
int rzSynRunRichTextLayout(RZ_SYNTAXGEN* ctx, int (*table)(RZ_SYNTAXGEN*), char* (*document)(RZ_SYNTAXGEN*),
                           void (*columns)(RZ_SYNTAXGEN*));
int32_t rzSynWriteCellColumn(RZ_SYNTAXGEN* ctx, int column, int id, int32_t x);
int32_t rzSynWriteCellCompute(RZ_SYNTAXGEN* ctx, int column, int32_t x, int32_t width, int bold);
// The font and background texts of a column record as a description's.
const RZ_FONTDESC* rzSynRecordFont(const struct rzInfoColumnRecord& r);
const RZ_BACKDESC* rzSynRecordBackground(const struct rzInfoColumnRecord& r);
int rzSynCountChar(const char* text, char c);

// Shared pieces of the description layouts.
const RZ_COLDESC_ENTRY& rzSynColumn(const RZ_SYNTAXGEN* ctx, int index);
// The column's name as a text.
const char* rzSynColumnName(const RZ_COLDESC_ENTRY& e, char* room41);
// The heading text: the given heading, or the name capitalised word by
// word (in the context's pool).
const char* rzSynHeading(RZ_SYNTAXGEN* ctx, const RZ_COLDESC_ENTRY& e);
// W: the width field, else the average width times the length (8 when the
// length is 0), at most the page width.
int32_t rzSynDescWidth(const RZ_SYNTAXGEN* ctx, const RZ_COLDESC_ENTRY& e);
int rzSynIsNumeric(uint8_t type);
// Every detail row repeats the columns: more than 1000 column objects fail
// as more than 1000 columns do (message 92).
int rzSynCheckObjectCount(RZ_SYNTAXGEN* ctx);
// 1 when the name is a word the syntax takes for a name.
int rzSynIsSyntaxWord(const char* name);

// The select road: the table section from the described select, the
// column names, validation rules, widths and catalogue edit styles.
int rzSynWriteTable(RZ_SYNTAXGEN* ctx);
void rzSynWriteName(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column, int heading, int32_t repetition,
                    int16_t number, int always);
void rzSynWriteValidation(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column);
int32_t rzSynColumnWidth(const RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column);
// The table a described column comes from: its own table name, else its
// table record's; "" for none.
const char* rzSynTableName(const struct DBI_COLUMN* column);
// The generated name of a described column (rzGenTableName), in the pool.
char* rzSynGenName(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column, int heading, int32_t repetition,
                   int32_t rows, int16_t tables, int crosstab, int16_t number);
int rzSynWriteEditStyle(RZ_SYNTAXGEN* ctx, const char* styleName);
int rzSynWriteValues(RZ_SYNTAXGEN* ctx, const char* styleName);
int rzSynIsNumericType(uint32_t dbType);
// The catalogue heading with its "~n" escapes made line breaks, in the
// context's pool; null without one.
char* rzSynCatalogueHeading(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column);
// The name after the last "." (whole for a computed column), capitalised
// word by word, in the context's pool.
char* rzSynNameText(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* column);

// How a select-road layout writes a column object: its band, the
// repetition of its detail row, whether a tab sequence, the format and the
// default edit attributes are written, and the repetition its name is made
// with.
struct RZ_SYN_COLUMN_ROLE {
  const char* band;
  int32_t rowInDetail; // written from 1 on; 0 writes none
  int tabSequence;
  int format;
  int defaultEdit;
  int zeroAlignment; // "0" in place of the column's own
  int32_t nameRepetition;
};
void rzSynWriteColumnObject(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* c, const RZ_SYN_COLUMN_ROLE& role,
                            int16_t id, int32_t x, int32_t y, int32_t height, int32_t width);
// The heading of a column without a catalogue heading: the table's name
// and a line break before the name when the select has several tables,
// capitalised word by word as a whole.
std::string rzSynPlainHeading(RZ_SYNTAXGEN* ctx, const struct DBI_COLUMN* c);
// The default height of a column object (the catalogue keeps no heights).
int32_t rzSynColumnHeight(const RZ_SYNTAXGEN* ctx);
// Rows per detail times columns over 1000 fail as more columns would.
int rzSynCheckSqlObjectCount(RZ_SYNTAXGEN* ctx);

// The group reports' page frame: the footer's page number; the header's
// two rules (as wide as the columns), title and date.
int rzSynIsGroupColumn(const RZ_SYNTAXGEN* ctx, int number);
void rzSynWritePageNumber(RZ_SYNTAXGEN* ctx);
void rzSynWriteGroupPageHeader(RZ_SYNTAXGEN* ctx, int32_t titleLines, int32_t headerHeight, int32_t width);

// Layouts of the select road.
int rzSynLayoutTabular(RZ_SYNTAXGEN* ctx);
int rzSynLayoutForm(RZ_SYNTAXGEN* ctx);
int rzSynLayoutColumnList(RZ_SYNTAXGEN* ctx);
int rzSynLayoutGroup(RZ_SYNTAXGEN* ctx);
int rzSynLayoutGraph(RZ_SYNTAXGEN* ctx);
int rzSynLayoutOle(RZ_SYNTAXGEN* ctx);
int rzSynLayoutRichText(RZ_SYNTAXGEN* ctx);
char* rzSynRichTextBody(RZ_SYNTAXGEN* ctx);

#endif
