# One test executable per source file; every test runs offscreen with a UTF-8 locale and a bound.
function(add_project_test source)
  cmake_parse_arguments(arg "" "TIMEOUT" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE test_support ${arg_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;MIRELO_AUDIO_OUTPUT=null")
  mirelo_sanitizer_environment(${name})
endfunction()

# Every test_*.cpp of the calling folder becomes one test linked with LIBS.
function(add_project_tests_in_folder)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(source ${sources})
    add_project_test(${source} LIBS ${arg_LIBS})
  endforeach()
endfunction()
