# Strict warnings on the project's own targets only; third-party headers are
# included as system headers and stay out of -Werror.
function(rq_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
endfunction()
