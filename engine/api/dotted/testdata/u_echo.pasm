; A control's script object whose error event substitutes the error's
; number for the value that could not be read.
group "dotted.kvl" "u_echo.nvo"
class u_echo : nonvisualobject
  event long error(uint errornumber, string errortext, string errorwindowmenu, string errorobject, string errorscript, uint errorline, ref exceptionaction action, ref any returnvalue)
    push_local_argref_rp action
    push_const_enum 3, 16401
    assign_enum 1
    push_local_argref_rp returnvalue
    push_local_var errornumber
    assign_any 1, 8
    push_const_long 0
    return 1, 0
  end
endclass
