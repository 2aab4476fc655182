# meadow_strict(TARGET): with MEADOW_WERROR, a warning in the target's own code fails the build.
function(meadow_strict target)
  if(MEADOW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# meadow_include_view(NAME FOLDER...): a folder in the build tree that holds
# links to just the given folders of src/, so a library whose include path is
# this view can write "core/X.h" for the folders it may use and nothing else.
# A link to a folder that has no files yet is made all the same: its first
# header is found as soon as it is written.
function(meadow_include_view name)
  set(view ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${ARGN})
    file(REMOVE ${view}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  set(MEADOW_VIEW_${name} ${view} PARENT_SCOPE)
endfunction()

# meadow_module(NAME [DEPS ...] [PRIVATE_DEPS ...]): a static library of every .cpp below the
# calling folder. Engine-layer modules see only platform/.
function(meadow_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A module whose first files are not written yet still makes a library.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  meadow_strict(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/include/platform)
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# meadow_game_library(FOLDER SEES folder... DEPS lib...): the library
# meadow_<folder> of every .cpp below src/<folder>, compiled with an include
# path of only the folders it may use (its own, the ones listed and platform),
# so an include against the layering fails to compile. DEPS are the game
# libraries it calls into; a folder with no sources yet still makes a library
# and picks its first files up on the next build.
function(meadow_game_library folder)
  cmake_parse_arguments(G "" "" "SEES;DEPS" ${ARGN})
  set(name meadow_${folder})
  set(sources)
  if(NOT folder IN_LIST MEADOW_SKIP_DIRS)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  endif()
  set(stub ${CMAKE_BINARY_DIR}/anchors/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Keeps ${name} a library while its folder has no sources.\n")
  endif()
  add_library(${name} STATIC ${sources} ${stub})
  meadow_strict(${name})
  meadow_include_view(${folder} ${folder} ${G_SEES} platform)
  target_include_directories(${name} PRIVATE ${MEADOW_VIEW_${folder}})
  target_link_libraries(${name} PUBLIC ${G_DEPS} meadow_platform
    PRIVATE nlohmann_json::nlohmann_json pugixml::pugixml)
endfunction()

# meadow_test(NAME [DEPS ...]): one GoogleTest program of every .cpp in the
# calling folder, registered with ctest test by test.
function(meadow_test name)
  cmake_parse_arguments(T "" "" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE MEADOW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "MEADOW_DATA_DIR=${CMAKE_SOURCE_DIR}/data")
endfunction()
