; The demo application: a window whose Rowscriber shows the fruit table of
; the SQLite file kvdemo.db in the current directory. Its open event
; connects a transaction to the file, gives the control its source, ties the
; transaction to it, retrieves the rows, sorts them by price, highest first,
; and filters out those of 50 or less. A price edited in place (a click on
; the cell, the new price typed, Tab) is written back by the button
; "&Update", which updates the database and commits; "&Print" prints the
; rows to kvdemo.pdf on the "KV PDF" printer, "Save &CSV" saves them to
; kvdemo.csv as comma-separated values. The exit code, which
; the close event leaves in message.longparm, is 0 when every step answered
; as it should, else the number of the first step that did not.
group "kvdemo.kvl" "kvdemo.apl"
global message message
global error error
global transaction gt_demo
global w_demo gw_main
global long gl_failed

; The window's buttons; each asks the window to do its step.
class cb_update : commandbutton
  init text = "&Update"
  init x = 64
  init y = 32
  init width = 400
  init height = 96
  event long clicked()
    push_shared_var gw_main
    dotfunccall w_demo.of_update, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class cb_print : commandbutton
  init text = "&Print"
  init x = 512
  init y = 32
  init width = 400
  init height = 96
  event long clicked()
    push_shared_var gw_main
    dotfunccall w_demo.of_print, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class cb_save : commandbutton
  init text = "Save &CSV"
  init x = 960
  init y = 32
  init width = 400
  init height = 96
  event long clicked()
    push_shared_var gw_main
    dotfunccall w_demo.of_save, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

; A line of text that says what to do, in a lowered box (border style 5). A
; colour with bit 30 set is the window colour of the system, one with bit
; 25 the window-text colour, as a painted control stores them.
class sle_hint : singlelineedit
  init text = "Click a price, type a new one, Tab; then Update."
  init displayonly = true
  init border = true
  init borderstyle = 5
  init textcolor = 0x02000000
  init backcolor = 0x40000000
  init x = 64
  init y = 160
  init width = 1900
  init height = 96
endclass

class dw_rows : rowscriber
  init x = 64
  init y = 288
  init width = 1900
  init height = 1100
endclass

