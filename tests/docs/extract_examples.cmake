# dizevar_extract_examples(MARKDOWN OUT_DIR PREFIX CPP_VAR CONSOLE_VAR)
#
# Writes every ```cpp block and every ```console block of the Markdown file
# MARKDOWN into OUT_DIR, as PREFIX-cpp-N.cpp and PREFIX-console-N.txt (N
# counting the blocks of that kind from 1), and sets CPP_VAR and CONSOLE_VAR
# to the lists of the files written. A C++ file starts with a #line
# directive, so that the compiler names the Markdown file's own lines.
#
# A block directly after the comment <!-- not compiled: REASON --> (C++) or
# <!-- not run: REASON --> (console) is left out. A file is rewritten only
# when its text changes, so that an edit of one block rebuilds one example.
# The Markdown text is searched as one string, never split into a CMake
# list: code is full of the ; and [ ] that lists would take apart.
function(dizevar_extract_examples markdown out_dir prefix cpp_var console_var)
  file(READ "${markdown}" rest)
  set(rest "\n${rest}")
  set(line 0)  # the Markdown line on which `rest` starts, counted from 0
  set(cpp_files "")
  set(console_files "")
  set(cpp_count 0)
  set(console_count 0)
  set(searching ON)
  while(searching)
    # The next fence: three backquotes at the start of a line.
    string(FIND "${rest}" "\n```" at)
    if(at EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${at} before)
    math(EXPR after_fence "${at} + 4")
    string(SUBSTRING "${rest}" ${after_fence} -1 rest)
    dizevar_count_lines(line "${before}")
    math(EXPR line "${line} + 1")  # the fence's own line
    string(FIND "${rest}" "\n" eol)
    if(eol EQUAL -1)
      message(FATAL_ERROR "${markdown}:${line}: a code block that never ends")
    endif()
    string(SUBSTRING "${rest}" 0 ${eol} info)
    string(STRIP "${info}" info)
    string(SUBSTRING "${rest}" ${eol} -1 rest)
    # The block's text runs up to the closing fence.
    string(FIND "${rest}" "\n```" close)
    if(close EQUAL -1)
      message(FATAL_ERROR "${markdown}:${line}: the ```${info} block is not closed")
    endif()
    string(SUBSTRING "${rest}" 0 ${close} block_with_newline)
    set(body "")
    if(close GREATER 0)
      string(SUBSTRING "${block_with_newline}" 1 -1 body)
    endif()
    math(EXPR after_close "${close} + 4")
    string(SUBSTRING "${rest}" ${after_close} -1 rest)
    math(EXPR first_code_line "${line} + 1")
    dizevar_count_lines(line "${block_with_newline}")
    math(EXPR line "${line} + 1")  # the closing fence's line
    # What stands on the closing fence's line after the backquotes belongs to it.
    string(FIND "${rest}" "\n" eol)
    if(eol EQUAL -1)
      set(rest "")
    else()
      string(SUBSTRING "${rest}" ${eol} -1 rest)
    endif()

    string(STRIP "${before}" before_stripped)
    if(info STREQUAL "cpp")
      if(before_stripped MATCHES "<!-- not compiled: [^\n]*[^ \n][^\n]*-->$")
        continue()
      endif()
      math(EXPR cpp_count "${cpp_count} + 1")
      set(file "${out_dir}/${prefix}-cpp-${cpp_count}.cpp")
      dizevar_write_if_changed("${file}" "#line ${first_code_line} \"${markdown}\"\n${body}\n")
      list(APPEND cpp_files "${file}")
    elseif(info STREQUAL "console")
      if(before_stripped MATCHES "<!-- not run: [^\n]*[^ \n][^\n]*-->$")
        continue()
      endif()
      math(EXPR console_count "${console_count} + 1")
      set(file "${out_dir}/${prefix}-console-${console_count}.txt")
      dizevar_write_if_changed("${file}" "${body}\n")
      list(APPEND console_files "${file}")
    endif()
  endwhile()
  set(${cpp_var} "${cpp_files}" PARENT_SCOPE)
  set(${console_var} "${console_files}" PARENT_SCOPE)
endfunction()

# Adds to the variable named VAR the number of line breaks in TEXT.
function(dizevar_count_lines var text)
  string(REGEX REPLACE "[^\n]" "" breaks "${text}")
  string(LENGTH "${breaks}" count)
  math(EXPR total "${${var}} + ${count}")
  set(${var} ${total} PARENT_SCOPE)
endfunction()

# Writes TEXT into FILE unless FILE already holds exactly that.
function(dizevar_write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()
