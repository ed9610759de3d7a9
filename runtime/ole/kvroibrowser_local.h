// The class browser's process-wide state and the helpers its two files
// share: item records, insertion, the image list's pictures.
#pragma once

#include <string>

#include "ole/api/kvroibrowser.h"
#include "ole/kvroitext_local.h"

struct KVOLETREEVIEWINFO {
  void* image_list;       // KV_IMAGELIST of the tree, or null
  uint32_t loaded;        // set after a load
  char* paste_text;       // the last paste text (KVROI_Alloc), or null
  uint32_t refusal;       // 0 while usable; 99 after cleanup
  uint32_t dialog_flags[2];
  KVROI_CLASSRECORD* find_target;
  std::string member_names;  // the lines of the node being filled, tab-separated
  HTREEITEM parent;          // where class items go
  char class_name[257];      // the default value of the class a load opens
};

KVOLETREEVIEWINFO& kvbrowser_state();

// Images of the list: the three categories, then the class sub-nodes.
enum KvBrowserImage { kImageInsertable = 0, kImageControls, kImageAutomation, kImageInfo, kImageProperties,
                      kImageEvents, kImageMethods, kImageMember };

// A record of the kind and text (KVROI_Alloc), or null.
KVROI_TREEITEM* kvbrowser_record(uint32_t kind, const char* text);
KVROI_TREEITEM* kvbrowser_item_record(HWND tree, HTREEITEM item);
HTREEITEM kvbrowser_insert(HWND tree, HTREEITEM parent, const char* label, int image, KVROI_TREEITEM* record,
                           bool expandable);
// Appends a picture to the image list: its index, or -1.
int kvbrowser_add_picture(HBITMAP bitmap, COLORREF mask);
// The sub-nodes of a class item (its record's kind and class id text).
void kvbrowser_insert_subnodes(HWND tree, HTREEITEM item);
// Fills a node: a root's classes, a class-information or a member node.
void kvbrowser_load_children(HWND tree, HTREEITEM item, KVROI_TREEITEM* record);
// The class-item insertion: the callback of the class enumeration.
int32_t KVAPI kvbrowser_insert_class(HWND tree, KVROI_CLASSRECORD* record);
