// Series and their data points: names and overlays, symbols and lines by
// position, inserting and setting points (categories going to the graph's
// category list) and the statistics the layouts and axes read.
#include <string.h>

#include <initializer_list>

#include "graph/api/bgrgraph.h"
#include "kvcrt.h"

namespace {

// Keeps the points of a series in a 1-based vector, and owns their values, symbols and line
// styles. Inserting and setting first settle a position, through the graph's category list outside
// the scatter family, then find or create the point there and store y in it. Points may be missing
// at a position, so the readers and statistics accept null items. Values handed in are cloned into
// the point, but a category is passed to the list itself, which may keep it.
const size_t kPrefixLength = 9;

const char* strip_prefix(const char* name) {
  // Returns a pointer into the same text, so a caller can tell that a prefix was found by
  // comparing the two pointers. Null passes through.
  return name && BgrIsOverlayName(name) ? name + kPrefixLength : name;
}

// A value that does not read as a double, such as a text, counts as not negative.
bool is_negative(BgrValue* v) {
  double d;
  return v->GetDouble(&d) == 0 && d < 0;
}

// A y value that reads as a double, else its position (0 for none).
double count_of(const BgrDataItem* item, int32_t position) {
  if (!item || !item->y) return 0;
  double d;
  // An unreadable y at position 4 counts as 4, so such points still have a size in the sums.
  return item->y->GetDouble(&d) == 0 ? d : position;
}

}  // namespace

bool BgrIsOverlayName(const char* name) {
  if (!name) return false;
  char head[kPrefixLength + 1];
  size_t n = 0;
  while (n < kPrefixLength && name[n]) n++;
  // A shorter name cannot match, and leaving here keeps the copy below from reading past its end.
  if (n < kPrefixLength) return false;
  memcpy(head, name, kPrefixLength);
  head[kPrefixLength] = 0;
  // Upper-cased double-byte aware: a lead byte keeps its trail byte.
  _mbsupr((unsigned char*)head);
  return strcmp(head, BGR_OVERLAY_PREFIX) == 0;
}

int32_t BgrBuiltinSymbol(int32_t n) {
  if ((n >= 0 && n <= 13) || n == BGR_SYMBOL_CUSTOM || n == BGR_SYMBOL_OF_SERIES) return n;
  // Codes above 13 wrap round to 1 to 13, skipping 0: 14 gives 1, 26 gives 13 and 27 gives 1
  // again. Other negative codes give 99.
  return n > 13 ? (n - 1) % 13 + 1 : 99;
}

// ---- BgrDataItem

BgrDataItem::BgrDataItem(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared)
    : BgrElement(p, s, shared), isNull(1), x(nullptr), y(nullptr), explodePercent(0),
      symbol(BGR_SYMBOL_OF_SERIES), customSymbol(nullptr), symbolPicture(nullptr), lineType(BGR_LINE_OF_SERIES),
      lineStyle(nullptr), ownsLineStyle(0) {}

// The values are cloned into this point, so source and copy can be deleted independently. A custom
// symbol brings its name but no picture, which stays null here.
BgrDataItem::BgrDataItem(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDataItem& source, BgrStyle* target)
    : BgrElement(p, s, source, target), isNull(source.isNull), x(source.x ? source.x->CloneInto(*this) : nullptr),
      y(source.y ? source.y->CloneInto(*this) : nullptr), explodePercent(source.explodePercent),
      symbol(source.symbol), customSymbol(nullptr), symbolPicture(nullptr), lineType(source.lineType),
      lineStyle(nullptr), ownsLineStyle(0) {
  if (source.customSymbol) customSymbol = BgrNew<BgrString>(*this, source.customSymbol->text);
  // Only a line style the source owns is copied; one it merely refers to is not carried over, and
  // the copy starts with none.
  if (source.ownsLineStyle && source.lineStyle) {
    lineStyle = BgrCopyStyle(*this, source.lineStyle, scene);
    ownsLineStyle = lineStyle != nullptr;
  }
}

