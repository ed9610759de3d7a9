// The print settings the library reads and writes: the library prints the
// rich-text document itself, on the printer context the print job hands
// it, with the control's settings.
#include "core/api/rzdrawing.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "richtext_local.h"

namespace {

// Moves print settings between the instance and the library's records. Numbers and names sit in
// plain fields, while on/off choices are single bits of the instance's state words, which the two
// helpers turn into 0 or 1 and back. Reading hands out the whole set, but writing takes back only
// orientation, paper, prompt and document name; margins have a call of their own. Each callback
// does nothing when the window has no instance.
uint32_t flag(uint32_t word, uint32_t bit) { return (word & bit) ? 1u : 0u; }

void set_flag(uint32_t* word, uint32_t bit, bool on) { *word = on ? (*word | bit) : (*word & ~bit); }

}  // namespace

extern "C" {

void KVAPI rzrte_print_info(HWND window, RZRTE_PRINT* out) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !out) return;
  const RZ_PRINT_SETTINGS& p = in->print;
  out->device_name = in->printer_device;
  out->port = in->printer_port;
  out->page_range = p.page_range;
  // The pointer is lent, not copied: it lasts until rzrte_print_info_set replaces the name.
  out->document_name = p.document_name;
  out->margin_left = p.margin_left;
  out->margin_right = p.margin_right;
  out->margin_top = p.margin_top;
  out->margin_bottom = p.margin_bottom;
  out->copies = p.copies;
  out->parity = p.page_range_include;
  out->paper_size = p.paper_size;
  out->paper_source = p.paper_source;
  out->orientation = p.orientation;
  out->collate = flag(in->state2, RZ_SF2_PRINT_COLLATE);
  out->richtext_printing = flag(in->state3, RZ_SF3_RICHTEXT_PRINTING);
  out->prompt = flag(in->state2, RZ_SF2_PRINT_PROMPT);
  out->no_user_prompt = flag(in->state2, RZ_SF2_NO_USER_INTERFACE);
}

void KVAPI rzrte_print_info_set(HWND window, const RZRTE_PRINT* settings) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !settings) return;
  RZ_PRINT_SETTINGS& p = in->print;
  p.orientation = settings->orientation;
  p.paper_source = settings->paper_source;
  p.paper_size = settings->paper_size;
  set_flag(&in->state2, RZ_SF2_PRINT_PROMPT, settings->prompt != 0);
  // The new name is copied before the old one is freed, so a caller may pass back the very pointer
  // rzrte_print_info gave it. A null name clears the stored one.
  char* name = settings->document_name ? kvstg_strdup(in->pool, settings->document_name, in->sub) : nullptr;
  if (settings->document_name && !name) return;  // no memory: the old name stays
  if (p.document_name) kvstg_fee(in->pool, p.document_name);
  p.document_name = name;
}

void KVAPI rzrte_print_info_set_margins(HWND window, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in) return;
  in->print.margin_left = left;
  in->print.margin_right = right;
  in->print.margin_top = top;
  in->print.margin_bottom = bottom;
}

void KVAPI rzrte_print_preview_set(HWND window, int32_t on) {
  if (RZ_INSTANCE* in = rzrte::instance(window)) set_flag(&in->state1, RZ_SF1_PRINT_PREVIEW, on != 0);
}

void KVAPI rzrte_printingmore_off(HWND window) {
  // This is the bit rzrte_print_info reports as richtext_printing.
  if (RZ_INSTANCE* in = rzrte::instance(window)) in->state3 &= ~RZ_SF3_RICHTEXT_PRINTING;
}

void KVAPI rzrte_print_cleanup(HWND window) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in) return;
  rzGdiCacheFree(in, 0);
  in->print_start_recorded = 0;
  rzPrinterNamesFree(in);
}

void KVAPI rzrte_set_units(HWND window, int32_t measure) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in) return;
  // Only 1000 selects inches; any other measure means centimetres. The units change even when
  // in->richtext is null, and only the scale is then skipped.
  const bool inch = measure == 1000;
  in->units = inch ? RZ_UNITS_INCH : RZ_UNITS_CM;
  if (in->richtext) in->richtext->units_scale = inch ? 1000 : 2540;
}

}  // extern "C"
