/* The system events: names by id, names sorted for search, and the
 * declaration of each event's arguments. Constant data. */
#include "sysevt_tables.h"

// Holds the event data that the lookup functions read, in four arrays that have to change
// together. An event's id is its position both here and in kSysEvtDecls, while kSysEvtSorted leads
// from a name back to the id. A declaration row then points at a run of entries in kSysEvtArgs.
// Ids don't follow name order: kvm_atxambientchanged is 648 here but stands fifth in the sorted
// array. Inserting a name in the middle would therefore renumber the events after it and put the
// sorted ids and the declaration rows out of step.
const char* const kSysEvtNames[FN_SYSEVT_COUNT] = {
    "kvm_activate",
    "kvm_activateapp",
    "kvm_askcbformatname",
    "kvm_bmgetcheck",
    "kvm_bmgetstate",
    "kvm_bmsetcheck",
    "kvm_bmsetstate",
    "kvm_bmsetstyle",
    "kvm_bnclicked",
    "kvm_bndisable",
    "kvm_bndoubleclicked",
    "kvm_bndragdrop",
    "kvm_bndragenter",
    "kvm_bndragleave",
    "kvm_bndragwithin",
    "kvm_bnhilite",
    "kvm_bnkillfocus",
    "kvm_bnpaint",
    "kvm_bnsetfocus",
    "kvm_bnunhilite",
    "kvm_cancelmode",
    "kvm_cbaddstring",
    "kvm_cbdeletestring",
    "kvm_cbdir",
    "kvm_cbfindstring",
    "kvm_cbfindstringexact",
    "kvm_cbgetcount",
    "kvm_cbgetcursel",
    "kvm_cbgetdroppedcontrolrect",
    "kvm_cbgetdroppedstate",
    "kvm_cbgeteditsel",
    "kvm_cbgetextendedui",
    "kvm_cbgetitemdata",
    "kvm_cbgetitemheight",
    "kvm_cbgetlbtext",
    "kvm_cbgetlbtextlen",
    "kvm_cbinsertstring",
    "kvm_cblimittext",
    "kvm_cbncloseup",
    "kvm_cbndblclk",
    "kvm_cbndelayedrecogfail",
    "kvm_cbndragdrop",
    "kvm_cbndragenter",
    "kvm_cbndragleave",
    "kvm_cbndragwithin",
    "kvm_cbndropdown",
    "kvm_cbneditchange",
    "kvm_cbneditupdate",
    "kvm_cbnendrec",
    "kvm_cbnerrspace",
    "kvm_cbnkillfocus",
    "kvm_cbnmodified",
    "kvm_cbnrcresult",
    "kvm_cbnselchange",
    "kvm_cbnselendcancel",
    "kvm_cbnselendok",
    "kvm_cbnsetfocus",
    "kvm_cbresetcontent",
    "kvm_cbselectstring",
    "kvm_cbsetcursel",
    "kvm_cbseteditsel",
    "kvm_cbsetextendedui",
    "kvm_cbsetitemdata",
    "kvm_cbsetitemheight",
    "kvm_cbshowdropdown",
    "kvm_changecbchain",
    "kvm_char",
    "kvm_chartoitem",
    "kvm_childactivate",
    "kvm_clear",
    "kvm_close",
    "kvm_closequery",
    "kvm_command",
    "kvm_commnotify",
    "kvm_compacting",
    "kvm_compareitem",
    "kvm_constructor",
    "kvm_copy",
    "kvm_ctlcolor",
    "kvm_custom01",
    "kvm_custom02",
    "kvm_custom03",
    "kvm_custom04",
    "kvm_custom05",
    "kvm_custom06",
    "kvm_custom07",
    "kvm_custom08",
    "kvm_custom09",
    "kvm_custom10",
    "kvm_custom11",
    "kvm_custom12",
    "kvm_custom13",
    "kvm_custom14",
    "kvm_custom15",
    "kvm_custom16",
    "kvm_custom17",
    "kvm_custom18",
    "kvm_custom19",
    "kvm_custom20",
    "kvm_custom21",
    "kvm_custom22",
    "kvm_custom23",
    "kvm_custom24",
    "kvm_custom25",
    "kvm_custom26",
    "kvm_custom27",
    "kvm_custom28",
    "kvm_custom29",
    "kvm_custom30",
    "kvm_custom31",
    "kvm_custom32",
    "kvm_custom33",
    "kvm_custom34",
    "kvm_custom35",
    "kvm_custom36",
    "kvm_custom37",
    "kvm_custom38",
    "kvm_custom39",
    "kvm_custom40",
    "kvm_custom41",
    "kvm_custom42",
    "kvm_custom43",
    "kvm_custom44",
    "kvm_custom45",
    "kvm_custom46",
    "kvm_custom47",
    "kvm_custom48",
    "kvm_custom49",
    "kvm_custom50",
    "kvm_custom51",
    "kvm_custom52",
    "kvm_custom53",
    "kvm_custom54",
    "kvm_custom55",
    "kvm_custom56",
    "kvm_custom57",
    "kvm_custom58",
    "kvm_custom59",
    "kvm_custom60",
    "kvm_custom61",
    "kvm_custom62",
    "kvm_custom63",
    "kvm_custom64",
    "kvm_custom65",
    "kvm_custom66",
    "kvm_custom67",
    "kvm_custom68",
    "kvm_custom69",
    "kvm_custom70",
    "kvm_custom71",
    "kvm_custom72",
    "kvm_custom73",
    "kvm_custom74",
    "kvm_custom75",
    "kvm_cut",
    "kvm_ddeack",
    "kvm_ddeadvise",
    "kvm_ddedata",
    "kvm_ddeexecute",
    "kvm_ddeinitiate",
    "kvm_ddepoke",
    "kvm_dderequest",
    "kvm_ddeterminate",
    "kvm_ddeunadvise",
    "kvm_deactivate",
    "kvm_deadchar",
    "kvm_deleteitem",
    "kvm_destroyclipboard",
    "kvm_destructor",
    "kvm_devmodechange",
    "kvm_dragdrop",
    "kvm_dragenter",
    "kvm_dragleave",
    "kvm_dragwithin",
    "kvm_drawclipboard",
    "kvm_drawitem",
    "kvm_dropfiles",
    "kvm_rzclosedropdown",
    "kvm_rzescape",
    "kvm_rznbacktabout",
    "kvm_rznbuttonclicked",
    "kvm_rznbuttonclicking",
    "kvm_rznchanging",
    "kvm_rzndberror",
    "kvm_rzndragdrop",
    "kvm_rzndragenter",
    "kvm_rzndragleave",
    "kvm_rzndragwithin",
    "kvm_rzndropdown",
    "kvm_rzngraphcreate",
    "kvm_rznhscroll",
    "kvm_rznitemchange",
    "kvm_rznitemchangefocus",
    "kvm_rznitemvalidationerror",
    "kvm_rznkey",
    "kvm_rznkillfocus",
    "kvm_rznlbuttonclk",
    "kvm_rznlbuttondblclk",
    "kvm_rznlbuttonup",
    "kvm_rznmessagetext",
    "kvm_rznmousemove",
    "kvm_rznprintend",
    "kvm_rznprintmarginchange",
    "kvm_rznprintpage",
    "kvm_rznprintstart",
    "kvm_rznprocessenter",
    "kvm_rznrbuttondblclk",
    "kvm_rznrbuttondown",
    "kvm_rznrbuttonup",
    "kvm_rznresize",
    "kvm_rznretrieveend",
    "kvm_rznretrieverow",
    "kvm_rznretrievestart",
    "kvm_rznrowchange",
    "kvm_rznrowchanging",
    "kvm_rznsetfocus",
    "kvm_rznsql",
    "kvm_rzntabdownout",
    "kvm_rzntabout",
    "kvm_rzntabupout",
    "kvm_rznupdateend",
    "kvm_rznupdatestart",
    "kvm_rznvscroll",
    "kvm_rzscrollend",
    "kvm_rzscrollhome",
    "kvm_rzscrolllineend",
    "kvm_rzscrolllinehome",
    "kvm_emcanundo",
    "kvm_ememptyundobuffer",
    "kvm_emfmtlines",
    "kvm_emgetfirstvisibleline",
    "kvm_emgethandle",
    "kvm_emgetline",
    "kvm_emgetlinecount",
    "kvm_emgetmodify",
    "kvm_emgetpasswordchar",
    "kvm_emgetrect",
    "kvm_emgetsel",
    "kvm_emgetthumb",
    "kvm_emgetwordbreakproc",
    "kvm_emlimittext",
    "kvm_emlinefromchar",
    "kvm_emlineindex",
    "kvm_emlinelength",
    "kvm_emlinescroll",
    "kvm_emreplacesel",
    "kvm_emscroll",
    "kvm_emsetfont",
    "kvm_emsethandle",
    "kvm_emsetmodify",
    "kvm_emsetpasswordchar",
    "kvm_emsetreadonly",
    "kvm_emsetrect",
    "kvm_emsetrectnp",
    "kvm_emsetsel",
    "kvm_emsettabstops",
    "kvm_emsetwordbreak",
    "kvm_emsetwordbreakproc",
    "kvm_emundo",
    "kvm_enable",
    "kvm_enchange",
    "kvm_endragdrop",
    "kvm_endragenter",
    "kvm_endragleave",
    "kvm_endragwithin",
    "kvm_endsession",
    "kvm_enerrspace",
    "kvm_enhscroll",
    "kvm_enkillfocus",
    "kvm_enmaxtext",
    "kvm_enmodified",
    "kvm_ensetfocus",
    "kvm_enteridle",
    "kvm_enupdate",
    "kvm_envscroll",
    "kvm_erasebkgnd",
    "kvm_fontchange",
    "kvm_getdlgcode",
    "kvm_getfont",
    "kvm_getminmaxinfo",
    "kvm_gettext",
    "kvm_gettextlength",
    "kvm_globalrcchange",
    "kvm_heditctl",
    "kvm_hidewindow",
    "kvm_hookrcresult",
    "kvm_hscroll",
    "kvm_hscrollclipboard",
    "kvm_iconerasebkgnd",
    "kvm_initdialog",
    "kvm_initmenu",
    "kvm_initmenupopup",
    "kvm_keydown",
    "kvm_keyup",
    "kvm_killfocus",
    "kvm_lbaddstring",
    "kvm_lbdeletestring",
    "kvm_lbdir",
    "kvm_lbfindstring",
    "kvm_lbfindstringexact",
    "kvm_lbgetcaretindex",
    "kvm_lbgetcount",
    "kvm_lbgetcursel",
    "kvm_lbgethorizontalextent",
    "kvm_lbgetitemdata",
    "kvm_lbgetitemheight",
    "kvm_lbgetitemrect",
    "kvm_lbgetsel",
    "kvm_lbgetselcount",
    "kvm_lbgetselitems",
    "kvm_lbgettext",
    "kvm_lbgettextlen",
    "kvm_lbgettopindex",
    "kvm_lbinsertstring",
    "kvm_lbndblclk",
    "kvm_lbndragdrop",
    "kvm_lbndragenter",
    "kvm_lbndragleave",
    "kvm_lbndragwithin",
    "kvm_lbnerrspace",
    "kvm_lbnkillfocus",
    "kvm_lbnselcancel",
    "kvm_lbnselchange",
    "kvm_lbnsetfocus",
    "kvm_lbresetcontent",
    "kvm_lbselectstring",
    "kvm_lbselitemrange",
    "kvm_lbsetcaretindex",
    "kvm_lbsetcolumnwidth",
    "kvm_lbsetcursel",
    "kvm_lbsethorizontalextent",
    "kvm_lbsetitemdata",
    "kvm_lbsetitemheight",
    "kvm_lbsetsel",
    "kvm_lbsettabstops",
    "kvm_lbsettopindex",
    "kvm_lbuttonclk",
    "kvm_lbuttondblclk",
    "kvm_lbuttondown",
    "kvm_lbuttonup",
    "kvm_lvnbegindrag",
    "kvm_lvnbeginlabeledit",
    "kvm_lvnbeginrightdrag",
    "kvm_lvnclicked",
    "kvm_lvncolumnclick",
    "kvm_lvndeleteallitems",
    "kvm_lvndeleteitem",
    "kvm_lvndoubleclicked",
    "kvm_lvndragdrop",
    "kvm_lvndragenter",
    "kvm_lvndragleave",
    "kvm_lvndragwithin",
    "kvm_lvnendlabeledit",
    "kvm_lvnenterkey",
    "kvm_lvninsertitem",
    "kvm_lvnitemchanged",
    "kvm_lvnitemchanging",
    "kvm_lvnkeydown",
    "kvm_lvnkillfocus",
    "kvm_lvnrclicked",
    "kvm_lvnrdoubleclicked",
    "kvm_lvnsetfocus",
    "kvm_lvnsort",
    "kvm_mbuttondblclk",
    "kvm_mbuttondown",
    "kvm_mbuttonup",
    "kvm_mdiactivate",
    "kvm_mdicascade",
    "kvm_mdicreate",
    "kvm_mdidestroy",
    "kvm_mdigetactive",
    "kvm_mdiiconarrange",
    "kvm_mdimaximize",
    "kvm_mdinext",
    "kvm_mdirestore",
    "kvm_mdisetmenu",
    "kvm_mditile",
    "kvm_measureitem",
    "kvm_menuchar",
    "kvm_menuselect",
    "kvm_mmjoy1buttondown",
    "kvm_mmjoy1buttonup",
    "kvm_mmjoy1move",
    "kvm_mmjoy1zmove",
    "kvm_mmjoy2buttondown",
    "kvm_mmjoy2buttonup",
    "kvm_mmjoy2move",
    "kvm_mmjoy2zmove",
    "kvm_mmmcinotify",
    "kvm_mmmimclose",
    "kvm_mmmimdata",
    "kvm_mmmimerror",
    "kvm_mmmimlongdata",
    "kvm_mmmimlongerror",
    "kvm_mmmimopen",
    "kvm_mmmomclose",
    "kvm_mmmomdone",
    "kvm_mmmomopen",
    "kvm_mmwimclose",
    "kvm_mmwimdata",
    "kvm_mmwimopen",
    "kvm_mmwomclose",
    "kvm_mmwomdone",
    "kvm_mmwomopen",
    "kvm_mouseactivate",
    "kvm_mousemove",
    "kvm_move",
    "kvm_ncactivate",
    "kvm_nccalcsize",
    "kvm_nccreate",
    "kvm_ncdestroy",
    "kvm_nchittest",
    "kvm_nclbuttondblclk",
    "kvm_nclbuttondown",
    "kvm_nclbuttonup",
    "kvm_ncmbuttondblclk",
    "kvm_ncmbuttondown",
    "kvm_ncmbuttonup",
    "kvm_ncmousemove",
    "kvm_ncpaint",
    "kvm_ncrbuttondblclk",
    "kvm_ncrbuttondown",
    "kvm_ncrbuttonup",
    "kvm_nextdlgctl",
    "kvm_omnclose",
    "kvm_omndatachange",
    "kvm_omndragdrop",
    "kvm_omndragenter",
    "kvm_omndragleave",
    "kvm_omndragwithin",
    "kvm_omnrename",
    "kvm_omnsave",
    "kvm_omnviewchange",
    "kvm_open",
    "kvm_other",
    "kvm_paint",
    "kvm_paintclipboard",
    "kvm_palettechanged",
    "kvm_paletteischanging",
    "kvm_parentnotify",
    "kvm_paste",
    "kvm_prnclicked",
    "kvm_prndoubleclicked",
    "kvm_prndragdrop",
    "kvm_prndragenter",
    "kvm_prndragleave",
    "kvm_prndragwithin",
    "kvm_prnenterkey",
    "kvm_prnkillfocus",
    "kvm_prnrclicked",
    "kvm_prnrdoubleclicked",
    "kvm_prnsetfocus",
    "kvm_querydragicon",
    "kvm_queryendsession",
    "kvm_querynewpalette",
    "kvm_queryopen",
    "kvm_queuesync",
    "kvm_quit",
    "kvm_rbuttondblclk",
    "kvm_rbuttondown",
    "kvm_rbuttonup",
    "kvm_rcresult",
    "kvm_renderallformats",
    "kvm_renderformat",
    "kvm_rendoubleclicked",
    "kvm_rendragdrop",
    "kvm_rendragenter",
    "kvm_rendragleave",
    "kvm_rendragwithin",
    "kvm_renfileexists",
    "kvm_reninputfieldselected",
    "kvm_renkillfocus",
    "kvm_renmodified",
    "kvm_renpictureselected",
    "kvm_renprintfooter",
    "kvm_renprintheader",
    "kvm_renrbuttondown",
    "kvm_rensetfocus",
    "kvm_sbnbottom",
    "kvm_sbndragdrop",
    "kvm_sbndragenter",
    "kvm_sbndragleave",
    "kvm_sbndragwithin",
    "kvm_sbnendscroll",
    "kvm_sbnkillfocus",
    "kvm_sbnlinedown",
    "kvm_sbnlineup",
    "kvm_sbnpagedown",
    "kvm_sbnpageup",
    "kvm_sbnsetfocus",
    "kvm_sbnthumbposition",
    "kvm_sbnthumbtrack",
    "kvm_sbntop",
    "kvm_setcursor",
    "kvm_setfocus",
    "kvm_setfont",
    "kvm_setredraw",
    "kvm_settext",
    "kvm_showwindow",
    "kvm_size",
    "kvm_sizeclipboard",
    "kvm_skb",
    "kvm_spoolerstatus",
    "kvm_syschar",
    "kvm_syscolorchange",
    "kvm_syscommand",
    "kvm_sysdeadchar",
    "kvm_syskeydown",
    "kvm_syskeyup",
    "kvm_systemerror",
    "kvm_tbnmoved",
    "kvm_tcnclicked",
    "kvm_tcndoubleclicked",
    "kvm_tcndragdrop",
    "kvm_tcndragenter",
    "kvm_tcndragleave",
    "kvm_tcndragwithin",
    "kvm_tcnenterkey",
    "kvm_tcnkeydown",
    "kvm_tcnkillfocus",
    "kvm_tcnrclicked",
    "kvm_tcnrdoubleclicked",
    "kvm_tcnselchanged",
    "kvm_tcnselchanging",
    "kvm_tcnsetfocus",
    "kvm_timechange",
    "kvm_timer",
    "kvm_tvnbegindrag",
    "kvm_tvnbeginlabeledit",
    "kvm_tvnbeginrightdrag",
    "kvm_tvnclicked",
    "kvm_tvndeleteitem",
    "kvm_tvndoubleclicked",
    "kvm_tvndragdrop",
    "kvm_tvndragenter",
    "kvm_tvndragleave",
    "kvm_tvndragwithin",
    "kvm_tvnendlabeledit",
    "kvm_tvnenterkey",
    "kvm_tvnitemcollapsed",
    "kvm_tvnitemcollapsing",
    "kvm_tvnitemexpanded",
    "kvm_tvnitemexpanding",
    "kvm_tvnitempopulate",
    "kvm_tvnkeydown",
    "kvm_tvnkillfocus",
    "kvm_tvnrclicked",
    "kvm_tvnrdoubleclicked",
    "kvm_tvnselchanged",
    "kvm_tvnselchanging",
    "kvm_tvnsetfocus",
    "kvm_tvnsort",
    "kvm_undo",
    "kvm_uondragdrop",
    "kvm_uondragenter",
    "kvm_uondragleave",
    "kvm_uondragwithin",
    "kvm_uonexternal01",
    "kvm_uonexternal02",
    "kvm_uonexternal03",
    "kvm_uonexternal04",
    "kvm_uonexternal05",
    "kvm_uonexternal06",
    "kvm_uonexternal07",
    "kvm_uonexternal08",
    "kvm_uonexternal09",
    "kvm_uonexternal10",
    "kvm_uonexternal11",
    "kvm_uonexternal12",
    "kvm_uonexternal13",
    "kvm_uonexternal14",
    "kvm_uonexternal15",
    "kvm_uonexternal16",
    "kvm_uonexternal17",
    "kvm_uonexternal18",
    "kvm_uonexternal19",
    "kvm_uonexternal20",
    "kvm_uonexternal21",
    "kvm_uonexternal22",
    "kvm_uonexternal23",
    "kvm_uonexternal24",
    "kvm_uonexternal25",
    "kvm_vbxevent01",
    "kvm_vbxevent02",
    "kvm_vbxevent03",
    "kvm_vbxevent04",
    "kvm_vbxevent05",
    "kvm_vbxevent06",
    "kvm_vbxevent07",
    "kvm_vbxevent08",
    "kvm_vbxevent09",
    "kvm_vbxevent10",
    "kvm_vbxevent11",
    "kvm_vbxevent12",
    "kvm_vbxevent13",
    "kvm_vbxevent14",
    "kvm_vbxevent15",
    "kvm_vbxevent16",
    "kvm_vbxevent17",
    "kvm_vbxevent18",
    "kvm_vbxevent19",
    "kvm_vbxevent20",
    "kvm_vbxevent21",
    "kvm_vbxevent22",
    "kvm_vbxevent23",
    "kvm_vbxevent24",
    "kvm_vbxevent25",
    "kvm_vbxevent26",
    "kvm_vbxevent27",
    "kvm_vbxevent28",
    "kvm_vbxevent29",
    "kvm_vbxevent30",
    "kvm_vbxevent31",
    "kvm_vbxevent32",
    "kvm_vbxevent33",
    "kvm_vbxevent34",
    "kvm_vbxevent35",
    "kvm_vbxevent36",
    "kvm_vbxevent37",
    "kvm_vbxevent38",
    "kvm_vbxevent39",
    "kvm_vbxevent40",
    "kvm_vbxevent41",
    "kvm_vbxevent42",
    "kvm_vbxevent43",
    "kvm_vbxevent44",
    "kvm_vbxevent45",
    "kvm_vbxevent46",
    "kvm_vbxevent47",
    "kvm_vbxevent48",
    "kvm_vbxevent49",
    "kvm_vbxevent50",
    "kvm_vkeytoitem",
    "kvm_vscroll",
    "kvm_vscrollclipboard",
    "kvm_windowposchanged",
    "kvm_windowposchanging",
    "kvm_wininichange",
    "kvm_renhscroll",
    "kvm_renvscroll",
    "kvm_renlbuttondown",
    "kvm_renlbuttonup",
    "kvm_renmousemove",
    "kvm_renrbuttonup",
    "kvm_renkey",
    "kvm_pipeend",
    "kvm_pipemeter",
    "kvm_pipestart",
    "kvm_atxambientchanged",
    "",  /* 649 reserved: no name */
    "kvm_atxbeforesave",
    "kvm_atxproppage",
    "kvm_component_activate",
    "kvm_component_deactivate",
    "kvm_component_canbepooled",
    "kvm_contextmenu",
    "kvm_help",
    "kvm_lvnitemactivate",
    "kvm_rznhtmlcontextapplied",
};