BgrDataItem::~BgrDataItem() {
  Empty();
  BgrDelete(customSymbol);
  BgrDelete(symbolPicture);
  if (ownsLineStyle) BgrDelete(lineStyle);
}

// Drops the values only: symbol, line and explosion settings stay, so a point refilled later looks
// as before. Clearing the pointers lets it run again, as the destructor does after an earlier
// call.
void BgrDataItem::Empty() {
  BgrDelete(x);
  BgrDelete(y);
  x = y = nullptr;
  isNull = 1;
}

// ---- BgrSeries

BgrSeries::BgrSeries(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, const char* seriesName)
    : BgrElement(p, s, owner->style), symbol(0), customSymbol(nullptr), symbolPicture(nullptr), lineType(0),
      lineStyle(nullptr), ownsLineStyle(0), overlay(0), graph(owner) {
  const char* stripped = strip_prefix(seriesName);
  // Differing pointers mean a prefix was removed. It is removed from the name even where the graph
  // allows no overlays; then only the flag stays 0.
  overlay = stripped != seriesName && owner->AllowsOverlays();
  name = BgrNew<BgrString>(*this, stripped);
  BgrDisplayAttributes* own = BgrNew<BgrDisplayAttributes>(*this, owner->style);
  label = BgrNew<BgrTextValue>(*this, own, stripped);
  // The label takes over the attributes only when both were made. Otherwise they are deleted here,
  // since nothing else would own them.
  if (label && own) {
    label->ownsAttributes = 1;
    own->horizontalAlignment = 0;
    own->verticalAlignment = 1;
  } else {
    BgrDelete(own);
  }
  valueAttributes = owner->textDefaults ? BgrNew<BgrDisplayAttributes>(*this, *owner->textDefaults, owner->style)
                                        : nullptr;
  items = BgrNew<BgrPtrVector>(*this, 25);
}

BgrSeries::BgrSeries(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, BgrSeries& source)
    : BgrElement(p, s, source, owner->style), symbol(source.symbol), customSymbol(nullptr), symbolPicture(nullptr),
      lineType(source.lineType), lineStyle(nullptr), ownsLineStyle(0), overlay(source.overlay), graph(owner) {
  name = BgrNew<BgrString>(*this, source.name ? source.name->text : nullptr);
  label = source.label ? BgrNew<BgrTextValue>(*this, *source.label) : nullptr;
  // The label was copied with the source's settings, so it has to be moved to the new owner's
  // scene.
  if (label) label->MoveToGraph(nullptr, nullptr, owner->scene);
  valueAttributes =
      source.valueAttributes ? BgrNew<BgrDisplayAttributes>(*this, *source.valueAttributes, owner->style) : nullptr;
  if (valueAttributes) BgrMoveToScene(valueAttributes, owner->scene);
  if (source.customSymbol) customSymbol = BgrNew<BgrString>(*this, source.customSymbol->text);
  // The picture is the target scene's bitmap of the same name, made only
  // where the source has one: a symbol a restyle set without its picture
  // draws no markers in the source, and none in the copy.
  if (symbol == BGR_SYMBOL_CUSTOM && customSymbol) symbolPicture = BgrNewPicture(*this, owner->scene, customSymbol->text);
  else if (symbol && source.symbolPicture)
    symbolPicture = BgrNewSymbolPicture(*this, owner->scene, BgrBuiltinSymbol(symbol));
  if (source.ownsLineStyle && source.lineStyle) {
    lineStyle = BgrCopyStyle(*this, source.lineStyle, owner->scene);
    ownsLineStyle = lineStyle != nullptr;
  }
  items = BgrNew<BgrPtrVector>(*this, 25);
  BgrStyle* pointStyle = style;
  // Missing points are copied as null entries, which keeps every later point at its own position
  // and so under its category.
  for (int32_t i = 1; items && i <= source.Count(); i++) {
    BgrDataItem* from = source.Item(i);
    BgrDataItem* copy = from ? BgrNew<BgrDataItem>(*this, *from, pointStyle) : nullptr;
    // The points' values shared the source series' attributes: now this one's.
    for (BgrValue* v : {copy ? copy->x : nullptr, copy ? copy->y : nullptr})
      if (v) v->MoveToGraph(source.valueAttributes, valueAttributes, owner->scene);
    items->Set(i, copy);
  }
}

