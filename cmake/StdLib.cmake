# Which C++ standard library the build uses. Debian's C++ libraries (spdlog, fmt, GoogleTest) are
# compiled for libstdc++; a libc++ build (the standard library the web build has) takes their
# header-only forms and builds GoogleTest from Debian's own sources instead.
option(SKYHOP_LIBCXX "Build against LLVM's libc++ instead of libstdc++" OFF)

add_library(skyhop_log INTERFACE)
if(SKYHOP_LIBCXX)
  target_compile_definitions(skyhop_log INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY=1)
  target_link_libraries(skyhop_log INTERFACE Threads::Threads)
else()
  find_package(spdlog REQUIRED)
  target_link_libraries(skyhop_log INTERFACE spdlog::spdlog)
endif()

# GoogleTest for a libc++ build: Debian ships its sources in /usr/src/googletest.
function(skyhop_use_gtest)
  if(NOT SKYHOP_LIBCXX)
    find_package(GTest REQUIRED)
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endfunction()
