find_package(Threads REQUIRED)
# Build helpers shared by every folder.

set(TB_LIBRARIES "" CACHE INTERNAL "")

# tb_unity_build(target batch): compiles the target's sources together in batches of `batch` files, in
# their listed order. Each batch is a generated file of the build folder that includes its sources by
# their path below the project root (through the root's include path), so that the compiler cache serves
# a checkout in any folder (CMake's own batches name the sources by absolute path). A source marked
# SKIP_UNITY_BUILD_INCLUSION, or with options or definitions of its own, is compiled alone. Called
# deferred (its arguments evaluated when deferred), at the end of the folder that made the target, so that
# the folder's source properties are set.
function(tb_unity_build target batch)
  get_target_property(sources ${target} SOURCES)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/Unity/${target}")
  set(index 0)
  set(count 0)
  set(content "")
  set(batched "")
  set(batches "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE full)
    get_source_file_property(skip "${full}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(options "${full}" COMPILE_OPTIONS)
    get_source_file_property(defines "${full}" COMPILE_DEFINITIONS)
    if(skip OR options OR defines)
      continue()
    endif()
    cmake_path(RELATIVE_PATH full BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    string(APPEND content "#include \"${relative}\"\n")
    list(APPEND batched "${full}")
    math(EXPR count "${count} + 1")
    if(count EQUAL batch)
      file(CONFIGURE OUTPUT "${dir}/batch_${index}.cpp" CONTENT "${content}")
      list(APPEND batches "${dir}/batch_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(count 0)
      set(content "")
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT "${dir}/batch_${index}.cpp" CONTENT "${content}")
    list(APPEND batches "${dir}/batch_${index}.cpp")
  endif()
  if(batched)
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batches})
  endif()
endfunction()

# tb_add_folder_library(Engine/Core) -> static library tb_Engine_Core from every .cpp of the folder
# (subfolders included, except a Main/ folder, which holds executable entries).
function(tb_add_folder_library folder)
  string(REPLACE "/" "_" name "tb_${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/Main/")
  if(NOT sources)
    set(sources "${PROJECT_SOURCE_DIR}/cmake/Empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(TAMBOURELLE_UNITY)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tb_unity_build ${name} ${TAMBOURELLE_UNITY})")
  endif()
  target_link_libraries(${name} PUBLIC Threads::Threads)
  set(libs ${TB_LIBRARIES})
  list(APPEND libs ${name})
  set(TB_LIBRARIES "${libs}" CACHE INTERNAL "")
endfunction()


# Links a program with every folder library as one group, so that the folders may call each other.
function(tb_link_program target)
  list(JOIN TB_LIBRARIES "," group)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>" Threads::Threads)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()

# tb_add_test_folder(Engine/Core) -> test executable from Tests/Engine/Core/*.cpp, registered with CTest.
# CTest labels: "program" for the folders that run whole programs and tools (EndToEnd, Tools), one
# CTest test per test; "window" for the suites named in TB_WINDOW_SUITES_<test program> (a list of
# suite names: they need a display or a private Xvfb); "unit" for every other suite. Unit and window
# tests are registered one CTest test per suite (cmake/GTestSuites.cmake).
function(tb_add_test_folder folder)
  string(REPLACE "/" "_" name "test_${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # The test support before the folder libraries, so that the group resolves what it needs.
  target_link_libraries(${name} PRIVATE tb_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  tb_link_program(${name})
  # Where tests find the sources (fixtures) and the build (the program, the demo disc): Tests/Support/TestPaths.h.
  # The build-time options of the test programs (CMakeLists.txt, TAMBOURELLE_TEST_*).
  if(TAMBOURELLE_TEST_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  if(TAMBOURELLE_TEST_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${TAMBOURELLE_TEST_OPTIMIZE})
  endif()
  if(TAMBOURELLE_TEST_UNITY)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tb_unity_build ${name} ${TAMBOURELLE_TEST_UNITY})")
    # A fixture of a file's own (anonymous namespace) is no header's type in a batch either.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  set(label unit)
  if(folder MATCHES "^(EndToEnd|Tools)$")
    set(label program)
  endif()
  if(label STREQUAL "program")
    # Whole-program runs take seconds each: one CTest test each, so that they run side by side.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label})
  else()
    set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    file(GENERATE OUTPUT "${include}" CONTENT
"set(TB_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(TB_GROUP [==[${folder}]==])
set(TB_LABEL [==[${label}]==])
set(TB_WINDOW_SUITES [==[${TB_WINDOW_SUITES_${name}}]==])
set(TB_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
  endif()
endfunction()