BgrSeries::~BgrSeries() {
  BgrDelete(name);
  BgrDelete(label);
  BgrDelete(valueAttributes);
  if (ownsLineStyle) BgrDelete(lineStyle);
  // The vector holds plain pointers, so the points are deleted before it.
  if (items)
    for (int32_t i = items->count; i >= 1; i--) BgrDelete((BgrDataItem*)items->Get(i));
  BgrDelete(items);
  BgrDelete(symbolPicture);
  BgrDelete(customSymbol);
}

int32_t BgrSeries::SetName(const char* text) {
  if (!text || !name) return -1;
  // A prefix in the new name is dropped without touching the overlay flag, and the label keeps its
  // own text.
  name->Assign(strip_prefix(text));
  graph->MarkDirty();
  return 0;
}

int32_t BgrSeries::SetLabel(const char* text) {
  if (!label) return -1;
  graph->MarkDirty();
  return label->SetText(text);
}

int32_t BgrSeries::SetSymbol(int32_t code) {
  // A custom symbol needs a picture name, so it is set through SetCustomSymbol only.
  if (code == BGR_SYMBOL_CUSTOM) return -1;
  // The same symbol again makes the picture a restyle left out.
  if (code == symbol && (code == 0 || symbolPicture)) return 0;
  BgrDelete(customSymbol);
  BgrDelete(symbolPicture);
  customSymbol = nullptr;
  symbolPicture = nullptr;
  // The code is stored before the picture is made. If that fails, the answer is -2 with the new
  // code in place, and setting the same code again retries the picture.
  symbol = code;
  graph->MarkDirty();
  if (code == 0) return 0;
  symbolPicture = BgrNewSymbolPicture(*this, graph->scene, BgrBuiltinSymbol(code));
  return symbolPicture ? 0 : -2;
}

int32_t BgrSeries::SetCustomSymbol(const char* pictureName) {
  BgrDelete(customSymbol);
  BgrDelete(symbolPicture);
  customSymbol = nullptr;
  symbolPicture = nullptr;
  graph->MarkDirty();
  // A null or empty name removes the symbol and counts as success.
  if (!pictureName || !*pictureName) {
    symbol = 0;
    return 0;
  }
  customSymbol = BgrNew<BgrString>(*this, pictureName);
  symbolPicture = BgrNewPicture(*this, graph->scene, pictureName);
  // The custom code is set only when both name and picture exist; otherwise the series is left
  // with symbol 0.
  if (!customSymbol || !symbolPicture) {
    symbol = 0;
    return -1;
  }
  symbol = BGR_SYMBOL_CUSTOM;
  return 0;
}

int32_t BgrSeries::SetOverlay(uint32_t flag) {
  // A refused overlay answers 1, which callers can tell from success (0) and from the negative
  // errors.
  if (flag && !graph->AllowsOverlays()) {
    overlay = 0;
    return 1;
  }
  overlay = flag ? 1 : 0;
  graph->MarkDirty();
  if (!overlay) return 0;
  // An overlay is drawn as a line with the built-in symbol of its position
  // (a custom symbol stays).
  lineType = 0;
  if (symbol == BGR_SYMBOL_CUSTOM) return 0;
  // The series does not store its position, so it is looked up in the graph. The fifteenth series
  // gets symbol (15 - 1) % 13 + 1 = 2.
  int32_t position = 1;
  while (position <= graph->SeriesCount() && graph->SeriesAt(position) != this) position++;
  SetSymbol(BgrBuiltinSymbol(position));
  return 0;
}

