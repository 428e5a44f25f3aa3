# Shared compile settings and the helpers that keep each folder's CMakeLists short.

add_library(ml_options INTERFACE)
target_compile_options(ml_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                            -Wno-sign-conversion -Wnon-virtual-dtor)
# GCC 12 reports false overlaps inside libstdc++'s string code at -O2 and above.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ml_options INTERFACE -Wno-restrict)
endif()
if(ML_WERROR)
  target_compile_options(ml_options INTERFACE -Werror)
endif()
if(ML_SANITIZE)
  target_compile_options(ml_options INTERFACE -fsanitize=address,undefined
                                              -fno-sanitize-recover=undefined
                                              -fno-omit-frame-pointer)
  target_link_options(ml_options INTERFACE -fsanitize=address,undefined)
endif()

if(ML_TSAN)
  # ThreadSanitizer for the code that runs on a second thread (the audio device's mixer).
  target_compile_options(ml_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ml_options INTERFACE -fsanitize=thread)
endif()

# ml_library(NAME DEPS...): a static library from every .cpp in the calling folder.
function(ml_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)  # a header-only layer
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE ml_options)
endfunction()

# ml_test(NAME [ONE_PROCESS] DEPS...): a GoogleTest executable from every .cpp in the
# calling folder, with the tests' support library (tests/support). Each case is its own test process, run in parallel with the others;
# ONE_PROCESS runs the whole suite as one test instead, for suites whose cases share one
# expensive set-up (a window, a recorded run) that parallel processes would fight over.
function(ml_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ONE_PROCESS" "" "")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} test_support GTest::gmock
                                        GTest::gtest_main ml_options)
  target_compile_definitions(${name} PRIVATE
    ML_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ML_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    ML_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(arg_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 240)
  else()
    # The whole-level plays under the sanitizers take a minute of one core; on a loaded
    # two-core machine twice that. The timeout only has to catch a hang.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
