# The layers of app/, bottom up. A layer may include its own headers and those of the layers
# below it, never those above: each layer's headers are staged (symlinked) into their own folder
# under the build tree and a layer's sources see only the folders of its layer and the ones below.
set(ZUVO_LAYERS records store network session feature_data ui_kit screens)
# The layers that see Qt Gui and Widgets.
set(ZUVO_WIDGET_LAYERS ui_kit screens)

# The layer of an app/-relative path; a new folder lands in its layer by these rules.
function(zuvo_layer_of path out)
  set(layer "")
  if(path MATCHES "^features/[^/]+/(data|bloc|domain|cubit|presentation/cubit)/")
    set(layer feature_data)
  elseif(path MATCHES "^features/")
    set(layer screens)
  elseif(path MATCHES "^share/[^/]+/widgets?/" OR path MATCHES "^share/carousel_slider/"
         OR path MATCHES "^share/calendar/.*picker")
    set(layer ui_kit)
  elseif(path MATCHES "^share/(calendar|platform_service)/")
    set(layer records)
  elseif(path MATCHES "^share/refresh_token/")
    set(layer session)
  elseif(path MATCHES "^share/")
    set(layer feature_data)
  elseif(path MATCHES "^(constants|l10n)/" OR path MATCHES "^core/(model|utils|security|desktop|playback)/")
    set(layer records)
  elseif(path MATCHES "^core/db/")
    set(layer store)
  elseif(path MATCHES "^core/(network|resource)/")
    set(layer network)
  elseif(path MATCHES "^core/(auth|session)/")
    set(layer session)
  elseif(path MATCHES "^core/(di|navigation)/")
    set(layer feature_data)
  elseif(path MATCHES "^core/(widgets|extension|behavior)/" OR path MATCHES "^style/")
    set(layer ui_kit)
  elseif(path MATCHES "^routers/" OR path MATCHES "^[^/]+$")
    set(layer screens)
  else()
    message(FATAL_ERROR "app/${path}: no layer; add its folder to zuvo_layer_of in cmake/zuvo.cmake")
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# The Qt, QCoro and standard headers most files parse, compiled once per tier into a precompiled
# header that every target of the tier reuses (cmake/pch/<tier>.h): core for the Qt Core code,
# widgets for controls, screens and executables, tests for the test executables and their support.
# GCC takes a precompiled header only when the compile flags match and the definitions include
# those it was made with, and -Winvalid-pch (with -Werror) stops a build that falls back; so
# each tier is made by a target linking just the tier's libraries, and a target takes the tier
# whose definitions its own include. Reading the header in costs seconds too: it pays in the
# unity batches and in files that include much of the application, not in a target of one small
# file, nor in a moc file that holds little or nothing (the layers' own are large).
set(ZUVO_PCH_MOC_LAYERS "feature_data|ui_kit|screens")
set(ZUVO_PCH_LIBS_core Qt6::Core QCoro6::Core)
set(ZUVO_PCH_LIBS_widgets Qt6::Core QCoro6::Core Qt6::Gui Qt6::Widgets)
# QtTest pulls in its network helpers when the target links Qt Network, as every test does.
set(ZUVO_PCH_LIBS_tests Qt6::Core QCoro6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Test GTest::gtest
  GTest::gmock)
