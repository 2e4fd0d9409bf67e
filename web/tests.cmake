# SPDX-License-Identifier: GPL-3.0-or-later
# The site in a real browser, beside the desktop's command line for the same steps. The site is
# built by scripts/web.sh (into build-web/site/ unless TALIWEN_WEB_SITE_DIR says otherwise); where
# it is not built, or no Chromium is installed, the test says so in one line and is skipped.
find_program(TALIWEN_NODE node)
set(TALIWEN_WEB_SITE_DIR ${PROJECT_SOURCE_DIR}/build-web/site CACHE PATH "The built site the browser tests open")
if(TALIWEN_NODE AND TARGET taliwen)
  add_test(NAME web_browser
    COMMAND ${TALIWEN_NODE} ${PROJECT_SOURCE_DIR}/web/test/browser_test.js ${TALIWEN_WEB_SITE_DIR} $<TARGET_FILE:taliwen>)
  set_tests_properties(web_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
