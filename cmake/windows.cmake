# The Windows build (cross-built with MinGW-w64, see scripts/build-windows.sh). JUCE reaches the network
# through WinINet and MIDI through WinMM there, both listed by its modules; zlib, libpng and libjpeg are
# linked statically, and so are the C and C++ runtimes, so that the programs import only system DLLs.

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
target_link_libraries(omro_juce PUBLIC ZLIB::ZLIB)
add_link_options(-static -static-libgcc -static-libstdc++)

# -O2 rather than JUCE's recommended -O3: as fast here and a smaller program.
get_target_property(omro_juce_config_flags juce_recommended_config_flags INTERFACE_COMPILE_OPTIONS)
list(TRANSFORM omro_juce_config_flags REPLACE "-O3" "-O2")
set_target_properties(juce_recommended_config_flags PROPERTIES INTERFACE_COMPILE_OPTIONS "${omro_juce_config_flags}")
