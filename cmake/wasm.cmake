# The browser build (scripts/build-web.sh, through emcmake). JUCE's modules are compiled here, one .cpp per
# module as JUCE does, from the copy build-web.sh prepares in the build folder; zlib is the one it built
# with emcc. Only the modules without window code: the core needs no more.
set(OMRO_JUCE_MODULES "" CACHE PATH "The prepared copy of JUCE's modules (scripts/build-web.sh)")
set(OMRO_WEB_DEPS "" CACHE PATH "Where scripts/build-web.sh put zlib")
if(NOT EXISTS "${OMRO_JUCE_MODULES}/juce_core/juce_core.cpp" OR NOT EXISTS "${OMRO_WEB_DEPS}/lib/libz.a")
    message(FATAL_ERROR "The browser build is configured by scripts/build-web.sh")
endif()

# Small rather than fast: the module is downloaded by every page that opens it.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

set(omro_juce_modules juce_core juce_events juce_data_structures juce_audio_basics)
add_library(omro_juce STATIC)
foreach(module ${omro_juce_modules})
    target_sources(omro_juce PRIVATE ${OMRO_JUCE_MODULES}/${module}/${module}.cpp)
    target_compile_definitions(omro_juce PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
# juce_audio_devices for its MIDI classes' declarations; its code (the system's ports) is not built.
target_compile_definitions(omro_juce PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_devices=1)
target_include_directories(omro_juce PUBLIC ${OMRO_JUCE_MODULES} ${OMRO_WEB_DEPS}/include)
target_compile_definitions(omro_juce PUBLIC
    JUCE_STANDALONE_APPLICATION=0 JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_MODAL_LOOPS_PERMITTED=1 JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
    # No thread of the browser is bound to a processor.
    SUPPORT_AFFINITIES=0)
# juce_core's browser code takes the clock from emscripten without including its header.
target_compile_options(omro_juce PRIVATE -include emscripten/emscripten.h -w)
target_link_libraries(omro_juce PUBLIC ${OMRO_WEB_DEPS}/lib/libz.a)
