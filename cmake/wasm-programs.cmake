# What the browser build makes of the libraries: omro-cli for node, on the real file system, with the same
# command table as on Linux and Windows (the commands that need a window or the system's MIDI ports say
# that this build has none).
omro_platform_sources(omro_cli_sources cli)
add_executable(omro-cli ${omro_cli_sources})
target_link_libraries(omro-cli PRIVATE omro_simulation)
target_compile_definitions(omro-cli PRIVATE OMRO_VERSION="${PROJECT_VERSION}")
target_compile_options(omro-cli PRIVATE -Wall -Wextra -Wno-unused-parameter)
# The exit status is main's (EXIT_RUNTIME); the heap grows with the files read.
target_link_options(omro-cli PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node
    # node 18 and 20 fetch the .wasm beside it as a URL and fail; carried inside the script, it needs no fetch.
    -sSINGLE_FILE=1)
set_target_properties(omro-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX .js)

# The page's core (web/omro-core.d.ts): one ES module and its .wasm in build-web/site/, for the browser
# and node. Its bindings are plain C functions with a thin wrapper (source/web/omro-core-api.js) rather
# than embind, which would add its own runtime and RTTI to a module every page downloads. Asyncify lets
# the upload's polls sleep in the page's event loop, so that MidiInputHandler runs unchanged.
file(GLOB omro_core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/source/web/*.cpp)
add_executable(omro-core ${omro_core_sources})
target_link_libraries(omro-core PRIVATE omro_firmware)
target_compile_options(omro-core PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_compile_definitions(omro-core PRIVATE OMRO_MAKER_WEBSITE="${OMRO_MAKER_WEBSITE}" OMRO_COPYRIGHT_LINE="${OMRO_COPYRIGHT_LINE}")
set(omro_core_api ${CMAKE_CURRENT_SOURCE_DIR}/source/web/omro-core-api.js)
set(omro_core_node ${CMAKE_CURRENT_SOURCE_DIR}/source/web/omro-core-node.js)
target_link_options(omro-core PRIVATE -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createOmroCore
    -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1 -sASYNCIFY=1
    -sEXPORTED_FUNCTIONS=_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    --post-js ${omro_core_api} --extern-pre-js ${omro_core_node})
set_property(TARGET omro-core APPEND PROPERTY LINK_DEPENDS "${omro_core_api};${omro_core_node}")
set_target_properties(omro-core PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site SUFFIX .js)

# The simulated bootloader for node and the browser, which the tests of the core and of the page upload to (tests/web, web/tests).
add_executable(omro-simulated-bootloader ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/SimulatedBootloaderModule.cpp)
target_link_libraries(omro-simulated-bootloader PRIVATE omro_simulation)
target_link_options(omro-simulated-bootloader PRIVATE -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createSimulatedBootloader
    -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1
    -sEXPORTED_FUNCTIONS=_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    --extern-pre-js ${omro_core_node})
set_target_properties(omro-simulated-bootloader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test SUFFIX .mjs)
