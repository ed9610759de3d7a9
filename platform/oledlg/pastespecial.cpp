// Paste Special: the caller's paste entries the source data object gives,
// listed for Paste or, through the link types the data gives, for Paste
// Link; the choice, the link flag and, shown as an icon, the source's icon
// picture go back to the caller.
#include <string.h>

#include <string>
#include <vector>

#include "descriptor_read.h"
#include "dlgbuild.h"
#include "globalmem.h"
#include "ole2.h"
#include "oledlg.h"

namespace {

// What the source's object descriptor says: class, extent, type name.
kvoledlg::DescriptorInfo source_of(IDataObject* data) {
  // A failed GetData returns this as it stands, so the dialog still runs, with no type name to
  // fill in.
  kvoledlg::DescriptorInfo s;
  FORMATETC f = {static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor")), nullptr, DVASPECT_CONTENT, -1,
                 TYMED_HGLOBAL};
  STGMEDIUM m{};
  if (FAILED(data->lpVtbl->GetData(data, &f, &m))) return s;
  // The block's own size bounds what read_descriptor may read; a medium other than an HGLOBAL
  // counts as size 0 and is not read.
  const SIZE_T size = m.tymed == TYMED_HGLOBAL ? GlobalSize(m.hGlobal) : 0;
  if (const auto* bytes = size != 0 ? static_cast<const uint8_t*>(GlobalLock(m.hGlobal)) : nullptr) {
    kvoledlg::read_descriptor(bytes, size, &s);
    GlobalUnlock(m.hGlobal);
  }
  // Once GetData has succeeded the medium is ours to release, even when it was of another kind or
  // could not be locked.
  ReleaseStgMedium(&m);
  return s;
}

// Puts the type name in place of the first "%s" only: "Embedded %s" with "Kv Sketch" gives
// "Embedded Kv Sketch". It is a plain text replacement, not printf, so other percent signs stay as
// they are. A null pattern gives an empty string.
std::string filled(LPCSTR pattern, const std::string& type_name) {
  std::string out = pattern != nullptr ? pattern : "";
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, type_name);
  return out;
}

// State of one run of the dialog. It lives on the stack of OleUIPasteSpecialA, and paste_proc
// reaches it through the dialog's record.
struct PasteSpecial {
  LPOLEUIPASTESPECIALA request;
  // Not counted here; OleUIPasteSpecialA holds the reference and releases it after the dialog.
  IDataObject* data;
  kvoledlg::DescriptorInfo source;
  // Filled once by classify. A row of the list box is a position in one of these, not an entry
  // index: with link = {2}, row 0 stands for entry 2.
  std::vector<int> paste, link;  // entry indices listed for each choice
  // Set only when link is not empty, so the dialog never switches to an empty link list.
  bool linking = false;
};

// Takes the FORMATETC by value because QueryGetData wants a pointer it may write through; the
// caller's entry stays unchanged. Success codes other than S_OK count as not given.
bool gives(IDataObject* data, FORMATETC f) { return data->lpVtbl->QueryGetData(data, &f) == S_OK; }

// The link types the data gives, as OLEUIPASTE_LINKTYPEn bits.
DWORD link_types_given(const PasteSpecial& p) {
  DWORD bits = 0;
  // Only eight link type flags exist, in the low byte of an entry's flags, so further link types
  // are ignored.
  for (int i = 0; i < p.request->cLinkTypes && i < 8; ++i) {
    FORMATETC f = {static_cast<CLIPFORMAT>(p.request->arrLinkTypes[i]), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_ISTORAGE};
    // If only the third link type is given, the result is 1 << 2 = 4, which is
    // OLEUIPASTE_LINKTYPE3.
    if (gives(p.data, f)) bits |= 1u << i;
  }
  return bits;
}