void BgrSeries::ResetStyle(int32_t position) {
  const uint32_t family = graph->family;
  lineType = family == BGR_FAMILY_LINE ? 0 : 5;
  // Has to come before the symbol and line choices below, as both read the flag.
  if (!graph->AllowsOverlays()) overlay = 0;
  // The symbol field alone: a picture is made only when a symbol is set
  // (one of another symbol goes).
  if (symbol != BGR_SYMBOL_CUSTOM) {
    const bool marked = family == BGR_FAMILY_LINE || family == BGR_FAMILY_SCATTER || overlay;
    const int32_t code = marked ? BgrBuiltinSymbol(position) : 0;
    // An unchanged code keeps its picture. A changed one drops it, so a picture never remains
    // beside a code it was not made for.
    if (code != symbol) {
      BgrDelete(symbolPicture);
      symbolPicture = nullptr;
    }
    symbol = code;
  }
  if (overlay) lineType = 0;
  graph->MarkDirty();
}

int32_t BgrSeries::ItemSymbol(int32_t position) const {
  const BgrDataItem* item = Item(position);
  // 99 marks a missing point, while 0 is a real answer for a point without a symbol.
  if (!item) return 99;
  return item->symbol == BGR_SYMBOL_OF_SERIES ? symbol : item->symbol;
}

HBITMAP BgrSeries::ItemSymbolBitmap(int32_t position) const {
  const BgrDataItem* item = Item(position);
  // The point's picture is used only when it has both a symbol of its own and a picture. In all
  // other cases, a missing point included, the series' picture is taken.
  const BgrSymbolBitmapRef* picture =
      item && item->symbol != BGR_SYMBOL_OF_SERIES && item->symbolPicture ? item->symbolPicture : symbolPicture;
  return picture && picture->bitmap ? picture->bitmap->handle : nullptr;
}

// ---- data points

BgrDataItem* BgrSeries::Point(int32_t position) {
  // Finds the point or creates an empty one, so callers need not know whether the position was
  // filled.
  if (BgrDataItem* item = Item(position)) return item;
  BgrDataItem* item = BgrNew<BgrDataItem>(*this, style);
  // Any answer other than the requested position means the vector did not take the point, so it is
  // deleted here rather than lost.
  if (item && items->Set(position, item) != position) {
    BgrDelete(item);
    return nullptr;
  }
  return item;
}

int32_t BgrSeries::InsertNullItem(int32_t position) {
  if (position < 0 || !items) return -1;
  // Nothing has to be shifted at or past the end. With 4 points, position 0 means 5, and position
  // 7 places a point at 7.
  if (position == 0 || position > Count()) {
    const int32_t used = position == 0 ? Count() + 1 : position;
    return Point(used) ? used : -1;
  }
  BgrDataItem* item = BgrNew<BgrDataItem>(*this, style);
  if (!item) return -1;
  if (items->Insert(item, position) != position) {
    BgrDelete(item);
    return -1;
  }
  graph->MarkDirty();
  return position;
}

int32_t BgrSeries::StoreY(BgrDataItem* item, BgrValue* y, int32_t position) {
  BgrDelete(item->y);
  item->y = nullptr;
  // A point holding an x is not made null by losing its y; without an x, only a successfully
  // cloned y makes it non-null.
  if (!item->x) item->isNull = 1;
  if (y) {
    // The point keeps a clone, so the caller still owns y and has to delete it. The position is
    // answered even when y is null, which lets callers return this result directly.
    item->y = y->CloneInto(*item);
    if (item->y) item->isNull = 0;
  }
  graph->MarkDirty();
  return position;
}

