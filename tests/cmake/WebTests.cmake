# web: the page (build-web/site) served from 127.0.0.1 and opened from the file system, in a real
# headless Chromium through chromedriver and Selenium (at device-pixel ratios 1, 1.5 and 2 too), in
# Firefox ESR (WebDriver BiDi through puppeteer-core, tests/node) and in WebKitGTK (WebKitWebDriver),
# these two each in a window on a virtual X server of its own. What every engine can do is checked
# once for all three (engine_test.py); what needs Chromium's protocol beside it (web_*_test.py, by
# concern: screens, appearance, loading, reading, soak).
set(web_site ${PROJECT_BINARY_DIR}/site)
set(web_out ${CMAKE_CURRENT_BINARY_DIR}/web)
# add_web_test(NAME FILE::TESTS [options]): Chromium's tests of tests/FILE, with their options.
function(add_web_test name tests)
  add_test(NAME ${name} COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/${tests} ${ARGN}
           --site ${web_site} --picture ${picture} --out ${web_out}/${name})
  set_tests_properties(${name} PROPERTIES LABELS web TIMEOUT 300)
endfunction()

# The arrangement for the screen on a table of screens and text settings, under Node.
find_program(AFFINE_NODE node REQUIRED)
add_test(NAME web_arrangement_on_every_screen
         COMMAND ${AFFINE_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/node/arrangement_test.mjs ${web_site}/page.css)
set_tests_properties(web_arrangement_on_every_screen PROPERTIES LABELS web TIMEOUT 60)

# The module without WebAssembly's vectors gives the same bytes: its own build's digest grid.
if(AFFINE_PAGE_WITHOUT_SIMD_BUILD)
  add_test(NAME same_bytes_without_simd COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
           ${AFFINE_PAGE_WITHOUT_SIMD_BUILD}/tests/digest_grid.js ${picture} ${CMAKE_CURRENT_SOURCE_DIR}/data/x86-64-digests.txt)
  set_tests_properties(same_bytes_without_simd PROPERTIES LABELS "web;core" TIMEOUT 300)
endif()

# add_engine_test(NAME ENGINE TESTS [options] [SITE FOLDER]): engine_test.py's TESTS (a class or a
# test of it) in ENGINE, with its options; SITE for another site than the one that ships.
function(add_engine_test name engine tests)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "SITE" "")
  if(NOT ARG_SITE)
    set(ARG_SITE ${web_site})
  endif()
  add_test(NAME ${name} COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/engine_test.py::${tests} --engine ${engine}
           ${ARG_UNPARSED_ARGUMENTS} --site ${ARG_SITE} --picture ${picture} --out ${web_out}/${name})
  set_tests_properties(${name} PROPERTIES LABELS "web;${engine}" TIMEOUT 300)
endfunction()

# The seven states of the cross-build comparison, reached by the same keys, against the Linux
# program's screenshots (AFFINE_NATIVE_PROGRAM, the x86-64 build's), taken once for all of them.
if(AFFINE_NATIVE_PROGRAM)
  add_test(NAME web_linux_program_states
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/e2e_xvfb.py::test_states --program ${AFFINE_NATIVE_PROGRAM}
            --picture ${picture} --out ${web_out}/linux-states)
  set_tests_properties(web_linux_program_states PROPERTIES LABELS web TIMEOUT 300 FIXTURES_SETUP linux_states)
  set(origins http file http file http)
  set(ratios 1 1 2 2 1.5)
  # Random input for AFFINE_SOAK_SECONDS, then the views where it ended against the Linux program's.
  add_web_test(web_soak web_soak_test.py::test_soak --seconds ${AFFINE_SOAK_SECONDS} --native-program ${AFFINE_NATIVE_PROGRAM})
  math(EXPR soak_timeout "${AFFINE_SOAK_SECONDS} + 240")
  set_tests_properties(web_soak PROPERTIES LABELS "web;soak" TIMEOUT ${soak_timeout})
  # The page's rectangles as Chromium lays them out against the native window's as Qt lays them
  # out (the native build's tests/window_layout prints them).
  cmake_path(GET AFFINE_NATIVE_PROGRAM PARENT_PATH native_app)
  cmake_path(GET native_app PARENT_PATH native_build)
  set(AFFINE_NATIVE_WINDOW_LAYOUT ${native_build}/tests/window_layout CACHE FILEPATH
      "The native build's window_layout, which prints the window's layout as Qt lays it out")
  add_web_test(web_layout_is_the_windows web_screens_test.py::test_layout_is_the_windows --window-layout ${AFFINE_NATIVE_WINDOW_LAYOUT})
  # Phones upright and sideways, a tablet and the desktop in Chromium's mobile emulation (touch on):
  # everything shown at once, crisp, a finger's band round each bar, a drag that never pans.
  add_web_test(web_every_screen_shows_everything web_screens_test.py::TestScreens --window-layout ${AFFINE_NATIVE_WINDOW_LAYOUT}
               --native-states ${web_out}/linux-states)
  set_tests_properties(web_every_screen_shows_everything PROPERTIES FIXTURES_REQUIRED linux_states)
  # A browser without WebAssembly SIMD fetches the module built without it, alone, and shows the
  # same views; with SIMD the page fetches its own module alone.
  add_web_test(web_without_simd web_loading_test.py::test_module_for_the_browser --native-states ${web_out}/linux-states)
  set_tests_properties(web_without_simd PROPERTIES FIXTURES_REQUIRED linux_states)
  foreach(origin dpr IN ZIP_LISTS origins ratios)
    string(REPLACE "." "_" dpr_name ${dpr})
    set(name web_chromium_same_views_as_linux_${origin}_dpr${dpr_name})
    add_engine_test(${name} chromium TestViews --origin ${origin} --dpr ${dpr} --native-states ${web_out}/linux-states)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED linux_states)
  endforeach()
  foreach(engine firefox webkit)
    foreach(origin http file)
      add_engine_test(web_${engine}_same_views_as_linux_${origin} ${engine} TestViews --origin ${origin}
                      --native-states ${web_out}/linux-states)
      set_tests_properties(web_${engine}_same_views_as_linux_${origin} PROPERTIES FIXTURES_REQUIRED linux_states)
    endforeach()
  endforeach()
