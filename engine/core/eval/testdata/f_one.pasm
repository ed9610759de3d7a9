; A global function of a number that gives 1 whatever the number.
group "functions.kvl" "f_one.fun"
class f_one : function_object
  function double f_one(double ad_x)
    push_const_double 1
    return 1, 0
  end
endclass
