// The locale's date and time masks that the keywords [SHORTDATE], [LONGDATE]
// and [TIME] stand for.
#ifndef KV_LOCALEMASK_H
#define KV_LOCALEMASK_H

namespace kvfmt {

enum LocaleMask { kShortDateMask, kLongDateMask, kTimeMask };
// Room for a mask: a short date whose quotes are written four times fits.
constexpr int kLocaleMaskRoom = 400;

// The mask text, from HKEY_CURRENT_USER "Control Panel\International" (an
// empty value is taken from the "intl" section of win.ini and written back).
void locale_mask(LocaleMask which, char (&mask)[kLocaleMaskRoom]);

}  // namespace kvfmt

#endif
