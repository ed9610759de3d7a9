// The reader of the presentation-style text: sections of keyword = value
// items that choose the kind of object to generate and override its
// fonts, colours, margins and other attributes.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/rztext.h"
#include "style_local.h"
#include "syntaxgen_local.h"

namespace {

// Ids that word returns when it searches kSections and that readSections switches on. They must
// stay at zero or above, because word keeps -1 and -2 for its two kinds of miss. Their order is
// free: only the word tables need sorting, and each table entry carries its own id.
enum Section { kColumn, kCrosstab, kRowscriber, kGroup, kHtmlTable, kStyle, kText, kTitle };
// The word enums each count from 0, so an id means something only together with the table it was
// looked up in: 0 is kFontCharset from kFontWords but kColBackColor from kColumnWords. That is why
// attributeList hands font ids to Reader::font and the other ids to the item callback.
enum FontWord { kFontCharset, kFontFace, kFontFamily, kFontHeight, kFontItalic, kFontPitch, kFontStrike,
                kFontUnderline, kFontWeight, kFontWidth };
enum ColumnWord { kColBackColor, kColBackMode, kColBorder, kColColor, kColAutoHScroll, kColAutoSelect,
                  kColAutoVScroll, kColFocusRect };
enum TextWord { kTextAlignment, kTextBackColor, kTextBackMode, kTextBorder, kTextColor };
enum CrosstabWord { kXtColumns, kXtComputations, kXtOnly, kXtNumColumns, kXtNumRows, kXtNumValues, kXtRows,
                    kXtSourceNames, kXtValues };
enum HtmlWord { kHtmlBorder, kHtmlCellPadding, kHtmlCellSpacing, kHtmlGenerateCss, kHtmlNoWrap };
enum StyleWord { kStDetailBottom, kStDetailTop, kStHeaderBottom, kStHeaderTop, kStHeaders, kStHSpread, kStLeft,
                 kStReport, kStQualify, kStType, kStVSize, kStVSpread };
// The first group of these ids read by parseRowscriber covers names, strings and TRUE/FALSE values
// that it handles itself; whatever is left is taken as a number. A new word that is not numeric
// therefore needs its own case before the shared number is read.
enum RowscriberWord {
  kRzColor, kRzXtDynamic, kRzLabelColumns, kRzLabelColumnsSpacing, kRzLabelEllipseHeight, kRzLabelEllipseWidth,
  kRzLabelHeight, kRzLabelName, kRzLabelRows, kRzLabelRowsSpacing, kRzLabelShape, kRzLabelSheet, kRzLabelTopDown,
  kRzLabelWidth, kRzMessageTitle, kRzPrintBottom, kRzPrintLeft, kRzPrintRight, kRzPrintTop, kRzPreviewButtons,
  kRzProcessing, kRzRtBackColor, kRzRtDisplayOnly, kRzRtHeaderFooter, kRzRtInitialFile, kRzRtInputFieldBackColor,
  kRzRtInputFieldNamesVisible, kRzRtInputFieldsVisible, kRzRtPictureFrame, kRzRtPopMenu, kRzRtReturnsVisible,
  kRzRtRulerBar, kRzRtSpacesVisible, kRzRtTabBar, kRzRtTabsVisible, kRzRtToolbar, kRzRtWordWrap, kRzRowResize,
  kRzRowsPerDetail, kRzTimerInterval, kRzUnits };

// Every table is sorted as rzLookupWord searches it: without regard to
// case, "." and "_" before the letters.
const RZ_NAME_TOKEN kSections[] = {{"column", kColumn},   {"crosstab", kCrosstab},   {"group", kGroup},
                                   {"htmltable", kHtmlTable}, {"rowscriber", kRowscriber}, {"style", kStyle},
                                   {"text", kText},       {"title", kTitle}};
// attributeList looks here before it looks in the section's own table, but only for sections that
// pass a target font, which are COLUMN and TEXT. In the others a "font." word is an unknown name
// and fails the section.
const RZ_NAME_TOKEN kFontWords[] = {
    {"font.charset", kFontCharset}, {"font.face", kFontFace},     {"font.family", kFontFamily},
    {"font.height", kFontHeight},   {"font.italic", kFontItalic}, {"font.pitch", kFontPitch},
    {"font.strikethrough", kFontStrike}, {"font.underline", kFontUnderline}, {"font.weight", kFontWeight},
    {"font.width", kFontWidth}};
const RZ_NAME_TOKEN kColumnWords[] = {{"background.color", kColBackColor},     {"background.mode", kColBackMode},
                                      {"border", kColBorder},                  {"color", kColColor},
                                      {"edit.autohscroll", kColAutoHScroll},   {"edit.autoselect", kColAutoSelect},
                                      {"edit.autovscroll", kColAutoVScroll},   {"edit.focusrectangle", kColFocusRect}};
const RZ_NAME_TOKEN kTextWords[] = {{"alignment", kTextAlignment}, {"background.color", kTextBackColor},
                                    {"background.mode", kTextBackMode}, {"border", kTextBorder},
                                    {"color", kTextColor}};
const RZ_NAME_TOKEN kCrosstabWords[] = {{"columns", kXtColumns},       {"computations", kXtComputations},
                                        {"crosstabonly", kXtOnly},     {"numcolumns", kXtNumColumns},
                                        {"numrows", kXtNumRows},       {"numvalues", kXtNumValues},
                                        {"rows", kXtRows},             {"sourcenames", kXtSourceNames},
                                        {"values", kXtValues}};
const RZ_NAME_TOKEN kHtmlWords[] = {{"border", kHtmlBorder}, {"cellpadding", kHtmlCellPadding},
                                    {"cellspacing", kHtmlCellSpacing}, {"generatecss", kHtmlGenerateCss},
                                    {"nowrap", kHtmlNoWrap}};
// The sort rule shows here: "header_top_margin" stands before "headers" because "_" comes before
// "s". An entry put out of order can be missed by the search, and its keyword would then be
// refused as unknown.
const RZ_NAME_TOKEN kStyleWords[] = {
    {"detail_bottom_margin", kStDetailBottom}, {"detail_top_margin", kStDetailTop},
    {"header_bottom_margin", kStHeaderBottom}, {"header_top_margin", kStHeaderTop}, {"headers", kStHeaders},
    {"horizontal_spread", kStHSpread},         {"left_margin", kStLeft},           {"report", kStReport},
    {"table_qualify_names", kStQualify},       {"type", kStType},                  {"vertical_size", kStVSize},
    {"vertical_spread", kStVSpread}};
// "richtext.readonly" and "richtext.displayonly" share one id, so both spellings set the same flag
// and the later one in the text wins. A prefix comes before its longer forms, as "label.columns"
// before "label.columns.spacing".
const RZ_NAME_TOKEN kRowscriberWords[] = {
    {"color", kRzColor},
    {"crosstab.dynamic", kRzXtDynamic},
    {"label.columns", kRzLabelColumns},
    {"label.columns.spacing", kRzLabelColumnsSpacing},
    {"label.ellipse_height", kRzLabelEllipseHeight},
    {"label.ellipse_width", kRzLabelEllipseWidth},
    {"label.height", kRzLabelHeight},
    {"label.name", kRzLabelName},
    {"label.rows", kRzLabelRows},
    {"label.rows.spacing", kRzLabelRowsSpacing},
    {"label.shape", kRzLabelShape},
    {"label.sheet", kRzLabelSheet},
    {"label.topdown", kRzLabelTopDown},
    {"label.width", kRzLabelWidth},
    {"message.title", kRzMessageTitle},
    {"print.margin.bottom", kRzPrintBottom},
    {"print.margin.left", kRzPrintLeft},
    {"print.margin.right", kRzPrintRight},
    {"print.margin.top", kRzPrintTop},
    {"print.preview.buttons", kRzPreviewButtons},
    {"processing", kRzProcessing},
    {"richtext.backcolor", kRzRtBackColor},
    {"richtext.displayonly", kRzRtDisplayOnly},
    {"richtext.headerfooter", kRzRtHeaderFooter},
    {"richtext.initialfile", kRzRtInitialFile},
    {"richtext.inputfieldbackcolor", kRzRtInputFieldBackColor},
    {"richtext.inputfieldnamesvisible", kRzRtInputFieldNamesVisible},
    {"richtext.inputfieldsvisible", kRzRtInputFieldsVisible},
    {"richtext.pictureframe", kRzRtPictureFrame},
    {"richtext.popmenu", kRzRtPopMenu},
    {"richtext.readonly", kRzRtDisplayOnly},
    {"richtext.returnsvisible", kRzRtReturnsVisible},
    {"richtext.rulerbar", kRzRtRulerBar},
    {"richtext.spacesvisible", kRzRtSpacesVisible},
    {"richtext.tabbar", kRzRtTabBar},
    {"richtext.tabsvisible", kRzRtTabsVisible},
    {"richtext.toolbar", kRzRtToolbar},
    {"richtext.wordwrap", kRzRtWordWrap},
    {"row.resize", kRzRowResize},
    {"rows_per_detail", kRzRowsPerDetail},
    {"timer_interval", kRzTimerInterval},
    {"units", kRzUnits}};

// Takes the array by reference so that the number of entries comes from its type: kSections gives
// 8. A bare pointer does not compile here, so a table cannot be passed with a wrong length.
template <size_t N>
constexpr int16_t count(const RZ_NAME_TOKEN (&)[N]) {
  return static_cast<int16_t>(N);
}

// The tokens of the style text.
struct Reader {
  // The token stream is ctx->tokens, which rzStyleParse opens before it builds a Reader and closes
  // afterwards. The methods below consume from that one stream, so the order of calls is the
  // grammar.
  RZ_SYNTAXGEN* ctx;

