// Test support of the print layer's tests: the virtual PDF printer as the
// default printer, the files a job spooled, and poppler's readers of them.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "kvplat_base.h"
#include "prprint.h"
#include "winprofile.h"

namespace prptest {

inline void use_pdf_printer() { ASSERT_TRUE(WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:")); }

// The current printer as "device,driver,port"; "none" without one.
inline std::string current_printer() {
  char buffer[PRP_PRINTER_TEXT];
  char *driver = nullptr, *device = nullptr, *port = nullptr;
  if (!PRP_GetPrinterInfo(&driver, &device, &port, buffer)) return "none";
  return std::string(device) + "," + driver + "," + port;
}

inline std::string spool_dir() { return std::string(kvplat_root()) + "/spool"; }

// The spool files of documents named doc ("<doc>-<job id>.<ext>", the
// name cut to 64 bytes), in the order the directory lists them.
inline std::vector<std::string> spooled(const std::string& doc, const std::string& ext = ".pdf") {
  std::vector<std::string> found;
  if (DIR* d = opendir(spool_dir().c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > doc.size() + ext.size() && n.compare(0, doc.size() + 1, doc + "-") == 0 &&
          n.compare(n.size() - ext.size(), ext.size(), ext) == 0 &&
          n.find_first_not_of("0123456789", doc.size() + 1) == n.size() - ext.size())
        found.push_back(spool_dir() + "/" + n);
    }
    closedir(d);
  }
  return found;
}

// The standard output of a command; "" when it fails.
inline std::string output_of(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  return pclose(p) == 0 ? out : std::string();
}

// The value of a field of pdfinfo's answer for the file ("Pages", "Title").
inline std::string pdf_field(const std::string& file, const std::string& name) {
  const std::string info = output_of("pdfinfo '" + file + "'");
  for (size_t at = 0; at < info.size();) {
    size_t end = info.find('\n', at);
    if (end == std::string::npos) end = info.size();
    if (info.compare(at, name.size() + 1, name + ":") == 0) {
      size_t v = info.find_first_not_of(' ', at + name.size() + 1);
      return v < end ? info.substr(v, end - v) : "";
    }
    at = end + 1;
  }
  return "";
}

}  // namespace prptest
