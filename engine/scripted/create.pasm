; The Create method of a Rowscriber control with the engine library: the
; window's open event calls Create with the syntax the test gives
; (kv_rz_syntax) and an errors variable, and reports the answer, the
; variable after it and the engine windows then open through kv_rz_report.
; The window's close ends the program.
group "rzcreate.kvl" "a_create.apl"
global message message
global error error

class dw_1 : rowscriber
  init x = 32
  init y = 32
  init width = 800
  init height = 400
endclass

class w_main : window
  init title = "Create"
  init width = 1200
  init height = 800
  control dw_1
  external function string lf_syntax() library "kv_rzprobe.dll" alias "kv_rz_syntax"
  external function long lf_report(string as_syntax, integer ai_answer, string as_errors) library "kv_rzprobe.dll" alias "kv_rz_report"
  function integer of_create(string as_syntax)
    local string ls_errors
    push_local_var_lv ls_errors
    push_const_string "untouched"
    copy_const_string 1
    assign_string 0
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_local_var as_syntax
    push_local_var_rp ls_errors
    dotfunccall dw_1.create@360, 2, 0
    pop_n_times 3
    push_local_var as_syntax
    push_result
    push_local_var ls_errors
    eventcall w_main.lf_report, 3, 0, 0
    pop
    push_const_int 0
    return 1, 0
  end
  event long open()
    eventcall w_main.lf_syntax, 0, 0, 0
    push_result
    eventcall w_main.of_create, 1, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class a_create : application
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
    push_local_var_rp lw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass
