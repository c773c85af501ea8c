# Include roots per layer, so that the build itself refuses an upward include.
#
# Every area of R10_AREAS gets an include tree in the build folder that holds the areas at or
# below its own and nothing else: symbolic links to their source folders, under the same
# paths as in the source tree ("platform/ui/Foo.h" still reads "platform/ui/Foo.h"). A target
# of an area compiles against its area's tree and hands it on to what links it, so a header
# of a higher area is simply not found. Tests, benchmarks and fuzz targets stand outside the
# layers and see the whole source tree (their own CMakeLists.txt say so).

set(R10_INCLUDE_TREES ${CMAKE_BINARY_DIR}/include-trees)

function(r10_tree_name area out)
  string(REPLACE "/" "_" name "${area}")
  set(${out} ${R10_INCLUDE_TREES}/${name} PARENT_SCOPE)
endfunction()

# r10_make_include_trees(<areas...>): one tree per area, lowest first as in R10_AREAS.
function(r10_make_include_trees)
  set(areas ${ARGN})
  file(REMOVE_RECURSE ${R10_INCLUDE_TREES}) # removes the links, never what they point to
  set(below "")
  foreach(area IN LISTS areas)
    list(APPEND below ${area})
    r10_tree_name(${area} tree)
    # A folder linked whole brings its sub-folders along: that is only right when none of
    # them is an area above it.
    set(linked "")
    foreach(candidate IN LISTS below)
      set(covered FALSE)
      foreach(other IN LISTS below)
        if(NOT other STREQUAL candidate AND candidate MATCHES "^${other}/")
          set(covered TRUE)
        endif()
      endforeach()
      if(covered)
        continue()
      endif()
      foreach(other IN LISTS areas)
        if(other MATCHES "^${candidate}/" AND NOT other IN_LIST below)
          message(FATAL_ERROR "Area ${other} lies inside ${candidate} but above it")
        endif()
      endforeach()
      get_filename_component(parent ${tree}/${candidate} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${candidate} ${tree}/${candidate} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

function(r10_directory_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    r10_directory_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# r10_use_include_tree(<area>): the area's targets (its folder and the folders it adds)
# compile against the area's tree; libraries hand it on, since their headers include by it.
function(r10_use_include_tree area)
  r10_tree_name(${area} tree)
  r10_directory_targets(${CMAKE_SOURCE_DIR}/${area} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE ${tree})
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${tree}>)
    elseif(type MATCHES "LIBRARY$")
      target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${tree}>)
    endif()
  endforeach()
endfunction()
