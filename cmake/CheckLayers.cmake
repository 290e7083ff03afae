# Fails when an include under ROOT (the src folder) runs upward: from a floor to one above it
# (Base <- Platform <- Core <- UI <- App), or inside the settings window from a room to one above it.
set(floors Base Platform Core UI App)
# The settings window's rooms, the most specific first, with their height: the Qt-free models, the shared controls,
# the panes and the window's frame, the Ring editor's canvas, the Ring editor.
set(settings_rooms
  UI/Settings/Editor/Model/=1 UI/Settings/SliceEditor/Model/=1 UI/Settings/Model/=1
  UI/Settings/Kit/=2
  UI/Settings/Appearance/=3 UI/Settings/EdgeSliders/=3 UI/Settings/General/=3 UI/Settings/Permissions/=3
  UI/Settings/Triggers/=3 UI/Settings/SliceEditor/=3 UI/Settings/Window/=3
  UI/Settings/Editor/Canvas/=4
  UI/Settings/Editor/=5)

# The height of the settings room PATH lies in, or empty outside the settings window's rooms.
function(settings_height path out)
  foreach(room IN LISTS settings_rooms)
    string(REPLACE "=" ";" pair "${room}")
    list(GET pair 0 prefix)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      list(GET pair 1 height)
      set(${out} ${height} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.hpp ${ROOT}/*.cpp ${ROOT}/*.h ${ROOT}/*.in)
set(bad "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" floor "${file}")
  list(FIND floors "${floor}" floor_height)
  if(floor_height EQUAL -1)
    continue()
  endif()
  settings_height("${file}" room_height)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    string(REGEX MATCH "^[^/]+" target_floor "${target}")
    list(FIND floors "${target_floor}" target_height)
    if(target_height GREATER floor_height)
      list(APPEND bad "${file}: ${target} (${floor} stands below ${target_floor})")
    elseif(NOT room_height STREQUAL "")
      settings_height("${target}" target_room_height)
      if(NOT target_room_height STREQUAL "" AND target_room_height GREATER room_height)
        list(APPEND bad "${file}: ${target} (a settings room includes one above it)")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Includes that run upward:\n${text}")
endif()
