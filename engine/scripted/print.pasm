; Printing a control from its scripts on the "KV PDF" printer, which the
; application makes the profile's default printer: once the window is
; open, the application's open event has dw_1 name its print file (modify:
; a definition loaded from its library image keeps none) and print without
; the cancel dialog (print(false)), names another print file and prints
; with the dialog (print()); each answer goes to the test (kv_rz_number).
; Then it closes the window.
group "rzprint.kvl" "a_print.apl"
global message message
global error error

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 1600
  init height = 400
  init dataobject = "d_emp"
endclass

class w_main : window
  init title = "Print"
  init width = 2400
  init height = 600
  control dw_1
  external function long lf_number(string as_what, double adb_value) library "kv_rzprobe.dll" alias "kv_rz_number"
  external function long lf_write_profile(string as_section, string as_key, string as_value) library "kernel32.dll" alias "WriteProfileStringA"
  function integer of_print()
    push_const_string "windows"
    copy_const_string 1
    push_const_string "device"
    copy_const_string 1
    push_const_string "KV PDF,kvpdf,FILE:"
    copy_const_string 1
    eventcall w_main.lf_write_profile, 3, 0, 0
    pop_n_times 3
    ; dw_1.modify("rowscriber.print.filename='nodialog.pdf'")
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_string "rowscriber.print.filename='nodialog.pdf'"
    copy_const_string 1
    dotfunccall dw_1.modify@378, 1, 0
    pop_pop
    ; dw_1.print(false)
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_bool false
    dotfunccall dw_1.print@300, 1, 0
    pop_pop
    push_const_string "nodialog"
    copy_const_string 1
    push_result
    cnv_int_to_double 1
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    ; dw_1.modify("rowscriber.print.filename='dialog.pdf'")
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_string "rowscriber.print.filename='dialog.pdf'"
    copy_const_string 1
    dotfunccall dw_1.modify@378, 1, 0
    pop_pop
    ; dw_1.print()
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.print@299, 0, 0
    pop
    push_const_string "dialog"
    copy_const_string 1
    push_result
    cnv_int_to_double 1
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    push_const_int 0
    return 1, 0
  end
endclass

class a_print : application
  external function string lf_library() library "kv_rzprobe.dll" alias "kv_rz_library"
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var_lv error
    push_const_string "error"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    local w_main lw_main
    eventcall a_print.lf_library, 0, 0, 0
    push_result
    push_func_class systemfunctions
    class_call 344, 1, 0
    pop
    push_local_var_rp lw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_local_var lw_main
    dotfunccall w_main.of_print, 0, 0
    pop
    push_local_var lw_main
    push_func_class systemfunctions
    class_call 12, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass
