// kvtestdoc.dll: the running state, the worksheet surface, the chart's
// data interface, the user type and class answered instead of its own, and
// the counts and logs of what containers sent (kvtestdoc_transfer.h).
#include "kvtestdoc_transfer.h"

#include <string.h>

#include <atomic>
#include <mutex>

namespace kvtestdoc {

namespace {

using comkit::Face;

// The modes belong to the loaded module and not to one document, so setting one changes what every
// document answers. All start at 0: running, no refusals, no book, no failing put, no chart.
std::atomic<DWORD> g_stopped{0};
std::atomic<DWORD> g_refuse_set_data{0};
std::atomic<DWORD> g_sheet{0};
std::atomic<DWORD> g_fail_put{0};
std::atomic<DWORD> g_chart{0};
// Indexed by the KVTESTDOC_COUNT_* number itself, hence the extra element; slot 0 is never
// counted.
std::atomic<LONG> g_counts[KVTESTDOC_COUNT_CLOSES + 1];

// Each flag tells whether its value is in force. The lock keeps flag and value together, since the
// string can't be read while another thread replaces it.
struct Instead {
  std::mutex lock;
  bool has_type = false, has_class = false;
  std::u16string type;
  CLSID clsid{};
};
// Built on the first call, which the language makes safe between threads.
Instead& instead() {
  static Instead value;
  return value;
}


// ---- running ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE RunningClass(IRunnableObject* self, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = comkit::object_of<IRunnableObject, comkit::Embedded>(self)->class_id();
  return S_OK;
}
// Clears the stopped mode, so after one Run IsRunning answers true for every document until the
// mode is set again.
HRESULT STDMETHODCALLTYPE Run(IRunnableObject*, void*) {
  count(KVTESTDOC_COUNT_RUNS);
  g_stopped = 0;
  return S_OK;
}
BOOL STDMETHODCALLTYPE IsRunning(IRunnableObject*) { return g_stopped == 0; }
HRESULT STDMETHODCALLTYPE LockRunning(IRunnableObject*, BOOL, BOOL) { return S_OK; }
HRESULT STDMETHODCALLTYPE Contained(IRunnableObject*, BOOL) { return S_OK; }

// ---- the worksheet: the book (the document's face), its sheet, cells -------

enum : DISPID { kActiveSheet = 1, kCells = 2, kValue = 3 };
const comkit::Member kMembers[] = {{"ActiveSheet", kActiveSheet}, {"Cells", kCells}, {"Value", kValue}};

// A sheet or a cell: holds the document while it lives.
struct Part : comkit::Object {
  Face<IDispatch> iface;
  // An owned reference: the constructor doesn't add it, so whoever creates a Part must have called
  // add_ref on the document first. The destructor gives it back.
  comkit::Object* document;
  bool cell;
  LONG row = 0, column = 0;
  Part(comkit::Object* owner, bool is_cell);
  ~Part() override { document->release(); }
  void* face(const IID* iid) override {
    return comkit::same(iid, IID_IUnknown) || comkit::same(iid, IID_IDispatch) ? &iface : nullptr;
  }
};
std::atomic<LONG> g_parts{0};

// Book, sheet and cell share this one name table, so a name resolves on any of them; whether the
// member exists there is decided later, in BookInvoke or PartInvoke.
HRESULT STDMETHODCALLTYPE Names(IDispatch*, const IID*, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return comkit::ids_of_names(kMembers, names, count, ids);
}

// Hands the creator's reference on the part to the caller through result. With no result to hold
// it, the part is released, and its destructor then releases the document, so the call still
// succeeds and leaks nothing.
HRESULT give(Part* part, VARIANT* result) {
  if (!result) {
    part->release();
    return S_OK;
  }
  result->vt = VT_DISPATCH;
  result->pdispVal = &part->iface.iface;
  return S_OK;
}

// Cells(row, column) of the book or the sheet.
HRESULT cells(comkit::Object* document, const DISPPARAMS* p, VARIANT* result) {
  LONG row = 0, column = 0;
  if (!p || p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
  HRESULT hr = comkit::long_arg(p, 0, &row);
  if (SUCCEEDED(hr)) hr = comkit::long_arg(p, 1, &column);
  if (FAILED(hr)) return hr;
  auto* cell = new Part(document, true);
  cell->row = row;
  cell->column = column;
  return give(cell, result);
}

// A value as the log writes it: line ends as the escapes \r and \n, so
// that each put stays one line.
std::string value_text(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: {
      std::string text;
      for (char c : comkit::narrow(comkit::from_ole(v.bstrVal))) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
      return text;
    }
    // The cast drops the fraction: 2.75 is logged as r8:2.
    case VT_R8: return "r8:" + std::to_string((long long)v.dblVal);
    case VT_I4: return "i4:" + std::to_string(v.lVal);
  }
  return "?";
}

HRESULT STDMETHODCALLTYPE BookInvoke(IDispatch* self, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* p,
                                     VARIANT* result, void*, UINT*) {
  comkit::Object* document = comkit::owner_of(self);
  if (id == kActiveSheet && flags == DISPATCH_PROPERTYGET) {
    document->add_ref();
    return give(new Part(document, false), result);
  }
  // Tests the bit and not equality, because Automation callers may combine DISPATCH_METHOD with
  // DISPATCH_PROPERTYGET for a property that takes arguments.
  if (id == kCells && (flags & DISPATCH_PROPERTYGET)) {
    document->add_ref();
    const HRESULT hr = cells(document, p, result);
    if (FAILED(hr)) document->release();
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE PartInvoke(IDispatch* self, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS* p,
                                     VARIANT* result, void*, UINT*) {
  Part* part = comkit::object_of<IDispatch, Part>(self);
  // Only a sheet has Cells. The new cell holds the document and not the sheet, so it outlives a
  // sheet released before it.
  if (!part->cell && id == kCells && (flags & DISPATCH_PROPERTYGET)) {
    part->document->add_ref();
    const HRESULT hr = cells(part->document, p, result);
    if (FAILED(hr)) part->document->release();
    return hr;
  }
  if (part->cell && id == kValue && flags == DISPATCH_PROPERTYPUT) {
    // Automation passes the new value of a property put as one argument named DISPID_PROPERTYPUT.
    if (!p || p->cArgs != 1 || p->cNamedArgs != 1 || p->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_BADPARAMCOUNT;
    // Counts down one per put and fails only the put that takes the count from 1 to 0. Set to 3,
    // two puts are logged, the third fails unlogged, and later ones succeed. A failed exchange
    // reloads left, so concurrent puts each take their own step.
    DWORD left = g_fail_put.load();
    while (left > 0 && !g_fail_put.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) return DISP_E_EXCEPTION;
    // Text x put in row 2, column 3 is logged as 2,3=x.
    cells_put().add(std::to_string(part->row) + "," + std::to_string(part->column) + "=" + value_text(p->rgvarg[0]));
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

const IDispatchVtbl kPartTable = {COMKIT_UNKNOWN(IDispatch), comkit::NoTypeInfoCount, comkit::NoTypeInfo, Names,
                                  PartInvoke};

// Defined down here because it needs kPartTable, which names PartInvoke, which in turn needs the
// whole of Part.
Part::Part(comkit::Object* owner, bool is_cell) : Object(&g_parts), document(owner), cell(is_cell) {
  comkit::attach(iface, &kPartTable, this);
}

// ---- the chart -------------------------------------------------------------

BOOL STDMETHODCALLTYPE WantsHeadings(Chart*) { return g_chart == 2; }

}  // namespace

const IID kChartIid = KVTESTDOC_CHART_IID_INIT;
// The functions are local to this file; the tables are visible outside it because the header
// declares them extern.
const IRunnableObjectVtbl kRunnableTable = {COMKIT_UNKNOWN(IRunnableObject), RunningClass, Run, IsRunning,
                                            LockRunning, Contained};
const IDispatchVtbl kBookTable = {COMKIT_UNKNOWN(IDispatch), comkit::NoTypeInfoCount, comkit::NoTypeInfo, Names,
                                  BookInvoke};
const ChartVtbl kChartTable = {COMKIT_UNKNOWN(Chart), WantsHeadings};

comkit::TextLog& data_set() {
  static comkit::TextLog log;
  return log;
}
comkit::TextLog& cells_put() {
  static comkit::TextLog log;
  return log;
}

bool answers_book() { return g_sheet != 0; }
bool answers_chart() { return g_chart != 0; }

// Leaves type untouched when it returns false, so the caller can fill in its own default first.
bool user_type_instead(std::u16string* type) {
  Instead& i = instead();
  std::lock_guard<std::mutex> hold(i.lock);
  if (i.has_type) *type = i.type;
  return i.has_type;
}
bool user_class_instead(CLSID* clsid) {
  Instead& i = instead();
  std::lock_guard<std::mutex> hold(i.lock);
  if (i.has_class) *clsid = i.clsid;
  return i.has_class;
}

void count(DWORD which) {
  if (which >= 1 && which <= KVTESTDOC_COUNT_CLOSES) ++g_counts[which];
}

// After the loop left holds the count before this call's step: set to 2, two calls see 2 and 1 and
// refuse, and the third sees 0 and accepts.
bool refuses_set_data() {
  DWORD left = g_refuse_set_data.load();
  while (left > 0 && !g_refuse_set_data.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

void note_data_set(CLIPFORMAT format, const std::u16string& text) {
  char name[128] = "CF_TEXT";
  // Predefined formats other than CF_TEXT have no registered name, so the lookup fails and they
  // are logged as a question mark.
  if (format != CF_TEXT && GetClipboardFormatNameA(format, name, sizeof name) <= 0) strcpy(name, "?");
  // Only the first line is kept; without a line feed find returns npos and substr takes the whole
  // text.
  data_set().add(std::string(name) + " " + comkit::narrow(text.substr(0, text.find(u'\n'))));
}

// The exchange stores and fetches the old value in one step, so a test can put it back afterwards.
DWORD set_mode(DWORD which, DWORD value) {
  switch (which) {
    case KVTESTDOC_MODE_STOPPED: return g_stopped.exchange(value);
    case KVTESTDOC_MODE_REFUSE_SET_DATA: return g_refuse_set_data.exchange(value);
    case KVTESTDOC_MODE_SHEET: return g_sheet.exchange(value);
    case KVTESTDOC_MODE_FAIL_PUT: return g_fail_put.exchange(value);
    case KVTESTDOC_MODE_CHART: return g_chart.exchange(value);
  }
  return 0;
}

}  // namespace kvtestdoc

KV_EXTERN_C __attribute__((visibility("default"))) LONG WINAPI KvTestDoc_Count(DWORD which) {
  return which >= 1 && which <= KVTESTDOC_COUNT_CLOSES ? kvtestdoc::g_counts[which].load() : 0;
}

// Each call replaces both settings: a null argument withdraws that one, so passing two nulls
// restores the document's own type and class.
KV_EXTERN_C __attribute__((visibility("default"))) void WINAPI KvTestDoc_SetUserType(const char* full_type,
                                                                                       const CLSID* user_class) {
  kvtestdoc::Instead& i = kvtestdoc::instead();
  std::lock_guard<std::mutex> hold(i.lock);
  i.has_type = full_type != nullptr;
  i.type = full_type ? comkit::wide(full_type) : std::u16string();
  i.has_class = user_class != nullptr;
  i.clsid = user_class ? *user_class : CLSID{};
}
