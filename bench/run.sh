#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds what the measurements need (Release) and prints one line per performance figure:
#   NAME VALUE GOAL
# Ratios come from medians of repetitions interleaved in this one run, so a busy machine slows both
# sides alike. It reports and does not judge: the exit status is 0 whatever the figures say.
#
# To add a figure: build its target in TARGETS, measure in a section below, print it with `line`.
#   bench/run.sh          every figure
#   bench/run.sh bridge   the wine bridge's figures alone
set -euo pipefail
ONLY=${1:-}
case $ONLY in
  ''|bridge) ;;
  *) echo "usage: $0 [bridge]" >&2; exit 2 ;;
esac
# Whether the figures that are not the bridge's are measured in this run.
others() { [ -z "$ONLY" ]; }
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

# Windows of whole programs run on a virtual display of their own when one can be had.
if [ -z "${BENCH_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  BENCH_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

# Absolute: the device library a benchmark loads is named by its full path.
BUILD=$(realpath -m "${BENCH_BUILD:-build-release}")
# RH_Temp_wine and windows_parts: the wine bridge, its host and the emulated logger as a Windows DLL.
TARGETS=(qm471 qm471-cli RH_Temp qm471-emu RH_Temp_wine windows_parts bench_convert_records bench_library_call
         bench_download_window bench_process_probe bench_minimal_dialog bench_report_chart bench_archive
         bench_archive_history bench_archive_fill bench_archive_verify bench_web_server)
# Benchmarks on, whatever the folder was configured with before (`make package` and CI turn them off).
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQM471_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target "${TARGETS[@]}" >/dev/null
BIN=$BUILD/bin
BENCH=$BUILD/bench

WORK=$(mktemp -d)
# A runtime folder of the run's own: the single-instance and logger locks of a qm471 the user has
# open would otherwise refuse the programs measured here.
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Wine runs in a prefix of this run's own, so that its processes can be found by their WINEPREFIX and
# none of them outlives the run.
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
PREFIX=$WORK/wine
end_run() {
  [ ! -f "$WORK/archive/postgres" ] || tests/archive/postgres-server.sh stop "$WORK/archive/postgres" || true
  WINEPREFIX=$PREFIX "$WINESERVER" -k 2>/dev/null || true
  WINEPREFIX=$PREFIX "$WINESERVER" -w 2>/dev/null || true
  rm -rf "$WORK"
}
trap end_run EXIT
# What the measured programs say on stderr goes here, out of the report.
LOG=$WORK/stderr.log
trap 'cat "$LOG" >&2' ERR

# ---- helpers ----------------------------------------------------------------------------------
line() { printf '%s %s %s\n' "$1" "$2" "$3"; }
now_ms() { awk -v ns="$(date +%s%N)" 'BEGIN { printf "%.3f", ns / 1e6 }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# gbench_medians FILE: "RUN_NAME CPU_TIME REAL_TIME" (nanoseconds) for each median of a Google
# Benchmark JSON report.
gbench_medians() {
  python3 -c 'import json, sys
ns = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(b["run_name"], b["cpu_time"] * ns[b["time_unit"]], b["real_time"] * ns[b["time_unit"]])' "$1"
}
pick() { awk -v n="$2" '$1 == n { print $2 }' "$1"; }
pick_real() { awk -v n="$2" '$1 == n { print $3 }' "$1"; }
gbench() {  # gbench OUTPUT BINARY [ARGS...]: 15 interleaved repetitions, medians only
  local out=$1; shift
  "$@" --benchmark_repetitions=15 --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$WORK/gbench.json" 2>>"$LOG"
  gbench_medians "$WORK/gbench.json" >"$out"
}

# Emulated loggers with a stopped clock: the demo memory (842 records) and a full one.
emu_state() {  # emu_state FOLDER [full]
  local emu=("$BIN/qm471-emu")
  QM471_EMU_STATE=$1 "${emu[@]}" clock freeze 1700000000
  QM471_EMU_STATE=$1 "${emu[@]}" reset
  if [ "${2:-}" = full ]; then QM471_EMU_STATE=$1 "${emu[@]}" records generate 65536 60; fi
}
emu_state "$WORK/demo"
emu_state "$WORK/full" full

# The program in a folder of its own, as a user unpacks it.
program_copy() {  # program_copy FOLDER
  mkdir -p "$1/data"
  cp "$BIN/qm471" "$BIN/libRH_Temp.so" "$1/"
}

# The emulated logger's Windows DLL, reached through the wine bridge. The prefix is made once here
# (wine's first start, 7-15 s), so that each figure below measures a host started in an existing
# one, and only once the host answers. Wine's debug output and its own log stay out of the way.
under_wine=(env WINEPREFIX="$PREFIX" WINEDEBUG=-all XDG_STATE_HOME="$WORK/state" BENCH_LIBRARY="$BIN/RH_Temp.dll")
"${under_wine[@]}" WINEDLLOVERRIDES=mscoree,mshtml= "$WINE" wineboot --init </dev/null >>"$LOG" 2>&1
# Before a figure that counts wine's processes: none left over from an earlier one.
wine_ended() { WINEPREFIX=$PREFIX "$WINESERVER" -w; }

if others; then
# ---- record conversion, against memcpy (CPU time) ---------------------------------------------
gbench "$WORK/convert" "$BENCH/bench_convert_records"
for pairs in 0 1; do
  ratio=$(divide "$(pick "$WORK/convert" "BM_ConvertRecords/pairs:$pairs")" "$(pick "$WORK/convert" "BM_Memcpy/pairs:$pairs")")
  if [ $pairs = 0 ]; then line convert_one_segment_vs_memcpy "$ratio" '<=3'
  else line convert_gap_every_second_record_vs_memcpy_of_output "$ratio" '<=2.5'; fi
done

# ---- one emulated-library call, full memory against the demo memory (CPU time) ----------------
BENCH_DEMO_STATE=$WORK/demo BENCH_FULL_STATE=$WORK/full gbench "$WORK/library" "$BENCH/bench_library_call"
for call in IsAttached GetRecordSize ReadRecords ReadCurrent; do
  line "library_${call}_full_vs_demo" \
    "$(divide "$(pick "$WORK/library" "BM_$call/full:1/real_time")" "$(pick "$WORK/library" "BM_$call/full:0/real_time")")" '<=2'
done

fi
# ---- one LoggerReadRecords of 8 KiB through the wine bridge (wall time) -----------------------
# The full memory, in the DLL's host started before the measurement. The caller waits for the host
# during the call, so this is wall time. Beside it, a read the host refuses without calling the DLL:
# the bridge's own share of the call.
BENCH_DEMO_STATE=$WORK/demo BENCH_FULL_STATE=$WORK/full gbench "$WORK/bridge-call" \
  "${under_wine[@]}" QM471_EMU_STATE="$WORK/full" "$BENCH/bench_library_call" --benchmark_filter='(ReadRecords|RefusedRead)/full:1'
line bridge_ReadRecords_8192_full_us "$(divide "$(pick_real "$WORK/bridge-call" BM_ReadRecords/full:1/real_time)" 1000)" '<=100'
line bridge_round_trip_without_dll_call_us "$(divide "$(pick_real "$WORK/bridge-call" BM_RefusedRead/full:1/real_time)" 1000)" 'reference'

# Sections of figures that are not the bridge's lie inside `if others` (bench/run.sh bridge skips them).
if others; then
# ---- the chart program: a full memory against a short file (CPU time) --------------------------
QT_QPA_PLATFORM=offscreen gbench "$WORK/report" "$BENCH/bench_report_chart"
line report_open_full_vs_100_samples_to_first_chart \
  "$(divide "$(pick "$WORK/report" "BM_OpenToFirstPaintedChart/65536")" "$(pick "$WORK/report" "BM_OpenToFirstPaintedChart/100")")" '<=1.5'
line report_repaint_65536_vs_1000_samples \
  "$(divide "$(pick "$WORK/report" "BM_ChartRepaint/65536")" "$(pick "$WORK/report" "BM_ChartRepaint/1000")")" '<=2'
line report_pdf_full_200_excursions_vs_100_samples \
  "$(divide "$(pick "$WORK/report" "BM_ReportPdf/65536")" "$(pick "$WORK/report" "BM_ReportPdf/100")")" '<=3'

# ---- archiving a full memory, against each engine's own bulk import of the same rows (wall time) -
# Opening the archive, archiving a data file of 65,536 samples (its bytes and hash, segments, samples
# and audit row, one transaction) and closing it, beside the sqlite3 shell's .import and psql's \copy
# (each a whole process) of as many sample rows, one row a sample, into the archive's samples table
# (which keeps the samples of other values) of an archive that already holds the download.
# PostgreSQL runs as the archive's tests run it: a server of the run's own on a Unix socket, with
# fsync off.
ARCHIVE=$WORK/archive
mkdir -p "$ARCHIVE"
"$BENCH/bench_archive" write-file "$ARCHIVE/full.dat"
"$BENCH/bench_archive" archive "sqlite:$ARCHIVE/empty.sqlite"
"$BENCH/bench_archive" archive "sqlite:$ARCHIVE/full.sqlite" "$ARCHIVE/full.dat"
"$BENCH/bench_archive_fill" rows "$ARCHIVE/rows.csv" 65536 65536
cp "$ARCHIVE/full.sqlite" "$ARCHIVE/baseline.sqlite"
sqlite3 "$ARCHIVE/baseline.sqlite" "DELETE FROM samples; DELETE FROM audit; VACUUM"
tests/archive/postgres-server.sh start "$ARCHIVE/postgres"
socket=$(cat "$ARCHIVE/postgres")
psql=(psql -h "$socket" -U qm471 -q -v ON_ERROR_STOP=1)
"${psql[@]}" -d postgres -c "CREATE DATABASE bench_empty" -c "CREATE DATABASE bench_baseline"
"$BENCH/bench_archive" archive "postgresql://qm471@/bench_empty?host=$socket"
"$BENCH/bench_archive" archive "postgresql://qm471@/bench_baseline?host=$socket" "$ARCHIVE/full.dat"
"${psql[@]}" -d bench_baseline -c "DELETE FROM samples" -c "DELETE FROM audit" -c "VACUUM FULL samples"
archive_ms() {  # archive_ms sqlite|postgresql: one timed archiving, in milliseconds
  BENCH_ARCHIVE_FILE=$ARCHIVE/full.dat BENCH_ARCHIVE_SQLITE_TEMPLATE=$ARCHIVE/empty.sqlite BENCH_ARCHIVE_POSTGRES=$socket \
    "$BENCH/bench_archive" --benchmark_filter="/$1/" --benchmark_min_time=0 --benchmark_format=json >"$WORK/archive.json" 2>>"$LOG"
  python3 -c 'import json, sys
ns = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print(b["real_time"] * ns[b["time_unit"]] / 1e6)' "$WORK/archive.json"
}
sqlite_ours=() sqlite_shell=() postgres_ours=() postgres_shell=()
for round in 1 2 3 4 5 6 7 8 9; do
  cp "$ARCHIVE/baseline.sqlite" "$ARCHIVE/import.sqlite"
  start=$(now_ms)
  sqlite3 "$ARCHIVE/import.sqlite" ".import --csv $ARCHIVE/rows.csv samples"
  sqlite_shell+=("$(awk -v a="$(now_ms)" -v b="$start" 'BEGIN { print a - b }')")
  sqlite_ours+=("$(archive_ms sqlite)")
  "${psql[@]}" -d postgres -c "CREATE DATABASE bench_copy TEMPLATE bench_baseline"
  start=$(now_ms)
  "${psql[@]}" -d bench_copy -c "\\copy samples FROM '$ARCHIVE/rows.csv' WITH (FORMAT csv)"
  postgres_shell+=("$(awk -v a="$(now_ms)" -v b="$start" 'BEGIN { print a - b }')")
  "${psql[@]}" -d postgres -c "DROP DATABASE bench_copy"
  postgres_ours+=("$(archive_ms postgresql)")
done
line archive_65536_samples_sqlite_vs_sqlite3_import "$(divide "$(median "${sqlite_ours[@]}")" "$(median "${sqlite_shell[@]}")")" '<=1.5'
line archive_65536_samples_sqlite_ms "$(median "${sqlite_ours[@]}")" 'reference'
line archive_65536_samples_postgresql_vs_psql_copy "$(divide "$(median "${postgres_ours[@]}")" "$(median "${postgres_shell[@]}")")" '<=1.5'
line archive_65536_samples_postgresql_ms "$(median "${postgres_ours[@]}")" 'reference'

# ---- a year of samples read back from the archive, against reading one data file (wall time) ---
# 525,600 one-minute samples archived in SQLite from eight downloads, read back as one history,
# beside the same samples read from one data file: the archive's share of opening a year in the
# chart program (whose own figure, with the chart drawn, is to be at most 2).
QT_QPA_PLATFORM=offscreen gbench "$WORK/archive-history" "$BENCH/bench_archive_history"
line archive_read_year_vs_data_file \
  "$(divide "$(pick_real "$WORK/archive-history" BM_OpenYearFromArchive/real_time)" "$(pick_real "$WORK/archive-history" BM_OpenYearFromFile/real_time)")" 'reference'
# The same year opened in the chart program's window to its first painted chart: from the archive
# (opened, its loggers listed, the history read and shown) against the one data file.
line chart_open_year_from_archive_vs_data_file \
  "$(divide "$(pick_real "$WORK/archive-history" BM_ChartOpensYearFromArchive/real_time)" "$(pick_real "$WORK/archive-history" BM_ChartOpensYearFromFile/real_time)")" '<=2'
line chart_open_year_from_archive_ms \
  "$(divide "$(pick_real "$WORK/archive-history" BM_ChartOpensYearFromArchive/real_time)" 1000000)" 'reference'

# ---- the archive's site: a logger's year and the list of 100 loggers (wall time) --------------
# One SQLite archive of 100 loggers, each a year of one-minute samples from eight downloads, served
# by qm471-serve's code. Logger 1's page of its whole year (a new connection each time, the whole
# answer read) beside the chart program opening the same history to its first painted chart; then
# 50 clients for 30 s (wrk) on the list of loggers, beside a static file as large as the list from
# the same server. The list is drawn once when the server starts (its cold figure) and kept while
# the audit trail, the queue of files not archived and the minute stay the same.
SITE=$ARCHIVE/site.sqlite
"$BENCH/bench_archive_fill" "sqlite:$SITE" 525600 65700 100
"$BENCH/bench_web_server" serve "$SITE" >"$WORK/site.out" 2>"$WORK/site.log" &
site=$!
for _ in $(seq 600); do grep -q '^port ' "$WORK/site.out" && break; sleep 0.1; done
port=$(awk '$1 == "port" { print $2 }' "$WORK/site.out")
BENCH_WEB_ARCHIVE=$SITE BENCH_WEB_PORT=$port gbench "$WORK/web" "$BENCH/bench_web_server"
line web_logger_page_year_vs_chart_program_open \
  "$(divide "$(pick_real "$WORK/web" BM_LoggerPageServed/real_time)" "$(pick_real "$WORK/web" BM_ChartOpensHistory/real_time)")" '<=2'
line web_logger_page_year_ms "$(divide "$(pick_real "$WORK/web" BM_LoggerPageServed/real_time)" 1000000)" 'reference'
line web_list_100_loggers_cold_ms "$(awk '$1 == "cold-list-ms" { print $2 }' "$WORK/site.out")" 'reference'
wrk_median_ms() {  # wrk_median_ms PATH: the median latency of 50 clients for 30 s, in milliseconds
  timeout 90 wrk -t2 -c50 -d30s --latency "http://127.0.0.1:$port$1" | awk '$1 == "50%" {
    v = $2; f = 1
    if (sub(/us$/, "", v)) f = 0.001; else if (sub(/ms$/, "", v)) f = 1; else if (sub(/s$/, "", v)) f = 1000
    printf "%.3f", v * f }'
}
list_ms=$(wrk_median_ms /)
static_ms=$(wrk_median_ms /static-list)
line web_list_100_loggers_median_ms_50_clients "$list_ms" '<=100'
line web_list_vs_static_file_of_its_size_50_clients "$(divide "$list_ms" "$static_ms")" 'reference'
kill "$site"
wait "$site" 2>/dev/null || true
rm -f "$SITE"

year=525600
# ---- verifying a year, against the engine's shell reading every sample row and hashing it -------
# A year of one logger's one-minute samples from eight downloads, and two years: verify (which reads
# every file and packed block and checks them) beside `sqlite3` or `psql` writing every row of a
# table of the year's samples, one row a sample, into `sha256sum`; and how verify grows with the
# archive. The year's rows are also what the shells write as CSV in the section after.
"$BENCH/bench_archive_fill" rows "$ARCHIVE/rows-year.csv" $year $((year / 8))
rows_table="CREATE TABLE samples (logger_id BIGINT NOT NULL, sample_time BIGINT NOT NULL, variant INTEGER NOT NULL,
  temperature_c DOUBLE PRECISION, humidity DOUBLE PRECISION, flags BIGINT NOT NULL, download_id BIGINT NOT NULL,
  source_index INTEGER NOT NULL, PRIMARY KEY (logger_id, sample_time, variant))"
sqlite3 "$ARCHIVE/rows-year.sqlite" "$rows_table" ".import --csv $ARCHIVE/rows-year.csv samples"
"${psql[@]}" -d postgres -c "CREATE DATABASE rows_year"
"${psql[@]}" -d rows_year -c "$rows_table" -c "\\copy samples FROM '$ARCHIVE/rows-year.csv' WITH (FORMAT csv)"
"${psql[@]}" -d postgres -c "CREATE DATABASE verify_one" -c "CREATE DATABASE verify_two"
"$BENCH/bench_archive_fill" "sqlite:$ARCHIVE/verify-one.sqlite" $year $((year / 8))
"$BENCH/bench_archive_fill" "sqlite:$ARCHIVE/verify-two.sqlite" $((2 * year)) $((year / 8))
"$BENCH/bench_archive_fill" "postgresql://qm471@/verify_one?host=$socket" $year $((year / 8))
"$BENCH/bench_archive_fill" "postgresql://qm471@/verify_two?host=$socket" $((2 * year)) $((year / 8))
shell_hash_ms() {  # shell_hash_ms sqlite|postgresql: the year's rows
  local start
  start=$(now_ms)
  if [ "$1" = sqlite ]; then
    sqlite3 "$ARCHIVE/rows-year.sqlite" "SELECT * FROM samples" | sha256sum >/dev/null
  else
    "${psql[@]}" -d rows_year -c "\copy samples TO STDOUT" | sha256sum >/dev/null
  fi
  awk -v a="$(now_ms)" -v b="$start" 'BEGIN { print a - b }'
}
verify_ms() {  # verify_ms sqlite|postgresql one|two
  if [ "$1" = sqlite ]; then
    "$BENCH/bench_archive_verify" "sqlite:$ARCHIVE/verify-$2.sqlite" 2>>"$LOG"
  else
    "$BENCH/bench_archive_verify" "postgresql://qm471@/verify_$2?host=$socket" 2>>"$LOG"
  fi
}
for engine in sqlite postgresql; do
  ours=() shell=() twice=()
  for round in 1 2 3; do
    shell+=("$(shell_hash_ms "$engine")")
    ours+=("$(verify_ms "$engine" one)")
    twice+=("$(verify_ms "$engine" two)")
  done
  line "archive_verify_year_${engine}_vs_shell_sha256sum" "$(divide "$(median "${ours[@]}")" "$(median "${shell[@]}")")" '<=2'
  line "archive_verify_two_years_vs_one_${engine}" "$(divide "$(median "${twice[@]}")" "$(median "${ours[@]}")")" '<=2.2'
  line "archive_verify_year_${engine}_ms" "$(median "${ours[@]}")" 'reference'
done

# ---- one logger's history of a month, a year and ten years: export and show (wall time, memory) -
# One-minute samples archived as downloads of 65,520 (a month as one): `qm471-cli archive export
# --csv` of the year beside the engine's own shell writing the year's rows as CSV from a table of
# them (`sqlite3 -csv`, `psql \copy ... TO`); the peak memory of the CSV and the data file exports
# at ten years against one month; and `archive show` of ten years against one month.
"${psql[@]}" -d postgres -c "CREATE DATABASE history_month" -c "CREATE DATABASE history_year" \
  -c "CREATE DATABASE history_decade"
history_location() {  # history_location sqlite|postgresql month|year|decade
  if [ "$1" = sqlite ]; then echo "sqlite:$ARCHIVE/history-$2.sqlite"
  else echo "postgresql://qm471@/history_$2?host=$socket"; fi
}
for span in month year decade; do
  case $span in month) minutes=43200 ;; year) minutes=$year ;; decade) minutes=$((10 * year)) ;; esac
  for engine in sqlite postgresql; do
    "$BENCH/bench_archive_fill" "$(history_location $engine $span)" $minutes 65520
    # A program folder of its own per archive: the choice is kept beside the program.
    mkdir "$WORK/cli-$engine-$span"
    cp "$BIN/qm471-cli" "$WORK/cli-$engine-$span/"
    XDG_STATE_HOME=$WORK/state "$WORK/cli-$engine-$span/qm471-cli" archive use "$(history_location $engine $span)" >/dev/null
  done
done
# The chart program's window opening ten years of the logger against one month, to its first
# painted chart (the archive opened, its loggers listed, the history read and shown); and one step of
# zooming each once shown (a tenth off each end of the whole, or back), drawn and painted.
for engine in sqlite postgresql; do
  BENCH_HISTORY_MONTH=$(history_location $engine month) BENCH_HISTORY_DECADE=$(history_location $engine decade) \
    QT_QPA_PLATFORM=offscreen "$BENCH/bench_archive_history" --benchmark_filter='BM_Chart(Opens|Zooms)History' \
    --benchmark_repetitions=5 --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$WORK/chart-history.json" 2>>"$LOG"
  gbench_medians "$WORK/chart-history.json" >"$WORK/chart-history"
  month_ns=$(pick_real "$WORK/chart-history" BM_ChartOpensHistory/history:0/real_time)
  decade_ns=$(pick_real "$WORK/chart-history" BM_ChartOpensHistory/history:1/real_time)
  line "chart_open_ten_years_vs_month_${engine}" "$(divide "$decade_ns" "$month_ns")" '<=2'
  line "chart_open_ten_years_${engine}_ms" "$(divide "$decade_ns" 1000000)" 'reference'
  line "chart_open_month_${engine}_ms" "$(divide "$month_ns" 1000000)" 'reference'
  line "chart_zoom_step_ten_years_vs_month_${engine}" \
    "$(divide "$(pick_real "$WORK/chart-history" BM_ChartZoomsHistory/history:1/real_time)" \
      "$(pick_real "$WORK/chart-history" BM_ChartZoomsHistory/history:0/real_time)")" 'reference'