  // Tokens are counted references: the holder gives its one back here, and the last one returns
  // the block to the pool. Null is accepted, which the TYPE item of parseStyle relies on when no
  // name follows.
  void release(SH_TOKEN_VALUE* v) {
    if (v && --v->refs == 0) kvstg_fee(ctx->pool, v);
  }
  // The next token when it is a name, looked up in the table: its id, -1
  // for a name not there (the token is taken), -2 when the next token is no
  // name (it stays). With keep, a name not in the table is pushed back.
  int word(const RZ_NAME_TOKEN* table, int16_t n, bool keep = false) {
    SH_TOKEN_VALUE* v = shtoken(ctx->tokens, SH_TOKEN_NAME);
    if (!v) return -2;
    const int id = rzLookupWord(v->text, table, n);
    // The pushed-back name is what lets attributeList try two tables in turn: a word that is no
    // font word is still there for the second lookup. Without keep, an unknown name is used up and
    // the caller has to fail.
    if (id < 0 && keep) {
      shtokenReject(ctx->tokens, v, SH_TOKEN_NAME);
      return -1;
    }
    release(v);
    return id;
  }
  // Takes the next token only when its text is exactly the one asked for; any other token of this
  // kind goes back to the stream, so a failed test uses up nothing.
  bool punct(const char* text) {
    SH_TOKEN_VALUE* v = shtoken(ctx->tokens, SH_TOKEN_OTHER);
    if (!v) return false;
    if (strcmp(v->text, text) != 0) {
      shtokenReject(ctx->tokens, v, SH_TOKEN_OTHER);
      return false;
    }
    release(v);
    return true;
  }
  bool equals() { return punct("="); }
  // A number: an optional "(", an optional single other character ("-"
  // makes it negative), the digits, and the ")" of a "(" when there.
  bool number(int32_t* out) {
    // For "(-12)" the parenthesis is noted, the "-" sets negative, 12 is read, -12 is stored and
    // the ")" is taken. A single character other than "-" is dropped, so "+5" gives 5. The
    // parenthesis and the sign are not pushed back when no digits follow; the callers in this file
    // then give up the section. The output is written only on success.
    const bool paren = shtokenCheck(ctx->tokens, SH_TOKEN_LPAREN) != 0;
    bool negative = false;
    if (SH_TOKEN_VALUE* sign = shtoken(ctx->tokens, SH_TOKEN_OTHER)) {
      if (strlen(sign->text) == 1) {
        negative = sign->text[0] == '-';
        release(sign);
      } else {
        shtokenReject(ctx->tokens, sign, SH_TOKEN_OTHER);
      }
    }
    SH_TOKEN_VALUE* v = shtoken(ctx->tokens, SH_TOKEN_INTEGER);
    if (!v) return false;
    // Converted before release, since the release may free the token that the digits belong to.
    const long n = strtol(v->text, nullptr, 10);
    release(v);
    *out = static_cast<int32_t>(negative ? -n : n);
    if (paren) shtokenCheck(ctx->tokens, SH_TOKEN_RPAREN);
    return true;
  }
  // A copy of the next string literal in the context's pool, or null.
  char* string() {
    // Null stands both for "the next token is no string" and for a copy that could not be made.
    // The copy belongs to the caller: font frees it at once, the section parsers keep it in the
    // context or in their working values.
    SH_TOKEN_VALUE* v = shtoken(ctx->tokens, SH_TOKEN_STRING);
    if (!v) return nullptr;
    char* copy = kvstg_strdup(ctx->pool, v->text, ctx->subpool);
    release(v);
    return copy;
  }
  // The word is matched without regard to case: TRUE or YES, FALSE or NO. Since false is also a
  // proper answer, a failure is told through the flag, which is set but never cleared here; the
  // caller must start it at false.
  bool boolean(bool* failed) {
    SH_TOKEN_VALUE* v = shtoken(ctx->tokens, SH_TOKEN_NAME);
    if (v) {
      const bool yes = !strcasecmp(v->text, "TRUE") || !strcasecmp(v->text, "YES");
      const bool no = !strcasecmp(v->text, "FALSE") || !strcasecmp(v->text, "NO");
      release(v);
      if (yes || no) return yes;
    }
    *failed = true;
    return false;
  }
  // A font item whose keyword was read; false on failure.
  bool font(int id, LOGFONTA* f) {
    // Only the face is a string; the other font items are numbers, so one number is read for them
    // before the id is looked at. The face is cut to the 32 bytes that lfFaceName holds, and the
    // pool copy is freed since the font keeps its own characters.
    int32_t n = 0;
    if (id == kFontFace) {
      char* face = string();
      if (!face) return false;
      rzSynCopyCut(f->lfFaceName, face, 32);
      kvstg_fee(ctx->pool, face);
      return true;
    }
    if (!number(&n)) return false;
    switch (id) {
      // A height of zero or more is in the object's units and is converted to pixels. A negative
      // one is a point size: -10 at 96 dots per inch gives -MulDiv(10, 96, 72) = -13, and the sign
      // is kept because a negative lfHeight asks the system for a character height rather than a
      // cell height.
      case kFontHeight: f->lfHeight = n >= 0 ? rzSynUnitsToPixelsY(ctx, n) : -MulDiv(-n, ctx->dpiY, 72); break;
      case kFontWidth: f->lfWidth = n; break;
      case kFontWeight: f->lfWeight = n; break;
      case kFontItalic: f->lfItalic = static_cast<BYTE>(n); break;
      case kFontUnderline: f->lfUnderline = static_cast<BYTE>(n); break;
      case kFontStrike: f->lfStrikeOut = static_cast<BYTE>(n); break;
      case kFontCharset: f->lfCharSet = static_cast<BYTE>(n); break;
      // Pitch and family share one byte: the pitch takes the low bits and the family the high
      // four, so pitch 2 with family 2 gives 0x22 in either order. A value outside the ranges
      // leaves the byte alone and is no failure.
      case kFontPitch:
        if (n == 1 || n == 2) f->lfPitchAndFamily = static_cast<BYTE>(f->lfPitchAndFamily + n);
        break;
      case kFontFamily:
        if (n >= 1 && n <= 5) f->lfPitchAndFamily = static_cast<BYTE>(f->lfPitchAndFamily + 0x10 * n);
        break;
    }
    return true;
  }
};

// An attribute list with font items: each keyword, "=", its value; the
// list ends at the first token that is no name. 0 on success, 1 on
// failure. A font given replaces the target font as a whole.
template <typename Item>
int attributeList(Reader& r, const RZ_NAME_TOKEN* table, int16_t n, LOGFONTA* target, Item item) {
  // Font items gather in a local that starts zeroed, so the target stays as it was when the list
  // fails halfway. Items passed to the callback have no such delay here: what it stores directly
  // in the context stays there.
  LOGFONTA font = {};
  bool anyFont = false;
  for (;;) {
    if (target) {
      // -2 means that no name follows and ends the list with success; the closing ")" is left for
      // readSections to check. -1 means a name that is not a font word, which has been pushed back
      // and falls through to the section's own table.
      const int f = r.word(kFontWords, count(kFontWords), true);
      if (f == -2) break;
      if (f >= 0) {
        if (!r.equals() || !r.font(f, &font)) return 1;
        anyFont = true;
        continue;
      }
    }
    const int id = r.word(table, n);
    if (id == -2) break;
    // The order of the tests is the order of the text: a known keyword, "=", then the callback
    // reads the value. The callback must consume exactly that value, because the loop expects the
    // next keyword straight after it.
    if (id < 0 || !r.equals() || !item(id)) return 1;
  }
  if (anyFont) *target = font;
  return 0;
}

// The callback works in two steps: the edit flags read a TRUE or FALSE word and return, and the
// remaining keywords share the one number read after the first switch. The font goes to columnFont
// through attributeList, not through the callback.
int parseColumn(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  return attributeList(r, kColumnWords, count(kColumnWords), &c->columnFont, [&](int id) {
    bool failed = false;
    int32_t n = 0;
    switch (id) {
      case kColAutoHScroll: c->editAutoHScroll = r.boolean(&failed); return !failed;
      case kColAutoSelect: c->editAutoSelect = r.boolean(&failed); return !failed;
      case kColAutoVScroll: c->editAutoVScroll = r.boolean(&failed); return !failed;
      case kColFocusRect: c->editFocusRectangle = r.boolean(&failed); return !failed;
    }
    // Reached only for keywords that take a number. A flag added to the table without a case in
    // the switch above would be read as a number here and fail.
    if (!r.number(&n)) return false;
    switch (id) {
      case kColBackColor: c->columnBackColor = static_cast<uint32_t>(n); break;
      case kColBackMode: c->columnBackMode = n; break;
      case kColBorder: c->columnBorder = n; break;
      case kColColor: c->columnColor = static_cast<uint32_t>(n); break;
    }
    return true;
  });
}

// The number can be read before the switch because every keyword of this table takes one. Font
// words never reach the callback.
int parseText(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  return attributeList(r, kTextWords, count(kTextWords), &c->textFont, [&](int id) {
    int32_t n = 0;
    if (!r.number(&n)) return false;
    switch (id) {
      case kTextAlignment: c->textAlignment = n; break;
      case kTextBackColor: c->textBackColor = static_cast<uint32_t>(n); break;
      case kTextBackMode: c->textBackMode = n; break;
      case kTextBorder: c->textBorder = n; break;
      case kTextColor: c->textColor = static_cast<uint32_t>(n); break;
    }
    return true;
  });
}

// The strings of COMPUTATIONS one behind the other, each with its NUL, in a
// block of numValues × 20 bytes that grows when they need more.
bool computations(Reader& r) {
  // The first size follows numValues as it stands when the keyword is met, so NUMVALUES written
  // earlier in the section saves growing; with a count of 0 the block starts null and is made by
  // the first string. An empty string ends the list and is itself used up.
  RZ_SYNTAXGEN* c = r.ctx;
  uint32_t size = c->numValues > 0 ? static_cast<uint32_t>(c->numValues) * 20 : 0;
  char* block = size ? static_cast<char*>(kvstg_alc(r.ctx->pool, size, c->subpool)) : nullptr;
  if (size && !block) return false;
  if (block) memset(block, 0, size);
  uint32_t used = 0;
  for (;;) {
    SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_STRING);
    if (!v) break;
    const uint32_t n = static_cast<uint32_t>(strlen(v->text));
    if (n == 0) {
      r.release(v);
      break;
    }
    // The room asked for is the string, its NUL and one more NUL. With numValues 2 the block has
    // 40 bytes: a string of 30 fits and used becomes 31; a second of 10 needs 43, so the block
    // grows to 86 bytes. Afterwards used is still below size, which keeps a closing zero byte
    // behind the last string.
    if (used + n + 2 > size) {
      // One more NUL than the string needs keeps the list ended.
      const uint32_t grown = (used + n + 2) * 2;
      char* bigger = static_cast<char*>(kvstg_realc(c->pool, block, grown, c->subpool));
      if (!bigger) {
        r.release(v);
        return false;
      }
      // Only the added tail is cleared, since the old part already holds strings. The clearing
      // supplies the extra NUL that marks the end of the list.
      memset(bigger + size, 0, grown - size);
      block = bigger;
      size = grown;
    }
    memcpy(block + used, v->text, n + 1);
    used += n + 1;
    r.release(v);
  }
  // The context gets the block only after the whole run was read, together with its allocated
  // size, not the bytes in use. With no count and no strings it gets null and 0.
  c->computations = block;
  c->computationsSize = size;
  return true;
}

