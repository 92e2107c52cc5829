# The stress scenarios must catch each fault of the fixture effect; the same effect
# without a fault passes them.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(ENV{ORVANE_FIXTURE_FAULT} "")
host_expect(WHAT "well-behaved effect passes" EXIT 0 STDOUT_MATCH "passed: 0 of"
            ARGS stress "${WPLUGIN}" --passthrough --quick)

# fault | exit | stdout or stderr | what the report must say
set(cases
  "gain|1|STDOUT|FAIL sample rates and block sizes.*expected"
  "overrun|1|STDOUT|wrote past a block"
  "chunk|1|STDOUT|FAIL chunk round trips.*differs"
  "parameter|1|STDOUT|FAIL parameter fuzz.*reads back"
  "crash|3|STDERR|CRASH during sample rates and block sizes: exception 0xC0000005")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 fault)
  list(GET fields 1 status)
  list(GET fields 2 stream)
  list(GET fields 3 pattern)
  set(ENV{ORVANE_FIXTURE_FAULT} "${fault}")
  host_expect(WHAT "fault '${fault}' is noticed" EXIT ${status} ${stream}_MATCH "${pattern}"
              ARGS stress "${WPLUGIN}" --passthrough --quick)
endforeach()

# With --at-defaults the pass-through check still holds where the host changed nothing.
set(ENV{ORVANE_FIXTURE_FAULT} "gain")
host_expect(WHAT "fault 'gain' is noticed at the defaults" EXIT 1
            STDOUT_MATCH "FAIL sample rates and block sizes.*expected"
            ARGS stress "${WPLUGIN}" --passthrough --at-defaults --quick)
