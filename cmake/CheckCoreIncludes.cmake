# cmake -DFILES=a;b -DSTAMP=file -P CheckCoreIncludes.cmake
cmake_policy(VERSION 3.25)
set(standard_headers
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
  climits clocale cmath compare concepts condition_variable cstddef cstdint cstdio cstdlib
  cstring ctime cuchar cwchar cwctype deque exception expected format forward_list functional
  initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
  mutex new numbers numeric optional ostream queue random ranges ratio set source_location span
  sstream stack stdexcept string string_view system_error tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility variant vector version)
set(failures "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header IN_LIST standard_headers AND NOT header MATCHES "^unicode/")
        list(APPEND failures "${file}: <${header}>")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^core/" AND NOT header MATCHES "^text/" AND NOT header MATCHES "^platform/[^/]+\\.h$")
        list(APPEND failures "${file}: \"${header}\"")
      endif()
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " message)
  message(FATAL_ERROR "The core may include only standard, ICU, core, text and port headers:\n  ${message}")
endif()
file(TOUCH "${STAMP}")
