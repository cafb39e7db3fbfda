# The web build (emscripten): the libraries come from the prefix scripts/web/build-deps.sh fills
# (SKYHOP_WEB_DEPS), under the target names the desktop's find_package and pkg-config give.
set(SKYHOP_WEB_DEPS "" CACHE PATH "prefix of the web build's libraries (scripts/web/build-deps.sh)")
if(NOT EXISTS "${SKYHOP_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SKYHOP_WEB_DEPS='${SKYHOP_WEB_DEPS}' holds no web libraries: run ./scripts/web.sh")
endif()

# skyhop_web_lib(TARGET lib...): an imported target of static libraries in the prefix.
function(skyhop_web_lib target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(lib IN LISTS ARGN)
    list(APPEND paths ${SKYHOP_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SKYHOP_WEB_DEPS}/include;${SKYHOP_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

skyhop_web_lib(PkgConfig::SDL2 SDL2)
skyhop_web_lib(PkgConfig::SDL2_MIXER SDL2_mixer)
skyhop_web_lib(PkgConfig::SDL2_TTF SDL2_ttf freetype z)
skyhop_web_lib(PkgConfig::SDL2_IMAGE SDL2_image)
skyhop_web_lib(PkgConfig::LIBZIP zip z)
skyhop_web_lib(SQLite::SQLite3 sqlite3)
skyhop_web_lib(OpenSSL::Crypto crypto)
skyhop_web_lib(nlohmann_json::nlohmann_json)
skyhop_web_lib(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The library order matters to a static link: the SDL add-ons before SDL itself.
set_property(TARGET PkgConfig::SDL2_MIXER PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE APPEND PROPERTY
             INTERFACE_LINK_LIBRARIES PkgConfig::SDL2)

add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)  # the experimental header is the one libc++ 13 has
add_link_options(-fexceptions)
# clang 14 (emscripten 3.1.6 uses Debian's) crashes splitting some coroutines at -O2; the link
# still optimises the whole module with wasm-opt.
set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")
add_link_options(-O2)