endif()
# axe-core's every rule on the page as it opens and after a key walk, in Chromium and in Firefox.
foreach(engine chromium firefox)
  add_engine_test(web_${engine}_axe_finds_nothing ${engine} TestAudit)
endforeach()
# The positions in the page's address, in every engine (WebKit limits how often it may change).
foreach(engine chromium firefox webkit)
  add_engine_test(web_${engine}_address_holds_the_positions ${engine} test_address)
endforeach()
# Tab and Shift+Tab through the bars and out of the page, in every engine.
foreach(engine chromium firefox webkit)
  add_engine_test(web_${engine}_tab_leaves_the_page ${engine} TestKeys)
endforeach()
# The pointer and the wheel (a finger too in Chromium), the error box, a comma language.
foreach(engine chromium firefox webkit)
  add_engine_test(web_${engine}_pointer ${engine} test_pointer)
  add_engine_test(web_${engine}_handler_error ${engine} TestFault --shipped-site ${web_site} SITE ${PROJECT_BINARY_DIR}/site-with-faults)
  add_engine_test(web_${engine}_comma_locale ${engine} test_comma_locale --language de-DE)
endforeach()
add_web_test(web_accessibility web_reading_test.py::test_accessibility_tree)
add_web_test(web_webkit_quirks web_reading_test.py::test_language_c_reads_numbers_with_a_point)
add_web_test(web_without_webassembly web_loading_test.py::test_without_webassembly --origin file)
add_web_test(web_without_its_module web_loading_test.py::test_without_its_module)
add_web_test(web_contrast_theme_shows_every_part web_appearance_test.py::test_contrast_theme_shows_every_part)
add_web_test(web_printed_with_tick_marks web_appearance_test.py::test_printed_with_tick_marks)
add_web_test(web_shipped_site_runs_no_benchmark web_loading_test.py::test_shipped_site_runs_no_benchmark --bench-site ${PROJECT_BINARY_DIR}/site-with-bench)
add_web_test(web_whole_from_its_first_paint web_loading_test.py::TestFirstPaint)
add_web_test(web_text_spacing_cuts_nothing web_screens_test.py::test_text_spacing)
# The page as a course's guest, in every engine: framed by a page of another origin it takes no
# focus and tells its height; on a screen narrower than the view at ratio 1 the view is drawn
# reduced with its outline whole (a frame 280, 320 or 360 wide); a slow module says it is loading
# and applies the keys pressed meanwhile, a module cut off gets a message and a retry; the page in
# one file opens from the file system at a teacher's link.
foreach(engine chromium firefox webkit)
  add_engine_test(web_${engine}_framed_takes_no_focus ${engine} test_framed_takes_no_focus)
  foreach(width 280 320 360)
    add_engine_test(web_${engine}_reduced_view_${width} ${engine} TestReduced --width ${width})
  endforeach()
  add_engine_test(web_${engine}_loading_and_failing ${engine} TestLoadingAndFailing)
  add_engine_test(web_${engine}_one_file ${engine} test_one_file --one-file ${PROJECT_BINARY_DIR}/affine-demo-${PROJECT_VERSION}.html)
  add_engine_test(web_${engine}_reopened_offline ${engine} test_reopened_offline)
  add_engine_test(web_${engine}_new_version_replaces_the_old_whole ${engine} test_new_version_replaces_the_old_whole)
endforeach()
add_web_test(web_dark_colour_scheme web_appearance_test.py::test_dark_colour_scheme)
add_web_test(web_installable web_loading_test.py::test_installable)
# The page in the browser's language, in every engine: each catalogue's, Japanese (the captions'
# own) and one without a catalogue; the address's language over it.
foreach(engine chromium firefox webkit)
  foreach(language de-DE en-US fr-FR es-ES ja-JP pt-BR)
    string(REPLACE "-" "_" name ${language})
    add_engine_test(web_${engine}_in_${name} ${engine} TestLanguage --language ${language})
  endforeach()
endforeach()
add_web_test(web_every_language_whole_on_every_screen web_screens_test.py::test_language_on_screen)