// No font is accepted, hence the null target. COLUMNS, ROWS, VALUES and SOURCENAMES do not fail
// when no string follows: the field becomes null and the list goes on.
int parseCrosstab(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  return attributeList(r, kCrosstabWords, count(kCrosstabWords), nullptr, [&](int id) {
    bool failed = false;
    switch (id) {
      case kXtColumns: c->crosstabColumns = r.string(); return true;
      case kXtRows: c->crosstabRows = r.string(); return true;
      case kXtValues: c->crosstabValues = r.string(); return true;
      case kXtSourceNames: c->crosstabSourceNames = r.string(); return true;
      case kXtOnly: c->crosstabOnly = r.boolean(&failed); return !failed;
      case kXtComputations: return computations(r);
      // Counts of a crosstab's columns: no more than an object holds.
      case kXtNumRows: return r.number(&c->numRows) && c->numRows >= 0 && c->numRows <= kSynMaxColumns;
      // The limit also bounds the first block of computations, which multiplies this count by 20.
      // Zero is allowed and means that the block starts empty.
      case kXtNumValues: return r.number(&c->numValues) && c->numValues >= 0 && c->numValues <= kSynMaxColumns;
      case kXtNumColumns: return r.number(&c->numColumns) && c->numColumns >= 0 && c->numColumns <= kSynMaxColumns;
    }
    return false;
  });
}

