# The layers of the game as libraries that hold their place in the build.
#
# Includes are written from the source root ("game/GameMng.h"). A layer does not compile
# against the source root: it compiles against a view of it, a folder of links that holds
# only its own folders and those of the layers it links (and theirs, all the way down). An
# include that points up or sideways names no file in that view, and the build stops there.
# Every header of a layer is compiled once through the view too, so a header that no source
# of its own layer includes is held to the same rule; and a path that climbs out of its
# folder ("../") is refused, since it would reach the source tree around the view.

set(RUNNER_VIEWS_DIR ${CMAKE_BINARY_DIR}/layer-views)

# Fills `view_dir` with a link for each of `folders` (source-relative), leaving out a folder
# that another one already holds.
function(_runner_fill_view view_dir folders)
  file(REMOVE_RECURSE ${view_dir})  # links are removed, never followed
  file(MAKE_DIRECTORY ${view_dir})
  foreach(folder ${folders})
    set(held FALSE)
    foreach(other ${folders})
      if(NOT other STREQUAL folder AND folder MATCHES "^${other}/")
        set(held TRUE)
      endif()
    endforeach()
    if(held)
      continue()
    endif()
    get_filename_component(parent ${view_dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view_dir}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# runner_layer(NAME FOLDERS dir... [EXCLUDE dir...] [SKIP regex] [LINKS target...])
#   A static library over the sources of FOLDERS (recursively, but for those under EXCLUDE and
#   those whose path matches SKIP), linking LINKS publicly. Its view holds FOLDERS and the views
#   of the layers among LINKS; other targets in LINKS (system libraries) add nothing to it.
function(runner_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SKIP" "FOLDERS;EXCLUDE;LINKS")
  set(sources)
  set(headers)
  foreach(folder ${arg_FOLDERS})
    file(GLOB_RECURSE found_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB_RECURSE found_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found_sources})
    list(APPEND headers ${found_headers})
  endforeach()
  foreach(excluded ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${excluded}/")
    list(FILTER headers EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${excluded}/")
  endforeach()
  if(arg_SKIP)
    list(FILTER sources EXCLUDE REGEX "${arg_SKIP}")
  endif()

  # What this layer may see: its own folders and everything its layers may see.
  set(view ${arg_FOLDERS})
  foreach(link ${arg_LINKS})
    if(TARGET ${link})
      get_target_property(below ${link} RUNNER_LAYER_VIEW)
      if(below)
        list(APPEND view ${below})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES view)
  set(view_dir ${RUNNER_VIEWS_DIR}/${name})
  _runner_fill_view(${view_dir} "${view}")

  # One source that includes every header of the layer through the view.
  set(all_headers ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.cpp)
  set(text "// Made by the build: every header of the layer, compiled through the layer's view.\n")
  list(SORT headers)
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
    string(APPEND text "#include \"${relative}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${all_headers} CONTENT "${text}" @ONLY)

  # Paths that climb out of their folder would reach around the view.
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
  list(JOIN sources "\n" source_lines)
  list(JOIN headers "\n" header_lines)
  file(CONFIGURE OUTPUT ${listed} CONTENT "${source_lines}\n${header_lines}\n" @ONLY)
  set(checked ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.checked)
  add_custom_command(
    OUTPUT ${checked}
    COMMAND ${CMAKE_COMMAND} -DLIST=${listed} -DSTAMP=${checked} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludePaths.cmake
    DEPENDS ${sources} ${headers} ${listed} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludePaths.cmake
    COMMENT "Checking the include paths of ${name}"
    VERBATIM)

  add_library(${name} STATIC ${sources} ${all_headers} ${checked})
  target_include_directories(${name} PRIVATE ${view_dir})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  set_target_properties(${name} PROPERTIES RUNNER_LAYER_VIEW "${view}")
endfunction()

# Targets outside the layers (tests, tools, benchmarks) see the whole source tree.
function(runner_sees_everything target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
