// The graph's series: creating them in name order or at a place, their
// default colours by position, finding them by name, the reset of data and
// the data-type admission of the axes.
#include <string.h>

#include "graph/api/bgrgraph.h"
#include "kvcrt.h"

namespace {

// Keeps the graph's list of series, whose positions run from 1, and the default colours that
// depend on those positions. CreateSeries looks the name up first, picks a place from the sort
// order or the caller's position, then colours what moved. Removing a series recolours the rest
// for the same reason. Reset empties the data, the Ensure methods admit a data type to an axis,
// and RefreshSampleData tells callers whether the data is the graph's own.
const unsigned char* name_of(const BgrSeries* s) {
  return (const unsigned char*)(s && s->name && s->name->text ? s->name->text : "");
}

const unsigned char* label_of(const BgrSeries* s) {
  const char* t = nullptr;
  if (s && s->label) s->label->GetText(&t);
  return (const unsigned char*)(t ? t : "");
}

// An overlay name carries nine leading bytes that are left out of comparisons; name must not be
// null.
const unsigned char* stripped(const char* name) {
  return (const unsigned char*)(BgrIsOverlayName(name) ? name + 9 : name);
}

// Halves three colour channels in one shift. The mask drops the bit each channel would pass to its
// neighbour, and the top byte is kept: 0x00FF8040 becomes 0x007F4020.
uint32_t half(uint32_t word) {
  return (word & 0xFF000000u) | ((word >> 1) & 0x7F7F7Fu);
}

// The default fore, shade and back colours of position n.
void default_colours(BgrGraph* g, BgrSeries* s, int32_t n) {
  BgrStyle* own = s->OwnStyle();
  if (!own) return;
  const uint32_t fore = BgrDefaultColor(n);
  own->foreground->SetColor(fore);
  own->shade->SetColor(half(fore));
  own->background->SetColor(g->style ? g->style->foreground->Resolve() : 0);
}

}  // namespace

int32_t BgrGraph::CreateSeries(const char* name, int32_t position) {
  if (position < 0 || !seriesList) return -1;
  if (name) {
    const int32_t found = FindSeries(name);
    // A name already present creates nothing: its position is the answer.
    if (found > 0) return found;
  }
  const int32_t count = SeriesCount();
  if (position > count) position = count + 1;
  const unsigned char* key = stripped(name ? name : "");
  // Ascending: the new series goes before the first greater label. With A and C present, B gets
  // position 2; an equal label puts it after its equals.
  if (seriesSort == 1) {
    position = count + 1;
    for (int32_t i = 1; i <= count; i++)
      if (_mbscmp(label_of(SeriesAt(i)), key) > 0) {
        position = i;
        break;
      }
  } else if (seriesSort == 2) {
    position = 1;
    // Descending: scanned from the end for the last greater label. With C and A present, B lands
    // behind C at position 2; with none greater it goes first.
    for (int32_t i = count; i >= 1; i--)
      if (_mbscmp(label_of(SeriesAt(i)), key) > 0) {
        position = i + 1;
        break;
      }
  } else if (position == 0) {
    position = count + 1;
  }
  BgrSeries* series = BgrNew<BgrSeries>(*this, this, name ? name : "");
  if (!series) return -1;
  series->ResetStyle(position);
  if (seriesList->Insert(series, position) != position) {
    BgrDelete(series);
    return -1;
  }
  // An insertion before the end shifts the later series, so their position colours are all set
  // again; at the end the new one alone needs them.
  if (position != SeriesCount()) {
    RecolourSeries();
  } else {
    default_colours(this, series, position);
    series->ResetStyle(position);
  }
  MarkDirty();
  return position;
}

int32_t BgrGraph::DestroySeries(int32_t position) {
  BgrSeries* series = SeriesAt(position);
  if (!series) return -1;
  BgrDelete(series);
  seriesList->Remove(position);
  RecolourSeries();
  return 0;
}

int32_t BgrGraph::FindSeries(const char* name) const {
  if (!name) return -1;
  // Names compare whole, at any length.
  const unsigned char* key = stripped(name);
  for (int32_t i = 1; i <= SeriesCount(); i++)
    if (_mbscmp(name_of(SeriesAt(i)), key) == 0) return i;
  return -1;
}

void BgrGraph::RecolourSeries() {
  for (int32_t i = 1; i <= SeriesCount(); i++) {
    BgrSeries* s = SeriesAt(i);
    default_colours(this, s, i);
    s->ResetStyle(i);
  }
  MarkDirty();
}

int32_t BgrGraph::MaxItemCount() const {
  int32_t n = categories ? categories->Count() : 0;
  for (int32_t i = 1; i <= SeriesCount(); i++)
    if (SeriesAt(i)->Count() > n) n = SeriesAt(i)->Count();
  return n;
}

// what selects two things: 0 and 1 remove the series, 2 and 3 just their items; 0 and 2 also clear
// the categories.
int32_t BgrGraph::Reset(int32_t what) {
  if (what < 0 || what > 3) return -1;
  // Walking backwards keeps the positions still to visit unchanged by each removal.
  for (int32_t i = SeriesCount(); i >= 1; i--) {
    BgrSeries* s = SeriesAt(i);
    if (what <= 1) {
      BgrDelete(s);
      seriesList->Remove(i);
    } else {
      for (int32_t p = s->Count(); p >= 1; p--) s->DeleteItem(p);
    }
  }
  if ((what == 0 || what == 2) && categories) categories->Clear();
  MarkDirty();
  return 0;
}

int32_t BgrGraph::EnsureDataType(int32_t axis, uint32_t kind) {
  BgrAxis* a = Axis(axis);
  if (!a) return 0;
  if (a->scale.dataType == kind) return 1;
  if (!allowDataTypeChange) return 0;
  return a->SetDataType(kind) >= 0 ? 1 : 0;
}

int32_t BgrGraph::EnsureDataTypes(uint32_t categoryKind, uint32_t valueKind) {
  if (axes[1] && axes[2] && axes[1]->scale.dataType == categoryKind && axes[2]->scale.dataType == valueKind)
    return 1;
  if (!EnsureDataType(1, categoryKind)) return 0;
  return EnsureDataType(2, valueKind);
}

// Answers 1 when the graph keeps its own data, 0 after a refill.
int32_t BgrGraph::RefreshSampleData() {
  switch (dataMode) {
    case BGR_DATA_TEST: BgrFillData(this, true, true); return 0;
    case BGR_DATA_SAMPLE: BgrFillData(this, false, false); return 0;
    case BGR_DATA_SAMPLES: BgrFillData(this, false, true); return 0;
    default: return 1;
  }
}