class w_demo : window
  init title = "Korvanthemis demo"
  init width = 2100
  init height = 1600
  control cb_update, cb_print, cb_save, sle_hint, dw_rows
  external function long lf_write_profile(string as_section, string as_key, string as_value) library "kernel32.dll" alias "WriteProfileStringA"
  ; Step ai_step answered ai_answer; the first whose answer is not ai_want
  ; is kept for the exit code.
  function long of_step(integer ai_step, integer ai_answer, integer ai_want)
    push_local_var ai_answer
    push_local_var ai_want
    eq_int
    jumptrue kept
    push_shared_var gl_failed
    push_const_long 0
    ne_long
    jumptrue kept
    push_shared_var_lv gl_failed
    push_local_var ai_step
    cnv_int_to_long 1
    assign_long 0
  kept:
    push_const_long 0
    return 1, 0
  end
  ; The transaction's sqlcode as the answer of step ai_step, which wants 0.
  function long of_sqlcode(integer ai_step)
    push_local_var ai_step
    push_shared_var gt_demo
    push_const_ref member transaction.sqlcode
    dot 0
    cnv_long_to_int 1
    push_const_int 0
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_const_long 0
    return 1, 0
  end
  ; Steps 1 to 8: the connection, the source, the rows sorted and filtered.
  event long open()
    push_shared_var_lv gt_demo
    push_const_string "transaction"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var gt_demo
    push_const_ref member transaction.dbms
    dot_lv 1
    push_const_string "SQLite"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_demo
    push_const_ref member transaction.database
    dot_lv 1
    push_const_string "kvdemo.db"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_demo
    dbstart
    push_const_int 1
    eventcall w_demo.of_sqlcode, 1, 0, 0
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    push_const_string "release 7;\nrowscriber(units=1 processing=0 color=16777215 print.documentname=\"Korvanthemis demo\" print.filename=\"kvdemo.pdf\")\nheader(height=24)\nsummary(height=0)\nfooter(height=0)\ndetail(height=24)\ntable(column=(type=long name=id dbname=\"id\" key=yes update=yes)\n column=(type=char(20) name=name dbname=\"name\" update=yes)\n column=(type=number name=price dbname=\"price\" update=yes)\n column=(type=long name=stock dbname=\"stock\" update=yes)\n retrieve=\"SELECT id, name, price, stock FROM fruit ORDER BY id\" update=\"fruit\" updatewhere=0)\ntext(band=header text=\"Id\" x=\"10\" y=\"2\" height=\"20\" width=\"50\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ntext(band=header text=\"Fruit\" x=\"70\" y=\"2\" height=\"20\" width=\"160\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ntext(band=header text=\"Price\" x=\"240\" y=\"2\" height=\"20\" width=\"100\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ntext(band=header text=\"Stock\" x=\"350\" y=\"2\" height=\"20\" width=\"80\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ncolumn(band=detail id=1 name=id x=\"10\" y=\"2\" height=\"20\" width=\"50\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ncolumn(band=detail id=2 name=name x=\"70\" y=\"2\" height=\"20\" width=\"160\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ncolumn(band=detail id=3 name=price tabsequence=10 x=\"240\" y=\"2\" height=\"20\" width=\"100\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\ncolumn(band=detail id=4 name=stock tabsequence=20 x=\"350\" y=\"2\" height=\"20\" width=\"80\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" color=\"0\")\n"
    copy_const_string 1
    dotfunccall dw_rows.create@359, 1, 0
    pop
    pop
    push_const_int 2
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    push_shared_var gt_demo
    dotfunccall dw_rows.settransobject@350, 1, 0
    pop
    pop
    push_const_int 3
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    ; Retrieve answers the number of rows, -1 when it fails.
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    dotfunccall dw_rows.retrieve@305, 0, 0
    pop
    push_const_int 4
    push_result
    push_const_long 0
    gt_long
    jumpfalse retrieved
    push_const_int 1
    jump retrieve_answered
  retrieved:
    push_const_int -1
  retrieve_answered:
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    push_const_string "price D"
    copy_const_string 1
    dotfunccall dw_rows.setsort@344, 1, 0
    pop
    pop
    push_const_int 5
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    dotfunccall dw_rows.sort@355, 0, 0
    pop
    push_const_int 6
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    push_const_string "price > 50"
    copy_const_string 1
    dotfunccall dw_rows.setfilter@329, 1, 0
    pop
    pop
    push_const_int 7
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    dotfunccall dw_rows.filter@233, 0, 0
    pop
    push_const_int 8
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_const_long 0
    return 1, 0
  end
  ; Steps 9 to 11: the edit taken, the database updated, committed.
  function long of_update()
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    dotfunccall dw_rows.accepttext@188, 0, 0
    pop
    push_const_int 9
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    dotfunccall dw_rows.update@356, 0, 0
    pop
    push_const_int 10
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_shared_var gt_demo
    dbcommit
    push_const_int 11
    eventcall w_demo.of_sqlcode, 1, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
  ; Step 12: the rows printed into kvdemo.pdf (the control's print file) on
  ; "KV PDF", which the demo makes the default printer of the profile, with
  ; the dialog that lets the user cancel the print while it runs.
  function long of_print()
    push_const_string "windows"
    copy_const_string 1
    push_const_string "device"
    copy_const_string 1
    push_const_string "KV PDF,kvpdf,FILE:"
    copy_const_string 1
    eventcall w_demo.lf_write_profile, 3, 0, 0
    pop
    pop
    pop
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    dotfunccall dw_rows.print@299, 0, 0
    pop
    push_const_int 12
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_const_long 0
    return 1, 0
  end
  ; Step 13: the rows shown saved as comma-separated values, texts quoted,
  ; lines ended by CR LF.
  ; UNFINISHED: saveas("kvdemo.csv", csv!, true), which writes the headings
  ; too, reaches the graph's saveas bound at an earlier slot of the control
  ; and fails; until the class table lets the control's own saveas win,
  ; the rows are saved through saveasascii, without headings.
  function long of_save()
    push_this
    push_const_ref member w_demo.dw_rows
    dot 0
    push_const_string "kvdemo.csv"
    copy_const_string 1
    push_const_string ","
    copy_const_string 1
    push_const_string "\""
    copy_const_string 1
    push_const_string "\x0d\x0a"
    copy_const_string 1
    dotfunccall dw_rows.saveasascii@314, 4, 0
    pop
    pop
    pop
    pop
    pop
    push_const_int 13
    push_result
    push_const_int 1
    eventcall w_demo.of_step, 3, 0, 0
    pop
    pop
    pop
    push_const_long 0
    return 1, 0
  end
  event long closequery()
    push_const_long 0
    return 1, 0
  end
  event long close()
    push_const_long 0
    return 1, 0
  end
  event long destroy()
    push_const_long 0
    return 1, 0
  end
endclass

class kvdemo : application
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    create_using 0
    assign_obinst 0
    push_shared_var_lv error
    push_const_string "error"
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    push_shared_var_rp gw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
  event long close()
    push_shared_var message
    push_const_ref member message.longparm
    dot_lv 1
    push_shared_var gl_failed
    assign_long 2
    push_const_long 0
    return 1, 0
  end
  event long destroy()
    push_const_long 0
    return 1, 0
  end
endclass
