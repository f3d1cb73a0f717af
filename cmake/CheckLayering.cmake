# The engine's layering, checked as a test: Engine/Core and Engine/Includes are the foundation and
# include nothing from above them (Engine/Runtime, Scene, Render, World, Anim, Agents, Wii, Game,
# Platform/Host). Includes of the platform's console stand-ins (Platform/OS, DVD...) are allowed.
#
# The includes that remain from before the rule are listed in cmake/LayeringExceptions.txt, one
# "file: included header" a line; the list only shrinks. A new include from above fails the test,
# naming the file and the header. A listed include that is gone is reported, so its line can go.
#
#   cmake -DROOT=<source dir> -P cmake/CheckLayering.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayering: give -DROOT=<source dir>")
endif()
file(STRINGS "${ROOT}/cmake/LayeringExceptions.txt" allowed REGEX "^[^#]")
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/Engine/Core/*.cpp" "${ROOT}/Engine/Core/*.h"
     "${ROOT}/Engine/Includes/*.cpp" "${ROOT}/Engine/Includes/*.h")
list(SORT files)
set(found "")
set(bad 0)
foreach(f ${files})
  file(STRINGS "${ROOT}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(header MATCHES "^(Engine/(Runtime|Scene|Render|World|Anim|Agents|Wii)|Game|Platform/Host)/")
      set(entry "${f}: ${header}")
      list(APPEND found "${entry}")
      list(FIND allowed "${entry}" at)
      if(at EQUAL -1)
        message("layering: ${f} includes ${header}, above Engine/Core; give Core a hook or a service instead")
        math(EXPR bad "${bad} + 1")
      endif()
    endif()
  endforeach()
endforeach()
foreach(entry ${allowed})
  list(FIND found "${entry}" at)
  if(at EQUAL -1)
    message("layering: \"${entry}\" is gone: remove its line from cmake/LayeringExceptions.txt")
  endif()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "layering: ${bad} include(s) from above Engine/Core")
endif()
message("layering: Engine/Core and Engine/Includes include nothing new from above them")
