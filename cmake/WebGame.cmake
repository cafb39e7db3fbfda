# The game for the browser: game.js + game.wasm + game.data (the content folder, preloaded into
# /content), loaded by our own page (web/index.html, copied beside them).
set(SKYHOP_WEB_CONTENT "" CACHE PATH "the content folder made for the web (scripts/web.sh)")
if(NOT IS_DIRECTORY "${SKYHOP_WEB_CONTENT}")
  message(FATAL_ERROR "SKYHOP_WEB_CONTENT='${SKYHOP_WEB_CONTENT}' is not a folder: run ./scripts/web.sh")
endif()

add_executable(skyhop app/web/WebMain.cpp)
target_compile_options(skyhop PRIVATE ${SKYHOP_WARNINGS})
target_link_libraries(skyhop PRIVATE skyhop_app)
set_target_properties(skyhop PROPERTIES OUTPUT_NAME game SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(skyhop PRIVATE
  -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_FUNCTIONS=['_main','_skyhop_report','_skyhop_visible','_skyhop_frame_p95','_skyhop_last_replay','_skyhop_content_arrived']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','FS']"
  # SDL_mixer's audio needs these two; a file, since make and the shell both take "$"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
  --pre-js "${CMAKE_SOURCE_DIR}/src/engine/platform/web/storage.js"
  --preload-file "${SKYHOP_WEB_CONTENT}@/content")
set_property(TARGET skyhop APPEND PROPERTY LINK_DEPENDS "${SKYHOP_WEB_CONTENT}/.stamp"
             "${CMAKE_SOURCE_DIR}/src/engine/platform/web/storage.js")

# What the lobby does not show, in a package of its own (later.data, loaded by later.js) that the
# page fetches once the lobby is up.
set(SKYHOP_WEB_CONTENT_LATER "" CACHE PATH "the content fetched after the lobby is up (scripts/web.sh)")
if(NOT IS_DIRECTORY "${SKYHOP_WEB_CONTENT_LATER}")
  message(FATAL_ERROR "SKYHOP_WEB_CONTENT_LATER='${SKYHOP_WEB_CONTENT_LATER}' is not a folder: run ./scripts/web.sh")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/later.data ${CMAKE_BINARY_DIR}/site/later.js
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${CMAKE_BINARY_DIR}/site/later.data
          --preload "${SKYHOP_WEB_CONTENT_LATER}@/content" --js-output=${CMAKE_BINARY_DIR}/site/later.js
  DEPENDS "${SKYHOP_WEB_CONTENT}/.stamp" VERBATIM)
add_custom_target(skyhop_later_content ALL DEPENDS ${CMAKE_BINARY_DIR}/site/later.data)

# The page and its files beside the game.
file(GLOB SKYHOP_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(skyhop_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SKYHOP_PAGE_FILES} ${CMAKE_BINARY_DIR}/site/
  DEPENDS ${SKYHOP_PAGE_FILES} VERBATIM)