int32_t BgrSeries::InsertItem(int32_t position, BgrValue* x, BgrValue* y) {
  if (position < 0 || !items) return -1;
  // Past the end there is nothing to move aside, so inserting is the same as setting.
  if (position > Count()) return SetItem(position, x, y);
  if (graph->family == BGR_FAMILY_SCATTER) {
    // Scatter points have no category to fall back on, so x is required and is stored in the point
    // itself.
    if (!x) return -1;
    BgrDataItem* item = BgrNew<BgrDataItem>(*this, style);
    if (!item) return -1;
    position = items->Insert(item, position);
    if (position < 1) {
      BgrDelete(item);
      return -1;
    }
    item->x = x->CloneInto(*item);
    item->isNull = item->x == nullptr;
    return StoreY(item, y, position);
  }
  if (x) {
    // The list may keep this very object instead of a copy. The caller finds out by comparing the
    // entry at the answered position with x, and deletes x if it was not kept.
    position = graph->categories->Insert(x, position, true);
    if (position < 1) return -1;
  } else if (position == 0) {
    position = Count() + 1;
  } else if (InsertNullItem(position) < 1) {
    return -1;
  }
  // Finds the point at the settled position or makes it, whichever branch chose that position.
  BgrDataItem* item = Point(position);
  return item ? StoreY(item, y, position) : -1;
}

int32_t BgrSeries::SetItem(int32_t position, BgrValue* x, BgrValue* y) {
  if (position < 0 || !items) return -1;
  const bool scatter = graph->family == BGR_FAMILY_SCATTER;
  if (!scatter && x) {
    if (position == 0) {
      position = graph->categories->Insert(x, 0, true);
      if (position < 1) return -1;
    } else {
      const int32_t found = graph->categories->Find(*x);
      // A known category decides the position: if x is already category 2, a call for position 5
      // sets point 2. Only an unknown one is written at the requested position.
      if (found > 0) position = found;
      else position = graph->categories->SetAt(position, x);
    }
  } else if (position == 0) {
    position = Count() + 1;
  }
  BgrDataItem* item = Point(position);
  if (!item) return -1;
  // Without an x, a scatter point keeps the one it has.
  if (scatter && x) {
    BgrDelete(item->x);
    item->x = x->CloneInto(*item);
  }
  return StoreY(item, y, position);
}

int32_t BgrSeries::StoreDouble(BgrDataItem* item, double y) {
  // A y of kind 2 is changed in place and keeps its attributes. Any other is replaced by a number
  // value sharing the series' attributes.
  if (item->y && item->y->Kind() == 2) {
    item->y->SetDouble(y);
  } else {
    BgrDelete(item->y);
    item->y = BgrNew<BgrNumberValue>(*item, valueAttributes, y);
    if (!item->y) return -1;
  }
  item->isNull = 0;
  graph->MarkDirty();
  return 0;
}

int32_t BgrSeries::InsertItemText(int32_t position, const char* category, double y) {
  // Scatter points take x as a value of their own, so a category text cannot be used there.
  if (graph->family == BGR_FAMILY_SCATTER || position < 0) return -1;
  int32_t used;
  if (category && *category) {
    used = graph->categories->InsertText(category, position, true);
    if (used < 1) return -1;
  } else {
    // Null and empty texts both mean no category: an empty point is opened and then filled with y.
    used = InsertNullItem(position);
    if (used < 1) return -1;
  }
  BgrDataItem* item = Point(used);
  return item && StoreDouble(item, y) == 0 ? used : -1;
}

int32_t BgrSeries::SetItemText(int32_t position, const char* category, double y) {
  if (graph->family == BGR_FAMILY_SCATTER || position < 0) return -1;
  int32_t used = position;
  if (category && *category) {
    const int32_t found = graph->categories->FindText(category);
    // As in SetItem, a text already in the list overrides the position asked for.
    if (found > 0) used = found;
    else if (position == 0) used = graph->categories->InsertText(category, 0, true);
    else used = graph->categories->SetText(position, category);
    if (used < 1) return -1;
  } else if (used == 0) {
    used = Count() + 1;
  }
  BgrDataItem* item = Point(used);
  return item && StoreDouble(item, y) == 0 ? used : -1;
}

