# The browser build: WebAssembly + WebGL2 through Emscripten, our own HTML shell (web/index.html).
# Included by the top CMakeLists.txt when the toolchain is Emscripten.

# Small code first: the whole download stays under 250 KB compressed. Link-time optimisation
# drops and merges code across the engine and the game (about 5 % of the wasm); -Oz is 2 KB
# smaller than -Os with no difference measured in frame or start-up times.
foreach(t engine ${SPEAR_GAME_LAYERS} autoplay mapcheck spearsquad)
  target_compile_options(${t} PRIVATE -Oz -flto)
endforeach()
# The scene's build bakes the scenery's meshes vertex by vertex through GLM's small functions,
# which -Oz leaves as calls: GLM inlines them in that file (a few hundred bytes more). So do the
# frame's hot paths, the renderer's gathering and the nodes' matrices (the page's main thread
# about a quarter less a frame for 1.7 KB).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/render/StaticMerge.cpp ${CMAKE_SOURCE_DIR}/src/engine/render/Mesh.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/render/Renderer.cpp ${CMAKE_SOURCE_DIR}/src/engine/scene/Node.cpp
  ${CMAKE_SOURCE_DIR}/src/engine/render/Camera.cpp
  PROPERTIES COMPILE_DEFINITIONS GLM_FORCE_INLINE)
# libc++'s std::function and shared_ptr without their type queries (target(), target_type(),
# get_deleter()), which nothing calls: otherwise every lambda held in a std::function keeps its
# type's name in the download (18 KB of names). The library keeps its RTTI (dynamic_cast works)
# and its layout: these members are templates or overrides of a base that stays.
add_compile_definitions(_LIBCPP_NO_RTTI)   # every target of the build, however the libraries are cut
# Emscripten's libc++ offers coroutines only under std::experimental; that is intended here.
target_compile_options(engine PUBLIC -Wno-deprecated-experimental-coroutine)

# The fonts, read synchronously, are compiled into the program: no virtual file system (its
# code was a third of the JavaScript) and one download fewer. The rest of assets/ is served
# beside the page for the asynchronous loader (web/build.sh).
file(GLOB SPEAR_WEB_FONTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf)
set(SPEAR_FONT_SOURCE ${CMAKE_BINARY_DIR}/PackagedFonts.cpp)
string(REPLACE ";" "|" SPEAR_FONT_LIST "${SPEAR_WEB_FONTS}")   # one command-line argument
add_custom_command(OUTPUT ${SPEAR_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUT=${SPEAR_FONT_SOURCE} -DFONTS=${SPEAR_FONT_LIST} -P ${CMAKE_SOURCE_DIR}/web/embed_fonts.cmake
  DEPENDS ${SPEAR_WEB_FONTS} ${CMAKE_SOURCE_DIR}/web/embed_fonts.cmake
  COMMENT "Packaging the fonts" VERBATIM)
target_sources(engine PRIVATE ${SPEAR_FONT_SOURCE})

set_target_properties(spearsquad PROPERTIES SUFFIX ".js")
# The JavaScript glue goes through the closure compiler (24.5 KB brotli without, 15.1 KB with). The one
# Debian's emscripten is configured for (closure-compiler, 2013) cannot read today's JavaScript:
# the release emscripten 3.1.6 was made with comes from web/package.json (web/build.sh installs it).
set(SPEAR_CLOSURE_COMPILER ${CMAKE_SOURCE_DIR}/web/node_modules/.bin/google-closure-compiler)
if(NOT EXISTS ${SPEAR_CLOSURE_COMPILER})
  message(FATAL_ERROR "no closure compiler in web/node_modules: run npm install in web/ (web/build.sh does)")
endif()
set_target_properties(spearsquad PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${SPEAR_CLOSURE_COMPILER}")
target_link_options(spearsquad PRIVATE
  -Oz
  -flto
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  # Memory grows from a small start up to a cap iOS Safari grants (it refuses a module that
  # declares gigabytes); the fullest stage and ten minutes of play stay far below both.
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=16MB
  -sMAXIMUM_MEMORY=128MB
  -sMALLOC=emmalloc   # 2 KB smaller than dlmalloc; the game allocates little once a stage is built
  -sENVIRONMENT=web
  --closure=1
  -sFILESYSTEM=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  # None of the runtime's compatibility code the engine does not use: extensions are asked
  # for by name, GL strings are read as WebGL gives them, no setjmp, nothing held back for a
  # user gesture, only the Module fields that web/index.html sets.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0
  -sGL_EMULATE_GLES_VERSION_STRING_FORMAT=0
  -sTEXTDECODER=2
  -sSUPPORT_LONGJMP=0
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0   # no fullscreen or pointer lock asked for
  -sINCOMING_MODULE_JS_API=canvas,arguments,print,printErr,setStatus,totalDependencies,monitorRunDependencies,onAbort,preRun,onRuntimeInitialized
  -sEXPORTED_FUNCTIONS=_main,_spear_debug_state,_spear_pin_render_scale,_spear_pin_edge_smoothing
  -sBINARYEN_EXTRA_PASSES=--converge   # the optimiser's passes again while they shrink the code (785 B)
  -lopenal)   # Emscripten's own OpenAL over WebAudio
# Emscripten optimises the wasm before it drops what the JavaScript never calls; optimised again
# after that, with the link's own assumptions (nothing lives in the first 1 KB of memory, which
# starts zeroed), it is 650 B smaller still.
find_program(SPEAR_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET spearsquad POST_BUILD
  COMMAND ${SPEAR_WASM_OPT} --mvp-features -Oz --converge --low-memory-unused --zero-filled-memory
          $<TARGET_FILE_DIR:spearsquad>/spearsquad.wasm -o $<TARGET_FILE_DIR:spearsquad>/spearsquad.wasm
  VERBATIM)

