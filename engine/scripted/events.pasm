; Script events of Rowscriber controls over the rows of a database: dw_1
; implements clicked, which hands its row and its object's node to the test
; (kv_rz_clicked), and rowfocuschanging, which reports its rows
; (kv_rz_rowfocuschanging) and answers 1 so that the row stays; dw_2
; implements only retrieverow. Both show the library entry "d_emp.rzo".
; The window's open event has the test attach the connections and plan
; the clicks (kv_rz_begin), then retrieves each control's rows through its
; retrieve method and reports the answers (kv_rz_retrieved); its close event
; has the test report the current rows and the notifications the window
; received (kv_rz_end).
group "rzevents.kvl" "a_events.apl"
global message message
global error error

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 1600
  init height = 400
  init dataobject = "d_emp"
  external function long lf_clicked(long al_row, ulong aul_node) library "kv_rzprobe.dll" alias "kv_rz_clicked"
  external function long lf_changing(long al_current, long al_new) library "kv_rzprobe.dll" alias "kv_rz_rowfocuschanging"
  event long clicked(integer xpos, integer ypos, long row, rzobject rzo)
    push_local_var row
    push_local_var rzo
    push_const_ref member extobject.handle
    dot 0
    push_const_ulong 0
    add_ulong
    eventcall dw_1.lf_clicked, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
  event long rowfocuschanging(long currentrow, long newrow)
    push_local_var currentrow
    push_local_var newrow
    eventcall dw_1.lf_changing, 2, 0, 0
    pop_pop
    push_const_long 1
    return 1, 0
  end
endclass

class dw_2 : rowscriber
  init x = 1700
  init y = 0
  init width = 400
  init height = 400
  init dataobject = "d_emp"
  external function long lf_row(long al_row) library "kv_rzprobe.dll" alias "kv_rz_retrieverow"
  event long retrieverow(long row)
    push_local_var row
    eventcall dw_2.lf_row, 1, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class w_main : window
  init title = "Events"
  init width = 2400
  init height = 600
  control dw_1, dw_2
  external function long lf_begin() library "kv_rzprobe.dll" alias "kv_rz_begin"
  external function long lf_end() library "kv_rzprobe.dll" alias "kv_rz_end"
  external function long lf_retrieved(long al_control, long al_answer) library "kv_rzprobe.dll" alias "kv_rz_retrieved"
  event long open()
    eventcall w_main.lf_begin, 0, 0, 0
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.retrieve@305, 0, 0
    pop
    push_const_long 1
    push_result
    eventcall w_main.lf_retrieved, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_2
    dot 0
    dotfunccall dw_2.retrieve@305, 0, 0
    pop
    push_const_long 2
    push_result
    eventcall w_main.lf_retrieved, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
  event long close()
    eventcall w_main.lf_end, 0, 0, 0
    push_const_long 0
    return 1, 0
  end
endclass

class a_events : application
  external function string lf_library() library "kv_rzprobe.dll" alias "kv_rz_library"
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
    local w_main lw_main
    eventcall a_events.lf_library, 0, 0, 0
    push_result
    push_func_class systemfunctions
    class_call 344, 1, 0
    pop
    push_local_var_rp lw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass
