// SPDX-License-Identifier: MIT
// The form of the chart program's CSV exports: a decimal point with commas between fields, or a
// decimal comma with semicolons, which a spreadsheet set to French reads as numbers. Kept as
// csvDecimalComma (1 or 0) in the [Report] section of the suite's Setup.ini.
#pragma once

// The stored choice; without one (or with another value), a decimal comma when the program's
// language is French.
bool ReadCsvDecimalComma();
// Stores the choice made in the window's save dialog. Failures are not reported: the file keeps
// its old value.
void WriteCsvDecimalComma(bool comma);