// Keeps the caller's order in both lists. One entry may land in both, in one or in neither.
void classify(PasteSpecial* p) {
  const DWORD linkable = link_types_given(*p);
  for (int i = 0; i < p->request->cPasteEntries; ++i) {
    const OLEUIPASTEENTRYA& e = p->request->arrPasteEntries[i];
    // With LINKANYTYPE one given link type is enough. Otherwise the bits must meet: flags 0x05
    // against linkable 0x04 leave 0x04, so the entry is listed. The entry's own format is not
    // asked for here.
    const bool link_entry = (e.dwFlags & OLEUIPASTE_LINKANYTYPE) ? linkable != 0 : (e.dwFlags & linkable & 0xFF) != 0;
    if (link_entry) p->link.push_back(i);
    // OLEUIPASTE_PASTEONLY is 0, so an entry with neither the paste flag nor a link flag also
    // counts as a paste entry; one with link flags alone does not.
    const bool paste_entry = (e.dwFlags & OLEUIPASTE_PASTE) || (e.dwFlags & (OLEUIPASTE_LINKANYTYPE | 0xFF)) == 0;
    if (paste_entry && gives(p->data, e.fmtetc)) p->paste.push_back(i);
  }
}

// Filling the list box and turning a row back into an entry both go through here, so they agree as
// long as the list is refilled whenever linking changes.
const std::vector<int>& shown(const PasteSpecial& p) { return p.linking ? p.link : p.paste; }

