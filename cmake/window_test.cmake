# Every window test is one Qt Test executable run offscreen on one desktop
# screen of a common size (1920 x 1080 at 96 dpi), so that a remembered
# window of 1000 x 700 pixels fits it as it would on a user's desktop; the
# offscreen platform's own screen is 800 x 800.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(CRELIX_WINDOW_TEST_PLATFORM
    "offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/ui/offscreen_screen.json")

# What sets a screen's text size and scale for Qt.
set(CRELIX_WINDOW_TEST_SCREEN_VARIABLES
    QT_FONT_DPI QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
    QT_SCALE_FACTOR_ROUNDING_POLICY QT_USE_PHYSICAL_DPI QT_AUTO_SCREEN_SCALE_FACTOR)

# A window test with XVFB runs on Qt's xcb platform instead, under an X
# server of its own that run_on_xvfb.sh starts on a free display and stops
# after: there Qt takes the desktop's standard keys from X11's bindings, not
# from those of the offscreen platform.
set(CRELIX_XVFB_RUN ${PROJECT_SOURCE_DIR}/tests/ui/run_on_xvfb.sh)

# crelix_window_test(NAME <ctest name> SOURCE <file> LIBRARIES <libs...>
#                    [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value...>] [XVFB])
function(crelix_window_test)
  cmake_parse_arguments(TEST "XVFB" "NAME;SOURCE;TIMEOUT" "LIBRARIES;ENVIRONMENT" ${ARGN})
  get_filename_component(target ${TEST_SOURCE} NAME_WE)
  if(NOT TARGET ${target})
    add_executable(${target} ${TEST_SOURCE})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui)
    target_link_libraries(${target} PRIVATE ${TEST_LIBRARIES} Qt6::Test)
  endif()
  if(NOT TEST_TIMEOUT)
    set(TEST_TIMEOUT 120)
  endif()
  if(TEST_XVFB)
    add_test(NAME ${TEST_NAME} COMMAND sh ${CRELIX_XVFB_RUN} $<TARGET_FILE:${target}>)
    set(platform xcb)
  else()
    add_test(NAME ${TEST_NAME} COMMAND ${target})
    set(platform ${CRELIX_WINDOW_TEST_PLATFORM})
  endif()
  # The screen's text size and scale come from the test alone, never from
  # the shell that runs ctest.
  set(changes "")
  foreach(variable ${CRELIX_WINDOW_TEST_SCREEN_VARIABLES})
    list(APPEND changes "${variable}=unset:")
  endforeach()
  foreach(setting "QT_QPA_PLATFORM=${platform}" ${TEST_ENVIRONMENT})
    string(FIND "${setting}" "=" equals)
    string(SUBSTRING "${setting}" 0 ${equals} variable)
    math(EXPR value_start "${equals} + 1")
    string(SUBSTRING "${setting}" ${value_start} -1 value)
    list(APPEND changes "${variable}=set:${value}")
  endforeach()
  set_tests_properties(${TEST_NAME} PROPERTIES
    ENVIRONMENT_MODIFICATION "${changes}"
    TIMEOUT ${TEST_TIMEOUT})
endfunction()
