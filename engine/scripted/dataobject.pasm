; A Rowscriber control whose data object names an entry of the session's
; libraries: the application's open event has the test's library written
; (kv_rz_library) and sets the library list to it before the window opens;
; the window's open event reports the engine windows then open
; (kv_rz_windows). The window's close ends the program.
group "rzdataobject.kvl" "a_dataobject.apl"
global message message
global error error

class dw_1 : rowscriber
  init x = 32
  init y = 32
  init width = 800
  init height = 400
  init dataobject = "d_emp"
endclass

class w_main : window
  init title = "DataObject"
  init width = 1200
  init height = 800
  control dw_1
  external function long lf_windows() library "kv_rzprobe.dll" alias "kv_rz_windows"
  event long open()
    eventcall w_main.lf_windows, 0, 0, 0
    push_const_long 0
    return 1, 0
  end
endclass

class a_dataobject : application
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
    eventcall a_dataobject.lf_library, 0, 0, 0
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
