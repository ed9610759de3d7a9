// The expression anchor: a hidden control compiled from source text whose
// one row holds the graph's variables and whose computed fields evaluate the
// text elements' expressions; filling its row for the graph, a series, a
// category or a point; and changing an element's expression or format.
#include <string.h>

#include "core/api/rztext.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrtext.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"

namespace {

// Turns graph data into the strings its text elements show, by way of one row in an invisible
// control. BuildAnchor assembles the control's source from string resources, the axes' data types
// and the elements' stored formats and expressions. The fill methods then write values into row 1,
// and ElementText reads a computed field back as formatted text. Shares are divided by sums read
// from that same row, so FillGraphValues has to run before the series, category and point fills.
// SetExpression and SetFormat change a computed field in the live control without a rebuild.
const UINT kHeadFirst = 3101, kHeadLast = 3110, kTableEnd = 3111, kColumnType = 3120, kColumnName = 3121,
           kColumnDbName = 3122, kColumnEnd = 3123, kComputeHead = 3201, kComputeFormat = 3202,
           kComputeFont = 3203, kComputeCharset = 3204, kComputeExpression = 3208, kComputeName = 3209,
           kVariableNames = 3300, kComputeNames = 3320;

// Columns of the anchor's row.
enum {
  // These are also the variable numbers 1 to 20 that BuildAnchor walks through. The fill methods
  // use them directly as column numbers, which fits an anchor built with option 0, where no
  // variable is left out. A new entry needs matching changes in admitted, type_name and the loop's
  // bound.
  kTitle = 1, kSeriesLabel, kCategoryLabel, kValuesLabel, kSeries, kCategory, kValue, kSumForGraph, kSumForSeries,
  kSumForCategory, kPercentOfGraph, kPercentOfSeries, kPercentOfCategory, kSeriesPercentOfGraph,
  kCategoryPercentOfGraph, kSeriesCount, kCategoryCount, kGraphType, kSeriesNumber, kCategoryNumber
};

// Decides which variables an anchor built for this option declares. Graph-wide ones are in for
// each option; 0, 7 and 9 admit all twenty. Option 5 adds the series group, 6 the category group,
// and 8 picks one by family: for a pie, variable 6 is admitted and 5 is not.
bool admitted(int32_t variable, int32_t option, uint32_t family) {
  switch (variable) {
    case 1: case 2: case 3: case 4: case 8: case 16: case 17: case 18: return true;
    default: break;
  }
  if (option == 0 || option == 7 || option == 9) return true;
  const bool series = variable == 5 || variable == 9 || variable == 14 || variable == 19;
  const bool category = variable == 6 || variable == 10 || variable == 15 || variable == 20;
  if (option == 8) return family == BGR_FAMILY_PIE ? category : series;
  return (option == 5 && series) || (option == 6 && category);
}

// The column type text of a variable by the data types of the axes.
void type_name(const BgrGraph* g, int32_t variable, char* buffer, int32_t size) {
  uint32_t kind = BGR_KIND_NUMBER;
  if (variable <= 4) kind = BGR_KIND_TEXT;
  else if (variable <= 7) kind = g->axes[variable == kSeries ? 0 : variable == kCategory ? 1 : 2]->scale.dataType;
  buffer[0] = 0;
  BgrColumnTypeText((int32_t)kind, buffer, size);
}

// Answers an empty string rather than null, so callers can quote the result directly. The pointer
// belongs to the element and lasts only as long as its stored text.
const char* expression_of(BgrDisplayAttributes* a) {
  return a && a->displayExpression && a->displayExpression->text ? a->displayExpression->text : "";
}

const char* format_of(BgrDisplayAttributes* a) {
  return a && a->formatText && a->formatText->text ? a->formatText->text : "";
}

// Types 0 to 13 move up by one, so 13 gives 14; 14 gives 17, and higher types stay as they are.
int32_t graph_type_code(uint32_t type) {
  if (type <= 13) return (int32_t)type + 1;
  return type == 14 ? 17 : (int32_t)type;
}

void set_number(HWND anchor, int32_t column, double value) { rzSetItemDouble(anchor, 1, (int16_t)column, &value); }

// The 0 set beforehand is the answer if the call stores nothing, and callers then skip their
// division.
double get_number(HWND anchor, int32_t column) {
  double value = 0;
  rzGetItemDouble(anchor, 1, (int16_t)column, &value, 0, 0);
  return value;
}

}  // namespace

// Replaces the current anchor; anchorWindow stays null until the new control has its row, so a
// failure leaves no half-built anchor behind. Answers 0 on success, -21 if the source string
// cannot be made, -1 if compiling or creating the window fails, and -2 if the row cannot be
// inserted.
int32_t BgrGraph::BuildAnchor(int32_t option) {
  if (anchorWindow) DestroyWindow(anchorWindow);
  anchorWindow = nullptr;
  BgrString* source = BgrNew<BgrString>(*this, "");
  if (!source) return -1 - 20;
  for (UINT id = kHeadFirst; id <= kHeadLast; id++) source->AppendResource(id);
  char buffer[64];
  for (int32_t v = 1; v <= 20; v++) {
    if (!admitted(v, option, family)) continue;
    source->AppendResource(kColumnType);
    type_name(this, v, buffer, 32);
    source->Append(buffer);
    source->AppendResource(kColumnName);
    buffer[0] = 0;
    LoadStringA(bgrModule(), kVariableNames + (UINT)v, buffer, 64);
    source->Append(buffer);
    source->AppendResource(kColumnDbName);
    source->Append(buffer);
    source->AppendResource(kColumnEnd);
  }
  source->AppendResource(kTableEnd);
  for (int32_t n = 1; n <= 9; n++) {
    BgrDisplayAttributes* a = TextAttributes(n);
    // Formats and expressions are quoted the engine's way (tildes, quotes,
    // backslashes and double-byte characters kept whole).
    char* format = rzSyntaxQuote(pool, subPool, format_of(a));
    char* expression = rzSyntaxQuote(pool, subPool, expression_of(a));
    source->AppendResource(kComputeHead);
    source->AppendResource(kComputeFormat);
    source->Append(format);
    source->AppendResource(kComputeExpression);
    source->Append(expression);
    source->AppendResource(kComputeName);
    buffer[0] = 0;
    LoadStringA(bgrModule(), kComputeNames + (UINT)n, buffer, 64);
    source->Append(buffer);
    source->Append(" ");
    source->AppendResource(kComputeFont);
    source->AppendResource(kComputeCharset);
    Free(format);
    Free(expression);
  }
  RZ_INSTANCE* instance = source->text ? rzCompile(source->text, nullptr, session, 0) : nullptr;
  BgrDelete(source);
  HWND anchor = instance ? rzCreateWindow("kvrz70", "", WS_POPUP, 0, 0, 0, 0, window, nullptr, bgrModule(), instance)
                         : nullptr;
  if (!anchor) {
    // The instance is freed here only when no window was created from it; past this point a
    // failure destroys just the window.
    if (instance) rzFree(instance);
    return -1;
  }
  if (SendMessageA(anchor, RZ_PM_INSERTROW, 0, 0) != 1) {
    DestroyWindow(anchor);
    return -2;
  }
  anchorWindow = anchor;
  // Computed fields are found by name, since the number of variable columns before them changes
  // with the option. Element 1 is kept in slot 0.
  for (int32_t n = 1; n <= 9; n++) {
    buffer[0] = 0;
    LoadStringA(bgrModule(), kComputeNames + (UINT)n, buffer, 64);
    anchorColumns[n - 1] = (uint16_t)rzGetColumnNumber(anchor, buffer);
  }
  anchorOwned = 1;
  return 0;
}

// Clearing the pointer makes a second call do nothing and lets the next fill build a new anchor.
void BgrGraph::DestroyOwnedAnchor() {
  if (!anchorOwned || !anchorWindow) return;
  DestroyWindow(anchorWindow);
  anchorWindow = nullptr;
}

int32_t BgrGraph::FillGraphValues() {
  if (!anchorWindow && BuildAnchor(0) != 0) return -1;
  const char* text = nullptr;
  if (title) title->GetText(&text);
  // Missing titles are written as empty text, so an earlier title does not linger in the row.
  rzSetItemString(anchorWindow, 1, kTitle, text ? text : "");
  for (int i = 0; i < 3; i++) {
    text = nullptr;
    if (axes[i] && axes[i]->title) axes[i]->title->GetText(&text);
    rzSetItemString(anchorWindow, 1, (int16_t)(kSeriesLabel + i), text ? text : "");
  }
  double sum = 0;
  for (int32_t s = 1; s <= SeriesCount(); s++) sum += SeriesAt(s)->Sum();
  set_number(anchorWindow, kSumForGraph, sum);
  set_number(anchorWindow, kCategoryCount, categories ? categories->Count() : 0);
  set_number(anchorWindow, kSeriesCount, SeriesCount());
  set_number(anchorWindow, kGraphType, graph_type_code(type));
  return 0;
}

int32_t BgrGraph::FillSeriesValues(int32_t s) {
  if (!anchorWindow && BuildAnchor(0) != 0) return -1;
  BgrSeries* series = SeriesAt(s);
  if (!series) return -2;
  if (series->label) series->label->PutToRowscriber(anchorWindow, 1, kSeries);
  set_number(anchorWindow, kSeriesNumber, s);
  const double total = series->Sum();
  set_number(anchorWindow, kSumForSeries, total);
  const double all = get_number(anchorWindow, kSumForGraph);
  // Shares are stored as fractions: a series total of 50 in a graph sum of 200 gives 0.25.
  if (all != 0) set_number(anchorWindow, kSeriesPercentOfGraph, total / all);
  return 0;
}

int32_t BgrGraph::FillCategoryValues(int32_t c) {
  if (!anchorWindow && BuildAnchor(0) != 0) return -1;
  if (!categories) return -2;
  // Having no categories is not an error: 1 tells the caller that nothing was written.
  if (categories->Count() == 0) return 1;
  if (BgrValue* category = categories->At(c)) category->PutToRowscriber(anchorWindow, 1, kCategory);
  set_number(anchorWindow, kCategoryNumber, c);
  double sum = 0;
  for (int32_t s = 1; s <= SeriesCount(); s++) {
    const BgrDataItem* item = SeriesAt(s)->Item(c);
    double d;
    if (item && item->y) sum += item->y->GetDouble(&d) == 0 ? d : c;
  }
  set_number(anchorWindow, kSumForCategory, sum);
  const double all = get_number(anchorWindow, kSumForGraph);
  if (all > 0) set_number(anchorWindow, kCategoryPercentOfGraph, sum / all);
  return 0;
}

// Fills the series and category columns too, then reads the sums back from the row. With a value
// of 20, a graph sum of 200 and a series sum of 80, the shares are 0.1 and 0.25.
int32_t BgrGraph::FillPointValues(int32_t s, int32_t p) {
  if (!anchorWindow && BuildAnchor(0) != 0) return -1;
  if (!categories) return -2;
  BgrSeries* series = SeriesAt(s);
  if (!series) return -3;
  FillSeriesValues(s);
  const BgrDataItem* item = series->Item(p);
  double value = 0;
  if (item && item->y) {
    item->y->PutToRowscriber(anchorWindow, 1, kValue);
    item->y->GetDouble(&value);
  }
  // A scatter point has its own x value, which takes the category column in place of a shared
  // category.
  if (family == BGR_FAMILY_SCATTER) {
    if (item && item->x) item->x->PutToRowscriber(anchorWindow, 1, kCategory);
  } else {
    FillCategoryValues(p);
  }
  const double all = get_number(anchorWindow, kSumForGraph), ofSeries = get_number(anchorWindow, kSumForSeries),
               ofCategory = get_number(anchorWindow, kSumForCategory);
  if (all != 0) set_number(anchorWindow, kPercentOfGraph, value / all);
  if (ofSeries != 0) set_number(anchorWindow, kPercentOfSeries, value / ofSeries);
  if (ofCategory > 0) set_number(anchorWindow, kPercentOfCategory, value / ofCategory);
  return 0;
}

