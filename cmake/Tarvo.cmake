# tarvo_library(NAME SOURCES... ) : a shared library whose sources are globbed
# from the given folders (headers, sources and form resources .json).
function(tarvo_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE f CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${f})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/tests/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Form resources (.json beside their unit) compiled in as a Qt resource under
# the prefix ":/forms/<library>/", file name only.
function(tarvo_forms target)
  file(GLOB_RECURSE jsons CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.json)
  list(FILTER jsons EXCLUDE REGEX "/tests/")
  if(jsons)
    # ":/forms/<file name>.json", whatever the folder of the unit.
    foreach(j ${jsons})
      get_filename_component(n ${j} NAME)
      set_source_files_properties(${j} PROPERTIES QT_RESOURCE_ALIAS ${n})
    endforeach()
    qt_add_resources(${target} "${target}_forms" PREFIX "/forms" BASE ${CMAKE_CURRENT_SOURCE_DIR} FILES ${jsons})
  endif()
endfunction()

# tarvo_test(NAME LIBS... SOURCES from folder tests/)
function(tarvo_test name)
  cmake_parse_arguments(T "" "" "LIBS;DIRS" ${ARGN})
  if(NOT TARVO_BUILD_TESTS)
    return()
  endif()
  if(NOT T_DIRS)
    set(T_DIRS tests)
  endif()
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE tarvo_testing ${T_LIBS} GTest::gtest)
  # TEMPORARY while the framework is being filled in: tests link although
  # parts of the libraries are not yet implemented.
  target_link_options(${name} PRIVATE -Wl,--unresolved-symbols=ignore-in-shared-libs)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()
