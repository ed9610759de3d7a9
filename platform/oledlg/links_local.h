// The controls of the links dialog.
#ifndef KVPLAT_LINKS_LOCAL_H
#define KVPLAT_LINKS_LOCAL_H

enum : WORD {
  kLinksList = 0x1F00,    // the links, one a line: source, type, update option
  kUpdateNow = 0x1F01,
  kOpenSource = 0x1F02,
  kBreakLink = 0x1F03,
  kAutomatic = 0x1F04,    // radio buttons of the selected link's update option
  kManual = 0x1F05,
  kChangeSource = 0x1F06,
};

#endif
