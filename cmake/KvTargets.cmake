# kv_library(name folders deps...): a static library of every .cpp in the
# folders (a list, most often one; not their subfolders), with the platform's
# public headers and the project root on the include path. Folders without
# sources give an empty library.
function(kv_library name folders)
  set(srcs)
  foreach(folder ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform/include)
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# kv_test(name LIBS libs...): one test program of every .cpp in the calling
# folder, run by ctest test by test.
function(kv_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kv_test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "KV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# kv_fuzz(name source DICT file [CORPUS dir] LIBS libs...): a fuzz target over
# the calling folder's corpus/ (or corpus/dir), with the libFuzzer dictionary
# file of that folder; scripts/fuzz.sh finds both in fuzz-targets.tsv. With KV_FUZZ it is a libFuzzer program; otherwise a plain program
# that replays the corpus through the same entry point. Either way ctest
# replays the corpus, so an input that once crashed stays a test.
function(kv_fuzz name source)
  cmake_parse_arguments(F "" "CORPUS;DICT" "LIBS" ${ARGN})
  set(dict ${CMAKE_CURRENT_SOURCE_DIR}/${F_DICT})
  if(NOT F_DICT OR NOT EXISTS ${dict})
    message(FATAL_ERROR "fuzz target ${name}: DICT names no file of ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${F_CORPUS})
  if(KV_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(replay_args -runs=0 ${corpus})
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support/replay_main.cpp)
    set(replay_args ${corpus})
  endif()
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.tsv
       "${name}\t${CMAKE_CURRENT_BINARY_DIR}/${name}\t${corpus}\t${dict}\n")
  if(KV_TESTS)
    add_test(NAME ${name}.corpus COMMAND ${name} ${replay_args})
    set_tests_properties(${name}.corpus PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# kv_add_subfolders(root): adds every folder under root that has a CMakeLists.txt.
macro(kv_add_subfolders root)
  file(GLOB_RECURSE _lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT _lists)
  foreach(_l ${_lists})
    get_filename_component(_d ${_l} DIRECTORY)
    add_subdirectory(${_d})
  endforeach()
endmacro()
