# The sanitizer build (MIRELO_SANITIZE) and the fuzz build (MIRELO_FUZZ, clang only) instrument
# every target through project_options.
if(MIRELO_SANITIZE OR MIRELO_FUZZ)
  # nonnull-attribute stays recoverable so that tests/sanitizer/ubsan.supp can let through the
  # one finding inside Qt's headers; every other report still ends the program (halt_on_error).
  set(mirelo_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fsanitize-recover=nonnull-attribute -fno-omit-frame-pointer)
  if(MIRELO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "MIRELO_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    list(APPEND mirelo_sanitizers -fsanitize=fuzzer-no-link)
  endif()
  target_compile_options(project_options INTERFACE ${mirelo_sanitizers})
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# Test environment of the sanitizer build: every finding fails the test, leaks included.
function(mirelo_sanitizer_environment test)
  if(NOT MIRELO_SANITIZE)
    return()
  endif()
  set(suppressions ${PROJECT_SOURCE_DIR}/tests/sanitizer)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${suppressions}/ubsan.supp"
    "LSAN_OPTIONS=suppressions=${suppressions}/lsan.supp:print_suppressions=0")
endfunction()
