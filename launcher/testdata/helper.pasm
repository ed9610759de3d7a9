group "app.kvl" "u_helper.udo"
class u_helper : nonvisualobject
  function long of_runs()
    push_local_globref gl_runs
    return 1, 0
  end
endclass
