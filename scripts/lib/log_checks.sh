# Reading Brevark's log in the end-to-end scripts. Source it; set log to the log file and
# define fail MESSAGE (each script reports in its own way).

# log_text: the log (code page 932, CR LF) as UTF-8 lines.
log_text() { iconv -f CP932 -t UTF-8 "$log" | sed 's/\r$//'; }

# expect_line LINE: the log holds LINE as a whole line. grep reads all of it, so that under
# pipefail the log's reader is never cut off by an early match.
expect_line() { log_text | grep -xF -- "$1" >/dev/null || fail "no log line: $1"; }