done
# The archive of ten years on disk against the data files it holds (their exact bytes: 1 is the
# floor): the SQLite file; PostgreSQL's tables with their indexes and out-of-line values.
held=$(sqlite3 "$ARCHIVE/history-decade.sqlite" "SELECT SUM(LENGTH(file_bytes)) FROM downloads")
line archive_size_ten_years_sqlite_vs_data_files "$(divide "$(stat -c %s "$ARCHIVE/history-decade.sqlite")" "$held")" '<=3'
postgres_bytes=$("${psql[@]}" -d history_decade -At -c "SELECT SUM(pg_total_relation_size(c.oid)) FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r'")
line archive_size_ten_years_postgresql_vs_data_files "$(divide "$postgres_bytes" "$held")" '<=4'
cli_run() {  # cli_run sqlite|postgresql SPAN ARGS...: "MILLISECONDS PEAK_KIB" of one qm471-cli run on that archive
  local cli=$WORK/cli-$1-$2/qm471-cli start
  shift 2
  start=$(now_ms)
  XDG_STATE_HOME=$WORK/state /usr/bin/time -f %M -o "$WORK/peak" "$cli" "$@" >/dev/null 2>>"$LOG"
  echo "$(awk -v a="$(now_ms)" -v b="$start" 'BEGIN { print a - b }') $(cat "$WORK/peak")"
}
shell_csv_ms() {  # shell_csv_ms sqlite|postgresql: the year's rows
  local rows="SELECT sample_time, temperature_c, humidity, flags FROM samples ORDER BY sample_time"
  local start
  start=$(now_ms)
  if [ "$1" = sqlite ]; then sqlite3 -csv "$ARCHIVE/rows-year.sqlite" "$rows" >"$WORK/shell.csv"
  else "${psql[@]}" -d rows_year -c "\\copy ($rows) TO '$WORK/shell.csv' WITH (FORMAT csv)"; fi
  awk -v a="$(now_ms)" -v b="$start" 'BEGIN { print a - b }'
}
for engine in sqlite postgresql; do
  shell=() csv_year=() csv_month=() csv_decade=() dat_month=() dat_decade=() show_month=() show_decade=()
  for round in 1 2 3; do
    shell+=("$(shell_csv_ms $engine)")
    read -r ms _ < <(cli_run $engine year archive export 1 --csv "$WORK/export.csv" --force)
    csv_year+=("$ms")
    read -r _ kib < <(cli_run $engine month archive export 1 --csv "$WORK/export.csv" --force)
    csv_month+=("$kib")
    read -r _ kib < <(cli_run $engine decade archive export 1 --csv "$WORK/export.csv" --force)
    csv_decade+=("$kib")
    read -r _ kib < <(cli_run $engine month archive export 1 --download 1 --dat "$WORK/export.dat" --force)
    dat_month+=("$kib")
    read -r _ kib < <(cli_run $engine decade archive export 1 --download 1 --dat "$WORK/export.dat" --force)
    dat_decade+=("$kib")
    read -r ms _ < <(cli_run $engine month archive show 1)
    show_month+=("$ms")
    read -r ms _ < <(cli_run $engine decade archive show 1)
    show_decade+=("$ms")
  done
  line "archive_export_csv_peak_kib_month_${engine}" "$(median "${csv_month[@]}")" reference
  line "archive_export_csv_peak_kib_ten_years_${engine}" "$(median "${csv_decade[@]}")" reference
  line "archive_export_csv_year_${engine}_vs_shell_csv" "$(divide "$(median "${csv_year[@]}")" "$(median "${shell[@]}")")" '<=1.5'
  line "archive_export_csv_year_${engine}_ms" "$(median "${csv_year[@]}")" 'reference'
  line "archive_export_csv_peak_memory_ten_years_vs_month_${engine}" \
    "$(divide "$(median "${csv_decade[@]}")" "$(median "${csv_month[@]}")")" '<=1.2'
  line "archive_export_dat_peak_memory_ten_years_vs_month_${engine}" \
    "$(divide "$(median "${dat_decade[@]}")" "$(median "${dat_month[@]}")")" '<=1.2'
  line "archive_show_ten_years_vs_month_${engine}" "$(divide "$(median "${show_decade[@]}")" "$(median "${show_month[@]}")")" '<=2'
  line "archive_show_ten_years_${engine}_ms" "$(median "${show_decade[@]}")" 'reference'
done

# ---- one more full-memory import: into 100 loggers' year each, against an empty archive (wall time)
# `qm471-cli archive import` of a data file of 65,536 samples of a logger new to the archive, into an
# archive that holds 100 loggers of a year each (52.6 M samples) and into an empty one (made anew,
# its tables in place, for each round).
"${psql[@]}" -d postgres -c "CREATE DATABASE site"
"$BENCH/bench_archive_fill" "sqlite:$ARCHIVE/site.sqlite" $year $((year / 8)) 100
"$BENCH/bench_archive_fill" "postgresql://qm471@/site?host=$socket" $year $((year / 8)) 100
empty_location() {  # empty_location sqlite|postgresql
  if [ "$1" = sqlite ]; then echo "sqlite:$ARCHIVE/empty-import.sqlite"
  else echo "postgresql://qm471@/empty_import?host=$socket"; fi
}
for engine in sqlite postgresql; do
  for span in site empty; do
    mkdir "$WORK/cli-$engine-$span"
    cp "$BIN/qm471-cli" "$WORK/cli-$engine-$span/"
  done
  XDG_STATE_HOME=$WORK/state "$WORK/cli-$engine-site/qm471-cli" archive use \
    "$([ $engine = sqlite ] && echo "sqlite:$ARCHIVE/site.sqlite" || echo "postgresql://qm471@/site?host=$socket")" >/dev/null
  XDG_STATE_HOME=$WORK/state "$WORK/cli-$engine-empty/qm471-cli" archive use "$(empty_location $engine)" >/dev/null
done
for engine in sqlite postgresql; do
  site=() empty=()
  for round in 1 2 3 4 5; do
    "$BENCH/bench_archive_fill" file "$WORK/new.dat" 65536 "New $round"
    if [ $engine = sqlite ]; then rm -f "$ARCHIVE/empty-import.sqlite"
    else "${psql[@]}" -d postgres -c "DROP DATABASE IF EXISTS empty_import" -c "CREATE DATABASE empty_import" 2>>"$LOG"; fi
    cli_run $engine empty archive list >/dev/null
    read -r ms _ < <(cli_run $engine empty archive import "$WORK/new.dat")
    empty+=("$ms")
    read -r ms _ < <(cli_run $engine site archive import "$WORK/new.dat")
    site+=("$ms")
  done
  line "archive_import_full_memory_into_100_loggers_year_vs_empty_${engine}" \
    "$(divide "$(median "${site[@]}")" "$(median "${empty[@]}")")" '<=1.3'
  line "archive_import_full_memory_into_100_loggers_year_${engine}_ms" "$(median "${site[@]}")" 'reference'
done

fi