int parseHtmlTable(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  return attributeList(r, kHtmlWords, count(kHtmlWords), nullptr, [&](int id) {
    bool failed = false;
    int32_t n = 0;
    switch (id) {
      case kHtmlGenerateCss: c->htmlGenerateCss = r.boolean(&failed); return !failed;
      case kHtmlNoWrap: c->htmlNoWrap = r.boolean(&failed); return !failed;
    }
    // Three keywords are left at this point, and the last arm of the choice takes whatever is
    // neither BORDER nor CELLPADDING. A further numeric keyword needs its own arm, or its value
    // would land in htmlCellSpacing.
    if (!r.number(&n)) return false;
    (id == kHtmlBorder ? c->htmlBorder : id == kHtmlCellPadding ? c->htmlCellPadding : c->htmlCellSpacing) =
        static_cast<uint32_t>(n);
    return true;
  });
}

// TYPE, REPORT, TABLE_QUALIFY_NAMES and HEADERS have cases of their own; the margins, spreads and
// the vertical size go through the table that follows, which also records that they were given.
int parseStyle(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  return attributeList(r, kStyleWords, count(kStyleWords), nullptr, [&](int id) {
    bool failed = false;
    switch (id) {
      case kStType: {
        // The name is applied before the token is released, because the call reads its text. A
        // missing name and a type that rzStyleApplyType does not know both fail the section.
        SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_NAME);
        const bool known = v && rzStyleApplyType(c, v->text);
        r.release(v);
        return known;
      }
      case kStReport:
        // A report switches off automatic horizontal scrolling at the moment it is read. Sections
        // are read in the order of the text, so EDIT.AUTOHSCROLL in a later COLUMN section can
        // switch it on again, while one in an earlier section is overridden.
        c->report = r.boolean(&failed);
        if (c->report) c->editAutoHScroll = 0;
        return !failed;
      case kStQualify: c->qualifyNames = r.boolean(&failed); return !failed;
      case kStHeaders: return r.number(&c->headers) && c->headers <= kSynMaxColumns;
    }
    // Pairs a keyword with the context field it fills, as a pointer to member, and with its slot
    // in ctx->given. One loop then serves all eight fields.
    struct Target {
      int id;
      int32_t RZ_SYNTAXGEN::*field;
      int given;
    };
    static const Target kTargets[] = {
        {kStLeft, &RZ_SYNTAXGEN::leftMargin, 0},          {kStHeaderTop, &RZ_SYNTAXGEN::headerTopMargin, 1},
        {kStHeaderBottom, &RZ_SYNTAXGEN::headerBottomMargin, 2}, {kStDetailTop, &RZ_SYNTAXGEN::detailTopMargin, 3},
        {kStDetailBottom, &RZ_SYNTAXGEN::detailBottomMargin, 4}, {kStHSpread, &RZ_SYNTAXGEN::horizontalSpread, 5},
        {kStVSpread, &RZ_SYNTAXGEN::verticalSpread, 6},   {kStVSize, &RZ_SYNTAXGEN::verticalSize, 7}};
    for (const Target& t : kTargets) {
      if (t.id != id) continue;
      if (!r.number(&(c->*t.field))) return false;
      // Marks the value as coming from the style text, which the value alone cannot tell:
      // "left_margin = 0" leaves leftMargin at 0 but sets given[0] to 1. The mark is set only
      // after the number was read.
      c->given[t.given] = 1;
      return true;
    }
    return false;
  });
}

