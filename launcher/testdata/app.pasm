; A small application: its class, a global and a helper group's class.
group "app.kvl" "kvapp.apl"
global long gl_runs
class kvapp : application
  event long open(string commandline)
    push_shared_var_lv gl_runs
    pop
    return 0, 0
  end
endclass
