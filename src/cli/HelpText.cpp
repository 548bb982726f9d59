// SPDX-License-Identifier: MIT
#include "cli/HelpText.h"

namespace {

// Holds the help as fixed text and picks one piece of it by command name. The program's own page
// is a single string; each command's page is an entry in a table that HelpText searches from the
// top, falling back to the program's page when no name fits. Nothing here is derived from the
// option definitions, so an option that is added, renamed or given another default has to be
// changed in the command's page, and in the command list of the program's page where it shows
// there too.
constexpr const char *kProgram =
    R"(qm471-cli: the QM471 temperature and humidity logger from a terminal, a script or a timer

Usage: qm471-cli COMMAND [OPTIONS]

Commands:
  status [--json]                    attached or not, the settings and the current readings
  watch [--every S] [--count N] [--csv]
                                     one line of readings per period until Ctrl+C or N lines
  download -o FILE.dat [--csv FILE.csv] [--force]
                                     the logger's records into a data file
  erase [--yes]                      erase the logger's memory (asks first)
  config show [--json]               the logger's settings
  config set [--dry-run] KEY=VALUE...
                                     change settings: description, interval, unit, high-rh, low-rh,
                                     high-temp, low-temp, alarm, clock
  export FILE.dat --csv OUT.csv [--fahrenheit] [--utc]
                                     a data file's records as CSV
  summary FILE.dat [--json]          a data file's statistics
  device show                        the device library the programs load, and why
  device use PATH                    make every program load this library (a maker's RH_Temp.dll)
  device reset                       forget that choice
  device check                       what will happen with that library on this PC

  qm471-cli COMMAND --help           more about one command
  qm471-cli --version

Exit status: 0 success; 1 the logger or a file failed; 2 usage error; 3 no logger attached.
Only one program uses the logger at a time: a command waits up to 5 seconds for another one
(the qm471 window, another qm471-cli) to finish, then gives up with status 1.

More in `man qm471-cli` and in the manual, English and French: help/en/index.html and
help/fr/index.html beside the program, /usr/share/doc/qm471/help once installed.
)";

// Both pointers refer to string literals, which live as long as the program does, so an entry owns
// nothing and needs no cleanup. `name` is the bare command word as typed, without the program's
// name or a subcommand.
struct CommandHelp {
    const char *name;
    const char *text;
};

// The eight names are those in the command list above, and a new command needs an entry here or
// its help falls back to the program's page. The texts are raw strings: line breaks, indents and
// quotes print just as they stand, and each text starts right after the opening parenthesis so
// that no blank line comes first. A closing parenthesis directly followed by a double quote would
// end the string early, so keep those two apart in the text. The names differ from one another, so
// the order of the entries does not affect the result.
constexpr CommandHelp kCommands[] = {
    {"status", R"(Usage: qm471-cli status [--json]

Whether a logger is attached; its model, description, interval, clock (local time with its
offset), unit, alarm limits and alarm switch; and its current temperature, humidity and battery
as the qm471 window shows them ("Er1" for a temperature out of range). A logger of another model
is reported without readings.

  --json    one JSON object; {"attached": false} when none is

Exit status 3 when no logger is attached.
)"},
    {"watch", R"(Usage: qm471-cli watch [--every SECONDS] [--count N] [--csv]

One line of readings per period: local time, temperature, humidity and battery. Unplugging the
logger prints a line on stderr and the watch waits for it to come back.

  --every SECONDS   the period, 0.1 to 86400 (default 1)
  --count N         stop after N lines (default: until Ctrl+C)
  --csv             time,temperature_c,humidity_rh,battery_percent with ISO 8601 times and
                    numbers with a point, whatever the locale
)"},
    {"download", R"(Usage: qm471-cli download -o FILE.dat [--csv FILE.csv] [--force]

Transfers the logger's records and writes them as a data file, the same bytes the qm471 download
window writes. A progress bar shows on stderr when it is a terminal. Nothing is written when the
transfer fails, and no file is written when the logger holds no records.

  -o, --output FILE.dat   the data file
  --csv FILE.csv          also write the records as CSV (as the export command does)
  --force                 replace files that exist (never replaced otherwise)
)"},
    {"erase", R"(Usage: qm471-cli erase [--yes]

Erases every record in the logger's memory. Asks first on a terminal (the default answer is no);
without a terminal it refuses unless --yes is given.

  --yes    erase without asking
)"},
    {"config", R"(Usage: qm471-cli config show [--json]
       qm471-cli config set [--dry-run] KEY=VALUE...

Shows or changes the logger's settings. set reads the settings, changes the keys given, checks
them as the qm471 setup window does and writes them back; a refused value writes nothing.

Keys:
  description=TEXT          up to 18 characters (longer text is cut)
  interval=VALUE            seconds, or 90sec, 15min, 3hours: 1 second to 24 hours
  unit=c|f                  the temperature limits are converted, as in the setup window
  high-rh=N  low-rh=N       humidity alarm limits, %RH, 0 or more
  high-temp=N  low-temp=N   temperature alarm limits, whole degrees in the unit being set
  alarm=on|off
  clock=now|TIME            the PC's time, or an ISO 8601 time (2026-12-14T09:30:00+01:00)

  --json      show as one JSON object
  --dry-run   print the changes and write nothing
)"},
    {"export", R"(Usage: qm471-cli export FILE.dat --csv OUT.csv [--fahrenheit] [--utc]

Writes a data file's records as CSV: time, segment, temperature, humidity and the two alarm
flags, as the chart program exports them.

  --csv OUT.csv   the CSV file
  --fahrenheit    temperatures in degrees Fahrenheit
  --utc           times in UTC instead of local time with its offset
)"},
    {"summary", R"(Usage: qm471-cli summary FILE.dat [--json]

A data file's statistics, as the chart program reports them: segments, records, first and last
time, interval, minimum, maximum, mean and deviation of temperature and humidity, mean kinetic
temperature, and the samples outside the alarm limits.

  --json    one JSON object
)"},
    {"device", R"(Usage: qm471-cli device show
       qm471-cli device use PATH
       qm471-cli device reset
       qm471-cli device check

Which device library every program loads (the windows, qm471-cli, the menu entries): the one
QM471_DEVICE_LIBRARY names when it is set, else the one stored by device use, else the emulated
logger's libRH_Temp.so beside the program.

  show     the library in force, why, and what kind of file it is
  use      store PATH, made a full path, as the choice of every program: a Linux library, or a
           Windows DLL, which runs under wine. Kept in ~/.config/qm471/device-library (beside
           the program when the program's folder can be written)
  reset    forget the stored choice
  check    what will happen with the library in force. For a Windows DLL: the DLLs it imports
           and whether wine has them, how it reaches the logger (USB HID, a serial port, WinUSB,
           a kernel driver) and what that needs on Linux, wine and its prefix, the device nodes
           and whether you may use them. Then it asks the library whether a logger is attached
           (a DLL's first start under wine takes seconds)

Exit status of check: 0 a logger is attached; 3 none is; 1 the library cannot be used.
)"},
};

}  // namespace

// Returns a copy as a std::string, so the caller may change or keep it. There is no error result:
// a caller that must tell an unknown command from a known one cannot learn it from here.
std::string HelpText(const std::string &command) {
    // The whole name must match, case included. "config" finds the page that covers both show and
    // set, while "config show" or "Config" matches no entry and gets the program's page.
    for (const CommandHelp &help : kCommands)
        if (command == help.name) return help.text;
    // Reached for an empty name as well, as no entry has one; that is how the program's own help
    // is asked for.
    return kProgram;
}
