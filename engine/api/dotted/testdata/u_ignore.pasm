; A control's script object whose error event ignores the failure.
group "dotted.kvl" "u_ignore.nvo"
class u_ignore : nonvisualobject
  event long error(uint errornumber, string errortext, string errorwindowmenu, string errorobject, string errorscript, uint errorline, ref exceptionaction action, ref any returnvalue)
    push_local_argref_rp action
    push_const_enum 1, 16401
    assign_enum 1
    push_const_long 0
    return 1, 0
  end
endclass