namespace {

// rzModify of "<field>.<what>=" and the text between quotes: true when the
// anchor took it.
bool modify(const BgrObject& owner, HWND anchor, int32_t element, const char* what, const char* quoted) {
  char name[64];
  name[0] = 0;
  LoadStringA(bgrModule(), kComputeNames + (UINT)element, name, sizeof name);
  BgrString command(owner.pool, owner.subPool, name);
  command.Append(what);
  command.Append("\"");
  command.Append(quoted);
  command.Append("\"");
  // rzModify answers null on success and otherwise an error text that must be released with
  // rzStgFree. The empty literal only marks a command that could not be built, and so is not
  // freed.
  char* error = command.text ? rzModify(anchor, command.text) : (char*)"";
  if (!error) return true;
  if (command.text) rzStgFree(anchor, error);
  return false;
}

}  // namespace

// Answers 0 if the text works as an expression, 1 if it was accepted only as a quoted literal, and
// -1 otherwise. Plain words such as Total sales fail as an expression and are tried again in
// quotes. A null text tries the stored expression and stores nothing.
int32_t BgrGraph::SetExpression(int32_t element, const char* text) {
  BgrDisplayAttributes* a = TextAttributes(element);
  if (!a || element < 1 || element > 9) return -1;
  if (!anchorWindow && BuildAnchor(0) != 0) return -1;
  const bool given = text != nullptr;
  if (!text) text = expression_of(a);
  char* quoted = rzSyntaxQuote(pool, subPool, text);
  if (!quoted) return -1;
  int32_t answer = -1;
  // What the anchor took is stored as the element's expression: the next
  // layout rebuilds the anchor from it.
  if (modify(*this, anchorWindow, element, ".expression=", quoted)) {
    answer = 0;
    if (given) a->SetDisplayExpression(text);
  } else {
    // As a string literal of the expression language: the text quoted once
    // for the literal and once for the command.
    char* inner = rzSyntaxQuote(pool, subPool, text);
    BgrString wrapped(pool, subPool, "\"");
    wrapped.Append(inner);
    wrapped.Append("\"");
    char* outer = rzSyntaxQuote(pool, subPool, wrapped.text);
    if (outer && modify(*this, anchorWindow, element, ".expression=", outer)) {
      answer = 1;
      // Stores the literal without the command's outer quoting, because BuildAnchor quotes the
      // stored text again.
      if (given && wrapped.text) a->SetDisplayExpression(wrapped.text);
    }
    Free(inner);
    Free(outer);
  }
  Free(quoted);
  return answer;
}

// Changes the format in the live anchor only; a rebuild takes the element's stored format again. A
// null text applies that stored format.
int32_t BgrGraph::SetFormat(int32_t element, const char* text) {
  BgrDisplayAttributes* a = TextAttributes(element);
  if (!a || element < 1 || element > 9) return -1;
  if (!anchorWindow && BuildAnchor(0) != 0) return -1;
  char* quoted = rzSyntaxQuote(pool, subPool, text ? text : format_of(a));
  if (!quoted) return -1;
  modify(*this, anchorWindow, element, ".format=", quoted);
  Free(quoted);
  return 0;
}

// Does not build an anchor itself: without one, or for an element outside 1 to 9, it answers null.
// The column's type picks a temporary value object, which is given the element's attributes, reads
// the computed result from row 1 and formats it into the caller's buffer.
char* BgrGraph::ElementText(int32_t element, char* buffer, int32_t size) {
  if (!anchorWindow || element < 1 || element > 9 || size < 1) return nullptr;
  BgrDisplayAttributes* a = TextAttributes(element);
  const int16_t column = (int16_t)anchorColumns[element - 1];
  BgrValue* value = nullptr;
  switch (rzGetColumnType(anchorWindow, column)) {
    case 1: value = BgrNew<BgrTextValue>(*this, a, ""); break;
    case 2: value = BgrNew<BgrNumberValue>(*this, a, 0.0); break;
    case 3: case 4: case 5: value = BgrNew<BgrDateTimeValue>(*this, a, nullptr); break;
    default: return nullptr;
  }
  if (!value) return nullptr;
  value->GetFromRowscriber(anchorWindow, 1, column);
  value->Format(buffer, size, nullptr);
  BgrDelete(value);
  return buffer;
}
