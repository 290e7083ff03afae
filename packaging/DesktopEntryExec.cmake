# The Exec line of the installed desktop entry, written as the program writes its own entries
# (DesktopEntryInstaller::execArgument and execLine, src/Core/Shell/DesktopEntryInstaller.cpp): the installed
# entry and a user's entry for the same program are the same text.

# One argument of an Exec line: quoted when it holds a character the line reserves or a control character, with
# '"', '`' and '$' escaped by a backslash and every backslash doubled again for the entry's string value; '%'
# doubled, as field codes start with it.
function(orvane_exec_argument argument out)
  string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127 controls)
  set(quoted FALSE)
  if(argument MATCHES "[ \"'\\\\><~|&;$*?#()`${controls}]")
    set(quoted TRUE)
  endif()
  set(text "${argument}")
  string(REPLACE "\\" "\\\\\\\\" text "${text}")
  foreach(escaped "\"" "`" "$")
    string(REPLACE "${escaped}" "\\\\${escaped}" text "${text}")
  endforeach()
  string(REPLACE "%" "%%" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  if(quoted)
    set(text "\"${text}\"")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The line that starts PROGRAM with the files it is asked to open. GIO looks the program up by the line's first
# word as written, before "%%" is "%" again: a path with a per cent sign is started through `nice -n 0`, which
# leaves the priority as it is and runs its operand whatever the operand holds.
function(orvane_exec_line program out)
  orvane_exec_argument("${program}" line)
  if(program MATCHES "%")
    set(line "nice -n 0 ${line}")
  endif()
  set(${out} "${line} %F" PARENT_SCOPE)
endfunction()