// The working values of a ROWSCRIBER section: they take effect only when
// the whole section was read.
struct RowscriberValues {
  // The first three members have no initial value, so parseRowscriber must fill them before the
  // list is read; otherwise a section without those keywords would copy indeterminate values into
  // the context.
  int32_t color, processing, rowsPerDetail, units = 0, timer = 0, rowResize = 0;
  uint32_t rich[13] = {};  // header/footer .. read-only, in the context's order
  uint32_t backColor = 0, inputFieldBackColor = 0;
  char* initialFile = nullptr;
};

int parseRowscriber(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  // Keywords that are absent keep these start values, because the whole set is copied back at the
  // end. Processing and rows per detail start from the context; when the context has a description
  // with a control, its colour, units and presentation style take precedence.
  RowscriberValues w;
  w.color = 0x40000000;
  w.processing = c->processing;
  w.rowsPerDetail = c->rowsPerDetail;
  const RZ_DESCSOURCE* source = c->desc ? c->desc->source : nullptr;
  if (source && source->control) {
    w.color = source->control->background_color;
    w.units = source->control->units;
    w.processing = source->control->presentation_style;
  }
  // Slots of w.rich. The order must equal that of the pointer array near the end of this function,
  // which copies slot by slot: kFieldsVisible is 5 and the sixth pointer there is
  // richInputFieldsVisible. A new flag has to be added in both places, and the two 13s raised with
  // it.
  enum { kHeaderFooter, kWordWrap, kPopMenu, kPictureFrame, kNamesVisible, kFieldsVisible, kTabsVisible,
         kSpacesVisible, kReturnsVisible, kToolbar, kTabBar, kRulerBar, kReadOnly };
  // The one rich text flag that starts on; the other twelve stay 0 until a keyword sets them.
  w.rich[kFieldsVisible] = 1;
  const int failed = attributeList(r, kRowscriberWords, count(kRowscriberWords), nullptr, [&](int id) {
    bool bad = false;
    int32_t n = 0;
    static const struct {
      int id, slot;
    } kRich[] = {{kRzRtHeaderFooter, kHeaderFooter},   {kRzRtWordWrap, kWordWrap},
                 {kRzRtPopMenu, kPopMenu},             {kRzRtPictureFrame, kPictureFrame},
                 {kRzRtInputFieldNamesVisible, kNamesVisible}, {kRzRtInputFieldsVisible, kFieldsVisible},
                 {kRzRtTabsVisible, kTabsVisible},     {kRzRtSpacesVisible, kSpacesVisible},
                 {kRzRtReturnsVisible, kReturnsVisible}, {kRzRtToolbar, kToolbar},
                 {kRzRtTabBar, kTabBar},               {kRzRtRulerBar, kRulerBar},
                 {kRzRtDisplayOnly, kReadOnly}};
    // The thirteen TRUE/FALSE flags of the rich text are settled here by table. An id that is not
    // found has consumed nothing yet, so the switch below can still read its value.
    for (const auto& k : kRich)
      if (k.id == id) {
        w.rich[k.slot] = r.boolean(&bad);
        return !bad;
      }
    // These keywords read their own kind of value and return. The label, title, preview and
    // crosstab ones write straight to the context, so unlike the members of w they stay set when a
    // later item fails the section. A missing string is a failure here.
    switch (id) {
      case kRzLabelName: return (c->labelName = r.string()) != nullptr;
      case kRzMessageTitle: return (c->messageTitle = r.string()) != nullptr;
      case kRzRtInitialFile: return (w.initialFile = r.string()) != nullptr;
      case kRzLabelTopDown: c->labelTopDown = r.boolean(&bad); return !bad;
      case kRzLabelSheet: c->labelSheet = r.boolean(&bad); return !bad;
      case kRzPreviewButtons: c->printPreviewButtons = r.boolean(&bad); return !bad;
      case kRzXtDynamic: c->crosstabDynamic = r.boolean(&bad); return !bad;
      case kRzLabelShape: {
        SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_NAME);
        if (!v) return false;
        // "ellipse" is stored as "oval", so the rest of the program meets one spelling. A name
        // that is none of the four is accepted and leaves the shape as it was; only a missing name
        // fails.
        if (!strcasecmp(v->text, "oval") || !strcasecmp(v->text, "ellipse")) strcpy(c->labelShape, "oval");
        else if (!strcasecmp(v->text, "rectangle")) strcpy(c->labelShape, "rectangle");
        else if (!strcasecmp(v->text, "roundrectangle")) strcpy(c->labelShape, "roundrectangle");
        r.release(v);
        return true;
      }
    }
    if (!r.number(&n)) return false;
    switch (id) {
      case kRzColor: w.color = n; break;
      // A processing code or a row count the head of the generated syntax
      // cannot take would give a text that does not compile: refused.
      case kRzProcessing:
        if (n < 0 || n > 7) return false;
        w.processing = n;
        break;
      case kRzRowsPerDetail:
        if (n < 1 || n > kSynMaxColumns) return false;
        w.rowsPerDetail = n;
        break;
      case kRzTimerInterval: w.timer = n; break;
      case kRzRowResize: w.rowResize = n; break;
      case kRzUnits:
        // Codes 0 to 3 are taken. The check stands before the assignment, so a refused code never
        // reaches w.units, and the failure keeps the context's units as they were.
        if (n < 0 || n > 3) return false;
        w.units = n;
        break;
      case kRzLabelWidth: c->labelWidth = static_cast<int16_t>(n); break;
      case kRzLabelHeight: c->labelHeight = static_cast<int16_t>(n); break;
      case kRzLabelColumns: c->labelColumns = static_cast<int16_t>(n); break;
      case kRzLabelColumnsSpacing: c->labelColumnsSpacing = static_cast<int16_t>(n); break;
      case kRzLabelRows: c->labelRows = static_cast<int16_t>(n); break;
      case kRzLabelRowsSpacing: c->labelRowsSpacing = static_cast<int16_t>(n); break;
      case kRzLabelEllipseHeight: c->labelEllipseHeight = static_cast<int16_t>(n); break;
      case kRzLabelEllipseWidth: c->labelEllipseWidth = static_cast<int16_t>(n); break;
      case kRzPrintLeft: c->printMarginLeft = static_cast<int16_t>(n); break;
      case kRzPrintRight: c->printMarginRight = static_cast<int16_t>(n); break;
      case kRzPrintTop: c->printMarginTop = static_cast<int16_t>(n); break;
      case kRzPrintBottom: c->printMarginBottom = static_cast<int16_t>(n); break;
      case kRzRtBackColor: w.backColor = static_cast<uint32_t>(n); break;
      case kRzRtInputFieldBackColor: w.inputFieldBackColor = static_cast<uint32_t>(n); break;
    }
    return true;
  });
  // Everything held in w is dropped on failure; from here on nothing can fail, so the context
  // receives the values as one set.
  if (failed) return 1;
  c->units = w.units;
  c->timerInterval = w.timer;
  c->processing = w.processing;
  c->color = static_cast<uint32_t>(w.color);
  c->rowsPerDetail = w.rowsPerDetail;
  c->rowResize = w.rowResize;
  // Called once the new units are in the context and the print margins have been stored by the
  // items above, so that the width is worked out from this section's values and not from the
  // earlier ones.
  rzSynComputePageWidth(c);
  // Only processing 7 takes the rich text values. With another code the keywords are still read
  // and checked for form, but their values go no further, whichever order PROCESSING and the
  // RICHTEXT words had in the text.
  if (c->processing == 7) {
    uint32_t* rich[] = {&c->richHeaderFooter, &c->richWordWrap, &c->richPopMenu, &c->richPictureFrame,
                        &c->richInputFieldNamesVisible, &c->richInputFieldsVisible, &c->richTabsVisible,
                        &c->richSpacesVisible, &c->richReturnsVisible, &c->richToolbar, &c->richTabBar,
                        &c->richRulerBar, &c->richReadOnly};
    for (int i = 0; i < 13; ++i) *rich[i] = w.rich[i];
    c->richBackColor = w.backColor;
    c->richInputFieldBackColor = w.inputFieldBackColor;
    // Follows the final units, from the text or from the description's control: code 2 gives 1000
    // to the inch, the other codes 2540.
    c->richUnitsPerInch = c->units == 2 ? 1000 : 2540;
    c->richInitialFile = w.initialFile;
  }
  return 0;
}

