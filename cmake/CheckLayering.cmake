# The tree's layers, bottom to top: one line a layer, folders of one layer on the same line. A file
# belongs to the longest folder of this list that holds it (Engine/Runtime/Games before
# Engine/Runtime); it may include its own layer and those below it, never a layer above. A folder
# the list does not name fails the check: a new folder is one new line here. scripts/layering
# reads the same list to count the includes by folder pair and the files in circles.
set(TB_LAYERS
  Platform/OS                        # the console libraries' stand-ins, each on those it calls
  "Platform/DVD Platform/NAND Platform/SC"
  "Platform/GX Platform/VI"          # the render mode: GX's record, VI's television formats
  Platform/AX
  Platform/PAD
  Platform/HBM
  Platform/Movie
  "Engine/Includes Engine/Core"      # the foundation: the containers' templates and their code
  Engine/Runtime                     # the services: console, manipulators, texts, input, sound, saves, movies
  Engine/Scene
  Engine/World
  Engine/Render
  Engine/Anim
  Engine/Agents
  Engine/Runtime/Games               # the games framework: games, their manager, sub-levels, game agents
  Engine/Wii                         # the console's classes, derived from the generic ones
  Game/Services                      # the game manager: the input action map, the options, the text remaps
  Game/Creatures                     # the game's folders, each on those before it; a new one is one line
  Game/Physics                       # the rigid bodies and physics items (the raft's body and agent derive from them)
  Game/Camera
  Game/Items
  Game/Missions
  Game/Characters                    # the characters use the items, the mission volumes and the physics
  Game/Interface
  Game/Menus
  Game/MiniGames
  Game/Extras
  Game/Framework                     # the game's frame and start-up hooks, which bind its folders
  Engine/Runtime/Program             # entry, start-up, frame loop, shut-down, class table, the globals
  Platform/Host                      # the desktop launcher: options, window, audio device
  "Tools Tests/Support"              # the data tools and the tests' format writers share their records
  Bench
  Tests
)

# The includes from above that remain are listed in cmake/LayeringExceptions.txt, one
# "file: included header  # reason" a line; the list only shrinks. A new include from above fails
# the test, naming the file and the header. A listed include that is gone is reported, so that its
# line can go.
#
#   cmake -DROOT=<source dir> -P cmake/CheckLayering.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayering: give -DROOT=<source dir>")
endif()

# Each folder's layer number, and the folders longest first, so that the first match is the deepest.
set(folders "")
set(n 0)
foreach(layer ${TB_LAYERS})
  string(REPLACE " " ";" names "${layer}")
  foreach(folder ${names})
    set(layer_of_${folder} ${n})
    list(APPEND folders "${folder}")
  endforeach()
  math(EXPR n "${n} + 1")
endforeach()
list(SORT folders ORDER DESCENDING)  # a folder sorts after its own prefix: descending puts it first

# folder_of(path var): the deepest listed folder holding path, or "" when none does.
function(folder_of path var)
  foreach(folder ${folders})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(${var} "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${var} "" PARENT_SCOPE)
endfunction()

set(allowed "")
if(EXISTS "${ROOT}/cmake/LayeringExceptions.txt")
  file(STRINGS "${ROOT}/cmake/LayeringExceptions.txt" lines REGEX "^[^#]")
  foreach(line ${lines})
    string(REGEX REPLACE "[ \t]*#.*$" "" entry "${line}")
    list(APPEND allowed "${entry}")
  endforeach()
endif()

set(globs "")
foreach(top Engine Game Platform Tools Bench Tests)
  list(APPEND globs "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.h")
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
list(SORT files)
set(found "")
set(bad 0)
foreach(f ${files})
  folder_of("${f}" from)
  if(from STREQUAL "")
    message("layering: ${f} is in no layer: add its folder to TB_LAYERS in cmake/CheckLayering.cmake")
    math(EXPR bad "${bad} + 1")
    continue()
  endif()
  file(STRINGS "${ROOT}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    folder_of("${header}" to)
    if(to STREQUAL "" OR NOT layer_of_${to} GREATER layer_of_${from})
      continue()
    endif()
    set(entry "${f}: ${header}")
    list(APPEND found "${entry}")
    list(FIND allowed "${entry}" at)
    if(at EQUAL -1)
      message("layering: ${f} includes ${header}, above ${from}; reach it through an interface, "
              "a call-back or a forward declaration that ${from} or a layer below it holds")
      math(EXPR bad "${bad} + 1")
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
  message(FATAL_ERROR "layering: ${bad} include(s) from above or file(s) outside the layers")
endif()
list(LENGTH found remaining)
message("layering: every file includes only its own layer and those below (${remaining} listed exception(s))")
