# One test executable per source file, labelled by kind (unit, window); every test runs
# offscreen with a UTF-8 locale and a bound.
function(add_project_test source)
  cmake_parse_arguments(arg "" "TIMEOUT;LABEL" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE test_support ${arg_LIBS})
  set_target_properties(${name} PROPERTIES LITERAL_TEXTS ON)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS ${arg_LABEL}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;MIRELO_AUDIO_OUTPUT=null")
  mirelo_sanitizer_environment(${name})
endfunction()

# Each listed source becomes one test of the given kind linked with LIBS.
function(add_project_tests)
  cmake_parse_arguments(arg "" "LABEL" "LIBS;SOURCES" ${ARGN})
  foreach(source ${arg_SOURCES})
    add_project_test(${source} LABEL ${arg_LABEL} LIBS ${arg_LIBS})
  endforeach()
endfunction()