// A run of group column numbers and the words NEWPAGE and RESETPAGECOUNT.
int parseGroup(Reader& r) {
  // Numbers and words may be mixed in any order: "1 3 NEWPAGE" gives groupCount 2, the columns {1,
  // 3} and groupNewPage 1. The results stay in locals until the run ends, so a failure leaves the
  // context's group fields unchanged, and a second GROUP section replaces the first rather than
  // adding to it.
  RZ_SYNTAXGEN* c = r.ctx;
  uint16_t* columns = nullptr;
  int16_t n = 0;
  uint32_t newPage = 0, resetPageCount = 0;
  for (;;) {
    if (SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_INTEGER)) {
      auto* grown = static_cast<uint16_t*>(
          kvstg_realc(c->pool, columns, static_cast<DWORD>((n + 1) * sizeof(uint16_t)), c->subpool));
      if (!grown) {
        r.release(v);
        return 1;
      }
      columns = grown;
      // Column numbers count from 1, as rzSynWriteTable uses them: it takes described[number - 1]
      // and passes over numbers outside 1 to columnCount. No range is checked here, since the
      // columns are not known to this reader.
      columns[n++] = static_cast<uint16_t>(strtol(v->text, nullptr, 10));
      r.release(v);
      continue;
    }
    SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_NAME);
    // A token that is neither an integer nor a name ends the run. It stays in the stream, where
    // readSections expects it to be the ")".
    if (!v) break;
    const bool page = !strcasecmp(v->text, "NEWPAGE"), reset = !strcasecmp(v->text, "RESETPAGECOUNT");
    r.release(v);
    if (!page && !reset) return 1;
    (page ? newPage : resetPageCount) = 1;
  }
  c->groupCount = n;
  c->groupColumns = columns;
  c->groupNewPage = newPage;
  c->groupResetPageCount = resetPageCount;
  return 0;
}

