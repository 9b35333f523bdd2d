# The image decoders built from source with this build's instrumentation
# (coverage and sanitizers), so libFuzzer sees coverage inside them and the
# sanitizers check their memory accesses. scripts/setup fetches the Debian
# sources of the installed libpng and libjpeg versions; each is built with its
# own CMake, its static library only, and takes the place of the system
# library behind PkgConfig::IMAGE_CODECS for every target of this build.
# Only for the fuzz preset: the other builds keep the system libraries.
#
# The nested builds run `cmake --build`, which honours CMAKE_BUILD_PARALLEL_LEVEL
# from the environment for their parallelism.

include(ExternalProject)

set(MELODECK_DECODER_SOURCES ${PROJECT_SOURCE_DIR}/build/decoder-sources CACHE PATH
    "Folder scripts/setup fetches the image decoders' Debian sources into")

# melodeck_decoder_source(OUT PACKAGE INSTALLED_VERSION VERSION_FILE VERSION_REGEX)
# Sets OUT to the source folder of PACKAGE at INSTALLED_VERSION (the upstream
# version pkg-config reports for the system library), after checking that the
# version written in the source (first match of VERSION_REGEX in VERSION_FILE)
# is that version.
function(melodeck_decoder_source out package installed file regex)
  set(dir ${MELODECK_DECODER_SOURCES}/${package}_${installed})
  if(NOT EXISTS ${dir}/${file})
    message(FATAL_ERROR "No source of ${package} ${installed} in ${MELODECK_DECODER_SOURCES}: run scripts/setup")
  endif()
  file(STRINGS ${dir}/${file} line REGEX "${regex}" LIMIT_COUNT 1)
  string(REGEX MATCH "${regex}" line "${line}")
  if(NOT CMAKE_MATCH_1 STREQUAL installed)
    message(FATAL_ERROR "${dir} holds ${package} '${CMAKE_MATCH_1}', the installed library is ${installed}")
  endif()
  file(READ ${dir}/.debian-version debian_version)
  string(STRIP "${debian_version}" debian_version)
  message(STATUS "Image decoders: ${package} built instrumented from Debian source ${debian_version}")
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

melodeck_decoder_source(png_source libpng1.6 ${IMAGE_CODECS_libpng_VERSION} png.h
                        "define PNG_LIBPNG_VER_STRING \"([0-9.]+)\"")
melodeck_decoder_source(jpeg_source libjpeg-turbo ${IMAGE_CODECS_libjpeg_VERSION} CMakeLists.txt
                        "set\\(VERSION ([0-9.]+)\\)")

# Build type None, as Debian builds them: the flags are this build's CMAKE_C_FLAGS
# alone (either project would otherwise pick its own optimisation level).
set(decoder_cmake_args
  -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
  -DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}
  -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
  -DCMAKE_BUILD_TYPE=None)
if(CMAKE_C_COMPILER_LAUNCHER)
  list(APPEND decoder_cmake_args -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()

# Without hardware optimisations, as Debian builds it for this architecture.
set(png_build ${CMAKE_CURRENT_BINARY_DIR}/libpng)
ExternalProject_Add(instrumented_png_build
  SOURCE_DIR ${png_source}
  BINARY_DIR ${png_build}
  CMAKE_ARGS ${decoder_cmake_args} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
             -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${png_build} --target png_static
  BUILD_BYPRODUCTS ${png_build}/libpng16.a
  INSTALL_COMMAND "")

# Without the SIMD assembly (it needs an assembler we do not install; the C
# paths it replaces are the ones instrumented), without the TurboJPEG API.
# The Huffman encoder (jchuff.c, never reached by decoding) is one function
# large enough that its pointer-overflow checks take over a minute to compile;
# it goes without them.
set(jpeg_build ${CMAKE_CURRENT_BINARY_DIR}/libjpeg)
set(jpeg_project_include ${CMAKE_CURRENT_BINARY_DIR}/libjpeg-sources.cmake)
file(WRITE ${jpeg_project_include}
     "set_source_files_properties(jchuff.c PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow)\n")
ExternalProject_Add(instrumented_jpeg_build
  SOURCE_DIR ${jpeg_source}
  BINARY_DIR ${jpeg_build}
  CMAKE_ARGS ${decoder_cmake_args} -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
             -DCMAKE_PROJECT_libjpeg-turbo_INCLUDE=${jpeg_project_include}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${jpeg_build} --target jpeg-static
  BUILD_BYPRODUCTS ${jpeg_build}/libjpeg.a
  INSTALL_COMMAND "")

# The generated configuration headers live in the build folders, which must
# exist when the targets below are generated.
file(MAKE_DIRECTORY ${png_build} ${jpeg_build})

find_package(ZLIB REQUIRED)
add_library(instrumented_png STATIC IMPORTED GLOBAL)
set_target_properties(instrumented_png PROPERTIES
  IMPORTED_LOCATION ${png_build}/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES "${png_source};${png_build}"
  INTERFACE_LINK_LIBRARIES "ZLIB::ZLIB;m")
add_dependencies(instrumented_png instrumented_png_build)

add_library(instrumented_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(instrumented_jpeg PROPERTIES
  IMPORTED_LOCATION ${jpeg_build}/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES "${jpeg_source};${jpeg_build}")
add_dependencies(instrumented_jpeg instrumented_jpeg_build)

# Code that includes png.h may still find it first in the system folder that
# cairo's flags name; those headers are the same release's, so they agree.
set_target_properties(PkgConfig::IMAGE_CODECS PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ""
  INTERFACE_COMPILE_OPTIONS ""
  INTERFACE_LINK_DIRECTORIES ""
  INTERFACE_LINK_OPTIONS ""
  INTERFACE_LINK_LIBRARIES "instrumented_png;instrumented_jpeg")