// The list for the choice, its first entry selected, OK only with one.
void show(HWND hdlg, PasteSpecial* p) {
  SendDlgItemMessageA(hdlg, IDC_PS_DISPLAYLIST, LB_RESETCONTENT, 0, 0);
  for (int i : shown(*p)) {
    const std::string name = filled(p->request->arrPasteEntries[i].lpstrFormatName, p->source.type_name);
    SendDlgItemMessageA(hdlg, IDC_PS_DISPLAYLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendDlgItemMessageA(hdlg, IDC_PS_DISPLAYLIST, LB_SETCURSEL, 0, 0);
  // Also puts the mark back on Paste when a click on Paste Link was not accepted.
  CheckRadioButton(hdlg, IDC_PS_PASTE, IDC_PS_PASTELINK, p->linking ? IDC_PS_PASTELINK : IDC_PS_PASTE);
  EnableWindow(GetDlgItem(hdlg, IDOK), !shown(*p).empty());
  const LRESULT at = SendDlgItemMessageA(hdlg, IDC_PS_DISPLAYLIST, LB_GETCURSEL, 0, 0);
  const std::string result =
      at >= 0 && static_cast<size_t>(at) < shown(*p).size()
          ? filled(p->request->arrPasteEntries[shown(*p)[static_cast<size_t>(at)]].lpstrResultText, p->source.type_name)
          : std::string();
  SetDlgItemTextA(hdlg, IDC_PS_RESULTTEXT, result.c_str());
}

INT_PTR CALLBACK paste_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  PasteSpecial* p = kvcomdlg::dialog_record<PasteSpecial>(hdlg, msg, lparam);
  if (!p) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      SetDlgItemTextA(hdlg, IDC_PS_SOURCETEXT, p->source.type_name.c_str());
      EnableWindow(GetDlgItem(hdlg, IDC_PS_PASTELINK), !p->link.empty());
      CheckDlgButton(hdlg, IDC_PS_DISPLAYASICON, (p->request->dwFlags & PSF_CHECKDISPLAYASICON) ? BST_CHECKED : 0);
      EnableWindow(GetDlgItem(hdlg, IDC_PS_DISPLAYASICON), !(p->request->dwFlags & PSF_DISABLEDISPLAYASICON));
      show(hdlg, p);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: {
          const LRESULT at = SendDlgItemMessageA(hdlg, IDC_PS_DISPLAYLIST, LB_GETCURSEL, 0, 0);
          // With an empty list LB_GETCURSEL gives LB_ERR (-1); the message counts as handled and
          // the dialog stays open.
          if (at < 0 || static_cast<size_t>(at) >= shown(*p).size()) return TRUE;
          p->request->nSelectedIndex = shown(*p)[static_cast<size_t>(at)];
          p->request->fLink = p->linking ? TRUE : FALSE;
          const bool icon = IsDlgButtonChecked(hdlg, IDC_PS_DISPLAYASICON) == BST_CHECKED;
          p->request->dwFlags = (p->request->dwFlags & ~PSF_CHECKDISPLAYASICON) | (icon ? PSF_CHECKDISPLAYASICON : 0);
          // The picture passes to the caller, who must free it. Without the icon the field is
          // null.
          p->request->hMetaPict = icon ? OleGetIconOfClass(&p->source.clsid, nullptr, TRUE) : nullptr;
          p->request->sizel = p->source.extent;
          EndDialog(hdlg, OLEUI_OK);
          return TRUE;
        }
        case IDCANCEL: EndDialog(hdlg, OLEUI_CANCEL); return TRUE;
        case IDC_PS_PASTE:
        case IDC_PS_PASTELINK:
          // Paste Link without link entries falls back to Paste, which keeps the rule on linking.
          p->linking = LOWORD(wparam) == IDC_PS_PASTELINK && !p->link.empty();
          show(hdlg, p);
          return TRUE;
        case IDC_PS_DISPLAYLIST:
          if (HIWORD(wparam) == LBN_SELCHANGE) show(hdlg, p);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

// Checks the request before writing to it, so a refused request comes back unchanged.
UINT WINAPI OleUIPasteSpecialA(LPOLEUIPASTESPECIALA request) {
  if (!request) return OLEUI_ERR_STRUCTURENULL;
  if (request->cbStruct != sizeof *request) return OLEUI_ERR_CBSTRUCTINCORRECT;
  if (request->hWndOwner && !IsWindow(request->hWndOwner)) return OLEUI_ERR_HWNDOWNERINVALID;
  if (!request->arrPasteEntries || request->cPasteEntries <= 0) return OLEUI_IOERR_ARRPASTEENTRIESINVALID;
  if (request->cLinkTypes < 0 || (request->cLinkTypes > 0 && !request->arrLinkTypes))
    return OLEUI_IOERR_ARRLINKTYPESINVALID;
  IDataObject* data = request->lpSrcDataObj;
  // Either way one reference is held from here on: by AddRef for the caller's object, or the one
  // OleGetClipboard hands over.
  if (data != nullptr) data->lpVtbl->AddRef(data);
  else if (FAILED(OleGetClipboard(&data)) || data == nullptr) return OLEUI_PSERR_GETCLIPBOARDFAILED;
  // Cleared before the dialog runs, so after Cancel or a dialog failure the caller finds no
  // selection and no picture left from an earlier call.
  request->nSelectedIndex = -1;
  request->fLink = FALSE;
  request->hMetaPict = nullptr;
  request->sizel = SIZEL{};
  PasteSpecial p{request, data, source_of(data), {}, {}, false};
  classify(&p);
  // Must follow classify, which fills link.
  p.linking = (request->dwFlags & PSF_SELECTPASTELINK) && !p.link.empty();
  kvcomdlg::DlgBuilder tpl(request->lpszCaption ? request->lpszCaption : "Paste Special", 290, 140);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  tpl.item(kvcomdlg::kStatic, "", IDC_PS_SOURCETEXT, child, 7, 7, 200, 10);
  // WS_GROUP here and on the list box bounds the radio group, so the two buttons clear each other.
  tpl.item(kvcomdlg::kButton, "&Paste", IDC_PS_PASTE, child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 7, 25, 60, 12);
  tpl.item(kvcomdlg::kButton, "Paste &Link", IDC_PS_PASTELINK, child | BS_AUTORADIOBUTTON, 7, 41, 60, 12);
  // LBS_NOTIFY is what makes the list box send LBN_SELCHANGE. There is no LBS_SORT: sorted rows
  // would no longer match the positions in paste and link.
  tpl.item(kvcomdlg::kListBox, "", IDC_PS_DISPLAYLIST, child | WS_BORDER | WS_TABSTOP | WS_GROUP | LBS_NOTIFY, 72, 25, 140,
           70);
  tpl.item(kvcomdlg::kButton, "&Display As Icon", IDC_PS_DISPLAYASICON, child | WS_TABSTOP | BS_AUTOCHECKBOX, 72, 100,
           100, 12);
  tpl.item(kvcomdlg::kStatic, "", IDC_PS_RESULTTEXT, child, 7, 118, 205, 16);
  tpl.item(kvcomdlg::kButton, "OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 225, 7, 58, 14);
  tpl.item(kvcomdlg::kButton, "Cancel", IDCANCEL, child | WS_TABSTOP, 225, 25, 58, 14);
  const INT_PTR result = kvcomdlg::run_dialog(tpl, request->hWndOwner, paste_proc, reinterpret_cast<LPARAM>(&p));
  data->lpVtbl->Release(data);
  // A negative result means the dialog did not run; otherwise it is the code paste_proc gave to
  // EndDialog.
  return result < 0 ? OLEUI_ERR_DIALOGFAILURE : static_cast<UINT>(result);
}