// Reads "name ( items )" until no name follows. In "style(type=grid) column(border=2)" each pass
// takes the section name and the "(", lets one parser read the items, and then takes the ")".
// Sections may repeat and come in any order, later values replacing earlier ones.
bool readSections(Reader& r) {
  RZ_SYNTAXGEN* c = r.ctx;
  for (;;) {
    const int section = r.word(kSections, count(kSections));
    // No further name is the normal end of the text, while an unknown name comes back as -1 and
    // fails in the next test.
    if (section == -2) return true;
    if (section < 0 || !shtokenCheck(c->tokens, SH_TOKEN_LPAREN)) return false;
    int failed = 0;
    switch (section) {
      case kColumn: failed = parseColumn(r); break;
      case kCrosstab: failed = parseCrosstab(r); break;
      case kRowscriber: failed = parseRowscriber(r); break;
      case kGroup: failed = parseGroup(r); break;
      case kHtmlTable: failed = parseHtmlTable(r); break;
      case kStyle: failed = parseStyle(r); break;
      case kText: failed = parseText(r); break;
      // TITLE holds one bare string, with no keyword or "=", so it needs no parser of its own.
      case kTitle: failed = (c->title = r.string()) == nullptr; break;
    }
    // The list parsers stop at the first token they cannot use without judging it; this test for
    // ")" is what turns a stray token inside a section into a failure.
    if (failed || !shtokenCheck(c->tokens, SH_TOKEN_RPAREN)) return false;
  }
}

}  // namespace