int32_t BgrSeries::PutDoubles(bool insert, int32_t position, double x, double y) {
  // These can live on the stack, because y is always cloned into the point, and so is x in the
  // scatter family. A category needs the heap clone made below.
  BgrNumberValue xv(pool, subPool, valueAttributes, x), yv(pool, subPool, valueAttributes, y);
  // Outside the scatter family x is a category the list may keep.
  BgrValue* category = graph->family == BGR_FAMILY_SCATTER ? &xv : xv.CloneInto(*graph->categories);
  const int32_t answer = insert ? InsertItem(position, category, &yv) : SetItem(position, category, &yv);
  // The list may have refused the clone or used an equal entry instead. Unless it holds exactly
  // this pointer, the clone is still ours to delete.
  if (category != &xv && (answer < 1 || graph->categories->At(answer) != category)) BgrDelete(category);
  return answer;
}

int32_t BgrSeries::InsertItemDouble(int32_t position, double x, double y) { return PutDoubles(true, position, x, y); }

int32_t BgrSeries::SetItemDouble(int32_t position, double x, double y) { return PutDoubles(false, position, x, y); }

int32_t BgrSeries::DeleteItem(int32_t position) {
  BgrDataItem* item = Item(position);
  if (!item) return -1;
  BgrDelete(item);
  // Removes the slot as well as the point, unlike SetItemNull, which leaves the positions alone.
  // The category list is not changed.
  items->Remove(position);
  graph->MarkDirty();
  return 0;
}

int32_t BgrSeries::SetItemNull(int32_t position) {
  if (position < 1) return -1;
  BgrDataItem* item = Item(position);
  // A missing point already counts as null, so this is success.
  if (!item) return 0;
  item->Empty();
  graph->MarkDirty();
  return 0;
}

// ---- statistics

namespace {

// The extreme value of the points (y or x), by Compare; keep decides
// whether a candidate replaces the best so far.
template <class Pick, class Keep>
BgrValue* extreme(const BgrSeries& s, Pick pick, Keep keep) {
  BgrValue* best = nullptr;
  for (int32_t i = 1; i <= s.Count(); i++) {
    const BgrDataItem* item = s.Item(i);
    BgrValue* v = item ? pick(item) : nullptr;
    // Points without a value are skipped, and of equal values the first stays. The result still
    // belongs to its point, and is null when no point has a value.
    if (v && (!best || keep(*v, *best))) best = v;
  }
  return best;
}

BgrValue* y_of(const BgrDataItem* item) { return item->y; }
BgrValue* x_of(const BgrDataItem* item) { return item->x; }
// Only an answer of 1 from Compare replaces the best, so any other result keeps the earlier value.
bool smaller(BgrValue& a, BgrValue& b) { return b.Compare(a) == 1; }
bool greater(BgrValue& a, BgrValue& b) { return a.Compare(b) == 1; }

}  // namespace

BgrValue* BgrSeries::MinY() const { return extreme(*this, y_of, smaller); }
BgrValue* BgrSeries::MaxY() const { return extreme(*this, y_of, greater); }
BgrValue* BgrSeries::MaxX() const { return extreme(*this, x_of, greater); }
BgrValue* BgrSeries::MinX() const { return extreme(*this, x_of, smaller); }

BgrValue* BgrSeries::MinNonNegativeY() const {
  return extreme(
      *this, [](const BgrDataItem* item) { return item->y && !is_negative(item->y) ? item->y : nullptr; }, smaller);
}

double BgrSeries::Sum() const {
  double sum = 0;
  // Points of 10, a text and an empty one give 10 + 2 + 0 = 12, as the text counts as its
  // position.
  for (int32_t i = 1; i <= Count(); i++) sum += count_of(Item(i), i);
  return sum;
}

double BgrSeries::PositiveSum() const {
  double sum = 0;
  for (int32_t i = 1; i <= Count(); i++) {
    const double v = count_of(Item(i), i);
    // Values of 5, -3 and 2 give 7 here, but 4 in Sum.
    if (v > 0) sum += v;
  }
  return sum;
}