/* Ordered by name, each character lowered. */
const SH_TEXT_VALUE kSysEvtSorted[FN_SYSEVT_COUNT] = {
    {"", 649},
    {"kvm_activate", 0},
    {"kvm_activateapp", 1},
    {"kvm_askcbformatname", 2},
    {"kvm_atxambientchanged", 648},
    {"kvm_atxbeforesave", 650},
    {"kvm_atxproppage", 651},
    {"kvm_bmgetcheck", 3},
    {"kvm_bmgetstate", 4},
    {"kvm_bmsetcheck", 5},
    {"kvm_bmsetstate", 6},
    {"kvm_bmsetstyle", 7},
    {"kvm_bnclicked", 8},
    {"kvm_bndisable", 9},
    {"kvm_bndoubleclicked", 10},
    {"kvm_bndragdrop", 11},
    {"kvm_bndragenter", 12},
    {"kvm_bndragleave", 13},
    {"kvm_bndragwithin", 14},
    {"kvm_bnhilite", 15},
    {"kvm_bnkillfocus", 16},
    {"kvm_bnpaint", 17},
    {"kvm_bnsetfocus", 18},
    {"kvm_bnunhilite", 19},
    {"kvm_cancelmode", 20},
    {"kvm_cbaddstring", 21},
    {"kvm_cbdeletestring", 22},
    {"kvm_cbdir", 23},
    {"kvm_cbfindstring", 24},
    {"kvm_cbfindstringexact", 25},
    {"kvm_cbgetcount", 26},
    {"kvm_cbgetcursel", 27},
    {"kvm_cbgetdroppedcontrolrect", 28},
    {"kvm_cbgetdroppedstate", 29},
    {"kvm_cbgeteditsel", 30},
    {"kvm_cbgetextendedui", 31},
    {"kvm_cbgetitemdata", 32},
    {"kvm_cbgetitemheight", 33},
    {"kvm_cbgetlbtext", 34},
    {"kvm_cbgetlbtextlen", 35},
    {"kvm_cbinsertstring", 36},
    {"kvm_cblimittext", 37},
    {"kvm_cbncloseup", 38},
    {"kvm_cbndblclk", 39},
    {"kvm_cbndelayedrecogfail", 40},
    {"kvm_cbndragdrop", 41},
    {"kvm_cbndragenter", 42},
    {"kvm_cbndragleave", 43},
    {"kvm_cbndragwithin", 44},
    {"kvm_cbndropdown", 45},
    {"kvm_cbneditchange", 46},
    {"kvm_cbneditupdate", 47},
    {"kvm_cbnendrec", 48},
    {"kvm_cbnerrspace", 49},
    {"kvm_cbnkillfocus", 50},
    {"kvm_cbnmodified", 51},
    {"kvm_cbnrcresult", 52},
    {"kvm_cbnselchange", 53},
    {"kvm_cbnselendcancel", 54},
    {"kvm_cbnselendok", 55},
    {"kvm_cbnsetfocus", 56},
    {"kvm_cbresetcontent", 57},
    {"kvm_cbselectstring", 58},
    {"kvm_cbsetcursel", 59},
    {"kvm_cbseteditsel", 60},
    {"kvm_cbsetextendedui", 61},
    {"kvm_cbsetitemdata", 62},
    {"kvm_cbsetitemheight", 63},
    {"kvm_cbshowdropdown", 64},
    {"kvm_changecbchain", 65},
    {"kvm_char", 66},
    {"kvm_chartoitem", 67},
    {"kvm_childactivate", 68},
    {"kvm_clear", 69},
    {"kvm_close", 70},
    {"kvm_closequery", 71},
    {"kvm_command", 72},
    {"kvm_commnotify", 73},
    {"kvm_compacting", 74},
    {"kvm_compareitem", 75},
    {"kvm_component_activate", 652},
    {"kvm_component_canbepooled", 654},
    {"kvm_component_deactivate", 653},
    {"kvm_constructor", 76},
    {"kvm_contextmenu", 655},
    {"kvm_copy", 77},
    {"kvm_ctlcolor", 78},
    {"kvm_custom01", 79},
    {"kvm_custom02", 80},
    {"kvm_custom03", 81},
    {"kvm_custom04", 82},
    {"kvm_custom05", 83},
    {"kvm_custom06", 84},
    {"kvm_custom07", 85},
    {"kvm_custom08", 86},
    {"kvm_custom09", 87},
    {"kvm_custom10", 88},
    {"kvm_custom11", 89},
    {"kvm_custom12", 90},
    {"kvm_custom13", 91},
    {"kvm_custom14", 92},
    {"kvm_custom15", 93},
    {"kvm_custom16", 94},
    {"kvm_custom17", 95},
    {"kvm_custom18", 96},
    {"kvm_custom19", 97},
    {"kvm_custom20", 98},
    {"kvm_custom21", 99},
    {"kvm_custom22", 100},
    {"kvm_custom23", 101},
    {"kvm_custom24", 102},
    {"kvm_custom25", 103},
    {"kvm_custom26", 104},
    {"kvm_custom27", 105},
    {"kvm_custom28", 106},
    {"kvm_custom29", 107},
    {"kvm_custom30", 108},
    {"kvm_custom31", 109},
    {"kvm_custom32", 110},
    {"kvm_custom33", 111},
    {"kvm_custom34", 112},
    {"kvm_custom35", 113},
    {"kvm_custom36", 114},
    {"kvm_custom37", 115},
    {"kvm_custom38", 116},
    {"kvm_custom39", 117},
    {"kvm_custom40", 118},
    {"kvm_custom41", 119},
    {"kvm_custom42", 120},
    {"kvm_custom43", 121},
    {"kvm_custom44", 122},
    {"kvm_custom45", 123},
    {"kvm_custom46", 124},
    {"kvm_custom47", 125},
    {"kvm_custom48", 126},
    {"kvm_custom49", 127},
    {"kvm_custom50", 128},
    {"kvm_custom51", 129},
    {"kvm_custom52", 130},
    {"kvm_custom53", 131},
    {"kvm_custom54", 132},
    {"kvm_custom55", 133},
    {"kvm_custom56", 134},
    {"kvm_custom57", 135},
    {"kvm_custom58", 136},
    {"kvm_custom59", 137},
    {"kvm_custom60", 138},
    {"kvm_custom61", 139},
    {"kvm_custom62", 140},
    {"kvm_custom63", 141},
    {"kvm_custom64", 142},
    {"kvm_custom65", 143},
    {"kvm_custom66", 144},
    {"kvm_custom67", 145},
    {"kvm_custom68", 146},
    {"kvm_custom69", 147},
    {"kvm_custom70", 148},
    {"kvm_custom71", 149},
    {"kvm_custom72", 150},
    {"kvm_custom73", 151},
    {"kvm_custom74", 152},
    {"kvm_custom75", 153},
    {"kvm_cut", 154},
    {"kvm_ddeack", 155},
    {"kvm_ddeadvise", 156},
    {"kvm_ddedata", 157},
    {"kvm_ddeexecute", 158},
    {"kvm_ddeinitiate", 159},
    {"kvm_ddepoke", 160},
    {"kvm_dderequest", 161},
    {"kvm_ddeterminate", 162},
    {"kvm_ddeunadvise", 163},
    {"kvm_deactivate", 164},
    {"kvm_deadchar", 165},
    {"kvm_deleteitem", 166},
    {"kvm_destroyclipboard", 167},
    {"kvm_destructor", 168},
    {"kvm_devmodechange", 169},
    {"kvm_dragdrop", 170},
    {"kvm_dragenter", 171},
    {"kvm_dragleave", 172},
    {"kvm_dragwithin", 173},
    {"kvm_drawclipboard", 174},
    {"kvm_drawitem", 175},
    {"kvm_dropfiles", 176},
    {"kvm_emcanundo", 227},
    {"kvm_ememptyundobuffer", 228},
    {"kvm_emfmtlines", 229},
    {"kvm_emgetfirstvisibleline", 230},
    {"kvm_emgethandle", 231},
    {"kvm_emgetline", 232},
    {"kvm_emgetlinecount", 233},
    {"kvm_emgetmodify", 234},
    {"kvm_emgetpasswordchar", 235},
    {"kvm_emgetrect", 236},
    {"kvm_emgetsel", 237},
    {"kvm_emgetthumb", 238},
    {"kvm_emgetwordbreakproc", 239},
    {"kvm_emlimittext", 240},
    {"kvm_emlinefromchar", 241},
    {"kvm_emlineindex", 242},
    {"kvm_emlinelength", 243},
    {"kvm_emlinescroll", 244},
    {"kvm_emreplacesel", 245},
    {"kvm_emscroll", 246},
    {"kvm_emsetfont", 247},
    {"kvm_emsethandle", 248},
    {"kvm_emsetmodify", 249},
    {"kvm_emsetpasswordchar", 250},
    {"kvm_emsetreadonly", 251},
    {"kvm_emsetrect", 252},
    {"kvm_emsetrectnp", 253},
    {"kvm_emsetsel", 254},
    {"kvm_emsettabstops", 255},
    {"kvm_emsetwordbreak", 256},
    {"kvm_emsetwordbreakproc", 257},
    {"kvm_emundo", 258},
    {"kvm_enable", 259},
    {"kvm_enchange", 260},
    {"kvm_endragdrop", 261},
    {"kvm_endragenter", 262},
    {"kvm_endragleave", 263},
    {"kvm_endragwithin", 264},
    {"kvm_endsession", 265},
    {"kvm_enerrspace", 266},
    {"kvm_enhscroll", 267},
    {"kvm_enkillfocus", 268},
    {"kvm_enmaxtext", 269},
    {"kvm_enmodified", 270},
    {"kvm_ensetfocus", 271},
    {"kvm_enteridle", 272},
    {"kvm_enupdate", 273},
    {"kvm_envscroll", 274},
    {"kvm_erasebkgnd", 275},
    {"kvm_fontchange", 276},
    {"kvm_getdlgcode", 277},
    {"kvm_getfont", 278},
    {"kvm_getminmaxinfo", 279},
    {"kvm_gettext", 280},
    {"kvm_gettextlength", 281},
    {"kvm_globalrcchange", 282},
    {"kvm_heditctl", 283},
    {"kvm_help", 656},
    {"kvm_hidewindow", 284},
    {"kvm_hookrcresult", 285},
    {"kvm_hscroll", 286},
    {"kvm_hscrollclipboard", 287},
    {"kvm_iconerasebkgnd", 288},
    {"kvm_initdialog", 289},
    {"kvm_initmenu", 290},
    {"kvm_initmenupopup", 291},
    {"kvm_keydown", 292},
    {"kvm_keyup", 293},
    {"kvm_killfocus", 294},
    {"kvm_lbaddstring", 295},
    {"kvm_lbdeletestring", 296},
    {"kvm_lbdir", 297},
    {"kvm_lbfindstring", 298},
    {"kvm_lbfindstringexact", 299},
    {"kvm_lbgetcaretindex", 300},
    {"kvm_lbgetcount", 301},
    {"kvm_lbgetcursel", 302},
    {"kvm_lbgethorizontalextent", 303},
    {"kvm_lbgetitemdata", 304},
    {"kvm_lbgetitemheight", 305},
    {"kvm_lbgetitemrect", 306},
    {"kvm_lbgetsel", 307},
    {"kvm_lbgetselcount", 308},
    {"kvm_lbgetselitems", 309},
    {"kvm_lbgettext", 310},
    {"kvm_lbgettextlen", 311},
    {"kvm_lbgettopindex", 312},
    {"kvm_lbinsertstring", 313},
    {"kvm_lbndblclk", 314},
    {"kvm_lbndragdrop", 315},
    {"kvm_lbndragenter", 316},
    {"kvm_lbndragleave", 317},
    {"kvm_lbndragwithin", 318},
    {"kvm_lbnerrspace", 319},
    {"kvm_lbnkillfocus", 320},
    {"kvm_lbnselcancel", 321},
    {"kvm_lbnselchange", 322},
    {"kvm_lbnsetfocus", 323},
    {"kvm_lbresetcontent", 324},
    {"kvm_lbselectstring", 325},
    {"kvm_lbselitemrange", 326},
    {"kvm_lbsetcaretindex", 327},
    {"kvm_lbsetcolumnwidth", 328},
    {"kvm_lbsetcursel", 329},
    {"kvm_lbsethorizontalextent", 330},
    {"kvm_lbsetitemdata", 331},
    {"kvm_lbsetitemheight", 332},
    {"kvm_lbsetsel", 333},
    {"kvm_lbsettabstops", 334},
    {"kvm_lbsettopindex", 335},
    {"kvm_lbuttonclk", 336},
    {"kvm_lbuttondblclk", 337},
    {"kvm_lbuttondown", 338},
    {"kvm_lbuttonup", 339},
    {"kvm_lvnbegindrag", 340},
    {"kvm_lvnbeginlabeledit", 341},
    {"kvm_lvnbeginrightdrag", 342},
    {"kvm_lvnclicked", 343},
    {"kvm_lvncolumnclick", 344},
    {"kvm_lvndeleteallitems", 345},
    {"kvm_lvndeleteitem", 346},
    {"kvm_lvndoubleclicked", 347},
    {"kvm_lvndragdrop", 348},
    {"kvm_lvndragenter", 349},
    {"kvm_lvndragleave", 350},
    {"kvm_lvndragwithin", 351},
    {"kvm_lvnendlabeledit", 352},
    {"kvm_lvnenterkey", 353},
    {"kvm_lvninsertitem", 354},
    {"kvm_lvnitemactivate", 657},
    {"kvm_lvnitemchanged", 355},
    {"kvm_lvnitemchanging", 356},
    {"kvm_lvnkeydown", 357},
    {"kvm_lvnkillfocus", 358},
    {"kvm_lvnrclicked", 359},
    {"kvm_lvnrdoubleclicked", 360},
    {"kvm_lvnsetfocus", 361},
    {"kvm_lvnsort", 362},
    {"kvm_mbuttondblclk", 363},
    {"kvm_mbuttondown", 364},
    {"kvm_mbuttonup", 365},
    {"kvm_mdiactivate", 366},
    {"kvm_mdicascade", 367},
    {"kvm_mdicreate", 368},
    {"kvm_mdidestroy", 369},
    {"kvm_mdigetactive", 370},
    {"kvm_mdiiconarrange", 371},
    {"kvm_mdimaximize", 372},
    {"kvm_mdinext", 373},
    {"kvm_mdirestore", 374},
    {"kvm_mdisetmenu", 375},
    {"kvm_mditile", 376},
    {"kvm_measureitem", 377},
    {"kvm_menuchar", 378},
    {"kvm_menuselect", 379},
    {"kvm_mmjoy1buttondown", 380},
    {"kvm_mmjoy1buttonup", 381},
    {"kvm_mmjoy1move", 382},
    {"kvm_mmjoy1zmove", 383},
    {"kvm_mmjoy2buttondown", 384},
    {"kvm_mmjoy2buttonup", 385},
    {"kvm_mmjoy2move", 386},
    {"kvm_mmjoy2zmove", 387},
    {"kvm_mmmcinotify", 388},
    {"kvm_mmmimclose", 389},
    {"kvm_mmmimdata", 390},
    {"kvm_mmmimerror", 391},
    {"kvm_mmmimlongdata", 392},
    {"kvm_mmmimlongerror", 393},
    {"kvm_mmmimopen", 394},
    {"kvm_mmmomclose", 395},
    {"kvm_mmmomdone", 396},
    {"kvm_mmmomopen", 397},
    {"kvm_mmwimclose", 398},
    {"kvm_mmwimdata", 399},
    {"kvm_mmwimopen", 400},
    {"kvm_mmwomclose", 401},
    {"kvm_mmwomdone", 402},
    {"kvm_mmwomopen", 403},
    {"kvm_mouseactivate", 404},
    {"kvm_mousemove", 405},
    {"kvm_move", 406},
    {"kvm_ncactivate", 407},
    {"kvm_nccalcsize", 408},
    {"kvm_nccreate", 409},
    {"kvm_ncdestroy", 410},
    {"kvm_nchittest", 411},
    {"kvm_nclbuttondblclk", 412},
    {"kvm_nclbuttondown", 413},
    {"kvm_nclbuttonup", 414},
    {"kvm_ncmbuttondblclk", 415},
    {"kvm_ncmbuttondown", 416},
    {"kvm_ncmbuttonup", 417},
    {"kvm_ncmousemove", 418},
    {"kvm_ncpaint", 419},
    {"kvm_ncrbuttondblclk", 420},
    {"kvm_ncrbuttondown", 421},
    {"kvm_ncrbuttonup", 422},
    {"kvm_nextdlgctl", 423},
    {"kvm_omnclose", 424},
    {"kvm_omndatachange", 425},
    {"kvm_omndragdrop", 426},
    {"kvm_omndragenter", 427},
    {"kvm_omndragleave", 428},
    {"kvm_omndragwithin", 429},
    {"kvm_omnrename", 430},
    {"kvm_omnsave", 431},
    {"kvm_omnviewchange", 432},
    {"kvm_open", 433},
    {"kvm_other", 434},
    {"kvm_paint", 435},
    {"kvm_paintclipboard", 436},
    {"kvm_palettechanged", 437},
    {"kvm_paletteischanging", 438},
    {"kvm_parentnotify", 439},
    {"kvm_paste", 440},
    {"kvm_pipeend", 645},
    {"kvm_pipemeter", 646},
    {"kvm_pipestart", 647},
    {"kvm_prnclicked", 441},
    {"kvm_prndoubleclicked", 442},
    {"kvm_prndragdrop", 443},
    {"kvm_prndragenter", 444},
    {"kvm_prndragleave", 445},
    {"kvm_prndragwithin", 446},
    {"kvm_prnenterkey", 447},
    {"kvm_prnkillfocus", 448},
    {"kvm_prnrclicked", 449},
    {"kvm_prnrdoubleclicked", 450},
    {"kvm_prnsetfocus", 451},
    {"kvm_querydragicon", 452},
    {"kvm_queryendsession", 453},
    {"kvm_querynewpalette", 454},
    {"kvm_queryopen", 455},
    {"kvm_queuesync", 456},
    {"kvm_quit", 457},
    {"kvm_rbuttondblclk", 458},
    {"kvm_rbuttondown", 459},
    {"kvm_rbuttonup", 460},
    {"kvm_rcresult", 461},
    {"kvm_renderallformats", 462},
    {"kvm_renderformat", 463},
    {"kvm_rendoubleclicked", 464},
    {"kvm_rendragdrop", 465},
    {"kvm_rendragenter", 466},
    {"kvm_rendragleave", 467},
    {"kvm_rendragwithin", 468},
    {"kvm_renfileexists", 469},
    {"kvm_renhscroll", 638},
    {"kvm_reninputfieldselected", 470},
    {"kvm_renkey", 644},
    {"kvm_renkillfocus", 471},
    {"kvm_renlbuttondown", 640},
    {"kvm_renlbuttonup", 641},
    {"kvm_renmodified", 472},
    {"kvm_renmousemove", 642},
    {"kvm_renpictureselected", 473},
    {"kvm_renprintfooter", 474},
    {"kvm_renprintheader", 475},
    {"kvm_renrbuttondown", 476},
    {"kvm_renrbuttonup", 643},
    {"kvm_rensetfocus", 477},
    {"kvm_renvscroll", 639},
    {"kvm_rzclosedropdown", 177},
    {"kvm_rzescape", 178},
    {"kvm_rznbacktabout", 179},
    {"kvm_rznbuttonclicked", 180},
    {"kvm_rznbuttonclicking", 181},
    {"kvm_rznchanging", 182},
    {"kvm_rzndberror", 183},
    {"kvm_rzndragdrop", 184},
    {"kvm_rzndragenter", 185},
    {"kvm_rzndragleave", 186},
    {"kvm_rzndragwithin", 187},
    {"kvm_rzndropdown", 188},
    {"kvm_rzngraphcreate", 189},
    {"kvm_rznhscroll", 190},
    {"kvm_rznhtmlcontextapplied", 658},
    {"kvm_rznitemchange", 191},
    {"kvm_rznitemchangefocus", 192},
    {"kvm_rznitemvalidationerror", 193},
    {"kvm_rznkey", 194},
    {"kvm_rznkillfocus", 195},
    {"kvm_rznlbuttonclk", 196},
    {"kvm_rznlbuttondblclk", 197},
    {"kvm_rznlbuttonup", 198},
    {"kvm_rznmessagetext", 199},
    {"kvm_rznmousemove", 200},
    {"kvm_rznprintend", 201},
    {"kvm_rznprintmarginchange", 202},
    {"kvm_rznprintpage", 203},
    {"kvm_rznprintstart", 204},
    {"kvm_rznprocessenter", 205},
    {"kvm_rznrbuttondblclk", 206},
    {"kvm_rznrbuttondown", 207},
    {"kvm_rznrbuttonup", 208},
    {"kvm_rznresize", 209},
    {"kvm_rznretrieveend", 210},
    {"kvm_rznretrieverow", 211},
    {"kvm_rznretrievestart", 212},
    {"kvm_rznrowchange", 213},
    {"kvm_rznrowchanging", 214},
    {"kvm_rznsetfocus", 215},
    {"kvm_rznsql", 216},
    {"kvm_rzntabdownout", 217},
    {"kvm_rzntabout", 218},
    {"kvm_rzntabupout", 219},
    {"kvm_rznupdateend", 220},
    {"kvm_rznupdatestart", 221},
    {"kvm_rznvscroll", 222},
    {"kvm_rzscrollend", 223},
    {"kvm_rzscrollhome", 224},
    {"kvm_rzscrolllineend", 225},
    {"kvm_rzscrolllinehome", 226},
    {"kvm_sbnbottom", 478},
    {"kvm_sbndragdrop", 479},
    {"kvm_sbndragenter", 480},
    {"kvm_sbndragleave", 481},
    {"kvm_sbndragwithin", 482},
    {"kvm_sbnendscroll", 483},
    {"kvm_sbnkillfocus", 484},
    {"kvm_sbnlinedown", 485},
    {"kvm_sbnlineup", 486},
    {"kvm_sbnpagedown", 487},
    {"kvm_sbnpageup", 488},
    {"kvm_sbnsetfocus", 489},
    {"kvm_sbnthumbposition", 490},
    {"kvm_sbnthumbtrack", 491},
    {"kvm_sbntop", 492},
    {"kvm_setcursor", 493},
    {"kvm_setfocus", 494},
    {"kvm_setfont", 495},
    {"kvm_setredraw", 496},
    {"kvm_settext", 497},
    {"kvm_showwindow", 498},
    {"kvm_size", 499},
    {"kvm_sizeclipboard", 500},
    {"kvm_skb", 501},
    {"kvm_spoolerstatus", 502},
    {"kvm_syschar", 503},
    {"kvm_syscolorchange", 504},
    {"kvm_syscommand", 505},
    {"kvm_sysdeadchar", 506},
    {"kvm_syskeydown", 507},
    {"kvm_syskeyup", 508},
    {"kvm_systemerror", 509},
    {"kvm_tbnmoved", 510},
    {"kvm_tcnclicked", 511},
    {"kvm_tcndoubleclicked", 512},
    {"kvm_tcndragdrop", 513},
    {"kvm_tcndragenter", 514},
    {"kvm_tcndragleave", 515},
    {"kvm_tcndragwithin", 516},
    {"kvm_tcnenterkey", 517},
    {"kvm_tcnkeydown", 518},
    {"kvm_tcnkillfocus", 519},
    {"kvm_tcnrclicked", 520},
    {"kvm_tcnrdoubleclicked", 521},
    {"kvm_tcnselchanged", 522},
    {"kvm_tcnselchanging", 523},
    {"kvm_tcnsetfocus", 524},
    {"kvm_timechange", 525},
    {"kvm_timer", 526},
    {"kvm_tvnbegindrag", 527},
    {"kvm_tvnbeginlabeledit", 528},
    {"kvm_tvnbeginrightdrag", 529},
    {"kvm_tvnclicked", 530},
    {"kvm_tvndeleteitem", 531},
    {"kvm_tvndoubleclicked", 532},
    {"kvm_tvndragdrop", 533},
    {"kvm_tvndragenter", 534},
    {"kvm_tvndragleave", 535},
    {"kvm_tvndragwithin", 536},
    {"kvm_tvnendlabeledit", 537},
    {"kvm_tvnenterkey", 538},
    {"kvm_tvnitemcollapsed", 539},
    {"kvm_tvnitemcollapsing", 540},
    {"kvm_tvnitemexpanded", 541},
    {"kvm_tvnitemexpanding", 542},
    {"kvm_tvnitempopulate", 543},
    {"kvm_tvnkeydown", 544},
    {"kvm_tvnkillfocus", 545},
    {"kvm_tvnrclicked", 546},
    {"kvm_tvnrdoubleclicked", 547},
    {"kvm_tvnselchanged", 548},
    {"kvm_tvnselchanging", 549},
    {"kvm_tvnsetfocus", 550},
    {"kvm_tvnsort", 551},
    {"kvm_undo", 552},
    {"kvm_uondragdrop", 553},
    {"kvm_uondragenter", 554},
    {"kvm_uondragleave", 555},
    {"kvm_uondragwithin", 556},
    {"kvm_uonexternal01", 557},
    {"kvm_uonexternal02", 558},
    {"kvm_uonexternal03", 559},
    {"kvm_uonexternal04", 560},
    {"kvm_uonexternal05", 561},
    {"kvm_uonexternal06", 562},
    {"kvm_uonexternal07", 563},
    {"kvm_uonexternal08", 564},
    {"kvm_uonexternal09", 565},
    {"kvm_uonexternal10", 566},
    {"kvm_uonexternal11", 567},
    {"kvm_uonexternal12", 568},
    {"kvm_uonexternal13", 569},
    {"kvm_uonexternal14", 570},
    {"kvm_uonexternal15", 571},
    {"kvm_uonexternal16", 572},
    {"kvm_uonexternal17", 573},
    {"kvm_uonexternal18", 574},
    {"kvm_uonexternal19", 575},
    {"kvm_uonexternal20", 576},
    {"kvm_uonexternal21", 577},
    {"kvm_uonexternal22", 578},
    {"kvm_uonexternal23", 579},
    {"kvm_uonexternal24", 580},
    {"kvm_uonexternal25", 581},
    {"kvm_vbxevent01", 582},
    {"kvm_vbxevent02", 583},
    {"kvm_vbxevent03", 584},
    {"kvm_vbxevent04", 585},
    {"kvm_vbxevent05", 586},
    {"kvm_vbxevent06", 587},
    {"kvm_vbxevent07", 588},
    {"kvm_vbxevent08", 589},
    {"kvm_vbxevent09", 590},
    {"kvm_vbxevent10", 591},
    {"kvm_vbxevent11", 592},
    {"kvm_vbxevent12", 593},
    {"kvm_vbxevent13", 594},
    {"kvm_vbxevent14", 595},
    {"kvm_vbxevent15", 596},
    {"kvm_vbxevent16", 597},
    {"kvm_vbxevent17", 598},
    {"kvm_vbxevent18", 599},
    {"kvm_vbxevent19", 600},
    {"kvm_vbxevent20", 601},
    {"kvm_vbxevent21", 602},
    {"kvm_vbxevent22", 603},
    {"kvm_vbxevent23", 604},
    {"kvm_vbxevent24", 605},
    {"kvm_vbxevent25", 606},
    {"kvm_vbxevent26", 607},
    {"kvm_vbxevent27", 608},
    {"kvm_vbxevent28", 609},
    {"kvm_vbxevent29", 610},
    {"kvm_vbxevent30", 611},
    {"kvm_vbxevent31", 612},
    {"kvm_vbxevent32", 613},
    {"kvm_vbxevent33", 614},
    {"kvm_vbxevent34", 615},
    {"kvm_vbxevent35", 616},
    {"kvm_vbxevent36", 617},
    {"kvm_vbxevent37", 618},
    {"kvm_vbxevent38", 619},
    {"kvm_vbxevent39", 620},
    {"kvm_vbxevent40", 621},
    {"kvm_vbxevent41", 622},
    {"kvm_vbxevent42", 623},
    {"kvm_vbxevent43", 624},
    {"kvm_vbxevent44", 625},
    {"kvm_vbxevent45", 626},
    {"kvm_vbxevent46", 627},
    {"kvm_vbxevent47", 628},
    {"kvm_vbxevent48", 629},
    {"kvm_vbxevent49", 630},
    {"kvm_vbxevent50", 631},
    {"kvm_vkeytoitem", 632},
    {"kvm_vscroll", 633},
    {"kvm_vscrollclipboard", 634},
    {"kvm_windowposchanged", 635},
    {"kvm_windowposchanging", 636},
    {"kvm_wininichange", 637},
};

