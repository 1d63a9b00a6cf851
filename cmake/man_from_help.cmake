# Turns the program's --help text into a man page (section 6): run as
#   cmake -DHELP=help.txt -DOUT=trovique.6 -DVERSION=1.0.0 -P man_from_help.cmake
# The help's first paragraph is the description; each "Title:" line starts a subsection of
# OPTIONS; an indented line that starts with "-" is an option, the deeper indented lines that
# follow it its description.
file(READ "${HELP}" text)
# Semicolons would split the lines as a CMake list: they travel as a placeholder.
string(REPLACE ";" "@SEMI@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

function(roff_escape in out)
  string(REPLACE "\\" "\\e" s "${in}")
  string(REPLACE "-" "\\-" s "${s}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" s "${s}")
  set(${out} "${s}" PARENT_SCOPE)
endfunction()

set(name_line "")
set(description "")
set(body "")
set(in_options FALSE)
foreach(line IN LISTS lines)
  string(REPLACE "@SEMI@" ";" line "${line}")
  if(line MATCHES "^Usage: (.*)$")
    continue()
  endif()
  if(line STREQUAL "")
    if(NOT in_options AND NOT description STREQUAL "")
      string(APPEND description ".PP\n")
    endif()
    continue()
  endif()
  if(line MATCHES "^([A-Z][^:]*):$")
    set(in_options TRUE)
    roff_escape("${CMAKE_MATCH_1}" title)
    string(APPEND body ".SS ${title}\n")
  elseif(NOT in_options)
    if(name_line STREQUAL "" AND line MATCHES "^Trovique: (.*)$")
      set(name_line "${CMAKE_MATCH_1}")
    else()
      roff_escape("${line}" l)
      string(APPEND description "${l}\n")
    endif()
  elseif(line MATCHES "^ +(-[^ ]+)(( [^ ]+)*)  +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" opt)
    string(STRIP "${CMAKE_MATCH_2}" arg)
    roff_escape("${arg}" arg)
    roff_escape("${CMAKE_MATCH_4}" desc)
    if(arg STREQUAL "")
      string(APPEND body ".TP\n.B ${opt}\n${desc}\n")
    else()
      string(APPEND body ".TP\n.BI \"${opt} \" \"${arg}\"\n${desc}\n")
    endif()
  elseif(line MATCHES "^ +-" AND line MATCHES "^(.........................) (.+)$")
    # A long option that reaches the description's column (the 27th) with one space.
    string(STRIP "${CMAKE_MATCH_1}" tag)
    roff_escape("${CMAKE_MATCH_2}" desc)
    string(REGEX MATCH "^([^ ]+) ?(.*)$" parts "${tag}")
    set(opt "${CMAKE_MATCH_1}")
    set(arg "${CMAKE_MATCH_2}")
    roff_escape("${opt}" opt)
    roff_escape("${arg}" arg)
    string(APPEND body ".TP\n.BI \"${opt} \" \"${arg}\"\n${desc}\n")
  elseif(line MATCHES "^ +(-[^ ]+) (.*)$")
    # An option whose description starts on the next line.
    roff_escape("${CMAKE_MATCH_1}" opt)
    string(STRIP "${CMAKE_MATCH_2}" arg)
    roff_escape("${arg}" arg)
    string(APPEND body ".TP\n.BI \"${opt} \" \"${arg}\"\n")
  else()
    string(STRIP "${line}" l)
    roff_escape("${l}" l)
    string(APPEND body "${l}\n")
  endif()
endforeach()
string(REGEX REPLACE "\\.PP\n$" "" description "${description}")
roff_escape("${name_line}" name_line)

file(WRITE "${OUT}" ".\\\" Made from trovique --help at build time.
.TH TROVIQUE 6 \"\" \"Trovique ${VERSION}\" \"Games\"
.SH NAME
trovique \\- ${name_line}
.SH SYNOPSIS
.B trovique
[\\fIoptions\\fR]
.SH DESCRIPTION
${description}.SH OPTIONS
${body}.SH FILES
.TP
.I $XDG_DATA_HOME/trovique/progress.json
the saved progress (without XDG_DATA_HOME: ~/.local/share/trovique)
.TP
.I $XDG_DATA_HOME/trovique/notifications.json
the pending reminders; on a desktop with a user service manager each also has a timer
.I trovique\\-reminder\\-*.timer
that runs
.B trovique \\-\\-deliver\\-reminders
at its time
")
