# Fails on an include that runs against the layers. Every include of a project header is written
# from the repository root ("engine/...", "game/..."), so the rules read directly off the text.
#   cmake -DROOT=<repository> -P check_layering.cmake
#
# Between the top folders: engine/ never includes game/, app/ or sandbox/; game/ never includes
# app/ or sandbox/.
#
# Inside game/, every folder is one layer, and a file may include only files of its own folder or
# of a lower one. From the bottom: records (every subsystem's records, the name ids, the statics'
# registry), core, then the subsystems in the order they build on each other (net, ui, map,
# farming, orders, progression, shop, social, coopevents), and at the top wiring (the scene's
# build, the start-up, the catalogue's hand-out, the visits and the installers).
# Includes against that order that the tree still has are listed, one "file -> header" a line, in
# layering_pending.txt next to this script. An include against the order that is not listed fails,
# and so does a listed one that is gone (take it off the list), so the list only shrinks.
set(forbidden_engine "game" "app" "sandbox")
set(forbidden_game "app" "sandbox")
set(violations "")
foreach(layer engine game)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.inc)
  foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([a-z]+)/.*$" "\\1" target "${line}")
      list(FIND forbidden_${layer} "${target}" hit)
      if(NOT hit EQUAL -1)
        string(STRIP "${line}" line)
        list(APPEND violations "${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(LENGTH violations count)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "Layering: ${count} include(s) against the layers:\n  ${text}")
endif()

# --- the layers inside game/ ----------------------------------------------------------------------
set(game_order records core net ui map farming orders progression shop social coopevents wiring)
# The rank of a game/ file in game_order, by its folder, in the variable named by `out`.
function(game_rank path out)
  if(NOT path MATCHES "^game/([a-z]+)/")
    message(FATAL_ERROR "Layering: ${path} is in no layer's folder")
  endif()
  list(FIND game_order "${CMAKE_MATCH_1}" rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "Layering: ${path} is in no layer; add its folder to game_order")
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(pending "")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layering_pending.txt pending_lines)
foreach(line ${pending_lines})
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(STRIP "${line}" line)
  list(APPEND pending "${line}")
endforeach()

set(upward "")
set(found "")
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/game/*.h ${ROOT}/game/*.cpp ${ROOT}/game/*.inc)
list(SORT sources)
foreach(source ${sources})
  # The layers' folders; a file of game/ itself (the link checks' entry point) includes nothing.
  if(NOT source MATCHES "^game/[a-z]+/")
    continue()
  endif()
  game_rank("${source}" from)
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
    game_rank("${target}" to)
    if(from LESS to)
      set(edge "${source} -> ${target}")
      list(FIND pending "${edge}" listed)
      if(listed EQUAL -1)
        list(APPEND upward "${edge}")
      else()
        list(APPEND found "${edge}")
      endif()
    endif()
  endforeach()
endforeach()

set(stale "")
foreach(edge ${pending})
  list(FIND found "${edge}" hit)
  if(hit EQUAL -1)
    list(APPEND stale "${edge}")
  endif()
endforeach()

if(upward OR stale)
  set(text "")
  if(upward)
    list(LENGTH upward count)
    string(REPLACE ";" "\n  " lines "${upward}")
    string(APPEND text "${count} include(s) of a higher layer of game/ (order, bottom first: "
                       "${game_order}):\n  ${lines}\n")
  endif()
  if(stale)
    list(LENGTH stale count)
    string(REPLACE ";" "\n  " lines "${stale}")
    string(APPEND text "${count} line(s) of layering_pending.txt no longer in the tree "
                       "(take them off the list):\n  ${lines}\n")
  endif()
  message(FATAL_ERROR "Layering: ${text}")
endif()
list(LENGTH found count)
message(STATUS "Layering: engine/ and game/ include no higher layer; game/ keeps its layers "
               "(${count} listed include(s) still to cut)")
