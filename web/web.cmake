# The browser build: WebAssembly + WebGL2 through Emscripten, our own HTML shell (web/index.html).
# Included by the top CMakeLists.txt when the toolchain is Emscripten.

# Small code first: the whole download stays under 250 KB compressed. Link-time optimisation
# drops and merges code across the engine and the game (about 5 % of the wasm).
foreach(t engine game spearsquad)
  target_compile_options(${t} PRIVATE -Os -flto)
endforeach()
# Emscripten's libc++ offers coroutines only under std::experimental; that is intended here.
target_compile_options(engine PUBLIC -Wno-deprecated-experimental-coroutine)

# The fonts, read synchronously, go into the preloaded virtual file system at /assets/fonts;
# the rest of assets/ is served beside the page for the asynchronous loader (web/build.sh).
file(GLOB SPEAR_WEB_FONTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf)
set_property(TARGET spearsquad APPEND PROPERTY LINK_DEPENDS ${SPEAR_WEB_FONTS})

set_target_properties(spearsquad PROPERTIES SUFFIX ".js")
target_link_options(spearsquad PRIVATE
  -Os
  -flto
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
  -sEXPORTED_FUNCTIONS=_main,_spear_debug_state
  -lopenal)   # Emscripten's own OpenAL over WebAudio
foreach(font ${SPEAR_WEB_FONTS})
  get_filename_component(name ${font} NAME)
  target_link_options(spearsquad PRIVATE "SHELL:--preload-file ${font}@/assets/fonts/${name}")
endforeach()
