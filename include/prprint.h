/* The process's current printer as the print layer knows it. */
#ifndef KV_PRPRINT_H
#define KV_PRPRINT_H

#include "kvapi.h"

/* The size of the buffer PRP_GetPrinterInfo fills. */
#define PRP_PRINTER_TEXT 300

/* Fills buffer (at least PRP_PRINTER_TEXT bytes) with the current printer,
 * "device,driver,port": the one chosen for this process, else the default
 * printer of the profile (the "device" entry of the "windows" section).
 * Cuts it at the commas and points driver, device and port into it. 1 when
 * all three parts are there, else 0. */
KVEXPORT int KVAPI PRP_GetPrinterInfo(char** driver, char** device, char** port, char* buffer);

#endif
