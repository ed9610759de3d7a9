// The data of a graph: its ordered categories, its series and their data
// points. Positions count from 1.
#pragma once

#include "graph/api/bgrbitmaps.h"
#include "graph/api/bgrvalue.h"

struct BgrGraph;

// Sort orders: 0 insertion order, 1 ascending, 2 descending.
struct BgrCategoryList : BgrObject {
  BgrPtrVector* items;  // of BgrValue, owned
  BgrGraph* graph;
  uint32_t sortOrder;

  BgrCategoryList(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner);
  // A copy of every category for another graph, the same order.
  BgrCategoryList(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, BgrCategoryList& source);
  ~BgrCategoryList() override;

  int32_t Count() const { return items ? items->count : 0; }
  BgrValue* At(int32_t position) const { return items ? (BgrValue*)items->Get(position) : nullptr; }
  // 0, or -1 outside 1..count.
  int32_t Get(int32_t position, BgrValue** out) const;
  // The first equal position, else -1.
  int32_t Find(BgrValue& value);
  int32_t FindText(const char* text);
  // The position the value stands at (inserted, or the equal one when
  // unique or sorted: the value then stays the caller's), or -1.
  int32_t Insert(BgrValue* value, int32_t position, bool unique);
  int32_t InsertText(const char* text, int32_t position, bool unique);
  int32_t InsertAt(BgrValue* value, int32_t position, bool unique);
  int32_t InsertSorted(BgrValue* value);
  // Replaces (destroys) the category at position (beyond count: appends).
  int32_t SetAt(int32_t position, BgrValue* value);
  int32_t SetText(int32_t position, const char* text);
  int32_t Delete(BgrValue& value);
  int32_t Clear();
  // Sorts, the series' data points following their categories: 0, or -1
  // without an order.
  int32_t Sort();
  // Stores a new order; the graph's own data is sorted, sample data rebuilt.
  int32_t SetSortOrder(uint32_t order);

 private:
  void Swap(int32_t i, int32_t j);
  // The order (1 ascending, 2 descending) the categories are known to stand
  // in, strictly and all of one kind (orderedKind); 0 when not known. While
  // it is the sort order, a sorted insert finds its place by halving.
  uint32_t orderedAs = 0;
  int32_t orderedKind = 0;
  int32_t OrderedPlace(const BgrValue& value) const;
  // The positions of the text categories by a hash of their bytes (0 an
  // empty slot; the first of equal texts), covering categories 1 to
  // textIndexed: kept while categories are appended, dropped by any other
  // change and made again by the next look-up of a text.
  int32_t* textSlots = nullptr;
  uint32_t textSlotCount = 0;  // a power of two; 0 without an index
  uint32_t textEntries = 0;
  int32_t textIndexed = 0;
  int32_t FindIndexed(BgrValue& value);
  int32_t Probe(BgrValue& value, uint32_t* slot) const;
  void IndexAppended(int32_t position);
  void DropIndex();
};

// Series and data points look their symbols and lines up through these.
#define BGR_SYMBOL_CUSTOM 77
#define BGR_SYMBOL_OF_SERIES 88
#define BGR_LINE_OF_SERIES 88
#define BGR_OVERLAY_PREFIX "@OVERLAY\t"

struct BgrDataItem : BgrElement {
  uint32_t isNull;
  BgrValue* x;
  BgrValue* y;
  int32_t explodePercent;
  int32_t symbol;
  BgrString* customSymbol;
  BgrSymbolBitmapRef* symbolPicture;  // a use of the scene's named bitmap
  uint32_t lineType;
  BgrStyle* lineStyle;
  uint32_t ownsLineStyle;

  BgrDataItem(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared);
  BgrDataItem(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrDataItem& source, BgrStyle* target);
  ~BgrDataItem() override;
  int32_t Kind() const override { return 4; }
  // Destroys x and y; the point becomes null.
  void Empty();
};

struct BgrSeries : BgrElement {
  BgrString* name;          // without the overlay prefix
  BgrTextValue* label;      // the legend's text, own attributes
  BgrDisplayAttributes* valueAttributes;
  int32_t symbol;
  BgrString* customSymbol;
  BgrSymbolBitmapRef* symbolPicture;
  uint32_t lineType;        // low byte style (5 none), next byte width
  BgrStyle* lineStyle;
  uint32_t ownsLineStyle;
  uint32_t overlay;
  BgrPtrVector* items;      // of BgrDataItem, owned
  BgrGraph* graph;

  // name may carry the overlay prefix.
  BgrSeries(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, const char* seriesName);
  BgrSeries(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, BgrSeries& source);
  ~BgrSeries() override;
  int32_t Kind() const override { return 3; }

  int32_t Count() const { return items ? items->count : 0; }
  BgrDataItem* Item(int32_t position) const { return items ? (BgrDataItem*)items->Get(position) : nullptr; }

  int32_t SetName(const char* text);
  int32_t SetLabel(const char* text);
  // 0; -1 for the custom symbol (set by name), -2 when its picture cannot
  // be had.
  int32_t SetSymbol(int32_t code);
  int32_t SetCustomSymbol(const char* pictureName);
  // 0, or 1 when the family allows no overlays (the flag cleared).
  int32_t SetOverlay(uint32_t flag);
  // Line type, symbol and overlay as the position and family give them.
  void ResetStyle(int32_t position);

  // Points: the position used or a negative code. Values handed in pass to
  // the series (x: the category in every family but scatter).
  int32_t InsertNullItem(int32_t position);
  int32_t InsertItem(int32_t position, BgrValue* x, BgrValue* y);
  int32_t SetItem(int32_t position, BgrValue* x, BgrValue* y);
  int32_t InsertItemText(int32_t position, const char* category, double y);
  int32_t SetItemText(int32_t position, const char* category, double y);
  int32_t InsertItemDouble(int32_t position, double x, double y);
  int32_t SetItemDouble(int32_t position, double x, double y);
  int32_t DeleteItem(int32_t position);
  int32_t SetItemNull(int32_t position);

  // The symbol that applies to a point (99 for no point), and the bitmap
  // of its picture (the point's own, else the series'; null for none).
  int32_t ItemSymbol(int32_t position) const;
  HBITMAP ItemSymbolBitmap(int32_t position) const;
  // The smallest, smallest not negative and greatest y, greatest and
  // smallest x (null for none).
  BgrValue* MinY() const;
  BgrValue* MinNonNegativeY() const;
  BgrValue* MaxY() const;
  BgrValue* MaxX() const;
  BgrValue* MinX() const;
  // The y sum (an unreadable y counts its position) and the positive sum.
  double Sum() const;
  double PositiveSum() const;

 private:
  BgrDataItem* Point(int32_t position);
  int32_t StoreY(BgrDataItem* item, BgrValue* y, int32_t position);
  int32_t StoreDouble(BgrDataItem* item, double y);
  int32_t PutDoubles(bool insert, int32_t position, double x, double y);
};

// The built-in symbol of a series position.
int32_t BgrBuiltinSymbol(int32_t n);
// True when a name starts with the overlay prefix (case-insensitive).
bool BgrIsOverlayName(const char* name);
