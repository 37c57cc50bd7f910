# The browser build: WebAssembly + WebGL2 through Emscripten, our own HTML shell (web/index.html).
# Included by the top CMakeLists.txt when the toolchain is Emscripten.

# Small code first: the whole download (wasm + js + data) has to stay well under 1 MB gzipped.
foreach(t engine game spearsquad)
  target_compile_options(${t} PRIVATE -Os)
endforeach()
# Emscripten's libc++ offers coroutines only under std::experimental; that is intended here.
target_compile_options(engine PUBLIC -Wno-deprecated-experimental-coroutine)

# The fonts (and the rest of assets/) go into the preloaded virtual file system at /assets;
# the page's files are also served under assets/ for the asynchronous loader.
file(GLOB_RECURSE SPEAR_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET spearsquad APPEND PROPERTY LINK_DEPENDS ${SPEAR_WEB_ASSETS})

set_target_properties(spearsquad PROPERTIES SUFFIX ".js")
target_link_options(spearsquad PRIVATE
  -Os
  -sUSE_GLFW=3
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
  -sEXPORTED_FUNCTIONS=_main,_spear_debug_state
  -lopenal)   # Emscripten's own OpenAL over WebAudio
list(FILTER SPEAR_WEB_ASSETS EXCLUDE REGEX "\\.(sh|py|md)$")
if(SPEAR_WEB_ASSETS)   # the packager refuses an empty folder
  target_link_options(spearsquad PRIVATE
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file '*.sh'"
    "SHELL:--exclude-file '*.py'"
    "SHELL:--exclude-file '*.md'")
endif()
