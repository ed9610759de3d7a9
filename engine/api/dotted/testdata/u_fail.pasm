; A control's script object whose error event leaves the action at "fail".
group "dotted.kvl" "u_fail.nvo"
class u_fail : nonvisualobject
  event long error(uint errornumber, string errortext, string errorwindowmenu, string errorobject, string errorscript, uint errorline, ref exceptionaction action, ref any returnvalue)
    push_const_long 0
    return 1, 0
  end
endclass
