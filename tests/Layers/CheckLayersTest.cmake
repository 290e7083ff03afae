# Runs the include check on the small tree beside this file and compares the includes it names with those that run
# upward there: Platform -> Core, UI -> App, the Ring editor's canvas -> the editor, a shared control -> the frame.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/Tree -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with upward includes")
endif()
string(REGEX MATCHALL "[A-Za-z/]+\\.[ch]pp: [A-Za-z/]+\\.hpp" named "${output}")
list(SORT named)
set(expected
  "Platform/Upward.hpp: Core/Ring/Ring.hpp"
  "UI/Settings/Editor/Canvas/Upward.cpp: UI/Settings/Editor/RingEditorView.hpp"
  "UI/Settings/Kit/Upward.hpp: App/Shell/TrayIcon.hpp"
  "UI/Settings/Kit/Upward.hpp: UI/Settings/Window/SettingsView.hpp")
if(NOT named STREQUAL expected)
  list(JOIN named "\n" got)
  message(FATAL_ERROR "The check named:\n${got}\n\nwhole output:\n${output}")
endif()