// Pool of argument records, each with type code, by-reference flag and name, found by position
// from the first field of kSysEvtDecls. Events with the same argument list share one run: entry 6,
// a dragobject named source, serves kvm_bndragdrop, kvm_dragdrop and many others, so editing it
// changes them all. Equal names may still need separate runs: left, top, right and bottom are by
// reference from 13 but by value from 117. Inserting or removing an entry shifts the ones behind
// it, and each first value past that point has to follow.
const SysEvtArg kSysEvtArgs[252] = {
    {7, 0, "activate"},  /* boolean */
    {6, 1, "buffer"},  /* string */
    {7, 0, "check"},  /* boolean */
    {7, 0, "state"},  /* boolean */
    {9, 0, "style"},  /* unsignedinteger */
    {7, 0, "redraw"},  /* boolean */
    {16484, 0, "source"},  /* dragobject */
    {6, 0, "newitem"},  /* string */
    {10, 0, "index"},  /* unsignedlong */
    {10, 0, "attributes"},  /* unsignedlong */
    {6, 0, "filespec"},  /* string */
    {10, 0, "index"},  /* unsignedlong */
    {6, 0, "find"},  /* string */
    {2, 1, "left"},  /* long */
    {2, 1, "top"},  /* long */
    {2, 1, "right"},  /* long */
    {2, 1, "bottom"},  /* long */
    {10, 0, "index"},  /* unsignedlong */
    {6, 1, "buffer"},  /* string */
    {10, 0, "index"},  /* unsignedlong */
    {6, 0, "newitem"},  /* string */
    {10, 0, "limit"},  /* unsignedlong */
    {1, 0, "index"},  /* integer */
    {10, 0, "index"},  /* unsignedlong */
    {6, 0, "select"},  /* string */
    {1, 0, "start"},  /* integer */
    {1, 0, "end"},  /* integer */
    {7, 0, "extended"},  /* boolean */
    {10, 0, "index"},  /* unsignedlong */
    {2, 0, "data"},  /* long */
    {10, 0, "index"},  /* unsignedlong */
    {2, 0, "newheight"},  /* long */
    {7, 0, "show"},  /* boolean */
    {2, 0, "hwndremove"},  /* long */
    {2, 0, "hwndnext"},  /* long */
    {18, 0, "key"},  /* character */
    {18, 0, "key"},  /* character */
    {1, 0, "caretpos"},  /* integer */
    {2, 0, "hwndlistbox"},  /* long */
    {2, 0, "hwndchild"},  /* long */
    {9, 0, "childid"},  /* unsignedinteger */
    {9, 0, "notificationcode"},  /* unsignedinteger */
    {10, 0, "device"},  /* unsignedlong */
    {2, 0, "status"},  /* long */
    {10, 0, "compactratio"},  /* unsignedlong */
    {10, 0, "childid"},  /* unsignedlong */
    {2, 0, "compareitemstruct"},  /* long */
    {2, 0, "hdc"},  /* long */
    {2, 0, "hwndchild"},  /* long */
    {1, 0, "type"},  /* integer */
    {10, 0, "wparam"},  /* unsignedlong */
    {2, 0, "lparam"},  /* long */
    {10, 0, "childid"},  /* unsignedlong */
    {2, 0, "deleteitemstruct"},  /* long */
    {6, 0, "devicename"},  /* string */
    {10, 0, "childid"},  /* unsignedlong */
    {2, 0, "drawitemstruct"},  /* long */
    {2, 0, "handle"},  /* long */
    {2, 0, "row"},  /* long */
    {2, 0, "actionreturncode"},  /* long */
    {16517, 0, "rzo"},  /* rzobject */
    {2, 0, "row"},  /* long */
    {16517, 0, "rzo"},  /* rzobject */
    {2, 0, "row"},  /* long */
    {16517, 0, "rzo"},  /* rzobject */
    {6, 0, "data"},  /* string */
    {2, 0, "sqldbcode"},  /* long */
    {6, 0, "sqlerrtext"},  /* string */
    {6, 0, "sqlsyntax"},  /* string */
    {16398, 0, "buffer"},  /* rzbuffer */
    {2, 0, "row"},  /* long */
    {16484, 0, "source"},  /* dragobject */
    {2, 0, "row"},  /* long */
    {16517, 0, "rzo"},  /* rzobject */
    {2, 0, "scrollpos"},  /* long */
    {1, 0, "pane"},  /* integer */
    {16426, 0, "key"},  /* keycode */
    {10, 0, "keyflags"},  /* unsignedlong */
    {1, 0, "xpos"},  /* integer */
    {1, 0, "ypos"},  /* integer */
    {2, 0, "row"},  /* long */
    {16517, 0, "rzo"},  /* rzobject */
    {6, 0, "text"},  /* string */
    {2, 0, "pagesprinted"},  /* long */
    {2, 0, "pagenumber"},  /* long */
    {2, 0, "copy"},  /* long */
    {2, 0, "pagesmax"},  /* long */
    {10, 0, "sizetype"},  /* unsignedlong */
    {1, 0, "newwidth"},  /* integer */
    {1, 0, "newheight"},  /* integer */
    {2, 0, "rowcount"},  /* long */
    {2, 0, "row"},  /* long */
    {2, 0, "currentrow"},  /* long */
    {2, 0, "currentrow"},  /* long */
    {2, 0, "newrow"},  /* long */
    {16463, 0, "request"},  /* sqlpreviewfunction */
    {16462, 0, "sqltype"},  /* sqlpreviewtype */
    {6, 0, "sqlsyntax"},  /* string */
    {16398, 0, "buffer"},  /* rzbuffer */
    {2, 0, "row"},  /* long */
    {2, 0, "rowsinserted"},  /* long */
    {2, 0, "rowsupdated"},  /* long */
    {2, 0, "rowsdeleted"},  /* long */
    {2, 0, "scrollpos"},  /* long */
    {7, 0, "addeol"},  /* boolean */
    {10, 0, "line"},  /* unsignedlong */
    {6, 1, "buffer"},  /* string */
    {10, 0, "character"},  /* unsignedlong */
    {10, 0, "line"},  /* unsignedlong */
    {2, 0, "vertical"},  /* long */
    {2, 0, "horizontal"},  /* long */
    {7, 0, "canundo"},  /* boolean */
    {6, 0, "replace"},  /* string */
    {10, 0, "scroll"},  /* unsignedlong */
    {7, 0, "modified"},  /* boolean */
    {18, 0, "password"},  /* character */
    {7, 0, "readonly"},  /* boolean */
    {2, 0, "left"},  /* long */
    {2, 0, "top"},  /* long */
    {2, 0, "right"},  /* long */
    {2, 0, "bottom"},  /* long */
    {2, 0, "start"},  /* long */
    {2, 0, "end"},  /* long */
    {10, 0, "count"},  /* unsignedlong */
    {2, 0, "tabarrayptr"},  /* long */
    {2, 0, "wordbreakproc"},  /* long */
    {7, 0, "enable"},  /* boolean */
    {7, 0, "endsession"},  /* boolean */
    {7, 0, "logoff"},  /* boolean */
    {10, 0, "source"},  /* unsignedlong */
    {2, 0, "hwnddialog"},  /* long */
    {2, 0, "hdc"},  /* long */
    {2, 0, "minmaxinfo"},  /* long */
    {9, 0, "scrollcode"},  /* unsignedinteger */
    {1, 0, "scrollpos"},  /* integer */
    {2, 0, "hwndviewer"},  /* long */
    {9, 0, "scrollcode"},  /* unsignedinteger */
    {1, 0, "scrollpos"},  /* integer */
    {2, 0, "hwndfocus"},  /* long */
    {2, 0, "data"},  /* long */
    {2, 0, "hmenu"},  /* long */
    {2, 0, "hmenu"},  /* long */
    {9, 0, "index"},  /* unsignedinteger */
    {7, 0, "systemmenu"},  /* boolean */
    {10, 0, "index"},  /* unsignedlong */
    {2, 1, "left"},  /* long */
    {2, 1, "top"},  /* long */
    {2, 1, "right"},  /* long */
    {2, 1, "bottom"},  /* long */
    {10, 0, "count"},  /* unsignedlong */
    {2, 0, "itemarrayptr"},  /* long */
    {16484, 0, "source"},  /* dragobject */
    {10, 0, "index"},  /* unsignedlong */
    {16484, 0, "source"},  /* dragobject */
    {1, 0, "index"},  /* integer */
    {7, 0, "select"},  /* boolean */
    {9, 0, "first"},  /* unsignedinteger */
    {9, 0, "last"},  /* unsignedinteger */
    {10, 0, "index"},  /* unsignedlong */
    {7, 0, "scroll"},  /* boolean */
    {10, 0, "newwidth"},  /* unsignedlong */
    {10, 0, "extent"},  /* unsignedlong */
    {10, 0, "index"},  /* unsignedlong */
    {9, 0, "newheight"},  /* unsignedinteger */
    {7, 0, "select"},  /* boolean */
    {10, 0, "index"},  /* unsignedlong */
    {10, 0, "flags"},  /* unsignedlong */
    {1, 0, "xpos"},  /* integer */
    {1, 0, "ypos"},  /* integer */
    {1, 0, "column"},  /* integer */
    {1, 0, "index"},  /* integer */
    {6, 0, "newlabel"},  /* string */
    {1, 0, "index"},  /* integer */
    {7, 0, "focuschange"},  /* boolean */
    {7, 0, "hasfocus"},  /* boolean */
    {7, 0, "selectionchange"},  /* boolean */
    {7, 0, "selected"},  /* boolean */
    {7, 0, "otherchange"},  /* boolean */
    {1, 0, "index1"},  /* integer */
    {1, 0, "index2"},  /* integer */
    {1, 0, "column"},  /* integer */
    {10, 0, "childid"},  /* unsignedlong */
    {2, 0, "measureitemstruct"},  /* long */
    {9, 0, "key"},  /* unsignedinteger */
    {9, 0, "type"},  /* unsignedinteger */
    {2, 0, "hmenu"},  /* long */
    {9, 0, "itemid"},  /* unsignedinteger */
    {9, 0, "flags"},  /* unsignedinteger */
    {2, 0, "hmenu"},  /* long */
    {2, 0, "hwndtoplevel"},  /* long */
    {9, 0, "hittestcode"},  /* unsignedinteger */
    {9, 0, "message"},  /* unsignedinteger */
    {1, 0, "xpos"},  /* integer */
    {1, 0, "ypos"},  /* integer */
    {7, 0, "active"},  /* boolean */
    {7, 0, "calcvalidrects"},  /* boolean */
    {2, 0, "nccalcsize"},  /* long */
    {2, 0, "createstruct"},  /* long */
    {10, 0, "hittestcode"},  /* unsignedlong */
    {1, 0, "xpos"},  /* integer */
    {1, 0, "ypos"},  /* integer */
    {2, 0, "hwndviewer"},  /* long */
    {2, 0, "paintstruct"},  /* long */
    {2, 0, "hwndrealize"},  /* long */
    {10, 0, "source"},  /* unsignedlong */
    {7, 0, "logoff"},  /* boolean */
    {10, 0, "exitcode"},  /* unsignedlong */
    {10, 0, "format"},  /* unsignedlong */
    {6, 0, "filename"},  /* string */
    {6, 0, "fieldname"},  /* string */
    {2, 0, "currentpage"},  /* long */
    {2, 0, "totalpages"},  /* long */
    {2, 0, "currentrow"},  /* long */
    {1, 0, "scrollpos"},  /* integer */
    {2, 0, "hwnd"},  /* long */
    {9, 0, "hittestcode"},  /* unsignedinteger */
    {9, 0, "message"},  /* unsignedinteger */
    {2, 0, "hfont"},  /* long */
    {7, 0, "redraw"},  /* boolean */
    {7, 0, "redraw"},  /* boolean */
    {7, 0, "show"},  /* boolean */
    {2, 0, "status"},  /* long */
    {2, 0, "hwndviewer"},  /* long */
    {2, 0, "handletorect"},  /* long */
    {10, 0, "jobstatus"},  /* unsignedlong */
    {9, 0, "jobsleft"},  /* unsignedinteger */
    {10, 0, "commandtype"},  /* unsignedlong */
    {1, 0, "xpos"},  /* integer */
    {1, 0, "ypos"},  /* integer */
    {10, 0, "error"},  /* unsignedlong */
    {1, 0, "oldindex"},  /* integer */
    {1, 0, "newindex"},  /* integer */
    {16484, 0, "source"},  /* dragobject */
    {2, 0, "handle"},  /* long */
    {2, 0, "handle"},  /* long */
    {6, 0, "newtext"},  /* string */
    {2, 0, "oldhandle"},  /* long */
    {2, 0, "newhandle"},  /* long */
    {2, 0, "handle1"},  /* long */
    {2, 0, "handle2"},  /* long */
    {9, 0, "key"},  /* unsignedinteger */
    {9, 0, "caretpos"},  /* unsignedinteger */
    {2, 0, "hwndlistbox"},  /* long */
    {2, 0, "hwndafter"},  /* long */
    {2, 0, "xpos"},  /* long */
    {2, 0, "ypos"},  /* long */
    {2, 0, "newwidth"},  /* long */
    {2, 0, "newheight"},  /* long */
    {10, 0, "flags"},  /* unsignedlong */
    {6, 0, "section"},  /* string */
    {2, 0, "dispid"},  /* long */
    {6, 0, "action"},  /* string */
};