// Returns 1 on success and 0 with a message in the context. The defaults must be set first, as the
// parsers write only what the text names; a null or empty style therefore succeeds with the
// defaults alone.
int rzStyleParse(RZ_SYNTAXGEN* ctx, const char* style) {
  rzStyleSetDefaults(ctx);
  if (!style || !*style) return 1;
  ctx->tokens = shtokenInit(ctx->pool, ctx->subpool, style);
  bool ok = ctx->tokens != nullptr;
  if (ok) {
    Reader r{ctx};
    ok = readSections(r);
    // The tokenizer lives only for this call. It is closed on success and on failure alike, and
    // the pointer is cleared so that the context does not keep a closed stream.
    shtokenEnd(ctx->tokens);
    ctx->tokens = nullptr;
  }
  // A group object without group columns has nothing to group by and becomes a tabular one. This
  // has to wait until the whole text is read, because the GROUP section may come after the STYLE
  // section that chose the type.
  if (ctx->style == RZ_SYN_GROUP && ctx->groupCount == 0) ctx->style = RZ_SYN_TABULAR;
  // Covers a tokenizer that could not be made as well as a text that was refused. Values already
  // stored by the sections before the failure are not taken back.
  if (!ok) {
    rzSynFail(ctx, kSynMsgBadStyle, style);
    return 0;
  }
  rzStyleFinish(ctx);
  return 1;
}

// Hands out the word tables by position, 0 to 7, and returns the number of entries. Any other
// index returns 0 and leaves the output pointer alone; since no table is empty, a caller can count
// upwards until it gets 0.
int rzStyleKeywordTable(int index, const RZ_NAME_TOKEN** table) {
  static const struct {
    const RZ_NAME_TOKEN* t;
    int16_t n;
  } kAll[] = {{kSections, count(kSections)},           {kFontWords, count(kFontWords)},
              {kColumnWords, count(kColumnWords)},     {kTextWords, count(kTextWords)},
              {kCrosstabWords, count(kCrosstabWords)}, {kHtmlWords, count(kHtmlWords)},
              {kStyleWords, count(kStyleWords)},       {kRowscriberWords, count(kRowscriberWords)}};
  if (index < 0 || index >= static_cast<int>(sizeof kAll / sizeof *kAll)) return 0;
  *table = kAll[index].t;
  return kAll[index].n;
}