# ---- the download window, against 128 ticks of a 1 ms timer (wall time) -----------------------
# Fresh processes, so that each one's first download is the first after start. Where it may, the
# process runs at a real-time priority: on a machine busy with other work, a waking process
# otherwise waits behind it for milliseconds, and the more CPU it has used the longer, which
# stretches the download (the one doing work) far more than the idle floor beside it.
realtime=()
if command -v chrt >/dev/null && chrt -r 10 true 2>/dev/null; then realtime=(chrt -r 10); fi
# downloads RUNS [ENV...]: RUNS fresh processes of the window benchmark with the environment given;
# fills firsts, laters and floors (milliseconds).
downloads() {
  local runs=$1 run repetition download floor; shift
  firsts=() laters=() floors=()
  for ((run = 1; run <= runs; run++)); do
    emu_state "$WORK/download" full
    env QT_QPA_PLATFORM=offscreen QM471_EMU_STATE="$WORK/download" "$@" "${realtime[@]}" \
      "$BENCH/bench_download_window" --benchmark_filter=BM_DownloadThenFloor --benchmark_format=json \
      >"$WORK/download.json" 2>>"$LOG"
    while read -r repetition download floor; do
      if [ "$repetition" = 0 ]; then firsts+=("$download"); else laters+=("$download"); fi
      floors+=("$floor")
    done < <(python3 -c 'import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration": print(b["repetition_index"], b["download_ms"], b["floor_ms"])' \
        "$WORK/download.json")
  done
}
if others; then
downloads 5
floor=$(median "${floors[@]}")
line download_first_after_start_vs_timer_floor "$(divide "$(median "${firsts[@]}")" "$floor")" '<=1.3'
line download_later_vs_timer_floor "$(divide "$(median "${laters[@]}")" "$floor")" '<=1.3'

# The window's time to "finished" with archiving on (into a new SQLite archive each time, a full
# memory's 65,536 samples new) against off, interleaved in each of three fresh processes; the
# archiving runs on after "finished", on a thread of its own.
offs=() ons=()
for run in 1 2 3; do
  emu_state "$WORK/download" full
  env QT_QPA_PLATFORM=offscreen QM471_EMU_STATE="$WORK/download" "${realtime[@]}" "$BENCH/bench_download_window" \
    --benchmark_filter=BM_DownloadArchivingOffThenOn --benchmark_format=json >"$WORK/download-archiving.json" 2>>"$LOG"
  while read -r off on; do offs+=("$off"); ons+=("$on"); done < <(python3 -c 'import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration" and "download_on_ms" in b: print(b["download_off_ms"], b["download_on_ms"])' \
    "$WORK/download-archiving.json")
done
line download_window_finished_archiving_on_vs_off "$(divide "$(median "${ons[@]}")" "$(median "${offs[@]}")")" '<=1.1'

fi
# Through the wine bridge, each process's host started and answering before its first download, so
# every download counts.
downloads 3 "${under_wine[@]:1}"
line bridge_download_vs_timer_floor "$(divide "$(median "${firsts[@]}" "${laters[@]}")" "$(median "${floors[@]}")")" '<=1.4'

# ---- the main window at idle, and peak memory, against a minimal Qt dialog --------------------
if others; then
# The program with a full logger runs beside the minimal dialog, so both see the same machine; the
# program runs one instance at a time, so the demo logger's reference follows.
program_copy "$WORK/idle-program"
full_cpu=() demo_cpu=() full_peak=() minimal_peak=()
for round in 1 2; do
  "$BENCH/bench_process_probe" idle 3 3 3 "$BENCH/bench_minimal_dialog" >"$WORK/p-minimal" 2>>"$LOG" &
  minimal=$!
  QM471_EMU_STATE=$WORK/full "$BENCH/bench_process_probe" idle 3 3 3 "$WORK/idle-program/qm471" >"$WORK/p-full" 2>>"$LOG"
  wait $minimal
  QM471_EMU_STATE=$WORK/demo "$BENCH/bench_process_probe" idle 3 3 3 "$WORK/idle-program/qm471" >"$WORK/p-demo" 2>>"$LOG"
  read -ra values < <(awk '$1 == "cpu_percent" { $1 = ""; print }' "$WORK/p-full"); full_cpu+=("${values[@]}")
  read -ra values < <(awk '$1 == "cpu_percent" { $1 = ""; print }' "$WORK/p-demo"); demo_cpu+=("${values[@]}")
  full_peak+=("$(pick "$WORK/p-full" peak_kib)")
  minimal_peak+=("$(pick "$WORK/p-minimal" peak_kib)")
done
line idle_cpu_percent_full_logger "$(median "${full_cpu[@]}")" '<=0.2'
line idle_cpu_percent_demo_logger "$(median "${demo_cpu[@]}")" 'reference'
line peak_memory_full_logger_minus_minimal_dialog_mib \
  "$(divide "$(( $(median "${full_peak[@]}") - $(median "${minimal_peak[@]}") ))" 1024)" '<=6'

fi
# With the DLL through the wine bridge: the program's CPU and that of every process of its wine
# prefix (the host, wineserver, services.exe, ...: not all the program's children), measured once
# the DLL has answered (the first LoggerOpen writes state.txt) and the program has settled.
program_copy "$WORK/bridge-program"
cp "$BIN/libRH_Temp_wine.so" "$BIN/qm471-dllhost-x64.exe" "$BIN/RH_Temp.dll" "$WORK/bridge-program/"
bridge_cpu=()
for round in 1 2; do
  wine_ended
  "${under_wine[@]}" QM471_EMU_STATE="$WORK/full" QM471_DEVICE_LIBRARY="$WORK/bridge-program/RH_Temp.dll" \
    "$BENCH/bench_process_probe" idle --with-environ "WINEPREFIX=$PREFIX" --after-write "$WORK/full/state.txt" \
    3 3 3 "$WORK/bridge-program/qm471" >"$WORK/p-bridge" 2>>"$LOG"
  read -ra values < <(awk '$1 == "cpu_percent" { $1 = ""; print }' "$WORK/p-bridge"); bridge_cpu+=("${values[@]}")
