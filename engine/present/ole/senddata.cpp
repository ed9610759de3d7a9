// Sending an OLE object's data to its server: the rows sorted and grouped
// when the targets aggregate over groups, the server started when it is not
// running, and the data in the form the server takes: the text table, the
// text table after an empty line (charts), cells filled by automation or
// the text table after the far corner is marked (spreadsheets), or the
// rich-text table (word processors).
#include <string.h>

#include <initializer_list>
#include <string>

#include "core/api/rzexprtree.h"
#include "oleauto.h"
#include "ole2.h"
#include "ole_local.h"
#include "shgrwblk.h"

namespace rzole {

namespace {

constexpr int32_t kFailed = -8;
constexpr LONG kPlainSortLimit = 16000;

bool has_group_aggregates(const RZ_OLE_OBJ* object) {
  const RZ_STATEMENT* by = object->group_by;
  const RZ_STMT_LIST_T* list = targets(object);
  if (!by || by->kind != RZX_LIST || !list) return false;
  for (uint16_t i = 0; i < list->count; ++i)
    if (rzExprHasAggregate(list->elements[i])) return true;
  return false;
}

// The server's full user type name in ASCII lower case (other characters
// kept as '?').
std::string lower_ascii(const OLECHAR* text) {
  std::string out;
  for (const OLECHAR* p = text; p && *p; ++p) {
    const OLECHAR c = *p;
    out += c < 0x80 ? (char)((c >= 'A' && c <= 'Z') ? c + 32 : c) : '?';
  }
  return out;
}

bool is_any(const std::string& type, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (type == lower_ascii(std::u16string(n, n + strlen(n)).c_str())) return true;
  return false;
}

enum class Form { text, chart_text, sheet_cells, sheet_text, rich_text };

Form form_of(IDataObject* data, IOleObject* ole, Heading* heading) {
  *heading = Heading::none;
  void* chart = nullptr;
  if (SUCCEEDED(data->lpVtbl->QueryInterface(data, &IID_IRzChartData, &chart)) && chart) {
    auto* c = static_cast<IRzChartData*>(chart);
    if (c->lpVtbl->WantsHeadings(c)) *heading = Heading::expressions;
    c->lpVtbl->Release(c);
    return Form::text;
  }
  LPOLESTR name = nullptr;
  ole->lpVtbl->GetUserType(ole, USERCLASSTYPE_FULL, &name);
  const std::string type = lower_ascii(name);
  CoTaskMemFree(name);
  CLSID clsid{};
  const bool has_class = SUCCEEDED(ole->lpVtbl->GetUserClassID(ole, &clsid));
  if (type.compare(0, 15, "microsoft graph") == 0) {
    *heading = Heading::empty_line;
    return Form::chart_text;
  }
  if ((has_class && rzOleIsSheetClass(&clsid)) ||
      is_any(type, {"Microsoft Excel 5.0 Worksheet", "Microsoft Excel Worksheet", "Microsoft Excel Macrosheet",
                    "Microsoft Excel 5.0 Macrosheet"}))
    return has_class && memcmp(&clsid, &CLSID_RzSheetFilledByCells, sizeof clsid) == 0 ? Form::sheet_cells
                                                                                        : Form::sheet_text;
  if ((has_class && rzOleIsWordClass(&clsid)) || is_any(type, {"Microsoft Word 6.0 Document", "Microsoft Word Document"}))
    return Form::rich_text;
  return Form::text;
}

bool set_into(IDataObject* data, IOleObject* ole, HGLOBAL block, CLIPFORMAT format) {
  FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  if (FAILED(data->lpVtbl->SetData(data, &f, &medium, FALSE))) return false;
  return SUCCEEDED(ole->lpVtbl->Update(ole));
}

}  // namespace

}  // namespace rzole

extern "C" int32_t rzOleSendData(RZ_INSTANCE* in, void* control, RZ_OLE_OBJ* object, RZ_ROW** rows, int32_t count,
                                 IDataObject* data) {
  using namespace rzole;
  if (!data) return kFailed;
  Transfer t{in, object, count, has_group_aggregates(object)};
  if (t.grouping) {
    SortContext context{object, in};
    (count > kPlainSortLimit ? sh_hugeheapsort_param : sh_heapsort_param)(
        &context, reinterpret_cast<void**>(rows), count, rzOleSortCmp);
  }
  int32_t answer = kFailed;
  bool started = false;
  HGLOBAL block = nullptr;
  void* out = nullptr;
  IOleObject* ole = nullptr;
  if (SUCCEEDED(data->lpVtbl->QueryInterface(data, &IID_IOleObject, &out)) && out) {
    ole = static_cast<IOleObject*>(out);
    bool running = OleIsRunning(ole) != FALSE;
    if (!running) {
      const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      running = started = SUCCEEDED(OleRun(reinterpret_cast<IUnknown*>(ole)));
      SetCursor(previous);
    }
    Heading heading;
    const Form form = running ? form_of(data, ole, &heading) : Form::text;
    if (!running) {
      // not started: nothing is sent
    } else if (form == Form::sheet_cells) {
      answer = rzOleSheetFill(ole, t, 0) ? 0 : kFailed;
    } else if (form == Form::sheet_text && !rzOleSheetMark(in, ole, object, count)) {
      // the corner could not be marked: nothing more is sent
    } else if (form == Form::rich_text) {
      block = rtf_table(t);
      if (block && set_into(data, ole, block, (CLIPFORMAT)RegisterClipboardFormatA("Rich Text Format"))) {
        KVROI_ControlSaveSameStorage(control, 0);
        answer = 0;
      }
    } else {
      block = text_table(t, heading);
      if (block && set_into(data, ole, block, CF_TEXT)) answer = 0;
    }
  }
  if (started) ole->lpVtbl->Close(ole, OLECLOSE_SAVEIFDIRTY);
  if (ole) ole->lpVtbl->Release(ole);
  data->lpVtbl->Release(data);
  if (block) GlobalFree(block);
  return answer;
}
