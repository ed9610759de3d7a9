// The graph's ordered categories: inserting (unique, sorted or at a place,
// the series' data points shifting with them), replacing, deleting and
// sorting with the data points following their categories.
#include "graph/api/bgrgraph.h"

BgrCategoryList::BgrCategoryList(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner)
    : BgrObject(p, s), graph(owner), sortOrder(1) {
  items = BgrNew<BgrPtrVector>(*this, 25);
}

BgrCategoryList::BgrCategoryList(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, BgrCategoryList& source)
    : BgrCategoryList(p, s, owner) {
  sortOrder = source.sortOrder;
  orderedAs = source.orderedAs;
  orderedKind = source.orderedKind;
  for (int32_t i = 1; i <= source.Count(); i++) {
    BgrValue* v = source.At(i);
    BgrValue* copy = v ? v->CloneInto(*this) : nullptr;
    if (copy) copy->MoveToGraph(nullptr, nullptr, owner->scene);
    if (items) items->Set(i, copy);
  }
}

BgrCategoryList::~BgrCategoryList() {
  DropIndex();
  if (items)
    for (int32_t i = items->count; i >= 1; i--) BgrDelete((BgrValue*)items->Get(i));
  BgrDelete(items);
}

namespace {

constexpr int32_t kTextKind = 1;
constexpr uint32_t kFirstSlots = 64;

// FNV-1a over the text's bytes; a null text has a value of its own.
uint32_t text_hash(BgrValue& value) {
  const BgrString* s = static_cast<BgrTextValue&>(value).text;
  if (!s || !s->text) return 0x9E3779B9u;
  uint32_t h = 2166136261u;
  for (const unsigned char* p = (const unsigned char*)s->text; *p; ++p) h = (h ^ *p) * 16777619u;
  return h;
}

}  // namespace

int32_t BgrCategoryList::Probe(BgrValue& value, uint32_t* slot) const {
  const uint32_t mask = textSlotCount - 1;
  for (uint32_t i = text_hash(value) & mask;; i = (i + 1) & mask) {
    const int32_t position = textSlots[i];
    if (position == 0) {
      *slot = i;
      return -1;
    }
    BgrValue* v = At(position);
    if (v && v->Kind() == kTextKind && v->Compare(value) == 0) return position;
  }
}

void BgrCategoryList::IndexAppended(int32_t position) {
  if (!textSlots) return;
  if (position != textIndexed + 1) {
    DropIndex();
    return;
  }
  BgrValue* v = At(position);
  textIndexed = position;
  if (!v || v->Kind() != kTextKind) return;
  // At most half full: a full one is made again, twice the size, when next
  // asked.
  if ((textEntries + 1) * 2 > textSlotCount) {
    DropIndex();
    return;
  }
  uint32_t slot = 0;
  if (Probe(*v, &slot) < 0) {
    textSlots[slot] = position;
    textEntries++;
  }
}

void BgrCategoryList::DropIndex() {
  if (textSlots) Free(textSlots);
  textSlots = nullptr;
  textSlotCount = textEntries = 0;
  textIndexed = 0;
}

int32_t BgrCategoryList::FindIndexed(BgrValue& value) {
  if (!textSlots) {
    uint32_t slots = kFirstSlots;
    while (slots < 4u * (uint32_t)Count()) slots *= 2;
    textSlots = (int32_t*)Allocate(sizeof(int32_t) * slots);
    if (!textSlots) return -2;
    textSlotCount = slots;
    for (int32_t i = 1; i <= Count(); i++) IndexAppended(i);
    if (!textSlots) return -2;
  }
  uint32_t slot = 0;
  return Probe(value, &slot);
}

int32_t BgrCategoryList::Get(int32_t position, BgrValue** out) const {
  if (position < 1 || position > Count()) return -1;
  *out = At(position);
  return 0;
}

int32_t BgrCategoryList::Find(BgrValue& value) {
  // A text through the index, another kind (or a text without memory for
  // the index) by the walk.
  if (value.Kind() == kTextKind) {
    const int32_t found = FindIndexed(value);
    if (found != -2) return found;
  }
  for (int32_t i = 1; i <= Count(); i++)
    if (BgrValue* v = At(i); v && v->Compare(value) == 0) return i;
  return -1;
}

int32_t BgrCategoryList::FindText(const char* text) {
  BgrTextValue probe(pool, subPool, nullptr, text);
  return Find(probe);
}

int32_t BgrCategoryList::Insert(BgrValue* value, int32_t position, bool unique) {
  if (position < 0 || !value) return -1;
  if (sortOrder == 1 || sortOrder == 2) return InsertSorted(value);
  if (unique) {
    const int32_t found = Find(*value);
    if (found > 0) return found;
  }
  if (position >= 1 && position <= Count()) return InsertAt(value, position, unique);
  return SetAt(Count() + 1, value);
}

int32_t BgrCategoryList::InsertText(const char* text, int32_t position, bool unique) {
  BgrTextValue* value = BgrNew<BgrTextValue>(*this, graph ? graph->textDefaults : nullptr, text);
  if (!value) return -1;
  const int32_t answer = Insert(value, position, unique);
  if (answer < 1 || At(answer) != value) BgrDelete(value);
  return answer;
}

int32_t BgrCategoryList::InsertAt(BgrValue* value, int32_t position, bool unique) {
  if (position < 0 || (unique && Find(*value) > 0)) return -1;
  orderedAs = 0;
  if (position < 1 || position > Count()) return SetAt(Count() + 1, value);
  DropIndex();
  if (!items || items->Insert(value, position) != position) return -1;
  if (graph) {
    for (int32_t s = 1; s <= graph->SeriesCount(); s++) graph->SeriesAt(s)->InsertNullItem(position);
    graph->MarkDirty();
  }
  return position;
}