// Each row gives the number of arguments and the position of the first one in kSysEvtArgs; the
// trailing number is the event's id. For kvm_cbgetlbtext, id 34, the row {2, 17} means entries 17
// and 18: index, an unsignedlong by value, then buffer, a string by reference. Argument 2 is past
// the count, so FN_LookupEventDecl answers zeros and a null name. Events without arguments, and
// the reserved id 649, are {0, 0}; that 0 doesn't refer to entry 0, as the count is tested before
// first is used. A dropped row would give later ids their neighbour's arguments.
const SysEvtDecl kSysEvtDecls[FN_SYSEVT_COUNT] = {
    {0, 0},  /* 0 */
    {1, 0},  /* 1 */
    {1, 1},  /* 2 */
    {0, 0},  /* 3 */
    {0, 0},  /* 4 */
    {1, 2},  /* 5 */
    {1, 3},  /* 6 */
    {2, 4},  /* 7 */
    {0, 0},  /* 8 */
    {0, 0},  /* 9 */
    {0, 0},  /* 10 */
    {1, 6},  /* 11 */
    {1, 6},  /* 12 */
    {1, 6},  /* 13 */
    {1, 6},  /* 14 */
    {0, 0},  /* 15 */
    {0, 0},  /* 16 */
    {0, 0},  /* 17 */
    {0, 0},  /* 18 */
    {0, 0},  /* 19 */
    {0, 0},  /* 20 */
    {1, 7},  /* 21 */
    {1, 8},  /* 22 */
    {2, 9},  /* 23 */
    {2, 11},  /* 24 */
    {2, 11},  /* 25 */
    {0, 0},  /* 26 */
    {0, 0},  /* 27 */
    {4, 13},  /* 28 */
    {0, 0},  /* 29 */
    {0, 0},  /* 30 */
    {0, 0},  /* 31 */
    {1, 8},  /* 32 */
    {1, 8},  /* 33 */
    {2, 17},  /* 34 */
    {1, 8},  /* 35 */
    {2, 19},  /* 36 */
    {1, 21},  /* 37 */
    {0, 0},  /* 38 */
    {0, 0},  /* 39 */
    {0, 0},  /* 40 */
    {1, 6},  /* 41 */
    {1, 6},  /* 42 */
    {1, 6},  /* 43 */
    {1, 6},  /* 44 */
    {0, 0},  /* 45 */
    {0, 0},  /* 46 */
    {0, 0},  /* 47 */
    {0, 0},  /* 48 */
    {0, 0},  /* 49 */
    {0, 0},  /* 50 */
    {0, 0},  /* 51 */
    {0, 0},  /* 52 */
    {1, 22},  /* 53 */
    {0, 0},  /* 54 */
    {0, 0},  /* 55 */
    {0, 0},  /* 56 */
    {0, 0},  /* 57 */
    {2, 23},  /* 58 */
    {1, 8},  /* 59 */
    {2, 25},  /* 60 */
    {1, 27},  /* 61 */
    {2, 28},  /* 62 */
    {2, 30},  /* 63 */
    {1, 32},  /* 64 */
    {2, 33},  /* 65 */
    {1, 35},  /* 66 */
    {3, 36},  /* 67 */
    {0, 0},  /* 68 */
    {0, 0},  /* 69 */
    {0, 0},  /* 70 */
    {0, 0},  /* 71 */
    {3, 39},  /* 72 */
    {2, 42},  /* 73 */
    {1, 44},  /* 74 */
    {2, 45},  /* 75 */
    {0, 0},  /* 76 */
    {0, 0},  /* 77 */
    {3, 47},  /* 78 */
    {2, 50},  /* 79 */
    {2, 50},  /* 80 */
    {2, 50},  /* 81 */
    {2, 50},  /* 82 */
    {2, 50},  /* 83 */
    {2, 50},  /* 84 */
    {2, 50},  /* 85 */
    {2, 50},  /* 86 */
    {2, 50},  /* 87 */
    {2, 50},  /* 88 */
    {2, 50},  /* 89 */
    {2, 50},  /* 90 */
    {2, 50},  /* 91 */
    {2, 50},  /* 92 */
    {2, 50},  /* 93 */
    {2, 50},  /* 94 */
    {2, 50},  /* 95 */
    {2, 50},  /* 96 */
    {2, 50},  /* 97 */
    {2, 50},  /* 98 */
    {2, 50},  /* 99 */
    {2, 50},  /* 100 */
    {2, 50},  /* 101 */
    {2, 50},  /* 102 */
    {2, 50},  /* 103 */
    {2, 50},  /* 104 */
    {2, 50},  /* 105 */
    {2, 50},  /* 106 */
    {2, 50},  /* 107 */
    {2, 50},  /* 108 */
    {2, 50},  /* 109 */
    {2, 50},  /* 110 */
    {2, 50},  /* 111 */
    {2, 50},  /* 112 */
    {2, 50},  /* 113 */
    {2, 50},  /* 114 */
    {2, 50},  /* 115 */
    {2, 50},  /* 116 */
    {2, 50},  /* 117 */
    {2, 50},  /* 118 */
    {2, 50},  /* 119 */
    {2, 50},  /* 120 */
    {2, 50},  /* 121 */
    {2, 50},  /* 122 */
    {2, 50},  /* 123 */
    {2, 50},  /* 124 */
    {2, 50},  /* 125 */
    {2, 50},  /* 126 */
    {2, 50},  /* 127 */
    {2, 50},  /* 128 */
    {2, 50},  /* 129 */
    {2, 50},  /* 130 */
    {2, 50},  /* 131 */
    {2, 50},  /* 132 */
    {2, 50},  /* 133 */
    {2, 50},  /* 134 */
    {2, 50},  /* 135 */
    {2, 50},  /* 136 */
    {2, 50},  /* 137 */
    {2, 50},  /* 138 */
    {2, 50},  /* 139 */
    {2, 50},  /* 140 */
    {2, 50},  /* 141 */
    {2, 50},  /* 142 */
    {2, 50},  /* 143 */
    {2, 50},  /* 144 */
    {2, 50},  /* 145 */
    {2, 50},  /* 146 */
    {2, 50},  /* 147 */
    {2, 50},  /* 148 */
    {2, 50},  /* 149 */
    {2, 50},  /* 150 */
    {2, 50},  /* 151 */
    {2, 50},  /* 152 */
    {2, 50},  /* 153 */
    {0, 0},  /* 154 */
    {0, 0},  /* 155 */
    {0, 0},  /* 156 */
    {0, 0},  /* 157 */
    {0, 0},  /* 158 */
    {0, 0},  /* 159 */
    {0, 0},  /* 160 */
    {0, 0},  /* 161 */
    {0, 0},  /* 162 */
    {0, 0},  /* 163 */
    {0, 0},  /* 164 */
    {1, 35},  /* 165 */
    {2, 52},  /* 166 */
    {0, 0},  /* 167 */
    {0, 0},  /* 168 */
    {1, 54},  /* 169 */
    {1, 6},  /* 170 */
    {1, 6},  /* 171 */
    {1, 6},  /* 172 */
    {1, 6},  /* 173 */
    {0, 0},  /* 174 */
    {2, 55},  /* 175 */
    {1, 57},  /* 176 */
    {0, 0},  /* 177 */
    {0, 0},  /* 178 */
    {0, 0},  /* 179 */
    {3, 58},  /* 180 */
    {2, 61},  /* 181 */
    {3, 63},  /* 182 */
    {5, 66},  /* 183 */
    {3, 71},  /* 184 */
    {1, 6},  /* 185 */
    {1, 6},  /* 186 */
    {3, 71},  /* 187 */
    {0, 0},  /* 188 */
    {0, 0},  /* 189 */
    {2, 74},  /* 190 */
    {3, 63},  /* 191 */
    {2, 61},  /* 192 */
    {3, 63},  /* 193 */
    {2, 76},  /* 194 */
    {0, 0},  /* 195 */
    {4, 78},  /* 196 */
    {4, 78},  /* 197 */
    {4, 78},  /* 198 */
    {1, 82},  /* 199 */
    {4, 78},  /* 200 */
    {1, 83},  /* 201 */
    {0, 0},  /* 202 */
    {2, 84},  /* 203 */
    {1, 86},  /* 204 */
    {0, 0},  /* 205 */
    {4, 78},  /* 206 */
    {4, 78},  /* 207 */
    {4, 78},  /* 208 */
    {3, 87},  /* 209 */
    {1, 90},  /* 210 */
    {1, 91},  /* 211 */
    {0, 0},  /* 212 */
    {1, 92},  /* 213 */
    {2, 93},  /* 214 */
    {0, 0},  /* 215 */
    {5, 95},  /* 216 */
    {0, 0},  /* 217 */
    {0, 0},  /* 218 */
    {0, 0},  /* 219 */
    {3, 100},  /* 220 */
    {0, 0},  /* 221 */
    {1, 103},  /* 222 */
    {0, 0},  /* 223 */
    {0, 0},  /* 224 */
    {0, 0},  /* 225 */
    {0, 0},  /* 226 */
    {0, 0},  /* 227 */
    {0, 0},  /* 228 */
    {1, 104},  /* 229 */
    {0, 0},  /* 230 */
    {0, 0},  /* 231 */
    {2, 105},  /* 232 */
    {0, 0},  /* 233 */
    {0, 0},  /* 234 */
    {0, 0},  /* 235 */
    {4, 13},  /* 236 */
    {0, 0},  /* 237 */
    {0, 0},  /* 238 */
    {0, 0},  /* 239 */
    {1, 21},  /* 240 */
    {1, 107},  /* 241 */
    {1, 108},  /* 242 */
    {1, 107},  /* 243 */
    {2, 109},  /* 244 */
    {2, 111},  /* 245 */
    {1, 113},  /* 246 */
    {0, 0},  /* 247 */
    {1, 57},  /* 248 */
    {1, 114},  /* 249 */
    {1, 115},  /* 250 */
    {1, 116},  /* 251 */
    {4, 117},  /* 252 */
    {4, 117},  /* 253 */
    {2, 121},  /* 254 */
    {2, 123},  /* 255 */
    {0, 0},  /* 256 */
    {1, 125},  /* 257 */
    {0, 0},  /* 258 */
    {1, 126},  /* 259 */
    {0, 0},  /* 260 */
    {1, 6},  /* 261 */
    {1, 6},  /* 262 */
    {1, 6},  /* 263 */
    {1, 6},  /* 264 */
    {2, 127},  /* 265 */
    {0, 0},  /* 266 */
    {0, 0},  /* 267 */
    {0, 0},  /* 268 */
    {0, 0},  /* 269 */
    {0, 0},  /* 270 */
    {0, 0},  /* 271 */
    {2, 129},  /* 272 */
    {0, 0},  /* 273 */
    {0, 0},  /* 274 */
    {1, 131},  /* 275 */
    {0, 0},  /* 276 */
    {0, 0},  /* 277 */
    {0, 0},  /* 278 */
    {1, 132},  /* 279 */
    {1, 1},  /* 280 */
    {0, 0},  /* 281 */
    {0, 0},  /* 282 */
    {0, 0},  /* 283 */
    {0, 0},  /* 284 */
    {0, 0},  /* 285 */
    {2, 133},  /* 286 */
    {3, 135},  /* 287 */
    {1, 131},  /* 288 */
    {2, 138},  /* 289 */
    {1, 140},  /* 290 */
    {3, 141},  /* 291 */
    {2, 76},  /* 292 */
    {2, 76},  /* 293 */
    {0, 0},  /* 294 */
    {1, 7},  /* 295 */
    {1, 8},  /* 296 */
    {2, 9},  /* 297 */
    {2, 11},  /* 298 */
    {2, 11},  /* 299 */
    {0, 0},  /* 300 */
    {0, 0},  /* 301 */
    {0, 0},  /* 302 */
    {0, 0},  /* 303 */
    {1, 8},  /* 304 */
    {1, 8},  /* 305 */
    {5, 144},  /* 306 */
    {1, 8},  /* 307 */
    {0, 0},  /* 308 */
    {2, 149},  /* 309 */
    {2, 17},  /* 310 */
    {1, 8},  /* 311 */
    {0, 0},  /* 312 */
    {2, 19},  /* 313 */
    {1, 22},  /* 314 */
    {2, 151},  /* 315 */
    {1, 6},  /* 316 */
    {1, 6},  /* 317 */
    {2, 153},  /* 318 */
    {0, 0},  /* 319 */
    {0, 0},  /* 320 */
    {0, 0},  /* 321 */
    {1, 22},  /* 322 */
    {0, 0},  /* 323 */
    {0, 0},  /* 324 */
    {2, 23},  /* 325 */
    {3, 155},  /* 326 */
    {2, 158},  /* 327 */
    {1, 160},  /* 328 */
    {1, 8},  /* 329 */
    {1, 161},  /* 330 */
    {2, 28},  /* 331 */
    {2, 162},  /* 332 */
    {2, 164},  /* 333 */
    {2, 123},  /* 334 */
    {1, 8},  /* 335 */
    {3, 166},  /* 336 */
    {3, 166},  /* 337 */
    {3, 166},  /* 338 */
    {3, 166},  /* 339 */
    {1, 22},  /* 340 */
    {1, 22},  /* 341 */
    {1, 22},  /* 342 */
    {1, 22},  /* 343 */
    {1, 169},  /* 344 */
    {0, 0},  /* 345 */
    {1, 22},  /* 346 */
    {1, 22},  /* 347 */
    {2, 153},  /* 348 */
    {1, 6},  /* 349 */
    {1, 6},  /* 350 */
    {2, 153},  /* 351 */
    {2, 170},  /* 352 */
    {0, 0},  /* 353 */
    {1, 22},  /* 354 */
    {6, 172},  /* 355 */
    {6, 172},  /* 356 */
    {2, 76},  /* 357 */
    {0, 0},  /* 358 */
    {1, 22},  /* 359 */
    {1, 22},  /* 360 */
    {0, 0},  /* 361 */
    {3, 178},  /* 362 */
    {3, 166},  /* 363 */
    {3, 166},  /* 364 */
    {3, 166},  /* 365 */
    {1, 0},  /* 366 */
    {0, 0},  /* 367 */
    {0, 0},  /* 368 */
    {0, 0},  /* 369 */
    {0, 0},  /* 370 */
    {0, 0},  /* 371 */
    {0, 0},  /* 372 */
    {0, 0},  /* 373 */
    {0, 0},  /* 374 */
    {0, 0},  /* 375 */
    {0, 0},  /* 376 */
    {2, 181},  /* 377 */
    {3, 183},  /* 378 */
    {3, 186},  /* 379 */
    {0, 0},  /* 380 */
    {0, 0},  /* 381 */
    {0, 0},  /* 382 */
    {0, 0},  /* 383 */
    {0, 0},  /* 384 */
    {0, 0},  /* 385 */
    {0, 0},  /* 386 */
    {0, 0},  /* 387 */
    {0, 0},  /* 388 */
    {0, 0},  /* 389 */
    {0, 0},  /* 390 */
    {0, 0},  /* 391 */
    {0, 0},  /* 392 */
    {0, 0},  /* 393 */
    {0, 0},  /* 394 */
    {0, 0},  /* 395 */
    {0, 0},  /* 396 */
    {0, 0},  /* 397 */
    {0, 0},  /* 398 */
    {0, 0},  /* 399 */
    {0, 0},  /* 400 */
    {0, 0},  /* 401 */
    {0, 0},  /* 402 */
    {0, 0},  /* 403 */
    {3, 189},  /* 404 */
    {3, 166},  /* 405 */
    {2, 192},  /* 406 */
    {1, 194},  /* 407 */
    {2, 195},  /* 408 */
    {1, 197},  /* 409 */
    {0, 0},  /* 410 */
    {2, 192},  /* 411 */
    {3, 198},  /* 412 */
    {3, 198},  /* 413 */
    {3, 198},  /* 414 */
    {3, 198},  /* 415 */
    {3, 198},  /* 416 */
    {3, 198},  /* 417 */
    {3, 198},  /* 418 */
    {0, 0},  /* 419 */
    {3, 198},  /* 420 */
    {3, 198},  /* 421 */
    {3, 198},  /* 422 */
    {0, 0},  /* 423 */
    {0, 0},  /* 424 */
    {0, 0},  /* 425 */
    {1, 6},  /* 426 */
    {1, 6},  /* 427 */
    {1, 6},  /* 428 */
    {1, 6},  /* 429 */
    {0, 0},  /* 430 */
    {0, 0},  /* 431 */
    {0, 0},  /* 432 */
    {0, 0},  /* 433 */
    {2, 50},  /* 434 */
    {1, 131},  /* 435 */
    {2, 201},  /* 436 */
    {1, 203},  /* 437 */
    {1, 203},  /* 438 */
    {2, 50},  /* 439 */
    {0, 0},  /* 440 */
    {0, 0},  /* 441 */
    {0, 0},  /* 442 */
    {1, 6},  /* 443 */
    {1, 6},  /* 444 */
    {1, 6},  /* 445 */
    {1, 6},  /* 446 */
    {0, 0},  /* 447 */
    {0, 0},  /* 448 */
    {0, 0},  /* 449 */
    {0, 0},  /* 450 */
    {0, 0},  /* 451 */
    {0, 0},  /* 452 */
    {2, 204},  /* 453 */
    {0, 0},  /* 454 */
    {0, 0},  /* 455 */
    {0, 0},  /* 456 */
    {1, 206},  /* 457 */
    {3, 166},  /* 458 */
    {3, 166},  /* 459 */
    {3, 166},  /* 460 */
    {0, 0},  /* 461 */
    {0, 0},  /* 462 */
    {1, 207},  /* 463 */
    {0, 0},  /* 464 */
    {1, 6},  /* 465 */
    {1, 6},  /* 466 */
    {1, 6},  /* 467 */
    {1, 6},  /* 468 */
    {1, 208},  /* 469 */
    {1, 209},  /* 470 */
    {0, 0},  /* 471 */
    {0, 0},  /* 472 */
    {0, 0},  /* 473 */
    {3, 210},  /* 474 */
    {3, 210},  /* 475 */
    {0, 0},  /* 476 */
    {0, 0},  /* 477 */
    {0, 0},  /* 478 */
    {1, 6},  /* 479 */
    {1, 6},  /* 480 */
    {1, 6},  /* 481 */
    {1, 6},  /* 482 */
    {0, 0},  /* 483 */
    {0, 0},  /* 484 */
    {0, 0},  /* 485 */
    {0, 0},  /* 486 */
    {0, 0},  /* 487 */
    {0, 0},  /* 488 */
    {0, 0},  /* 489 */
    {1, 213},  /* 490 */
    {1, 213},  /* 491 */
    {0, 0},  /* 492 */
    {3, 214},  /* 493 */
    {0, 0},  /* 494 */
    {2, 217},  /* 495 */
    {1, 219},  /* 496 */
    {1, 82},  /* 497 */
    {2, 220},  /* 498 */
    {3, 87},  /* 499 */
    {2, 222},  /* 500 */
    {0, 0},  /* 501 */
    {2, 224},  /* 502 */
    {1, 35},  /* 503 */
    {0, 0},  /* 504 */
    {3, 226},  /* 505 */
    {1, 35},  /* 506 */
    {2, 76},  /* 507 */
    {2, 76},  /* 508 */
    {1, 229},  /* 509 */
    {0, 0},  /* 510 */
    {1, 22},  /* 511 */
    {1, 22},  /* 512 */
    {2, 153},  /* 513 */
    {1, 6},  /* 514 */
    {1, 6},  /* 515 */
    {2, 153},  /* 516 */
    {0, 0},  /* 517 */
    {2, 76},  /* 518 */
    {0, 0},  /* 519 */
    {1, 22},  /* 520 */
    {1, 22},  /* 521 */
    {2, 230},  /* 522 */
    {2, 230},  /* 523 */
    {0, 0},  /* 524 */
    {0, 0},  /* 525 */
    {0, 0},  /* 526 */
    {1, 57},  /* 527 */
    {1, 57},  /* 528 */
    {1, 57},  /* 529 */
    {1, 57},  /* 530 */
    {1, 57},  /* 531 */
    {1, 57},  /* 532 */
    {2, 232},  /* 533 */
    {1, 6},  /* 534 */
    {1, 6},  /* 535 */
    {2, 232},  /* 536 */
    {2, 234},  /* 537 */
    {0, 0},  /* 538 */
    {1, 57},  /* 539 */
    {1, 57},  /* 540 */
    {1, 57},  /* 541 */
    {1, 57},  /* 542 */
    {1, 57},  /* 543 */
    {2, 76},  /* 544 */
    {0, 0},  /* 545 */
    {1, 57},  /* 546 */
    {1, 57},  /* 547 */
    {2, 236},  /* 548 */
    {2, 236},  /* 549 */
    {0, 0},  /* 550 */
    {2, 238},  /* 551 */
    {0, 0},  /* 552 */
    {1, 6},  /* 553 */
    {1, 6},  /* 554 */
    {1, 6},  /* 555 */
    {1, 6},  /* 556 */
    {0, 0},  /* 557 */
    {0, 0},  /* 558 */
    {0, 0},  /* 559 */
    {0, 0},  /* 560 */
    {0, 0},  /* 561 */
    {0, 0},  /* 562 */
    {0, 0},  /* 563 */
    {0, 0},  /* 564 */
    {0, 0},  /* 565 */
    {0, 0},  /* 566 */
    {0, 0},  /* 567 */
    {0, 0},  /* 568 */
    {0, 0},  /* 569 */
    {0, 0},  /* 570 */
    {0, 0},  /* 571 */
    {0, 0},  /* 572 */
    {0, 0},  /* 573 */
    {0, 0},  /* 574 */
    {0, 0},  /* 575 */
    {0, 0},  /* 576 */
    {0, 0},  /* 577 */
    {0, 0},  /* 578 */
    {0, 0},  /* 579 */
    {0, 0},  /* 580 */
    {0, 0},  /* 581 */
    {0, 0},  /* 582 */
    {0, 0},  /* 583 */
    {0, 0},  /* 584 */
    {0, 0},  /* 585 */
    {0, 0},  /* 586 */
    {0, 0},  /* 587 */
    {0, 0},  /* 588 */
    {0, 0},  /* 589 */
    {0, 0},  /* 590 */
    {0, 0},  /* 591 */
    {0, 0},  /* 592 */
    {0, 0},  /* 593 */
    {0, 0},  /* 594 */
    {0, 0},  /* 595 */
    {0, 0},  /* 596 */
    {0, 0},  /* 597 */
    {0, 0},  /* 598 */
    {0, 0},  /* 599 */
    {0, 0},  /* 600 */
    {0, 0},  /* 601 */
    {0, 0},  /* 602 */
    {0, 0},  /* 603 */
    {0, 0},  /* 604 */
    {0, 0},  /* 605 */
    {0, 0},  /* 606 */
    {0, 0},  /* 607 */
    {0, 0},  /* 608 */
    {0, 0},  /* 609 */
    {0, 0},  /* 610 */
    {0, 0},  /* 611 */
    {0, 0},  /* 612 */
    {0, 0},  /* 613 */
    {0, 0},  /* 614 */
    {0, 0},  /* 615 */
    {0, 0},  /* 616 */
    {0, 0},  /* 617 */
    {0, 0},  /* 618 */
    {0, 0},  /* 619 */
    {0, 0},  /* 620 */
    {0, 0},  /* 621 */
    {0, 0},  /* 622 */
    {0, 0},  /* 623 */
    {0, 0},  /* 624 */
    {0, 0},  /* 625 */
    {0, 0},  /* 626 */
    {0, 0},  /* 627 */
    {0, 0},  /* 628 */
    {0, 0},  /* 629 */
    {0, 0},  /* 630 */
    {0, 0},  /* 631 */
    {3, 240},  /* 632 */
    {2, 133},  /* 633 */
    {3, 135},  /* 634 */
    {6, 243},  /* 635 */
    {6, 243},  /* 636 */
    {1, 249},  /* 637 */
    {0, 0},  /* 638 */
    {0, 0},  /* 639 */
    {0, 0},  /* 640 */
    {0, 0},  /* 641 */
    {0, 0},  /* 642 */
    {0, 0},  /* 643 */
    {2, 76},  /* 644 */
    {0, 0},  /* 645 */
    {0, 0},  /* 646 */
    {0, 0},  /* 647 */
    {1, 250},  /* 648 */
    {0, 0},  /* 649 */
    {0, 0},  /* 650 */
    {0, 0},  /* 651 */
    {0, 0},  /* 652 */
    {0, 0},  /* 653 */
    {0, 0},  /* 654 */
    {2, 192},  /* 655 */
    {2, 192},  /* 656 */
    {1, 22},  /* 657 */
    {1, 251},  /* 658 */
};