function(zuvo_precompile target tier)
  if(NOT ZUVO_PCH)
    return()
  endif()
  set(maker zuvo_pch_${tier})
  if(NOT TARGET ${maker})
    set(empty ${CMAKE_BINARY_DIR}/pch/${tier}.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// The target that compiles the ${tier} precompiled header.\n")
    add_library(${maker} OBJECT ${empty})
    set_target_properties(${maker} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${maker} PRIVATE ${ZUVO_PCH_LIBS_${tier}})
    target_precompile_headers(${maker} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${tier}.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${maker})
  if(NOT target MATCHES "^zuvo_(${ZUVO_PCH_MOC_LAYERS})$")
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Parsing Qt and QCoro headers dominates each file's compile time, so batches of files compiled
# as one save most of a clean build. File-local names must then be unique within a target.
# scripts/check-local-names (a test) keeps them so for every target listed here.
function(zuvo_unity target)
  set_property(GLOBAL APPEND PROPERTY ZUVO_UNITY_TARGETS ${target})
  if(ZUVO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # GCC warns about a class with a member whose type is in an anonymous namespace unless the
    # class is defined in the main file, taking any other file for a header that many files
    # include. A batch includes each .cpp file once, so a class there holding a file-local helper
    # type (a coroutine's frame, a test fixture's test) draws the warning in a batch and only there.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Builds one static library per layer, zuvo_<layer>, linked PRIVATE to the layers below;
# zuvo_<layer>_stack, an interface target giving that layer and the ones below with their headers
# (the fuzz targets); and zuvo_app_layers, all of them and all their headers (tests, tools).
# `externals_<layer>` name the outside libraries each layer adds to the ones below.
function(zuvo_add_app_layers root stage)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.cpp ${root}/*.h)
  list(REMOVE_ITEM all main.cpp)
  foreach(layer IN LISTS ZUVO_LAYERS)
    set(sources_${layer} "")
  endforeach()
  file(REMOVE_RECURSE ${stage})
  foreach(f IN LISTS all)
    zuvo_layer_of(${f} layer)
    list(APPEND sources_${layer} ${root}/${f})
    if(f MATCHES "\\.h$")
      get_filename_component(dir ${stage}/${layer}/${f} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${root}/${f} ${stage}/${layer}/${f} SYMBOLIC)
    endif()
  endforeach()

  add_library(zuvo_app_layers INTERFACE)
  set(below "")
  set(externals "")
  foreach(layer IN LISTS ZUVO_LAYERS)
    add_library(zuvo_${layer}_headers INTERFACE)
    target_include_directories(zuvo_${layer}_headers INTERFACE ${stage}/${layer})
    list(APPEND externals ${externals_${layer}})
    add_library(zuvo_${layer} STATIC ${sources_${layer}})
    zuvo_unity(zuvo_${layer})
    if(layer IN_LIST ZUVO_WIDGET_LAYERS)
      zuvo_precompile(zuvo_${layer} widgets)
    else()
      zuvo_precompile(zuvo_${layer} core)
    endif()
    if(ZUVO_ORDER_FIRST_FRAME_CODE)
      target_compile_options(zuvo_${layer} PRIVATE -ffunction-sections)
    endif()
    target_link_libraries(zuvo_${layer} PRIVATE zuvo_${layer}_headers ${below} PUBLIC ${externals})
    target_link_libraries(zuvo_app_layers INTERFACE zuvo_${layer} zuvo_${layer}_headers)
    list(APPEND below zuvo_${layer} zuvo_${layer}_headers)
    add_library(zuvo_${layer}_stack INTERFACE)
    target_link_libraries(zuvo_${layer}_stack INTERFACE ${below})
  endforeach()
endfunction()

# Each test process of the target runs on an X server of its own (tests/support/own-display): a
# drag scroller hands its held-back press to the window the display finds at that point, which
# on a display shared by the whole run may be another test's.
function(zuvo_own_display target)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/own-display)
endfunction()

# One test executable per folder under tests/ (support excluded): test_<folder>.
# A folder holding a file named NEEDS_DISPLAY gets its tests run on the X display (Xvfb) instead of offscreen.
function(zuvo_add_test_folder dir)
  get_filename_component(name ${dir} NAME)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  zuvo_unity(${target})
  zuvo_precompile(${target} tests)
  target_link_libraries(${target} PRIVATE zuvo_test_support zuvo_app_layers GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(name STREQUAL "host")
    target_link_libraries(${target} PRIVATE zuvo_host)
    target_compile_definitions(${target} PRIVATE ZUVO_OUT_DIR="${ZUVO_OUT}"
      ZUVO_HOST_TEST_APP="$<TARGET_FILE:zuvo_host_test_app>")
    add_dependencies(${target} zuvo zuvo_host_test_app)
  endif()
  set(props "")
  if(EXISTS ${dir}/NEEDS_DISPLAY)
    target_compile_definitions(${target} PRIVATE ZUVO_TEST_NEEDS_DISPLAY=1)
    set(props PROPERTIES LABELS display)
  endif()
  # A folder holding NEEDS_CLIP plays the generated media clip through the real video engine,
  # on the X display (OpenGL needs a window system).
  if(EXISTS ${dir}/NEEDS_CLIP)
    target_link_libraries(${target} PRIVATE video_engine)
    target_compile_definitions(${target} PRIVATE ZUVO_TEST_CLIP="${ZUVO_MEDIA_CLIP}"
      ZUVO_TEST_NEEDS_DISPLAY=1)
    set(props PROPERTIES LABELS display FIXTURES_REQUIRED zuvo_media_clip
      ENVIRONMENT QT_QPA_PLATFORM=xcb)
    zuvo_own_display(${target})
  endif()
  # The composed walk presses every control of every route and waits out each press: minutes on
  # a two-core machine, past the run's default limit per test. It runs on the X display: offscreen,
  # no window is found under a point, so a drag scroller's held-back press never reaches the
  # control it landed on.
  if(name STREQUAL "composed")
    target_compile_definitions(${target} PRIVATE ZUVO_TEST_NEEDS_DISPLAY=1)
    set(props PROPERTIES LABELS display TIMEOUT 900 ENVIRONMENT QT_QPA_PLATFORM=xcb)
    zuvo_own_display(${target})
    # Input and the window's place again on other screens and at other scale factors (a laptop's
    # 1366 x 768, and 1280 x 800 logical pixels at 150 % and 200 %).
    foreach(screen "1366x768@1" "1920x1200@1.5" "2560x1600@2")
      string(REPLACE "@" ";" parts ${screen})
      list(GET parts 0 size)
      list(GET parts 1 scale)
      # One variable (a property's list would be split): own-display sets the scale factor.
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_SUFFIX " [${screen}]"
        TEST_FILTER "Scaled*:WindowOnScreen*"
        PROPERTIES LABELS display TIMEOUT 900 ENVIRONMENT ZUVO_TEST_SCREEN=${size}x24@${scale})
    endforeach()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${props})
endfunction()
