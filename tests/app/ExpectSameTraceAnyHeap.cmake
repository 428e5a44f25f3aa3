# The same seed and input give the same trace, byte for byte, wherever the heap puts
# things. EXE plays ARGS (separated by |) three times, each from a fresh install in WORK,
# with the heap laid out another way each time:
# - glibc's allocator tuned (no thread cache: freed blocks are reused in another order;
#   a low mmap threshold: big blocks live apart from the rest);
# - under AddressSanitizer, which has its own allocator and ignores glibc's tuning, no
#   quarantine (a freed block is handed back at once) and wider red zones (every block
#   moves, and blocks change size classes);
# - preferences and trace paths of other lengths, which shift whatever is allocated after
#   them in either allocator.
# Each of these changes which of two objects lies lower in memory, so an order or a
# decision that follows addresses (a container keyed or sorted by address, two addresses
# compared) shows as a difference in either build. An object taken for another one that
# was made where it lived shows only where the allocator hands the same block back, as
# glibc's does: scripts/test runs this test on the optimised build too. The play must
# reach DUELS duels: the runner's taps and the boss's blows are where such differences
# used to show.
string(REPLACE "|" ";" args "${ARGS}")
set(asan_options "$ENV{ASAN_OPTIONS}")

# Plays once in WORK/FOLDER with glibc's TUNABLES and AddressSanitizer's ASAN options;
# the trace goes to the variable `trace`.
function(play folder tunables asan)
  set(dir "${WORK}/${folder}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(ENV{GLIBC_TUNABLES} "${tunables}")
  set(ENV{ASAN_OPTIONS} "${asan_options}:${asan}")
  execute_process(COMMAND ${EXE} ${args} --prefs "${dir}/prefs.json" --trace "${dir}/trace.jsonl"
                  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the play in ${folder} exited with ${code}: ${err}")
  endif()
  file(READ "${dir}/trace.jsonl" text)
  set(trace "${text}" PARENT_SCOPE)
endfunction()

play(plain "" "")
set(first "${trace}")
string(REGEX MATCHALL "\"event\":\"duel_end\"" duels "${first}")
list(LENGTH duels count)
if(count LESS DUELS)
  message(FATAL_ERROR "the play reached ${count} duels, not ${DUELS}: too short to tell")
endif()

# The line where two traces part, with both versions of it.
function(report_parting a b label)
  string(LENGTH "${a}" la)
  string(LENGTH "${b}" lb)
  set(low 0)  # the first `low` characters are the same
  if(la LESS lb)
    set(high ${la})
  else()
    set(high ${lb})
  endif()
  while(low LESS high)
    math(EXPR mid "(${low} + ${high} + 1) / 2")
    string(SUBSTRING "${a}" 0 ${mid} pa)
    string(SUBSTRING "${b}" 0 ${mid} pb)
    if(pa STREQUAL pb)
      set(low ${mid})
    else()
      math(EXPR high "${mid} - 1")
    endif()
  endwhile()
  string(SUBSTRING "${a}" 0 ${low} same)
  string(REGEX MATCHALL "\n" newlines "${same}")
  list(LENGTH newlines line)
  string(FIND "${same}" "\n" start REVERSE)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${a}" ${start} 400 restA)
  string(SUBSTRING "${b}" ${start} 400 restB)
  string(REGEX REPLACE "\n.*" "" lineA "${restA}")
  string(REGEX REPLACE "\n.*" "" lineB "${restB}")
  math(EXPR line "${line} + 1")
  message(FATAL_ERROR "the trace differs with ${label}, from line ${line}:\n"
                      "  first play: ${lineA}\n  this play:  ${lineB}")
endfunction()

# Each layout: a folder (its name's length shifts the heap), glibc's tuning, ASan's.
set(layouts
    "shifted-by-a-longer-folder-name@glibc.malloc.tcache_count=0@quarantine_size_mb=0"
    "shifted-further-by-a-folder-name-of-quite-another-length-again@glibc.malloc.mmap_threshold=4096@redzone=128:quarantine_size_mb=0")
foreach(layout IN LISTS layouts)
  string(REPLACE "@" ";" parts "${layout}")
  list(GET parts 0 folder)
  list(GET parts 1 tunables)
  list(GET parts 2 asan)
  play(${folder} "${tunables}" "${asan}")
  if(NOT first STREQUAL trace)
    report_parting("${first}" "${trace}" "GLIBC_TUNABLES=${tunables} ASAN_OPTIONS=${asan} in ${folder}")
  endif()
endforeach()
