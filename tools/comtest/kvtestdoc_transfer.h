// kvtestdoc.dll: what a container sending data to a document meets beside
// its data object: whether it runs (IRunnableObject), the worksheet
// surface of its IDispatch, the chart's data interface, the user type and
// class it answers, and the counts and logs a test reads back
// (kvtestdoc.h).
#pragma once

#include <string>

#include "embedded.h"
#include "kvtestdoc.h"

namespace kvtestdoc {

// The chart's data interface (KVTESTDOC_CHART_IID_INIT).
struct Chart {
  const struct ChartVtbl* lpVtbl;
};
struct ChartVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Chart* self, const IID* iid, void** out);
  ULONG(STDMETHODCALLTYPE* AddRef)(Chart* self);
  ULONG(STDMETHODCALLTYPE* Release)(Chart* self);
  BOOL(STDMETHODCALLTYPE* WantsHeadings)(Chart* self);
};
extern const IID kChartIid;

// The tables of the faces a document holds; each face's owner is the
// document.
extern const IRunnableObjectVtbl kRunnableTable;
extern const IDispatchVtbl kBookTable;
extern const ChartVtbl kChartTable;

// Whether the document answers IDispatch as a book, and the chart
// interface, now.
bool answers_book();
bool answers_chart();

// The full user type and the class answered in place of the document's
// own; false while none is set.
bool user_type_instead(std::u16string* type);
bool user_class_instead(CLSID* clsid);

// One more of a count (KVTESTDOC_COUNT_*).
void count(DWORD which);
// Whether this SetData is refused (counts the mode's refusals down).
bool refuses_set_data();
// A SetData taken: its format and text, for the log.
void note_data_set(CLIPFORMAT format, const std::u16string& text);

// The logs KVTESTDOC_DATA_SET and KVTESTDOC_CELLS_PUT read.
comkit::TextLog& data_set();
comkit::TextLog& cells_put();

// The modes of this file: the value replaced (0 for another mode).
DWORD set_mode(DWORD which, DWORD value);

}  // namespace kvtestdoc
