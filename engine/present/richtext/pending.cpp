// What the print job keeps of its printer, until the job lands.
#include "present/api/rzprinter.h"

// PENDING: print
extern "C" void rzPrinterNames(const RZ_INSTANCE*, const char** driver, const char** device, const char** port) {
  *driver = *device = *port = nullptr;
}

// PENDING: print
extern "C" void rzPrinterNamesFree(RZ_INSTANCE*) {}
