# Shared flags and helpers for the project's targets.

function(companion_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(COMPANION_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Records that the sources under the calling folder belong to `target`, for the layering check.
function(companion_layer target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY COMPANION_LAYERS ${target})
  set_property(TARGET ${target} PROPERTY COMPANION_FOLDER ${folder})
endfunction()

# A static library made of every .cpp in the calling folder.
function(companion_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose sources are still being written: nothing to build yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    companion_layer(${name})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  companion_warnings(${name})
  companion_layer(${name})
endfunction()

# The folders a layer's target links, directly or through the targets it links.
function(companion_linked_folders target out)
  set(seen)
  set(pending ${target})
  set(folders)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(folder ${current} COMPANION_FOLDER)
    if(folder)
      list(APPEND folders ${folder})
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Writes, for every layer, its folder and the folders it may include from (its own and those of
# what it links), one line each: the build's own statement of the layering, which a test holds
# the sources to.
function(companion_write_layering file)
  get_property(layers GLOBAL PROPERTY COMPANION_LAYERS)
  set(text "")
  foreach(layer ${layers})
    get_target_property(folder ${layer} COMPANION_FOLDER)
    companion_linked_folders(${layer} folders)
    list(JOIN folders " " joined)
    string(APPEND text "${folder}: ${joined}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# A GoogleTest executable made of every .cpp in the calling folder, registered with CTest.
function(companion_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main)
  companion_warnings(${name})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    # No test reaches the desktop session's bus, so none reads or writes the keyring of the person
    # running the suite; the keyring tests start a private bus of their own.
    PROPERTIES LABELS "${labels}"
               ENVIRONMENT "COMPANION_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION
               "DBUS_SESSION_BUS_ADDRESS=set:unix:path=/nonexistent/companion-tests-have-no-bus"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Includes every listed subfolder that has a CMakeLists.txt, so a subsystem can be added by
# creating its folder.
function(companion_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