// The place of a value among categories in their known order: the
// position of the first that does not stand before it (ascending: not
// smaller; descending: the last not smaller, plus one), Count() + 1 after
// them all.
int32_t BgrCategoryList::OrderedPlace(const BgrValue& value) const {
  int32_t low = 1, high = Count() + 1;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t c = At(middle)->Compare(const_cast<BgrValue&>(value));
    const bool before = sortOrder == 2 ? c > 0 : c < 0;
    if (before)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

int32_t BgrCategoryList::InsertSorted(BgrValue* value) {
  const int32_t n = Count();
  if (n == 0 || (orderedAs == sortOrder && orderedKind == value->Kind())) {
    // One kind in a known order: the place by halving, the same place the
    // walk below finds.
    const int32_t place = n ? OrderedPlace(*value) : 1;
    if (place <= n && At(place)->Compare(*value) == 0) return place;
    const int32_t answer = place <= n ? InsertAt(value, place, false) : SetAt(n + 1, value);
    if (answer >= 1) {
      orderedAs = sortOrder;
      orderedKind = value->Kind();
    }
    return answer;
  }
  if (sortOrder == 2) {
    for (int32_t i = n; i >= 1; i--) {
      const int32_t c = At(i)->Compare(*value);
      if (c == 0) return i;
      if (c > 0) return InsertAt(value, i + 1, false);
    }
    return n ? InsertAt(value, 1, false) : SetAt(1, value);
  }
  for (int32_t i = 1; i <= n; i++) {
    BgrValue* v = At(i);
    if (v->Compare(*value) == 0) return i;
    // Greater: the new one comes before it (kinds that differ never are).
    if (v->Kind() == value->Kind() && v->Compare(*value) > 0) return InsertAt(value, i, false);
  }
  return SetAt(n + 1, value);
}

int32_t BgrCategoryList::SetAt(int32_t position, BgrValue* value) {
  if (position < 1 || !items) return 0;
  orderedAs = 0;
  if (position > Count()) position = Count() + 1;
  const bool appended = position == Count() + 1;
  if (!appended) DropIndex();
  BgrDelete(At(position));
  items->Set(position, value);
  if (appended) IndexAppended(position);
  if (graph) graph->MarkDirty();
  return position;
}

int32_t BgrCategoryList::SetText(int32_t position, const char* text) {
  BgrTextValue* value = BgrNew<BgrTextValue>(*this, graph ? graph->textDefaults : nullptr, text);
  if (!value) return -1;
  const int32_t answer = SetAt(position, value);
  if (answer < 1) BgrDelete(value);
  return answer;
}

int32_t BgrCategoryList::Delete(BgrValue& value) {
  const int32_t position = Find(value);
  if (position < 1) return -1;
  DropIndex();
  BgrDelete(At(position));
  items->Remove(position);
  if (graph) {
    for (int32_t s = 1; s <= graph->SeriesCount(); s++) graph->SeriesAt(s)->DeleteItem(position);
    graph->MarkDirty();
  }
  return 0;
}

int32_t BgrCategoryList::Clear() {
  DropIndex();
  for (int32_t i = Count(); i >= 1; i--) {
    BgrDelete(At(i));
    items->Remove(i);
  }
  if (graph)
    for (int32_t s = 1; s <= graph->SeriesCount(); s++) {
      BgrSeries* series = graph->SeriesAt(s);
      for (int32_t i = series->Count(); i >= 1; i--) series->DeleteItem(i);
    }
  return 0;
}

void BgrCategoryList::Swap(int32_t i, int32_t j) {
  DropIndex();
  items->Swap(i, j);
  if (graph)
    for (int32_t s = 1; s <= graph->SeriesCount(); s++) {
      BgrSeries* series = graph->SeriesAt(s);
      if (series->items && (i <= series->Count() || j <= series->Count())) series->items->Swap(i, j);
    }
}

namespace {

int KVAPI compare_categories(void* order, void* a, void* b) {
  BgrValue* x = (BgrValue*)a;
  BgrValue* y = (BgrValue*)b;
  // Values of different kinds order by kind so that the order is strict.
  int c = x->Kind() != y->Kind() ? (x->Kind() < y->Kind() ? -1 : 1) : x->Compare(*y);
  return *(uint32_t*)order == 2 ? -c : c;
}

}  // namespace

int32_t BgrCategoryList::Sort() {
  if (sortOrder != 1 && sortOrder != 2) return -1;
  const int32_t n = Count();
  if (n < 2) return 0;
  BgrPtrVector sorted(pool, subPool, *items);
  sorted.Sort(compare_categories, &sortOrder);
  for (int32_t i = 1; i <= n; i++)
    for (int32_t j = i; j <= n; j++)
      if (At(j) == sorted.Get(i)) {
        if (i != j) Swap(i, j);
        break;
      }
  // Sorted, and of one kind: the order is known (equal neighbours would
  // leave it unknown, as a sorted insert never makes them).
  orderedAs = sortOrder;
  orderedKind = At(1)->Kind();
  for (int32_t i = 2; i <= n && orderedAs; i++)
    if (At(i)->Kind() != orderedKind || At(i - 1)->Compare(*At(i)) == 0) orderedAs = 0;
  if (graph) graph->MarkDirty();
  return 0;
}

int32_t BgrCategoryList::SetSortOrder(uint32_t order) {
  if (order == sortOrder) return 1;
  sortOrder = order;
  if (!graph) return 0;
  graph->MarkDirty();
  if (graph->dataMode == BGR_DATA_SUPPLIED) Sort();
  else graph->RefreshSampleData();
  return 0;
}