done
line bridge_idle_cpu_percent_with_wine "$(median "${bridge_cpu[@]}")" '<=0.5'

# ---- the first answer through the wine bridge, against the native library and wine's own start -
# Wall time from the main window's start to its library's first call (the emulated logger's trace),
# with wine's server ended before each start, against the same with the Linux library and against
# `wine64 cmd /c exit` in the same prefix, also with the server ended: the bridge's first answer is
# to come within twice the native time and wine's own start.
emu_state "$WORK/first"
QM471_EMU_STATE=$WORK/first "$BIN/qm471-emu" trace on
program_copy "$WORK/first-program"
cp "$BIN/libRH_Temp_wine.so" "$BIN/qm471-dllhost-x64.exe" "$BIN/RH_Temp.dll" "$WORK/first-program/"
natives=() bridged=() wine_starts=()
for round in 1 2 3 4 5; do
  QM471_EMU_STATE=$WORK/first "$BENCH/bench_process_probe" start "$WORK/first" "$WORK/first-program/qm471" >"$WORK/p-first" 2>>"$LOG"
  natives+=("$(pick "$WORK/p-first" start_ms)")
  wine_ended
  began=$(now_ms)
  "${under_wine[@]}" "$WINE" cmd /c exit </dev/null >>"$LOG" 2>&1
  wine_starts+=("$(awk -v a="$(now_ms)" -v b="$began" 'BEGIN { print a - b }')")
  wine_ended
  "${under_wine[@]}" QM471_EMU_STATE="$WORK/first" QM471_DEVICE_LIBRARY="$WORK/first-program/RH_Temp.dll" \
    "$BENCH/bench_process_probe" start "$WORK/first" "$WORK/first-program/qm471" >"$WORK/p-first" 2>>"$LOG"
  bridged+=("$(pick "$WORK/p-first" start_ms)")
done
native=$(median "${natives[@]}") bridge_first=$(median "${bridged[@]}") wine_start=$(median "${wine_starts[@]}")
line bridge_first_answer_vs_twice_native_plus_wine_start \
  "$(divide "$bridge_first" "$(awk -v n="$native" -v w="$wine_start" 'BEGIN { print 2 * n + w }')")" '<=1'
line bridge_first_answer_ms "$bridge_first" 'reference'
line native_first_answer_ms "$native" 'reference'
line wine_cmd_exit_ms "$wine_start" 'reference'

if others; then
# ---- start with a large Setup.ini --------------------------------------------------------------
# Time and peak memory up to the first library call (the main window's first reading, one second
# after it shows), with no Setup.ini, 6 MB and 12 MB of lines the program does not use: both under
# the 16 MiB a settings file may have, so that both are read (a larger one is refused unread).
make_ini() {  # make_ini FILE MEGABYTES
  awk -v limit=$(( $2 * 1024 * 1024 )) 'BEGIN {
    print "[Filler]"
    for (i = 1; size < limit; i++) { text = "key" i "=a value of line " i " that nobody reads"; print text; size += length(text) + 1 }
  }' >"$1"
  printf '\n[LanguageType]\nLoggerLanguage=0\nreportLanguage=0\n' >>"$1"
}
make_ini "$WORK/setup-6.ini" 6
make_ini "$WORK/setup-12.ini" 12
emu_state "$WORK/start"
QM471_EMU_STATE=$WORK/start "$BIN/qm471-emu" trace on
declare -A start_ms start_kib
for round in 1 2 3 4 5; do
  for size in 0 6 12; do
    rm -rf "$WORK/start-program"
    program_copy "$WORK/start-program"
    [ "$size" = 0 ] || cp "$WORK/setup-$size.ini" "$WORK/start-program/Setup.ini"
    QM471_EMU_STATE=$WORK/start "$BENCH/bench_process_probe" start "$WORK/start" \
      "$WORK/start-program/qm471" >"$WORK/p-start" 2>>"$LOG"
    start_ms[$size]+=" $(pick "$WORK/p-start" start_ms)"
    start_kib[$size]+=" $(pick "$WORK/p-start" peak_kib)"
  done
done
# shellcheck disable=SC2086
{
  t0=$(median ${start_ms[0]}) t6=$(median ${start_ms[6]}) t12=$(median ${start_ms[12]})
  m0=$(median ${start_kib[0]}) m12=$(median ${start_kib[12]})
}
line setup_ini_12mb_extra_start_seconds "$(divide "$(awk -v a="$t12" -v b="$t0" 'BEGIN { print a - b }')" 1000)" 'linear'
line setup_ini_12mb_vs_6mb_extra_start_time \
  "$(divide "$(awk -v a="$t12" -v b="$t0" 'BEGIN { print a - b }')" "$(awk -v a="$t6" -v b="$t0" 'BEGIN { print a - b }')")" \
  '<=2.5(linear=2)'
line setup_ini_12mb_extra_memory_vs_file_size "$(divide "$(( (m12 - m0) * 1024 ))" $(( 12 * 1024 * 1024 )))" '<=3'
fi
exit 0
